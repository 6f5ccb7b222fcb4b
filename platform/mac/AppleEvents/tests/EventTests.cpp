// Apple events, the handler table and events a process sends to itself.
#include <mac/AEObjects.h>
#include <mac/AppleEvents.h>
#include <mac/testing/AppleEvents.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds Apple events, reads them back, and sends them from the test process to itself. The
// fixture resets the Apple event state around each test and supplies `self`, the address the
// events are sent to. Handlers note what they received in the shared `handled` list, which the
// fixture does not clear, so a test that reads it clears it first. An event sent with kAEWaitReply
// runs its handler inside AESend and fills the reply; one sent with kAENoReply is queued until
// DispatchPendingAppleEvents runs it.
struct Desc {
    AEDesc d;
    Desc() { AEInitializeDesc(&d); }
    ~Desc() { AEDisposeDesc(&d); }
    AEDesc* operator&() { return &d; }
};

struct EventTest : ::testing::Test {
    Desc self;
    void SetUp() override
    {
        mac::testing::ResetAppleEvents();
        // kCurrentProcess in the low half, with a high half of 0, means the calling process
        // whatever its process id is.
        ProcessSerialNumber psn{0, kCurrentProcess};
        AECreateDesc(typeProcessSerialNumber, &psn, sizeof psn, &self);
    }
    void TearDown() override { mac::testing::ResetAppleEvents(); }
};

// Global because the handlers are plain functions whose only private argument is the refcon.
std::vector<std::string> handled;

OSErr AnswerNames(const AppleEvent* event, AppleEvent* reply, SRefCon refcon)
{
    handled.push_back(mac::testing::DescribeDesc(event));
    const char names[] = "Invoices\nContacts\n";
    // One less than sizeof leaves out the terminator, so 18 bytes are stored. Returning the status
    // of the put makes a failure here the handler's own error.
    return AEPutParamPtr(reply, keyDirectObject, typeWildCard, names, sizeof names - 1);
}

// Returns whatever error code was installed as its refcon, so one function can play several
// failing handlers. The code travels as a pointer-sized integer, which keeps negative values
// intact.
OSErr Refuse(const AppleEvent*, AppleEvent*, SRefCon refcon)
{
    return static_cast<OSErr>(reinterpret_cast<intptr_t>(refcon));
}

// Writes event and reply into a single entry, so a test can tell what kind of reply the handler
// was given.
OSErr Record(const AppleEvent* event, AppleEvent* reply, SRefCon)
{
    handled.push_back(mac::testing::DescribeDesc(event) + " reply " + mac::testing::DescribeDesc(reply));
    return noErr;
}

TEST_F(EventTest, NewEventCarriesItsAttributes)
{
    Desc event;
    ASSERT_EQ(noErr, AECreateAppleEvent('FMSG', 'FMDB', &self, kAutoGenerateReturnID, kAnyTransactionID, &event));
    EXPECT_EQ(typeAppleEvent, event.d.descriptorType);
    AEEventClass eventClass = 0;
    AEEventID eventID = 0;
    // The starting values differ from the expected results: a generated return ID must be above 0
    // and kAnyTransactionID must read back as 0, so a read that wrote nothing would be noticed.
    AEReturnID returnID = 0;
    AETransactionID transaction = -1;
    EXPECT_EQ(noErr, AEGetAttributePtr(&event, keyEventClassAttr, typeType, nullptr, &eventClass, 4, nullptr));
    EXPECT_EQ(noErr, AEGetAttributePtr(&event, keyEventIDAttr, typeType, nullptr, &eventID, 4, nullptr));
    EXPECT_EQ(noErr, AEGetAttributePtr(&event, keyReturnIDAttr, typeSInt16, nullptr, &returnID, 2, nullptr));
    EXPECT_EQ(noErr, AEGetAttributePtr(&event, keyTransactionIDAttr, typeSInt32, nullptr, &transaction, 4, nullptr));
    EXPECT_EQ('FMSG', eventClass);
    EXPECT_EQ('FMDB', eventID);
    EXPECT_GT(returnID, 0);
    EXPECT_EQ(0, transaction);
    DescType addressType = 0;
    Size addressSize = 0;
    // Asks for type and size without copying the data. The 8 bytes are the two 4-byte halves of a
    // process serial number.
    EXPECT_EQ(noErr, AESizeOfAttribute(&event, keyAddressAttr, &addressType, &addressSize));
    EXPECT_EQ(typeProcessSerialNumber, addressType);
    EXPECT_EQ(8, addressSize);
}

