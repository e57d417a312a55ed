// program_end.h in a module that the program loads: the program's own functions, handed over when
// the module is opened, so that its hooks run however the program ends.
#include <cstdlib>

#include "program_end.h"

namespace dunmoral::linux_platform {

namespace {
const ProgramEndFunctions* programsEnd = nullptr;
}  // namespace

void UseProgramsEnd(const ProgramEndFunctions& functions) {
    programsEnd = &functions;
}

void AtProgramEnd(void (*hook)()) {
    programsEnd->atProgramEnd(hook);
}

void EndProgram(const std::string& reason) {
    programsEnd->endProgram(reason.c_str());
    std::_Exit(1);  // the program's function does not return
}

void EndProcess(int exitCode) {
    programsEnd->endProcess(exitCode);
    std::_Exit(exitCode);
}

}  // namespace dunmoral::linux_platform
