/*
 * Keeps the registry of one user's processes as files in a private folder, where a socket's name
 * carries type, creator and pid and the info file carries the rest. Listing reads both, deletes
 * the entries of processes that are gone and sorts the remainder; finding another process searches
 * that list. One static identity, set through the mac::testing functions, supplies the names and
 * paths of the current process, so it has to be set before anything is published. The socket
 * itself is only named and unlinked here, not bound.
 */
#include <mac/processes/Registry.h>

#include <mac/testing/Processes.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace macproc {
namespace {

struct Identity {
    OSType type = 'APPL';
    // The escapes keep two question marks and the closing quote from being read as a trigraph.
    OSType creator = '\?\?\?\?';
    std::string name = program_invocation_short_name;
    std::string bundlePath;
    std::string folder;  // empty: the default
};

Identity& identity()
{
    static Identity id;
    return id;
}

// One line each in the info file, so line breaks cannot be part of a name or path.
std::string OneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

std::string DefaultFolder()
{
    // An empty TMPDIR counts as unset. The effective uid at the end keeps users who share /tmp
    // apart and matches the owner PrivateFolder demands.
    const char* tmp = std::getenv("TMPDIR");
    std::string base = tmp && *tmp ? tmp : "/tmp";
    return base + "/com.kestro.processes." + std::to_string(geteuid());
}

std::string InfoPath(const std::string& folder, pid_t pid)
{
    return folder + "/" + std::to_string(pid) + ".info";
}

// When the process started, from /proc/<pid>/stat (field 22, after the parenthesised name); 0 when
// it cannot be read.
unsigned long long StartTime(pid_t pid)
{
    std::string path = "/proc/" + std::to_string(pid) + "/stat";
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return 0;
    char buffer[1024];
    ssize_t size = read(fd, buffer, sizeof buffer - 1);
    close(fd);
    if (size <= 0)
        return 0;
    buffer[size] = '\0';
    // The process name may itself contain blanks and parentheses, so counting starts at the last
    // closing one.
    const char* field = std::strrchr(buffer, ')');
    if (!field)
        return 0;
    // Fields 3 to 21 lie between the name and the start time.
    for (int skipped = 0; skipped < 20; ++skipped) {
        // The first round stops at the blank before field 3, the twentieth at the blank before
        // field 22.
        field = std::strchr(field + 1, ' ');
        if (!field)
            return 0;
    }
    return std::strtoull(field + 1, nullptr, 10);
}

// The entry's process still runs: its pid is in use, and by the process that registered it when the
// entry recorded a start time.
bool IsAlive(const ProcessEntry& entry)
{
    // Signal 0 only tests whether the pid exists; EPERM means it does but belongs to someone else.
    if (kill(entry.pid, 0) != 0 && errno != EPERM)
        return false;
    if (entry.startTime == 0)
        return true;
    // An unreadable start time counts as alive, so that an entry is not deleted on a guess. An
    // entry with 5000 whose pid now belongs to a process started at 9000 is dead.
    unsigned long long now = StartTime(entry.pid);
    return now == 0 || now == entry.startTime;
}

// When the file cannot be read the entry keeps its start time of 0, and IsAlive then goes by the
// pid alone.
void ReadInfo(const std::string& path, ProcessEntry& entry)
{
    int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    char buffer[4096];
    ssize_t size = read(fd, buffer, sizeof buffer);
    close(fd);
    if (size > 0)
        ParseInfo(std::string(buffer, static_cast<size_t>(size)), entry);
}

bool FileExists(const std::string& path)
{
    struct stat st;
    return !path.empty() && lstat(path.c_str(), &st) == 0;
}

} // namespace

std::string SocketName(OSType type, OSType creator, pid_t pid)
{
    char name[64];
    // For 'APPL', 'LMWR' and pid 1234 this gives 4150504C-4C4D5752-1234.sock.
    std::snprintf(name, sizeof name, "%08X-%08X-%d.sock", unsigned(type), unsigned(creator), int(pid));
    return name;
}

bool ParseSocketName(const char* name, OSType& type, OSType& creator, pid_t& pid)
{
    unsigned t = 0, c = 0;
    int p = 0;
    // sscanf reports 3 as soon as the pid is read, whatever follows it, and also takes lower case
    // and short numbers. Writing the name again and comparing rejects all of these, for example a
    // pid written as 0012.
    if (std::sscanf(name, "%8X-%8X-%d.sock", &t, &c, &p) != 3 || p <= 0)
        return false;
    if (SocketName(t, c, p) != name)  // only names we write ourselves
        return false;
    type = t;
    creator = c;
    pid = p;
    return true;
}

std::string InfoText(const std::string& name, const std::string& bundlePath, unsigned long long startTime)
{
    return OneLine(name) + "\n" + OneLine(bundlePath) + "\n" + std::to_string(startTime) + "\n";
}

void ParseInfo(const std::string& text, ProcessEntry& entry)
{
    // In "Ed\n/A\n77\n" end is 2 and pathEnd is 5, so the path is the 5 - 2 - 1 = 2 characters
    // from index 3 and the time starts at index 6. Fields whose line is missing keep the values
    // the entry had.
    size_t end = text.find('\n');
    entry.name = text.substr(0, end);
    if (end == std::string::npos)
        return;
    size_t pathEnd = text.find('\n', end + 1);
    entry.bundlePath = text.substr(end + 1, pathEnd == std::string::npos ? pathEnd : pathEnd - end - 1);
    if (pathEnd != std::string::npos)
        entry.startTime = std::strtoull(text.c_str() + pathEnd + 1, nullptr, 10);
}

