// Atoms interned from a table of names, each beside the member of a struct it fills.
#pragma once

#include <X11/Xlib.h>

#include <array>
#include <cstddef>
#include <utility>

namespace dunmoral::linux_platform {

// Every window of a Dunmoral carries this property: the program's file name, which its class
// follows, may be any (a copy or a link under another name).
inline constexpr char OwnWindowAtomName[] = "_DUNMORAL_WINDOW";

template <class Atoms, std::size_t Count>
using AtomNames = std::array<std::pair<const char*, Atom Atoms::*>, Count>;

// All of them in one round trip.
template <class Atoms, std::size_t Count>
void InternAtoms(Display* display, const AtomNames<Atoms, Count>& names, Atoms& atoms) {
    std::array<char*, Count> texts{};
    std::array<Atom, Count> values{};
    for (std::size_t i = 0; i < Count; ++i) texts[i] = const_cast<char*>(names[i].first);
    XInternAtoms(display, texts.data(), static_cast<int>(Count), False, values.data());
    for (std::size_t i = 0; i < Count; ++i) atoms.*names[i].second = values[i];
}

}  // namespace dunmoral::linux_platform
