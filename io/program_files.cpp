// program_files: the data files shipped with the program (see program_files.h).
#include "program_files.h"

namespace kat {

std::string installed_data_path(const std::string& folder, const std::string& name, int candidate) {
    if (folder.empty()) return {};
    return folder + (candidate == 0 ? "/../share/kat/" : "/share/kat/") + name;
}

}  // namespace kat
