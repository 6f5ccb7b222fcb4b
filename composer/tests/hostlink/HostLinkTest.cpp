// The host link against a running host: a simulated host with the plug-in's service in a process
// of its own, found by its creator, asked for its databases and scripts, and told to bring a
// window forward, to open a database by its file and to come to the front; and the replies the
// link refuses.
#include "PeerHost.h"
#include "TR_GrabberClient.h"
#include "kstd/auto_buffer.h"

#include <mac/AppleEvents.h>
#include <mac/testing/AppleEvents.h>
#include <mac/testing/Files.h>
#include <mac/testing/Processes.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Checks TR_GrabberClient by the code it returns, the names it puts into the caller's buffer and
// the lines it hands to the log callback. HostLink tests start a PeerHost process with databases
// and scripts, HostFiles also shares a file sandbox with that process, and ReplyShapes answers
// from a handler in this process. The registry folder has to be set before a peer is constructed,
// because the constructor passes it on the peer's command line. A refused or missing reply still
// comes back as 0 with an empty buffer, so those tests look at the buffer and the log too.
std::string Text(const kstd::basic_buffer<char>& buffer)
{
    return std::string(buffer.data(), buffer.size());
}

class HostLink : public ::testing::Test {
protected:
    static void SetUpTestSuite() { PrivateProcessRegistry::Begin(); }
    static void TearDownTestSuite() { PrivateProcessRegistry::End(); }
    void SetUp() override
    {
        // The callback captures this fixture, so TearDown has to clear it before the fixture and
        // its log are destroyed.
        TR_GrabberClient::SetLog([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override { TR_GrabberClient::SetLog(nullptr); }

    // Starts empty in every test, since gtest builds a new fixture object for each one.
    std::vector<std::string> log;
};

TEST_F(HostLink, DatabasesAndScriptsOfTheRunningHost)
{
    // A script goes to the database named last before it, so "Not this one" belongs to Invoices.
    // The database opened last is in front: it is listed first, and its scripts are the ones
    // returned.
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
    // The peer compares the name with its window titles and answers -1728, object not found, when
    // none matches.
    EXPECT_EQ(TR_GrabberClient::MakeDatabaseActive(1, "Closed"), -1728);
}

TEST_F(HostLink, HostWithoutDatabasesAnswersEmptyAndTheFailureIsLogged)
{
    PeerHost host({});
    ASSERT_TRUE(host.Ready());
    // Both requests have the same signature, so one loop covers them; scripts are asked for first,
    // which makes log[0] the 'FMGS' line.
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
    // With no peer started, the search itself fails, and each call passes procNotFound on instead
    // of the 0 it gives for an unanswered request.
    EXPECT_EQ(TR_GrabberClient::GetFMPSN(&psn, 1), procNotFound) << "no host running";
    EXPECT_EQ(TR_GrabberClient::GetFMScripts(names, 1), procNotFound);
    EXPECT_EQ(TR_GrabberClient::ActivateFM(1), procNotFound);
    EXPECT_EQ(TR_GrabberClient::MakeDatabaseActive(1, "Invoices"), procNotFound);

    PeerHost host({"--creator", "FMP5", "--db", "Old.fp5"});
    ASSERT_TRUE(host.Ready());
    EXPECT_EQ(TR_GrabberClient::GetFMDatabases(names, 1), procNotFound) << "setting 1 wants a host 7";
    for (long setting : {2L, 0L, 7L}) {
        // Emptied so that a round cannot pass on the names left by the round before.
        names.resize(0);
        EXPECT_EQ(TR_GrabberClient::GetFMDatabases(names, setting), 0) << setting;
        EXPECT_EQ(Text(names), "Old.fp5\n") << setting;
    }
}

TEST_F(HostLink, HostThatDoesNotAnswerInTimeLeavesTheListEmpty)
{
    // A stalled peer registers and writes "ready" but then only sleeps, so it is found and the
    // request runs into its timeout.
    PeerHost host({"--stall", "--db", "Invoices"});
    ASSERT_TRUE(host.Ready());
    kstd::auto_buffer<char, 1024> names;
    EXPECT_EQ(TR_GrabberClient::GetFMDatabases(names, 1), 0);
    EXPECT_EQ(names.size(), 0u);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0], "'FMDB' was not answered: error " + std::to_string(errAETimeout));
}

// A host that shares the files of this process's sandbox, so that a file spec made here names
// the same file there.
class HostFiles : public HostLink {
protected:
    // The FSSpec record of an item of the sandbox, by its Mac path.
    static FSSpec SpecOf(const std::string& macPath)
    {
        // The path becomes an FSRef and that becomes the spec. An FSRef can be made only for an
        // item that exists, so the spec of a file meant to be missing must be taken before the
        // file is removed.
        FSRef ref;
        FSSpec spec{};
        EXPECT_EQ(FSPathMakeRef(reinterpret_cast<const UInt8*>(macPath.c_str()), &ref, nullptr), noErr) << macPath;
        EXPECT_EQ(FSGetCatalogInfo(&ref, 0, nullptr, nullptr, &spec, nullptr), noErr) << macPath;
        return spec;
    }
    std::string Databases()
    {
        kstd::auto_buffer<char, 1024> names;
        EXPECT_EQ(TR_GrabberClient::GetFMDatabases(names, 1), 0);
        return Text(names);
    }

