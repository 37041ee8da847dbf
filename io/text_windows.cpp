// Text between UTF-8 and UTF-16 through the Win32 conversion functions (see
// text_windows.h). Compiled on Windows only.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <climits>
#include <stdexcept>

#include "text_windows.h"

namespace kat::win {

namespace {

int int_size(std::string_view s) {
    if (s.size() > static_cast<std::size_t>(INT_MAX / 2)) throw std::length_error("text too long to convert");
    return static_cast<int>(s.size());
}

}  // namespace

std::wstring widen(unsigned int code_page, unsigned long flags, std::string_view s) {
    if (s.empty()) return {};
    const int n = ::MultiByteToWideChar(code_page, flags, s.data(), int_size(s), nullptr, 0);
    if (n <= 0) return {};
    std::wstring w(static_cast<std::size_t>(n), L'\0');
    ::MultiByteToWideChar(code_page, flags, s.data(), int_size(s), w.data(), n);
    return w;
}

void append_utf8(std::wstring_view w, std::string& out) {
    if (w.empty()) return;
    const int wn = static_cast<int>(w.size());
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, w.data(), wn, nullptr, 0, nullptr, nullptr);
    if (n <= 0) return;
    const std::size_t at = out.size();
    out.resize(at + static_cast<std::size_t>(n));
    ::WideCharToMultiByte(CP_UTF8, 0, w.data(), wn, out.data() + at, n, nullptr, nullptr);
}

std::wstring wide_of_utf8(std::string_view s) { return widen(CP_UTF8, 0, s); }

std::string utf8_of_wide(std::wstring_view w) {
    std::string s;
    append_utf8(w, s);
    return s;
}

}  // namespace kat::win
