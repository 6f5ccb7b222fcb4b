/*
 * Drives a plug-in through its host entry points, ExternCall for messages and CallRequest for
 * functions, against a host that records registrations. The init message makes the framework call
 * CreatePlugIn, which builds a TestCore according to gSetup; a test that needs other handlers
 * changes gSetup before sending init. The handlers are then registered with the host, called by
 * id, and unregistered at shutdown or when init fails. The recorded calls show the order of
 * events, and the live map shows what is still registered.
 */
#include "corvid/PlugIn.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "PluginMaker.h"
#include "corvid/DeferredTaskMgr.h"
#include "corvid/Error.h"
#include "corvid/HostCallRecord.h"
#include "fmx/FMX.h"
#include "fmx/Plugin.h"
#include "fmx/host/FMXHost.h"

namespace {

using __Corvid__::PlugIn;

// The host's side of registration: records what the plug-in registers and can refuse one id.
class RecordingHost : public fmx::host::ExprEnvHost {
public:
    fmx::errcode RegisterFunction(uint32_t pluginId, int16_t id, const std::u16string& name, const std::u16string&,
                                  int16_t minArgs, int16_t maxArgs, uint32_t flags, fmx::ExtPluginType) override
    {
        // A refused id is neither recorded nor put in the live map; any nonzero answer serves as
        // the refusal.
        if (id == refuse)
            return 7;
        calls.push_back("register " + std::to_string(id) + " " + std::string(name.begin(), name.end()) + " " +
                        std::to_string(minArgs) + ".." + std::to_string(maxArgs) + " flags " +
                        std::to_string(flags));
        live[id] = true;
        return 0;
    }
    fmx::errcode UnregisterFunction(uint32_t, int16_t id) override
    {
        calls.push_back("unregister " + std::to_string(id));
        live.erase(id);
        return 0;
    }
    fmx::errcode Evaluate(const fmx::host::ExprEnvRecord&, const std::u16string&, fmx::Data&) override { return 0; }

    std::vector<std::string> calls;
    std::map<int16_t, bool> live;
    // No handler in these tests has the id -1, so by default nothing is refused.
    int16_t refuse = -1;
};

// The plug-in object of a tester's resources.
void MakeTesterPlugin()
{
    // The version function answers from these texts. The numbers 2, 1, 0 and 5 come back as
    // "2.1.0.b5".
    fmx::testing::PluginMaker::Make({.resources = {u"Tester", u"Tester Plug-in", u"Tst1nnnYYnn", u"(c) Tests",
                                                   u"Mac OS X", {2, 1, 0, 5, fmx::VersionRecord::kFinal}}});
}

// What the next CreatePlugIn builds.
struct CoreSetup {
    bool create = true;
    std::function<void(PlugIn&)> addHandlers;
};
// Global because CreatePlugIn takes no arguments; SetUp puts it back to a known state for each
// test.
CoreSetup gSetup;
int gDeferredRuns = 0;

class TestCore : public PlugIn {
public:
    // Answers ten times its id, so a result of 20 proves that handler 2 ran and 50 that handler 5
    // did.
    int16_t Answer(int16_t id, const fmx::ExprEnv*, const fmx::DataVect&, fmx::Data&) { return int16_t(id * 10); }
    int16_t Throw(int16_t, const fmx::ExprEnv*, const fmx::DataVect&, fmx::Data&) { throw std::runtime_error("x"); }
    // Checks that the innermost host call record belongs to this very call. Id 3 also calls id 4,
    // which checks its own record, and then expects the outer record to be innermost again. The
    // negative answers tell which of the checks failed.
    int16_t Innermost(int16_t id, const fmx::ExprEnv* env, const fmx::DataVect& params, fmx::Data& result)
    {
        const auto* outer = __Corvid__::HostCallRecord::Innermost();
        if (outer->kind != __Corvid__::HostCallRecord::kExternalCall || outer->code != id)
            return -1;
        if (id == 3) {  // a nested call, as from a script that an external function started
            if (PlugIn::CallRequest(4, env, params, result) != 4)
                return -2;
            if (__Corvid__::HostCallRecord::Innermost() != outer)
                return -3;
        }
        return id;
    }
    // Running OnInit first means the functions are already registered when the answer becomes -1,
    // so there is something to take back.
    void RefuseAfterRegistering(fmx::ExternCallBlock& message)
    {
        OnInit(message);
        __Corvid__::SetInitCallResult(message, -1);
    }
    void ThrowAtInit(fmx::ExternCallBlock&) { throw std::runtime_error("init"); }
};

}  // namespace