    // Must stay declared before documents, whose initializer calls files.Home(); members are
    // initialized in the order of their declaration.
    mac::testing::FilesSandbox files;
    const std::string documents = files.Home() + "/Documents/";
};

TEST_F(HostFiles, ADatabaseOpenedByItsFileComesInFrontAndTheHostComesForward)
{
    files.WriteFile(documents + "Fakturor \xC3\x85r.fmp12", "database");
    PeerHost host({"--files", files.Root().string(), "--db", "Invoices"});
    ASSERT_TRUE(host.Ready());
    // Drops what the host has logged so far, so that the next comparison sees the lines of
    // ActivateFM alone.
    host.NewLogLines();

    EXPECT_EQ(TR_GrabberClient::ActivateFM(1), 0);
    EXPECT_EQ(host.NewLogLines(), std::vector<std::string>{"host: to the front"});

    const FSSpec file = SpecOf(documents + "Fakturor \xC3\x85r.fmp12");
    EXPECT_EQ(TR_GrabberClient::OpenDatabase(1, file), 0);
    EXPECT_EQ(Databases(), "Fakturor \xC3\x85r.fmp12\nInvoices\n");
    const std::vector<std::string> opened = host.NewLogLines();
    // Opening may log other lines as well, so each expected line is searched for rather than the
    // whole log compared.
    for (const char* line : {"database: open Fakturor \xC3\x85r.fmp12",
                             "window: open \"Fakturor \xC3\x85r.fmp12\" of Fakturor \xC3\x85r.fmp12",
                             "window: select \"Fakturor \xC3\x85r.fmp12\""})
        EXPECT_NE(std::find(opened.begin(), opened.end(), line), opened.end()) << line;
    EXPECT_EQ(TR_GrabberClient::MakeDatabaseActive(1, "Fakturor \xC3\x85r.fmp12"), 0);

    // Opened again, it comes forward in its window and is not opened twice.
    EXPECT_EQ(TR_GrabberClient::OpenDatabase(1, file), 0);
    EXPECT_EQ(Databases(), "Fakturor \xC3\x85r.fmp12\nInvoices\n");
    // The exact comparison matters here: a second "database: open" line would make it fail.
    EXPECT_EQ(host.NewLogLines(), std::vector<std::string>{"window: select \"Fakturor \xC3\x85r.fmp12\""});
}

TEST_F(HostFiles, AFileTheHostCannotOpenIsRefusedWithTheFileManagersError)
{
    files.WriteFile(documents + "Gone.fmp12", "database");
    // Taken while the file exists and removed afterwards, so the spec names a missing file in a
    // folder that is still there. The copies below each change one field of it to reach a
    // different error.
    const FSSpec gone = SpecOf(documents + "Gone.fmp12");
    std::filesystem::remove(files.HostPath(documents + "Gone.fmp12"));
    FSSpec lostFolder = gone;
    lostFolder.parID = 0x7FFFFFF0;
    FSSpec noVolume = gone;
    noVolume.vRefNum = 12;
    FSSpec longName = gone;
    // The first byte of a Pascal string is its length. A spec's name has room for 63 characters,
    // so 200 claims more than the record holds.
    longName.name[0] = 200;

    struct Case {
        const char* what;
        FSSpec spec;
        long error;
        std::string logged;
    };
    const Case cases[] = {
        {"a file that does not exist", gone, fnfErr, "database: cannot open \"Gone.fmp12\": error -43"},
        {"a folder that does not exist", lostFolder, dirNFErr, "database: cannot open \"Gone.fmp12\": error -120"},
        {"a volume that does not exist", noVolume, nsvErr, "database: cannot open \"Gone.fmp12\": error -35"},
        {"a folder", SpecOf(documents), notAFileErr, "database: cannot open \"Documents\": error -1302"},
        {"a name longer than a spec holds", longName, bdNamErr, "database: cannot open \"\": error -37"},
    };
    PeerHost host({"--files", files.Root().string(), "--db", "Invoices"});
    ASSERT_TRUE(host.Ready());
    host.NewLogLines();
    for (const Case& c : cases) {
        EXPECT_EQ(TR_GrabberClient::OpenDatabase(1, c.spec), c.error) << c.what;
        // Each refusal logs exactly one line, and reading it here also clears the log for the next
        // case.
        EXPECT_EQ(host.NewLogLines(), std::vector<std::string>{c.logged}) << c.what;
    }
    EXPECT_EQ(Databases(), "Invoices\n");
}

// Replies the link refuses, from a handler in this process standing in for the host.
class ReplyShapes : public HostLink {
protected:
    void SetUp() override
    {
        HostLink::SetUp();
        // Under this creator the process itself is the host that setting 2 finds, so no peer is
        // needed.
        mac::testing::SetCurrentProcessIdentity('APPL', 'FMP5', "Stand-in host", "");
    }
    void TearDown() override
    {
        // The handler's refCon points into the local array of the finished test, so it must not
        // stay installed for later events.
        AERemoveEventHandler('FMSG', 'FMDB', &Answer, false);
        // The escapes keep the question marks before the closing quote from forming a trigraph
        // where the compiler still translates those.
        mac::testing::SetCurrentProcessIdentity('APPL', '\?\?\?\?', "composer tests", "");
        HostLink::TearDown();
    }
    // Sends the type and bytes that refCon points to, unchanged, as the direct object of the
    // reply.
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
        // Installing again for the same class and ID replaces the earlier handler, so each round
        // answers with its own case. The cast is needed because refCon is not const; Answer only
        // reads through it.
        ASSERT_EQ(AEInstallEventHandler('FMSG', 'FMDB', &Answer, const_cast<void*>(static_cast<const void*>(&c.reply)),
                                        false),
                  noErr);
        kstd::auto_buffer<char, 1024> names;
        // The result is 0 for the refused replies too. What differs is the buffer, and a log line
        // that only the reply one byte over kMaxReplySize causes.
        EXPECT_EQ(TR_GrabberClient::GetFMDatabases(names, 2), 0) << c.what;
        EXPECT_EQ(Text(names), c.names) << c.what;
        EXPECT_EQ(log.size(), c.logged) << c.what;
    }
}

}  // namespace
