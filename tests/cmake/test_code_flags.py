#!/usr/bin/env python3
"""Checks that a build without sanitizers tests the code as it ships: every test object is compiled
with the build type's own flags and no sanitizer, and no test program links a sanitizer runtime or
instrumented code (which objects of a sanitizer build would bring in).

usage: test_code_flags.py BUILD_DIR SOURCE_DIR "BUILD TYPE FLAGS"
"""
import json
import os
import shlex
import subprocess
import sys

SANITIZER_LIBS = ("libasan", "libubsan", "libtsan", "liblsan")
SANITIZER_SYMBOLS = ("__asan_", "__ubsan_handle_", "__tsan_", "__lsan_")


def last_optimisation(args):
    level = None
    for a in args:
        if a.startswith("-O"):
            level = a
    return level


def under(path, root):
    return os.path.abspath(path).startswith(os.path.abspath(root) + os.sep)


def check_compiles(build, source, wanted):
    faults = []
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        commands = json.load(f)
    wanted_level = last_optimisation(wanted)
    tested = 0
    for entry in commands:
        args = entry.get("arguments") or shlex.split(entry["command"])
        directory = entry.get("directory", build)
        output = entry.get("output", "")
        file = entry["file"]
        if not (under(os.path.join(directory, output), os.path.join(build, "tests"))
                or under(os.path.join(directory, file), os.path.join(source, "tests"))):
            continue
        tested += 1
        name = os.path.relpath(os.path.join(directory, output or file), build)
        if any(a.startswith("-fsanitize=") for a in args):
            faults.append(f"{name}: compiled with a sanitizer")
        missing = [w for w in wanted if w not in args]
        if missing:
            faults.append(f"{name}: lacks the build type's flags {' '.join(missing)}")
        if last_optimisation(args) != wanted_level:
            faults.append(f"{name}: optimised with {last_optimisation(args)}, the build type's is {wanted_level}")
    if tested == 0:
        faults.append("compile_commands.json lists no test object")
    return faults


def check_programs(build):
    faults = []
    with open(os.path.join(build, "test-programs.txt"), encoding="utf-8") as f:
        programs = [line.strip() for line in f if line.strip()]
    if not programs:
        return ["test-programs.txt names no test program"]
    for program in programs:
        name = os.path.relpath(program, build)
        if not os.path.exists(program):
            faults.append(f"{name}: not built")
            continue
        dynamic = subprocess.run(["readelf", "-d", program], capture_output=True, text=True, check=True).stdout
        for line in dynamic.splitlines():
            if "(NEEDED)" in line and any(lib in line for lib in SANITIZER_LIBS):
                faults.append(f"{name}: needs {line.split('[')[-1].rstrip(']')}")
        symbols = subprocess.run(["nm", "--format=just-symbols", program], capture_output=True, text=True)
        found = sorted({s for s in symbols.stdout.split() if s.startswith(SANITIZER_SYMBOLS)})
        if found:
            faults.append(f"{name}: holds sanitized code ({', '.join(found[:3])}{', ...' if len(found) > 3 else ''})")
    return faults


def main():
    if len(sys.argv) != 4:
        print(__doc__, file=sys.stderr)
        return 2
    build, source, flags = sys.argv[1], sys.argv[2], shlex.split(sys.argv[3])
    faults = check_compiles(build, source, flags) + check_programs(build)
    for fault in faults:
        print(f"test code: {fault}")
    if faults:
        return 1
    print("test code: every test object has the build type's flags and no test program holds sanitized code")
    return 0


if __name__ == "__main__":
    sys.exit(main())
