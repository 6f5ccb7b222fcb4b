// The files behind documents: what cannot be opened says which file and why, saves through
// links and onto hard-linked files, Save As onto a file another document holds, statements the
// outline cannot hold, code that would not open again, the copies unfinished saves left, and
// saves on file systems without locks (flock is wrapped at link time to refuse them), and saves
// that fail part way through a hard-linked file (pwrite is wrapped to fail as a full disk does).
#include "DocumentFixture.h"
#include "FM_ComposerItemData.h"
#include "FM_ComposerSourceView.h"
#include "FM_ComposerTreeView.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <functional>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// Non-zero: every flock fails with it, as on a file system without locks.
int g_flock_error = 0;
// Set: the writes to this file fail with ENOSPC once they reach its second byte, as on a full disk.
std::optional<struct stat> g_full_after_first_byte;
}  // namespace

extern "C" {
int __real_flock(int fd, int operation);
ssize_t __real_pwrite(int fd, const void* data, size_t size, off_t offset);

ssize_t __wrap_pwrite(int fd, const void* data, size_t size, off_t offset)
{
    struct stat info {};
    if (g_full_after_first_byte && offset + off_t(size) > 1 && ::fstat(fd, &info) == 0 &&
        info.st_dev == g_full_after_first_byte->st_dev && info.st_ino == g_full_after_first_byte->st_ino) {
        if (offset == 0)
            return __real_pwrite(fd, data, 1, 0);
        errno = ENOSPC;
        return -1;
    }
    return __real_pwrite(fd, data, size, offset);
}

int __wrap_flock(int fd, int operation)
{
    if (g_flock_error != 0) {
        errno = g_flock_error;
        return -1;
    }
    return __real_flock(fd, operation);
}
}

