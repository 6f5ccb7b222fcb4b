/*
 * Drives a host with the Probe plug-in loaded through the calls that make up a plug-in's life:
 * string requests, Init(), calculations, idle calls, scripts and Shutdown(). Tests that evaluate
 * Probe functions call Init() first, because that is when the functions are registered. Results
 * are checked by the returned value and, in many tests, by the lines the host logs under a topic
 * such as "step" or "script". The last test calls the host's plug-in-facing methods directly with
 * bad arguments.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "HostFixture.h"
#include "host/HostWords.h"
#include "mac/Memory.h"

namespace {

using hosttest::ProbeHost;

TEST(HostWords, CallbacksLieBelow4GB)
{
    uint32_t words[host::kHostCallbackCount];
    host::GetHostCallbackWords(words);
    for (uint32_t w : words)
        EXPECT_NE(w, 0u);
    int local = 0;
    EXPECT_TRUE(host::FitsHostWord(reinterpret_cast<void*>(&host::GetHostCallbackWords)));
    // Where the stack lies depends on the platform, so the refusal is checked only when this
    // address really needs more than 32 bits.
    if (!host::FitsHostWord(&local)) {
        EXPECT_THROW(host::ToWord(&local), std::logic_error);  // a stack address cannot be handed over
    }
}

TEST(LoadPlugin, RefusesWhatIsNotAPluginBundle)
{
    auto h = hosttest::MakeHost();
    std::string error;
    EXPECT_FALSE(h->LoadPlugin("/tmp/Nothing.bundle", error));
    EXPECT_NE(error.find("not a plug-in bundle"), std::string::npos);
    EXPECT_FALSE(h->LoadPlugin("/no/such/Missing.fmplugin", error));
    EXPECT_NE(error.find("cannot load"), std::string::npos);
    EXPECT_FALSE(h->PluginLoaded());
}

TEST_F(ProbeHost, AnswersStringRequestsBeforeInit)
{
    // A text is answered whole or not at all: the 5 characters of "Probe" fit a capacity of 5
    // exactly, while the 13 of "Probe Plug-in" do not and give an empty string, not a cut one. Id
    // 130 gives an empty string even with ample room.
    struct Case {
        uint8_t id;
        uint32_t capacity;
        std::u16string answer;
    } cases[] = {
        {128, 64, u"Probe"}, {129, 64, u"Probe Plug-in"}, {131, 64, u"Prb1nnYYnn"},
        {128, 5, u"Probe"}, {129, 5, u""}, {130, 64, u""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(host_->RequestString(c.id, c.capacity), c.answer) << int(c.id) << "/" << c.capacity;
    // A capacity whose buffer the host cannot give is refused before the plug-in is asked.
    EXPECT_THROW(host_->RequestString(128, UINT32_MAX), std::bad_alloc);
    // Each request in the table logs one line; the one that threw must add none.
    EXPECT_EQ(host_->Log().Topic("string").size(), std::size(cases));
}

TEST_F(ProbeHost, InitRegistersTheProbeFunctions)
{
    EXPECT_EQ(host_->Init(), 56);
    EXPECT_TRUE(host_->Accepted());
    EXPECT_EQ(host_->Functions().Size(), 9u);
    auto lines = host_->Log().Topic("register");
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[0], "Prb1 #1 Probe_Echo (0..-1) flags 0xFF01");
    // Without parentheses the name is not taken as a call and gives 1201, even though the function
    // is registered.
    EXPECT_EQ(Eval("Probe_Host"), "error 1201");
    EXPECT_EQ(Eval("Probe_Host()"), "version 56 type 1 text Pro 12.0v2 idles 0");
}

TEST_F(ProbeHost, ARefusedInitLeavesNothingRegistered)
{
    // Replaces the fixture's host with one that reports version 49. The new host has no plug-in
    // yet, so the probe must be loaded again before Init().
    host_ = hosttest::MakeHost({49, "Pro 9.0v1", 1});
    std::string error;
    ASSERT_TRUE(hosttest::LoadProbe(*host_, error));
    EXPECT_EQ(host_->Init(), -1);
    EXPECT_FALSE(host_->Accepted());
    EXPECT_EQ(host_->Functions().Size(), 0u);
}

TEST_F(ProbeHost, CallsRegisteredFunctionsFromCalculations)
{
    ASSERT_EQ(host_->Init(), 56);
    // Argument counts are checked both ways: Probe_Add gives 1203 for one argument and for three.
    // A nested call is evaluated first, so Probe_Add( 1 ; 1 ) becomes 2 and Probe_Echo then joins
    // it to "2|x".
    struct Case {
        const char* calc;
        const char* result;
    } cases[] = {
        {"Probe_Echo( \"a\" ; 2 ; \"c\" )", "a|2|c"},
        {"Probe_Echo()", ""},
        {"probe_echo( \"any case\" )", "any case"},
        {"Probe_Add( 2 ; 3.5 )", "5.5"},
        {"Probe_Add( 2 )", "error 1203"},
        {"Probe_Add( 1 ; 2 ; 3 )", "error 1203"},
        {"Probe_Fail()", "error 5"},
        {"Probe_Nothing( 1 )", "error 1202"},
        {"Probe_Echo( Probe_Add( 1 ; 1 ) ; \"x\" )", "2|x"},
        {"Get( Nothing )", "error 1204"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval(c.calc), c.result) << c.calc;
    EXPECT_EQ(host_->Log().Topic("call")[0], "Probe_Echo(\"a\"; 2; \"c\") -> 0 \"a|2|c\"");
}

TEST_F(ProbeHost, IdleCallsReachThePlugin)
{
    ASSERT_EQ(host_->Init(), 56);
    host_->Idle();
    host_->Idle();
    EXPECT_EQ(Eval("Probe_Host()"), "version 56 type 1 text Pro 12.0v2 idles 2");
}

TEST_F(ProbeHost, OldCallsPassTextThroughHandles)
{
    ASSERT_EQ(host_->Init(), 56);
    EXPECT_EQ(host_->CallOld(0, "abc|d"), "Probe-Echo:ABC|D");
    EXPECT_EQ(host_->CallOld(5, ""), "Probe-Host:");
    EXPECT_EQ(host_->CallOld(9, "x"), "");  // not one of the plug-in's functions
}

TEST_F(ProbeHost, ScriptsRunPauseAndResume)
{
    ASSERT_EQ(host_->Init(), 56);
    host::Database& db = host_->OpenDatabase("Invoices.fmp12");
    host::Script& main = host_->AddScript(db, "Main", {{host::ScriptStep::kCalc, "Probe_Context()"},
                                                       {host::ScriptStep::kPause, ""},
                                                       {host::ScriptStep::kLog, "after pause"}});
    // Answers 0 once the script stops at its pause: a pause is no error, and the last step waits
    // for Resume().
    EXPECT_EQ(host_->PerformScript(db, main, "p1", 3), 0);
    EXPECT_TRUE(host_->Runner().IsPaused());
    // While paused, the script and its parameter stay current; after the end both halves of the
    // answer are empty, leaving the bare separator.
    EXPECT_EQ(Eval("Probe_Context()"), "Main|p1");
    EXPECT_TRUE(host_->Runner().Resume());
    EXPECT_FALSE(host_->Runner().IsActive());
    EXPECT_EQ(Eval("Probe_Context()"), "|");
    auto steps = host_->Log().Topic("step");
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0], "Main: Probe_Context() = \"Main|p1\"");
    EXPECT_EQ(steps[1], "Main: after pause");
    EXPECT_EQ(host_->Log().Topic("script")[0], "run Invoices.fmp12::Main parameter \"p1\" control 3");
}

TEST_F(ProbeHost, ScriptsStartThroughTheHostCallback)
{
    ASSERT_EQ(host_->Init(), 56);
    host::Database& db = host_->OpenDatabase("Invoices.fmp12");
    host_->AddScript(db, "Print", {{host::ScriptStep::kCalc, "Get( ScriptParameter )"}});
    host_->AddScript(db, "Broken");
    host_->Runner().InjectError("Broken", 42);
    EXPECT_EQ(Eval("Probe_RunScript( \"Invoices.fmp12\" ; \"Print\" ; \"x\" )"), "0");
    // The step's value is the text given to Probe_RunScript, so the parameter has passed through
    // the callback into the script.
    EXPECT_EQ(host_->Log().Topic("step").back(), "Print: Get( ScriptParameter ) = \"x\"");
    EXPECT_EQ(Eval("Probe_RunScript( \"Invoices.fmp12\" ; \"Nope\" )"), "104");
    EXPECT_EQ(Eval("Probe_RunScript( \"Invoices.fmp12\" ; \"Broken\" )"), "42");
}

TEST_F(ProbeHost, ScriptStartsFromARunningScriptAreQueued)
{
    ASSERT_EQ(host_->Init(), 56);
    host::Database& db = host_->OpenDatabase("Invoices.fmp12");
    host_->AddScript(db, "Inner", {{host::ScriptStep::kLog, "inner"}});
    host::Script& outer = host_->AddScript(
        db, "Outer", {{host::ScriptStep::kCalc, "Probe_RunScript( \"Invoices.fmp12\" ; \"Inner\" )"},
                      {host::ScriptStep::kLog, "after the start"}});
    ASSERT_EQ(host_->PerformScript(db, outer, "", 0), 0);
    // Outer's start of Inner answers "0" before Inner has run; Inner's step comes after Outer's
    // last one.
    EXPECT_EQ(host_->Log().Topic("step"),
              (std::vector<std::string>{"Outer: Probe_RunScript( \"Invoices.fmp12\" ; \"Inner\" ) = \"0\"",
                                        "Outer: after the start", "Inner: inner"}));
    auto scripts = host_->Log().Topic("script");
    EXPECT_NE(std::find(scripts.begin(), scripts.end(), "queue Invoices.fmp12::Inner"), scripts.end());
    EXPECT_FALSE(host_->Runner().IsActive());

    // A script that starts itself goes round the queue instead of down the stack, up to a bound.
    host::Script& again =
        host_->AddScript(db, "Again", {{host::ScriptStep::kCalc, "Probe_RunScript( \"Invoices.fmp12\" ; \"Again\" )"}});
    host_->Log().Clear();
    ASSERT_EQ(host_->PerformScript(db, again, "", 0), 0);
    scripts = host_->Log().Topic("script");
    // The direct run and each queued run log one "queue" line. With a bound of 2 that would be
    // three runs and three lines, the third entry being dropped instead of run.
    EXPECT_EQ(size_t(std::count(scripts.begin(), scripts.end(), "queue Invoices.fmp12::Again")),
              host::ScriptRunner::kMaxQueuedRuns + 1);
    EXPECT_EQ(scripts.back(), "drop queued Invoices.fmp12::Again");
    EXPECT_EQ(host_->Runner().QueuedCount(), 0u);
}

TEST_F(ProbeHost, MembersAreFoundByKeyAmongMany)
{
    ASSERT_EQ(host_->Init(), 56);
    host::Database& db = host_->OpenDatabase("Invoices.fmp12");
    for (int i = 0; i < 300; ++i)
        host_->AddScript(db, "S" + std::to_string(i));
    host::Script* middle = db.FindScript("S150");
    ASSERT_NE(middle, nullptr);
    EXPECT_EQ(db.ScriptById(middle->id), middle);
    host::Script& late = host_->AddScript(db, "Late");  // added after the index was built
    EXPECT_EQ(db.ScriptById(late.id), &late);
    EXPECT_EQ(db.ScriptById(0), nullptr);
    // middle is read after "Late" was added, so a script must keep its address when others are
    // added. Script and layout ids are looked up apart, hence no layout here.
    EXPECT_EQ(db.LayoutById(middle->id), nullptr);
}

TEST_F(ProbeHost, ClosingADatabaseKeepsTheOthersAndEndsItsScripts)
{
    ASSERT_EQ(host_->Init(), 56);
    host_->OpenDatabase("A.fmp12");
    host::Database& b = host_->OpenDatabase("B.fmp12");
    host::Database& c = host_->OpenDatabase("C.fmp12");
    host_->SetFrontDatabase(&c);
    host::Script& waiting = host_->AddScript(b, "Waiting", {{host::ScriptStep::kPause, ""}});
    ASSERT_EQ(host_->PerformScript(b, waiting, "", 0), 0);
    ASSERT_TRUE(host_->Runner().IsPaused());

    // c must stay valid while B goes; b and waiting belong to the closed database and are not used
    // below.
    host_->CloseDatabase("B.fmp12");
    EXPECT_FALSE(host_->Runner().IsActive());
    ASSERT_EQ(host_->CurrentDatabase(), &c);
    EXPECT_EQ(host_->CurrentDatabase()->name, "C.fmp12");
    EXPECT_EQ(Eval("Probe_Context()"), "|");
}

TEST_F(ProbeHost, ShutdownUnregistersEverything)
{
    ASSERT_EQ(host_->Init(), 56);
    host_->Shutdown();
    EXPECT_EQ(host_->Functions().Size(), 0u);
    EXPECT_EQ(host_->Log().Topic("shutdown")[0], "0 functions left registered");
    EXPECT_EQ(Eval("Probe_Echo()"), "error 1202");
}

TEST_F(ProbeHost, BadInputFromAPluginIsRefused)
{
    EXPECT_EQ(host_->StartScript(nullptr, nullptr, 0, nullptr), fmx::host::kErrInvalidArgs);
    EXPECT_EQ(host_->FillCurrentEnv(nullptr), fmx::host::kErrInvalidArgs);
    EXPECT_EQ(host_->UnregisterFunction('Prb1', 99), host::kErrNoSuchFunction);
    // One character over the limit. The refused registration leaves id 1 free for the next call.
    std::u16string longName(host::FunctionRegistry::kMaxName + 1, u'x');
    auto cb = [](int16_t, const fmx::ExprEnv*, const fmx::DataVect&, fmx::Data&) -> fmx::errcode { return 0; };
    EXPECT_EQ(host_->RegisterFunction('Prb1', 1, longName, u"", 0, 0, 0, cb), fmx::host::kErrInvalidArgs);
    EXPECT_EQ(host_->RegisterFunction('Prb1', 1, u"A", u"", 0, 0, 0, cb), 0);
    // Names clash across plug-ins and without regard to case: "a" of 'Othr' meets "A" of 'Prb1'.
    EXPECT_EQ(host_->RegisterFunction('Othr', 1, u"a", u"", 0, 0, 0, cb), host::kErrFunctionExists);
    fmx::ExprEnvAutoPtr env;
    EXPECT_EQ(host_->FillCurrentEnv(env.get()), fmx::host::kErrUnavailable);  // no database open
}

}  // namespace
