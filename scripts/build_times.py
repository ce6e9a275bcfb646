#!/usr/bin/env python3
"""Where a build's time went: compile, link and test seconds per target and per folder.

    scripts/build_times.py [BUILD_DIR or .ninja_log] [--targets N] [--depth D] [--wall]
    scripts/build_times.py --record LOG [OUTPUT] -- COMMAND...

Build steps are counted in processor seconds (user + system) when the build was configured with
-DTV2_STEP_TIMES=ON, which runs every compile, link and custom step under --record; otherwise, or
with --wall, in the wall time each step took as ninja saw it (close to processor time only on a
quiet machine with one step per core). Only the last run of each output counts, and the outputs of
one step are counted once. "link" is every step that is not an object file: archives, programs,
the editions' partial links and custom commands. "test" is the wall time of the last ctest run's
tests, given to the program each test runs (a script's test to its folder's label).
"""
import argparse
import collections
import json
import os
import resource
import subprocess
import sys
import time


def record(log, output, command):
    """Runs COMMAND and appends its processor time to LOG; returns its status."""
    if not command:
        raise SystemExit("build_times.py --record: no command")
    # What this process's own start-up waited for (a python launcher's shell children) is no
    # part of the step.
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    status = subprocess.call(command)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    user = (after.ru_utime - before.ru_utime) * 1000
    system = (after.ru_stime - before.ru_stime) * 1000
    # One write of a short line to a file opened for appending: parallel steps do not interleave.
    line = f"{os.path.abspath(output) if output else '-'}\t{user:.0f}\t{system:.0f}\t{time.time():.3f}\n"
    fd = os.open(log, os.O_WRONLY | os.O_APPEND | os.O_CREAT, 0o644)
    try:
        os.write(fd, line.encode())
    finally:
        os.close(fd)
    return status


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


def read_step_times(build):
    """{output relative to the build folder: [(processor ms, finished at)]} of the commands
    --record ran, oldest first."""
    path = os.path.join(build, ".step_times")
    if not os.path.isfile(path):
        return None
    prefix = os.path.abspath(build) + "/"
    runs = collections.OrderedDict()
    with open(path, encoding="utf-8", errors="replace") as log:
        for line in log:
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 4:
                continue
            output, user, system, finished = fields
            if output.startswith(prefix):
                output = output[len(prefix):]
            runs.setdefault(output, []).append((int(user) + int(system), float(finished)))
    return runs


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


def read_tests(build):
    """[(target, folder, seconds)] of the last ctest run: each test's time from the run's log,
    given to the program it runs, or to its first label's folder when it runs a script."""
    log = os.path.join(build, "Testing", "Temporary", "LastTest.log")
    if not os.path.isfile(log):
        return []
    # Listing the tests rewrites the log: it is read first and put back.
    with open(log, encoding="utf-8", errors="replace") as text:
        lines = text.readlines()
    # A discarded build (scripts/test.sh --discard) kept its listing of the tests beside the log.
    kept = os.path.join(build, "Testing", "tests.json")
    try:
        if os.path.isfile(kept):
            with open(kept, encoding="utf-8") as listing:
                shown = listing.read()
        else:
            shown = subprocess.run(["ctest", "--show-only=json-v1"], cwd=build, capture_output=True, text=True,
                                   check=True).stdout
        tests = json.loads(shown).get("tests", [])
    except (OSError, subprocess.CalledProcessError, ValueError):
        tests = []
    with open(log, "w", encoding="utf-8") as text:
        text.writelines(lines)
    prefix = os.path.abspath(build) + "/"
    owner = {}
    for test in tests:
        command = test.get("command") or [""]
        program = command[0]
        labels = []
        for prop in test.get("properties", []):
            if prop.get("name") == "LABELS":
                labels = prop.get("value") or []
        if program.startswith(prefix):
            relative = program[len(prefix):]
            owner[test["name"]] = (os.path.basename(relative), os.path.dirname(relative) or ".")
        else:
            label = labels[0] if labels else "unlabelled"
            owner[test["name"]] = (f"{label} (scripts)", f"tests ({label})")
    times = []
    for line in lines:
        if line.startswith('"') and "time elapsed:" in line:
            # '"name" time elapsed: 00:00:01.234'
            elapsed = line.rsplit("time elapsed:", 1)[1].strip()
            h, m, s = elapsed.split(":")
            seconds = int(h) * 3600 + int(m) * 60 + float(s)
            test = line[1 : line.index('"', 1)]
            target, folder = owner.get(test, ("(unknown)", "."))
            times.append((target, folder, seconds))
    return times


