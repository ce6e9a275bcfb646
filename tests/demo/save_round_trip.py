#!/usr/bin/env python3
"""The demo saved at a frame plays on as the unsaved one: for both editions and each frame S, a run
with TV2_NATIVE_SAVE_AT=S saves SAVE0001.SAV and prints the golden crc lines unchanged, and a run
with --load-save=SAVE0001.SAV prints "resume: loaded SAVE0001.SAV" and exactly the golden lines S to
the end. A chain (load the save of 300, save again 150 frames later, load that) prints the lines
from 450. On a mismatch both runs stop at the first differing frame with their synchronisation
dumps, and scripts/sync_diff.py names the first difference.

usage: save_round_trip.py TV2_DEMODATA TV2_NATIVE
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing lands in the source tree
from demo_check import report  # noqa: E402
from demo_run_check import DEMO_ARGS, EDITIONS, FRAMES as RECORDED, SYNC_DIFF, crc_lines, demo_environment, golden, run  # noqa: E402

SEED = 0x1234
# The first frame, one inside, and the last recorded frame (the loaded run plays it and the ending).
FRAMES = (1, 300, RECORDED - 1)
# scripts/run.sh --demo's: both houses the computer's.
PLAYBACK = DEMO_ARGS


def first_difference(program, edition, demo, work, frame, save):
    """Both runs stopped at `frame` with their dumps; sync_diff's first difference."""
    dumps = []
    for name, args in (("unsaved", []), ("loaded", ["--load-save=" + os.path.basename(save)])):
        write = os.path.join(work, "dumps", edition, name)
        shutil.rmtree(write, ignore_errors=True)
        shutil.copytree(os.path.dirname(save), write)
        with open(os.path.join(write, EDITIONS[edition]["settings"]), "w") as f:
            f.write(f"[SyncBug]\nPrintCRC={frame}\n")
        run(program, edition, demo, write, work, PLAYBACK + args, {"ASAN_OPTIONS": "detect_leaks=0"},
            demo_environment(edition))
        dumps.append(os.path.join(write, "SYNC0.TXT"))
    compared = subprocess.run([sys.executable, SYNC_DIFF] + dumps, capture_output=True, text=True)
    named = [line for line in compared.stdout.splitlines() if line.startswith("first difference")]
    return f"{edition} at frame {frame}: " + (named[0] if named else compared.stdout + compared.stderr)


def main():
    demodata, program = sys.argv[1], sys.argv[2]
    failures = []

    def expect(condition, what, output):
        if not condition:
            failures.append(f"{what}\n--- output:\n{output[-4000:]}")
        return condition

    with tempfile.TemporaryDirectory() as work:
        demo = os.path.join(work, "demo")
        subprocess.run([demodata, demo], check=True, capture_output=True)
        for edition in EDITIONS:
            switches = demo_environment(edition)
            lines = golden(edition, SEED)
            if not expect(len(lines) > max(FRAMES), f"{edition}: no golden lines", ""):
                continue

            def loaded_run(write, save, extra_env=None):
                status, output = run(program, edition, demo, write, work, PLAYBACK + [f"--load-save={save}"],
                                     extra_env, switches)
                expect(status == 0, f"{edition} load {save}: status {status}", output)
                expect(f"resume: loaded {save}" in output, f"{edition} load {save}: not loaded", output)
                return output

            for frame in FRAMES:
                write = os.path.join(work, "write", edition, str(frame))
                os.makedirs(write)
                status, output = run(program, edition, demo, write, work, PLAYBACK,
                                     {"TV2_NATIVE_SAVE_AT": str(frame)}, switches)
                expect(status == 0 and f"frame {frame}: saved SAVE0001.SAV" in output,
                       f"{edition} save at {frame}: not saved", output)
                expect(crc_lines(output) == lines, f"{edition} save at {frame}: the crc lines moved", output)
                output = loaded_run(write, "SAVE0001.SAV")
                got = crc_lines(output)
                if not expect(got == lines[frame:], f"{edition} load of {frame}: not the golden lines {frame} on",
                              output):
                    differ = next((i for i, (a, b) in enumerate(zip(got, lines[frame:])) if a != b), len(got))
                    failures.append(first_difference(program, edition, demo, work, frame + differ,
                                                     os.path.join(write, "SAVE0001.SAV")))

            write = os.path.join(work, "write", edition, "chain")
            os.makedirs(write)
            run(program, edition, demo, write, work, PLAYBACK, {"TV2_NATIVE_SAVE_AT": "300"}, switches)
            output = loaded_run(write, "SAVE0001.SAV", {"TV2_NATIVE_SAVE_AT": "150,SAVE0002.SAV"})
            expect("frame 150: saved SAVE0002.SAV" in output, f"{edition} chain: the second save", output)
            output = loaded_run(write, "SAVE0002.SAV")
            expect(crc_lines(output) == lines[450:], f"{edition} chain: not the golden lines 450 on", output)
    return report("save_round_trip", failures)


if __name__ == "__main__":
    sys.exit(main())
