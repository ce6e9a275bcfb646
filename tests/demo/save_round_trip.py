#!/usr/bin/env python3
"""The demo saved at a frame plays on as the unsaved one: for both editions and each frame S (the
frames follow the recording's length, which the golden lines give, and the first kill's frame,
which the run from frame 1 names), a run
with TV2_NATIVE_SAVE_AT=S saves SAVE0001.SAV and prints the golden crc lines unchanged (to
AFTER_SAVE frames past the save, where it stops), and a run
with --load-save=SAVE0001.SAV prints "resume: loaded SAVE0001.SAV" and exactly the golden lines S to
the end. A chain (load the save of 300, save again 150 frames later, load that) prints the lines
from 450 (its first two runs stop once they have saved). On a mismatch both runs stop at the first differing frame with their synchronisation
dumps, and scripts/sync_diff.py names the first difference. Given an edition, only that edition
plays (each edition is a test of its own, half as long).

usage: save_round_trip.py TV2_DEMODATA TV2_NATIVE [tv2|qm]
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing lands in the source tree
from demo_check import report  # noqa: E402
from demo_run_check import (DEMO_ARGS, EDITIONS, SYNC_DIFF, crc_lines, demo_environment, golden, run,  # noqa: E402
                            stop_after)

SEED = 0x1234
# Frames inside the recording that are saved at when the recording is long enough, beside the
# first frame and the last recorded one (the loaded run plays it and the ending). The game saved
# just before its first kill is played is added once the loaded run of frame 1 names that frame
# (TV2_NATIVE_REPORT_KILL).
INSIDE = (300, 900, 1500)
# The chain: the save of CHAIN_FROM loaded, saved again CHAIN_STEP frames on, and that loaded.
CHAIN_FROM, CHAIN_STEP = 300, 150
# scripts/run.sh --demo's: both houses the computer's.
PLAYBACK = DEMO_ARGS
# A save that disturbs the game shows in the frames after it; the loaded run plays on to the end.
AFTER_SAVE = 150


def frames_of(lines):
    """The frames saved at, from the golden lines of a whole run: the recording plays frames 0 to
    N - 1 and the run prints one more line for frame N, which finds it ended."""
    last = len(lines) - 1
    frames = [1] + [f for f in INSIDE if f < last - 1]
    frames.append(last - 1)
    return sorted(set(frames))


KILL = "harness-kill: the first kill falls in frame "


def first_kill(output):
    """The frame whose play first destroyed an object, as the run names it; None without one."""
    named = [line[len(KILL):].strip() for line in output.splitlines() if line.startswith(KILL)]
    return int(named[0]) if len(named) == 1 and named[0].isdigit() else None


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
    if len(sys.argv) not in (3, 4) or sys.argv[3:] not in ([], ["tv2"], ["qm"]):
        print(__doc__)
        return 2
    demodata, program = sys.argv[1], sys.argv[2]
    editions = [edition for edition in EDITIONS if edition in (sys.argv[3:] or EDITIONS)]
    failures = []

    def expect(condition, what, output):
        if not condition:
            failures.append(f"{what}\n--- output:\n{output[-4000:]}")
        return condition

    with tempfile.TemporaryDirectory() as work:
        demo = os.path.join(work, "demo")
        subprocess.run([demodata, demo], check=True, capture_output=True)
        for edition in editions:
            switches = demo_environment(edition)
            lines = golden(edition, SEED)
            if not expect(len(lines) > CHAIN_FROM + CHAIN_STEP + 1, f"{edition}: no golden lines", ""):
                continue
            frames = frames_of(lines)
            switches = dict(switches, TV2_NATIVE_REPORT_KILL="1")
            kill = None

            def loaded_run(write, save, extra_env=None, extra_args=()):
                status, output = run(program, edition, demo, write, work,
                                     PLAYBACK + [f"--load-save={save}"] + list(extra_args), extra_env, switches)
                expect(status == 0, f"{edition} load {save}: status {status}", output)
                expect(f"resume: loaded {save}" in output, f"{edition} load {save}: not loaded", output)
                return output

            while frames:
                frame = frames.pop(0)
                write = os.path.join(work, "write", edition, str(frame))
                os.makedirs(write)
                stop = frame + AFTER_SAVE
                short = stop < len(lines) - 1
                status, output = run(program, edition, demo, write, work, PLAYBACK + (stop_after(stop) if short else []),
                                     {"TV2_NATIVE_SAVE_AT": str(frame)}, switches)
                expect(status == 0 and f"frame {frame}: saved SAVE0001.SAV" in output,
                       f"{edition} save at {frame}: not saved", output)
                expect(crc_lines(output) == (lines[:stop] if short else lines),
                       f"{edition} save at {frame}: the crc lines moved", output)
                if kill is not None and frame == kill - 1:
                    expect(first_kill(output) == kill, f"{edition} save at {frame}: the first kill not at {kill}",
                           output)
                output = loaded_run(write, "SAVE0001.SAV")
                if frame == 1:
                    # No object is lost by frame 1, so the loaded game's first kill is the game's.
                    kill = first_kill(output)
                    if expect(kill is not None and 2 < kill < len(lines) - 1,
                              f"{edition}: no first kill named inside the recording", output):
                        print(f"save_round_trip: {edition}: the first kill falls in frame {kill}: saved at {kill - 1}")
                        frames = sorted(set(frames + [kill - 1]))
                elif kill is not None and frame < kill:
                    expect(first_kill(output) == kill, f"{edition} load of {frame}: the first kill not at {kill}",
                           output)
                got = crc_lines(output)
                if not expect(got == lines[frame:], f"{edition} load of {frame}: not the golden lines {frame} on",
                              output):
                    differ = next((i for i, (a, b) in enumerate(zip(got, lines[frame:])) if a != b), len(got))
                    failures.append(first_difference(program, edition, demo, work, frame + differ,
                                                     os.path.join(write, "SAVE0001.SAV")))

            write = os.path.join(work, "write", edition, "chain")
            os.makedirs(write)
            run(program, edition, demo, write, work, PLAYBACK + stop_after(CHAIN_FROM),
                {"TV2_NATIVE_SAVE_AT": str(CHAIN_FROM)}, switches)
            output = loaded_run(write, "SAVE0001.SAV", {"TV2_NATIVE_SAVE_AT": f"{CHAIN_STEP},SAVE0002.SAV"},
                                stop_after(CHAIN_STEP))
            expect(f"frame {CHAIN_STEP}: saved SAVE0002.SAV" in output, f"{edition} chain: the second save", output)
            output = loaded_run(write, "SAVE0002.SAV")
            chained = CHAIN_FROM + CHAIN_STEP
            expect(crc_lines(output) == lines[chained:], f"{edition} chain: not the golden lines {chained} on",
                   output)
    return report("save_round_trip", failures)


if __name__ == "__main__":
    sys.exit(main())
