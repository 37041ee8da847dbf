// program_files: the files installed with the program, found beside it
// wherever the installation was put (not where it was built from).
#pragma once

#include <string>

namespace kat {

/* program_folder: the folder of the running program's executable, "/"
   between its folders, without a final "/"; empty when the system does not
   tell (then only names given by the user can be used).
   POSIX: from /proc/self/exe (Linux); Windows: GetModuleFileNameW, in UTF-8.
   Each platform's file defines it: program_files_posix.cpp or
   program_files_windows.cpp. */
std::string program_folder();

/* installed_data_path: where a data file shipped with the program may
   stand, in the order to try: <folder>/../share/kat/NAME (the layout of
   `cmake --install`: bin/kat beside share/kat) and <folder>/share/kat/NAME
   (the build tree and the Windows zip, the program beside share/kat).
   candidate 0 or 1 of them; empty when folder is. */
std::string installed_data_path(const std::string& folder, const std::string& name, int candidate);
inline constexpr int kInstalledDataCandidates = 2;

}  // namespace kat
