// The program's own ways to end (fatal_exit.h), handed to the modules it loads: a module ends the
// program through them, so that what the program must take back at its end is taken back
// whichever part of it ends it.
#pragma once

namespace dunmoral::linux_platform {

struct ProgramEndFunctions {
    void (*atProgramEnd)(void (*hook)());
    void (*endProgram)(const char* reason);  // never returns
    void (*endProcess)(int exitCode);        // never returns
};

// The program's functions, for the modules it loads.
const ProgramEndFunctions& ThisProgramsEnd();

// In a module: from now on, fatal_exit.h's functions are the program's ones.
void UseProgramsEnd(const ProgramEndFunctions& functions);

}  // namespace dunmoral::linux_platform
