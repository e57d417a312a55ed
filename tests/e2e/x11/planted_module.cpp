// A stranger's window module, planted where a program that looked in the current folder or on
// the library path would find it: loading it says so and ends the process with a status of its
// own, before any code of the program could run.
#include <cstdio>
#include <cstdlib>

namespace {

__attribute__((constructor)) void RunOnLoad() {
    std::fputs("planted module ran\n", stderr);
    std::_Exit(42);
}

}  // namespace
