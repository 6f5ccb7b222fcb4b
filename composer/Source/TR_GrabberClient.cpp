/*
 * Each request finds the host among the running processes, builds an Apple event addressed to that
 * process, sends it and waits for the reply. When no host is found, the request ends with the
 * error of the process search and nothing is sent. List requests copy the reply's bytes into the
 * caller's buffer and log what went wrong, while requests sent for their effect turn the reply
 * into one error number. Descs holds the descriptors of one request; the log function is the only
 * state kept between calls.
 */
#include "TR_GrabberClient.h"

#include <mac/AEObjects.h>
#include <mac/AppleEvents.h>

#include <cstdio>
#include <cstring>

namespace {

constexpr AEEventClass kGrabberClass = 'FMSG';
constexpr AEEventID kGetScripts = 'FMGS';
constexpr AEEventID kGetDatabases = 'FMDB';
// At 60 ticks a second the three limits are about 5, 10 and 3 seconds; the caller is held up for
// that long when the host does not answer.
constexpr long kListTimeout = 300;    // ticks
constexpr long kOpenTimeout = 600;
constexpr long kWindowTimeout = 180;

std::function<void(const std::string&)>& TheLog()
{
    static std::function<void(const std::string&)> log;
    return log;
}

void Log(const std::string& line)
{
    if (TheLog())
        TheLog()(line);
    else
        std::fprintf(stderr, "host link: %s\n", line.c_str());
}

// Takes the code apart from its high byte down: 0x464D4442 gives 46, 4D, 44 and 42, which is
// "FMDB".
std::string FourChars(unsigned long code)
{
    const char chars[] = {char(code >> 24), char(code >> 16), char(code >> 8), char(code), 0};
    return chars;
}

// Descriptors disposed of when the operation ends, whichever way.
struct Descs {
    AEAddressDesc target;
    AppleEvent event;
    AppleEvent reply;
    // The descriptors start as null ones, so the destructor can dispose of all three even when the
    // request stopped before filling them.
    Descs()
    {
        AEInitializeDesc(&target);
        AEInitializeDesc(&event);
        AEInitializeDesc(&reply);
    }
    ~Descs()
    {
        AEDisposeDesc(&reply);
        AEDisposeDesc(&event);
        AEDisposeDesc(&target);
    }
};

// The event to the host, addressed by its serial number.
OSErr CreateHostEvent(long hostVersion, AEEventClass eventClass, AEEventID eventID, AETransactionID transaction,
                      Descs& descs)
{
    ProcessSerialNumber psn{};
    if (const long err = TR_GrabberClient::GetFMPSN(&psn, hostVersion))
        return OSErr(err);
    if (const OSErr err = AECreateDesc(typeProcessSerialNumber, &psn, sizeof psn, &descs.target))
        return err;
    return AECreateAppleEvent(eventClass, eventID, &descs.target, kAutoGenerateReturnID, transaction, &descs.event);
}

// The outcome of an event sent for its effect: the send's error, else the host's error number
// from the reply (a handler's failure travels there, not as the send's result); none is success.
long OutcomeOf(OSErr sent, const AppleEvent& reply)
{
    if (sent != noErr)
        return sent;
    SInt32 hostError = 0;
    const OSErr read = AEGetParamPtr(&reply, keyErrorNumber, typeSInt32, nullptr, &hostError, sizeof hostError,
                                     nullptr);
    if (read == errAEDescNotFound)
        return noErr;
    // The low 16 bits count, with their sign: a host that sends -43 as the unsigned value 65493
    // (0xFFD5) is read as -43 too.
    return read != noErr ? long(read) : long(SInt16(hostError));
}

}  // namespace

void TR_GrabberClient::SetLog(std::function<void(const std::string& line)> log)
{
    TheLog() = std::move(log);
}

long TR_GrabberClient::GetFMPSN(ProcessSerialNumber* psn, long hostVersion)
{
    const OSType creator = hostVersion == 1 ? 'FMP7' : 'FMP5';
    // Starting from kNoProcess makes GetNextProcess give the first process. Past the last it
    // answers an error, which ends the loop and tells the caller that no such host runs.
    ProcessSerialNumber current{0, kNoProcess};
    for (;;) {
        if (const OSErr err = GetNextProcess(&current))
            return err;
        ProcessInfoRec info{};
        info.processInfoLength = 60;
        if (GetProcessInformation(&current, &info) != noErr)
            continue;
        if (info.processType == 'APPL' && info.processSignature == creator) {
            if (psn != nullptr)
                *psn = current;
            return noErr;
        }
    }
}