// Called by the framework on init. The chain cell comes first, then the object is made current,
// and only then are handlers added. Returning early leaves no current plug-in, which init has to
// answer with an error.
void CreatePlugIn()
{
    if (!gSetup.create)
        return;
    PlugIn::CreateChainCell();
    auto* core = new TestCore;
    PlugIn::SetCurrent(core);
    if (gSetup.addHandlers)
        gSetup.addHandlers(*core);
}

namespace {

class PlugInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        fmx::host::SetExprEnvHost(&host);
        MakeTesterPlugin();
        gSetup = CoreSetup();
        // The ids are added as 2, 0, 1, 3, 4 on purpose, so that registration in id order cannot
        // be mistaken for order of insertion. The limit 0xFFFF reaches the host as -1, and the
        // flags 0x100FF01 arrive as 65281, which is 0xFF01.
        gSetup.addHandlers = [](PlugIn& p) {
            p.AddRequestHandler(2, new __Corvid__::RqstHandler(&TestCore::Answer, "Tst_Two", "Tst_Two( x )", 1, 1, 0xFF01));
            p.AddRequestHandler(0, new __Corvid__::RqstHandler(&PlugIn::VersionRequest, "Tst_Version", "Tst_Version", 0,
                                                               1, 0x100FF01));
            p.AddRequestHandler(1, new __Corvid__::RqstHandler(&TestCore::Throw, "Tst_Throw", "Tst_Throw", 0,
                                                               0xFFFF, 0));
            p.AddRequestHandler(3, new __Corvid__::RqstHandler(&TestCore::Innermost, "Tst_In", "Tst_In", 0, 0, 0));
            p.AddRequestHandler(4, new __Corvid__::RqstHandler(&TestCore::Innermost, "Tst_In2", "Tst_In2", 0, 0, 0));
        };
        gDeferredRuns = 0;
    }
    // The host is detached last, so it is still there for functions that are unregistered while
    // the plug-in objects are destroyed.
    void TearDown() override
    {
        PlugIn::DestroyAll();
        if (fmx::Plugin* p = fmx::Plugin::Instance())
            p->DestroyInstance();
        fmx::host::SetExprEnvHost(nullptr);
    }
    // The answer argument fills the result field beforehand, so a test can tell a value written by
    // the framework from one left as it was. A successful init answers 56, the same number as
    // extnVersion here.
    int32_t Send(uint8_t kind, int32_t answer = 0)
    {
        fmx::ExternCallBlock block{};
        block.extnVersion = 56;
        block.whichCall = kind;
        block.result = answer;
        PlugIn::ExternCall(block);
        return block.result;
    }
    // A null parameter passes an empty parameter list, while "" passes one empty text; the version
    // test needs both cases.
    int16_t Call(int16_t id, const char* parameter = nullptr)
    {
        fmx::DataVectAutoPtr params;
        if (parameter) {
            fmx::TextAutoPtr text;
            text->Assign(parameter);
            fmx::LocaleAutoPtr locale;
            fmx::DataAutoPtr value;
            value->SetAsText(*text, *locale);
            params->PushBack(*value);
        }
        fmx::DataAutoPtr result;
        int16_t r = PlugIn::CallRequest(id, nullptr, *params, *result);
        lastResult.clear();
        const fmx::Text& t = result->GetAsText();
        // Narrows each UTF-16 unit to one char, which is enough for the plain ASCII texts used
        // here.
        for (char16_t c : fmx::host::Units(t))
            lastResult += char(c);
        return r;
    }

    RecordingHost host;
    std::string lastResult;
};

TEST_F(PlugInTest, InitRegistersInIdOrderAndShutdownUnregisters)
{
    EXPECT_EQ(56, Send(fmx::kCallInit));
    ASSERT_NE(nullptr, PlugIn::Current());
    EXPECT_TRUE(PlugIn::Current()->IsInitialized());
    EXPECT_EQ((std::vector<std::string>{"register 0 Tst_Version 0..1 flags 65281",
                                        "register 1 Tst_Throw 0..-1 flags 0", "register 2 Tst_Two 1..1 flags 65281",
                                        "register 3 Tst_In 0..0 flags 0", "register 4 Tst_In2 0..0 flags 0"}),
              host.calls);
    Send(fmx::kCallShutdown);
    EXPECT_EQ(nullptr, PlugIn::Current());
    EXPECT_EQ(nullptr, PlugIn::ChainCell());
    EXPECT_TRUE(host.live.empty());
}

