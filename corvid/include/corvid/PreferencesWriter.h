// Writes a tree of preference items as one preferences document.
#pragma once

#include "corvid/PreferenceItems.h"
#include "corvid/XmlDocumentWriter.h"

#include <ostream>

namespace __Corvid__ {

extern const char kPreferencesRootName[];      // "kestro:preferences"
extern const char kPreferencesDoctypeId[];     // the system identifier with its quotes

class PreferencesWriter {
public:
    // Renders one scalar's value as element text.
    class DataItemBodyWriter : public XmlDocumentWriter::WriterFunc::AbstractImp {
    public:
        explicit DataItemBodyWriter(const PreferenceDataBase& item) : fItem(item) {}
        void Call(std::ostream& out) override { fItem.WriteValue(out); }

    private:
        const PreferenceDataBase& fItem;
    };

    explicit PreferencesWriter(std::ostream& out) : fOut(out) {}
    // Declaration, document type, the root element and every entry; throws XmlError (3 for a
    // tree nested deeper than the builder reads back, before anything is written).
    void Write(const PreferenceDict& root);

private:
    void WriteEntry(XmlDocumentWriter& writer, const PreferenceItem& item, const kstd::const_string& key);

    std::ostream& fOut;
};

} // namespace __Corvid__
