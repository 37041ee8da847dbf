// text_windows: text between UTF-8 and the UTF-16 of the Win32 API, for the
// Windows halves of the io and console layers (the files, the Shift-JIS
// converter, the console and the command line), one definition for all.
// Compiled on Windows only (text_windows.cpp).
#pragma once

#include <string>
#include <string_view>

namespace kat::win {

/* widen: `s` in code page `code_page` (a Windows code page number: 65001 for
   UTF-8, 932 for Shift-JIS) to UTF-16 through MultiByteToWideChar with
   `flags`; empty when `s` is or when the system converts nothing. Throws
   std::length_error for a text of 1 GiB or more. */
std::wstring widen(unsigned int code_page, unsigned long flags, std::string_view s);

/* append_utf8: UTF-16 text converted to UTF-8 and appended to `out`. */
void append_utf8(std::wstring_view w, std::string& out);

// UTF-8 to UTF-16, and back.
std::wstring wide_of_utf8(std::string_view s);
std::string utf8_of_wide(std::wstring_view w);

}  // namespace kat::win