TEST_F(PlugInTest, RefusedInitsTakeTheirRegistrationsBack)
{
    // Ids 0, 1 and 2 are registered before 3 is refused, so an empty live map means that those
    // three were unregistered again.
    host.refuse = 3;
    EXPECT_EQ(-1, Send(fmx::kCallInit));
    EXPECT_EQ(nullptr, PlugIn::Current());
    EXPECT_TRUE(host.live.empty());

    host.refuse = -1;
    // Captures the previous setup and adds a handler for message 0, the init message, so the usual
    // functions are still there to be registered.
    gSetup.addHandlers = [prev = gSetup.addHandlers](PlugIn& p) {
        prev(p);
        p.AddMessageHandler(0, new __Corvid__::MessageHandler(&TestCore::RefuseAfterRegistering));
    };
    EXPECT_EQ(-1, Send(fmx::kCallInit));
    EXPECT_EQ(nullptr, PlugIn::Current());
    EXPECT_TRUE(host.live.empty());
}

TEST_F(PlugInTest, ExceptionOrMissingCoreAtInitAnswersMinusTwo)
{
    gSetup.addHandlers = [prev = gSetup.addHandlers](PlugIn& p) {
        prev(p);
        p.AddMessageHandler(0, new __Corvid__::MessageHandler(&TestCore::ThrowAtInit));
    };
    // The 99 must be overwritten: an exception during init becomes the answer -2 and does not
    // reach the host. A missing core below gives the same answer.
    EXPECT_EQ(-2, Send(fmx::kCallInit, 99));
    EXPECT_EQ(nullptr, PlugIn::Current());

    gSetup.create = false;
    EXPECT_EQ(-2, Send(fmx::kCallInit, 99));
    EXPECT_EQ(nullptr, PlugIn::Current());
}

TEST_F(PlugInTest, SkippedCallCreatesNothing)
{
    fmx::ExternCallBlock block{};
    // The skip flag is looked at before the plug-in is created, so even a block with an init code
    // leaves no object behind.
    block.skip = 1;
    PlugIn::ExternCall(block);
    EXPECT_EQ(nullptr, PlugIn::Current());
}

TEST_F(PlugInTest, DuplicateRequestHandlerLeavesTheLiveFunctionAlone)
{
    Send(fmx::kCallInit);
    host.calls.clear();
    // A second handler for a taken id is refused with false before the host is asked, and the
    // first one goes on answering.
    EXPECT_FALSE(PlugIn::Current()->AddRequestHandler(
        2, new __Corvid__::RqstHandler(&TestCore::Throw, "Tst_Other", "Tst_Other", 0, 0, 0)));
    EXPECT_TRUE(host.calls.empty());
    EXPECT_EQ(20, Call(2, "x"));

    // After init, adding a handler registers its function at once instead of waiting for another
    // message.
    EXPECT_TRUE(PlugIn::Current()->AddRequestHandler(
        9, new __Corvid__::RqstHandler(&TestCore::Answer, "Tst_Nine", "Tst_Nine", 0, 0, 0)));
    EXPECT_EQ(std::vector<std::string>{"register 9 Tst_Nine 0..0 flags 0"}, host.calls);
    // Removing unregisters the function and hands the handler object to the caller, who has to
    // delete it. An id without a handler gives a null pointer.
    delete PlugIn::Current()->RemoveRequestHandler(9);
    EXPECT_FALSE(host.live.count(9));
    EXPECT_EQ(nullptr, PlugIn::Current()->RemoveRequestHandler(9));
    EXPECT_THROW(PlugIn::Current()->AddRequestHandler(10, nullptr), __Corvid__::Error);
}

TEST_F(PlugInTest, RequestsAnswerTheHandlerOrMinus2000)
{
    Send(fmx::kCallInit);
    // Counts how often deferred tasks for external calls run: once after a call that succeeds, and
    // not at all after one that throws.
    __Corvid__::DeferredTaskMgr::GetInstance().AddTask(
        +[](unsigned char, __Corvid__::DeferredTaskMgr::TaskLink&) { ++gDeferredRuns; }, 0,
        __Corvid__::DeferredTaskMgr::kExternalMask, __Corvid__::DeferredTaskMgr::kNoTimeout);
    EXPECT_EQ(20, Call(2, "x"));
    EXPECT_EQ(1, gDeferredRuns);
    EXPECT_EQ(-2000, Call(1));
    EXPECT_EQ(1, gDeferredRuns) << "a throwing handler skips the deferred tasks";
    // An unknown id and a handler that throws look the same to the host: both answer -2000.
    EXPECT_EQ(-2000, Call(77));
    EXPECT_EQ(3, Call(3)) << "nested calls see their own records";
    // When all calls have returned, the records must be unwound to the base one, also after the
    // call that threw.
    EXPECT_EQ(__Corvid__::HostCallRecord::kBase, __Corvid__::HostCallRecord::Innermost()->kind);
}

