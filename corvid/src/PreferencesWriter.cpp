/*
 * Writes a preference tree as an XML document that PreferencesBuilder can read back. Write first
 * checks the depth of the whole tree, so a refused tree puts nothing in the stream, then writes
 * the prologue and the root element and passes each root entry to WriteEntry. That method recurses
 * through lists and dictionaries and has scalars write their own values. Entries follow the order
 * of their containers, which lets Preferences::SaveHolding compare the bytes with the file and
 * skip a needless rewrite.
 */
#include "corvid/PreferencesWriter.h"

#include "corvid/PreferencesBuilder.h"

#include <string_view>
#include <utility>
#include <vector>

namespace __Corvid__ {

// The builder compares the root element with this same constant, so files saved under another name
// no longer load after a change.
const char kPreferencesRootName[] = "kestro:preferences";
const char kPreferencesDoctypeId[] = "\"kestro.preferences.dtd\"";

namespace {

std::string_view View(const kstd::const_string& s) { return std::string_view(s.data(), s.size()); }

// Whether the item's levels, counted from `level` for the item itself, stay within the builder's
// cap. Walks with an explicit stack, so a tree of any depth is measured safely.
bool WithinDepthCap(const PreferenceItem& top, size_t level)
{
    std::vector<std::pair<const PreferenceItem*, size_t>> pending{{&top, level}};
    while (!pending.empty()) {
        // A copy, not a reference: pop_back destroys the entry, and the calls to emplace_back
        // below may move the others.
        auto [item, itemLevel] = pending.back();
        pending.pop_back();
        // A level equal to the cap still passes. A scalar in a dictionary in the root is at level
        // 3, since the root is passed in as 1.
        if (itemLevel > PreferencesBuilder::kMaxDepth)
            return false;
        if (auto* list = dynamic_cast<const PreferenceList*>(item)) {
            for (const PreferenceItemPtr& member : list->Items())
                pending.emplace_back(member.get(), itemLevel + 1);
        } else if (auto* dict = dynamic_cast<const PreferenceDict*>(item)) {
            for (const auto& entry : dict->Items())
                pending.emplace_back(entry.second.get(), itemLevel + 1);
        }
    }
    return true;
}

} // namespace

void PreferencesWriter::Write(const PreferenceDict& root)
{
    // A file the builder would refuse is never written: the next load would set it aside.
    if (!WithinDepthCap(root, 1))
        throw kXmlErrMalformed;
    XmlDocumentWriter writer(fOut, true);
    writer.WriteDeclaration("1.0", "UTF-8", false, 2);
    writer.WriteDoctype(kPreferencesRootName, kPreferencesDoctypeId, true, 2);
    writer.BeginElement(kPreferencesRootName, false);
    for (const auto& [key, item] : root.Items())
        WriteEntry(writer, *item, key);
    writer.EndElement(1);
}

// Recursion goes no deeper than the cap, because Write has measured the tree before the first
// call.
void PreferencesWriter::WriteEntry(XmlDocumentWriter& writer, const PreferenceItem& item,
                                   const kstd::const_string& key)
{
    if (auto* list = dynamic_cast<const PreferenceList*>(&item)) {
        writer.BeginElement(View(list->GetTypeName()), false);
        // An empty key marks a list member, for which the builder accepts no attributes.
        // Dictionary entries always have a key, as IsValidKey refuses an empty one.
        if (!key.empty())
            writer.WriteAttribute("key", View(key), '"', true);
        for (const PreferenceItemPtr& member : list->Items())
            WriteEntry(writer, *member, kstd::const_string());
    } else if (auto* dict = dynamic_cast<const PreferenceDict*>(&item)) {
        writer.BeginElement(View(dict->GetTypeName()), false);
        if (!key.empty())
            writer.WriteAttribute("key", View(key), '"', true);
        for (const auto& [entryKey, entry] : dict->Items())
            WriteEntry(writer, *entry, entryKey);
    } else {
        // Relies on every item that is neither list nor dictionary being a PreferenceDataBase. A
        // new kind of container needs its own branch above, and one in WithinDepthCap.
        auto& scalar = static_cast<const PreferenceDataBase&>(item);
        writer.BeginElement(View(scalar.GetTypeName()), true);
        if (!key.empty())
            writer.WriteAttribute("key", View(key), '"', true);
        XmlDocumentWriter::WriterFunc body(new DataItemBodyWriter(scalar));
        writer.WriteText(body, false);
    }
    // Closes the element begun in whichever branch ran, after its children, so that begin and end
    // calls stay paired.
    writer.EndElement(1);
}

} // namespace __Corvid__
