// Sessions, databases, layouts, scripts and windows against one simulated host profile.
#include <string>
#include <vector>

#include "../../src/objects/mac/MacImps.h"
#include "HostFixture.h"
#include "fmx/EnumCallback.h"
#include "fmx/FilePath.h"
#include "mac/MacWindows.h"
#include "mac/testing/MacWindows.h"

namespace fmx::testing {
namespace {

// Gives each test an open database without a window, with two layouts and four scripts. The base
// class closes it again in TearDown. Tests that look databases up through the session must open a
// window first.
class HostObjectsTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        invoices_ = &Host().OpenDatabase("Invoices.fmp12");
        Host().AddLayout(*invoices_, "List");
        // The last argument hides the layout: IsVisible answers false for "Detail".
        Host().AddLayout(*invoices_, "Detail", true);
        Host().AddScript(*invoices_, "Print");
        // Differs from the script before only in case, which makes the order of the search
        // visible.
        Host().AddScript(*invoices_, "print");
        // 100 characters are the longest name that FindScript still finds. The next script, one
        // character longer, is listed but not found.
        Host().AddScript(*invoices_, std::string(100, 'x'));
        Host().AddScript(*invoices_, std::string(101, 'y'));
    }
    ::host::Database* invoices_ = nullptr;
};

TEST_F(HostObjectsTest, NullHandlesThrowBeforeAnyHostCall)
{
    kstd::auto_buffer<char, 16> name;
    // One or more operations for each kind of handle, all on default-built, null handles. The
    // lambdas write into the shared name buffer, which must outlive the loop.
    const std::vector<std::function<void()>> operations = {
        [&] { FmSession().FindDatabase("x"); },     [&] { FmDatabase().GetName(name); },
        [&] { FmDatabase().FindScript("Print"); },  [&] { FmWindow().GetState(); },
        [&] { FmLayout().IsVisible(); },            [&] { FmScript().Perform(0, nullptr); },
        [&] { FmWindow().GetDatabase(); },          [&] { FmDatabase().PerformScript("Print", 0, nullptr); },
    };
    for (size_t i = 0; i < operations.size(); ++i) {
        try {
            operations[i]();
            ADD_FAILURE() << "operation " << i << " did not throw";
        } catch (const std::runtime_error& e) {
            // The text is compared because a runtime_error alone says too little: a missing
            // registry throws the same type.
            EXPECT_STREQ(e.what(), "Bad access to FileMaker object") << "operation " << i;
        }
    }
}

TEST_F(HostObjectsTest, RegistryRefusesUnknownClassIds)
{
    // An unknown class id is an invalid_argument, while a callback index out of range is a
    // runtime_error. Index 11 still answers and 12 is refused.
    EXPECT_THROW(AccessMgr::GetInstance().GetImplementation(5), std::invalid_argument);
    EXPECT_THROW(AccessMgr::GetInstance().GetHostCallback(12), std::runtime_error);
    EXPECT_NE(AccessMgr::GetInstance().GetHostCallback(11), nullptr);
    // Here the library is one the layer knows and the symbol is missing. In the next line the
    // library itself is unknown. Both end in the same exception type.
    EXPECT_THROW(AccessMgr::GetInstance().GetMemberFunction("FMEngine", "__ZN5Draco7MissingEv"), std::runtime_error);
    EXPECT_THROW(AccessMgr::GetInstance().GetFunction("NoSuchLibrary", "_x"), std::runtime_error);
}

TEST_F(HostObjectsTest, LibrariesAreSearchedOnceAndFoundInAnyCase)
{
    PlatSymFinder& finder = AccessMgr::GetInstance().Finder();
    // Earlier lookups may have searched already, so only the growth of the counter is checked.
    size_t before = finder.BundleSearches();
    void* engine = finder.FindLibrary("fmengine");
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(finder.FindLibrary("fmengine"), engine);
    // Two lookups cost one search: the second is answered from what the first one found.
    EXPECT_EQ(finder.BundleSearches(), before + 1);
    // A name of 300 characters is answered with null, not with an exception.
    EXPECT_EQ(AccessMgr::GetInstance().FindLibrary(std::string(300, 'a').c_str()), nullptr);
}

