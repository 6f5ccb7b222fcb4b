// The host's menu and command name tables and their lookups.
#include "FMNameTables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

// Copies the id column in row order into a vector, so a test can index it and also sort it without
// touching the constant table.
std::vector<uint32_t> Ids(const FMNameIDMap* table, size_t rows)
{
    std::vector<uint32_t> ids;
    for (size_t i = 0; i < rows; ++i)
        ids.push_back(table[i].id);
    return ids;
}

TEST(NameTables, EveryIdExactlyOnce)
{
    // Menu ids must equal row number plus one: row 0 holds 1 and row 32 holds 33. That pins the
    // order as well as the set of ids.
    std::vector<uint32_t> menus = Ids(kFMMenuNames, kFMMenuNamesCount);
    ASSERT_EQ(menus.size(), 33u);
    for (uint32_t i = 0; i < 33; ++i)
        EXPECT_EQ(menus[i], i + 1);  // in row order

    std::vector<uint32_t> items = Ids(kFMItemNames, kFMItemNamesCount);
    ASSERT_EQ(items.size(), 201u);
    // The first 83 command rows are checked for order before the sort below destroys it. Later
    // rows may stand in any order.
    for (uint32_t i = 0; i < 83; ++i)
        EXPECT_EQ(items[i], i + 1);
    // After sorting, 201 values that read 1 to 201 leave no room for a gap or a duplicate: a
    // repeated 5 would shift the value after it and fail at that index.
    std::sort(items.begin(), items.end());
    for (uint32_t i = 0; i < 201; ++i)
        EXPECT_EQ(items[i], i + 1);
}

