#!/usr/bin/env python3
"""Prints the routines of an edition object's engine initialiser list, in order, one a line.

Usage: engine_list.py <edition object> <list section>
The partial link leaves the list's entries as relocations against .text (resolved here through
the object's symbol table) or against the routine's own symbol.
"""
import subprocess
import sys


def main():
    path, section = sys.argv[1:3]
    routines = {}
    for line in subprocess.run(["nm", "--defined-only", path], check=True, capture_output=True,
                               text=True).stdout.splitlines():
        value, kind, name = line.split(maxsplit=2)
        if kind in "tT":
            routines.setdefault(int(value, 16), name)
    entries = []
    for line in subprocess.run(["objdump", "-r", "-j", section, path], check=True, capture_output=True,
                               text=True).stdout.splitlines():
        words = line.split()
        if len(words) != 3 or words[1] != "R_X86_64_64":
            continue
        if words[2].startswith(".text+"):
            target = int(words[2][len(".text+"):], 16)
            entries.append((int(words[0], 16), routines.get(target, "?%#x" % target)))
        else:
            entries.append((int(words[0], 16), words[2]))
    for _, name in sorted(entries):
        print(name)


if __name__ == "__main__":
    main()
