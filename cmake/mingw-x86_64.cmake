# Cross-build for 64-bit Windows with Debian's MinGW-w64; CTest runs the programs under Wine.
# This is the build that runs here: the kernel has no 32-bit support, so Wine runs 64-bit code.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(dunmoral_mingw x86_64-w64-mingw32)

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

# CTest and gtest_discover_tests run the test programs through the Wine loader.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