TEST_F(HostObjectsTest, OnlyDatabasesWithWindowsAreEnumeratedAndFound)
{
    ::host::Database& hidden = Host().OpenDatabase("Hidden.fmp12");
    ::host::HostWindow& a = Objects().OpenWindow(*invoices_, "Invoices");
    ::host::HostWindow& b = Objects().OpenWindow(*invoices_, "Invoices - 2");
    FmSession session = FmSession::GetCurrent();
    ASSERT_FALSE(session.IsNull());
    DatabaseList list;
    session.GetDatabaseList(list);
    session.GetDatabaseList(list);  // a second call starts afresh
    // Two windows of the same database give one entry, and the database without a window gives
    // none.
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(FmDatabase(list.front()), Db(*invoices_));
    EXPECT_TRUE(session.FindDatabase("Hidden.fmp12").IsNull());
    FilePath path;
    // The path is well formed and names an open database, so the null answer below is due to the
    // missing window.
    ASSERT_TRUE(path.AssignURL("filemac:/Macintosh HD/Solutions/Hidden.fmp12"));
    EXPECT_TRUE(session.FindDatabaseByPath(path).IsNull());
    Objects().CloseWindow(b);
    Objects().CloseWindow(a);
    (void)hidden;
}

// One question to FindDatabase and whether a database should come back.
struct FindCase {
    const char* name;
    bool withoutExtension;
    bool found;
};

TEST_F(HostObjectsTest, FindDatabaseByNameRules)
{
    // Opened after Invoices, so it is the last in the host's list when its window is opened below.
    // Its leading dot does not begin an extension.
    Host().OpenDatabase(".profile");
    ::host::HostWindow& w = Objects().OpenWindow(*invoices_, "Invoices");
    ::host::HostWindow& p = Objects().OpenWindow(Host().Databases().back(), "Profile");
    // A full name is compared without regard to case. Without extension, case counts: "Invoices"
    // is found and "invoices" is not. A name given with its extension then fails too, since it is
    // held against "Invoices" alone. The empty name finds nothing.
    const FindCase cases[] = {
        {"Invoices.fmp12", false, true}, {"INVOICES.FMP12", false, true}, {"Invoices", false, false},
        {"Invoices", true, true},        {"invoices", true, false},      {"Invoices.fmp12", true, false},
        {".profile", true, true},        {".PROFILE", false, true},      {"", false, false},
    };
    FmSession session = FmSession::GetCurrent();
    for (const FindCase& c : cases)
        EXPECT_EQ(!session.FindDatabase(c.name, 0, c.withoutExtension).IsNull(), c.found)
            << c.name << " without extension " << c.withoutExtension;
    Objects().CloseWindow(p);
    Objects().CloseWindow(w);
}

TEST_F(HostObjectsTest, FindDatabaseByPathPerKind)
{
    ::host::HostWindow& w = Objects().OpenWindow(*invoices_, "Invoices");
    // A filemac path must match in folder and name, in any case, so the same name in another
    // folder is not enough. An fmname path is matched by name only, and the relative file path
    // finds nothing.
    struct {
        const char* url;
        bool found;
    } const cases[] = {
        {"filemac:/Macintosh HD/Solutions/Invoices.fmp12", true},
        {"filemac:/macintosh hd/solutions/INVOICES.fmp12", true},
        {"filemac:/Macintosh HD/Other/Invoices.fmp12", false},
        {"fmname:invoices.FMP12", true},
        {"file:Invoices.fmp12", false},
    };
    FmSession session = FmSession::GetCurrent();
    for (const auto& c : cases) {
        FilePath path;
        ASSERT_TRUE(path.AssignURL(c.url)) << c.url;
        EXPECT_EQ(!session.FindDatabaseByPath(path).IsNull(), c.found) << c.url;
    }
    // An empty path matches no database, although one is open.
    EXPECT_TRUE(session.FindDatabaseByPath(FilePath()).IsNull());
    FilePath byName;
    ASSERT_TRUE(byName.AssignURL("fmname:Invoices.fmp12"));
    EXPECT_TRUE(byName.Exists());
    ASSERT_TRUE(byName.AssignURL("fmname:Other.fmp12"));
    EXPECT_FALSE(byName.Exists());
    // An empty path is answered with a result code here, not with an exception.
    EXPECT_EQ(session.PerformScript(FilePath(), "Print", 0, nullptr), kScriptNoDatabase);
    Objects().CloseWindow(w);
}

TEST_F(HostObjectsTest, DatabaseNameAndPathComeFromTheHostPath)
{
    // The handle is made from the host's record, so this works without any window.
    FmDatabase db = Db(*invoices_);
    EXPECT_EQ(NameOf(db), "Invoices.fmp12");
    FilePath path;
    db.GetFilePath(path);
    kstd::auto_buffer<char, 64> text;
    path.ToText(text);
    EXPECT_EQ(std::string(text.data(), text.size()), "filemac:/Macintosh HD/Solutions/Invoices.fmp12");
}

