// Scalars parse and write their values; dictionaries and lists own their items.
#include "corvid/PreferenceItems.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

using namespace __Corvid__;

// Exercises preference items both as the type-name factory makes them and as directly constructed
// objects. ParseAs sends a factory item through ParseValue and WriteValue, so a table row checks
// reading and writing together. The dictionary tests look at refusals in two forms, a false result
// and a thrown XmlError, and at which side owns an item after a call. The tests share no objects;
// strings handed to items are wrapped by Text, with npos given as the length.
kstd::const_string Text(const char* s) { return kstd::const_string(s, kstd::const_string::npos); }

// The parsed value as the item writes it, or "invalid".
std::string ParseAs(const char* typeName, const char* text)
{
    // Stands outside the try, so an unknown type name fails the test instead of being returned as
    // "invalid".
    std::unique_ptr<PreferenceItem> item(CreatePreferenceItem(Text(typeName)));
    // The cast gives null for an item that is no PreferenceDataBase, and the pointer is used
    // unchecked: typeName must name a scalar type.
    auto* scalar = dynamic_cast<PreferenceDataBase*>(item.get());
    try {
        scalar->ParseValue(Text(text));
    } catch (XmlError code) {
        // A wrong code still returns "invalid", but it is recorded as a failure, so a refusal for
        // another reason doesn't pass.
        EXPECT_EQ(code, kXmlErrValue);
        return "invalid";
    }
    std::ostringstream out;
    scalar->WriteValue(out);
    return out.str();
}

TEST(PreferenceData, ParsingValues)
{
    // Rows sit on both sides of a type's range: ui8 takes 255 and refuses 256. The signed minimum
    // has a magnitude one above the maximum, so si8 takes -128 but not 128. The 23-digit row is
    // beyond 64 bits, where a sum that merely wrapped could pass. Numbers and bools drop white
    // space at their ends, text keeps it.
    struct Case {
        const char* type;
        const char* text;
        const char* value;
    } cases[] = {
        {"kestro:ui8", "255", "255"},
        {"kestro:ui8", "256", "invalid"},
        {"kestro:ui8", "1000", "invalid"},
        {"kestro:ui8", "-1", "invalid"},
        {"kestro:ui8", "+1", "invalid"},
        {"kestro:si8", "-128", "-128"},
        {"kestro:si8", "- 5", "-5"},
        {"kestro:si8", "-129", "invalid"},
        {"kestro:si8", "128", "invalid"},
        {"kestro:si8", "-", "invalid"},
        {"kestro:si8", "- ", "invalid"},
        {"kestro:si16", "-32768", "-32768"},
        {"kestro:si16", "32768", "invalid"},
        {"kestro:ui16", "65535", "65535"},
        {"kestro:si32", "-2147483648", "-2147483648"},
        {"kestro:si32", "2147483648", "invalid"},
        {"kestro:ui32", "4294967295", "4294967295"},
        {"kestro:ui32", "4294967296", "invalid"},
        {"kestro:si64", "-9223372036854775808", "-9223372036854775808"},
        {"kestro:si64", "9223372036854775808", "invalid"},
        {"kestro:ui64", "18446744073709551615", "18446744073709551615"},
        {"kestro:ui64", "18446744073709551616", "invalid"},
        {"kestro:ui64", "99999999999999999999999", "invalid"},
        {"kestro:si32", " \n 42\r\n\t", "42"},
        {"kestro:si32", "4 2", "invalid"},
        {"kestro:si32", "", "invalid"},
        {"kestro:si32", "   ", "invalid"},
        {"kestro:si32", "0x10", "invalid"},
        {"kestro:si32", "007", "7"},
        {"kestro:bool", "true", "true"},
        {"kestro:bool", " false\n", "false"},
        {"kestro:bool", "True", "invalid"},
        {"kestro:bool", "1", "invalid"},
        {"kestro:text", "  keeps  space \n", "  keeps  space \n"},
        {"kestro:text", "", ""},
    };
    for (const Case& c : cases) {
        // The brackets make leading and trailing blanks visible in a failure message.
        SCOPED_TRACE(testing::Message() << c.type << " from [" << c.text << "]");
        EXPECT_EQ(ParseAs(c.type, c.text), c.value);
    }
}

TEST(PreferenceData, InvalidTextLeavesTheValue)
{
    PreferenceSInt16 item(-300);
    EXPECT_THROW(item.ParseValue(Text("x")), XmlError);
    // A refused text must leave the old value in place; -300 needs more than 8 bits, so a narrowed
    // value would show too.
    EXPECT_EQ(item.Value(), -300);
    std::ostringstream out;
    item.WriteValue(out);
    EXPECT_EQ(out.str(), "-300");
    PreferenceSInt8 small(-5);  // written as a number, not as a character
    std::ostringstream smallOut;
    small.WriteValue(smallOut);
    EXPECT_EQ(smallOut.str(), "-5");
}