// Handlers from a record, with texts in the host's bytes or in UTF-16, answer as the member-wise
// construction does; a record without its member, name or prototype is refused the same way.
TEST_F(PlugInTest, HandlersFromDescriptorRecords)
{
    using Handler = __Corvid__::RqstHandler;
    // The records hold a member pointer of the base class type, hence the cast. Calling through it
    // is valid as long as the current plug-in object is a TestCore.
    const auto answer = static_cast<__Corvid__::RequestMember>(&TestCore::Answer);
    const Handler bytes(Handler::Descriptor{answer, "Tst_D", "Tst_D( x )", 1, 0xFFFF, 0xFF01});
    const Handler wide(Handler::WideDescriptor{answer, u"Tst_D", u"Tst_D( x )", 1, 0xFFFF, 0xFF01});
    for (const Handler* h : {&bytes, &wide}) {
        EXPECT_EQ(h->Name(), u"Tst_D");
        EXPECT_EQ(h->Prototype(), u"Tst_D( x )");
        EXPECT_EQ(h->MinArgs(), 1);
        EXPECT_EQ(h->HostMaxArgs(), -1);
        EXPECT_EQ(h->Flags(), 0xFF01u);
    }
    gSetup.addHandlers = [answer](PlugIn& p) {
        p.AddRequestHandler(5, new Handler(Handler::WideDescriptor{answer, u"Tst_Five", u"Tst_Five", 0, 0, 0}));
    };
    Send(fmx::kCallInit);
    EXPECT_EQ(50, Call(5));

    // True only for the framework's own error with kind 1 and code -1000. A record that is
    // accepted gives false, and an exception of another type ends the test as a failure.
    const auto refused = [](auto descriptor) {
        try {
            Handler h(descriptor);
            return false;
        } catch (const __Corvid__::Error& e) {
            return e.Kind() == 1 && e.Code() == -1000;
        }
    };
    EXPECT_TRUE(refused(Handler::Descriptor{nullptr, "n", "p", 0, 0, 0}));
    EXPECT_TRUE(refused(Handler::Descriptor{answer, nullptr, "p", 0, 0, 0}));
    EXPECT_TRUE(refused(Handler::WideDescriptor{answer, u"n", nullptr, 0, 0, 0}));
    EXPECT_TRUE(refused(Handler::WideDescriptor{nullptr, u"n", u"p", 0, 0, 0}));
}

TEST_F(PlugInTest, RequestWithoutPlugInAnswersMinus2000)
{
    // No init was sent, so there is no current plug-in; the request is still answered with an
    // error code and does not create one.
    EXPECT_EQ(-2000, Call(2, "x"));
}

TEST_F(PlugInTest, VersionFunctionAnswersInfoStrings)
{
    Send(fmx::kCallInit);
    const struct {
        const char* parameter;
        std::string expected;
    } rows[] = {
        {"version", "2.1.0.b5"},
        {"COPYRIGHT", "(c) Tests"},
        {"Product", "Tester"},
        {"platform", "Mac OS X"},
        {"", "Tester 2.1.0.b5 Mac OS X (c) Tests"},
        {"other", "Tester 2.1.0.b5 Mac OS X (c) Tests"},
        {nullptr, "Tester 2.1.0.b5 Mac OS X (c) Tests"},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(0, Call(0, r.parameter));
        EXPECT_EQ(r.expected, lastResult) << (r.parameter ? r.parameter : "(none)");
    }
}

TEST_F(PlugInTest, InitAnswerOutsideInitThrows)
{
    fmx::ExternCallBlock block{};
    block.whichCall = fmx::kCallIdle;
    try {
        // An init answer may be set only while the init message is handled; for an idle message
        // the call throws and does not silently change the result.
        __Corvid__::SetInitCallResult(block, 56);
        FAIL();
    } catch (const __Corvid__::Error& e) {
        EXPECT_EQ(1, e.Kind());
        EXPECT_EQ(2, e.Code());
    }
}

TEST_F(PlugInTest, FrameworkSingletonsLiveWithThePlugIn)
{
    EXPECT_FALSE(__Corvid__::DeferredTaskMgr::Exists());
    Send(fmx::kCallInit);
    EXPECT_TRUE(__Corvid__::DeferredTaskMgr::Exists());
    Send(fmx::kCallShutdown);
    EXPECT_FALSE(__Corvid__::DeferredTaskMgr::Exists());
    // After shutdown, asking for the instance throws instead of creating a new one, so Exists()
    // has to be checked first where the plug-in may be gone.
    EXPECT_THROW(__Corvid__::DeferredTaskMgr::GetInstance(), std::runtime_error);
}

}  // namespace
