/*
 * Translates between type identifiers and their file extensions or MIME types through one fixed
 * table, searched from the top in both directions. Each call with usable arguments first reports
 * its name and arguments through MacGraphicsRecord, then answers with a new string that the caller
 * must release. A null argument returns null before anything is reported.
 */
#include <mac/UTType.h>

#include <cstring>
#include <string>

extern "C" void MacGraphicsRecord(const char* line);

namespace {

struct Known {
    const char* identifier;
    const char* extension;
    const char* mime;
};
constexpr Known kKnown[] = {
    {"public.plain-text", "txt", "text/plain"}, {"public.html", "html", "text/html"},
    {"public.png", "png", "image/png"},         {"public.jpeg", "jpeg", "image/jpeg"},
    {"public.xml", "xml", "application/xml"},   {"com.adobe.pdf", "pdf", "application/pdf"},
};

std::string Text(CFStringRef text) {
    char buffer[1024] = "";
    CFStringGetCString(text, buffer, sizeof buffer, kCFStringEncodingUTF8);
    return buffer;
}

// The result follows the Create rule: the caller owns one reference.
CFStringRef Make(const std::string& text) {
    return CFStringCreateWithCString(kCFAllocatorDefault, text.c_str(), kCFStringEncodingUTF8);
}

bool IsExtensionClass(CFStringRef tagClass) { return Text(tagClass) == "public.filename-extension"; }

}  // namespace

extern "C" {

const CFStringRef kUTTagClassFilenameExtension = CFSTR("public.filename-extension");
const CFStringRef kUTTagClassMIMEType = CFSTR("public.mime-type");

CFStringRef UTTypeCreatePreferredIdentifierForTag(CFStringRef inTagClass, CFStringRef inTag,
                                                  CFStringRef inConformingToUTI) {
    if (!inTagClass || !inTag) return nullptr;
    std::string tag = Text(inTag);
    MacGraphicsRecord(("UTTypeCreatePreferredIdentifierForTag(" + Text(inTagClass) + "," + tag + ")").c_str());
    // A tag class other than the filename extension is compared with the MIME column. The
    // comparison is exact and case-sensitive.
    for (const Known& known : kKnown)
        if (tag == (IsExtensionClass(inTagClass) ? known.extension : known.mime)) return Make(known.identifier);
    // A tag without a row still gets an identifier: "foo" becomes "dyn.foo".
    // UTTypeCopyPreferredTagWithClass has no row for that identifier and answers null.
    return Make("dyn." + tag);
}

CFStringRef UTTypeCopyPreferredTagWithClass(CFStringRef inUTI, CFStringRef inTagClass) {
    if (!inUTI || !inTagClass) return nullptr;
    std::string identifier = Text(inUTI);
    MacGraphicsRecord(("UTTypeCopyPreferredTagWithClass(" + identifier + "," + Text(inTagClass) + ")").c_str());
    for (const Known& known : kKnown)
        if (identifier == known.identifier) return Make(IsExtensionClass(inTagClass) ? known.extension : known.mime);
    return nullptr;
}

}  // extern "C"
