#!/usr/bin/env python3
"""Where a build's time went: per-target and per-folder compile and link seconds from .ninja_log.

    scripts/build_times.py [BUILD_DIR or .ninja_log] [--targets N] [--depth D]

Times are each step's wall time as ninja saw it; with one step per core and a quiet machine they
are close to CPU time. Only the last run of each output counts, and the outputs of one step are
counted once. "link" is every step that is not an object file: archives, programs, the editions'
partial links and custom commands.
"""
import argparse
import collections
import os
import sys


def read_log(path):
    """The last entry of each output, as {output: (start_ms, end_ms, command_hash)}, with outputs
    relative to the build folder (custom commands log absolute paths)."""
    build = os.path.dirname(os.path.abspath(path)) + "/"
    entries = {}
    with open(path, encoding="utf-8", errors="replace") as log:
        header = log.readline()
        if not header.startswith("# ninja log v"):
            raise SystemExit(f"{path}: not a ninja log")
        for line in log:
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 5:
                continue
            start, end, _mtime, output, command = fields
            if output.startswith(build):
                output = output[len(build):]
            entries[output] = (int(start), int(end), command)
    return entries


def classify(output):
    """(kind, target, folder) of one output path relative to the build folder."""
    parts = output.split("/")
    if "CMakeFiles" in parts:
        at = parts.index("CMakeFiles")
        folder = "/".join(parts[:at]) or "."
        rest = parts[at + 1] if at + 1 < len(parts) else ""
        target = rest[:-4] if rest.endswith(".dir") else rest
        kind = "compile" if output.endswith((".o", ".gch", ".pch")) else "other"
        return kind, target or output, folder
    folder = "/".join(parts[:-1]) or "."
    name = parts[-1]
    if parts[0] == "editions" and len(parts) >= 3:
        return "link", parts[1] + "_edition", "editions"
    if name.startswith("lib") and name.endswith(".a"):
        return "link", name[3:-2], folder
    return "link", name, folder


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("log", nargs="?", default="build-asan", help="build folder or its .ninja_log")
    parser.add_argument("--targets", type=int, default=25, help="how many targets to list (0: all)")
    parser.add_argument("--depth", type=int, default=0,
                        help="cut folders to this many parts (0: whole folder)")
    args = parser.parse_args()

    path = args.log
    if os.path.isdir(path):
        path = os.path.join(path, ".ninja_log")
    if not os.path.isfile(path):
        raise SystemExit(f"{path}: no such file (build first)")

    seen_steps = set()
    by_target = collections.defaultdict(lambda: [0.0, 0.0, 0])
    by_folder = collections.defaultdict(lambda: [0.0, 0.0, 0])
    first, last = None, 0
    for output, (start, end, command) in sorted(read_log(path).items()):
        step = (start, end, command)
        if step in seen_steps:
            continue
        seen_steps.add(step)
        first = start if first is None else min(first, start)
        last = max(last, end)
        kind, target, folder = classify(output)
        if kind == "other":
            kind = "link"
        if args.depth > 0:
            folder = "/".join(folder.split("/")[: args.depth])
        seconds = (end - start) / 1000.0
        column = 0 if kind == "compile" else 1
        for table, key in ((by_target, target), (by_folder, folder)):
            table[key][column] += seconds
            table[key][2] += 1 if kind == "compile" else 0

    def print_table(title, table, limit):
        rows = sorted(table.items(), key=lambda item: -(item[1][0] + item[1][1]))
        total_c = sum(r[0] for r in table.values())
        total_l = sum(r[1] for r in table.values())
        total = total_c + total_l
        width = max([len(title)] + [len(k) for k, _ in rows[: limit or None]])
        print(f"{title:<{width}}  {'objects':>7}  {'compile s':>9}  {'link s':>8}  {'total s':>8}  {'share':>5}")
        for key, (comp, link, objects) in rows[: limit or None]:
            share = 100.0 * (comp + link) / total if total else 0.0
            print(f"{key:<{width}}  {objects:>7}  {comp:>9.1f}  {link:>8.1f}  {comp + link:>8.1f}  {share:>4.1f}%")
        if limit and len(rows) > limit:
            rest = rows[limit:]
            comp = sum(r[1][0] for r in rest)
            link = sum(r[1][1] for r in rest)
            label = f"({len(rest)} more)"
            print(f"{label:<{width}}  {'':>7}  {comp:>9.1f}  {link:>8.1f}  {comp + link:>8.1f}")
        print(f"{'total':<{width}}  {sum(r[2] for r in table.values()):>7}  {total_c:>9.1f}  {total_l:>8.1f}  {total:>8.1f}")

    print_table("folder", by_folder, 0)
    print()
    print_table("target", by_target, args.targets)
    if first is not None:
        print(f"\nsteps: {len(seen_steps)}, wall time from first to last: {(last - first) / 1000.0:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
