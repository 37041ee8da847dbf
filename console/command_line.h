// command_line: the program's arguments as the byte strings the dialogue and
// the files take (FileSystem in files.h). Each platform's console file
// defines the one its entry point uses.
#pragma once

#include <string>
#include <vector>

namespace kat {

/* command_line_arguments: the arguments after the program name.
   POSIX systems (from main): the bytes as given, in the locale's encoding.
   Windows (from wmain): the UTF-16 arguments in UTF-8, the form file names
   take in the Windows program (any name the system allows, whatever the
   console's code page), with "\" written "/": both separate folders there,
   and the output name rule looks for "/". */
std::vector<std::string> command_line_arguments(int argc, char** argv);
std::vector<std::string> command_line_arguments(int argc, wchar_t** argv);

}  // namespace kat
