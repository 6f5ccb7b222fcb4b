// The token reader answers every input exactly as the reader that tried one alternative after
// another at the cursor: the same code, line or offset, callbacks in the same order with the same
// records, and the same handles given back. Inputs are generated: valid texts, texts with one
// edit, texts with random bytes changed, and callbacks that fail. KST_READER_ORACLE_INPUTS sets
// how many (100,000 by default).
#include "FMSyntaxParser.h"
#include "FMNameTables.h"
#include "OracleSyntaxParser.h"
#include "ReaderTranscript.h"
#include "RecordingCallbacks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A small generator with the same sequence on every platform.
class Random {
public:
    // The + 1 keeps seed 0 from giving state 0, from which the shifts below could only ever
    // produce zeros.
    explicit Random(uint64_t seed) : mState(seed * 0x9E3779B97F4A7C15ull + 1) {}
    // Each draw advances the one state shared by the texts, the edits and the setups, so adding or
    // removing a draw anywhere changes every input after it.
    uint32_t Next()
    {
        mState ^= mState << 13;
        mState ^= mState >> 7;
        mState ^= mState << 17;
        return static_cast<uint32_t>(mState >> 11);
    }
    // Gives 0 to n - 1. For n of 0 it returns 0 without drawing, which also avoids a division by
    // zero.
    size_t Below(size_t n) { return n == 0 ? 0 : Next() % n; }
    // True once in n draws on average; OneIn(4) holds when the draw modulo 4 is 0.
    bool OneIn(size_t n) { return Below(n) == 0; }
    template <class T, size_t N>
    const T& Pick(const T (&items)[N])
    {
        return items[Below(N)];
    }

private:
    uint64_t mState;
};

// ---- Texts ----

class TextMaker {
public:
    // The generator is kept by reference, so it must outlive the maker, and both draw from the
    // same sequence.
    explicit TextMaker(Random& random) : mRandom(random) {}

    // Strict texts hold only options their item takes and only closed platform blocks.
    void SetStrict(bool strict) { mStrict = strict; }

    // An application menu appears in a third of the bars, ahead of zero to three ordinary menus.
    std::string Bar()
    {
        std::string text = Gap() + "FM_MENUBAR" + Gap() + "(" + OptionalString() + ")" + Gap() + "{";
        if (mRandom.OneIn(3))
            text += Line() + AppleMenu();
        for (size_t n = mRandom.Below(4); n > 0; --n)
            text += Line() + Directive() + Menu(0);
        return text + Line() + "}" + Tail();
    }

    // The keyword is the caller's choice, so a text can open with the wrong root on purpose.
    std::string RootMenu(const char* keyword)
    {
        return Gap() + keyword + Gap() + "(" + Gap() + ")" + Gap() + "{" + Body(0) + Line() + "}" + Tail();
    }

    // One statement as inserted into an existing menu.
    std::string Statement() { return Gap() + (mRandom.OneIn(4) ? Menu(1) : Item()); }

private:
    std::string Blank() { return mRandom.OneIn(4) ? "\t" : " "; }
    std::string LineEnd()
    {
        static const char* const kEnds[] = {"\r", "\n", "\r\n", "\n\n", "\r \r", "\r\n\r\n"};
        return mRandom.Pick(kEnds);
    }
    std::string Gap()
    {
        // Four of the six cases are fixed; the other two split evenly between nothing and one
        // space. A gap is therefore empty in a third of the draws (1/6 + 1/6).
        switch (mRandom.Below(6)) {
        case 0: return "";
        case 1: return Blank();
        case 2: return Blank() + Blank();
        case 3: return LineEnd();
        default: return mRandom.OneIn(2) ? "" : " ";
        }
    }
    // Holds at least one line end whatever is drawn, which is what puts a directive on its own
    // line.
    std::string Line() { return (mRandom.OneIn(5) ? Blank() : "") + LineEnd() + (mRandom.OneIn(4) ? Blank() : ""); }
    std::string Tail() { return mRandom.OneIn(2) ? LineEnd() : ""; }

    std::string Directive()
    {
        // Loose texts get a directive here one time in four, with no care for pairing, so unclosed
        // and nested blocks come up. Strict texts get their blocks from Body instead.
        if (mStrict || !mRandom.OneIn(4))
            return "";
        // #END_IF is listed twice, so it is drawn two times in seven.
        static const char* const kDirectives[] = {"#IF_WIN", "#IF_MAC", "#IF_MACCLASSIC", "#IF_MACCARBON", "#END_IF",
                                                  "#END_IF", "#IF_MACX"};
        return std::string(mRandom.Pick(kDirectives)) + (mRandom.OneIn(5) ? Blank() : "") + Line();
    }

