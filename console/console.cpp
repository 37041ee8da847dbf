// The console interface's part shared by every console: the encodings by
// name, as the command line gives them.
#include <cctype>

#include "console.h"

namespace kat {

std::optional<ConsoleEncoding> console_encoding_named(std::string_view name) {
    std::string n(name);
    for (char& c : n) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (n == "sjis" || n == "shift_jis" || n == "shift-jis" || n == "cp932") return ConsoleEncoding::ShiftJis;
    if (n == "utf-8" || n == "utf8") return ConsoleEncoding::Utf8;
    return std::nullopt;
}

}  // namespace kat
