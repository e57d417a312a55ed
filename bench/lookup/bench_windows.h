// The windows of the lookup benchmark, the same on the X server and in memory: one target and
// others alike it (same length, same ending) that none of the benchmark's queries matches.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace dunmoral::bench {

inline constexpr const char* TargetTitle = "notes.txt - Mousepad";
inline constexpr const char* TargetInstance = "mousepad";
inline constexpr const char* TargetClass = "Mousepad";
inline constexpr const char* OtherInstance = "editor";
inline constexpr const char* OtherClass = "Editor";

// "notes-001.txt - Mousepad" and so on: the target's prefix and suffix are there, its name not.
inline std::string OtherTitle(int index) {
    char title[64];
    std::snprintf(title, sizeof title, "notes-%03d.txt - Mousepad", index);
    return title;
}

// Above the kernel's highest process id (2^22), so no running process has it.
inline std::uint32_t OtherProcess(int index) {
    return 0x40000000u + static_cast<std::uint32_t>(index);
}

}  // namespace dunmoral::bench
