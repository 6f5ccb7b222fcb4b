// The registry of text converters: one converter per encoding pair, made on first demand, shared
// while held and dropped with its last holder; and the single-byte tables it builds them from.
#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "fmx/Singleton.h"
#include "fmx/TextConverter.h"

namespace fmx {

class TextMgr : public AbstractMgr<TextMgr> {
public:
    enum : int32_t { kNoConverter = 2 };
    using Pair = std::pair<int32_t, int32_t>;

    // Builds the registry in its storage; called by fmx::Plugin on the init call.
    static TextMgr& CreateInstance() { return Construct(); }

    // The converter of a pair and of kind K with one more reference, or null.
    template <class K>
    K* GetConverter(int32_t from, int32_t to);
    // Gives one reference back; the last one also drops the pair's entry.
    void ReleaseConverter(TextConverter* converter);

    // Converts single-byte text in place through the pair's table.
    int32_t ConvertText(int32_t from, int32_t to, char* bytes, uint32_t length, const char* replacement = nullptr,
                        bool* loss = nullptr);
    int32_t ConvertBytes(int32_t from, const char* source, uint32_t length, int32_t to, char* target,
                         uint32_t capacity, uint32_t* written, const char* replacement = nullptr, bool* loss = nullptr);
    int32_t ConvertToWide(int32_t from, const char* source, uint32_t length, uint16_t* target, uint32_t capacity,
                          uint32_t* written);
    int32_t ConvertFromWide(const uint16_t* source, uint32_t length, int32_t to, char* target, uint32_t capacity,
                            uint32_t* written, const char* replacement = nullptr, bool* loss = nullptr);

    // A new converter for a pair, or null (same encodings, or no table for a byte pair).
    static TextConverter* CreateConverter(const TextMgr& manager, int32_t from, int32_t to);
    // The translation table of a byte pair, or null.
    const uint8_t* TableOf(int32_t from, int32_t to) const;
    size_t ConverterCount() const { return converters_.size(); }

    TextMgr();
    ~TextMgr() override;

private:
    void AddTranslationTables();
    TextConverter* Cached(int32_t from, int32_t to, bool& found) const;
    void Insert(TextConverter* converter);

    std::map<Pair, TextConverter*> converters_;  // plain pointers: the holders own the references
    std::map<Pair, const uint8_t*> tables_;
};

template <class K>
K* TextMgr::GetConverter(int32_t from, int32_t to)
{
    bool found = false;
    TextConverter* cached = Cached(from, to, found);
    K* converter = nullptr;
    if (found) {
        converter = dynamic_cast<K*>(cached);
        if (!converter)
            return nullptr;
    } else {
        TextConverter* made = CreateConverter(*this, from, to);
        converter = dynamic_cast<K*>(made);
        if (!converter) {
            delete made;
            return nullptr;
        }
        Insert(converter);
    }
    converter->AddRef();
    return converter;
}

}  // namespace fmx
