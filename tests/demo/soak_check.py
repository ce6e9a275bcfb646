#!/usr/bin/env python3
"""Soak runs and scheduled orders on the demo's recorded skirmish, for both editions: with
TV2_NATIVE_SOAK=100 a run writes one soak-mission line and a digest at every game frame divisible
by 100 that it plays (the harness's first pass follows the first logic frame, so a recorded game
shows no frame 0); a second run writes the same soak lines (to AGAIN_FRAMES, where it stops), the
recording of the other seed other digests (over OTHER_FRAMES), and the crc lines stay the golden
file's (the soak changes no state).
With TV2_NATIVE_SOAK_END=300 and --run-to=soak-end the run ends at that milestone with status 0.
TV2_NATIVE_ORDERS runs order lines at their loop passes: the expansion writes a result line for
each, the base edition the orders' own lines; the recording plays back, so the expansion's
"select" is refused ("refused: the game is a playback", result 0) rather than reporting tanks it
cannot keep selected; two runs give the same lines and crc lines (both stop at ORDERS_FRAMES, after
the last order).

usage: soak_check.py TV2_DEMODATA TV2_NATIVE
"""
import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing lands in the source tree
import demo_run_check  # noqa: E402
from demo_run_check import crc_lines, demo_environment, golden  # noqa: E402

ARGS = ["--game-args=-ATTRACT -SPEEDCONTROL -DEMOAI", "--run-to=menu-return"]
ORDERS = {
    "qm": "100 where DHARV;150 list;200 select DTANK all;250 spawn DTANK near DHARV 1 0",
    "tv2": "100 where DHARV;150 count DTANK;200 select DTANK;250 spawn DTANK 1 0",
}
AGAIN_FRAMES = 900
OTHER_FRAMES = 600
ORDERS_FRAMES = 300
ADDRESS = re.compile(r"&(0x[0-9a-fA-F]+|\(nil\))")


def run(program, edition, demo, write, work, args, extra_env):
    """A run with scripts/run.sh --demo's switches, so that both editions write their crc lines."""
    return demo_run_check.run(program, edition, demo, write, work, args, extra_env,
                              switches=demo_environment(edition))


def soak_lines(output):
    return [line for line in output.splitlines() if line.startswith("soak-")]


def harness_lines(output):
    return [ADDRESS.sub("&@", line) for line in output.splitlines() if line.startswith("harness")]


def check_soak(program, edition, demo, other, work, expect):
    write = os.path.join(work, "soak-write", edition)
    os.makedirs(write, exist_ok=True)
    soak = {"TV2_NATIVE_SOAK": "100"}
    status, output = run(program, edition, demo, write, work, ARGS, soak)
    expect(status == 0, f"{edition} soak: status {status}, not 0", output)
    lines = soak_lines(output)
    missions = [line for line in lines if line.startswith("soak-mission ")]
    expect(len(missions) == 1 and re.fullmatch(r"soak-mission DEMO20\.MAP loop \d+ triggers \d+ types \d+",
                                                missions[0] if missions else "") is not None,
           f"{edition} soak: not one soak-mission line of DEMO20.MAP: {missions}", output)
    digests = [line for line in lines if line.startswith("soak-digest ")]
    frames = [int(line.split()[1]) for line in digests]
    crc = crc_lines(output)
    played = max((int(line.split()[1]) for line in crc), default=-1)
    expect(frames == list(range(100, played + 1, 100)) and len(frames) >= 5,
           f"{edition} soak: digests at frames {frames}, the run played to {played}", output)
    pattern = (r"soak-digest \d+ [0-9a-f]{8} technos \d+ player \d+ credits -?\d+ rng [0-9a-f]{8} " +
               (r"uid -?\d+" if edition == "qm" else r"view -?\d+,-?\d+"))
    expect(all(re.fullmatch(pattern, line) for line in digests), f"{edition} soak: a digest line of another form",
           "\n".join(digests))
    kept = golden(edition, demo_run_check.SEEDS[0])
    expect(crc == kept, f"{edition} soak: the crc lines are not the golden file's", output)

    status, again = run(program, edition, demo, write, work, ARGS + demo_run_check.stop_after(AGAIN_FRAMES), soak)
    repeated = soak_lines(again)
    again_digests = [int(line.split()[1]) for line in repeated if line.startswith("soak-digest ")]
    expect(status == 0 and repeated == lines[:len(repeated)] and again_digests == [f for f in frames if f <= AGAIN_FRAMES],
           f"{edition} soak: a second run gave other soak lines", again)

    other_write = os.path.join(work, "soak-write-4661", edition)
    os.makedirs(other_write, exist_ok=True)
    status, seeded = run(program, edition, other, other_write, work, ARGS + demo_run_check.stop_after(OTHER_FRAMES),
                         soak)
    seeded_digests = [line for line in soak_lines(seeded) if line.startswith("soak-digest ")]
    expect(status == 0 and len(seeded_digests) >= 5, f"{edition} soak seed 4661: status {status}", seeded)
    expect(all(a != b for a, b in zip(digests, seeded_digests)),
           f"{edition} soak seed 4661: a digest the same as seed 4660's", seeded)

    status, ended = run(program, edition, demo, write, work, ["--game-args=-ATTRACT -SPEEDCONTROL -DEMOAI",
                                                              "--run-to=soak-end"],
                        {"TV2_NATIVE_SOAK": "100", "TV2_NATIVE_SOAK_END": "300"})
    expect(status == 0, f"{edition} soak-end: status {status}, not 0", ended)
    expect("soak-end DEMO20.MAP played at frame 300" in ended.splitlines(),
           f"{edition} soak-end: no soak-end line for frame 300", ended)
    ended_frames = [int(line.split()[1]) for line in soak_lines(ended) if line.startswith("soak-digest ")]
    expect(ended_frames == [100, 200, 300], f"{edition} soak-end: digests at {ended_frames}", ended)


