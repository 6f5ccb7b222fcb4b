// The main bars are found by indexes of their contexts and names: after every change the manager
// makes to its bars (builds, failed builds, restores by name and by file, alternative bars,
// everything removed) and whatever the front window shows (a file closed, no window), the lookups
// answer what a walk of the list in the lookup ranks, or in build order for a name, answers.
#include <algorithm>
#include <array>
#include <functional>
#include <random>
#include <string>

#include "ManagerFixture.h"

namespace {

// Plays changes on one manager and, after each, compares its lookups with a plain walk of the same
// list of bars. WalkedManager derives from the manager to reach that list, and the fixture puts it
// in place of the manager it inherits. ExpectTheWalksAnswers does the comparing over the tables of
// files, layouts, modes and names. One test plays a fixed list of steps, the other 600 steps drawn
// from a seeded generator; both stop at the first step whose answers differ.
const char kBar[] = "FM_MENUBAR() { FM_MENU(\"Tools\") { FM_MENUSCRIPTITEM(\"Run\", \"Run\") } }";
// The text ends inside the parentheses of FM_MENU with the outer brace still open, so a build from
// it fails; list and index must agree afterwards all the same.
const char kBadBar[] = "FM_MENUBAR() {\n FM_MENU(\"x\"\n";

// The manager with the walk the index stands for: the first bar in build order of the exact
// context, then of any mode, then of any layout, then of both, then the alternative bars.
struct WalkedManager : TRMenuMgr {
    using TRMenuMgr::TRMenuMgr;

    TRRootMenu* Walk(const std::string& file, const std::string& layout, int32_t mode)
    {
        // Layout mode is answered before a rank is tried, so not even a bar built for
        // kTRModeLayout may be found through it.
        if (mode == kTRModeLayout)
            return nullptr;
        // With A built for Invoices/List/Browse and B for Invoices with any layout and mode,
        // List/Browse finds A at the first rank, while Form/Browse falls through three ranks and
        // finds B at the fourth.
        const struct {
            std::string layout;
            int32_t mode;
        } ranks[] = {{layout, mode}, {layout, kTRModeAny}, {"", mode}, {"", kTRModeAny}};
        // The ranks are the outer loop: a closer match late in the list must beat a looser one
        // early in it. Build order decides only within one rank.
        for (const auto& r : ranks)
            for (TRRootMenu& e : mainMenus_)
                if (e.SameContext(r.layout, file, r.mode))
                    return &e;
        TRRootMenu* alt = FindAltMenu(mode);
        return alt ? alt : FindAltMenu(kTRModeAny);
    }
    // Stops at the first bar of the name, so if two bars shared one, the earlier in the list would
    // answer.
    TRRootMenu* WalkByName(const std::string& name)
    {
        for (TRRootMenu& e : mainMenus_)
            if (e.GetName() == name)
                return &e;
        return nullptr;
    }
    size_t Bars() const { return mainMenus_.size(); }
};

const std::array<std::string, 3> kFiles = {"Invoices", "Contacts", "Other"};
// The empty layout stays last: the random test draws the front window's layout from the first two
// entries only.
const std::array<std::string, 3> kLayouts = {"List", "Form", ""};
const std::array<int32_t, 5> kModes = {kTRModeBrowse, kTRModeFind, kTRModeLayout, kTRModePreview, kTRModeAny};
// The names the steps build, an alternative bar's (never a main bar) and the empty name.
const std::array<std::string, 18> kNames = {"A",     "B",     "C",     "D",     "E",     "F",
                                            "G",     "H",     "Bar 0", "Bar 1", "Bar 2", "Bar 3",
                                            "Bar 4", "Bar 5", "Bar 6", "Bar 7", "Alt",   ""};

struct BarIndex : ManagerFixture {
    // Does not own: it points to the object mgr holds, and gives the tests the walks that mgr's
    // own type does not offer.
    WalkedManager* walked = nullptr;

