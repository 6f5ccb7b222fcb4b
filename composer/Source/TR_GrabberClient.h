// The composer's link to the running database host: the names of its open databases and the
// scripts of its front database (answered by the plug-in loaded in it), opening a database,
// bringing the host and a database window forward. All by Apple events to the host's process.
#pragma once

#include "kstd/basic_buffer.h"

#include <mac/AEDataModel.h>
#include <mac/CFString.h>
#include <mac/Files.h>
#include <mac/Processes.h>

#include <functional>
#include <string>

class TR_GrabberClient {
public:
    // The first argument of each operation is the "FileMaker" setting: 1 finds a host 7 or later
    // (creator 'FMP7'), any other value a host 5 or 6 ('FMP5'). Each answers a system error
    // number, 0 for success.
    static long GetFMPSN(ProcessSerialNumber* psn, long hostVersion);
    // Sends 'FMSG'/<eventID> to the host and puts the reply's names into the buffer (each name
    // followed by a line feed, UTF-8); the buffer stays as it was when there are none. Answers 0 once the event could be sent at all:
    // an empty buffer is the caller's only sign that the host or the plug-in did not answer.
    static long GetDataFromPlugin(kstd::basic_buffer<char>& buffer, long hostVersion, unsigned long eventID);
    static long GetFMScripts(kstd::basic_buffer<char>& buffer, long hostVersion);
    static long GetFMDatabases(kstd::basic_buffer<char>& buffer, long hostVersion);
    // These three answer the send's error, else the host's error number from its reply (0 when
    // it names none): a file the host cannot open is a failure, not a delivered event.
    static long OpenDatabase(long hostVersion, const FSSpec& file);
    static long ActivateFM(long hostVersion);
    static long MakeDatabaseActive(long hostVersion, const std::string& windowName);

    // Where failed list requests are told; standard error when nobody says.
    static void SetLog(std::function<void(const std::string& line)> log);

    // The longest list reply taken; a longer one leaves the buffer empty.
    static constexpr Size kMaxReplySize = 1 << 20;
};

// The encoding of every host text: UTF-8.
inline constexpr CFStringEncoding TRGetFileMakerEncoding()
{
    return kCFStringEncodingUTF8;
}
inline constexpr DescType TRGetAETextType()
{
    return 'utf8';
}
inline constexpr long TRGetFileMakerTextEncoding()
{
    return 1;
}