    // A third of the words go through the loop, where each capital is lowered with even odds,
    // giving spellings such as "fM_CoPy". Underscores, digits and signs stay as they are.
    std::string Word(const char* word)
    {
        std::string text = word;
        if (mRandom.OneIn(3))
            for (char& c : text)
                if (c >= 'A' && c <= 'Z' && mRandom.OneIn(2))
                    c = static_cast<char>(c - 'A' + 'a');
        return text;
    }

    std::string String()
    {
        // Braces, parentheses and a keyword inside quotes must be read as string content, not as
        // structure. The list also holds an empty string, a line end and bytes outside printable
        // ASCII.
        static const char* const kTexts[] = {"", "x", "K", "Copy", "F5", "HOME", "home", "two words", "a\rb",
                                             "\x7F", "\xE9", "FM_MENU", "}", "("};
        return "\"" + std::string(mRandom.Pick(kTexts)) + "\"";
    }
    std::string OptionalString() { return mRandom.OneIn(2) ? Gap() + String() + Gap() : Gap(); }

    std::string HostName(bool item)
    {
        const FMNameIDMap& row =
            item ? kFMItemNames[mRandom.Below(kFMItemNamesCount)] : kFMMenuNames[mRandom.Below(kFMMenuNamesCount)];
        // About one name in twenty is replaced, in strict texts too, so the path for an unknown
        // name is also exercised there.
        if (mRandom.OneIn(20))
            return item ? "FM_NO_SUCH_COMMAND" : "FM_MENU_NONE";
        return Word(row.name) + (mRandom.OneIn(6) ? Blank() : "");
    }

    std::string Option()
    {
        // Options are drawn without regard to the item that gets them. Case 10 gives malformed
        // shortcuts: a modifier without its plus sign, or one joined to NONE.
        switch (mRandom.Below(12)) {
        case 0: return "NONE";
        case 1: return "CTRL" + Gap() + "+" + Gap() + String();
        case 2: return "ALT+" + String();
        case 3: return "CTRL+ALT+" + String();
        case 4: return String();
        case 5: return Word("ENABLED");
        case 6: return Word("DISABLED");
        case 7: return Word(mRandom.OneIn(2) ? "ENABLE" : "DISABLE");
        case 8: return Word("STRING:") + Gap() + String();
        case 9: return Word("CHECK-ON");
        case 10: return mRandom.OneIn(2) ? "CTRL ENABLED" : "ALT+NONE";
        default: return "Disabled";
        }
    }
    // Options an item of the kind takes, each once, in any order.
    std::string StrictOptions(bool shortcut, bool check)
    {
        std::vector<std::string> options;
        // Half of the items that may have a shortcut get one. NONE comes up a third of the time,
        // and the remaining two thirds are halved between CTRL and ALT, so the three are equally
        // likely.
        if (shortcut && mRandom.OneIn(2))
            options.push_back(mRandom.OneIn(3) ? "NONE" : mRandom.OneIn(2) ? "CTRL+" + String() : "ALT" + Gap() + "+" + String());
        if (mRandom.OneIn(2))
            options.push_back(Word(mRandom.OneIn(2) ? "DISABLED" : "Enable"));
        if (shortcut && mRandom.OneIn(3))
            options.push_back(Word("String:") + String());
        if (check && mRandom.OneIn(3))
            options.push_back(Word("CHECK-ON"));
        std::string text;
        while (!options.empty()) {
            // Picks from what is left and removes it, so the order is random, no option is
            // repeated, and the loop ends after as many passes as there are options.
            size_t at = mRandom.Below(options.size());
            text += Gap() + "," + Gap() + options[at];
            options.erase(options.begin() + static_cast<long>(at));
        }
        return text;
    }

    // The two flags matter only for strict texts. Loose ones get zero to three options drawn
    // independently, so the same kind can occur twice.
    std::string Options(bool shortcut = true, bool check = true)
    {
        if (mStrict)
            return StrictOptions(shortcut, check);
        std::string text;
        for (size_t n = mRandom.Below(4); n > 0; --n)
            text += Gap() + "," + Gap() + Option();
        return text;
    }

