"""A skirmish started by the harness on DEMOMP2.MAP (two start waypoints, no houses) through the
real program, both editions: it runs to frame 600 and exits 0; at frame 30 each house's objects
stand within 8 cells of a start waypoint, the two houses on different ones; at frame 599, the last
the run plays (it stops as frame 600 begins), each house has a building; and two runs give the same
checksum lines.

usage: skirmish_start.py TV2_DEMODATA TV2_NATIVE [EDITION...]"""
import os
import subprocess
import sys
import tempfile

# The map's start waypoints, as cells (DEMOMP2.MAP's [Waypoints] 0 and 1).
STARTS = ((11, 21), (20, 12))
SETTINGS = {"tv2": "TV2.INI", "qm": "TV2MD.INI"}
# The last frame a run to frame 600 plays, and so the last whose checksum it logs.
LAST_FRAME = 599


def run(program, demo, edition, work, name, terms_frame):
    write = os.path.join(work, name)
    os.makedirs(write, exist_ok=True)
    with open(os.path.join(write, SETTINGS[edition]), "w") as f:
        f.write("[Skirmish]\nUnitCount=3\n")
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=work, TMPDIR=work,
               TV2_NATIVE_SETTINGS=os.path.join(work, "settings-" + name), TV2_NATIVE_UNCAPPED="1",
               TV2_NATIVE_CRC_LOG="1", TV2_NATIVE_CRC_TERMS=str(terms_frame),
               # One seed for both runs, so that their games are the same.
               TV2_NATIVE_SOAK_SEED="1")
    for key in ("TV2_NATIVE_DEBUG_LOG", "TV2_NATIVE_INPUT_SCRIPT", "TV2_NATIVE_ORDERS"):
        env.pop(key, None)
    # The base edition writes its frame checksums through its debug output only.
    if edition == "tv2":
        env["TV2_NATIVE_DEBUG_LOG"] = "1"
    command = [program, "--game=" + edition, "--data-dir", os.path.join(demo, edition), "--write-dir=" + write,
               "--skirmish=DEMOMP2.MAP", "--run-to=frames", "--skirmish-frames=600", "--run-seconds=600",
               "--game-args=-DEMOAI"]
    done = subprocess.run(command, env=env, capture_output=True, timeout=900)
    log = done.stdout.decode(errors="replace") + done.stderr.decode(errors="replace")
    if done.returncode != 0:
        raise AssertionError(f"{edition}: the run ended with {done.returncode}:\n{log[-3000:]}")
    terms = os.path.join(write, "CRCTERMS.TXT")
    if not os.path.isfile(terms):
        raise AssertionError(f"{edition}: no CRCTERMS.TXT at frame {terms_frame}")
    objects = []
    with open(terms, errors="replace") as f:
        for line in f:
            fields = line.split()
            if len(fields) >= 5 and fields[0] in ("unit", "infantry", "building"):
                objects.append((fields[0], int(fields[2]), int(fields[3]) // 256, int(fields[4]) // 256))
    return [line for line in log.splitlines() if line.startswith("crc ")], objects


def nearest_start(x, y):
    distances = [max(abs(x - sx), abs(y - sy)) for sx, sy in STARTS]
    best = min(range(len(STARTS)), key=lambda i: distances[i])
    return best, distances[best]


def check(program, demo, edition, work):
    failures = []
    crc_a, early = run(program, demo, edition, work, edition + "-30", 30)
    crc_b, late = run(program, demo, edition, work, edition + "-599", LAST_FRAME)
    houses = {}
    for kind, house, x, y in early:
        if kind == "building":
            continue
        start, distance = nearest_start(x, y)
        if distance > 8:
            failures.append(f"{edition}: a {kind} of house {house} at {x},{y} is {distance} cells from any start")
        houses.setdefault(house, set()).add(start)
    if len(houses) != 2:
        failures.append(f"{edition}: objects of {len(houses)} houses at frame 30, not 2: {sorted(houses)}")
    elif any(len(s) != 1 for s in houses.values()) or len(set().union(*houses.values())) != 2:
        failures.append(f"{edition}: the houses do not each stand on a start of their own: {houses}")
    builders = {house for kind, house, _, _ in late if kind == "building"}
    for house in houses:
        if house not in builders:
            failures.append(f"{edition}: house {house} has no building at frame {LAST_FRAME}")
    if len(crc_a) != LAST_FRAME + 1 or crc_a != crc_b:
        failures.append(f"{edition}: the two runs' checksum lines differ ({len(crc_a)} and {len(crc_b)} lines)")
    return failures


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    demodata, program = sys.argv[1], sys.argv[2]
    editions = sys.argv[3:] or ["tv2", "qm"]
    with tempfile.TemporaryDirectory() as work:
        demo = os.path.join(work, "demo")
        subprocess.run([demodata, demo], check=True, capture_output=True)
        failures = []
        for edition in editions:
            failures += check(program, demo, edition, work)
    for line in failures:
        print(line)
    print("skirmish start: " + ("FAILS" if failures else "holds"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
