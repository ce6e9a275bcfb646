#!/usr/bin/env python3
"""What failed in a build's last ctest run, briefly: each failed program's failure messages, failed
cases and sanitizer reports, so that the end of a long log shows them.

    scripts/failures.py BUILD_DIR [--lines N]

A failed case's output sits among thousands of lines of the other cases' logs: a log cut to its
start and end for showing often loses it, and ctest keeps only the start and end of a long output.
A GoogleTest program's own report (--gtest_output=xml) holds every failure whole.
"""
import argparse
import os
import re
import sys
import xml.etree.ElementTree as ET

RUN = re.compile(r"^\[ RUN      \] ")
FAILED_CASE = re.compile(r"^\[  FAILED  \] ")
EARLY_END = re.compile(r"(Sanitizer|^terminate called|Segmentation|Aborted|\*\*\* Exception)")
# A batch of seed replays names each failed target (tests/fuzz/seed_replay.cpp).
FAILURE = re.compile(r"(: Failure$|^Failure$|: error: |Sanitizer|runtime error:|^terminate called|Segmentation"
                     r"|^fuzz_seeds: \S+ FAILED )")


def sections(log):
    """(name, passed, lines) for each test of ctest's LastTest.log."""
    name, lines, ended = None, [], False
    for line in log:
        line = line.rstrip("\n")
        start = re.match(r"^\d+/\d+ Testing: (.+)$", line)
        if start:
            name, lines, ended = start.group(1), [], False
            continue
        if name is None:
            continue
        if line in ("Test Passed.", "Test Failed."):
            yield name, line == "Test Passed.", lines
            name = None
            continue
        if line == "<end of output>":
            ended = True
        if not ended:
            lines.append(line)


def brief(lines, most):
    """The failure messages with the lines that follow each, the failed cases' names."""
    out, case, taking = [], None, 0
    for line in lines:
        if RUN.match(line):
            case = line
            taking = 0
        if FAILURE.search(line):
            if case and (not out or out[-1] != case):
                out.append(case)
            taking = 12
        if taking > 0:
            out.append(line)
            taking -= 1
        elif FAILED_CASE.match(line):
            out.append(line)
    if not out:
        out = ["(no failure message; the program's last lines:)"] + lines[-30:]
    if len(out) > most:
        out = out[:most] + ["... %d more lines" % (len(out) - most)]
    return out


def from_report(lines, most, run_ended):
    """The failures a GoogleTest program's report of this run holds, or None."""
    for line in lines:
        found = re.search(r'--gtest_output=xml:([^" ]+)', line)
        if found and line.startswith("Command:"):
            break
    else:
        return None
    try:
        # Written before the run's log was last written to, and not a day older.
        if run_ended - os.path.getmtime(found.group(1)) > 86400:
            return None
        root = ET.parse(found.group(1)).getroot()
    except (OSError, ET.ParseError):
        return None
    out = []
    for case in root.iter("testcase"):
        failures = case.findall("failure")
        if not failures:
            continue
        out.append("[  FAILED  ] %s.%s" % (case.get("classname"), case.get("name")))
        for failure in failures:
            out += ["  " + text for text in (failure.text or failure.get("message", "")).splitlines()[:12]]
    if len(out) > most:
        out = out[:most] + ["... %d more lines" % (len(out) - most)]
    return out or None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--lines", type=int, default=80)
    args = parser.parse_args()
    path = os.path.join(args.build, "Testing", "Temporary", "LastTest.log")
    try:
        with open(path, errors="replace") as log:
            failed = [(name, lines) for name, passed, lines in sections(log) if not passed]
    except OSError as e:
        print("scripts/failures.py: %s: %s" % (path, e.strerror), file=sys.stderr)
        return 1
    for name, lines in failed:
        print("==== failed: %s" % name)
        # A program that ended early (a sanitizer, a crash) leaves no report of this run: its
        # output shows why.
        report = from_report(lines, args.lines, os.path.getmtime(path))
        ended_early = any(EARLY_END.search(line) for line in lines)
        for line in report if report and not ended_early else brief(lines, args.lines):
            print("    " + line)
    return 0


if __name__ == "__main__":
    sys.exit(main())
