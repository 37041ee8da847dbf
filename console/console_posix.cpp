// The POSIX side of the console: the locale's encoding, the terminal, the
// standard descriptors and the command line. Compiled on every system but
// Windows.
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "command_line.h"
#include "console.h"
#include "stdio_console.h"

namespace kat {

namespace {

// The locale of the character set: the first of LC_ALL, LC_CTYPE, LANG that
// is set; null when none is.
const char* ctype_locale() {
    for (const char* v : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* s = std::getenv(v);
        if (s && *s) return s;
    }
    return nullptr;
}

/* PosixConsole: the shared console of standard input, output and error, with
   the terminal told by isatty. */
class PosixConsole final : public system::StdioConsole {
public:
    using StdioConsole::StdioConsole;
    bool is_terminal() const override { return ::isatty(0) == 1; }
    bool errors_at_terminal() const override { return ::isatty(2) == 1; }
};

/* keep_standard_descriptors: a standard input, output or error that the
   caller closed is opened on /dev/null. Otherwise the next file opened would
   take its number: the dialogue would read its answers from the input file,
   or write its prompts into the output file. */
void keep_standard_descriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        int n = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (n >= 0 && n != fd) {
            ::dup2(n, fd);
            ::close(n);
        }
    }
}

}  // namespace

/* make_system_console: each stream's encoding by stream_is_utf8 (a
   terminal under a C or unset locale gets UTF-8, a pipe or file Shift-JIS);
   typed text is taken in the encoding of standard input's terminal, or of
   standard output when the answers come from a file. SIGPIPE is ignored
   from here on, so that a console that went away is a failed write, not a
   silent death of the run. */
std::unique_ptr<Console> make_system_console(ConsoleEncoding encoding) {
    keep_standard_descriptors();
    std::signal(SIGPIPE, SIG_IGN);
    const char* ctype = ctype_locale();
    const bool out = system::stream_is_utf8(encoding, ctype, ::isatty(1) == 1);
    const bool err = system::stream_is_utf8(encoding, ctype, ::isatty(2) == 1);
    const bool typed = ::isatty(0) == 1 ? system::stream_is_utf8(encoding, ctype, true) : out;
    return std::make_unique<PosixConsole>(typed, out, err);
}

std::vector<std::string> command_line_arguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace kat