std::string Lower(std::string text)
{
    // The cast to unsigned char matters because std::tolower is undefined for negative values
    // other than EOF, which a plain char may hold.
    for (char& c : text)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// Mixed case: every other letter lowered.
std::string Mixed(std::string text)
{
    // Starts at index 0, so "FM_COPY" becomes "fM_CoPy".
    for (size_t i = 0; i < text.size(); i += 2)
        text[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
    return text;
}

// The hashed lookups answer what the linear search over the table answers, for every name in
// every case, and for near misses.
TEST(NameLookup, SameAnswerAsTheLinearSearch)
{
    struct Table {
        const FMNameIDMap* rows;
        size_t count;
        // This pointer type picks the two-argument overload; the lookups also have one that takes
        // a length.
        bool (*lookup)(const char*, uint32_t*);
    };
    for (const Table& table : {Table{kFMItemNames, kFMItemNamesCount, TRGetFMMenuItemID},
                               Table{kFMMenuNames, kFMMenuNamesCount, TRGetFMMenuID}}) {
        for (size_t i = 0; i < table.count; ++i) {
            std::string name = table.rows[i].name;
            std::string middle = name;  // differs only inside, where a long name's hash does not look
            // "FM_COPY" has 7 characters, so index 3 changes and the variant is "FM_#OPY".
            middle[middle.size() / 2] = '#';
            for (const std::string& variant : {name, Lower(name), Mixed(name), name + "X",
                                               name.substr(0, name.size() - 1), " " + name, middle}) {
                // Both outputs start from the same marker, so comparing them after a miss also
                // shows that the lookup treats its output as the linear search does.
                uint32_t expected = 0xDEADu;
                uint32_t actual = 0xDEADu;
                bool found = GetIDFromMapping(variant.c_str(), &expected, table.rows, table.count);
                EXPECT_EQ(table.lookup(variant.c_str(), &actual), found) << variant;
                EXPECT_EQ(actual, expected) << variant;
            }
        }
    }
}

TEST(NameLookup, Cases)
{
    uint32_t id = 0;
    EXPECT_TRUE(TRGetFMMenuItemID("fm_new_record", &id));
    EXPECT_EQ(id, 103u);
    EXPECT_TRUE(TRGetFMMenuItemID("Fm_New_Record", &id));
    EXPECT_EQ(id, 103u);
    EXPECT_TRUE(TRGetFMMenuID("FM_MENU_SEND", &id));
    EXPECT_EQ(id, 33u);

    // The three misses below must leave the output alone, so 7 has to survive them.
    id = 7;
    EXPECT_FALSE(TRGetFMMenuItemID("", &id));
    EXPECT_FALSE(TRGetFMMenuItemID("FM_MENU_FILE", &id));  // a menu is no command
    EXPECT_FALSE(TRGetFMMenuItemID(nullptr, &id));
    EXPECT_EQ(id, 7u);

    // By length: the name need not end with a NUL, and a NUL inside does not shorten it.
    const char text[] = "FM_COPY, CTRL";
    // Seven bytes cover "FM_COPY" and stop before the comma.
    EXPECT_TRUE(TRGetFMMenuItemID(text, 7, &id));
    EXPECT_EQ(id, 42u);
    // The nine bytes include the NUL and the X after it. A lookup that stopped at the NUL would
    // wrongly find FM_COPY.
    EXPECT_FALSE(TRGetFMMenuItemID("FM_COPY\0X", 9, &id));
}

// One expected answer of a lookup by id. A null name marks a miss, and the caption is then null
// too.
struct ByIdCase {
    uint32_t id;
    const char* name;  // null: not found
    const char* caption;
};

TEST(NameLookup, CommandsById)
{
    const ByIdCase cases[] = {
        {84, "FM_INSERT_OBJECT", "Object..."},
        {201, "FM_DISABLE_SCRIPT_TRIGGERS", "Disable Script Triggers"},
        {107, "FM_GO_TO_NEXT_RECORD", "Next"},
        {156, "FM_GO_TO_NEXT_REQUEST", "Next"},  // captions repeat; ids do not
        {172, "FM_SAVED_FINDS_LIST", "<None>"},
        {174, "FM_RECENT_FINDS_LIST", "<None>"},
        {19, "FM_ACCOUNTS_PRIVILEDGES", "Account & Privilegies"},
        {0, nullptr, nullptr},
        {202, nullptr, nullptr},
    };
    for (const ByIdCase& c : cases) {
        // The marker text shows whether a miss wrote to the output: it must still be there
        // afterwards.
        const char* name = "untouched";
        const char* caption = "untouched";
        EXPECT_EQ(TRGetFMMenuItemName(c.id, &name), c.name != nullptr) << c.id;
        EXPECT_EQ(TRGetFMMenuItemDefaultCaption(c.id, &caption), c.name != nullptr) << c.id;
        EXPECT_STREQ(name, c.name ? c.name : "untouched");
        EXPECT_STREQ(caption, c.caption ? c.caption : "untouched");
    }
}

TEST(NameLookup, MenusById)
{
    // Id 103 is a command but lies past the 33 menus, so it must miss here. The largest 32-bit
    // value guards against an index computation that wraps around.
    const ByIdCase cases[] = {
        {1, "FM_MENU_FILE", "File"},
        {31, "FM_MENU_SAVED_FINDS", "Saved Finds"},
        {33, "FM_MENU_SEND", "Send"},
        {0, nullptr, nullptr},
        {34, nullptr, nullptr},
        {103, nullptr, nullptr},
        {0xFFFFFFFFu, nullptr, nullptr},
    };
    for (const ByIdCase& c : cases) {
        const char* name = "untouched";
        const char* caption = "untouched";
        EXPECT_EQ(TRGetFMMenuName(c.id, &name), c.name != nullptr) << c.id;
        EXPECT_EQ(TRGetFMMenuDefaultCaption(c.id, &caption), c.name != nullptr) << c.id;
        EXPECT_STREQ(name, c.name ? c.name : "untouched");
        EXPECT_STREQ(caption, c.caption ? c.caption : "untouched");
    }
}

// Every id, present or not, answers the first row that carries it, as a scan of the table does.
TEST(NameLookup, ByIdAnswersTheFirstRowOfEachId)
{
    // The reference answer: a plain scan that stops at the first match and gives null when no row
    // carries the id.
    auto firstRow = [](const FMNameIDMap* table, size_t rows, uint32_t id) -> const char* {
        for (size_t i = 0; i < rows; ++i)
            if (table[i].id == id)
                return table[i].name;
        return nullptr;
    };
    // The range runs well past the highest id of both tables, 201 and 33, so misses are covered as
    // well as hits.
    for (uint32_t id = 0; id < 1024; ++id) {
        const char* name = nullptr;
        // EXPECT_EQ on two char pointers compares addresses, not text, so the lookup must hand out
        // the very string that the table row points to.
        EXPECT_EQ(TRGetFMMenuItemName(id, &name) ? name : nullptr, firstRow(kFMItemNames, kFMItemNamesCount, id))
            << id;
        name = nullptr;
        EXPECT_EQ(TRGetFMMenuName(id, &name) ? name : nullptr, firstRow(kFMMenuNames, kFMMenuNamesCount, id)) << id;
    }
}

}  // namespace