TEST_F(EventTest, ParametersReadBackAndMissingOnesAreReported)
{
    Desc event;
    AECreateAppleEvent('FMPR', 'GOTO', &self, kAutoGenerateReturnID, 1, &event);
    // Stored as typeChar but read below as typeUTF8Text: the coercion happens on reading, and the
    // returned type is that of the result and not the stored one. The unused tail of the buffer
    // must keep its 'x' bytes.
    ASSERT_EQ(noErr, AEPutParamPtr(&event, keyDirectObject, typeChar, "Main", 4));
    char out[8];
    std::memset(out, 'x', sizeof out);
    DescType type = 0;
    Size size = 0;
    ASSERT_EQ(noErr, AEGetParamPtr(&event, keyDirectObject, typeUTF8Text, &type, out, sizeof out, &size));
    EXPECT_EQ(typeUTF8Text, type);
    EXPECT_EQ(4, size);
    EXPECT_EQ(0, std::memcmp(out, "Mainxxxx", 8));
    EXPECT_EQ(errAEDescNotFound, AEGetParamPtr(&event, keyErrorNumber, typeSInt32, nullptr, out, 4, nullptr));
    EXPECT_EQ(errAEDescNotFound, AESizeOfParam(&event, keyErrorNumber, &type, &size));

    Desc plain;
    AECreateDesc(typeSInt32, "abcd", 4, &plain);
    // Parameter and attribute calls need an event. A plain descriptor gets its own error, distinct
    // from the one for a missing key.
    EXPECT_EQ(errAENotAppleEvent, AEPutParamPtr(&plain, keyDirectObject, typeSInt32, "abcd", 4));
    EXPECT_EQ(errAENotAppleEvent, AEGetAttributePtr(&plain, keyEventClassAttr, typeType, nullptr, out, 4, nullptr));
}

TEST_F(EventTest, HandlerTable)
{
    ASSERT_EQ(noErr, AEInstallEventHandler('FMSG', 'FMDB', AnswerNames, nullptr, false));
    AEEventHandlerUPP found = nullptr;
    // Set to something other than null so that the check below proves the installed null refcon
    // was written back.
    SRefCon refcon = reinterpret_cast<SRefCon>(1);
    ASSERT_EQ(noErr, AEGetEventHandler('FMSG', 'FMDB', &found, &refcon, false));
    EXPECT_EQ(AnswerNames, found);
    EXPECT_EQ(nullptr, refcon);
    // Class and ID must both match; the class alone finds nothing.
    EXPECT_EQ(errAEHandlerNotFound, AEGetEventHandler('FMSG', 'FMGS', &found, &refcon, false));
    // Removal also compares the function. Naming a different one fails and leaves the installed
    // handler in place, which is why the next removal still succeeds.
    EXPECT_EQ(errAEHandlerNotFound, AERemoveEventHandler('FMSG', 'FMDB', Refuse, false));
    EXPECT_EQ(noErr, AERemoveEventHandler('FMSG', 'FMDB', AnswerNames, false));
    EXPECT_EQ(errAEHandlerNotFound, AERemoveEventHandler('FMSG', 'FMDB', AnswerNames, false));
    EXPECT_EQ(paramErr, AEInstallEventHandler('FMSG', 'FMDB', nullptr, nullptr, false));
}

TEST_F(EventTest, EventToItselfWithReplyRunsTheHandlerAtOnce)
{
    handled.clear();
    AEInstallEventHandler('FMSG', 'FMDB', AnswerNames, nullptr, false);
    Desc event, reply;
    AECreateAppleEvent('FMSG', 'FMDB', &self, kAutoGenerateReturnID, kAnyTransactionID, &event);
    ASSERT_EQ(noErr, AESend(&event, &reply, kAEWaitReply, kAENormalPriority, 300, nullptr, nullptr));
    // The handler has already run by the time AESend returns, with no dispatch call in between.
    EXPECT_EQ(1u, handled.size());
    DescType type = 0;
    Size size = 0;
    ASSERT_EQ(noErr, AESizeOfParam(&reply, keyDirectObject, &type, &size));
    EXPECT_EQ(typeWildCard, type);
    // The size found by AESizeOfParam, 18 here, is used for the buffer, so the whole answer fits.
    std::string names(static_cast<size_t>(size), '\0');
    AEGetParamPtr(&reply, keyDirectObject, typeWildCard, nullptr, names.data(), size, nullptr);
    EXPECT_EQ("Invoices\nContacts\n", names);
    AEEventID replyID = 0;
    // The reply is itself an event with attributes, and its event ID marks it as an answer.
    AEGetAttributePtr(&reply, keyEventIDAttr, typeType, nullptr, &replyID, 4, nullptr);
    EXPECT_EQ(kAEAnswer, replyID);
}