def main():
    if len(sys.argv) > 2 and sys.argv[1] == "--record":
        # --record LOG [OUTPUT] -- COMMAND...: a step without outputs passes none.
        rest = sys.argv[3:]
        if "--" not in rest:
            raise SystemExit("usage: build_times.py --record LOG [OUTPUT] -- COMMAND...")
        at = rest.index("--")
        return record(sys.argv[2], rest[0] if at == 1 else "", rest[at + 1 :])

    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("log", nargs="?", default="build-asan", help="build folder or its .ninja_log")
    parser.add_argument("--targets", type=int, default=25, help="how many targets to list (0: all)")
    parser.add_argument("--depth", type=int, default=0,
                        help="cut folders to this many parts (0: whole folder)")
    parser.add_argument("--wall", action="store_true", help="steps' wall time even where processor time was recorded")
    args = parser.parse_args()

    path = args.log
    if os.path.isdir(path):
        path = os.path.join(path, ".ninja_log")
    if not os.path.isfile(path):
        raise SystemExit(f"{path}: no such file (build first)")
    build = os.path.dirname(os.path.abspath(path))
    cpu = None if args.wall else read_step_times(build)

    by_target = collections.defaultdict(lambda: [0.0, 0.0, 0.0, 0])
    by_folder = collections.defaultdict(lambda: [0.0, 0.0, 0.0, 0])
    first, last = None, 0

    def add(kind, target, folder, seconds):
        if args.depth > 0:
            folder = "/".join(folder.split("/")[: args.depth])
        column = {"compile": 0, "link": 1, "test": 2}[kind]
        for table, key in ((by_target, target), (by_folder, folder)):
            table[key][column] += seconds
            table[key][3] += 1 if kind == "compile" else 0

    steps = collections.OrderedDict()
    for output, (start, end, command) in sorted(read_log(path).items()):
        steps.setdefault((start, end, command), []).append(output)
    for (start, end, _command), outputs in steps.items():
        first = start if first is None else min(first, start)
        last = max(last, end)
        kind, target, folder = classify(outputs[0])
        if kind == "other":
            kind = "link"
        if cpu is not None:
            # Recorded under one of the step's outputs, one line per command of the step: those
            # of its last run finished within that run's wall time.
            runs = next((cpu[o] for o in outputs if o in cpu), [])
            window = (end - start) / 1000.0 + 1.0
            seconds = sum(ms for ms, at in runs if at >= runs[-1][1] - window) / 1000.0 if runs else 0.0
        else:
            seconds = (end - start) / 1000.0
        add(kind, target, folder, seconds)
    tests = read_tests(build)
    for target, folder, seconds in tests:
        add("test", target, folder, seconds)

    def print_table(title, table, limit):
        rows = sorted(table.items(), key=lambda item: -sum(item[1][:3]))
        totals = [sum(r[i] for r in table.values()) for i in range(3)]
        total = sum(totals)
        width = max([len(title)] + [len(k) for k, _ in rows[: limit or None]])
        print(f"{title:<{width}}  {'objects':>7}  {'compile s':>9}  {'link s':>8}  {'test s':>8}  {'total s':>8}  {'share':>5}")
        for key, (comp, link, test, objects) in rows[: limit or None]:
            share = 100.0 * (comp + link + test) / total if total else 0.0
            print(f"{key:<{width}}  {objects:>7}  {comp:>9.1f}  {link:>8.1f}  {test:>8.1f}  {comp + link + test:>8.1f}  {share:>4.1f}%")
        if limit and len(rows) > limit:
            rest = rows[limit:]
            sums = [sum(r[1][i] for r in rest) for i in range(3)]
            label = f"({len(rest)} more)"
            print(f"{label:<{width}}  {'':>7}  {sums[0]:>9.1f}  {sums[1]:>8.1f}  {sums[2]:>8.1f}  {sum(sums):>8.1f}")
        print(f"{'total':<{width}}  {sum(r[3] for r in table.values()):>7}  {totals[0]:>9.1f}  {totals[1]:>8.1f}  {totals[2]:>8.1f}  {total:>8.1f}")

    print_table("folder", by_folder, 0)
    print()
    print_table("target", by_target, args.targets)
    print()
    measure = "processor time of each step" if cpu is not None else "wall time of each step"
    print(f"build steps: {len(steps)} ({measure}), wall time from first to last: {(last - first) / 1000.0:.1f} s")
    if tests:
        print(f"tests: {len(tests)} (wall time of each test, {sum(t[2] for t in tests):.1f} s in all)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