    std::string Item()
    {
        // Quit and preferences items are drawn like the others, so they also turn up outside an
        // application menu, where both readers still have to agree.
        switch (mRandom.Below(7)) {
        case 0: return "FM_MENUITEMSEPARATOR" + Gap() + "(" + Gap() + ")";
        case 1:
        case 2:
            return "FM_MENUITEM" + Gap() + "(" + Gap() + (mRandom.OneIn(2) ? String() + Gap() + "," + Gap() : "") +
                   HostName(true) + Options(true, false) + Gap() + ")";
        case 3: return "FM_MENUSCRIPTITEM(" + String() + Gap() + "," + Gap() + String() + Options() + ")";
        case 4: return (mRandom.OneIn(2) ? "FM_MACQUITITEM(" : "FM_MACPREFERENCES(") + String() + "," + String() + Options(false, false) + ")";
        case 5: return "FM_MENUITEM(" + HostName(true) + ")";
        default: return "FM_MENUITEM ( \"Item\", " + HostName(true) + (mStrict ? Options(true, false) : ", " + Option()) + " )";
        }
    }

    std::string Body(int depth)
    {
        std::string text;
        for (size_t n = mRandom.Below(6); n > 0; --n) {
            // Nesting stops at depth 3, which bounds the recursion: a bar's menu starts at 0 and
            // can hold three further levels.
            std::string statement = depth < 3 && mRandom.OneIn(6) ? Menu(depth + 1) : Item();
            // The block is written as a complete pair around one statement. The line end that
            // #END_IF needs comes from the Line() of the next pass or of the return.
            if (mStrict && mRandom.OneIn(5))
                statement = std::string(mRandom.OneIn(2) ? "#IF_WIN" : "#IF_MAC") + Line() + statement + Line() + "#END_IF";
            text += Line() + Directive() + statement;
        }
        return text + Line() + Directive();
    }

    std::string Menu(int depth)
    {
        std::string header;
        // The three header forms are equally likely: caption alone, caption with host menu, host
        // menu alone.
        switch (mRandom.Below(3)) {
        case 0: header = String(); break;
        case 1: header = String() + Gap() + "," + Gap() + HostName(false); break;
        default: header = HostName(false); break;
        }
        return "FM_MENU" + Gap() + "(" + Gap() + header + Gap() + ")" + Gap() + "{" + Body(depth) + "}";
    }

    std::string AppleMenu()
    {
        // Starting the body at depth 2 leaves room for one more level of menus inside the
        // application menu.
        return std::string(mRandom.OneIn(2) ? "FM_APPMENU" : "FM_APPLEMENU") + "(" + OptionalString() + ")" + Gap() +
               "{" + Body(2) + "}";
    }

    Random& mRandom;
    bool mStrict = false;
};

// One edit of the kind a person makes: a piece of text left out, doubled or put in.
std::string EditedOnce(std::string text, Random& random)
{
    static const char* const kPieces[] = {"(", ")", "{", "}", ",", "\"", "+", " ", "\r", "\n", "FM_MENU", "FM_MENUITEM",
                                          "#IF_WIN\r", "#END_IF\r", "CTRL", "NONE", "ENABLED", "STRING:", "FM_COPY",
                                          "FM_MENUBAR()", "FM_POPUPMENU", "FM_APPMENU", "X"};
    // The position may equal the size: for 10 bytes it runs from 0 to 10. Inserting there appends,
    // while erasing or copying there is allowed and does nothing; a position beyond it would
    // throw.
    size_t at = random.Below(text.size() + 1);
    switch (random.Below(3)) {
    case 0: text.erase(at, 1 + random.Below(6)); break;
    // Doubles up to 12 bytes in place; near the end the copy is simply shorter.
    case 1: text.insert(at, text.substr(at, 1 + random.Below(12))); break;
    default: text.insert(at, random.Pick(kPieces)); break;
    }
    return text;
}

// Random bytes changed, put in or taken out, most of them bytes that mean something here.
std::string Mutated(std::string text, Random& random)
{
    static const char kBytes[] = "(){},\"+ \t\r\n#_:-ACDEFIKLMNOPRSTUWaeinr0\x7F\xE9";
    // One to four changes are made. The position is drawn anew each time because the text may have
    // grown or shrunk.
    for (size_t n = 1 + random.Below(4); n > 0; --n) {
        size_t at = random.Below(text.size() + 1);
        // One byte in eight can have any value, including NUL. The rest come from the list, where
        // the - 1 leaves out the terminating zero of the array.
        char byte = random.OneIn(8) ? static_cast<char>(random.Next()) : kBytes[random.Below(sizeof(kBytes) - 1)];
        switch (random.Below(3)) {
        case 0:
            // The position can be one past the last byte, where there is nothing to overwrite.
            if (at < text.size())
                text[at] = byte;
            break;
        case 1: text.insert(at, 1, byte); break;
        default: text.erase(at, 1); break;
        }
    }
    return text;
}

