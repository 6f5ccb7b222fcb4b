// The plug-in DLL in the Win32 test host: init answers by host name and interface version, the
// plug-in's identity from its resources, and old-style external calls.
#include "winhost/Host.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include <string>

namespace {

using winhost::Host;
using winhost::Options;

constexpr int16_t kVersion = 0, kEchoIn = 1, kFail = 10, kThrow = 11, kEchoOut = 12, kIdentity = 18,
                  kUnicode = 20, kValues = 21;

Options Named(const std::string& name, int16_t version = 17)
{
    Options options;
    options.appName = name;
    options.extnVersion = version;
    return options;
}

// The identity probe's first line.
std::string Identity(Host& host) { return host.Call(kIdentity, "").substr(0, host.Call(kIdentity, "").find('\n')); }

TEST(Dll, InitAnswersByHostName)
{
    struct Case {
        const char* name;
        int32_t answer;
        const char* identity;  // the probe's first line after an accepted init
    } cases[] = {
        {"Developer 6.0v4", 17, "extn 17 type 0 revision 4 generation 6.0 id Zelo no env"},
        {"Pro 5.5v2", 17, "extn 17 type 1 revision 2 generation 6.0 id Zelo no env"},
        {"Pro 6.0Dv1", 17, "extn 17 type 1 revision 1 generation 6.0 id Zelo no env"},
        {"Pro 6.0", 17, "extn 17 type 1 revision 0 generation 6.0 id Zelo no env"},
        {"Web Companion Pro 5.0v3", 17, "extn 17 type 4 revision 3 generation 6.0 id Zelo no env"},
        {"Professional", 17, "extn 17 type 1 revision 0 generation 6.0 id Zelo no env"},
        {"Runtime 6.0v2", 17, "extn 17 type 2 revision 2 generation 6.0 id Zelo no env"},
        {"Server 5.5Sv1", 17, "extn 17 type 3 revision 1 generation 6.0 id Zelo no env"},
        {"Mobile 6.0v1", 17, "extn 17 type 5 revision 1 generation 6.0 id Zelo no env"},
        {"Unknown 6.0v4", -2, ""},
        {"pro 6.0v4", -2, ""},  // prefixes are case-sensitive
        {"", -2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Host host("Probe.fmx", Named(c.name));
        EXPECT_EQ(host.Init(), c.answer);
        if (c.answer > 0) {
            EXPECT_EQ(Identity(host), c.identity);
            host.Shutdown();
        }
        EXPECT_EQ(host.Call(kIdentity, ""), "") << "no plug-in after a refused init or a shutdown";
    }
}

TEST(Dll, InitAnswersByInterfaceVersion)
{
    struct Case {
        int16_t version;
        int32_t answer;
        const char* generation;
    } cases[] = {
        {13, 0, ""}, {14, 14, "5.0"}, {15, 15, "5.5"}, {16, 16, "5.5"}, {17, 17, "6.0"}, {49, 49, "6.0"}, {50, -2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        Host host("Probe.fmx", Named("Pro 6.0v4", c.version));
        const int32_t answer = host.Init();
        if (c.answer == 0) {
            EXPECT_LE(answer, 13);  // a refused answer of 13 or less stands as the framework left it
        } else {
            EXPECT_EQ(answer, c.answer);
        }
        if (*c.generation) {
            EXPECT_NE(Identity(host).find(std::string("generation ") + c.generation), std::string::npos);
            host.Shutdown();
        } else {
            EXPECT_EQ(host.Call(kIdentity, ""), "");
        }
    }
}

TEST(Dll, HostsWithoutAName)
{
    {
        Host host("Probe.fmx");
        host.ClearEntry(winhost::kAppName);
        EXPECT_EQ(host.Init(), -2);  // "static function loading failed"
    }
    {
        Options options;
        options.appNameAnswers = false;
        Host host("Probe.fmx", options);
        EXPECT_EQ(host.Init(), -2);
    }
    {
        // A name longer than the plug-in keeps: the first 62 characters stand.
        const std::string name = "Pro 6.0v3 " + std::string(52, 'x') + "tail";
        Host host("Probe.fmx", Named(name));
        ASSERT_EQ(host.Init(), 17);
        const std::string info = host.Call(kIdentity, "");
        EXPECT_EQ(info.substr(info.find("\n8 ") + 3), name.substr(0, 62));
        EXPECT_NE(info.find("revision 3"), std::string::npos);
        host.Shutdown();
    }
    {
        // A length byte the host writes as negative names nothing.
        Host host("Probe.fmx", Named("Pro 6.0v3" + std::string(200, 'y')));
        EXPECT_EQ(host.Init(), -2);
    }
}

TEST(Dll, IdentityFromTheResources)
{
    Host host("Probe.fmx", Named("Pro 6.0v4"));
    ASSERT_EQ(host.Init(), 17);
    EXPECT_EQ(host.Call(kIdentity, ""),
              "extn 17 type 1 revision 4 generation 6.0 id Zelo no env\n"
              "0 Trellium\n"
              "1 Kestro Trellium\n"
              "2 Zelo1YYYYnn\n"
              "3 Trellium\n"
              "4 5.0.0.b39\n"
              "5 Windows\n"
              "6 Menus for the database host, from menu code.\n"
              "7 Trellium 5.0.0.b39 Windows Menus for the database host, from menu code.\n"
              "8 Pro 6.0v4");
    EXPECT_EQ(host.Call(kVersion, "Version"), "5.0.0.b39");
    EXPECT_EQ(host.Call(kVersion, "Platform"), "Windows");
    host.Shutdown();

    Host broken("Broken.fmx", Named("Pro 6.0v4"));
    EXPECT_EQ(broken.Init(), -2);  // "missing necessary resources"
}

TEST(Dll, OldStyleCalls)
{
    Host host("Probe.fmx", Named("Pro 6.0v4"));
    ASSERT_EQ(host.Init(), 17);
    struct Case {
        int16_t index;
        const char* parameter;
        const char* result;
    } cases[] = {
        {kEchoIn, "a|b|c", "a|b|c"},
        {kEchoIn, "\x8E", "\xE9"},   // the parameter from Mac Roman to Windows-1252
        {kEchoOut, "\xE9", "\x8E"},  // the result back to Mac Roman
        {kEchoOut, "a|b|c", "?"},    // more parameters than the function takes
        {kFail, "", "?"},
        {kThrow, "", "?"},
        {kUnicode, "", "a\xE9\x80?z|97 233 8364 63 122 "},
        {5, "x", ""},  // no function registered at that place
        {300, "x", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.index << " " << c.parameter);
        EXPECT_EQ(host.Call(c.index, c.parameter), c.result);
    }
    host.Shutdown();
}

TEST(Dll, RegistrationLooksNamesUpInTheOldHostsList)
{
    struct Case {
        const char* name;
        // 0: a registration failed, the framework answered -1, and a refusal of 0 or below leaves
        // the host's own result word (0 here) as it was
        int32_t answer;
    } cases[] = {
        {"Zelo_RefreshMenu", 17},  // the first '_' reads as '-'
        {"Zelo-RefreshMenu", 17},
        {"Zelo_Refresh_Menu", 0},  // only the first
        {"Zelo_refreshMenu", 0},   // exact, case and all
        {"Zelo_Unknown", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The plug-in shares the C library's environment with this program.
        _putenv_s("KST_TEST_CORE_EXTRA_NAME", c.name);
        Host host("Probe.fmx", Named("Pro 6.0v4"));
        EXPECT_EQ(host.Init(), c.answer);
        if (c.answer > 0) {
            EXPECT_EQ(host.Call(22, "x"), "x");  // known at the name's place, 166 - 144
            host.Shutdown();
        } else {
            EXPECT_EQ(host.Call(kIdentity, ""), "");
        }
    }
    _putenv_s("KST_TEST_CORE_EXTRA_NAME", "");
}

TEST(Dll, AFailingHostHandleAnswersAQuestionMark)
{
    Host host("Probe.fmx", Named("Pro 6.0v4"));
    ASSERT_EQ(host.Init(), 17);
    host.FailHandleCalls(1);
    EXPECT_EQ(host.Call(kEchoOut, "abc"), "?");
    host.Shutdown();

    // Without the host's new-handle function no value can be made ("static function loading
    // failed"): the framework cannot take the init, and the host is not accepted.
    Host missing("Probe.fmx", Named("Pro 6.0v4"));
    missing.ClearEntry(winhost::kNewHandle);
    EXPECT_LE(missing.Init(), 0);
    EXPECT_EQ(missing.Call(kEchoOut, "abc"), "");
}

TEST(Dll, FlatValueFunctions)
{
    Host host("Probe.fmx", Named("Pro 6.0v4"));
    ASSERT_EQ(host.Init(), 17);
    EXPECT_EQ(host.Call(kValues, ""),
              "capacity1=terminated;capacity4=cde;beyond=;settext=ef;at-empty=2 null;copies=zz,abcdef,2;"
              "12.9=12,true;-3.7=-3,true;abc=0,false;=0,false;0=0,false;fixpt=42;clear=2 empty;");
    host.Shutdown();
}

}  // namespace
