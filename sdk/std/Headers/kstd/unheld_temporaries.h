// Removing the temporaries that saves killed half way left beside their files. POSIX only: on
// Windows a live writer's open file cannot be deleted, which needs no lock test.
#pragma once

#include <functional>
#include <string>

namespace kstd {

// Whether a name in the folder is one of the temporaries to clean up.
using temporary_name_test = std::function<bool(const std::string& name)>;

// Unlinks each entry of the folder whose name passes the test and which is a regular file of the
// effective user that nobody holds: a writer keeps an exclusive flock on its temporary while it
// writes it, and the system drops the lock of a writer that dies. Links, folders, pipes and files
// of other users stay, and so does a file that took the name after it was looked at.
void remove_unheld_temporaries(const std::string& folder, const temporary_name_test& is_temporary);

} // namespace kstd
