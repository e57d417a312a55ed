// The runtime's standard exceptions (std::logic_error and its kin, which every container may
// throw) keep their message in the old, reference-counted std::string. Their object file needs
// seven members of that string, but the one that defines them holds all of the old string,
// and as a Windows link keeps every function of an object that it takes, that was 30 KB.
// These are the same members from the same headers, instantiated here: the link then finds
// them before it would look in the runtime. Should a runtime need another member, it takes
// the runtime's object again (the members here are COMDAT, so both may be linked) and the
// size check of the package says so.
#define _GLIBCXX_USE_CXX11_ABI 0
#include <string>

template void std::string::swap(std::string&);
template std::string& std::string::assign(const std::string&);
template char* std::string::_S_construct(size_type, char, const std::allocator<char>&);
template void std::string::_Rep::_M_destroy(const std::allocator<char>&) throw();
template void std::string::_Rep::_M_dispose(const std::allocator<char>&);
template char* std::string::_Rep::_M_clone(const std::allocator<char>&, size_type);
template std::string::_Rep* std::string::_Rep::_S_create(size_type, size_type,
                                                         const std::allocator<char>&);
