// Descriptors, lists, records, coercions and object specifiers.
#include <mac/AEObjects.h>
#include <mac/AppleEvents.h>
#include <mac/testing/AppleEvents.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Owns a descriptor for the length of a test.
struct Desc {
    // The constructor and destructor bracket the descriptor's life, so a test that stops at a
    // failed ASSERT still disposes what it built. Don't copy a Desc: both copies would dispose the
    // same handle.
    AEDesc d;
    Desc() { AEInitializeDesc(&d); }
    ~Desc() { AEDisposeDesc(&d); }
    // Overloaded so that &desc can be handed straight to calls that take an AEDesc*. Fields are
    // still reached through desc.d.
    AEDesc* operator&() { return &d; }
};

TEST(DescriptorTest, DataReadsBackWithTypeAndSize)
{
    Desc desc;
    ASSERT_EQ(noErr, AECreateDesc(typeUTF8Text, "Invoices", 8, &desc));
    EXPECT_EQ(typeUTF8Text, desc.d.descriptorType);
    EXPECT_EQ(8, AEGetDescDataSize(&desc));
    // The buffer starts out full of 'x' so that bytes the call did not write stay visible. Asking
    // for 4 of the 8 bytes succeeds and gives "Invo"; the four 'x' that follow prove that nothing
    // past the given maximum was touched.
    char out[12];
    std::memset(out, 'x', sizeof out);
    ASSERT_EQ(noErr, AEGetDescData(&desc, out, 4));
    EXPECT_EQ(0, std::memcmp(out, "Invoxxxx", 8));
}

TEST(DescriptorTest, NullDescriptorHoldsNothing)
{
    Desc desc;
    // The constructor has already set typeNull, so a wrong type is planted first; otherwise the
    // check below would pass even if the call did nothing.
    desc.d.descriptorType = 'junk';
    AEInitializeDesc(&desc);
    EXPECT_EQ(typeNull, desc.d.descriptorType);
    EXPECT_EQ(nullptr, desc.d.dataHandle);
    EXPECT_EQ(0, AEGetDescDataSize(&desc));
    // A null pointer is accepted here because the size is zero. With a size of 4 the same pointer
    // is a paramErr, as the next test shows.
    ASSERT_EQ(noErr, AECreateDesc(typeNull, nullptr, 0, &desc));
    EXPECT_EQ(nullptr, desc.d.dataHandle);
}

TEST(DescriptorTest, InvalidArgumentsLeaveANullDescriptor)
{
    Desc desc;
    // Four bytes are claimed but there is nowhere to read them from. The type must not become
    // typeSInt32 when the call fails, so a caller can dispose the result whatever the status was.
    EXPECT_EQ(paramErr, AECreateDesc(typeSInt32, nullptr, 4, &desc));
    EXPECT_EQ(typeNull, desc.d.descriptorType);
    EXPECT_EQ(paramErr, AECreateDesc(typeSInt32, "abcd", -1, &desc));
    EXPECT_EQ(paramErr, AECreateDesc(typeSInt32, "abcd", 4, nullptr));
    EXPECT_EQ(paramErr, AEDisposeDesc(nullptr));
}

// These four build the starting targets for the table below and share the signature of its `make`
// field. Each target has contents or a structure that a failed put could damage.
void MakeText(AEDesc* d) { AECreateDesc(typeUTF8Text, "kept", 4, d); }
void MakeList(AEDesc* d) { AECreateList(nullptr, 0, false, d); }
void MakeRecord(AEDesc* d) { AECreateList(nullptr, 0, true, d); }
void MakeEvent(AEDesc* d)
{
    // The address is disposed when this function returns while the event lives on in the caller's
    // descriptor. The event is only built and never sent, so no process with this signature has to
    // exist.
    Desc signature;
    AECreateDesc(typeApplSignature, "Zel5", 4, &signature);
    AECreateAppleEvent('FMSG', 'FMDB', &signature, kAutoGenerateReturnID, kAnyTransactionID, d);
}

