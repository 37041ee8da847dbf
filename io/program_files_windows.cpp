// program_files_windows: the program's folder on Windows (see program_files.h).
#include <windows.h>

#include <string>

#include "program_files.h"
#include "text_windows.h"

namespace kat {

std::string program_folder() {
    std::wstring path(32768, L'\0');
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A path too long for the buffer comes back cut, with n equal to the buffer's size, so that
    // counts as failure too.
    if (n == 0 || n >= path.size()) return {};
    path.resize(n);
    std::string utf8 = win::utf8_of_wide(path);
    // Replacing single bytes is sound in UTF-8, where every byte of a multi-byte character is 0x80
    // or above.
    for (char& c : utf8)
        if (c == '\\') c = '/';
    const std::size_t slash = utf8.rfind('/');
    if (slash == std::string::npos) return {};
    return utf8.substr(0, slash);
}

}  // namespace kat