    void SetUp() override
    {
        ManagerFixture::SetUp();
        mgr.reset();
        auto made = std::make_unique<WalkedManager>(front);
        // Taken before the move, which leaves made empty.
        walked = made.get();
        mgr = std::move(made);
    }
    void Build(const std::string& name, const std::string& file, const std::string& layout, int32_t mode,
               const char* code = kBar)
    {
        mgr->BuildMenu(code, name, mode, layout, file, *result);
    }
    // Every context of the table, and the front window's, as the walk answers them.
    void ExpectTheWalksAnswers(const std::string& step)
    {
        // 3 files, 3 layouts and 5 modes make 45 contexts. A failed ASSERT leaves only this
        // helper, which is why the tests ask HasFatalFailure after calling it.
        for (const std::string& file : kFiles)
            for (const std::string& layout : kLayouts)
                for (int32_t mode : kModes)
                    ASSERT_EQ(walked->Walk(file, layout, mode), mgr->FindMenuForContext(file, layout, mode))
                        << step << ": " << file << "/" << layout << "/" << mode;
        // The active bar is compared only while the front window names a file and a layout;
        // otherwise only the contexts and names of the tables are.
        if (front.documentWindow && front.readable && !front.file.empty() && !front.layout.empty()) {
            ASSERT_EQ(walked->Walk(front.file, front.layout, front.mode), mgr->FindActiveMenu()) << step;
        }
        for (const std::string& name : kNames) {
            bool isMainBar = false;
            TRFMMenu* found = mgr->FindMenuByName(name, &isMainBar);
            ASSERT_EQ(static_cast<TRFMMenu*>(walked->WalkByName(name)), found) << step << ": name " << name;
            ASSERT_EQ(found != nullptr, isMainBar) << step << ": name " << name;
        }
    }
};

// The steps share one manager and build on each other: the restore by name, for example, needs the
// C of the third step.
TEST_F(BarIndex, FollowsEveryChange)
{
    const struct {
        const char* name;
        std::function<void(BarIndex&)> change;
    } steps[] = {
        {"a bar built", [](BarIndex& t) { t.Build("A", "Invoices", "List", kTRModeBrowse); }},
        {"one for any layout and mode", [](BarIndex& t) { t.Build("B", "Invoices", "", kTRModeAny); }},
        {"another file's", [](BarIndex& t) { t.Build("C", "Contacts", "Form", kTRModeFind); }},
        {"a name built again elsewhere", [](BarIndex& t) { t.Build("A", "Contacts", "", kTRModeAny); }},
        {"a context built again", [](BarIndex& t) { t.Build("D", "Invoices", "", kTRModeAny); }},
        {"a failed build", [](BarIndex& t) { t.Build("E", "Other", "List", kTRModeBrowse, kBadBar); }},
        {"an alternative bar", [](BarIndex& t) { t.mgr->BuildAltMenu(kBar, "Alt", kTRModeAny, *t.result); }},
        {"restored by name", [](BarIndex& t) { t.mgr->RestoreMenu("C"); }},
        {"a bar of Layout mode", [](BarIndex& t) { t.Build("F", "Invoices", "Form", kTRModeLayout); }},
        {"restored by the front file", [](BarIndex& t) { t.mgr->RestoreMenu(""); }},
        {"built again", [](BarIndex& t) { t.Build("G", "Invoices", "List", kTRModeAny); }},
        {"the front file closed", [](BarIndex& t) { t.front.file = "Contacts"; }},
        {"no window left", [](BarIndex& t) { t.front.documentWindow = false; }},
        {"a window again", [](BarIndex& t) { t.front.documentWindow = true; }},
        {"everything removed", [](BarIndex& t) { t.mgr->RemoveAllMenus(); }},
        {"built after the removal", [](BarIndex& t) { t.Build("H", "Contacts", "Form", kTRModeAny); }},
    };
    ExpectTheWalksAnswers("at start");
    for (const auto& s : steps) {
        s.change(*this);
        ExpectTheWalksAnswers(s.name);
        if (HasFatalFailure())
            return;
    }
}

TEST_F(BarIndex, FollowsARandomSequence)
{
    // The fixed seed repeats the sequence for a given compiler and library, so the step number in
    // a failure message can be reached again.
    std::mt19937 random(34);
    // The distribution includes its upper bound, hence n - 1; n must not be 0, which would wrap to
    // the largest size_t.
    auto pick = [&](size_t n) { return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(random)); };
    auto name = [&] { return "Bar " + std::to_string(pick(8)); };
    size_t most = 0;
    for (int step = 0; step < 600; ++step) {
        std::string done;
        // Draws 0 to 4 have cases of their own and 5 to 9 fall to the default, so about half of
        // the steps are good builds.
        switch (pick(10)) {
        case 0:
            done = "restore by name";
            mgr->RestoreMenu(name());
            break;
        case 1:
            front.file = kFiles[pick(kFiles.size())];
            done = "restore the bars of " + front.file;
            mgr->RestoreMenu("");
            break;
        case 2:
            front.file = kFiles[pick(kFiles.size())];
            front.layout = kLayouts[pick(2)];
            front.mode = kModes[pick(kModes.size())];
            front.documentWindow = pick(4) != 0;
            done = "the front window changed (a file closed or another in front)";
            break;
        case 3:
            done = "a failed build";
            Build(name(), kFiles[pick(kFiles.size())], kLayouts[pick(kLayouts.size())], kModes[pick(kModes.size())],
                  kBadBar);
            break;
        case 4:
            // One in twenty of a one-in-ten case, about 3 of the 600 steps: removing everything
            // more often would keep the list too short to test ranks.
            done = pick(20) == 0 ? "everything removed" : "an alternative bar";
            if (done == "everything removed")
                mgr->RemoveAllMenus();
            else
                mgr->BuildAltMenu(kBar, "Alt " + name(), kModes[pick(kModes.size())], *result);
            break;
        default:
            done = "a build";
            Build(name(), kFiles[pick(kFiles.size())], kLayouts[pick(kLayouts.size())], kModes[pick(kModes.size())]);
            break;
        }
        ExpectTheWalksAnswers("step " + std::to_string(step) + ", " + done);
        if (HasFatalFailure())
            return;
        most = std::max(most, walked->Bars());
    }
    // Guards the test itself: with hardly a bar in the list, the walk and the index would agree
    // without proving much.
    EXPECT_GE(most, 6u) << "the sequence keeps several bars at once";
}

}  // namespace
