// Following symbolic links to the file they stand for, so that a save replaces that file and keeps
// the link. POSIX only.
#pragma once

#include <string>

namespace kstd {

// Follows the chain of symbolic links that `path` starts, at most 40 of them as the system does:
// `target` becomes the path the chain ends in (`path` itself when it names no link, or nothing).
// False, with errno set, when the chain goes on past 40 links (ELOOP) or a link's text does not
// fit a path; `target` is then where the walk stopped.
bool follow_links(const std::string& path, std::string& target);

} // namespace kstd