TEST_F(EventTest, HandlerErrorsReachTheReply)
{
    // `sendResult` is what AESend returns and `errn` what the reply carries. They differ when a
    // handler runs and fails: its paramErr appears only in the reply, while AESend reports noErr
    // because the event was delivered. Only errAEEventNotHandled shows up in both, whether it
    // comes from a missing handler or from the handler itself.
    struct Row {
        const char* name;
        bool install;
        OSErr handlerResult;
        OSErr sendResult;
        SInt32 errn;
    } rows[] = {
        {"no handler", false, noErr, errAEEventNotHandled, errAEEventNotHandled},
        {"handler answers not handled", true, errAEEventNotHandled, errAEEventNotHandled, errAEEventNotHandled},
        {"handler fails", true, paramErr, noErr, paramErr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row starts from a reset state, so a handler installed with the previous row's error
        // code can't answer this one.
        mac::testing::ResetAppleEvents();
        if (row.install)
            AEInstallEventHandler('test', 'fail', Refuse, reinterpret_cast<SRefCon>(intptr_t(row.handlerResult)), false);
        Desc event, reply;
        AECreateAppleEvent('test', 'fail', &self, kAutoGenerateReturnID, kAnyTransactionID, &event);
        EXPECT_EQ(row.sendResult, AESend(&event, &reply, kAEWaitReply, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr));
        SInt32 errn = 0;
        EXPECT_EQ(noErr, AEGetParamPtr(&reply, keyErrorNumber, typeSInt32, nullptr, &errn, 4, nullptr));
        EXPECT_EQ(row.errn, errn);
    }
}

TEST_F(EventTest, EventToItselfWithoutReplyWaitsForTheEventLoop)
{
    handled.clear();
    AEInstallEventHandler(kAEMiscStandards, 'menu', Record, nullptr, false);
    Desc app, index, spec, event;
    SInt32 three = 3;
    AECreateDesc(typeSInt32, &three, 4, &index);
    CreateObjSpecifier(cMenuItem, &app, formAbsolutePosition, &index, true, &spec);
    AECreateAppleEvent(kAEMiscStandards, 'menu', &self, kAutoGenerateReturnID, kAnyTransactionID, &event);
    AEPutParamDesc(&event, keyDirectObject, &spec);
    Desc reply;
    // A planted type shows that AESend sets the reply to null even when none was asked for.
    reply.d.descriptorType = 'junk';
    ASSERT_EQ(noErr, AESend(&event, &reply, kAENoReply, kAENormalPriority, kAEDefaultTimeout, nullptr, nullptr));
    EXPECT_EQ(typeNull, reply.d.descriptorType);
    AEDisposeDesc(&event);  // the queued event is a copy
    // Nothing may run inside AESend in this mode; the handler has to wait for the dispatch below,
    // which returns the number of events it ran.
    EXPECT_TRUE(handled.empty());
    EXPECT_EQ(1, mac::testing::DispatchPendingAppleEvents());
    ASSERT_EQ(1u, handled.size());
    EXPECT_NE(std::string::npos, handled[0].find("'----': 'obj '{'want': 'type'('cmen')")) << handled[0];
    // The sender wanted no answer, so the handler is given a null descriptor as its reply.
    EXPECT_NE(std::string::npos, handled[0].find(" reply null")) << handled[0];
    // A second dispatch finds nothing, so an event leaves the queue once it has been handled.
    EXPECT_EQ(0, mac::testing::DispatchPendingAppleEvents());
}

TEST_F(EventTest, SendRefusals)
{
    Desc event, reply, plain;
    AECreateAppleEvent('test', 'ping', &self, kAutoGenerateReturnID, kAnyTransactionID, &event);
    AECreateDesc(typeSInt32, "abcd", 4, &plain);
    // A mode of 0 names none of the ways to treat a reply, so the call can't tell whether to wait.
    EXPECT_EQ(errAEUnknownSendMode, AESend(&event, &reply, 0, kAENormalPriority, 60, nullptr, nullptr));
    EXPECT_EQ(errAENotAppleEvent, AESend(&plain, &reply, kAEWaitReply, kAENormalPriority, 60, nullptr, nullptr));
    EXPECT_EQ(paramErr, AESend(nullptr, &reply, kAEWaitReply, kAENormalPriority, 60, nullptr, nullptr));
    EXPECT_EQ(paramErr, AESend(&event, nullptr, kAEWaitReply, kAENormalPriority, 60, nullptr, nullptr));

    // Each row is the type and raw bytes of an address. The "no such process" row has a high half
    // of 0 and a low half of 0x7FFFFFFE, written low byte first; the short one has 3 bytes where a
    // serial number needs 8.
    struct Row {
        const char* name;
        DescType type;
        std::string bytes;
        OSErr status;
    } rows[] = {
        {"unknown address type", 'url ', "x", errAEUnknownAddressType},
        {"no address", typeNull, "", errAEUnknownAddressType},
        {"no such process", typeProcessSerialNumber, std::string("\0\0\0\0\xfe\xff\xff\x7f", 8), procNotFound},
        {"no such creator", typeApplSignature, "zzzz", procNotFound},
        {"short serial number", typeProcessSerialNumber, "abc", paramErr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Desc target, addressed;
        AECreateDesc(row.type, row.bytes.data(), static_cast<Size>(row.bytes.size()), &target);
        // Building an event does not look its address up, so these refusals are expected from
        // AESend.
        AECreateAppleEvent('test', 'ping', &target, kAutoGenerateReturnID, kAnyTransactionID, &addressed);
        EXPECT_EQ(row.status, AESend(&addressed, &reply, kAEWaitReply, kAENormalPriority, 60, nullptr, nullptr));
        // `reply` is shared by all the rows and must still be null after each refusal.
        EXPECT_EQ(typeNull, reply.d.descriptorType);
    }
}

} // namespace
