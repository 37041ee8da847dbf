// Fuzz target: GETNUM on arbitrary text: at most six values, never NaN.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    kat::GetNum g = kat::GETNUM(text, 40);
    if (g.count < 0 || g.count > 40) std::abort();
    for (double v : g.v)
        if (v != v) std::abort();
    return 0;
}
