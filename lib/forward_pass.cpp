// The forward file pass: one line of a table of observed meteors.
#include <stdexcept>

#include "kat.h"

namespace kat {

void forward_line(PassContext&, std::string&) {
    throw std::logic_error("the forward reduction is not built yet");
}

}  // namespace kat