long TR_GrabberClient::GetDataFromPlugin(kstd::basic_buffer<char>& buffer, long hostVersion, unsigned long eventID)
{
    Descs descs;
    if (const OSErr err = CreateHostEvent(hostVersion, kGrabberClass, AEEventID(eventID), kAnyTransactionID, descs))
        return err;
    const std::string request = "'" + FourChars(eventID) + "'";
    const OSErr sent = AESend(&descs.event, &descs.reply, kAEWaitReply, kAENormalPriority, kListTimeout, nullptr,
                              nullptr);
    // From here on the answer is 0 whatever happens: a failed send is logged and the buffer left
    // alone.
    if (sent != noErr) {
        Log(request + " was not answered: error " + std::to_string(sent));
        return noErr;
    }
    SInt32 handlerError = 0;
    if (AEGetParamPtr(&descs.reply, keyErrorNumber, typeSInt32, nullptr, &handlerError, sizeof handlerError,
                      nullptr) == noErr &&
        handlerError != noErr)
        Log(request + " answered error " + std::to_string(handlerError));
    DescType type = 0;
    Size size = 0;
    // The direct object must carry the type typeWildCard itself. Data under another type, text
    // included, counts as no list.
    if (AESizeOfParam(&descs.reply, keyDirectObject, &type, &size) != noErr || type != typeWildCard || size <= 0)
        return noErr;
    if (size > kMaxReplySize) {
        Log(request + " answered " + std::to_string(size) + " bytes, more than the composer takes");
        return noErr;
    }
    const size_t before = buffer.size();
    if (!buffer.resize(size_t(size), false))
        return noErr;
    Size actual = 0;
    // A short or failed read gives the buffer its former length back, so that half a list is not
    // taken for a whole one.
    if (AEGetParamPtr(&descs.reply, keyDirectObject, typeWildCard, &type, buffer.data(), size, &actual) != noErr ||
        actual != size)
        buffer.resize(before);
    return noErr;
}

long TR_GrabberClient::GetFMScripts(kstd::basic_buffer<char>& buffer, long hostVersion)
{
    return GetDataFromPlugin(buffer, hostVersion, kGetScripts);
}

long TR_GrabberClient::GetFMDatabases(kstd::basic_buffer<char>& buffer, long hostVersion)
{
    return GetDataFromPlugin(buffer, hostVersion, kGetDatabases);
}

long TR_GrabberClient::OpenDatabase(long hostVersion, const FSSpec& file)
{
    Descs descs;
    if (const OSErr err = CreateHostEvent(hostVersion, kCoreEventClass, kAEOpenDocuments, 1, descs))
        return err;
    // The file spec as the Mac lays it out: 70 bytes without padding.
    unsigned char spec[70];
    // Copied field by field to offsets 0, 2 and 6 (2 + 4 + 64 = 70), because a compiler may put
    // two bytes of padding before parID.
    std::memcpy(spec, &file.vRefNum, 2);
    std::memcpy(spec + 2, &file.parID, 4);
    std::memcpy(spec + 6, file.name, 64);
    if (const OSErr err = AEPutParamPtr(&descs.event, keyDirectObject, typeFSS, spec, sizeof spec))
        return err;
    // The reply is passed by reference, so OutcomeOf reads it after AESend has filled it.
    return OutcomeOf(AESend(&descs.event, &descs.reply, kAEWaitReply | kAECanSwitchLayer, kAENormalPriority,
                            kOpenTimeout, nullptr, nullptr),
                     descs.reply);
}

long TR_GrabberClient::ActivateFM(long hostVersion)
{
    Descs descs;
    if (const OSErr err = CreateHostEvent(hostVersion, kAEMiscStandards, kAEActivate, 1, descs))
        return err;
    return OutcomeOf(AESend(&descs.event, &descs.reply, kAEWaitReply | kAENeverInteract | kAECanSwitchLayer,
                            kAENormalPriority, kOpenTimeout, nullptr, nullptr),
                     descs.reply);
}

long TR_GrabberClient::MakeDatabaseActive(long hostVersion, const std::string& windowName)
{
    Descs descs;
    if (const OSErr err = CreateHostEvent(hostVersion, 'FMPR', 'GOTO', 1, descs))
        return err;
    AEDesc application;  // the null descriptor: the host itself holds the window
    AEDesc name;
    AEDesc specifier;
    AEInitializeDesc(&application);
    AEInitializeDesc(&name);
    AEInitializeDesc(&specifier);
    if (const OSErr err = AECreateDesc(typeChar, windowName.data(), Size(windowName.size()), &name))
        return err;
    // With true the call disposes of the application and name descriptors itself, which leaves the
    // specifier to dispose of here.
    if (const OSErr err = CreateObjSpecifier(cWindow, &application, formName, &name, true, &specifier))
        return err;
    // The event keeps its own copy of the specifier, so ours can go before the result of the put
    // is looked at.
    const OSErr put = AEPutParamDesc(&descs.event, keyDirectObject, &specifier);
    AEDisposeDesc(&specifier);
    if (put != noErr)
        return put;
    return OutcomeOf(
        AESend(&descs.event, &descs.reply, kAEWaitReply, kAENormalPriority, kWindowTimeout, nullptr, nullptr),
        descs.reply);
}
