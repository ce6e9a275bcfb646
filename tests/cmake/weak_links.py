#!/usr/bin/env python3
"""Lists the weak references of a program that miss a definition of the same name made under
another linkage (a C++ declaration of a function defined extern "C", or the reverse): such a
reference stays null however the program is linked. Exits 1 when there is one.

Usage: weak_links.py <program>
"""
import subprocess
import sys


def demangled(names):
    out = subprocess.run(["c++filt"], input="\n".join(names), check=True, capture_output=True,
                         text=True).stdout.split("\n")
    return out[:len(names)]


def bare(name):
    """The unqualified name of a demangled routine or object, without its parameters."""
    return name.split("(")[0].split("::")[-1].strip()


def main():
    weak, defined = [], set()
    for line in subprocess.run(["nm", sys.argv[1]], check=True, capture_output=True,
                               text=True).stdout.splitlines():
        parts = line.split()
        if len(parts) == 2 and parts[0] == "w":
            weak.append(parts[1].split("@")[0])
        elif len(parts) == 3 and parts[1] not in "Uuw":
            defined.add(parts[2])
    weak = sorted(set(w for w in weak if w not in defined))
    defined = sorted(defined)
    by_bare = {}
    for name, plain in zip(defined, demangled(defined)):
        by_bare.setdefault(bare(plain), []).append(name)
    missed = 0
    for name, plain in zip(weak, demangled(weak)):
        if bare(plain) in by_bare:
            print(f"{name} ({plain}) is never bound: defined as {', '.join(by_bare[bare(plain)])}")
            missed += 1
    return 1 if missed else 0


if __name__ == "__main__":
    sys.exit(main())