// Data too large to hold answers memFullErr and leaves the target as it was; no exception leaves the call.
TEST(DescriptorTest, HugeDataAnswersMemFullAndChangesNothing)
{
    // Static, so the lambdas can use it without a capture and still convert to plain function
    // pointers. Only one byte really exists behind the pointer: a call has to turn the size down
    // before it copies, or it would read far outside this variable.
    static const char byte = 'x';
    // `make` prepares the target and may be null, in which case the target stays a null
    // descriptor. `put` hides the differing argument lists so that one loop can drive all the
    // calls.
    struct Case {
        const char* call;
        void (*make)(AEDesc*);
        OSErr (*put)(AEDesc* target, Size size);
    };
    const Case cases[] = {
        {"AECreateDesc", nullptr, [](AEDesc* d, Size n) { return AECreateDesc(typeUTF8Text, &byte, n, d); }},
        {"AEReplaceDescData", MakeText,
         [](AEDesc* d, Size n) { return AEReplaceDescData(typeUTF8Text, &byte, n, d); }},
        {"AEPutPtr", MakeList, [](AEDesc* d, Size n) { return AEPutPtr(d, 0, typeUTF8Text, &byte, n); }},
        {"AEPutKeyPtr", MakeRecord, [](AEDesc* d, Size n) { return AEPutKeyPtr(d, 'kkkk', typeUTF8Text, &byte, n); }},
        {"AEPutParamPtr", MakeEvent,
         [](AEDesc* d, Size n) { return AEPutParamPtr(d, 'kkkk', typeUTF8Text, &byte, n); }},
        {"AEPutAttributePtr", MakeEvent,
         [](AEDesc* d, Size n) { return AEPutAttributePtr(d, 'kkkk', typeUTF8Text, &byte, n); }},
    };
    // The first size is 2147483648, one more than a signed 32-bit length can hold; the second is
    // the largest signed 64-bit value, where adding even a small header length would overflow.
    // Both rely on Size being 64 bits wide: in 32 bits the first would turn negative, which is a
    // different error.
    const Size sizes[] = {Size(0x80000000L), Size(0x7FFFFFFFFFFFFFFFL)};
    for (const Case& c : cases) {
        for (Size size : sizes) {
            SCOPED_TRACE(std::string(c.call) + " size " + std::to_string(size));
            Desc target;
            if (c.make)
                c.make(&target);
            // The printed form serves as a snapshot of type and contents. For AEReplaceDescData
            // this means the old text "kept" must survive, so old data may not be released before
            // the new data is known to fit.
            const std::string before = mac::testing::DescribeDesc(&target);
            EXPECT_EQ(memFullErr, c.put(&target, size));
            EXPECT_EQ(before, mac::testing::DescribeDesc(&target));
        }
    }
}

TEST(DescriptorTest, DuplicateIsIndependentOfTheOriginal)
{
    Desc list, copy;
    AECreateList(nullptr, 0, false, &list);
    AEPutPtr(&list, 0, typeUTF8Text, "a", 1);
    ASSERT_EQ(noErr, AEDuplicateDesc(&list, &copy));
    // Appended after the copy was taken: the original now has two items, and the copy must still
    // count one.
    AEPutPtr(&list, 0, typeUTF8Text, "b", 1);
    // Starts at a value no count can have, because the status of AECountItems is not checked here.
    long count = -1;
    AECountItems(&copy, &count);
    EXPECT_EQ(1, count);
}

