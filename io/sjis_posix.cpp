// The Shift-JIS converter of POSIX systems: the C library's iconv (part of
// glibc, a library of its own elsewhere). Code page 932 is the Windows form of
// Shift-JIS: it maps the full-width tilde "～", the minus sign and the NEC
// extensions the way the users' files have them, which plain JIS X 0208
// Shift-JIS does not.
#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <string>

#include "sjis_codec.h"

namespace kat::sjis::codec {

namespace {

// A conversion descriptor of iconv, opened once per thread and direction.
class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw std::runtime_error(std::string("text conversion from ") + from + " to " + to +
                                     " is not available on this system");
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts up to the first character iconv refuses (EILSEQ) or finds
    // cut off (EINVAL); returns the bytes of `in` converted.
    std::size_t run(std::string_view in, std::string& out) {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        char* src = const_cast<char*>(in.data());
        std::size_t src_left = in.size();
        char buf[1024];
        for (;;) {
            char* dst = buf;
            std::size_t dst_left = sizeof buf;
            const std::size_t r = iconv(cd_, &src, &src_left, &dst, &dst_left);
            out.append(buf, static_cast<std::size_t>(dst - buf));
            if (r != static_cast<std::size_t>(-1) || errno != E2BIG) break;
        }
        return in.size() - src_left;
    }

private:
    iconv_t cd_;
};

}  // namespace

std::size_t convert(Direction direction, std::string_view in, std::string& out) {
    if (direction == Direction::Utf8ToCp932) {
        thread_local Converter to_sjis("CP932", "UTF-8");
        return to_sjis.run(in, out);
    }
    thread_local Converter to_utf8("UTF-8", "CP932");
    return to_utf8.run(in, out);
}

}  // namespace kat::sjis::codec
