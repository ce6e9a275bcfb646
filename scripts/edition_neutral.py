#!/usr/bin/env python3
"""Which product files do not depend on the edition: each file of every library built per edition
is preprocessed with its base edition's and its expansion's compile command (compile_commands.json
of a configured build), and the two texts compared.

    scripts/edition_neutral.py BUILD_DIR [--jobs N] [--files]

Prints, per library, how many of its files give the same text in both editions, and names the
libraries all of whose files do (those may be EDITION_NEUTRAL, cmake/README.md); --files lists
every file with "same" or "differs". Libraries already compiled once are not listed. Generated
sources must exist (build the library first).
"""
import argparse
import collections
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

UNITY = re.compile(r"/CMakeFiles/(\w+)_(tv2|qm)\.dir/Unity/unity_\d+_cxx\.cxx$")
PLAIN = re.compile(r"/CMakeFiles/(\w+)_(tv2|qm)\.dir/")


def commands(build):
    """{(library, source): {edition: argv without output and input}}."""
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as listing:
        entries = json.load(listing)
    found = collections.defaultdict(dict)
    for entry in entries:
        args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
        if "-o" not in args or "-c" not in args:
            continue
        at = args.index("-o")
        output = args[at + 1]
        del args[at : at + 2]
        at = args.index("-c")
        del args[at : at + 2]
        unity = UNITY.search(entry["file"])
        if unity:
            with open(entry["file"], encoding="utf-8") as batch:
                sources = re.findall(r'#include "([^"]+)"', batch.read())
            library, edition = unity.group(1), unity.group(2)
        else:
            plain = PLAIN.search(output)
            if not plain or "_pch" in plain.group(1):
                continue
            sources, library, edition = [entry["file"]], plain.group(1), plain.group(2)
        for source in sources:
            found[(library, source)][edition] = (args, entry["directory"])
    return {key: value for key, value in found.items() if set(value) == {"tv2", "qm"}}


def digest(job):
    args, directory, source = job
    # Line markers name the same files in both editions; -P drops them all the same.
    run = subprocess.run(args + ["-E", "-P", source], cwd=directory, capture_output=True)
    if run.returncode != 0:
        return "error: " + run.stderr.decode(errors="replace").strip().splitlines()[0]
    return hashlib.sha256(run.stdout).hexdigest()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--files", action="store_true")
    args = parser.parse_args()
    found = commands(args.build)
    keys = sorted(found)
    jobs = [(found[k][ed][0], found[k][ed][1], k[1]) for k in keys for ed in ("tv2", "qm")]
    with ThreadPoolExecutor(max(1, args.jobs)) as pool:
        digests = list(pool.map(digest, jobs))
    per_library = collections.defaultdict(lambda: [0, 0])
    errors = 0
    for i, (library, source) in enumerate(keys):
        base, expansion = digests[2 * i], digests[2 * i + 1]
        same = base == expansion and not base.startswith("error")
        errors += base.startswith("error") or expansion.startswith("error")
        per_library[library][0 if same else 1] += 1
        if args.files:
            print(f"{'same' if same else 'differs'} {library} {os.path.relpath(source)}")
    for library, (same, differs) in sorted(per_library.items()):
        print(f"{library}: {same} of {same + differs} the same{'  (all)' if not differs else ''}")
    whole = [library for library, (same, differs) in sorted(per_library.items()) if not differs]
    print("edition-neutral libraries: " + (" ".join(whole) or "none"))
    if errors:
        print(f"{errors} files could not be preprocessed (counted as differing)", file=sys.stderr)
    return 0


if __name__ == "__main__":
    sys.exit(main())