TEST(DescriptorTest, ListItemsAreIndexedFromOneAndZeroAppends)
{
    Desc list;
    ASSERT_EQ(noErr, AECreateList(nullptr, 0, false, &list));
    EXPECT_EQ(typeAEList, list.d.descriptorType);
    SInt32 values[] = {10, 20, 30};
    for (SInt32 v : values)
        ASSERT_EQ(noErr, AEPutPtr(&list, 0, typeSInt32, &v, sizeof v));
    SInt32 replacement = 25;
    // The list goes from 10, 20, 30 to 10, 25, 30: an index that is in use replaces the item and
    // inserts nothing. Deleting item 1 then moves the rest down, leaving 25, 30, so the 25 is read
    // back at index 1.
    ASSERT_EQ(noErr, AEPutPtr(&list, 2, typeSInt32, &replacement, sizeof replacement));
    ASSERT_EQ(noErr, AEDeleteItem(&list, 1));
    long count = 0;
    AECountItems(&list, &count);
    ASSERT_EQ(2, count);
    SInt32 out = 0;
    // Items of a plain list have no keyword. The planted value shows that the call writes 0 there
    // and does not leave the variable alone.
    AEKeyword key = 'xxxx';
    DescType type = 0;
    Size size = 0;
    ASSERT_EQ(noErr, AEGetNthPtr(&list, 1, typeSInt32, &key, &type, &out, sizeof out, &size));
    EXPECT_EQ(25, out);
    EXPECT_EQ(0u, key);
    EXPECT_EQ(typeSInt32, type);
    EXPECT_EQ(4, size);
}

TEST(DescriptorTest, ListIndexErrors)
{
    Desc list;
    AECreateList(nullptr, 0, false, &list);
    AEPutPtr(&list, 0, typeSInt32, "abcd", 4);
    // The list holds one item, so 0 and 2 (one past the end) are both valid places to append but
    // neither can be read. Index 9 would leave a gap and -1 is below the range, so they fail both
    // ways.
    struct Row {
        long index;
        OSErr get;
        OSErr put;
    } rows[] = {{0, errAEIllegalIndex, noErr}, {2, errAEIllegalIndex, noErr}, {-1, errAEIllegalIndex, errAEIllegalIndex},
                {9, errAEIllegalIndex, errAEIllegalIndex}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        // A refused read must leave the caller's buffer unwritten.
        char out[4] = {'x', 'x', 'x', 'x'};
        EXPECT_EQ(row.get, AEGetNthPtr(&list, row.index, typeWildCard, nullptr, nullptr, out, 4, nullptr));
        EXPECT_EQ('x', out[0]);
        // Each put works on a fresh copy because two of the rows append. On the shared list, the
        // row for index 0 would add a second item, and the read at index 2 in the next row would
        // then succeed.
        Desc scratch;
        AEDuplicateDesc(&list, &scratch);
        EXPECT_EQ(row.put, AEPutPtr(&scratch, row.index, typeSInt32, "efgh", 4));
    }
}

TEST(DescriptorTest, RecordsAreKeyed)
{
    Desc record;
    ASSERT_EQ(noErr, AECreateList(nullptr, 0, true, &record));
    EXPECT_TRUE(AECheckIsRecord(&record));
    SInt32 first = 1, second = 2;
    AEPutKeyPtr(&record, 'aaaa', typeSInt32, &first, 4);
    AEPutKeyPtr(&record, 'bbbb', typeSInt32, &first, 4);
    AEPutKeyPtr(&record, 'aaaa', typeSInt32, &second, 4);  // replaces
    long count = 0;
    AECountItems(&record, &count);
    EXPECT_EQ(2, count);
    SInt32 out = 0;
    ASSERT_EQ(noErr, AEGetKeyPtr(&record, 'aaaa', typeSInt32, nullptr, &out, 4, nullptr));
    EXPECT_EQ(2, out);
    AEKeyword key = 0;
    // Reading by position also returns the keyword. 'bbbb' is still second, so replacing 'aaaa'
    // kept its place; removing it and adding it again at the end would have put 'aaaa' here.
    AEGetNthPtr(&record, 2, typeSInt32, &key, nullptr, &out, 4, nullptr);
    EXPECT_EQ('bbbb', key);
    EXPECT_EQ(errAEDescNotFound, AEGetKeyPtr(&record, 'cccc', typeSInt32, nullptr, &out, 4, nullptr));
    EXPECT_EQ(noErr, AEDeleteKeyDesc(&record, 'aaaa'));
    EXPECT_EQ(errAEDescNotFound, AEDeleteKeyDesc(&record, 'aaaa'));

    Desc list;
    AECreateList(nullptr, 0, false, &list);
    // Keyed and positional puts don't mix: a list refuses a keyword and a record refuses an index,
    // even the appending 0. A descriptor that is neither can't be counted.
    EXPECT_EQ(errAEWrongDataType, AEPutKeyPtr(&list, 'aaaa', typeSInt32, &out, 4));
    EXPECT_EQ(errAEWrongDataType, AEPutPtr(&record, 0, typeSInt32, &out, 4));
    Desc plain;
    AECreateDesc(typeSInt32, &out, 4, &plain);
    EXPECT_EQ(errAEWrongDataType, AECountItems(&plain, &count));
}

