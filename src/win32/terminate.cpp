// What an exception that nothing catches does: the process ends at once, as it does after the
// runtime's own handler. That handler first prints the exception's demangled type to standard
// error, which a GUI program has none of; its demangler alone is a tenth of the program's size.
// Defined here, it keeps the runtime's from being linked.
#include <cstdlib>
#include <exception>

namespace __gnu_cxx {

void __verbose_terminate_handler() {
    std::abort();
}

}  // namespace __gnu_cxx
