#include "FMKeywordIndex.h"

#include <cstring>

FMKeywordIndex::FMKeywordIndex(const Row* rows, int count) : mRows(rows), mLengths(count)
{
    for (int i = 0; i < count; ++i)
        mLengths[i] = static_cast<int>(strnlen(rows[i].keyword, sizeof(rows[i].keyword)));
    Build(rows, count, false, &mExact);
    Build(rows, count, true, &mFolded);

    for (int& sole : mSoleFirstByte)
        sole = -2;  // no row yet
    std::memset(mClass, 0, sizeof(mClass));
    for (int i = 0; i < count; ++i) {
        int token = rows[i].token;
        if (token < 0 || token >= FMSyntaxParserBase::kTokenCount || mLengths[i] == 0)
            continue;
        unsigned char first = static_cast<unsigned char>(rows[i].keyword[0]);
        int& sole = mSoleFirstByte[token];
        sole = (sole == -2 || sole == first) ? first : -1;
        if (mLengths[i] == 1 && token == FMSyntaxParserBase::eBlank)
            mClass[first] |= kBlank;
        if (mLengths[i] == 1 && token == FMSyntaxParserBase::eLineEnd)
            mClass[first] |= kLineEnd;
    }
    for (int& sole : mSoleFirstByte)
        if (sole == -2)
            sole = -1;
}

void FMKeywordIndex::Build(const Row* rows, int count, bool fold, ByFirstByte* out)
{
    out->list.clear();
    for (int b = 0; b < 256; ++b) {
        out->begin[b] = static_cast<uint16_t>(out->list.size());
        unsigned char key = static_cast<unsigned char>(b);
        for (int i = 0; i < count; ++i) {
            unsigned char first = static_cast<unsigned char>(rows[i].keyword[0]);
            if (first != 0 && (fold ? Fold(first) == Fold(key) : first == key))
                out->list.push_back(static_cast<uint8_t>(i));
        }
    }
    out->begin[256] = static_cast<uint16_t>(out->list.size());
}

int FMKeywordIndex::FindRowAt(const char* p, const char* end, uint64_t tokenMask, bool ignoreCase) const
{
    if (p >= end)
        return -1;
    const ByFirstByte& by = ignoreCase ? mFolded : mExact;
    unsigned char first = static_cast<unsigned char>(*p);
    size_t remaining = static_cast<size_t>(end - p);
    for (int k = by.begin[first]; k < by.begin[first + 1]; ++k) {
        int row = by.list[k];
        int token = mRows[row].token;
        if (token < 0 || token >= 64 || !((tokenMask >> token) & 1))
            continue;
        size_t n = static_cast<size_t>(mLengths[row]);
        if (remaining < n)
            continue;
        const char* keyword = mRows[row].keyword;
        bool same = true;
        for (size_t i = 1; i < n && same; ++i) {
            unsigned char a = static_cast<unsigned char>(p[i]);
            unsigned char b = static_cast<unsigned char>(keyword[i]);
            same = ignoreCase ? Fold(a) == Fold(b) : a == b;
        }
        if (same)
            return row;
    }
    return -1;
}
