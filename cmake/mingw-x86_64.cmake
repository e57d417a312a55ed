# Cross-build for 64-bit Windows with Debian's MinGW-w64; CTest runs the programs under Wine.
# This is the build that runs here: the kernel has no 32-bit support, so Wine runs 64-bit code.
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(dunmoral_mingw x86_64-w64-mingw32)
# GoogleTest's Windows parts need std::mutex, which only the posix model has.
set(dunmoral_thread_model posix)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-common.cmake)

# CTest and gtest_discover_tests run the test programs through the Wine loader.
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/lib/wine/wine64)
