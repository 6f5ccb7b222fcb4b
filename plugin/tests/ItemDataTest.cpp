/*
 * Pins down the byte form in which a menu item's data is stored, and how it is built, read back,
 * measured and refused. Records from the two small builders are flattened, then read through the
 * constructor or GetMenuItemData, or measured by RecordSize when no length is known. Damaged
 * records are good ones with a few bytes changed or the end cut off, so the offsets used there
 * depend on the layout spelled out in the first test. The last test fills the same fields from a
 * statement's item info.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "FMMenuItemData.h"
#include "FMMenuTypes.h"

namespace {

using Bytes = std::vector<uint8_t>;

FMMenuItemData Command(int32_t id, const std::string& user)
{
    FMMenuItemData d;
    d.kind = FMMenuItemData::kHostCommand;
    d.commandID = id;
    d.userString = user;
    return d;
}

// Sets checked and a listIndex with two different bytes, so that a lost field or a swapped byte
// order shows in the stored form: 0x0203 is stored as 3, 2.
FMMenuItemData Script(const std::string& name, const std::string& user)
{
    FMMenuItemData d;
    d.kind = FMMenuItemData::kScript;
    d.scriptName = name;
    d.userString = user;
    d.checked = 1;
    d.listIndex = 0x0203;
    return d;
}

// Numbers are stored low byte first, so 0x01020304 appears as 4, 3, 2, 1, and each string follows
// its own four-byte length. A script puts its name before the user string; a host command has its
// ID where the name's length would be and ends with four zero bytes, which makes 25 bytes without
// a user string.
TEST(ItemData, StoredFormsHaveTheirExactBytes)
{
    struct Row {
        const char* what;
        FMMenuItemData data;
        Bytes bytes;
    } rows[] = {
        {"host command, no user string", Command(37, ""),
         {'o', 'l', 'e', 'Z', 1, 0, 0, 0, 1, 0, 0, 0, 0, 37, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        {"script Print with abc", Script("Print", "abc"),
         {'o', 'l', 'e', 'Z', 2, 0, 0, 0, 1, 1, 0, 3, 2, 5, 0, 0, 0, 'P', 'r', 'i', 'n', 't', 3, 0, 0, 0, 'a', 'b', 'c'}},
        {"host command with a user string", Command(0x01020304, "xy"),
         {'o', 'l', 'e', 'Z', 1, 0, 0, 0, 1, 0, 0, 0, 0, 4, 3, 2, 1, 2, 0, 0, 0, 'x', 'y', 0, 0, 0, 0}},
    };
    for (const Row& r : rows)
        EXPECT_EQ(r.bytes, r.data.CreateFlattenData()) << r.what;
    FMMenuItemData none;
    none.userString = "q";
    EXPECT_EQ(22u, none.CreateFlattenData().size()) << "other kinds: 21 + m";
}

TEST(ItemData, ReadsBackWhatItStores)
{
    for (const FMMenuItemData& d : {Command(201, "user"), Script("Ünïcode script", "")}) {
        Bytes blob = d.CreateFlattenData();
        FMMenuItemData read(blob.data(), blob.size());
        EXPECT_EQ(d.kind, read.kind);
        EXPECT_EQ(d.commandID, read.commandID);
        EXPECT_EQ(d.scriptName, read.scriptName);
        EXPECT_EQ(d.userString, read.userString);
        EXPECT_EQ(d.checked, read.checked);
        EXPECT_EQ(d.listIndex, read.listIndex);
    }
}

TEST(ItemData, RefusesRecordsThatAreNotOursOrDoNotFit)
{
    Bytes script = Script("Print", "abc").CreateFlattenData();
    Bytes command = Command(5, "").CreateFlattenData();
    // The patches rely on offsets: the kind at 4, a script's name length from 13 to 16, and for
    // the five-letter "Print" the user string's length at 22, since 13 + 4 + 5 = 22. Raising that
    // one from 3 to 4 asks for one byte more than the record has.
    std::vector<std::pair<std::string, Bytes>> bad = {
        {"empty", {}},
        {"another signature", [&] { Bytes b = command; b[0] = 'x'; return b; }()},
        {"kind 3", [&] { Bytes b = command; b[4] = 3; return b; }()},
        {"kind 0", [&] { Bytes b = command; b[4] = 0; return b; }()},
        {"name longer than the record", [&] { Bytes b = script; b[13] = 0xFF; b[14] = 0xFF; b[15] = 0xFF; b[16] = 0xFF; return b; }()},
        {"user string longer than the record", [&] { Bytes b = script; b[22] = 4; return b; }()},
    };
    for (size_t cut = 0; cut < script.size(); ++cut)
        bad.push_back({"script cut to " + std::to_string(cut), Bytes(script.begin(), script.begin() + cut)});
    // Stops at 21, just past the user string's length in bytes 17 to 20; the loop makes no claim
    // about cuts within the four zero bytes after it.
    for (size_t cut = 0; cut < 21; ++cut)
        bad.push_back({"command cut to " + std::to_string(cut), Bytes(command.begin(), command.begin() + cut)});
    for (const auto& [what, blob] : bad) {
        FMMenuItemData d = Command(99, "kept");
        EXPECT_FALSE(d.GetMenuItemData(blob.data(), blob.size())) << what;
        EXPECT_EQ(99, d.commandID) << what << ": a refused record changes nothing";
        try {
            FMMenuItemData thrown(blob.data(), blob.size());
            ADD_FAILURE() << what << " was read";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ("foreign data", e.what()) << what;
        }
    }
    FMMenuItemData d;
    EXPECT_FALSE(d.GetMenuItemData(nullptr, 40));
}

// libappshim hands over a copy of an item's data without its size: the size comes from the fields.
TEST(ItemData, SizeOfARecordHandedOverWithoutOne)
{
    for (const FMMenuItemData& d : {Command(37, ""), Command(5, "user"), Script("Print", "abc"), Script("", "")}) {
        Bytes blob = d.CreateFlattenData();
        size_t size = blob.size();
        blob.insert(blob.end(), 16, 0xEE);  // whatever follows the copy is not read as part of it
        EXPECT_EQ(size, FMMenuItemData::RecordSize(blob.data())) << d.scriptName << d.userString;
    }
    Bytes command = Command(5, "").CreateFlattenData();
    Bytes script = Script("Print", "abc").CreateFlattenData();
    // With no size to compare against, an oversized length has to be refused by its value: a top
    // byte of 0x10 turns the name length 5 into 0x10000005.
    const std::pair<std::string, Bytes> refused[] = {
        {"another signature", [&] { Bytes b = command; b[0] = 'x'; return b; }()},
        {"kind 0", [&] { Bytes b = command; b[4] = 0; return b; }()},
        {"kind 3", [&] { Bytes b = command; b[4] = 3; return b; }()},
        {"a name longer than any record", [&] { Bytes b = script; b[16] = 0x10; return b; }()},
        {"a user string longer than any record", [&] { Bytes b = command; b[20] = 0x10; return b; }()},
    };
    for (const auto& [what, blob] : refused)
        EXPECT_EQ(0u, FMMenuItemData::RecordSize(blob.data())) << what;
    EXPECT_EQ(0u, FMMenuItemData::RecordSize(nullptr));
}

TEST(ItemData, TakesWhatAStatementSays)
{
    tag_item_info info{};
    info.kind = mb_item_kind_menuitem;
    info.enabled = 0;
    info.checked = 1;
    info.item_data.fmaker.item_name_id = 128;
    FMMenuItemData command(info);
    EXPECT_EQ(128, command.commandID);
    EXPECT_EQ(0, command.checked) << "a host command's mark follows the host's item";
    EXPECT_EQ(0, command.ownCaption);
    EXPECT_EQ(0, command.enabled);
    EXPECT_EQ("", command.userString);

    // The same info is reused, so its checked is still 1 from above: the host command dropped it,
    // the script keeps it.
    info.kind = mb_item_kind_script;
    info.caption = "Run";
    info.user_string = "u";
    info.item_data.script_name = "Print";
    FMMenuItemData script(info);
    EXPECT_EQ("Print", script.scriptName);
    EXPECT_EQ(1, script.checked);
    EXPECT_EQ(1, script.ownCaption);
    EXPECT_EQ("u", script.userString);
    EXPECT_EQ(0, script.listIndex);
}

}  // namespace
