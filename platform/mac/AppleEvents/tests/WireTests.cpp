// The flat form of descriptors that crosses between processes: round trips and refused input.
#include "../src/Wire.h"

#include <mac/AEObjects.h>
#include <mac/AppleEvents.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds the bytes through std::string so that a literal with embedded zeros can be passed with an
// explicit length.
std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

TEST(WireTest, EventRoundTripsWithAttributesAndNestedParameters)
{
    AEDesc target, event, list, app, key, spec;
    ProcessSerialNumber psn{0, kCurrentProcess};
    AECreateDesc(typeProcessSerialNumber, &psn, sizeof psn, &target);
    AECreateAppleEvent('misc', 'menu', &target, 7, 1, &event);
    AECreateList(nullptr, 0, false, &list);
    // Index 0 appends to the end of the list.
    AEPutPtr(&list, 0, typeUTF8Text, "a", 1);
    AEInitializeDesc(&app);
    AECreateDesc(typeUTF8Text, "File", 4, &key);
    // Passing true hands app and key over to the call, which disposes of them, so they are absent
    // from the clean-up loop.
    CreateObjSpecifier(cMenu, &app, formName, &key, true, &spec);
    AEPutParamDesc(&event, 'list', &list);
    AEPutParamDesc(&event, keyDirectObject, &spec);

    const macae::Node& original = *macae::NodeOf(&event);
    std::vector<uint8_t> flat = macae::Encode(original);
    macae::Node decoded;
    ASSERT_EQ(noErr, macae::Decode(flat.data(), flat.size(), decoded));
    // Comparing the two encodings covers the whole tree, nested items included, without walking
    // it.
    EXPECT_EQ(flat, macae::Encode(decoded));
    EXPECT_EQ(macae::Node::Kind::Event, decoded.kind);
    // The test puts no attributes itself; all five come from AECreateAppleEvent. The two items are
    // the two parameters put above.
    EXPECT_EQ(5u, decoded.attributes.size());
    EXPECT_EQ(2u, decoded.items.size());
    for (AEDesc* d : {&target, &event, &list, &spec})
        AEDisposeDesc(d);
}

TEST(WireTest, DataIsBigEndianWithExplicitLength)
{
    macae::Node node;
    node.type = typeUTF8Text;
    node.bytes = Bytes("ab");
    // Nine header bytes come first: four of type, a zero kind byte and a four-byte length, high
    // byte first. Two data bytes make 11. The literal is split because "\x02ab" would be read as
    // one hex escape.
    EXPECT_EQ(Bytes(std::string("utf8\x00\x00\x00\x00\x02" "ab", 11)), macae::Encode(node));
}

TEST(WireTest, MalformedInputIsRefused)
{
    std::string deep;
    // Runs kMaxNesting + 2 times, each pass adding a list that holds one item. The empty innermost
    // value completes the input, leaving depth as the only reason to refuse it.
    for (int i = 0; i <= macae::kMaxNesting + 1; ++i)
        deep += std::string("list\x01\x00\x00\x00\x01", 9);
    deep += std::string("long\x00\x00\x00\x00\x00", 9);
    struct Row {
        const char* name;
        std::string input;
    } rows[] = {
        {"empty", ""},
        {"short header", std::string("utf8", 4)},
        {"unknown kind", std::string("utf8\x07\x00\x00\x00\x00", 9)},
        {"length past the end", std::string("utf8\x00\x00\x00\x00\x05" "ab", 11)},
        {"count past the end", std::string("list\x01\xff\xff\xff\xff", 9)},
        {"record key cut off", std::string("reco\x02\x00\x00\x00\x01\x61\x62", 11)},
        {"trailing bytes", std::string("utf8\x00\x00\x00\x00\x00zz", 11)},
        {"nested too deep", deep},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        macae::Node out;
        // A marker type shows that a failed decode leaves the caller's node as it was.
        out.type = 'keep';
        EXPECT_EQ(errAECorruptData, macae::Decode(reinterpret_cast<const uint8_t*>(row.input.data()),
                                                  row.input.size(), out));
        EXPECT_EQ('keep', out.type);
    }
}

} // namespace