// Names read again unchanged are not converted again: read in turns, each still answers its own.
TEST_F(HostObjectsTest, NamesReadInTurnsStayTheirOwn)
{
    FmDatabase invoices = Db(*invoices_);
    FmDatabase clients = Db(Host().OpenDatabase("Clients.fmp12"));
    LayoutList layouts;
    invoices.GetLayoutList(layouts);
    ASSERT_EQ(layouts.size(), 2u);
    // Each name is read twice in a row and then after other names. The second round would reveal a
    // kept text that was handed to the wrong object.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(NameOf(invoices), "Invoices.fmp12");
        EXPECT_EQ(NameOf(invoices), "Invoices.fmp12");
        EXPECT_EQ(NameOf(clients), "Clients.fmp12");
        EXPECT_EQ(NameOf(FmLayout(layouts.front())), "List");
        EXPECT_EQ(NameOf(FmLayout(layouts.front())), "List");
        EXPECT_EQ(NameOf(FmLayout(layouts.back())), "Detail");
    }
}

TEST_F(HostObjectsTest, NoFileReferenceWhereTheHostGivesNoPlatformSpec)
{
    // The cast holds only where the registered implementation is the Mac class, as in this
    // program.
    auto& databases = static_cast<mac::MacDatabaseImp&>(ImplementationOf<FmDatabaseImp>());
    mac::FSRefHolder ref;
    // A marker byte: a refused call must leave the reference as it was, not just report it
    // invalid.
    ref.ref[0] = 0xEE;
    EXPECT_FALSE(databases.GetFileRef(Db(*invoices_), ref));
    EXPECT_FALSE(ref.valid);
    EXPECT_EQ(ref.ref[0], 0xEE);
}

TEST_F(HostObjectsTest, LayoutsAndScriptsEnumerateInCatalogOrder)
{
    FmDatabase db = Db(*invoices_);
    LayoutList layouts;
    db.GetLayoutList(layouts);
    // The list is filled again from the start. If the second call appended, the size below would
    // be 4.
    db.GetLayoutList(layouts);
    ASSERT_EQ(layouts.size(), 2u);
    EXPECT_EQ(NameOf(FmLayout(layouts.front())), "List");
    EXPECT_TRUE(FmLayout(layouts.front()).IsVisible());
    EXPECT_FALSE(FmLayout(layouts.back()).IsVisible());
    EXPECT_EQ(FmLayout(layouts.back()).GetDatabase(), db);
    // A layout found by key wherever it sits in the catalog.
    FmLayout byKey(db, layouts.back().key);
    EXPECT_EQ(NameOf(byKey), "Detail");

    ScriptList scripts;
    db.GetScriptList(scripts);
    // "Print" and "print" are two entries, and the name of 101 characters is listed as well.
    ASSERT_EQ(scripts.size(), 4u);
    EXPECT_EQ(NameOf(FmScript(scripts.front())), "Print");
    EXPECT_EQ(FmScript(scripts.front()).GetDatabase(), db);
}

TEST_F(HostObjectsTest, CatalogIndexesWithoutAKeyAreSkipped)
{
    // A folder takes up an index in the script catalog but has no key.
    Host().AddScript(*invoices_, "Folder").folder = true;
    Host().AddScript(*invoices_, "After folder");
    ScriptList scripts;
    Db(*invoices_).GetScriptList(scripts);
    // Six indexes are in use: four scripts from SetUp, the folder and the script after it. Five
    // have a key, so the walk must pass over the gap and not stop there.
    ASSERT_EQ(scripts.size(), 5u);
    EXPECT_EQ(NameOf(FmScript(scripts.back())), "After folder");
    EXPECT_FALSE(Db(*invoices_).FindScript("after folder").IsNull());
}

TEST_F(HostObjectsTest, NamesTheHostCannotReadAreEmpty)
{
    LayoutList layouts;
    Db(*invoices_).GetLayoutList(layouts);
    ASSERT_FALSE(layouts.empty());
    // The first byte is the length of the key, and two key bytes follow. No layout of the catalog
    // has this key.
    const uint8_t unknown[] = {2, 0xFF, 0xFF};
    DbLayout stale{layouts.front().catalog, HostKey(unknown)};
    kstd::auto_buffer<char, 16> name;
    // Filled beforehand, so that the check can tell an emptied buffer from one that was never
    // touched.
    name.assign("garbage", 7);
    FmLayout(stale).GetName(name);
    EXPECT_EQ(name.size(), 0u);
}

