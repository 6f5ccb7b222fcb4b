// The per-user registry of processes that take Apple events: one socket per process in a private
// folder, named <type>-<creator>-<pid>.sock (type and creator in hex), and beside it <pid>.info with
// the process's name, bundle path and start time (so that an entry left by a dead process is not
// taken for a later process that got the same pid).
#pragma once

#include <mac/Processes.h>

#include <string>
#include <vector>

namespace macproc {

struct ProcessEntry {
    pid_t pid = 0;
    OSType type = 0;
    OSType creator = 0;
    std::string name;
    std::string bundlePath;
    std::string socketPath;  // empty when the process does not listen
    unsigned long long startTime = 0;  // clock ticks after boot; 0 when unknown
};

// The folder, made private when missing; empty when it is unusable (not ours, not private, a link).
std::string PrivateFolder();
// The current process as registered (or as it would be).
ProcessEntry CurrentEntry();
// The current process and every live registered one, by process id; stale entries are removed.
std::vector<ProcessEntry> ListProcesses();
bool FindProcess(pid_t pid, ProcessEntry& entry);
// The pid a serial number names (kCurrentProcess: ours), or 0.
pid_t PidOf(const ProcessSerialNumber& psn);

// The registry's two file formats. A socket name parses only in the form SocketName writes.
std::string SocketName(OSType type, OSType creator, pid_t pid);
bool ParseSocketName(const char* name, OSType& type, OSType& creator, pid_t& pid);
// An info file: the name and the bundle path on a line each (line breaks become blanks), then the
// start time.
std::string InfoText(const std::string& name, const std::string& bundlePath, unsigned long long startTime);
void ParseInfo(const std::string& text, ProcessEntry& entry);

// Where the current process listens; empty when the folder is unusable or the path too long.
std::string CurrentSocketPath();
// Writes the current process's info file (before its socket is bound) and removes both again.
bool PublishCurrentInfo();
void WithdrawCurrent(const std::string& socketPath);

} // namespace macproc
