// Runs against one host profile per process (KST_HOST_PROFILE, e.g. "54" or "56-1"): the
// frameworks' exports, the host objects' fields at that version's offsets, and the bound members.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "fmx/FMX.h"
#include "host/Calculation.h"
#include "host/HostWords.h"
#include "host/SimulatedHost.h"
#include "mac/DynamicLoader.h"
#include "mac/MacWindows.h"
#include "MenuEvents.h"

namespace {

const host::Profile& TheProfile() { return host::ProfileOfEnvironment(); }

// Must lie in 50 to 56: the path test indexes seven-entry arrays with V() - 50, and the export
// table covers the same range.
int V() { return TheProfile().version; }

// Reads four bytes at a byte offset, which may be negative: the length of a text is read at -12
// from its characters. Copying avoids any demand on the block's type or alignment.
uint32_t Word(const void* block, int offset)
{
    uint32_t w;
    std::memcpy(&w, static_cast<const uint8_t*>(block) + offset, 4);
    return w;
}

class ProfileTest : public ::testing::Test {
protected:
    // One host serves every test in the process, so a test has to close its windows and leave no
    // script running. The order of the additions matters: tests rely on layouts[0] being "List",
    // layouts[1] "Detail", scripts[0] "Print" and scripts[1] "Wait".
    static void SetUpTestSuite()
    {
        sim_ = new host::SimulatedHost(TheProfile(), PROFILE_ROOT);
        host::MacHost& h = sim_->Host();
        db_ = &h.OpenDatabase("Invoices.fmp12");
        h.AddLayout(*db_, "List");
        // The last argument hides the layout; the catalog test expects IsLayoutHidden to answer
        // true for it.
        h.AddLayout(*db_, "Detail", true);
        h.AddScript(*db_, "Print", {{host::ScriptStep::kLog, "printing"}});
        h.AddScript(*db_, "Wait", {{host::ScriptStep::kPause, ""}});
    }
    static void TearDownTestSuite()
    {
        // db_ points into this host, so it must not be used once the host is deleted.
        delete sim_;
        sim_ = nullptr;
    }

    // The address of a framework member by its mangled name (the Mac name has one more leading
    // underscore); null when the framework lacks it.
    static void* Bind(const char* framework, const std::string& mangled)
    {
        std::string mac = "_" + mangled;
        std::string hint = sim_->FrameworkImage(framework);
        // Asks before looking up, so that a variant this version does not export gives null, which
        // the tests of missing symbols depend on.
        if (!NSIsSymbolNameDefinedWithHint(mac.c_str(), hint.c_str()))
            return nullptr;
        return NSAddressOfSymbol(NSLookupAndBindSymbolWithHint(mac.c_str(), hint.c_str()));
    }
    template <typename F>
    static F Member(const char* framework, const std::string& mangled)
    {
        // For members this version must export; names that may be absent go through Bind().
        // Nothing checks F against the symbol, so it has to spell out the member's real
        // parameters, with the object as an explicit first argument.
        void* p = Bind(framework, mangled);
        EXPECT_NE(p, nullptr) << mangled;
        return reinterpret_cast<F>(p);
    }
    // The database keeps its host object as a 32-bit word, which has to be widened before use as a
    // pointer.
    static void* FileUser() { return host::FromWord<void>(db_->fileUser); }

