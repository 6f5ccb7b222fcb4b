/*
 * Runs text conversions through shared converters, with one cache entry per pair of encodings. A
 * conversion takes its converter through Held, calls it, and gives it back when Held is destroyed;
 * when the last holder does so, the entry leaves the cache. The cache keeps plain pointers and
 * owns no reference of its own, so an entry must be gone before its converter dies. The number -1
 * stands for wide text, and a pair that no converter serves gives kNoConverter.
 */
#include "fmx/TextMgr.h"

#include <stdexcept>

#include "TranslationTables.h"

namespace fmx {

TextMgr::TextMgr() { AddTranslationTables(); }

// Only forgets its entries: the references belong to the holders, who release them.
TextMgr::~TextMgr()
{
    converters_.clear();
    tables_.clear();
}

void TextMgr::AddTranslationTables()
{
    // emplace refuses a key already present, so a second call on the same manager throws.
    if (!tables_.emplace(Pair(4, 3), kMacRomanToWindows).second ||
        !tables_.emplace(Pair(3, 4), kWindowsToMacRoman).second)
        throw std::runtime_error("Translation tables are duplicated!");
}

const uint8_t* TextMgr::TableOf(int32_t from, int32_t to) const
{
    auto it = tables_.find(Pair(from, to));
    return it == tables_.end() ? nullptr : it->second;
}

// The order of the tests matters: -1 selects a wide converter before any table is asked. 4 to 3
// finds a table; 4 to 1 has none and gives null, as do two equal numbers.
TextConverter* TextMgr::CreateConverter(const TextMgr& manager, int32_t from, int32_t to)
{
    if (from == to)
        return nullptr;
    if (from == -1)
        return new TextConvWCharToMByte(to);
    if (to == -1)
        return new TextConvMByteToWChar(from);
    const uint8_t* table = manager.TableOf(from, to);
    return table ? new TextConvSByteToSByte(from, to, table) : nullptr;
}

TextConverter* TextMgr::Cached(int32_t from, int32_t to, bool& found) const
{
    auto it = converters_.find(Pair(from, to));
    found = it != converters_.end();
    return found ? it->second : nullptr;
}

// Takes over the converter: if the map cannot store it, it is deleted here and the caller must not
// use it again.
void TextMgr::Insert(TextConverter* converter)
{
    try {
        converters_[Pair(converter->From(), converter->To())] = converter;
    } catch (...) {
        delete converter;
        throw;
    }
}

void TextMgr::ReleaseConverter(TextConverter* converter)
{
    if (!converter)
        return;
    // A count of 1 means that this holder is the last. The entry goes before Release, while From
    // and To can still be read; the pointer test spares an entry that belongs to another converter
    // of the same pair.
    auto it = converters_.find(Pair(converter->From(), converter->To()));
    if (it != converters_.end() && it->second == converter && converter->RefCount() == 1)
        converters_.erase(it);
    converter->Release();
}

namespace {

// Holds a converter for one conversion and gives it back on every way out.
template <class K>
class Held {
public:
    Held(TextMgr& manager, int32_t from, int32_t to) : manager_(manager), converter_(manager.GetConverter<K>(from, to)) {}
    ~Held() { manager_.ReleaseConverter(converter_); }
    K* operator->() const { return converter_; }
    explicit operator bool() const { return converter_ != nullptr; }

private:
    TextMgr& manager_;
    K* converter_;
};

}  // namespace

int32_t TextMgr::ConvertText(int32_t from, int32_t to, char* bytes, uint32_t length, const char* replacement,
                             bool* loss)
{
    Held<TextConvSByteToSByte> converter(*this, from, to);
    return converter ? converter->ConvertInPlace(bytes, length, replacement, loss) : kNoConverter;
}

int32_t TextMgr::ConvertBytes(int32_t from, const char* source, uint32_t length, int32_t to, char* target,
                              uint32_t capacity, uint32_t* written, const char* replacement, bool* loss)
{
    Held<TextConvMByteToMByte> converter(*this, from, to);
    return converter ? converter->Convert(source, length, target, capacity, written, 0, replacement, loss)
                     : kNoConverter;
}

int32_t TextMgr::ConvertToWide(int32_t from, const char* source, uint32_t length, uint16_t* target, uint32_t capacity,
                               uint32_t* written)
{
    Held<TextConvMByteToWChar> converter(*this, from, -1);
    return converter ? converter->Convert(source, length, target, capacity, written, 0, nullptr, nullptr)
                     : kNoConverter;
}

int32_t TextMgr::ConvertFromWide(const uint16_t* source, uint32_t length, int32_t to, char* target, uint32_t capacity,
                                 uint32_t* written, const char* replacement, bool* loss)
{
    Held<TextConvWCharToMByte> converter(*this, -1, to);
    return converter ? converter->Convert(source, length, target, capacity, written, 0, replacement, loss)
                     : kNoConverter;
}

}  // namespace fmx
