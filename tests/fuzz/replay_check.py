#!/usr/bin/env python3
"""The seed replay's batches, over a table of made-up targets (replay_check_entries.cpp): every
target of a batch is replayed after one that crashed, none sees another's state, and each failed
one is named with its cause in the summary line.

    replay_check.py PROGRAM SANITIZED
"""
import subprocess
import sys

FAILURES = []


def check(condition, what):
    if not condition:
        FAILURES.append(what)


def run(program, *names):
    return subprocess.run([program, *names], capture_output=True, text=True, timeout=600)


def main():
    program, sanitized = sys.argv[1], sys.argv[2] == "1"
    names = ["passes", "touches_state", "crashes", "finds_no_state", "leaks", "grows"]
    batch = run(program, *names)
    lines = batch.stderr.splitlines()
    started = [line.split()[-1] for line in lines if line.startswith("fuzz_seeds: replaying ")]
    check(started == ["fuzz_" + n for n in names], f"every target started in order: {started}")
    # The crash, the bound and (where a leak check runs) the leak; the state of the one before
    # never reaches the one after.
    failed = ["fuzz_crashes (signal Aborted)"]
    if sanitized:
        # The sanitizers' exit status; the leak's report is the child's own.
        failed.append("fuzz_leaks (exit 1)")
        check("LeakSanitizer: detected memory leaks" in batch.stderr, "the leak check ran in the leaking target's child")
    failed.append("fuzz_grows (exit 1)")
    summary = f"fuzz_seeds: 6 targets replayed, {len(failed)} failed: " + ", ".join(failed)
    check(lines[-1:] == [summary], f"summary {lines[-1:]}, not {summary!r}")
    check(batch.returncode == 1, f"a batch with failures ends with status 1, not {batch.returncode}")
    for name in ("passes", "touches_state", "finds_no_state"):
        check(f"seeds: fuzz_{name}: 1 seeds, " in batch.stderr, f"{name}: its seed line")
    check("fuzz_finds_no_state FAILED" not in batch.stderr, "a target sees no state of the one before it")
    check("fuzz_grows block: 16 bytes in" in batch.stderr and "OVER ITS BOUND" in batch.stderr,
          "the bound's report names the target")

    clean = run(program, "passes", "finds_no_state")
    check(clean.returncode == 0, f"a clean batch passes, not {clean.returncode}")
    check(clean.stderr.splitlines()[-1:] == ["fuzz_seeds: 2 targets replayed, 0 failed"],
          f"clean summary {clean.stderr.splitlines()[-1:]}")
    # One target alone runs in the program's own process, as before batches.
    alone = run(program, "grows")
    check(alone.returncode == 1 and "fuzz_seeds: replaying" not in alone.stderr, "one target alone")
    unknown = run(program, "passes", "nosuch")
    check(unknown.returncode == 64 and "no fuzz target nosuch" in unknown.stderr, "an unknown target")
    for failure in FAILURES:
        print("FAIL:", failure)
    print(f"replay_check: {len(FAILURES)} failures")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