TEST_F(HostObjectsTest, KeysLongerThan15BytesAreRefused)
{
    // The length byte says 16, one more than allowed. The array is large enough for such a key, so
    // the refusal comes from the length alone.
    uint8_t key[18] = {16};
    EXPECT_THROW(HostKey{key}, std::invalid_argument);
    EXPECT_THROW(HostKey{nullptr}, std::invalid_argument);
    HostKeyHolder holder;
    // Setting the length checks nothing. ToKey is where the limit is enforced, and 15 is still
    // accepted.
    holder.length = 17;
    EXPECT_THROW(holder.ToKey(), std::invalid_argument);
    holder.length = 15;
    EXPECT_EQ(holder.ToKey().size(), 15u);
}

TEST_F(HostObjectsTest, FindScriptNameLimitsAndCase)
{
    FmDatabase db = Db(*invoices_);
    FmScript lower = db.FindScript("PRINT");
    ASSERT_FALSE(lower.IsNull());
    EXPECT_EQ(NameOf(lower), "Print");  // the lower catalog index wins for either spelling
    EXPECT_EQ(db.FindScript("print"), lower);
    // The script's name is written in small x: the match ignores case at the full length too.
    EXPECT_FALSE(db.FindScript(std::string(100, 'X').c_str()).IsNull());
    // A script with exactly this name exists, but the name is over the limit.
    EXPECT_TRUE(db.FindScript(std::string(101, 'y').c_str()).IsNull());
    EXPECT_TRUE(db.FindScript("Missing").IsNull());
    // Layout names are matched without regard to case as well.
    EXPECT_FALSE(db.FindLayout("detail").IsNull());
}

// Walks from the front window to the back and reads each window's fields. The order in which
// windows are created and shown matters: "Back" is opened first so that "Front" stands before it.
TEST_F(HostObjectsTest, WindowWalkStatesAndModelFields)
{
    ::host::HostWindow& back = Objects().OpenWindow(*invoices_, "Back", &invoices_->layouts[1], 2);
    ::host::HostWindow& front = Objects().OpenWindow(*invoices_, "Front", &invoices_->layouts[0], 1);
    // Turns the status area off and the formatting bar on for the front window only. The back
    // window keeps its status area.
    Objects().SetToolbars(front, false, true);
    // Windows that are no document windows of the host stand in front and are skipped.
    Rect bounds{0, 0, 10, 10};
    WindowRef floating = nullptr, plain = nullptr;
    CreateNewWindow(kFloatingWindowClass, 0, &bounds, &floating);
    CreateNewWindow(kDocumentWindowClass, 0, &bounds, &plain);  // no reference constant
    ShowWindow(floating);
    ShowWindow(plain);

    FmWindow w = FmWindow::GetFront();
    ASSERT_EQ(w.GetWindowRef(), front.window);
    EXPECT_EQ(NameOf(w), "Front");
    EXPECT_EQ(w.GetMode(), 1);
    EXPECT_EQ(w.GetState(), kWindowNormal);
    EXPECT_FALSE(w.IsStatusAreaVisible());
    // The bar is on, but before version 54 the layer answers false.
    EXPECT_EQ(w.IsFormattingBarVisible(), V() >= 54);
    EXPECT_EQ(w.GetDatabase(), Db(*invoices_));
    EXPECT_EQ(NameOf(w.GetLayout()), "List");
    FmWindow next = w.GetNext();
    ASSERT_EQ(next.GetWindowRef(), back.window);
    EXPECT_EQ(next.GetMode(), 2);
    EXPECT_TRUE(next.IsStatusAreaVisible());
    EXPECT_EQ(NameOf(next.GetLayout()), "Detail");
    // The walk ends with a null handle.
    EXPECT_TRUE(next.GetNext().IsNull());
    EXPECT_TRUE(FmWindow::FromWindowRef(plain).IsNull());
    EXPECT_EQ(FmWindow::FromWindowRef(back.window), next);
    // A dialog of the host's window kind is a host window only behind one that is no dialog.
    WindowRef dialog = nullptr;
    CreateNewWindow(kDocumentWindowClass, 0, &bounds, &dialog);
    // With the reference constant and the window kind of a host window, the dialog differs from
    // one only in being a dialog.
    SetWRefCon(dialog, GetWRefCon(back.window));
    SetWindowKind(dialog, GetWindowKind(back.window));
    ::mac::testing::SetWindowIsDialog(dialog, true);
    // It stands in front of the host's windows, so it is not taken for one of them.
    EXPECT_TRUE(FmWindow::FromWindowRef(dialog).IsNull());
    // Now a host window that is no dialog stands before it, and the same window is accepted.
    SendBehind(dialog, front.window);
    EXPECT_EQ(FmWindow::FromWindowRef(dialog).GetWindowRef(), dialog);
    // Removed before the lookups below, because in its new place it counts as a host window and
    // carries the same reference constant as "Back".
    DisposeWindow(dialog);
    // Found by a name in other case. The name of 300 characters in the next line finds nothing and
    // does not throw.
    EXPECT_EQ(FmWindow(FmSession::GetCurrent(), "back").GetWindowRef(), back.window);
    EXPECT_TRUE(FmWindow(FmSession::GetCurrent(), std::string(300, 'b').c_str()).IsNull());
    // The search starts after the given window, so the front window, of the same database, is not
    // the answer.
    EXPECT_EQ(FmWindow::NextOfDatabase(Db(*invoices_), w), next);

    HideWindow(front.window);
    EXPECT_EQ(FmWindow::GetFront().GetWindowRef(), front.window);  // hidden ones count
    EXPECT_EQ(FmWindow::GetFront().GetState(), kWindowHidden);
    CollapseWindow(back.window, true);
    // The handle was made before the window collapsed: the state is read anew at each call.
    EXPECT_EQ(next.GetState(), kWindowCollapsed);
    // Expanded again first, so that the zoomed state is seen by itself.
    CollapseWindow(back.window, false);
    ::mac::testing::SetWindowZoomed(back.window, true);
    EXPECT_EQ(next.GetState(), kWindowZoomed);

    DisposeWindow(floating);
    DisposeWindow(plain);
    Objects().CloseWindow(front);
    Objects().CloseWindow(back);
}

