"""The lock-step pair against one process playing the same map alone, both uncapped, in one run.

The reference: one tv2-native plays DEMOMP2.MAP as a skirmish for FRAMES frames, its player's house
and a computer's both played by the computer (-DEMOAI). The pair: two tv2-native play the same map
as a local-network game on the loopback, seat by seat as tests/net/lockstep_pair.py starts them.
Each run is made ROUNDS times and the best of each kept, so that a slow moment of a loaded machine
does not speak for the program.

Reported, per edition:
  - frames a second of the game's loop, from the first frame to the last (the log's milestones),
    the pair's being its slower seat's; goal: the pair at least 0.9 of the single process;
  - each process's peak resident memory; goal: a seat at most 16 MiB above the single process;
  - beside the goals, the processor time a frame (user and system), the pair's being its busier
    seat's: a network game's frames are paced by the session's frame rate, so a pair slower than
    the single process but no busier a frame waits on that pace, not on its own work.

usage: lockstep_pair_bench.py TV2_DEMODATA TV2_NATIVE [--rounds=N] [EDITION...]   (a Release build's programs)"""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "net"))
import lockstep_pair  # noqa: E402

FRAMES = 2000
ROUNDS = 3
SPEED_GOAL = 0.9
MEMORY_GOAL_MIB = 16
FIRST = re.compile(r"^run-to:\s+milestone frame\s+\+(\d+) ms")
LAST = re.compile(r"^run-to: reached frames \+(\d+) ms")


def rate(log_path):
    """Frames a second between the first frame's milestone and the last frame's."""
    first = last = None
    with open(log_path, errors="replace") as f:
        for line in f:
            m = FIRST.match(line)
            if m:
                first = int(m.group(1))
            m = LAST.match(line)
            if m:
                last = int(m.group(1))
    if first is None or last is None or last <= first:
        raise RuntimeError(f"{log_path}: no first and last frame milestones")
    return (FRAMES - 1) * 1000.0 / (last - first)


def finish(process, log):
    """Waits for the process; its status, peak resident memory in MiB and processor milliseconds a frame."""
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    log.close()
    return process.returncode, usage.ru_maxrss / 1024.0, (usage.ru_utime + usage.ru_stime) * 1000.0 / FRAMES


def alone(program, demo, edition, work):
    write = os.path.join(work, "alone")
    os.makedirs(write, exist_ok=True)
    with open(os.path.join(write, lockstep_pair.SETTINGS[edition]), "w", newline="") as f:
        f.write("[Skirmish]\r\nUnitCount=3\r\n")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=work, TMPDIR=work,
               TV2_NATIVE_SETTINGS=os.path.join(work, "settings-alone"), TV2_NATIVE_UNCAPPED="1")
    for key in ("TV2_NATIVE_DEBUG_LOG", "TV2_NATIVE_INPUT_SCRIPT", "TV2_NATIVE_ORDERS", "TV2_NATIVE_CRC_LOG"):
        env.pop(key, None)
    command = [program, "--game=" + edition, "--data-dir", os.path.join(demo, edition), "--write-dir=" + write,
               "--skirmish=DEMOMP2.MAP", "--run-to=frames", f"--skirmish-frames={FRAMES}",
               f"--run-seconds={lockstep_pair.TIMEOUT}", "--game-args=-DEMOAI"]
    log_path = os.path.join(work, "alone.log")
    log = open(log_path, "wb")
    process = subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT)
    code, memory, cpu = finish(process, log)
    if code != 0:
        raise RuntimeError(f"{edition}: the single process ended with {code}")
    return rate(log_path), memory, cpu


def seats(program, demo, edition, work):
    ports = lockstep_pair.two_ports()
    runs = [lockstep_pair.start(program, demo, edition, work, seat, ports, FRAMES, "-DEMOAI", {})
            for seat in (0, 1)]
    results = []
    for seat, (process, _, log) in enumerate(runs):
        code, memory, cpu = finish(process, log)
        if code != 0:
            raise RuntimeError(f"{edition}: seat {seat} ended with {code}")
        results.append((rate(os.path.join(work, f"seat{seat}.log")), memory, cpu))
    return min(r[0] for r in results), max(r[1] for r in results), max(r[2] for r in results)


def bench(program, demodata, edition, rounds):
    with tempfile.TemporaryDirectory() as work:
        demo = os.path.join(work, "demo")
        subprocess.run([demodata, demo], check=True, capture_output=True)
        single, pair = [], []
        for n in range(rounds):
            single.append(alone(program, demo, edition, os.path.join(work, f"alone{n}")))
            pair.append(seats(program, demo, edition, os.path.join(work, f"pair{n}")))
    single_rate, pair_rate = max(r[0] for r in single), max(r[0] for r in pair)
    single_memory, pair_memory = min(r[1] for r in single), min(r[1] for r in pair)
    single_cpu, pair_cpu = min(r[2] for r in single), min(r[2] for r in pair)
    ratio = pair_rate / single_rate
    above = pair_memory - single_memory
    print(f"{edition}: alone {single_rate:.1f} frames/s, {single_memory:.1f} MiB, {single_cpu:.2f} ms a frame; "
          f"pair {pair_rate:.1f} frames/s, {pair_memory:.1f} MiB, {pair_cpu:.2f} ms a frame a seat")
    print(f"{edition}: processor time a frame, alone over the pair's seat: {single_cpu / pair_cpu:.3f}")
    speed_met = "met" if ratio >= SPEED_GOAL else "NOT met"
    memory_met = "met" if above <= MEMORY_GOAL_MIB else "NOT met"
    print(f"{edition}: speed ratio {ratio:.3f} (goal at least {SPEED_GOAL}: {speed_met}); "
          f"memory {above:+.1f} MiB (goal at most {MEMORY_GOAL_MIB}: {memory_met})")
    return ratio >= SPEED_GOAL and above <= MEMORY_GOAL_MIB


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    demodata, program = sys.argv[1:3]
    rest = sys.argv[3:]
    rounds = ROUNDS
    for arg in [a for a in rest if a.startswith("--rounds=")]:
        rounds = max(1, int(arg.split("=", 1)[1]))
        rest.remove(arg)
    met = [bench(program, demodata, edition, rounds) for edition in (rest or ["tv2", "qm"])]
    return 0 if all(met) else 1


if __name__ == "__main__":
    sys.exit(main())