    static host::SimulatedHost* sim_;
    static host::Database* db_;
};

host::SimulatedHost* ProfileTest::sim_ = nullptr;
host::Database* ProfileTest::db_ = nullptr;

// The demangled exports each framework must have, by version range.
struct Export {
    const char* library;
    // Both ends are inclusive: a row from 50 to 54 still applies to version 54.
    int from, to;
    const char* name;
};
// A member whose signature or name changed has one row per form, with ranges that meet but do not
// overlap: GetMemberCount() ends at 54 and GetMemberCount(bool) begins at 55. Members that moved
// to another framework are listed the same way, such as GetFontName in FMEngine for 50 and in
// DBEngine from 51. Names must match the demangler's spelling to the character.
const Export kExports[] = {
    {"FMEngine", 50, 56, "Draco::FMFileUser::GetLayoutCatalog() const"},
    {"FMEngine", 50, 56, "Draco::FMFileUser::GetScriptCatalog() const"},
    {"FMEngine", 50, 56, "Draco::FMFileUser::GetDefaultWindow() const"},
    {"FMEngine", 50, 54, "Draco::DBCatalog::GetMemberCount() const"},
    {"FMEngine", 55, 56, "Draco::DBCatalog::GetMemberCount(bool) const"},
    {"FMEngine", 50, 56,
     "Draco::FMLayoutCatalog::GetLayoutKey(unsigned short, Draco::HBAbstractKey&, bool, Draco::DBTableProxy const*) const"},
    {"FMEngine", 50, 54, "Draco::FMLayoutCatalog::GetLayoutName(Draco::HBAbstractKey const&, Draco::DBData&) const"},
    {"FMEngine", 55, 56, "Draco::FMLayoutCatalog::GetMemberName(Draco::HBAbstractKey const&, Draco::DBData&) const"},
    {"FMEngine", 50, 56, "Draco::FMLayoutCatalog::IsLayoutHidden(Draco::HBAbstractKey const&) const"},
    {"FMEngine", 50, 52, "Draco::FMScriptCatalog::GetScriptKey(unsigned short, Draco::HBAbstractKey&, bool) const"},
    {"FMEngine", 53, 54,
     "Draco::FMScriptCatalog::GetScriptKey(unsigned short, Draco::HBAbstractKey&, "
     "Draco::FMScriptCatalog::TypeFilter::FilterType, bool) const"},
    {"FMEngine", 55, 56,
     "Draco::FMScriptCatalog::GetScriptKey(unsigned short, Draco::HBAbstractKey&, Draco::DBTypeFilter::FilterType, "
     "bool) const"},
    {"FMEngine", 50, 54, "Draco::FMScriptCatalog::GetScriptName(Draco::HBAbstractKey const&, Draco::DBData&) const"},
    {"FMEngine", 55, 56, "Draco::FMScriptCatalog::GetMemberName(Draco::HBAbstractKey const&, Draco::DBData&) const"},
    {"FMEngine", 50, 56, "Draco::DBSession::GetSessionFromID(unsigned long)"},
    {"FMEngine", 50, 56, "Draco::FMSession::GetScriptRuntime() const"},
    {"FMEngine", 50, 56, "Draco::ScriptRuntimeBase::GetScript() const"},
    {"FMEngine", 50, 53,
     "Draco::ScriptRuntimeBase::CallScript(Draco::FMWindowModel&, Draco::HBSerialKey<5> const&, Draco::DBData const*, "
     "bool, bool, unsigned short, bool)"},
    {"FMEngine", 54, 54,
     "Draco::ScriptRuntimeBase::CallScript(Draco::FMWindowModel&, Draco::HBSerialKey<5> const&, Draco::DBData const*, "
     "unsigned short, bool, Draco::TriggerState*)"},
    {"FMEngine", 55, 55,
     "Draco::ScriptRuntimeBase::CallScript(Draco::FMWindowModel&, Draco::HBSerialKey<5> const&, Draco::DBData*, "
     "unsigned short, bool, Draco::TriggerState*)"},
    {"FMEngine", 56, 56,
     "Draco::ScriptRuntimeBase::CallScript(Draco::FMWindowModel&, Draco::HBSerialKey<5> const&, Draco::DBData*, "
     "unsigned short, bool, Draco::TriggerState*, Draco::ScriptStackElementScript**)"},
    {"FMEngine", 50, 56, "Draco::kSupport_EmptyUniversalPath"},
    {"FMEngine", 50, 50, "Draco::unistring::ConvertFromNonUnichars(char const*, unsigned long, Unicode::Encoding)"},
    {"FMEngine", 50, 50, "Draco::unistring::ConvertToNonUnichars(char*, unsigned long*, Unicode::Encoding) const"},
    {"FMEngine", 50, 50, "Draco::UniversalPath::Set(Draco::FilePlatformSpec const&)"},
    {"FMEngine", 50, 50,
     "Draco::UniversalPath::MakePlatformSpec(Draco::FilePlatformSpec&, Unicode::Encoding, bool, bool) const"},
    {"FMEngine", 50, 50, "Draco::FilePlatformSpec::Set(FSRef const*)"},
    {"FMEngine", 50, 50, "Draco::FilePlatformSpec::GetFileRef(FSRef*) const"},
    {"FMEngine", 50, 50, "Draco::Error::SetErrorIndex(unsigned short)"},
    {"FMEngine", 50, 50, "Draco::DBFontMapper::GetFontName(unsigned short) const"},
    {"Support", 51, 56, "Draco::unistring::unistring()"},
    {"Support", 51, 56, "Draco::unistring::unistring(Draco::unistring const&)"},
    {"Support", 51, 56, "Draco::unistring::~unistring()"},
    {"Support", 51, 56, "Draco::unistring::ConvertFromNonUnichars(char const*, unsigned long, Unicode::Encoding)"},
    {"Support", 51, 56, "Draco::unistring::ConvertToNonUnichars(char*, unsigned long*, Unicode::Encoding) const"},
    {"Support", 51, 56, "Draco::UniversalPath::Set(Draco::FilePlatformSpec const&)"},
    {"Support", 51, 56,
     "Draco::UniversalPath::MakePlatformSpec(Draco::FilePlatformSpec&, Unicode::Encoding, bool, bool) const"},
    {"Support", 51, 56, "Draco::FilePlatformSpec::Set(FSRef const*)"},
    {"Support", 51, 56, "Draco::FilePlatformSpec::GetFileRef(FSRef*) const"},
    {"Support", 51, 56, "Draco::Error::SetErrorIndexInternal(unsigned short)"},
    {"DBEngine", 51, 56, "Draco::DBFontMapper::GetFontName(unsigned short) const"},
    {"MSLRuntime", 50, 56, "operator new(unsigned long)"},
    {"MSLRuntime", 50, 56, "operator delete(void*)"},
};

std::set<std::string> DynamicSymbols(const std::string& image)
{
    std::set<std::string> names;
    // Lists the dynamic symbols the image itself defines, demangled; imports are left out because
    // they are not exports. If nm fails, the set stays empty and the comparison fails wherever
    // symbols are expected.
    std::string cmd = "nm -DC --defined-only '" + image + "' 2>/dev/null";
    FILE* p = popen(cmd.c_str(), "r");
    if (!p)
        return names;
    char line[1024];
    while (std::fgets(line, sizeof line, p)) {
        std::string s(line);
        while (!s.empty() && (s.back() == '\n' || s.back() == '\r'))
            s.pop_back();
        // "<address> <type> <name>"
        size_t first = s.find(' ');
        // Cuts at the first two spaces only, because demangled names contain spaces too. In
        // "0000000000001139 T operator new(unsigned long)" the spaces are at 16 and 18, and
        // everything from 19 on is the name. A line with fewer than two spaces is skipped.
        size_t second = first == std::string::npos ? first : s.find(' ', first + 1);
        if (second != std::string::npos)
            names.insert(s.substr(second + 1));
    }
    pclose(p);
    return names;
}

TEST_F(ProfileTest, EachFrameworkExportsExactlyItsVersionsSymbols)
{
    for (const char* lib : {"FMEngine", "Support", "DBEngine", "MSLRuntime"}) {
        std::set<std::string> expected;
        // The library is compared as a std::string, since comparing two char pointers would
        // compare addresses.
        for (const auto& e : kExports)
            if (lib == std::string(e.library) && V() >= e.from && V() <= e.to)
                expected.insert(e.name);
        // Whole sets are compared, so a surplus export fails just like a missing one. Being a set,
        // it also folds constructor variants that demangle to the same text into one entry.
        EXPECT_EQ(DynamicSymbols(sim_->FrameworkImage(lib)), expected) << lib << " of profile " << TheProfile().Name();
    }
}

TEST_F(ProfileTest, OnlyThisVersionsVariantsCanBeBound)
{
    // The two names differ in the last letter, v for no parameters and b for a bool. At 54 the
    // first binds and the second gives null; at 55 it is the other way round.
    const char* countV = "_ZNK5Draco9DBCatalog14GetMemberCountEv";
    const char* countB = "_ZNK5Draco9DBCatalog14GetMemberCountEb";
    EXPECT_EQ(Bind("FMEngine", countV) != nullptr, V() <= 54);
    EXPECT_EQ(Bind("FMEngine", countB) != nullptr, V() >= 55);
    EXPECT_EQ(Bind("Support", "_ZN5Draco9unistringC1Ev") != nullptr, V() >= 51);
    EXPECT_EQ(Bind("FMEngine", "_ZN5Draco5Error13SetErrorIndexEt") != nullptr, V() == 50);
}

TEST_F(ProfileTest, HostObjectsLieBelow4GB)
{
    host::HostWindow& w = sim_->Objects().OpenWindow(*db_, "Below");
    std::string error;
    ASSERT_TRUE(sim_->LoadPlugin(PROBE_BUNDLE, error)) << error;
    const void* addresses[] = {FileUser(), w.model, w.window, sim_->Objects().Session(),
                               sim_->Objects().ScriptRuntime(), host::FromWord<void>(db_->scripts[0].hostObject)};
    for (const void* p : addresses)
        EXPECT_TRUE(host::FitsHostWord(p)) << p;
    // The window's reference constant holds the address of its model, so the model can be reached
    // from the window alone.
    EXPECT_EQ(GetWRefCon(w.window), static_cast<SRefCon>(w.model));
    EXPECT_EQ(GetWindowKind(w.window), 10);
    sim_->Objects().CloseWindow(w);
}

// The first 100 bytes of a window model, four bytes a group; DDDDDDDD, LLLLLLLL and TTTTTTTT stand
// for the words of the database, the layout and the title's characters.
const struct Golden {
    // The profile is matched by its full name, as profiles of one version can differ: the database
    // word is at byte 20 for "56-1" and at byte 24 for "56-2". Bytes stand in memory order, so a
    // little-endian 1 reads 01000000.
    const char* profile;
    const char* bytes;
} kGoldenModels[] = {
    {"50",
     "00000000 DDDDDDDD 01000000 00000000 00000000 00000000 00000000 80000000 00000000 00000000 00000000 00000000 "
     "00000000 00000000 00000000 03000000 03000000 TTTTTTTT 00000000 00000000 00000000 LLLLLLLL 00000000 00000000 "
     "00000000"},
    {"54",
     "00000000 LLLLLLLL DDDDDDDD 01000000 00000000 00000000 00000000 00000000 00000000 00000000 80000200 00000000 "
     "00000000 00000000 00000000 00000000 00000000 00000000 TTTTTTTT 00000000 00000000 00000000 00000000 00000000 "
     "00000000"},
    {"56-1",
     "00000000 LLLLLLLL 00000000 01000000 00000000 DDDDDDDD 00000000 00000000 00000000 00000000 00000000 00000000 "
     "00000000 00000000 80000200 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 TTTTTTTT "
     "00000000"},
    {"56-2",
     "00000000 LLLLLLLL 00000000 01000000 00000000 00000000 DDDDDDDD 00000000 00000000 00000000 00000000 00000000 "
     "00000000 00000000 80000200 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 00000000 "
     "TTTTTTTT"},
};

std::string Hex(const uint8_t* p, int n)
{
    std::string out;
    char buf[3];
    for (int i = 0; i < n; ++i) {
        // A space goes before each group of four except the first, which gives the spacing of the
        // golden strings.
        if (i && i % 4 == 0)
            out += ' ';
        std::snprintf(buf, sizeof buf, "%02X", p[i]);
        out += buf;
    }
    return out;
}

// Prints the word's bytes as they lie in memory, to match a dump of the model: on a little-endian
// machine 0x12345678 becomes "78563412".
std::string WordHex(uint32_t w) { return Hex(reinterpret_cast<const uint8_t*>(&w), 4); }

void Replace(std::string& s, const std::string& from, const std::string& to)
{
    // Goes on after the inserted text. A real word could itself print as DDDDDDDD, and searching
    // from the same place would then replace it for ever. The text to replace must not be empty.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

TEST_F(ProfileTest, WindowModelMatchesTheGoldenBytes)
{
    const Golden* golden = nullptr;
    for (const auto& g : kGoldenModels)
        if (TheProfile().Name() == g.profile)
            golden = &g;
    if (!golden)
        GTEST_SKIP() << "no golden model for profile " << TheProfile().Name();
    // The golden strings assume exactly these settings: the first layout, mode 1 and both toolbars
    // on. The group 80000200 is 0x20080 in little-endian order, the 0x80 and 0x20000 bits that
    // WindowModelFieldsFollowTheWindow tests separately.
    host::HostWindow& w = sim_->Objects().OpenWindow(*db_, "Inv", &db_->layouts[0], 1);
    sim_->Objects().SetToolbars(w, true, true);
    const host::HostLayout& l = sim_->Objects().Layout();
    std::string expected = golden->bytes;
    // Addresses differ from run to run, so the placeholders are filled with this run's words
    // before comparing.
    Replace(expected, "DDDDDDDD", WordHex(db_->fileUser));
    Replace(expected, "LLLLLLLL", WordHex(db_->layouts[0].hostObject));
    // A 12-byte text holds length, capacity and then the pointer, hence the 8; a shorter one is
    // the pointer itself. In the "50" string, length 3 and capacity 3 are at bytes 60 and 64 and
    // the pointer at 68. As this word comes from the model, the comparison proves its place, and
    // the ReadText() check below proves the characters.
    Replace(expected, "TTTTTTTT", WordHex(Word(w.model, l.modelTitle + (l.textSize == 12 ? 8 : 0))));
    EXPECT_EQ(Hex(w.model, 100), expected);
    EXPECT_EQ(sim_->Objects().ReadText(w.model + l.modelTitle), u"Inv");
    sim_->Objects().CloseWindow(w);
}

TEST_F(ProfileTest, WindowModelFieldsFollowTheWindow)
{
    host::HostWindow& w = sim_->Objects().OpenWindow(*db_, "Fields", &db_->layouts[1], 3);
    const host::HostLayout& l = sim_->Objects().Layout();
    EXPECT_EQ(Word(w.model, l.modelDatabase), db_->fileUser);
    // The mode takes one byte in some versions and a whole word in others; reading a word where it
    // is a byte would take in its neighbours.
    EXPECT_EQ(l.modeIsByte ? w.model[l.modelMode] : Word(w.model, l.modelMode), 3u);
    EXPECT_EQ(Word(w.model, l.modelLayout), db_->layouts[1].hostObject);
    // The two switches are set differently so that a mix-up of their bits shows.
    sim_->Objects().SetToolbars(w, false, true);
    EXPECT_EQ(w.model[l.modelStatusArea] & 0x80, 0);
    // A negative offset means the version's model has no such field.
    if (l.modelFormattingBar >= 0) {
        EXPECT_NE(Word(w.model, l.modelFormattingBar) & 0x20000, 0u);
    }
    uint8_t* layoutObject = host::FromWord<uint8_t>(db_->layouts[1].hostObject);
    EXPECT_EQ(layoutObject[4], 2);  // key length
    // Follows the links back from the layout object to its catalog and from there to the database.
    // For version 54 the offsets are 20 and then 64; for 56 they are 48 and 60.
    uint8_t* catalog = host::FromWord<uint8_t>(Word(layoutObject, V() == 56 ? 48 : 20));
    EXPECT_EQ(Word(catalog, V() <= 53 ? 112 : V() <= 55 ? 64 : 60), db_->fileUser);
    sim_->Objects().CloseWindow(w);
}

TEST_F(ProfileTest, DatabasePathSitsWhereTheVersionKeepsIt)
{
    // Both arrays are indexed by version minus 50. The holder is reached through a pointer in the
    // database object, and the path lies inside the holder: for version 51, the pointer is at 68
    // and the path at 72.
    static const int holderAt[] = {68, 68, 68, 68, 20, 20, 20};
    static const int pathAt[] = {12, 72, 68, 20, 20, 16, 16};
    uint8_t* holder = host::FromWord<uint8_t>(Word(FileUser(), holderAt[V() - 50]));
    ASSERT_NE(holder, nullptr);
    uint8_t* path = holder + pathAt[V() - 50];
    // The path is three texts in a row: kind, folders and file name. With 12-byte texts in version
    // 50 they start at 12, 24 and 36 in the holder; with 4-byte texts in 51, at 72, 76 and 80.
    int text = V() == 50 ? 12 : 4;
    EXPECT_EQ(sim_->Objects().ReadText(path), u"filemac");
    EXPECT_EQ(sim_->Objects().ReadText(path + text), u"\uE000Macintosh HD\uE000Solutions\uE000");
    EXPECT_EQ(sim_->Objects().ReadText(path + 2 * text), u"Invoices.fmp12");
    if (V() >= 51) {  // the length sits 12 bytes before the characters
        auto* chars = host::FromWord<uint8_t>(Word(path + 2 * text, 0));
        // "Invoices.fmp12" has 14 characters.
        EXPECT_EQ(Word(chars, -12), 14u);
    }
}

TEST_F(ProfileTest, CatalogMembersAnswerThroughTheBoundSymbols)
{
    auto layoutCatalog = Member<void* (*)(const void*)>("FMEngine", "_ZNK5Draco10FMFileUser16GetLayoutCatalogEv");
    auto scriptCatalog = Member<void* (*)(const void*)>("FMEngine", "_ZNK5Draco10FMFileUser16GetScriptCatalogEv");
    void* layouts = layoutCatalog(FileUser());
    void* scripts = scriptCatalog(FileUser());
    ASSERT_NE(layouts, nullptr);
    // From version 55 the member takes an extra bool, so both the symbol and the function type
    // have to switch together.
    unsigned short count = V() <= 54
        ? Member<unsigned short (*)(const void*)>("FMEngine", "_ZNK5Draco9DBCatalog14GetMemberCountEv")(layouts)
        : Member<unsigned short (*)(const void*, bool)>("FMEngine", "_ZNK5Draco9DBCatalog14GetMemberCountEb")(layouts,
                                                                                                              false);
    EXPECT_EQ(count, 2);

    auto layoutKey = Member<bool (*)(const void*, unsigned short, void*, bool, const void*)>(
        "FMEngine", "_ZNK5Draco15FMLayoutCatalog12GetLayoutKeyEtRNS_13HBAbstractKeyEbPKNS_12DBTableProxyE");
    uint8_t key[17];
    // Fills the key with a value no check below expects, so that the length byte read later must
    // come from the call.
    std::memset(key, 0xEE, sizeof key);
    // Indexes count from 1: with two layouts, 2 is the last valid one and 3 is refused.
    EXPECT_FALSE(layoutKey(layouts, 3, key, true, nullptr));
    ASSERT_TRUE(layoutKey(layouts, 2, key, true, nullptr));
    EXPECT_EQ(key[0], 2);
    auto hidden = Member<bool (*)(const void*, const void*)>(
        "FMEngine", "_ZNK5Draco15FMLayoutCatalog14IsLayoutHiddenERKNS_13HBAbstractKeyE");
    EXPECT_TRUE(hidden(layouts, key));
    // The member was renamed in 55 but kept its parameters, so one function type serves both
    // names.
    const char* layoutName = V() <= 54 ? "_ZNK5Draco15FMLayoutCatalog13GetLayoutNameERKNS_13HBAbstractKeyERNS_6DBDataE"
                                       : "_ZNK5Draco15FMLayoutCatalog13GetMemberNameERKNS_13HBAbstractKeyERNS_6DBDataE";
    fmx::DataAutoPtr name;
    ASSERT_TRUE(Member<bool (*)(const void*, const void*, fmx::Data*)>("FMEngine", layoutName)(layouts, key, name.get()));
    EXPECT_EQ(host::TextOf(*name), "Detail");

    std::memset(key, 0, sizeof key);
    bool found = false;
    // Version 53 put a filter before the bool. In 55 the filter's type moved to another class,
    // which changes the mangled name but not the call, so the last two branches differ only in the
    // symbol. The enum is passed as an int.
    if (V() <= 52)
        found = Member<bool (*)(const void*, unsigned short, void*, bool)>(
            "FMEngine", "_ZNK5Draco15FMScriptCatalog12GetScriptKeyEtRNS_13HBAbstractKeyEb")(scripts, 1, key, true);
    else if (V() <= 54)
        found = Member<bool (*)(const void*, unsigned short, void*, int, bool)>(
            "FMEngine", "_ZNK5Draco15FMScriptCatalog12GetScriptKeyEtRNS_13HBAbstractKeyENS0_10TypeFilter10FilterTypeEb")(
            scripts, 1, key, 0, true);
    else
        found = Member<bool (*)(const void*, unsigned short, void*, int, bool)>(
            "FMEngine", "_ZNK5Draco15FMScriptCatalog12GetScriptKeyEtRNS_13HBAbstractKeyENS_12DBTypeFilter10FilterTypeEb")(
            scripts, 1, key, 0, true);
    ASSERT_TRUE(found);
    const char* scriptName = V() <= 54 ? "_ZNK5Draco15FMScriptCatalog13GetScriptNameERKNS_13HBAbstractKeyERNS_6DBDataE"
                                       : "_ZNK5Draco15FMScriptCatalog13GetMemberNameERKNS_13HBAbstractKeyERNS_6DBDataE";
    ASSERT_TRUE(Member<bool (*)(const void*, const void*, fmx::Data*)>("FMEngine", scriptName)(scripts, key, name.get()));
    EXPECT_EQ(host::TextOf(*name), "Print");
}

// Runs a script through the version's CallScript; answers the error index.
uint16_t CallScript(void* runtime, void* model, const void* key, fmx::Data* param, unsigned short control,
                    void* member)
{
    // The parameters after the script parameter differ by version: up to 53 two bools stand before
    // the control number and one after it. member is untyped, so it must be the symbol bound for
    // this same version.
    if (V() < 54)
        return uint16_t(reinterpret_cast<uint32_t (*)(void*, void*, const void*, fmx::Data*, bool, bool, unsigned short,
                                                      bool)>(member)(runtime, model, key, param, false, false, control,
                                                                     false));
    // Versions 54 and 55 differ only in whether the parameter is const. That gives them separate
    // symbols but the same call.
    if (V() < 56)
        return uint16_t(reinterpret_cast<uint32_t (*)(void*, void*, const void*, fmx::Data*, unsigned short, bool,
                                                      void*)>(member)(runtime, model, key, param, control, false,
                                                                      nullptr));
    return uint16_t(reinterpret_cast<uint32_t (*)(void*, void*, const void*, fmx::Data*, unsigned short, bool, void*,
                                                  void**)>(member)(runtime, model, key, param, control, false, nullptr,
                                                                   nullptr));
}

TEST_F(ProfileTest, ScriptsRunThroughTheRuntimeAndReportPause)
{
    static const char* callScript[] = {
        "_ZN5Draco17ScriptRuntimeBase10CallScriptERNS_13FMWindowModelERKNS_11HBSerialKeyILi5EEEPKNS_6DBDataEbbtb",
        "_ZN5Draco17ScriptRuntimeBase10CallScriptERNS_13FMWindowModelERKNS_11HBSerialKeyILi5EEEPKNS_6DBDataEtbPNS_"
        "12TriggerStateE",
        "_ZN5Draco17ScriptRuntimeBase10CallScriptERNS_13FMWindowModelERKNS_11HBSerialKeyILi5EEEPNS_6DBDataEtbPNS_"
        "12TriggerStateE",
        "_ZN5Draco17ScriptRuntimeBase10CallScriptERNS_13FMWindowModelERKNS_11HBSerialKeyILi5EEEPNS_6DBDataEtbPNS_"
        "12TriggerStateEPPNS_24ScriptStackElementScriptE",
    };
    // Versions 50 to 53 share entry 0; 54, 55 and 56 take entries 1, 2 and 3.
    void* member = Bind("FMEngine", callScript[V() < 54 ? 0 : V() == 54 ? 1 : V() == 55 ? 2 : 3]);
    ASSERT_NE(member, nullptr);
    auto session = Member<void* (*)(unsigned long)>("FMEngine", "_ZN5Draco9DBSession16GetSessionFromIDEm")(1);
    auto runtime = Member<void* (*)(const void*)>("FMEngine", "_ZNK5Draco9FMSession16GetScriptRuntimeEv")(session);
    auto getScript = Member<void* (*)(const void*)>("FMEngine", "_ZNK5Draco17ScriptRuntimeBase9GetScriptEv");
    void* model = Member<void* (*)(const void*)>("FMEngine", "_ZNK5Draco10FMFileUser16GetDefaultWindowEv")(FileUser());
    ASSERT_NE(runtime, nullptr);
    // Relies on earlier tests having left no script running in the shared host.
    EXPECT_EQ(getScript(runtime), nullptr);

    uint8_t* waitObject = host::FromWord<uint8_t>(db_->scripts[1].hostObject);
    fmx::Data* param = fmx::Data::New();
    host::SetText(*param, "p");
    // The script's key begins at byte 4 of its host object, where the layout object's key length
    // was also found. The call answers 0 although the script has only reached its pause.
    EXPECT_EQ(CallScript(runtime, model, waitObject + 4, param, 3, member), 0);  // the host keeps the parameter
    int pausedAt = V() >= 53 && V() <= 55 ? 13 : 9;
    EXPECT_NE(static_cast<uint8_t*>(runtime)[pausedAt], 0);
    EXPECT_EQ(getScript(runtime), waitObject);
    auto scripts = sim_->Host().Log().Topic("script");
    ASSERT_GE(scripts.size(), 2u);
    // The log is shared by the whole suite, so the lines are taken from its end, not by a fixed
    // index.
    EXPECT_EQ(scripts[scripts.size() - 2], "run Invoices.fmp12::Wait parameter \"p\" control 3");
    EXPECT_EQ(scripts.back(), "pause Invoices.fmp12::Wait");
    // The pause is the only step of "Wait", so resuming ends the script, which clears both the
    // flag and the current script.
    sim_->Host().Runner().Resume();
    EXPECT_EQ(static_cast<uint8_t*>(runtime)[pausedAt], 0);
    EXPECT_EQ(getScript(runtime), nullptr);
    // A well-formed key, two bytes long, whose id 0xFFFF belongs to no script here; the other
    // bytes are zero.
    uint8_t missing[17] = {2, 0xFF, 0xFF};
    EXPECT_NE(CallScript(runtime, model, missing, nullptr, 1, member), 0);
}

TEST_F(ProfileTest, HostTextsConvertInTheVersionsForm)
{
    const char* from = "_ZN5Draco9unistring22ConvertFromNonUnicharsEPKcmN7Unicode8EncodingE";
    const char* to = "_ZNK5Draco9unistring20ConvertToNonUnicharsEPcPmN7Unicode8EncodingE";
    const char* lib = V() == 50 ? "FMEngine" : "Support";
    // Room for the largest form, the 12 bytes of version 50. That version exports no constructor,
    // so the zeroed block has to serve as its empty text.
    alignas(8) uint8_t text[12] = {};
    if (V() >= 51)
        Member<void (*)(void*)>("Support", "_ZN5Draco9unistringC1Ev")(text);
    // Three UTF-8 bytes, one for h and two for é, become two UTF-16 units, which is the length
    // checked in either form.
    ASSERT_TRUE(Member<bool (*)(void*, const char*, unsigned long, int)>(lib, from)(text, "h\xC3\xA9", 3, 1));
    if (V() == 50) {  // {length, capacity, characters}
        EXPECT_EQ(Word(text, 0), 2u);
        auto* chars = host::FromWord<char16_t>(Word(text, 8));
        EXPECT_EQ(std::u16string(chars, 2), u"h\u00E9");
        EXPECT_EQ(chars[2], 0);
    } else {
        auto* chars = host::FromWord<uint8_t>(Word(text, 0));
        EXPECT_EQ(Word(chars, -12), 2u);
    }
    char out[16] = {};
    // Carries the buffer's capacity in and the number of bytes written out; the result is read by
    // that count, not by a terminator.
    unsigned long count = sizeof out;
    ASSERT_TRUE(Member<bool (*)(const void*, char*, unsigned long*, int)>(lib, to)(text, out, &count, 1));
    EXPECT_EQ(std::string(out, count), "h\xC3\xA9");
    // One byte less than the text needs: the conversion must refuse.
    count = 2;
    EXPECT_FALSE(Member<bool (*)(const void*, char*, unsigned long*, int)>(lib, to)(text, out, &count, 1));
    if (V() == 50) {  // the layer frees the characters with the host's allocator
        auto hostDelete = Member<void (*)(void*)>("MSLRuntime", "_ZdlPv");
        hostDelete(host::FromWord<void>(Word(text, 8)));
    } else {
        // Pairs with the constructor called above, and like it runs only from version 51 on.
        Member<void (*)(void*)>("Support", "_ZN5Draco9unistringD1Ev")(text);
    }
}

TEST_F(ProfileTest, ThePluginSeesTheProfilesVersion)
{
    std::string error;
    ASSERT_TRUE(sim_->LoadPlugin(PROBE_BUNDLE, error)) << error;
    EXPECT_EQ(sim_->Host().Init(), TheProfile().sentVersion);
    std::string info;
    EXPECT_EQ(sim_->Host().EvaluateText("Probe_Host()", info), 0);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the idle count after the version text is left open.
    EXPECT_EQ(info.rfind("version " + std::to_string(TheProfile().sentVersion) + " type 1 text " +
                             TheProfile().versionText, 0),
              0u)
        << info;
    // The host outlives this test, so the plug-in is shut down here instead of staying initialized
    // for the next one.
    sim_->Host().Shutdown();
}

// Before version 55 the host's Help items sit in the system Help menu after its own items, and a
// 'menu' event naming "Help" counts the host's items; later hosts keep a Help menu in the bar.
TEST_F(ProfileTest, TheHostsHelpItemsLiveWhereTheVersionKeepsThem)
{
    MenuRef root = AcquireRootMenu();
    // The items of the root menu are the menus of the bar, so this is the title of the last menu.
    std::string last = hosttest::ItemTitle(root, CountMenuItems(root));
    ReleaseMenu(root);
    MenuRef help = nullptr;
    MenuItemIndex first = 0;
    HMGetHelpMenu(&help, &first);
    if (V() >= 55) {
        EXPECT_EQ(last, "Help");
        // first is where the host's own items would begin. If it is 3, a count of 2 means that the
        // system's items are the only ones there.
        EXPECT_EQ(CountMenuItems(help), first - 1);
        return;
    }
    EXPECT_NE(last, "Help");
    EXPECT_EQ(hosttest::ItemTitle(help, first), "FileMaker Pro Help");
    // Index 1 counts from the host's first item, not from the top of the system menu. The event is
    // sent without a reply, so noErr tells only that it was sent; SelectHostItem() then pumps
    // events, and the log line proves that the command ran.
    ASSERT_EQ(hosttest::SelectHostItem({"Help"}, 1), noErr);
    EXPECT_EQ(sim_->Host().Log().Topic("menu").back(), "ran Help > FileMaker Pro Help (FM_HELP)");
}

}  // namespace
