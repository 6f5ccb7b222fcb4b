// The host's Help-menu commands: its help book, its documents beside the application and its
// vendor's web pages.
#include "TRHelp.h"

#include <string>

#include "TRHostState.h"
#include "TRMacMenus.h"
#include "kstd/mac/app_utils.h"
#include "mac/AppleHelp.h"
#include "mac/CFString.h"

namespace {

// Where the vendor's pages live; only their paths and queries are fixed.
const char kVendorSite[] = "https://www.example.com";
const char kAdminPage[] = "/redirects/fmp11_admin.html";

// The title has to match a registered help book, since GotoBook passes it on as the book's name.
const char* HelpBook(int16_t version)
{
    if (version < 50)
        return "FileMaker Pro Help";
    return version == 55 ? "FileMaker Pro 11 Help" : "FileMaker Pro 7 Help";
}

bool GotoBook(const char* book)
{
    CFStringRef name = TRCreateCFString(book);
    const bool ok = name && AHGotoPage(name, nullptr, nullptr) == noErr;
    // CFRelease must not be given null, and creating the string can fail.
    if (name)
        CFRelease(name);
    return ok;
}

bool LookupAnchor(const char* book, const char* anchor)
{
    // Either string may fail alone, so each is tested and released separately.
    CFStringRef name = TRCreateCFString(book), mark = TRCreateCFString(anchor);
    const bool ok = name && mark && AHLookupAnchor(name, mark) == noErr;
    if (name)
        CFRelease(name);
    if (mark)
        CFRelease(mark);
    return ok;
}

// A page of the vendor's site; opening a page always answers false.
bool OpenVendorPage(const std::string& pathAndQuery)
{
    // The site ends without a slash, so the path passed in has to begin with one.
    OpenURL((kVendorSite + pathAndQuery).c_str());
    return false;
}

// The page name goes into the query unescaped, so it must already be fit for a URL: "help_forum"
// becomes "?page=help_forum&lang=en".
bool OpenAdminPage(const char* page)
{
    return OpenVendorPage(std::string(kAdminPage) + "?page=" + page + "&lang=en");
}

// An item of the host's folder named by a colon path (":English Extras:FMI:Register_Now.htm").
bool ItemInHostFolder(const char* colonPath, FSRef& item)
{
    FSRef folder;
    UInt8 base[4096];
    if (GetApplicationFolder(&folder) != noErr || FSRefMakePath(&folder, base, sizeof base) != noErr)
        return false;
    std::string path = reinterpret_cast<const char*>(base);
    // Each colon becomes a slash, including the first, which joins the folder and the rest:
    // ":FMI:Go_FileMaker.htm" adds "/FMI/Go_FileMaker.htm". A path without a leading colon would
    // run into the folder's name.
    for (const char* c = colonPath; *c; ++c)
        path += *c == ':' ? '/' : *c;
    // Making the reference fails if nothing exists at the path, which is what ExistsInHostFolder
    // relies on.
    return FSPathMakeRef(reinterpret_cast<const UInt8*>(path.c_str()), &item, nullptr) == noErr;
}

bool ExistsInHostFolder(const char* colonPath)
{
    FSRef item;
    return ItemInHostFolder(colonPath, item);
}

bool OpenDocument(const char* colonPath)
{
    FSRef item;
    return ItemInHostFolder(colonPath, item) && OpenFile(&item, nullptr) == noErr;
}

bool LaunchApplication(const char* colonPath)
{
    FSRef item;
    return ItemInHostFolder(colonPath, item) && RunApplication(&item) == noErr;
}

// Later hosts than 54 get a web page. Hosts before 50 prefer the .html file and fall back to .htm,
// and 50 to 54 have one fixed document.
bool OpenGoFileMaker(int16_t version)
{
    if (version > 54)
        return OpenAdminPage("help_feedback");
    if (version < 50)
        return OpenDocument(ExistsInHostFolder(":FMI:Go_FileMaker.html") ? ":FMI:Go_FileMaker.html"
                                                                          : ":FMI:Go_FileMaker.htm");
    // Without the document there is nothing to open.
    return OpenDocument(":English Extras:FMI:Go_FileMaker.htm");
}

}  // namespace

// The result is true when a help book, document or application was opened. Web pages answer false
// even when opened, so false doesn't prove that nothing happened.
bool OpenFMHelp(int32_t command)
{
    // The order follows commands 141 to 145, which index this table directly.
    static const char* const kDocuments[] = {
        ":English Extras:Electronic Documentation:fmp11_users_guide.pdf",
        ":English Extras:Electronic Documentation:fmp11_tutorial.pdf",
        ":English Extras:Electronic Documentation:fmpa11_development.pdf",
        ":English Extras:Electronic Documentation:fm11_instant_web_publish_en.pdf",
        ":English Extras:Electronic Documentation:fm11_odbc_jdbc_guide_en.pdf",
    };
    const int16_t version = TRHostVersion();
    switch (command) {
    case 134:
    case 135:
        return GotoBook(HelpBook(version));
    // Version 55 has a page of its own for this command; other versions treat it like 138.
    case 137:
        return version == 55 ? OpenAdminPage("help_resource") : OpenGoFileMaker(version);
    case 138:
        return OpenGoFileMaker(version);
    case 139: {
        const char* item = version == 55 ? ":Extensions:Registration:Registration.app"
                                         : ":English Extras:FMI:Register_Now.htm";
        // Version 55 launches the registration application, while versions up to 54 open the HTML
        // document.
        return version > 54 ? LaunchApplication(item) : OpenDocument(item);
    }
    case 141:
    case 142:
    case 143:
    case 144:
    case 145:
        // Command 143, for example, gives index 2, the development guide. A new case here needs an
        // entry in the table.
        return OpenDocument(kDocuments[command - 141]);
    case 146:
        return OpenVendorPage("/support/product/documentation.html");
    case 147:
        return OpenAdminPage("help_consult");
    case 148:
        return OpenAdminPage("help_support");
    case 149:
        return OpenAdminPage("help_forum");
    case 152:
        return LookupAnchor(version > 54 ? "FileMaker Pro 11 Help" : "FileMaker Pro 7 Help", "49290");
    default:  // 136, 140, 150, 151 and anything outside the Help menu
        return false;
    }
}
