// Builds a tree of preference items from the XML reader's callbacks.
#pragma once

#include "corvid/PreferenceItems.h"
#include "corvid/XmlDocumentReader.h"

#include <vector>

namespace __Corvid__ {

class PreferencesBuilder : public XmlDocumentReader::ElementBuilder {
public:
    // Deepest nesting a file may have (the root counts as one level); deeper files are refused
    // so that loading, saving, copying and destroying never recurse without bound.
    static constexpr size_t kMaxDepth = 100;

    bool IsStarted() const override { return fStarted; }
    void OnDocumentStart() override { fStarted = true; }
    void OnDocumentEnd(bool success) override;
    void OnElementStart(const kstd::const_string& name, const XmlDocumentReader::AttributeList& attributes) override;
    void OnElementEnd(const kstd::const_string& name) override;
    void OnText(const kstd::const_string& text) override;

    // The parsed root dictionary, owned by the caller from then on; null when there is none.
    PreferenceDict* TakeRoot();

private:
    struct Entry {
        kstd::const_string key;
        PreferenceItemPtr item;
    };

    std::vector<Entry> fStack;
    bool fStarted = false;
};

// Parses a whole preferences document; throws XmlException.
std::unique_ptr<PreferenceDict> ParsePreferences(std::istream& in);

} // namespace __Corvid__