TEST_F(HostObjectsTest, FontNamesOfADatabase)
{
    kstd::auto_buffer<unsigned short, 32> name;
    Db(*invoices_).GetFontName(3, name);
    // The font behind the index belongs to the host, so only the presence of a name is checked.
    EXPECT_GT(name.size(), 0u);
}

TEST_F(HostObjectsTest, CallingDatabaseOnlyInsideAnExternalFunctionCall)
{
    FmSession session = FmSession::GetCurrent();
    EXPECT_TRUE(session.GetCallingDatabase().IsNull());
    ExprEnvAutoPtr env;
    // Ties the environment to the database on the host's side. The layer can learn of it only
    // through the environment handed to the call scope.
    fmx::host::Record(*env).fileUser = invoices_->fileUser;
    {
        // The call counts as running while this object lives. The closing brace ends it before the
        // next scope opens.
        __Corvid__::HostCallScope call(__Corvid__::HostCallRecord::kExternalCall, 1, env.get());
        EXPECT_EQ(session.GetCallingDatabase(), Db(*invoices_));
    }
    // A host call of another kind, without an environment, has no calling database.
    __Corvid__::HostCallScope idle(__Corvid__::HostCallRecord::kHostCall, 1);
    EXPECT_TRUE(session.GetCallingDatabase().IsNull());
}

TEST_F(HostObjectsTest, TheSessionHasNoNameOnTheMac)
{
    kstd::auto_buffer<char, 16> name;
    try {
        FmSession::GetCurrent().GetName(name);
        ADD_FAILURE() << "GetName answered";
    } catch (const std::runtime_error& e) {
        // The session is valid here, so this message is the operation's own and not the one for
        // null handles.
        EXPECT_STREQ(e.what(), "ATTENTION!!! Function is implemented incorrectly");
    }
}

TEST_F(HostObjectsTest, ModalWindowsAreSeen)
{
    FmSession session = FmSession::GetCurrent();
    EXPECT_FALSE(session.IsModalWindowOpen());
    Objects().OpenModal();
    EXPECT_TRUE(session.IsModalWindowOpen());
    // The modal window makes the session busy only when the caller asks for such windows to be
    // counted.
    EXPECT_TRUE(session.IsIdle(false));
    EXPECT_FALSE(session.IsIdle(true));
    Objects().CloseModal();
}

// A handle keeps nothing of the registry: the one made before the shutdown throws while there is
// no registry and works again with the next one. The registry created here is taken down by
// TearDown.
TEST_F(HostObjectsTest, RegistryCanBeBuiltAgainAfterShutdown)
{
    FmDatabase db = Db(*invoices_);
    EXPECT_FALSE(db.FindScript("Print").IsNull());
    DestroyManagers();
    EXPECT_THROW(db.FindScript("Print"), std::runtime_error);
    CreateManagers();
    EXPECT_FALSE(db.FindScript("Print").IsNull());
    EXPECT_FALSE(FmSession::GetCurrent().IsNull());
}

}  // namespace
}  // namespace fmx::testing
