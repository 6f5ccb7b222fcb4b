/*
 * Exercises data values, fixed point numbers, data vectors and four-character codes through the
 * SDK's wrapper classes. Values live in AutoPtr holders; text goes in through TextData and comes
 * back through Utf8, so it can be compared with plain literals. The wrappers turn an error into
 * fmx::Exception, so the test of bad indexes also calls the C functions to look at the error
 * record itself.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "fmx/FMX.h"

namespace {

// Relies on GetBytes ending its output with a NUL within the 128 bytes; a longer text would come
// back cut.
std::string Utf8(const fmx::Text& t)
{
    char buf[128];
    t.GetBytes(buf, sizeof buf, 0, fmx::kTextEnd, fmx::kEncoding_UTF8);
    return buf;
}

fmx::DataAutoPtr TextData(const char* s)
{
    fmx::DataAutoPtr d;
    fmx::TextAutoPtr t;
    fmx::LocaleAutoPtr loc;
    t->Assign(s, fmx::kEncoding_UTF8);
    d->SetAsText(*t, *loc);
    return d;
}

TEST(Data, TextAndNumberFormsStayInStep)
{
    // Hexadecimal text counts with its binary exponent: 0x1A is 26, times 2 to the 3rd gives 208.
    // An exponent without digits is dropped, so "2e+;" reads as 2, and "nan(ab)" holds no number,
    // giving 0.
    struct Case {
        const char* text;
        double number;
        bool boolean;
    } cases[] = {{"12.5", 12.5, true}, {"0", 0, false}, {"", 0, false}, {"abc", 0, false}, {"-3x", -3, true},
                 // The number at the start of a longer text, whatever follows it.
                 {"1e5{x", 1e5, true}, {"  7 {\r}", 7, true}, {"1.5e+2} more", 150, true},
                 {"0x1Ap3;", 208, true}, {"2e+;", 2, true}, {"nan(ab) 5", 0, false}, {"-2\xC3\xA9" "3", -2, true}};
    for (const auto& c : cases) {
        auto d = TextData(c.text);
        EXPECT_EQ(d->GetNativeType(), fmx::kDTText) << c.text;
        EXPECT_EQ(d->GetAsNumber().AsFloat(), c.number) << c.text;
        EXPECT_EQ(d->GetAsBoolean(), c.boolean) << c.text;
        // Emptiness goes by the text, not the number: "0" and "abc" both read as 0 yet are not
        // empty.
        EXPECT_EQ(d->IsEmpty(), *c.text == 0) << c.text;
    }
    fmx::DataAutoPtr n;
    fmx::FixPtAutoPtr v(7, 16);
    // 0.1 has no exact binary form, so this catches a text form with a long tail of digits.
    v->AssignDouble(0.1);
    n->SetAsNumber(*v, fmx::kDTNumber);
    EXPECT_EQ(Utf8(n->GetAsText()), "0.1");
    v->AssignInt(42);
    n->SetAsNumber(*v, fmx::kDTTime);
    EXPECT_EQ(n->GetNativeType(), fmx::kDTTime);
    EXPECT_EQ(Utf8(n->GetAsText()), "42");
    EXPECT_THROW(n->SetAsNumber(*v, fmx::kDTText), fmx::Exception);
    n->Clear(fmx::kDTNumber);
    EXPECT_TRUE(n->IsEmpty());
    EXPECT_EQ(n->GetNativeType(), fmx::kDTNumber);
}

TEST(Data, SetAsTextFromItsOwnText)
{
    auto d = TextData("same");
    fmx::LocaleAutoPtr loc;
    // The argument is the data's own text, so SetAsText must not clear its target before reading
    // the source.
    d->SetAsText(d->GetAsText(), *loc);
    EXPECT_EQ(Utf8(d->GetAsText()), "same");
}

TEST(Data, BinaryDataIsCopied)
{
    fmx::BinaryDataAutoPtr b;
    b->Assign("\x01\x02\x03", 3);
    fmx::DataAutoPtr d;
    d->SetBinaryData(*b);
    // Had the data shared these bytes, its size would now be 1 instead of 3.
    b->Assign("\x09", 1);
    const auto& got = d->GetBinaryData();
    ASSERT_EQ(got.GetSize(), 3u);
    unsigned char out[3] = {};
    got.GetBytes(out, 3);
    EXPECT_EQ(out[2], 3);
    EXPECT_EQ(d->GetNativeType(), fmx::kDTBinary);
    EXPECT_FALSE(d->IsEmpty());
}

TEST(FixPt, ConvertsToLongAndBool)
{
    // AsLong cuts toward zero and stops at the 32-bit limit, while AsBool looks at the whole
    // value: 0.2 is 0 as a long but still true.
    struct Case {
        double v;
        int32_t asLong;
        bool asBool;
    } cases[] = {{2.9, 2, true}, {-2.9, -2, true}, {0, 0, false}, {1e12, INT32_MAX, true}, {0.2, 0, true}};
    fmx::FixPtAutoPtr n;
    for (const auto& c : cases) {
        n->AssignDouble(c.v);
        EXPECT_EQ(n->AsLong(), c.asLong) << c.v;
        EXPECT_EQ(n->AsBool(), c.asBool) << c.v;
    }
}

TEST(DataVect, HoldsIndependentCopies)
{
    fmx::DataVectAutoPtr v;
    auto d = TextData("first");
    v->PushBack(*d);
    v->PushBack(*d);
    fmx::TextAutoPtr t;
    t->Assign("changed");
    fmx::LocaleAutoPtr loc;
    d->SetAsText(*t, *loc);
    ASSERT_EQ(v->Size(), 2u);
    EXPECT_EQ(Utf8(v->AtAsText(0)), "first");
    EXPECT_EQ(Utf8(v->At(1).GetAsText()), "first");
    v->Clear();
    EXPECT_EQ(v->Size(), 0u);
}

TEST(DataVect, IndexPastTheEndReportsCodeTwo)
{
    fmx::DataVectAutoPtr v;
    fmx::ErrorRecord err;
    EXPECT_EQ(FM_DataVect_At(*v, 0, err), nullptr);
    EXPECT_EQ(err.code, fmx::ErrorRecord::kUnknown);
    EXPECT_EQ(FM_DataVect_AtAsText(*v, 5, err), nullptr);
    EXPECT_EQ(err.code, fmx::ErrorRecord::kUnknown);
    EXPECT_THROW(v->AtAsNumber(0), fmx::Exception);
}

TEST(QuadChar, PacksTheFirstCharacterHigh)
{
    fmx::QuadCharAutoPtr q('Z', 'e', 'l', '5');
    // The first character lands in the top byte, so this value is 0x5A656C35.
    EXPECT_EQ(q->GetValue(), uint32_t('Zel5'));
    fmx::QuadCharAutoPtr r(uint32_t('Zel5'));
    EXPECT_EQ(r->GetValue(), uint32_t('Zel5'));
}

}  // namespace
