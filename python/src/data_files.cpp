// data_files: the data shipped with the module, found beside the module's own
// file wherever it was installed (build tree, `cmake --install`, `pip
// install`): kat_data/ in the folder of kat.*.so.
#include <dlfcn.h>

#include <string>

#include "module.h"

namespace katpy {

std::string shipped_shower_list() {
    // The shared object that holds this function is the module itself.
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&shipped_shower_list), &info) == 0 || info.dli_fname == nullptr)
        return "kat_data/iau_mdc_showers.psv";
    std::string path(info.dli_fname);
    const std::size_t slash = path.rfind('/');
    path = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return path + "kat_data/iau_mdc_showers.psv";
}

}  // namespace katpy