namespace {

class DocumentFiles : public Documents {
protected:
    void TearDown() override
    {
        g_flock_error = 0;
        g_full_after_first_byte.reset();
        Documents::TearDown();
    }
    const UModalAlerts::SAlert* LastAlertShown() const
    {
        const auto& shown = UModalAlerts::AlertsShown();
        return shown.empty() ? nullptr : &shown.back();
    }
};

// Each ends at once with "Can not open document", the file's name and the reason; the document
// open already stays as it was.
TEST_F(DocumentFiles, WhatCannotBeOpenedSaysWhichFileAndWhy)
{
    WriteFile(mFolder / "open.trmb", kBar);
    mApp->OpenDocument(mFolder / "open.trmb");
    FM_ComposerDocument* open = Front();
    ASSERT_NE(open, nullptr);

    ASSERT_EQ(::mkfifo((mFolder / "pipe.trmb").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", mFolder / "zero.trmb");
    fs::create_directories(mFolder / "folder.trmb");
    std::ofstream(mFolder / "huge.trmb").close();
    fs::resize_file(mFolder / "huge.trmb", 100 * 1024 * 1024);
    WriteFile(mFolder / "binary.trmb", std::string("\x7f" "ELF\x02\x01\x01\0\0\0", 10));
    WriteFile(mFolder / "empty.trmb", "");
    WriteFile(mFolder / "broken.trmb", CR("FM_MENUBAR()\n{\nFM_MENU(\"A\")\n{\nFM_MENUITEM(FM_NO_SUCH_COMMAND)\n}\n}\n"));
    struct Case {
        const char* name;
        const char* reason;
    };
    const Case cases[] = {
        {"pipe.trmb", "It is not a regular file (a device, a pipe or a socket)."},
        {"zero.trmb", "It is not a regular file (a device, a pipe or a socket)."},
        {"folder.trmb", "Is a directory."},
        {"huge.trmb", "It is larger than any menu document (16 MB)."},
        {"missing.trmb", "No such file or directory."},
        {"binary.trmb", "It holds no menu code."},
        {"empty.trmb", "It is empty."},
        {"broken.trmb", "Syntax incorrect in line 5."},
    };
    ::alarm(30);  // an open that blocks ends the test instead of hanging it
    for (const Case& c : cases) {
        UModalAlerts::ClearAlertsShown();
        mApp->OpenDocument(mFolder / c.name);
        EXPECT_EQ(DocumentCount(), 1u) << c.name;
        const UModalAlerts::SAlert* alert = LastAlertShown();
        ASSERT_NE(alert, nullptr) << c.name;
        EXPECT_EQ(alert->kind, UModalAlerts::AlertKind::kStop);
        EXPECT_EQ(alert->text, "Can not open document");
        EXPECT_EQ(alert->explanation, "\"" + std::string(c.name) + "\": " + c.reason);
    }
    ::alarm(0);
    EXPECT_EQ(Front(), open);
    EXPECT_FALSE(open->IsModified());
    EXPECT_EQ(ReadFile(mFolder / "open.trmb"), kBar);
}

TEST_F(DocumentFiles, AFileWeMayNotReadSaysSo)
{
    WriteFile(mFolder / "secret.trmb", kBar);
    ::chmod((mFolder / "secret.trmb").c_str(), 0);
    const pid_t child = fork();
    if (child == 0) {
        // The permission bits do not stop the superuser: a plain user opens it.
        if (::geteuid() == 0 && ::setuid(65534) != 0)
            _exit(3);
        mApp->OpenDocument(mFolder / "secret.trmb");
        const auto& shown = UModalAlerts::AlertsShown();
        _exit(DocumentCount() == 0 && !shown.empty() && shown.back().explanation == "\"secret.trmb\": Permission denied." ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// Saving a document opened through a link writes the file the link names and keeps the link;
// a hard-linked file keeps its links.
TEST_F(DocumentFiles, SavesKeepLinks)
{
    fs::create_directories(mFolder / "real");
    WriteFile(mFolder / "real" / "bar.trmb", kBar);
    ::chmod((mFolder / "real" / "bar.trmb").c_str(), 0640);
    fs::create_symlink("real/bar.trmb", mFolder / "link.trmb");
    WriteFile(mFolder / "hard.trmb", kBar);
    fs::create_hard_link(mFolder / "hard.trmb", mFolder / "also.trmb");

    for (const char* name : {"link.trmb", "hard.trmb"}) {
        mApp->OpenDocument(mFolder / name);
        FM_ComposerDocument& document = *Front();
        ASSERT_EQ(document.SetSyntaxToTreeView(kEdited).code, 0);
        document.SetModified(true);
        ASSERT_TRUE(document.Save()) << name;
        document.Close();
    }
    EXPECT_TRUE(fs::is_symlink(mFolder / "link.trmb"));
    EXPECT_EQ(ReadFile(mFolder / "real" / "bar.trmb"), kEdited);
    EXPECT_EQ(fs::status(mFolder / "real" / "bar.trmb").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(ReadFile(mFolder / "also.trmb"), kEdited);
    EXPECT_TRUE(fs::equivalent(mFolder / "hard.trmb", mFolder / "also.trmb"));
}

// Two documents are never bound to one file: Save As onto another open document's file (by its
// own name or through a link) is refused and names the file; both files stay as they were.
TEST_F(DocumentFiles, SaveAsOntoAnotherOpenDocumentsFileIsRefused)
{
    WriteFile(mFolder / "first.trmb", kBar);
    WriteFile(mFolder / "second.trmb", kKept);
    fs::create_symlink("first.trmb", mFolder / "to-first.trmb");
    mApp->OpenDocument(mFolder / "first.trmb");
    FM_ComposerDocument* first = Front();
    mApp->OpenDocument(mFolder / "second.trmb");
    FM_ComposerDocument* second = Front();
    ASSERT_NE(first, second);
    for (const char* onto : {"first.trmb", "to-first.trmb"}) {
        UModalAlerts::ClearAlertsShown();
        EXPECT_FALSE(SaveAs(*second, mFolder / onto)) << onto;
        const UModalAlerts::SAlert* alert = LastAlertShown();
        ASSERT_NE(alert, nullptr) << onto;
        EXPECT_EQ(alert->text, "The document \"second.trmb\" could not be saved.");
        EXPECT_NE(alert->explanation.find("\"" + std::string(onto) + "\" is open in another window"), std::string::npos)
            << alert->explanation;
        EXPECT_EQ(second->GetFile()->GetPath(), mFolder / "second.trmb");
    }
    EXPECT_EQ(ReadFile(mFolder / "first.trmb"), kBar);
    EXPECT_EQ(ReadFile(mFolder / "second.trmb"), kKept);
    // Its own file is no other document's.
    UModalAlerts::ClearAlertsShown();
    EXPECT_TRUE(SaveAs(*second, mFolder / "second.trmb"));
    EXPECT_TRUE(UModalAlerts::AlertsShown().empty());
}

// Items for Windows alone have no place in the Mac's application menu. Each way code becomes the
// outline says that they are left out and marks the document, so that saving is the user's
// choice; the file keeps them until the document is saved, and saved they are gone.
TEST_F(DocumentFiles, WindowsItemsOfTheApplicationMenuAreNotDroppedInSilence)
{
    const std::string code = CR(
        "FM_MENUBAR ()\n{\n\tFM_APPMENU ( \"Loom\" )\n\t{\n\t\tFM_MENUSCRIPTITEM ( \"Mac\", \"m\" )\n#IF_WIN\n"
        "\t\tFM_MENUSCRIPTITEM ( \"Win\", \"w\" )\n\t\tFM_MENU ( \"WinMenu\" )\n\t\t{\n\t\t\tFM_MENUITEM ( FM_COPY )\n\t\t}\n"
        "#END_IF\n\t}\n\tFM_MENU ( \"Edit\" )\n\t{\n\t\tFM_MENUITEM ( FM_COPY )\n\t}\n}\n");
    // A document of a file without such items whose code panel the user gave them.
    auto editedInTheCodePanel = [&](const fs::path& file) {
        WriteFile(file, kKept);
        mApp->OpenDocument(file);
        FM_ComposerDocument& document = *Front();
        SwitchTab(document, 2);
        document.GetCodePanel()->UserEditedText(code);
        return &document;
    };
    struct Path {
        const char* what;
        std::function<FM_ComposerDocument*(const fs::path& file)> read;
        std::string fileBefore;  // what the file holds until the document is saved; empty: no file
        bool saves;              // the path is the save itself
    };
    const Path paths[] = {
        {"opening a file",
         [&](const fs::path& file) {
             WriteFile(file, code);
             mApp->OpenDocument(file);
             return Front();
         },
         code, false},
        {"switching from the code panel to the outline",
         [&](const fs::path& file) {
             FM_ComposerDocument* document = editedInTheCodePanel(file);
             SwitchTab(*document, 1);
             EXPECT_FALSE(document->IsCodePanelShown());
             return document;
         },
         kKept, false},
        {"saving while the code panel is edited",
         [&](const fs::path& file) {
             FM_ComposerDocument* document = editedInTheCodePanel(file);
             EXPECT_TRUE(document->Save());
             return document;
         },
         kKept, true},
        {"a document made from code", [&](const fs::path&) { return FromCode(code); }, "", false},
    };
    for (const Path& path : paths) {
        SCOPED_TRACE(path.what);
        const fs::path file = mFolder / "app.trmb";
        fs::remove(file);
        UModalAlerts::ClearAlertsShown();
        // The document and its file as the caution finds them.
        bool modifiedWhenCautioned = false;
        bool markedWhenCautioned = false;
        std::string fileWhenCautioned;
        UModalAlerts::SetPresenter([&](const UModalAlerts::SAlert&) {
            modifiedWhenCautioned = Front()->IsModified();
            markedWhenCautioned = Front()->GetWindow()->GetModifiedMark();
            fileWhenCautioned = fs::exists(file) ? ReadFile(file) : "";
            return 1;
        });
        FM_ComposerDocument* read = path.read(file);
        UModalAlerts::SetPresenter(nullptr);
        ASSERT_NE(read, nullptr);
        FM_ComposerDocument& document = *read;
        ASSERT_EQ(DocumentCount(), 1u);

        const UModalAlerts::SAlert* alert = LastAlertShown();
        ASSERT_NE(alert, nullptr) << "no caution";
        EXPECT_EQ(alert->kind, UModalAlerts::AlertKind::kCaution);
        EXPECT_EQ(alert->text, "The application menu of \"" + document.GetDescriptor() + "\" holds items for Windows alone.");
        EXPECT_TRUE(modifiedWhenCautioned);
        EXPECT_TRUE(markedWhenCautioned);
        EXPECT_EQ(fileWhenCautioned, path.fileBefore) << "the file keeps what it had until the document is saved";
        EXPECT_EQ(DumpRows(*document.GetOutline()).find("Win"), std::string::npos);

        if (!path.saves) {
            EXPECT_TRUE(document.IsModified());
            EXPECT_TRUE(document.GetWindow()->GetModifiedMark());
            EXPECT_EQ(fs::exists(file) ? ReadFile(file) : "", path.fileBefore);
            ASSERT_TRUE(path.fileBefore.empty() ? SaveAs(document, file) : document.Save());
        }
        // Saved, they are gone, as the caution said, and the file opens without it.
        EXPECT_FALSE(document.IsModified());
        EXPECT_EQ(ReadFile(file).find("Win"), std::string::npos);
        document.Close();
        UModalAlerts::ClearAlertsShown();
        mApp->OpenDocument(file);
        ASSERT_NE(Front(), nullptr);
        EXPECT_FALSE(Front()->IsModified());
        EXPECT_TRUE(UModalAlerts::AlertsShown().empty());
        Front()->Close();
    }
}

// Nothing is saved that would not open again: code larger than a document may be is refused and
// the file keeps what it had.
TEST_F(DocumentFiles, CodeThatWouldNotOpenAgainIsNotSaved)
{
    WriteFile(mFolder / "doc.trmb", kBar);
    mApp->OpenDocument(mFolder / "doc.trmb");
    FM_ComposerDocument& document = *Front();
    const std::string caption(1024 * 1024, 'x');
    for (int i = 0; i < 17; ++i)
        document.GetOutline()->AddLastChildData(1,
            std::make_unique<FM_ComposerMenuItemData>(203, caption, mb_platform_all, 1, mb_item_kind_script,
                                                      mb_modifier_none, 0, true, false, "s", 0, ""),
            false);
    document.SetModified(true);
    UModalAlerts::ClearAlertsShown();
    EXPECT_FALSE(document.Save());
    const UModalAlerts::SAlert* alert = LastAlertShown();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text, "The document \"doc.trmb\" could not be saved.");
    EXPECT_EQ(alert->explanation, "It is larger than any menu document (16 MB).");
    EXPECT_EQ(ReadFile(mFolder / "doc.trmb"), kBar);
    EXPECT_TRUE(document.IsModified());
}

// A save killed while it wrote a hard-linked document in place left a whole copy beside it: the
// document's next open says so and where the copy is, and its next save keeps the copy.
TEST_F(DocumentFiles, OpeningSaysWhereAnUnfinishedSaveLeftItsCopy)
{
    WriteFile(mFolder / "hard.trmb", kBar);
    fs::create_hard_link(mFolder / "hard.trmb", mFolder / "also.trmb");
    const fs::path copy = mFolder / "hard (unfinished save AbC123).trmb";
    WriteFile(copy, kEdited);

    UModalAlerts::ClearAlertsShown();
    mApp->OpenDocument(mFolder / "hard.trmb");
    FM_ComposerDocument& document = *Front();
    const UModalAlerts::SAlert* alert = LastAlertShown();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->kind, UModalAlerts::AlertKind::kCaution);
    EXPECT_EQ(alert->text, "A save of \"hard.trmb\" did not finish.");
    EXPECT_NE(alert->explanation.find("\"" + copy.string() + "\""), std::string::npos) << alert->explanation;

    ASSERT_EQ(document.SetSyntaxToTreeView(kKept).code, 0);
    document.SetModified(true);
    ASSERT_TRUE(document.Save());
    EXPECT_EQ(ReadFile(mFolder / "also.trmb"), kKept);
    EXPECT_EQ(ReadFile(copy), kEdited);
    document.Close();

    UModalAlerts::ClearAlertsShown();
    mApp->OpenDocument(mFolder / "also.trmb");
    EXPECT_TRUE(UModalAlerts::AlertsShown().empty()) << "another document's copy is not this one's";
}

// A save that fails after it began to overwrite a hard-linked file (a full disk) says what the
// file may now hold and where the whole copy of the save is, by Save and by Save As alike.
TEST_F(DocumentFiles, ASaveFailedPartWaySaysWhereItsWholeCopyIs)
{
    const struct {
        const char* how;
        const char* file;
        std::function<bool(const fs::path& file)> save;
    } saves[] = {
        {"save", "hard.trmb",
         [&](const fs::path& file) {
             mApp->OpenDocument(file);
             EXPECT_EQ(Front()->SetSyntaxToTreeView(kEdited).code, 0);
             Front()->SetModified(true);
             return Front()->Save();
         }},
        {"save as", "onto.trmb", [&](const fs::path& file) { return SaveAs(*FromCode(kEdited), file); }},
    };
    for (const auto& save : saves) {
        SCOPED_TRACE(save.how);
        const fs::path file = mFolder / save.file;
        WriteFile(file, kBar);
        fs::create_hard_link(file, mFolder / ("also-" + std::string(save.file)));
        g_full_after_first_byte.emplace();
        ASSERT_EQ(::stat(file.c_str(), &*g_full_after_first_byte), 0);
        UModalAlerts::ClearAlertsShown();

        EXPECT_FALSE(save.save(file));

        g_full_after_first_byte.reset();
        const std::vector<fs::path> copies = LFile(file).CopiesOfUnfinishedSaves();
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(ReadFile(copies[0]), kEdited);
        const UModalAlerts::SAlert* alert = LastAlertShown();
        ASSERT_NE(alert, nullptr);
        EXPECT_EQ(alert->text, "The document \"" + std::string(save.file) + "\" could not be saved.");
        EXPECT_EQ(alert->explanation,
                  "No space left on device: the save stopped part way. \"" + std::string(save.file) +
                      "\" may hold only part of that save. A whole copy of what it saved is in \"" +
                      copies[0].string() + "\": compare the two, and remove the copy once you no longer need it.");
        EXPECT_TRUE(Front()->IsModified());
        Front()->Close();
    }
}

// Where the file system has no locks, documents are saved (in place too) and no temporary stays.
TEST_F(DocumentFiles, SavesWhereTheFileSystemHasNoLocks)
{
    WriteFile(mFolder / "plain.trmb", kBar);
    WriteFile(mFolder / "hard.trmb", kBar);
    fs::create_hard_link(mFolder / "hard.trmb", mFolder / "also.trmb");
    g_flock_error = ENOLCK;
    for (const char* name : {"plain.trmb", "hard.trmb"}) {
        mApp->OpenDocument(mFolder / name);
        FM_ComposerDocument& document = *Front();
        ASSERT_EQ(document.SetSyntaxToTreeView(kEdited).code, 0);
        document.SetModified(true);
        EXPECT_TRUE(document.Save()) << name << ": " << LastAlert();
        document.Close();
    }
    FM_ComposerDocument* fresh = FromCode(kKept);
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(SaveAs(*fresh, mFolder / "fresh.trmb")) << LastAlert();
    g_flock_error = 0;

    EXPECT_EQ(ReadFile(mFolder / "plain.trmb"), kEdited);
    EXPECT_EQ(ReadFile(mFolder / "also.trmb"), kEdited);
    EXPECT_EQ(ReadFile(mFolder / "fresh.trmb"), kKept);
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(mFolder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"also.trmb", "fresh.trmb", "hard.trmb", "plain.trmb"}));
}

}  // namespace
