// The temporaries a save writes beside the file it replaces: made held by their writer, and removed
// once a killed save left them. POSIX only: on Windows a live writer's open file cannot be deleted,
// which needs no lock test.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>

namespace kstd {

// Makes a new file from `pattern`, a path ending in "XXXXXX" as mkstemp takes it (the X become the
// name's unique part): created exclusively, never through a link, mode 0600, closed on exec (a
// program started meanwhile inherits neither it nor its lock), and held by an exclusive flock for
// as long as the returned descriptor stays open. When a clean-up removed the file before the lock
// was had, another name is made.
// Where the file system has no locks (flock answers ENOLCK, EOPNOTSUPP, ENOSYS or EINVAL) the file
// is made and answered all the same, unheld, as saves made them before they took locks: nothing
// tells other saves that it is in use, and a clean-up there leaves every temporary (it cannot tell
// a live writer's from a killed one's), so the caller removes its own when the save ends either way.
// Any other failure of the lock removes the file again. The descriptor, or -1 with errno set.
int make_held_temporary(std::string& pattern);

// Whether a name in the folder is one of the temporaries to clean up.
using temporary_name_test = std::function<bool(const std::string& name)>;

// Unlinks each entry of the folder whose name passes the test and which is a regular file of the
// effective user that nobody holds: a writer keeps an exclusive flock on its temporary while it
// writes it, and the system drops the lock of a writer that dies. Links, folders, pipes and files
// of other users stay, and so does a file that took the name after it was looked at, and every
// file where the file system has no locks.
void remove_unheld_temporaries(const std::string& folder, const temporary_name_test& is_temporary);

// Writes the folder's entries to disk, so that a rename or a link just made in it survives a power
// loss. False, with errno set, when the folder cannot be opened or synced.
bool sync_folder(const std::string& folder);

// Whether an error of flock says that the file system has no locks (an NFS mount without its lock
// service, for one), rather than that someone holds the lock.
bool means_no_locks(int error);

// What a wait for a file's exclusive lock came to.
enum class lock_state {
    held,      // the descriptor holds it until it is closed
    no_locks,  // the file system has none (means_no_locks): nothing is held, nothing is kept out
    busy,      // another held it all through the wait
    failed,    // flock failed for another reason, given in errno
};

// Takes an exclusive flock on the open file, trying again every millisecond for about `wait_ms`
// milliseconds while another descriptor holds it: a holder that never lets go fails the wait
// instead of hanging the caller. Over the network the descriptor must be open for writing.
lock_state lock_exclusive_within(int fd, int wait_ms);

// The permissions of a new file: what the process's creation mask leaves of read and write for all.
// The mask is read where the system shows it, not set and put back, which would change it for the
// files other threads make meanwhile; where it cannot be read, the file is private (0600).
mode_t new_file_mode();

} // namespace kstd
