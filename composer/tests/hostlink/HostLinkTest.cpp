// The host link against a running host: a simulated host with the plug-in's service in a process
// of its own, found by its creator, asked for its databases and scripts, and told to bring a
// window forward; and the replies the link refuses.
#include "PeerHost.h"
#include "TR_GrabberClient.h"
#include "kstd/auto_buffer.h"

#include <mac/AppleEvents.h>
#include <mac/testing/AppleEvents.h>
#include <mac/testing/Processes.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

namespace {

std::string Text(const kstd::basic_buffer<char>& buffer)
{
    return std::string(buffer.data(), buffer.size());
}

class HostLink : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/loomwright-registry-XXXXXX";
        sFolder = mkdtemp(pattern);
        mac::testing::SetProcessRegistryFolder(sFolder + "/r");
    }
    static void TearDownTestSuite()
    {
        mac::testing::SetProcessRegistryFolder("");
        std::filesystem::remove_all(sFolder);
    }
    void SetUp() override
    {
        TR_GrabberClient::SetLog([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override { TR_GrabberClient::SetLog(nullptr); }

    std::vector<std::string> log;
    static inline std::string sFolder;
};

TEST_F(HostLink, DatabasesAndScriptsOfTheRunningHost)
{
    PeerHost host({"--db", "Invoices", "--script", "Not this one", "--db", "Fakturor \xC3\x85\xC3\xA4\xC3\xB6.fp7",
                   "--script", "Start", "--script", "Rapport \xE2\x80\x93 \xC3\xA5r"});
    ASSERT_TRUE(host.Ready());

    kstd::auto_buffer<char, 1024> databases;
    EXPECT_EQ(TR_GrabberClient::GetFMDatabases(databases, 1), 0);
    EXPECT_EQ(Text(databases), "Fakturor \xC3\x85\xC3\xA4\xC3\xB6.fp7\nInvoices\n");

    kstd::auto_buffer<char, 1024> scripts;
    EXPECT_EQ(TR_GrabberClient::GetFMScripts(scripts, 1), 0);
    EXPECT_EQ(Text(scripts), "Start\nRapport \xE2\x80\x93 \xC3\xA5r\n");
    EXPECT_TRUE(log.empty());

    EXPECT_EQ(TR_GrabberClient::MakeDatabaseActive(1, "Invoices"), 0);
    EXPECT_EQ(TR_GrabberClient::MakeDatabaseActive(1, "Closed"), -1728);
}

TEST_F(HostLink, HostWithoutDatabasesAnswersEmptyAndTheFailureIsLogged)
{
    PeerHost host({});
    ASSERT_TRUE(host.Ready());
    for (auto request : {&TR_GrabberClient::GetFMScripts, &TR_GrabberClient::GetFMDatabases}) {
        kstd::auto_buffer<char, 1024> names;
        EXPECT_EQ(request(names, 1), 0);
        EXPECT_EQ(names.size(), 0u);
    }
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "'FMGS' was not answered: error " + std::to_string(errAEEventNotHandled));
}

TEST_F(HostLink, OnlyAHostOfTheSettingsCreatorIsFound)
{
    kstd::auto_buffer<char, 1024> names;
    ProcessSerialNumber psn{};
    EXPECT_EQ(TR_GrabberClient::GetFMPSN(&psn, 1), procNotFound) << "no host running";
    EXPECT_EQ(TR_GrabberClient::GetFMScripts(names, 1), procNotFound);
    EXPECT_EQ(TR_GrabberClient::ActivateFM(1), procNotFound);
    EXPECT_EQ(TR_GrabberClient::MakeDatabaseActive(1, "Invoices"), procNotFound);

    PeerHost host({"--creator", "FMP5", "--db", "Old.fp5"});
    ASSERT_TRUE(host.Ready());
    EXPECT_EQ(TR_GrabberClient::GetFMDatabases(names, 1), procNotFound) << "setting 1 wants a host 7";
    for (long setting : {2L, 0L, 7L}) {
        names.resize(0);
        EXPECT_EQ(TR_GrabberClient::GetFMDatabases(names, setting), 0) << setting;
        EXPECT_EQ(Text(names), "Old.fp5\n") << setting;
    }
}

TEST_F(HostLink, HostThatDoesNotAnswerInTimeLeavesTheListEmpty)
{
    PeerHost host({"--stall", "--db", "Invoices"});
    ASSERT_TRUE(host.Ready());
    kstd::auto_buffer<char, 1024> names;
    EXPECT_EQ(TR_GrabberClient::GetFMDatabases(names, 1), 0);
    EXPECT_EQ(names.size(), 0u);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "'FMDB' was not answered: error " + std::to_string(errAETimeout));
}

// Replies the link refuses, from a handler in this process standing in for the host.
class ReplyShapes : public HostLink {
protected:
    void SetUp() override
    {
        HostLink::SetUp();
        mac::testing::SetCurrentProcessIdentity('APPL', 'FMP5', "Stand-in host", "");
    }
    void TearDown() override
    {
        AERemoveEventHandler('FMSG', 'FMDB', &Answer, false);
        mac::testing::SetCurrentProcessIdentity('APPL', '????', "composer tests", "");
        HostLink::TearDown();
    }
    static OSErr Answer(const AppleEvent*, AppleEvent* reply, SRefCon refCon)
    {
        const auto* shape = static_cast<const std::pair<DescType, std::string>*>(refCon);
        return AEPutParamPtr(reply, keyDirectObject, shape->first, shape->second.data(), Size(shape->second.size()));
    }
};

TEST_F(ReplyShapes, OnlyANameListOfTheAgreedTypeAndSizeIsTaken)
{
    struct Case {
        const char* what;
        std::pair<DescType, std::string> reply;
        std::string names;
        size_t logged;
    };
    const Case cases[] = {
        {"names", {typeWildCard, "A\nB\n"}, "A\nB\n", 0},
        {"another type", {typeUTF8Text, "A\nB\n"}, "", 0},
        {"no names", {typeWildCard, ""}, "", 0},
        {"more than the composer takes", {typeWildCard, std::string(TR_GrabberClient::kMaxReplySize + 1, 'x')}, "", 1},
    };
    for (const Case& c : cases) {
        log.clear();
        ASSERT_EQ(AEInstallEventHandler('FMSG', 'FMDB', &Answer, const_cast<void*>(static_cast<const void*>(&c.reply)),
                                        false),
                  noErr);
        kstd::auto_buffer<char, 1024> names;
        EXPECT_EQ(TR_GrabberClient::GetFMDatabases(names, 2), 0) << c.what;
        EXPECT_EQ(Text(names), c.names) << c.what;
        EXPECT_EQ(log.size(), c.logged) << c.what;
    }
}

}  // namespace
