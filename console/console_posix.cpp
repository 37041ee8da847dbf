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

bool locale_is_utf8() {
    const char* vars[] = {"LC_ALL", "LC_CTYPE", "LANG"};
    for (const char* v : vars) {
        const char* s = std::getenv(v);
        if (s && *s) {
            std::string t(s);
            for (char& c : t) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return t.find("utf-8") != std::string::npos || t.find("utf8") != std::string::npos;
        }
    }
    return false;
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

/* make_system_console: SIGPIPE is ignored from here on, so that a console
   that went away is a failed write, not a silent death of the run. */
std::unique_ptr<Console> make_system_console(ConsoleEncoding encoding) {
    keep_standard_descriptors();
    std::signal(SIGPIPE, SIG_IGN);
    bool utf8 = encoding == ConsoleEncoding::Utf8 || (encoding == ConsoleEncoding::Auto && locale_is_utf8());
    return std::make_unique<PosixConsole>(utf8);
}

std::vector<std::string> command_line_arguments(int argc, char** argv) {
    return std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc);
}

}  // namespace kat
