# Cross-build for 32-bit Windows (the shipped dunmoral.exe) with Debian's MinGW-w64.
# Nothing built here runs on this machine: its kernel has no 32-bit support for Wine.
set(CMAKE_SYSTEM_PROCESSOR i686)
set(dunmoral_mingw i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)
