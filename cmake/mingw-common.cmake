# The parts of the MinGW-w64 cross-builds that the 32-bit and the 64-bit one share;
# the including file sets CMAKE_SYSTEM_PROCESSOR and dunmoral_mingw (the target triple).
set(CMAKE_SYSTEM_NAME Windows)

# The posix thread model gives the whole standard thread library; its winpthread is linked
# statically like the rest of the runtime.
set(CMAKE_C_COMPILER ${dunmoral_mingw}-gcc-posix)
set(CMAKE_CXX_COMPILER ${dunmoral_mingw}-g++-posix)
set(CMAKE_RC_COMPILER ${dunmoral_mingw}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${dunmoral_mingw})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# A static C and C++ runtime: the programs need only DLLs that every Windows has.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Each function and datum in a section of its own, so that the link keeps only what is
# reached: the static runtime's archives are built the same way.
set(CMAKE_C_FLAGS_INIT "-ffunction-sections -fdata-sections")
set(CMAKE_CXX_FLAGS_INIT "-ffunction-sections -fdata-sections")
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -Wl,--gc-sections")
