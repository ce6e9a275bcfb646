#!/usr/bin/env python3
"""scripts/ci_cost.sh on a small tree made here: the product lines it counts, the processor time
per 1,000 of them and each build's split by phase, against values worked out by hand.

    ci_cost_check.py SOURCE_ROOT WORK_DIR
"""
import json
import os
import re
import shutil
import subprocess
import sys
import time

FAILURES = []


def check(what, got, want):
    if got != want:
        FAILURES.append(f"{what}: {got!r}, expected {want!r}")


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as out:
        out.write(text)


def make_tree(tree):
    # Product files: 3 + 2 (the last line without its line end) + 4 = 9 lines.
    write(f"{tree}/launcher/main.cpp", "int main() {\n    return 0;\n}\n")
    write(f"{tree}/winport/core/port.h", "#pragma once\nint Port();")
    write(f"{tree}/engine/map/cell.c", "a\nb\nc\nd\n")
    # Not counted: other kinds of file, other folders, files the clone does not hold.
    write(f"{tree}/engine/map/notes.md", "1\n2\n3\n4\n5\n")
    write(f"{tree}/engine/map/cell.cpp.orig", "1\n2\n")
    write(f"{tree}/tests/engine/map_test.cpp", "1\n2\n3\n4\n5\n6\n7\n")
    write(f"{tree}/bench/bench_map.cpp", "1\n2\n")
    git = ["git", "-C", tree, "-c", "user.name=ci", "-c", "user.email=ci@localhost", "-c", "commit.gpgsign=false"]
    subprocess.run(git + ["init", "-q"], check=True)
    subprocess.run(git + ["add", "."], check=True)
    subprocess.run(git + ["commit", "-q", "-m", "tree"], check=True)
    write(f"{tree}/engine/map/draft.cpp", "1\n2\n3\n")  # untracked

    # The sanitizer build, timed by ninja's wall times (milliseconds).
    asan = f"{tree}/build-asan"
    unit = "engine/map/CMakeFiles/engine_map_tv2.dir/Unity"
    write(f"{asan}/.ninja_log", "".join(
        "\t".join(str(f) for f in fields) + "\n" for fields in [
            ("# ninja log v5",),
            (0, 2000, 0, f"{unit}/unity_0_cxx.cxx.o", "a1"),
            (100, 900, 0, f"{unit}/unity_1_cxx.cxx.o", "a2"),  # an earlier run: not counted
            (2000, 5000, 0, f"{unit}/unity_1_cxx.cxx.o", "a3"),
            (5000, 6500, 0, "engine/map/libengine_map_tv2.a", "a4"),
            (1000, 1500, 0, "tests/engine/map/CMakeFiles/test_engine_map_tv2.dir/Unity/unity_0_cxx.cxx.o", "a5"),
            (6500, 11500, 0, "tests/engine/map/test_engine_map_tv2", "a6"),
            # One step with two outputs: counted once.
            (6500, 8500, 0, "editions/tv2_native_tv2/tv2_native_tv2.o", "a7"),
            (6500, 8500, 0, "editions/tv2_native_tv2/tv2_native_tv2.names", "a7"),
        ]))
    # As a discarded build keeps them: the tests' log and their listing.
    write(f"{asan}/Testing/Temporary/LastTest.log",
          'Start testing\n"tv2.engine-map" time elapsed: 00:01:02.500\n'
          '"Demo.Runs" time elapsed: 00:00:07.000\nEnd testing\n')
    write(f"{asan}/Testing/tests.json", json.dumps({"tests": [
        {"name": "tv2.engine-map", "command": [f"{os.path.realpath(asan)}/tests/engine/map/test_engine_map_tv2"],
         "properties": [{"name": "LABELS", "value": ["engine-map"]}]},
        {"name": "Demo.Runs", "command": ["/usr/bin/python3", "demo_check.py"],
         "properties": [{"name": "LABELS", "value": ["demo"]}]},
    ]}))

    # The shipped build with recorded processor times: an earlier run of the object is left out,
    # the two commands of its last run are added.
    rel = f"{tree}/build-rel"
    obj = "engine/map/CMakeFiles/engine_map_tv2.dir/Unity/unity_0_cxx.cxx.o"
    write(f"{rel}/.ninja_log", f"# ninja log v5\n0\t4000\t0\t{obj}\tr1\n4000\t4100\t0\tengine/map/libengine_map_tv2.a\tr2\n")
    absolute = os.path.realpath(rel)
    write(f"{rel}/.step_times",
          f"{absolute}/{obj}\t1000\t0\t1000.000\n"
          f"{absolute}/{obj}\t2000\t500\t5000.000\n"
          f"{absolute}/{obj}\t400\t100\t5001.000\n"
          f"{absolute}/engine/map/libengine_map_tv2.a\t150\t50\t5002.000\n")


