// The inverse file pass: one data line of a table of comet orbits.
#include <stdexcept>

#include "kat.h"

namespace kat {

void inverse_data_line(PassContext&, std::string&) {
    throw std::logic_error("the inverse prediction is not built yet");
}

}  // namespace kat
