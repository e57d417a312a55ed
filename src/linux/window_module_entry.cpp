// The window module's entry: the Qt window, its desktop services and libcurl.
#include "program_end.h"
#include "qt/qt_toolkit.h"

extern "C" __attribute__((visibility("default"))) dunmoral::linux_platform::Toolkit*
dunmoral_create_toolkit(const char* programPath,
                        const dunmoral::linux_platform::ProgramEndFunctions* programsEnd) {
    dunmoral::linux_platform::UseProgramsEnd(*programsEnd);
    return dunmoral::linux_platform::CreateQtToolkit(programPath);
}
