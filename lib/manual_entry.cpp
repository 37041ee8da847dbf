// Manual data entry: the answer "0" builds an input file from questions.
#include <stdexcept>

#include "kat.h"

namespace kat {

std::string manual_entry(Console&, FileSystem&, std::string_view) {
    throw std::logic_error("manual data entry is not built yet");
}

void list_manual_files(Console&, FileSystem&, const std::string&, const std::string&) {}

}  // namespace kat
