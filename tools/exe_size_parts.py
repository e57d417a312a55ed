#!/usr/bin/env python3
"""Where the bytes of a MinGW executable come from, read from its GNU ld map file (-Wl,-Map).

exe_size_parts.py MAP [--members N]: a Markdown table of the bytes each part of the program puts
into the loaded sections (code, data, read-only data, unwind tables, imports, resources), then
the N largest archive members of the runtime. The sizes are the input sections' own, before the
linker pads each output section to the file alignment, so they sum to a little less than the
file.
"""
import argparse
import collections
import re
import sys

# Output sections that the file carries; .bss takes no room in it, debug sections are stripped.
LOADED = (".text", ".data", ".rdata", ".eh_frame", ".pdata", ".xdata", ".idata", ".CRT",
          ".tls", ".rsrc")

INPUT = re.compile(r"^ (\S+)?\s+0x([0-9a-f]+)\s+0x([0-9a-f]+)\s+(\S.*)$")
OUTPUT = re.compile(r"^(\.\w+|/DISCARD/)\s")

# libstdc++ members by what they serve; the first pattern that matches the member's name wins.
STDCXX_KINDS = (
    ("C++ runtime: locale and facets", r"locale|facets|codecvt|ctype|c\+\+locale|messages|"
     r"monetary|numeric_members|time_members|collate|wlocale|cxx11-shim"),
    ("C++ runtime: streams", r"ios|stream|streambuf|fstream|basic_file|stdio_|globals_io|"
     r"compatibility|iostream"),
    ("C++ runtime: exceptions and RTTI", r"^eh_|^class_type|^si_class|^vmi_class|^tinfo|"
     r"type_info|^pure|^del_|^new_|^bad_|functexcept|stdexcept|system_error|cow-stdexcept|"
     r"^guard|^vterminate|^atexit|^cp-demangle|^fundamental_type|^pointer_type|^pbase|snprintf_lite"),
    ("C++ runtime: strings", r"string"),
)


def part_of(source):
    """The part of the program that an input file belongs to."""
    member = re.search(r"\(([^)]*)\)$", source)
    name = member.group(1) if member else source
    archive = source[: member.start()] if member else ""
    if source.endswith(".res"):
        return "resources (icon, manifest, version)", name
    if re.search(r"\.ltrans\d*\.ltrans\.o$", source):
        # Whole-program optimisation compiles every file of ours, with the templates of the
        # C++ runtime that they instantiate, into one object.
        return "our program (core and Win32 code, optimised as a whole)", "whole-program object"
    if "libdunmoral_core" in archive:
        return "our core (src/core)", name
    if "dunmoral" in archive or "CMakeFiles/dunmoral" in source:
        return "our Win32 code (src/win32)", name
    if "libstdc++" in archive or "libsupc++" in archive:
        for kind, pattern in STDCXX_KINDS:
            if re.search(pattern, name):
                return kind, name
        return "C++ runtime: the rest (threads, containers, chrono)", name
    if "libgcc_eh" in archive or "libgcc" in archive:
        return "libgcc and its unwinder", name
    if "winpthread" in name or "libpthread" in archive:
        return "winpthread", name
    if re.search(r"lib(kernel32|user32|gdi32|shell32|comctl32|wininet|advapi32|msvcrt|ole32|"
                 r"oleaut32|uuid|comdlg32|winspool)\.a", archive):
        return "import tables and stubs", name
    return "MinGW C runtime (crt, mingwex)", name


def read_map(path):
    """(part, member, output section, bytes) for every loaded input section."""
    pieces = []
    section = None
    pending = None  # an input section's name alone on its line, its figures on the next
    with open(path, encoding="utf-8", errors="replace") as lines:
        for line in lines:
            line = line.rstrip("\n")
            out = OUTPUT.match(line)
            if out:
                section = out.group(1)
                pending = None
                continue
            if section not in LOADED:
                continue
            if re.match(r"^ \S+$", line):
                pending = line.strip()
                continue
            got = INPUT.match(line)
            if not got or got.group(4).startswith("*"):
                pending = None
                continue
            name = got.group(1) or pending
            pending = None
            size = int(got.group(3), 16)
            if not name or size == 0 or got.group(4).startswith("0x"):
                continue
            part, member = part_of(got.group(4).strip())
            pieces.append((part, member, section, size))
    return pieces


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("map")
    parser.add_argument("--members", type=int, default=15)
    args = parser.parse_args()
    pieces = read_map(args.map)
    if not pieces:
        sys.exit(f"{args.map}: no loaded input sections found")

    columns = (".text", ".rdata", ".eh_frame", ".data", "other")
    by_part = collections.defaultdict(collections.Counter)
    by_member = collections.Counter()
    for part, member, section, size in pieces:
        by_part[part][section if section in columns else "other"] += size
        if part.startswith(("C++", "libgcc", "winpthread", "MinGW")):
            by_member[f"{part.split(':')[0]}: {member}"] += size

    print("| part | code (.text) | read-only data | unwind tables | data | other | total KB |")
    print("|---|---|---|---|---|---|---|")
    totals = collections.Counter()
    for part, sizes in sorted(by_part.items(), key=lambda item: -sum(item[1].values())):
        totals.update(sizes)
        cells = " | ".join(f"{sizes[c] / 1024:.1f}" for c in columns)
        print(f"| {part} | {cells} | {sum(sizes.values()) / 1024:.1f} |")
    cells = " | ".join(f"{totals[c] / 1024:.1f}" for c in columns)
    print(f"| all | {cells} | {sum(totals.values()) / 1024:.1f} |")
    print()
    print(f"The {args.members} largest runtime members, KB:")
    print()
    for member, size in by_member.most_common(args.members):
        print(f"- {member}: {size / 1024:.1f}")


if __name__ == "__main__":
    main()
