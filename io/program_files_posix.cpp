// program_files_posix: the program's folder on Linux (see program_files.h).
#include <unistd.h>

#include <string>

#include "program_files.h"

namespace kat {

std::string program_folder() {
    // /proc/self/exe is the link to the executable (the kernel has followed
    // any symbolic link by which it was started).
    std::string path(4096, '\0');
    const ssize_t n = readlink("/proc/self/exe", path.data(), path.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= path.size()) return {};
    path.resize(static_cast<std::size_t>(n));
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {};
    return path.substr(0, slash);
}

}  // namespace kat
