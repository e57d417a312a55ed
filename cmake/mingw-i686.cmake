# Cross-build for 32-bit Windows (the shipped dunmoral.exe) with Debian's MinGW-w64.
# Nothing built here runs on this machine: its kernel has no 32-bit support for Wine.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(dunmoral_mingw i686-w64-mingw32)
# The shipped program, with the smaller runtime. Its preset builds the program alone: its
# tests are the artifact's checks, and GoogleTest would need the posix model.
set(dunmoral_thread_model win32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
