# Cross-build for 32-bit Windows (the shipped dunmoral.exe) with Debian's MinGW-w64.
# Nothing built here runs on this machine: its kernel has no 32-bit support for Wine.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(dunmoral_mingw i686-w64-mingw32)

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