TEST(DescriptorTest, Coercions)
{
    // Numbers are written as they lie in memory, low byte first: 00 00 01 00 is 65536, too large
    // for a short, while four ff bytes are -1, which fits a short but no unsigned type. A boolean
    // takes no value such as 2, and text is never parsed as a number.
    struct Row {
        const char* name;
        DescType from;
        // Rows with zero bytes give the string an explicit length, since building it from a bare
        // literal would stop at the first zero.
        std::string bytes;
        DescType to;
        OSErr status;
        // Stays empty in the failing rows, where it is not compared.
        std::string expected;
    } rows[] = {
        {"short to long", typeSInt16, std::string("\x05\x00", 2), typeSInt32, noErr, std::string("\x05\x00\x00\x00", 4)},
        {"long to short", typeSInt32, std::string("\xff\xff\xff\xff", 4), typeSInt16, noErr, std::string("\xff\xff", 2)},
        {"long out of short range", typeSInt32, std::string("\x00\x00\x01\x00", 4), typeSInt16, errAECoercionFail, ""},
        {"negative to unsigned", typeSInt32, std::string("\xff\xff\xff\xff", 4), typeUInt32, errAECoercionFail, ""},
        {"boolean to long", typeBoolean, std::string("\x01", 1), typeSInt32, noErr, std::string("\x01\x00\x00\x00", 4)},
        {"long 2 to boolean", typeSInt32, std::string("\x02\x00\x00\x00", 4), typeBoolean, errAECoercionFail, ""},
        {"ascii text to utf8", typeChar, "Main", typeUTF8Text, noErr, "Main"},
        {"mac roman to utf8", typeChar, "Caf\x8E", typeUTF8Text, noErr, "Caf\xC3\xA9"},
        {"utf8 to mac roman", typeUTF8Text, "Caf\xC3\xA9", typeChar, noErr, "Caf\x8E"},
        {"utf8 without mac roman form", typeUTF8Text, "\xE2\x82\xAC\xE4\xB8\x80", typeChar, errAECoercionFail, ""},
        {"broken utf8", typeUTF8Text, "\xC3", typeChar, errAECoercionFail, ""},
        {"type to enum", typeType, "cwin", typeEnumerated, noErr, "cwin"},
        {"text to long", typeUTF8Text, "12", typeSInt32, errAECoercionFail, ""},
        {"anything to wildcard", 'abcd', "xyz", typeWildCard, noErr, "xyz"},
        {"wrong-sized long", typeSInt32, "abc", typeSInt16, errAECoercionFail, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Desc from, to;
        AECreateDesc(row.from, row.bytes.data(), static_cast<Size>(row.bytes.size()), &from);
        EXPECT_EQ(row.status, AECoerceDesc(&from, row.to, &to));
        if (row.status == noErr) {
            // The wildcard asks for the data as it is, so 'abcd' keeps its own type and does not
            // become typeWildCard.
            EXPECT_EQ(row.to == typeWildCard ? row.from : row.to, to.d.descriptorType);
            // Sized from the result, so the comparison below also catches a wrong length, not just
            // wrong bytes.
            std::string bytes(static_cast<size_t>(AEGetDescDataSize(&to)), '\0');
            AEGetDescData(&to, bytes.data(), static_cast<Size>(bytes.size()));
            EXPECT_EQ(row.expected, bytes);
        } else {
            // A failed coercion hands back a null descriptor, with no partly converted data in it.
            EXPECT_EQ(typeNull, to.d.descriptorType);
        }
    }
}

TEST(ObjectSpecifierTest, NestedSpecifierReadsBack)
{
    // The host's menu item 3 of the menu "File": an item by index within a menu by name.
    Desc app, name, menu, index, item;
    // A null descriptor as the container stands for the application itself and ends the chain of
    // containers.
    AEInitializeDesc(&app);
    AECreateDesc(typeUTF8Text, "File", 4, &name);
    ASSERT_EQ(noErr, CreateObjSpecifier(cMenu, &app, formName, &name, false, &menu));
    SInt32 three = 3;
    AECreateDesc(typeSInt32, &three, 4, &index);
    // The menu built above becomes the container here, which is what nests the two specifiers.
    // Passing false leaves the inputs to their own Desc destructors.
    ASSERT_EQ(noErr, CreateObjSpecifier(cMenuItem, &menu, formAbsolutePosition, &index, false, &item));
    EXPECT_EQ(typeObjectSpecifier, item.d.descriptorType);

    DescType want = 0, form = 0;
    SInt32 position = 0;
    EXPECT_EQ(noErr, AEGetKeyPtr(&item, keyAEDesiredClass, typeType, nullptr, &want, 4, nullptr));
    EXPECT_EQ(noErr, AEGetKeyPtr(&item, keyAEKeyForm, typeEnumerated, nullptr, &form, 4, nullptr));
    EXPECT_EQ(noErr, AEGetKeyPtr(&item, keyAEKeyData, typeSInt32, nullptr, &position, 4, nullptr));
    EXPECT_EQ(cMenuItem, want);
    EXPECT_EQ(formAbsolutePosition, form);
    EXPECT_EQ(3, position);

    Desc container;
    // The wildcard returns the container in its own type, so it can be opened with the same keyed
    // calls as the outer specifier.
    ASSERT_EQ(noErr, AEGetKeyDesc(&item, keyAEContainer, typeWildCard, &container));
    EXPECT_EQ(typeObjectSpecifier, container.d.descriptorType);
    char menuName[8] = {};
    Size size = 0;
    EXPECT_EQ(noErr, AEGetKeyPtr(&container, keyAEKeyData, typeUTF8Text, nullptr, menuName, sizeof menuName, &size));
    // The text comes back without a terminator, so the returned size, 4, sets the length.
    EXPECT_EQ("File", std::string(menuName, static_cast<size_t>(size)));
    Desc outer;
    ASSERT_EQ(noErr, AEGetKeyDesc(&container, keyAEContainer, typeWildCard, &outer));
    EXPECT_EQ(typeNull, outer.d.descriptorType);

    // Checks the whole structure at once, including the order of the four fields, which the keyed
    // reads above can't see.
    EXPECT_EQ("'obj '{'want': 'type'('cmen'), 'from': 'obj '{'want': 'type'('cmnu'), 'from': null, "
              "'form': 'enum'('name'), 'seld': 'utf8'(\"File\")}, 'form': 'enum'('indx'), 'seld': 'long'(3)}",
              mac::testing::DescribeDesc(&item));
}

TEST(ObjectSpecifierTest, DisposeInputsDisposesContainerAndKeyData)
{
    Desc app, name, spec;
    AECreateDesc(typeUTF8Text, "w", 1, &name);
    ASSERT_EQ(noErr, CreateObjSpecifier(cWindow, &app, formName, &name, true, &spec));
    // With true the call disposes its inputs and resets them to null, so the destructor of `name`
    // finds nothing left to free.
    EXPECT_EQ(nullptr, name.d.dataHandle);
    EXPECT_EQ(typeNull, name.d.descriptorType);
    // A null pointer is refused as container, unlike the pointer to a null descriptor that
    // succeeded above.
    EXPECT_EQ(paramErr, CreateObjSpecifier(cWindow, nullptr, formName, &name, false, &spec));
}

} // namespace
