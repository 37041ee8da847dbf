// Fuzz target: free_numbers on arbitrary text: a count within the scanned columns,
// six values that are numbers (never NaN or infinity).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    kat::FreeNumbers g = kat::free_numbers(text, 40);
    if (g.count < 0 || g.count > 40) std::abort();
    for (double v : g.v)
        if (!std::isfinite(v)) std::abort();
    // Blanks only (within the scanned columns): no number at all. (A comma is
    // a separator only behind a number; standing alone it counts as a number
    // that cannot be read.)
    if (text.substr(0, 40).find_first_not_of(' ') == std::string::npos && g.count != 0) std::abort();
    return 0;
}
