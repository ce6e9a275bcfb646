#!/usr/bin/env python3
"""Runs the program on the demo data the way scripts/run.sh --demo does, for both editions: the run
starts on the edition's folder, reaches the engine's entry and, while the engine's WinMain is not
built, ends with the "not built" status 69; the data folder is left as it was.

usage: demo_run_check.py TV2_DEMODATA TV2_NATIVE
"""
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing lands in the source tree
from demo_check import report, tree  # noqa: E402


def main():
    demodata, program = sys.argv[1], sys.argv[2]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        demo = os.path.join(work, "demo")
        subprocess.run([demodata, demo], check=True)
        before = tree(demo)
        for edition, title in (("qm", "Morvane"), ("tv2", "Tarvos 2")):
            write = os.path.join(work, "demo-write", edition)
            os.makedirs(write)
            env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", TV2_NATIVE_CRC_LOG="1",
                       HOME=work, TV2_NATIVE_SETTINGS=os.path.join(work, "settings-" + edition), TMPDIR=work)
            # scripts/run.sh's command line of the demo.
            command = [program, f"--game={edition}", "--data-dir", os.path.join(demo, edition), f"--write-dir={write}",
                       "--game-args=-ATTRACT -SPEEDCONTROL", "--run-to=menu-return", "--run-seconds=600"]
            result = subprocess.run(command, env=env, capture_output=True, text=True, timeout=300)
            output = result.stdout + result.stderr
            expected = [f"one-game: starting {title} (--game)", f"run-to: writes go to {write}",
                        "run-to: reached winmain", f"engine: the {title} engine is not built yet"]
            for line in expected:
                if line not in output:
                    failures.append(f"{edition}: no line {line!r}")
            if result.returncode != 69:
                failures.append(f"{edition}: status {result.returncode}, not 69")
            if failures:
                failures.append(f"{edition} output:\n{output}")
        if tree(demo) != before:
            failures.append("the runs changed the data folder")
    return report("demo_run_check", failures)


if __name__ == "__main__":
    sys.exit(main())
