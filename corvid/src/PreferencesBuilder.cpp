/*
 * Turns the events of an XML reader into a tree of preference items. ParsePreferences runs the
 * reader over a stream with a PreferencesBuilder as its handler. A start tag pushes a new item on
 * a stack, text fills the scalar on top, and an end tag moves the finished item into its parent
 * below. The root dictionary stays at the bottom until TakeRoot hands it over, so that call comes
 * after parsing. Input that does not fit is refused by throwing an XML error code.
 */
#include "corvid/PreferencesBuilder.h"

#include "corvid/PreferencesWriter.h"
#include "XmlSpace.h"

#include <string_view>

namespace __Corvid__ {

namespace {

std::string_view View(const kstd::const_string& s) { return std::string_view(s.data(), s.size()); }

bool IsAllSpace(const kstd::const_string& text)
{
    for (char c : View(text))
        if (!IsXmlSpace(c))
            return false;
    return true;
}

} // namespace

void PreferencesBuilder::OnDocumentEnd(bool success)
{
    // Drops a half-built tree, so that TakeRoot returns null after a failed parse.
    if (!success)
        fStack.clear();
    fStarted = false;
}

void PreferencesBuilder::OnElementStart(const kstd::const_string& name,
                                        const XmlDocumentReader::AttributeList& attributes)
{
    if (fStack.empty()) {
        if (View(name) != kPreferencesRootName)
            throw kXmlErrRootName;
        // The root has an empty key because no parent ever adopts it.
        fStack.push_back(Entry{kstd::const_string(), PreferenceItemPtr(new PreferenceDict)});
        return;
    }
    // The root counts as level one and the new item would be level size() + 1, so kMaxDepth levels
    // are accepted and one more is refused. WithinDepthCap in the writer counts the same way; the
    // two must agree, or saved files could not be loaded.
    if (fStack.size() >= kMaxDepth)
        throw kXmlErrMalformed;

    PreferenceItem* parent = fStack.back().item.get();
    kstd::const_string key;
    // The parent decides which attributes are allowed: exactly one, named key, inside a
    // dictionary, and none inside a list.
    if (dynamic_cast<PreferenceDict*>(parent)) {
        if (attributes.size() != 1)
            throw kXmlErrMalformed;
        if (View(attributes[0].first) != "key")
            throw kXmlErrName;
        if (!PreferenceDict::IsValidKey(attributes[0].second))
            throw kXmlErrValue;
        key = kstd::const_string(attributes[0].second.data(), attributes[0].second.size(),
                                 kstd::const_string::shared);
    } else if (dynamic_cast<PreferenceList*>(parent)) {
        if (!attributes.empty())
            throw kXmlErrMalformed;
    } else {
        throw kXmlErrMalformed;  // a scalar holds no elements
    }
    // An unknown element name throws here, before anything is pushed.
    PreferenceItemPtr item(CreatePreferenceItem(name));
    fStack.push_back(Entry{key, std::move(item)});
}

void PreferencesBuilder::OnElementEnd(const kstd::const_string& name)
{
    // The root stays on the stack at its end tag, since TakeRoot fetches it from there.
    if (fStack.size() == 1) {
        if (View(name) != kPreferencesRootName)
            throw kXmlErrMalformed;
        return;
    }
    if (fStack.empty() || View(name) != View(fStack.back().item->GetTypeName()))
        throw kXmlErrMalformed;
    // Taken off the stack first, so that back() is then the parent. A repeated key shows up only
    // now, when AdoptItem throws and frees the item.
    Entry entry = std::move(fStack.back());
    fStack.pop_back();
    PreferenceItem* parent = fStack.back().item.get();
    // OnElementStart lets only dictionaries and lists have children, so a parent that is no
    // dictionary is a list.
    if (auto* dict = dynamic_cast<PreferenceDict*>(parent))
        dict->AdoptItem(entry.key, entry.item.release());
    else
        static_cast<PreferenceList*>(parent)->Append(entry.item.release());
}

void PreferencesBuilder::OnText(const kstd::const_string& text)
{
    if (!fStack.empty()) {
        if (auto* scalar = dynamic_cast<PreferenceDataBase*>(fStack.back().item.get())) {
            scalar->ParseValue(text);
            return;
        }
    }
    // White space between elements is only layout and is dropped; other text outside a scalar is
    // refused.
    if (!IsAllSpace(text))
        throw kXmlErrMalformed;
}

PreferenceDict* PreferencesBuilder::TakeRoot()
{
    if (fStack.empty())
        return nullptr;
    // The bottom entry was created as a PreferenceDict, which the cast relies on. The caller owns
    // the result, and a second call returns null.
    PreferenceItemPtr root = std::move(fStack.front().item);
    fStack.clear();
    return static_cast<PreferenceDict*>(root.release());
}

std::unique_ptr<PreferenceDict> ParsePreferences(std::istream& in)
{
    PreferencesBuilder builder;
    XmlDocumentReader reader(builder, in);
    reader.Parse();
    return std::unique_ptr<PreferenceDict>(builder.TakeRoot());
}

} // namespace __Corvid__