std::string PrivateFolder()
{
    std::string folder = identity().folder.empty() ? DefaultFolder() : identity().folder;
    struct stat st;
    // lstat looks at a link itself, so a link fails the directory test below. If another process
    // makes the folder first, mkdir gives EEXIST and the second lstat examines what is there now.
    if (lstat(folder.c_str(), &st) != 0) {
        if (errno != ENOENT || (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) ||
            lstat(folder.c_str(), &st) != 0)
            return {};
    }
    // Any permission for group or others disqualifies the folder: 0755 & 077 leaves 055, 0700
    // leaves 0.
    if (!S_ISDIR(st.st_mode) || st.st_uid != geteuid() || (st.st_mode & 077) != 0)
        return {};
    return folder;
}

std::string CurrentSocketPath()
{
    std::string folder = PrivateFolder();
    if (folder.empty())
        return {};
    const Identity& id = identity();
    std::string path = folder + "/" + SocketName(id.type, id.creator, getpid());
    // A path as long as sun_path would leave no room for its terminating NUL.
    if (path.size() >= sizeof(sockaddr_un{}.sun_path))
        return {};
    return path;
}

ProcessEntry CurrentEntry()
{
    const Identity& id = identity();
    ProcessEntry entry;
    entry.pid = getpid();
    entry.type = id.type;
    entry.creator = id.creator;
    entry.name = id.name;
    entry.bundlePath = id.bundlePath;
    std::string socket = CurrentSocketPath();
    if (FileExists(socket))
        entry.socketPath = socket;
    return entry;
}

std::vector<ProcessEntry> ListProcesses()
{
    // Our own entry goes in first, so the list is never empty even when the folder is unusable.
    std::vector<ProcessEntry> entries{CurrentEntry()};
    std::string folder = PrivateFolder();
    DIR* dir = folder.empty() ? nullptr : opendir(folder.c_str());
    if (dir) {
        while (dirent* d = readdir(dir)) {
            ProcessEntry entry;
            if (!ParseSocketName(d->d_name, entry.type, entry.creator, entry.pid) || entry.pid == getpid())
                continue;
            entry.socketPath = folder + "/" + d->d_name;
            // The info file has to be read before IsAlive, which compares the start time it holds.
            ReadInfo(InfoPath(folder, entry.pid), entry);
            if (!IsAlive(entry)) {
                unlink(entry.socketPath.c_str());
                unlink(InfoPath(folder, entry.pid).c_str());
                continue;
            }
            // Socket names with the same pid but another type or creator can coexist; the first
            // one read is kept, so each pid appears once.
            auto same = std::find_if(entries.begin(), entries.end(),
                                     [&](const ProcessEntry& e) { return e.pid == entry.pid; });
            if (same == entries.end())
                entries.push_back(entry);
        }
        closedir(dir);
    }
    std::sort(entries.begin(), entries.end(), [](const ProcessEntry& a, const ProcessEntry& b) { return a.pid < b.pid; });
    return entries;
}

bool FindProcess(pid_t pid, ProcessEntry& entry)
{
    if (pid <= 0)
        return false;
    if (pid == getpid()) {
        entry = CurrentEntry();
        return true;
    }
    for (const ProcessEntry& e : ListProcesses()) {
        if (e.pid == pid) {
            entry = e;
            return true;
        }
    }
    return false;
}

pid_t PidOf(const ProcessSerialNumber& psn)
{
    if (psn.highLongOfPSN != 0)
        return 0;
    if (psn.lowLongOfPSN == kCurrentProcess)
        return getpid();
    // 0 and 1 name no registered process, and the upper bound keeps the cast to a signed pid from
    // turning negative.
    if (psn.lowLongOfPSN <= kCurrentProcess || psn.lowLongOfPSN > 0x7FFFFFFF)
        return 0;
    return static_cast<pid_t>(psn.lowLongOfPSN);
}

bool PublishCurrentInfo()
{
    std::string folder = PrivateFolder();
    if (folder.empty())
        return false;
    std::string path = InfoPath(folder, getpid());
    // The text goes to a temporary file that is then renamed, so a reader sees either the old file
    // or the complete new one. A leftover of the same name is removed first because O_EXCL would
    // fail on it.
    std::string temporary = path + ".tmp";
    unlink(temporary.c_str());
    int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return false;
    std::string text = InfoText(identity().name, identity().bundlePath, StartTime(getpid()));
    bool written = write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    // close stands first so that it runs even after a failed write.
    written = close(fd) == 0 && written;
    if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
        unlink(temporary.c_str());
        return false;
    }
    return true;
}

// The socket path comes from the caller, so the right socket goes even if the identity has changed
// since; the info file depends only on folder and pid.
void WithdrawCurrent(const std::string& socketPath)
{
    if (!socketPath.empty())
        unlink(socketPath.c_str());
    std::string folder = PrivateFolder();
    if (!folder.empty())
        unlink(InfoPath(folder, getpid()).c_str());
}

} // namespace macproc

namespace mac::testing {

void SetCurrentProcessIdentity(OSType type, OSType creator, const std::string& name,
                               const std::string& bundlePath)
{
    auto& id = macproc::identity();
    id.type = type;
    id.creator = creator;
    id.name = name;
    id.bundlePath = bundlePath;
}

void SetProcessRegistryFolder(const std::string& folder) { macproc::identity().folder = folder; }

// Asking for the folder also creates it when it is missing.
std::string ProcessRegistryFolder() { return macproc::PrivateFolder(); }

} // namespace mac::testing