TEST(PreferenceRegistry, ElementNames)
{
    const char* names[] = {"kestro:bool", "kestro:si8",  "kestro:ui8",  "kestro:si16", "kestro:ui16", "kestro:si32",
                           "kestro:ui32", "kestro:si64", "kestro:ui64", "kestro:text", "kestro:list", "kestro:dict"};
    for (const char* name : names) {
        std::unique_ptr<PreferenceItem> item(CreatePreferenceItem(Text(name)));
        // Built from data and size, so the comparison needs no terminating null in the name.
        EXPECT_EQ(std::string(item->GetTypeName().data(), item->GetTypeName().size()), name);
    }
    for (const char* unknown : {"kestro:int32", "kestro:Text", "", "dict"}) {
        SCOPED_TRACE(unknown);
        try {
            // The delete matters only when an item is wrongly created; it then isn't leaked before
            // the failure is recorded.
            delete CreatePreferenceItem(Text(unknown));
            ADD_FAILURE() << "created";
        } catch (XmlError code) {
            EXPECT_EQ(code, kXmlErrName);
        }
    }
}

TEST(PreferenceDict, TextValuesAndTypes)
{
    PreferenceDict dict;
    PreferenceText* text = nullptr;
    ASSERT_TRUE(dict.AddText(Text("a"), text));
    text->SetValue(Text("x"));
    // text still points at the first item here, so the null check that follows proves that a
    // refused AddText resets the pointer.
    EXPECT_FALSE(dict.AddText(Text("a"), text));
    EXPECT_EQ(text, nullptr);
    dict.AdoptItem(Text("flag"), new PreferenceBool(true));

    kstd::const_string value;
    EXPECT_TRUE(dict.GetText(Text("a"), value));
    EXPECT_EQ(std::string(value.data(), value.size()), "x");
    EXPECT_FALSE(dict.GetText(Text("flag"), value));
    EXPECT_FALSE(dict.GetText(Text("none"), value));

    // A key holding another type is neither converted nor replaced: the bool is still there and
    // still true.
    EXPECT_FALSE(dict.SetText(Text("flag"), Text("y"), false));  // holds a bool
    PreferenceBool* flag = nullptr;
    ASSERT_TRUE(dict.GetTyped(Text("flag"), flag));
    EXPECT_TRUE(flag->Value());
    EXPECT_FALSE(dict.SetText(Text("a"), Text("y"), true));  // only if missing
    EXPECT_TRUE(dict.SetText(Text("a"), Text("y"), false));
    EXPECT_TRUE(dict.SetText(Text("b"), Text("z"), true));
    // The three are "a", "flag" and "b"; the refused calls added nothing.
    EXPECT_EQ(dict.Count(), 3u);
    EXPECT_TRUE(dict.RemoveItem(Text("b")));
    EXPECT_FALSE(dict.RemoveItem(Text("b")));
}

TEST(PreferenceDict, KeysTheFileCannotCarryAreRefused)
{
    PreferenceDict dict;
    PreferenceText* text = nullptr;
    PreferenceDict* child = nullptr;
    for (const char* key : {"", "say \"x\"", "a<b", "a&b"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(dict.AddText(Text(key), text));
        EXPECT_FALSE(dict.AddDict(Text(key), child));
        EXPECT_FALSE(dict.SetText(Text(key), Text("v"), false));
        try {
            // AdoptItem reports a refused key by throwing, where the three calls above return
            // false.
            dict.AdoptItem(Text(key), new PreferenceBool);
            ADD_FAILURE() << "adopted";
        } catch (XmlError code) {
            EXPECT_EQ(code, kXmlErrValue);
        }
    }
    // Four keys through four calls each make 16 refusals, and none may leave an entry behind.
    EXPECT_EQ(dict.Count(), 0u);
    // The writer puts keys between double quotes, so single quotes and ">" do no harm there.
    EXPECT_TRUE(dict.AddText(Text("a>b 'single' quotes"), text));
}

TEST(PreferenceDict, DuplicateAdoptedKeyIsRefusedAndDestroyed)
{
    PreferenceDict dict;
    dict.AdoptItem(Text("k"), new PreferenceBool);
    try {
        dict.AdoptItem(Text("k"), new PreferenceBool);  // destroyed, not leaked
        ADD_FAILURE() << "adopted";
    } catch (XmlError code) {
        EXPECT_EQ(code, kXmlErrMalformed);
    }
}

TEST(PreferenceDict, CloneIsDeep)
{
    PreferenceDict dict;
    PreferenceDict* inner = nullptr;
    ASSERT_TRUE(dict.AddDict(Text("inner"), inner));
    inner->SetText(Text("t"), Text("v"), false);
    auto* list = new PreferenceList;
    list->Append(new PreferenceUInt32(7));
    list->Append(new PreferenceText(Text("w")));
    dict.AdoptItem(Text("list"), list);

    std::unique_ptr<PreferenceDict> copy(dict.Clone());
    // Both nested containers of the original change after the cloning. A shallow copy would show
    // "changed" and a list of one item.
    inner->SetText(Text("t"), Text("changed"), false);
    list->RemoveAt(0);
    PreferenceDict* copiedInner = nullptr;
    ASSERT_TRUE(copy->GetDict(Text("inner"), copiedInner));
    kstd::const_string value;
    ASSERT_TRUE(copiedInner->GetText(Text("t"), value));
    EXPECT_EQ(std::string(value.data(), value.size()), "v");
    PreferenceList* copiedList = nullptr;
    ASSERT_TRUE(copy->GetList(Text("list"), copiedList));
    EXPECT_EQ(copiedList->Count(), 2u);
    // One item is left in the original list, so index 5 is out of range; that gives false, not an
    // exception.
    EXPECT_FALSE(list->RemoveAt(5));
}

} // namespace
