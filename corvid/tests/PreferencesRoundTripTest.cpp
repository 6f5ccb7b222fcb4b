// Random preference trees: saved, loaded again, equal; every saved file is well-formed XML to
// xmllint.
#include "corvid/Preferences.h"
#include "corvid/PreferencesWriter.h"

#include <mac/testing/Files.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>

namespace {

using namespace __Corvid__;

// Saves sixty random trees through Preferences, loads each again and compares the rendered texts.
// TreeMaker draws all its choices from one generator, so a seed names one tree and a failure can
// be repeated. Render supplies the text that both the saved file and the loaded tree must equal,
// and XmlLint has an outside parser judge the same file.
const char kEmptyDocument[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\n\n"
    "<!DOCTYPE kestro:preferences SYSTEM \"kestro.preferences.dtd\">\n\n"
    "<kestro:preferences>\n</kestro:preferences>";

// Dict and Item call each other, with depth going down by one at each nested container, until
// depth 0 allows scalars only. The caller owns the returned tree.
class TreeMaker {
public:
    explicit TreeMaker(unsigned seed) : fRandom(seed) {}

    PreferenceDict* Dict(int depth)
    {
        auto* dict = new PreferenceDict;
        // Up to five entries while depth is left, at most two at depth 0.
        for (int n = Below(depth > 0 ? 6 : 3); n > 0; --n) {
            std::string key = Text(true);
            try {
                dict->AdoptItem(kstd::const_string(key.data(), key.size(), kstd::const_string::shared), Item(depth));
            } catch (XmlError) {
                // a key equal to one already there (by collation): the item is gone, go on
            }
        }
        return dict;
    }

private:
    // The distribution includes both its bounds, hence n - 1; n must be at least 1.
    int Below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(fRandom); }

    template <class T>
    T Number()
    {
        // Minimum, maximum and zero get a quarter of the draws each, as the limits are where
        // parsing and writing are most likely to go wrong. The last quarter is drawn as int64_t
        // from half the range: half of the uint64_t maximum is the int64_t maximum, so the bounds
        // fit for each type used here.
        switch (Below(4)) {
        case 0: return std::numeric_limits<T>::min();
        case 1: return std::numeric_limits<T>::max();
        case 2: return T(0);
        default: return T(std::uniform_int_distribution<int64_t>(std::numeric_limits<T>::min() / 2,
                                                                  std::numeric_limits<T>::max() / 2)(fRandom));
        }
    }

    // Text from pieces that stress the writer: markup characters, the CDATA markers, white
    // space, several UTF-8 lengths. Keys leave out what a key may not hold.
    std::string Text(bool key)
    {
        // The order matters: the first 13 pieces, up to the four-byte character, may stand in a
        // key; the six after them hold "<", "&" or a double quote.
        static const char* const pieces[] = {"a", "Z", "0", " ", "\t", "\n", ">", "'", "]", "]]>", "\xC3\xA9",
                                             "\xE2\x82\xAC", "\xF0\x9F\x98\x80", "<", "&", "\"", "<b>", "&amp;", "<![CDATA["};
        std::string text;
        // A key gets 1 to 12 pieces because an empty one is refused; other text gets 0 to 11 and
        // may be empty.
        for (int n = Below(12) + (key ? 1 : 0); n > 0; --n)
            text += pieces[Below(key ? 13 : 19)];
        return text;
    }

    PreferenceItem* Item(int depth)
    {
        // Cases 11 and 12 are the containers, so at depth 0 a draw from 0 to 10 ends the
        // recursion.
        switch (Below(depth > 0 ? 13 : 11)) {
        case 0: return new PreferenceBool(Below(2) == 1);
        case 1: return new PreferenceSInt8(Number<signed char>());
        case 2: return new PreferenceUInt8(Number<unsigned char>());
        case 3: return new PreferenceSInt16(Number<int16_t>());
        case 4: return new PreferenceUInt16(Number<uint16_t>());
        case 5: return new PreferenceSInt32(Number<int32_t>());
        case 6: return new PreferenceUInt32(Number<uint32_t>());
        case 7: return new PreferenceSInt64(Number<int64_t>());
        case 8: return new PreferenceUInt64(Number<uint64_t>());
        case 9:
        case 10: {
            std::string text = Text(false);
            return new PreferenceText(kstd::const_string(text.data(), text.size(), kstd::const_string::shared));
        }
        case 11: return Dict(depth - 1);
        default: {
            auto* list = new PreferenceList;
            for (int n = Below(5); n > 0; --n)
                list->Append(Item(depth - 1));
            return list;
        }
        }
    }

    // Advances with each draw: adding, dropping or reordering draws gives other trees for the same
    // seeds.
    std::mt19937 fRandom;
};

std::string Render(const PreferenceDict& root)
{
    std::ostringstream out;
    PreferencesWriter(out).Write(root);
    return out.str();
}

// xmllint's verdict: empty when well-formed; the prefix "kestro:" is not bound to a namespace,
// which xmllint reports as a namespace warning only.
std::string XmlLint(const std::string& file)
{
    // 2>&1 sends the error messages into the pipe, where the loop below can collect them.
    std::string command = "xmllint --noout '" + file + "' 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return "cannot run xmllint";
    std::string output;
    char buffer[512];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, n);
    // Called after the output is read to its end; it also delivers the exit status.
    int status = pclose(pipe);
    if (status != 0)
        return output.empty() ? "xmllint failed" : output;
    std::istringstream lines(output);
    std::string line, errors;
    while (std::getline(lines, line))
        if (line.find("error") != std::string::npos && line.find("namespace error") == std::string::npos)
            errors += line + "\n";
    return errors;
}

TEST(PreferencesRoundTrip, RandomTreesSaveAndLoadEqual)
{
    mac::testing::FilesSandbox sandbox;
    for (unsigned seed = 1; seed <= 60; ++seed) {
        SCOPED_TRACE(seed);
        std::unique_ptr<PreferenceDict> tree(TreeMaker(seed).Dict(4));
        std::string expected = Render(*tree);
        std::string file = "/Users/tester/Library/Preferences/round/trip" + std::to_string(seed) + ".xml";
        fmx::FilePath path;
        ASSERT_TRUE(path.AssignSystemPath(file.c_str()));
        {
            Preferences prefs(path, kstd::const_string(kEmptyDocument));
            prefs.ReplaceRootWithCopy(*tree, true);
        }
        EXPECT_EQ(sandbox.ReadFile(file), expected);
        Preferences loaded(path, kstd::const_string(kEmptyDocument));
        // An empty name shows that the saved file itself was accepted, not set aside in favour of
        // the defaults.
        EXPECT_EQ(loaded.SetAsideName(), "");
        EXPECT_EQ(Render(*loaded.Root()), expected);
        // xmllint runs outside the sandbox's path mapping and needs the host's path.
        EXPECT_EQ(XmlLint(sandbox.HostPath(file).string()), "");
    }
}

} // namespace