def check_orders(program, edition, demo, work, expect):
    write = os.path.join(work, "orders-write", edition)
    os.makedirs(write, exist_ok=True)
    orders = {"TV2_NATIVE_ORDERS": ORDERS[edition]}
    short = ARGS + demo_run_check.stop_after(ORDERS_FRAMES)
    status, output = run(program, edition, demo, write, work, short, orders)
    expect(status == 0, f"{edition} orders: status {status}, not 0", output)
    lines = harness_lines(output)
    if edition == "qm":
        results = [line for line in lines if line.startswith("harness-order ")]
        listed = [line for line in lines if line.startswith("harness-list ")]
        tanks = [line for line in listed if re.match(r"harness-list h\d+p DTANK ", line)]
        want = [f"harness-order 100 where DHARV: 1", f"harness-order 150 list: {len(listed)}",
                "harness-order 200 select DTANK all: 0",
                "harness-order 250 spawn DTANK near DHARV 1 0: 1"]
        expect(results == want and len(tanks) > 0, f"{edition} orders: result lines {results}, not {want}", output)
        expect("harness-select refused: the game is a playback" in lines,
               f"{edition} orders: the playback's select was not refused", "\n".join(lines))
    else:
        heap = None
        for line in lines:
            found = re.fullmatch(r"harness-spawn DTANK h(\d+) @-?\d+,-?\d+", line)
            if found:
                heap = found.group(1)
        where = [line for line in lines if re.fullmatch(r"harness-where DHARV @.*", line)]
        count = [line for line in lines if re.fullmatch(r"harness-count DTANK \d+", line)]
        expect(len(where) == 1 and len(count) == 1 and "harness-select DTANK not selected" in lines and
               heap is not None, f"{edition} orders: not the four orders' lines", "\n".join(lines))
        expect(not any(line.startswith("harness-order ") for line in lines),
               f"{edition} orders: the base runner wrote result lines", "\n".join(lines))
    status, again = run(program, edition, demo, write, work, short, orders)
    expect(status == 0 and harness_lines(again) == lines and crc_lines(again) == crc_lines(output),
           f"{edition} orders: a second run gave other lines", again)


def main():
    demodata, program = sys.argv[1], sys.argv[2]
    failures = []

    def expect(condition, what, output):
        if not condition:
            failures.append(f"{what}\n--- output:\n{output[-6000:]}")

    with tempfile.TemporaryDirectory() as work:
        demo = os.path.join(work, "demo")
        subprocess.run([demodata, demo], check=True)
        other = os.path.join(work, "demo-4661")
        subprocess.run([demodata, other, "--seed", "4661"], check=True)
        for edition in ("qm", "tv2"):
            check_soak(program, edition, demo, other, work, expect)
            check_orders(program, edition, demo, work, expect)
    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