def tables(text):
    """{build: {row name: [numbers...]}} of the tables ci_cost.sh prints for each build."""
    builds, current = {}, None
    for line in text.splitlines():
        m = re.match(r"ci: (build-\w+):$", line)
        if m:
            current = builds.setdefault(m.group(1), {})
            continue
        if current is None or not line.strip():
            continue
        m = re.match(r"(.*?)\s{2,}(?:(\d+)\s+)?(\d+\.\d)\s+(\d+\.\d)\s+(\d+\.\d)\s+(\d+\.\d)(?:\s+(\d+\.\d)%)?$", line)
        if m:
            key = ("target " if "target" in current else "folder ") + m.group(1).strip()
            current[key] = [float(g) if g is not None else None for g in m.groups()[1:]]
        elif line.startswith("target"):
            current["target"] = True
        elif line.startswith("build steps:") or line.startswith("tests:"):
            current[line.split(":")[0]] = line
    return builds


def main():
    root, work = sys.argv[1], sys.argv[2]
    tree = os.path.join(work, "ci_cost_tree")
    shutil.rmtree(tree, ignore_errors=True)
    make_tree(tree)
    start = int(time.time()) - 3600
    run = subprocess.run(["bash", f"{root}/scripts/ci_cost.sh", str(start), "1m30.250s", "0m9.750s", tree],
                         capture_output=True, text=True)
    print(run.stdout, run.stderr)
    check("status", run.returncode, 0)

    m = re.search(r"ci: cost: (\d+) s wall \((\d+):(\d\d)\), (\d+) processor seconds \((\d+) user, (\d+) system\), "
                  r"(\d+) product lines, ([\d.]+) processor seconds per 1,000 lines", run.stdout)
    if not m:
        FAILURES.append("no cost line")
    else:
        wall = int(m.group(1))
        # Started an hour ago; the bound only keeps a stalled machine from failing the check.
        if not 3600 <= wall <= 3600 + 900:
            FAILURES.append(f"wall {wall} s, expected an hour")
        check("minutes", (int(m.group(2)), int(m.group(3))), (wall // 60, wall % 60))
        check("processor seconds", m.group(4, 5, 6), ("100", "90", "10"))
        check("product lines", m.group(7), "9")
        check("per 1,000 lines", m.group(8), "11111.1")

    got = tables(run.stdout)
    asan = got.get("build-asan", {})
    # objects, compile, link, test, total, share
    check("asan folder engine", asan.get("folder engine"), [2.0, 5.0, 1.5, 0.0, 6.5, 7.8])
    check("asan folder tests", asan.get("folder tests"), [1.0, 0.5, 5.0, 62.5, 68.0, 81.4])
    check("asan folder tests (demo)", asan.get("folder tests (demo)"), [0.0, 0.0, 0.0, 7.0, 7.0, 8.4])
    check("asan folder editions", asan.get("folder editions"), [0.0, 0.0, 2.0, 0.0, 2.0, 2.4])
    check("asan folder total", asan.get("folder total"), [3.0, 5.5, 8.5, 69.5, 83.5, None])
    check("asan target test_engine_map_tv2", asan.get("target test_engine_map_tv2"), [1.0, 0.5, 5.0, 62.5, 68.0, 81.4])
    check("asan target demo", asan.get("target demo (scripts)"), [0.0, 0.0, 0.0, 7.0, 7.0, 8.4])
    check("asan target engine_map_tv2", asan.get("target engine_map_tv2"), [2.0, 5.0, 1.5, 0.0, 6.5, 7.8])
    check("asan the rest", asan.get("target (1 more)"), [None, 0.0, 2.0, 0.0, 2.0, None])
    check("asan steps", asan.get("build steps"),
          "build steps: 6 (wall time of each step), wall time from first to last: 11.5 s")
    check("asan tests", asan.get("tests"), "tests: 2 (wall time of each test, 69.5 s in all)")

    rel = got.get("build-rel", {})
    check("rel folder engine", rel.get("folder engine"), [1.0, 3.0, 0.2, 0.0, 3.2, 100.0])
    check("rel steps", rel.get("build steps"),
          "build steps: 2 (processor time of each step), wall time from first to last: 4.1 s")

    # The discarded build's test log is read and left as it was.
    with open(f"{tree}/build-asan/Testing/Temporary/LastTest.log", encoding="utf-8") as log:
        check("test log kept", log.read().count("time elapsed"), 2)

    if FAILURES:
        print("\n".join(FAILURES))
        return 1
    shutil.rmtree(tree, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
