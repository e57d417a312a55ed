// The program's arguments: the shell's split when it gives one, else a splitter of our own
// over the 8-bit command line saved at process start.
#pragma once

#include <cstdint>
#include <string>

#include "services.h"

namespace dunmoral::zusatz {

// Count mode (Index 0 on entry): Index becomes the number of arguments behind the program
// name, -1 for a text that is empty or only spaces. Fetch mode (Index >= 1): Arg becomes
// argument number Index, or empty when there are fewer; Index is left as it was.
void SplitCommandLine(const std::string& commandLine, std::int32_t& Index, std::string& Arg);

// The number of arguments behind the program name (-1 on the fallback path for an empty text).
std::int32_t ArgCount(CommandLineSource& source);

// Argument Index: 0 is the program file's full path; out of range gives the empty text.
std::string ArgStr(CommandLineSource& source, std::int32_t Index);

// The file name of `path` without folder and extension: the part after the last of the
// platform's path `separators`, cut before its last dot.
std::string ExeBaseName(const std::string& path, const std::string& separators);

}  // namespace dunmoral::zusatz
