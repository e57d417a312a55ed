# The parts of the MinGW-w64 cross-builds that the 32-bit and the 64-bit one share;
# the including file sets CMAKE_SYSTEM_PROCESSOR and dunmoral_mingw (the target triple).
set(CMAKE_SYSTEM_NAME Windows)

# The thread model, dunmoral_thread_model, is the including file's. In the win32 model the
# runtime's own locks are the system's; the posix model links a whole POSIX thread layer
# (winpthread, statically like the rest of the runtime) into every program, a tenth of the
# shipped one's size. GCC 12 has no std::thread or std::mutex in the win32 model, so the
# program's threads are Win32 ones (src/win32/thread_start.h) in either model.
set(CMAKE_C_COMPILER ${dunmoral_mingw}-gcc-${dunmoral_thread_model})
set(CMAKE_CXX_COMPILER ${dunmoral_mingw}-g++-${dunmoral_thread_model})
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

# Whole-program optimisation: the link sees the program at once, inlines across its files and
# drops what is never reached (the shipped program from 307 to 242 KB). GCC 12's MinGW link
# stops with an internal error when it splits the program into partitions, so it takes one.
set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ON)
set(CMAKE_POLICY_DEFAULT_CMP0069 NEW)
string(APPEND CMAKE_EXE_LINKER_FLAGS_INIT " -flto-partition=one")
