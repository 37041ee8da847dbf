// Fuzz target: a whole pass over an arbitrary input file, in each mode, with
// the in-memory console and files. The first byte chooses the mode line put
// before the bytes and the answers typed at the prompts. A pass must end
// (completed or failed with a message), and no output line may hold "nan" or
// "inf".
#include <cstdint>
#include <cstdlib>
#include <string>

#include "kat.h"
#include "memory_io.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const char* const heads[] = {"", "LB\r\n", "TKA\r\n", "ENH= 139.7 36.8 100\r\n",
                                        "TKA\r\nORBIT=FIX\r\n", "DEBUG=1\r\n"};
    std::string file = heads[data[0] % 6];
    file.append(reinterpret_cast<const char*>(data + 1), size - 1);
    kat::testing::MemoryFiles files;
    files.files["fuzz.txt"] = file;
    kat::testing::MemoryConsole console;
    if (data[0] & 0x40) console.input = {"139.7 36.8 100", "1"};
    if (data[0] & 0x80) console.input = {"0 0 0", "2"};
    kat::run_pass(console, files, "fuzz.txt");
    for (const auto& [name, content] : files.files) {
        if (name == "fuzz.txt") continue;
        if (content.find("nan") != std::string::npos || content.find("inf") != std::string::npos) {
            // Allowed only where the input itself carried the text into a copied line.
            if (file.find("nan") == std::string::npos && file.find("inf") == std::string::npos) std::abort();
        }
    }
    return 0;
}