// ---- Running both readers ----

using namespace reader_transcript;

ReadSetup RandomSetup(Random& random, Kind kind)
{
    static const e_platform_value_t kPlatforms[] = {mb_platform_win, mb_platform_macclassic, mb_platform_maccarbon,
                                                    mb_platform_mac, mb_platform_all};
    // The values in braces are evaluated from left to right, so the draws keep a fixed order. The
    // sixth runs from -1 to 2; the cast to long comes before the subtraction because an unsigned 0
    // - 1 would wrap around.
    ReadSetup setup{kind, random.Pick(kPlatforms), random.OneIn(4), !random.OneIn(4), random.OneIn(4),
                static_cast<long>(random.Below(4)) - 1, -1, 0};
    // Three inputs in four run without a failing callback. Otherwise a member is drawn from those
    // before kCount, together with which of its calls, the first to the fourth, is to fail.
    if (random.OneIn(4)) {
        setup.failMember = static_cast<int>(random.Below(static_cast<size_t>(Member::kCount)));
        setup.failAt = 1 + static_cast<int>(random.Below(4));
    }
    return setup;
}

size_t InputCount()
{
    const char* count = std::getenv("KST_READER_ORACLE_INPUTS");
    // atol gives 0 for text that is not a number, so an unset, unreadable, zero or negative value
    // falls back to the default.
    return count != nullptr && std::atol(count) > 0 ? static_cast<size_t>(std::atol(count)) : 100000;
}

TEST(ReaderOracle, TokenReaderAnswersAsTheOldReader)
{
    // With the fixed seed, a run with a higher count goes through the same inputs first and then
    // adds more.
    Random random(20261217);
    TextMaker maker(random);
    size_t inputs = InputCount();
    size_t mismatches = 0;
    // Stops after five mismatches, since a real difference would otherwise print thousands of long
    // transcripts.
    for (size_t n = 0; n < inputs && mismatches < 5; ++n) {
        Kind kind = static_cast<Kind>(random.Below(4));
        // Only the quarter of the inputs that is left unedited below is made strict; the edited
        // and mutated ones start from loose texts.
        maker.SetStrict(n % 4 == 0);
        std::string text;
        switch (kind) {
        case Kind::kBar: text = maker.Bar(); break;
        // One root menu in eight gets the keyword of another kind, so both readers must reject the
        // wrong root alike.
        case Kind::kContext: text = maker.RootMenu(random.OneIn(8) ? "FM_POPUPMENU" : "FM_CONTEXTMENU"); break;
        case Kind::kPopup: text = maker.RootMenu(random.OneIn(8) ? "FM_MENUBAR" : "FM_POPUPMENU"); break;
        case Kind::kItem: text = maker.Statement(); break;
        }
        switch (n % 4) {
        case 0: break;                                       // valid
        case 1: text = EditedOnce(text, random); break;      // near-valid
        case 2: text = Mutated(text, random); break;         // mutated
        default: if (random.OneIn(2)) text = EditedOnce(text, random); break;
        }
        ReadSetup setup = RandomSetup(random, kind);
        // Text and setup are complete before either reader runs, and no draw happens between the
        // two runs, so both get the same input.
        std::string expected = Transcript<OracleSyntaxParser>(text, setup);
        std::string actual = Transcript<FMSyntaxParser>(text, setup);
        if (actual != expected) {
            // ADD_FAILURE does not end the test, so the loop goes on to further mismatches. The
            // message holds the text and the failing call, which is enough to rebuild most cases
            // by hand.
            ++mismatches;
            ADD_FAILURE() << "input " << n << " kind " << static_cast<int>(kind) << " platform " << setup.platform
                          << " fail " << setup.failMember << "@" << setup.failAt << "\n--- text ---\n"
                          << text << "\n--- expected ---\n"
                          << expected << "\n--- actual ---\n"
                          << actual;
        }
    }
}

}  // namespace
