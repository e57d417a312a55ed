// What the core needs to know of the platform it runs on, handed over by the platform as data.
#pragma once

#include <string>
#include <vector>

#include "release_check.h"

namespace dunmoral {

struct PlatformFacts {
    // The characters that end a folder in the program's own path ("\\:" on Windows).
    std::string pathSeparators = "/";
    // The command example names "start /wait" as a Windows batch does; a shell runs the bare name.
    bool batchExample = false;
    // Options may also be written the Windows way ("/?", "/appear:S", "/timeout:S").
    bool windowsOptions = false;
    // The upper case of the release page's bytes, in the text's own encoding.
    zusatz::UpperCaseFn upperCase = zusatz::AsciiUpperCase;
    // The window systems that --backend can name; none where there is only one.
    std::vector<std::string> windowSystems;
};

}  // namespace dunmoral
