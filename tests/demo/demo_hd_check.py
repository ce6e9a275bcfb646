"""HD vehicles in a window under Xvfb, both editions: a live skirmish on DEMOMP2.MAP at 640 by 480
shown in a 1280 by 960 window with nearest scaling, played with `hdvehicles` off, at 2x and at 3x.
Each run's input script asks for a window dump at loop frame DUMP_FRAME; at 2x TV2_NATIVE_HD_COMPARE
adds the same frame drawn without the HD layer (its twin).
  - The frame checksums are equal with HD off, at 2x and at 3x (over the frames both runs played,
    at least DUMP_FRAME): HD content never reaches the game.
  - The 2x picture differs from its twin only in a few separate patches, each no larger than a
    vehicle at 2x (VEHICLE_BOX window pixels): outside the vehicles the pictures are equal.
  - Of the 2 by 2 blocks the HD layer changed in each patch at least 30 % are not of one colour in
    the 2x picture, and none is in the twin (1x pixels enlarged twice, nearest).
  - The selection cursor, with the pointer over a vehicle, is drawn after it: where its brackets lie
    over the vehicle the 2x picture shows them as the twin does, not the vehicle's HD blocks.
The runs' pictures are not compared with each other: what the screen shows at a loop frame also
follows the clock (the frame checksums do not).

usage: demo_hd_check.py TV2_DEMODATA TV2_NATIVE [EDITION...]"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

SETTINGS = {"tv2": "TV2.INI", "qm": "TV2MD.INI"}
DUMP_FRAME = 200
FRAMES = 230
# A tank at 2x with its shadow and turret: the largest patch one vehicle makes.
VEHICLE_BOX = (128, 96)
# The pointer, in game pixels, over a vehicle that stands there at DUMP_FRAME: the selection cursor
# is drawn over it.
POINTER = {"tv2": (251, 200), "qm": (308, 157)}
# One seed for every run, so that the three play the same game.
SEED = "4660"
CRC = re.compile(r"^crc (\d+) ([0-9a-f]{8})$")
BLOCKS = r"""
import sys
from PIL import Image
hd, twin = (Image.open(p).convert('RGB') for p in sys.argv[1:3])
print('size', *hd.size, *twin.size)
w, h = hd.size
a, b = hd.load(), twin.load()
changed = [(x, y) for y in range(h) for x in range(w) if a[x, y] != b[x, y]]
# Patches: changed pixels within 24 window pixels of each other.
cell = {}
for x, y in changed:
    cell.setdefault((x // 24, y // 24), []).append((x, y))
seen = set()
for start in cell:
    if start in seen:
        continue
    seen.add(start)
    todo, pts = [start], []
    while todo:
        k = todo.pop()
        pts += cell[k]
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                n = (k[0] + dx, k[1] + dy)
                if n in cell and n not in seen:
                    seen.add(n)
                    todo.append(n)
    x0, y0 = min(p[0] for p in pts) & ~1, min(p[1] for p in pts) & ~1
    x1, y1 = max(p[0] for p in pts) + 1, max(p[1] for p in pts) + 1
    # The patch's blocks that the HD layer changed: the vehicle's own, not the ground around it.
    blocks = mixed_hd = mixed_off = 0
    for by in range(y0, y1 - 1, 2):
        for bx in range(x0, x1 - 1, 2):
            block = [(bx, by), (bx + 1, by), (bx, by + 1), (bx + 1, by + 1)]
            if all(a[p] == b[p] for p in block):
                continue
            blocks += 1
            mixed_hd += len({a[p] for p in block}) > 1
            mixed_off += len({b[p] for p in block}) > 1
    print('patch', x0, y0, x1 - x0, y1 - y0, blocks, mixed_hd, mixed_off)
# The selection cursor's blue brackets, drawn after the vehicles: those beside HD detail lie over a
# vehicle, and none may show an HD block.
near = set(changed)
cursor = [(x, y) for y in range(h) for x in range(w) if b[x, y][0] < 110 and 150 <= b[x, y][1] <= 190 and
          b[x, y][2] >= 240]
beside = sum(1 for x, y in cursor if any((x + i, y + j) in near for i in range(-2, 3) for j in range(-2, 3)))
print('cursor', len(cursor), beside, sum(1 for p in cursor if a[p] != b[p]))

"""


def play(program, demo, edition, work, hd):
    name = f"{edition}-hd{hd}"
    write = os.path.join(work, "write-" + name)
    os.makedirs(write, exist_ok=True)
    with open(os.path.join(write, SETTINGS[edition]), "w", newline="") as f:
        f.write("[Skirmish]\r\nUnitCount=8\r\n[Video]\r\nScreenWidth=640\r\nScreenHeight=480\r\n")
    script = os.path.join(work, name + ".txt")
    with open(script, "w") as f:
        f.write("%d move %d %d\n%d dump\n" % (DUMP_FRAME - 20, *POINTER[edition], DUMP_FRAME))
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="x11", HOME=work, TMPDIR=work,
               TV2_NATIVE_SETTINGS=os.path.join(work, "settings-" + name), TV2_NATIVE_UNCAPPED="1",
               TV2_NATIVE_ENHANCEMENTS=f"hdvehicles={hd},scaling=nearest", TV2_NATIVE_WINDOW_SIZE="1280x960",
               TV2_NATIVE_WINDOW_DUMP=os.path.join(work, name), TV2_NATIVE_WINDOW_DUMP_MS="100000000",
               TV2_NATIVE_CRC_LOG="1", TV2_NATIVE_SOAK_SEED=SEED)
    for key in ("TV2_NATIVE_DEBUG_LOG", "TV2_NATIVE_INPUT_SCRIPT", "TV2_NATIVE_HD_COMPARE", "TV2_NATIVE_HD_STATS"):
        env.pop(key, None)
    if hd == "2":
        env["TV2_NATIVE_HD_COMPARE"] = "1"
    # The base edition writes its frame checksums through its debug output only.
    if edition == "tv2":
        env["TV2_NATIVE_DEBUG_LOG"] = "1"
    command = ["xvfb-run", "-a", "-s", "-screen 0 1600x1200x24", program, "--game=" + edition, "--data-dir",
               os.path.join(demo, edition), "--write-dir=" + write, "--skirmish=DEMOMP2.MAP", "--run-to=frames",
               f"--skirmish-frames={FRAMES}", "--run-seconds=600", "--input-script=" + script]
    done = subprocess.run(command, env=env, capture_output=True, timeout=900)
    log = done.stdout.decode(errors="replace") + done.stderr.decode(errors="replace")
    if done.returncode != 0:
        raise AssertionError(f"{name}: the run ended with {done.returncode}:\n{log[-3000:]}")
    crcs = [line for line in log.splitlines() if CRC.match(line)]
    # Dump 0 is the first frame drawn, dump 1 the script's; the host adds the engine run to the prefix.
    def dump(suffix):
        found = sorted(f for f in os.listdir(work) if f.startswith(name + "-") and f.endswith(suffix))
        return os.path.join(work, found[0]) if found else os.path.join(work, name + suffix)

    shot, twin = dump(".1.bmp"), dump(".1.1x.bmp")
    keep = os.environ.get("TV2_HD_SHOTS")
    if keep:
        os.makedirs(keep, exist_ok=True)
        for path in (shot, twin):
            if os.path.isfile(path):
                shutil.copy(path, keep)
    return log, crcs, shot, twin


def hd_case(program, demo, edition, work):
    """(name, holds, detail) of one edition."""
    runs = {hd: play(program, demo, edition, work, hd) for hd in ("off", "2", "3")}
    # How many game frames a run reaches by its last loop frame follows the machine's load: the runs
    # are compared over the frames both played, at least the dump's.
    crcs = {hd: r[1] for hd, r in runs.items()}
    for hd in ("2", "3"):
        n = min(len(crcs[hd]), len(crcs["off"]))
        yield (f"{edition}: the crc lines at {hd}x are those with HD off, frames 0 to {n - 1}",
               n >= DUMP_FRAME and crcs[hd][:n] == crcs["off"][:n],
               next((f"{a} / {b}" for a, b in zip(crcs[hd], crcs["off"]) if a != b), (len(crcs[hd]), len(crcs["off"]))))
    yield (f"{edition}: hd-vehicles: 2x for this game", "hd-vehicles: 2x for this game" in runs["2"][0], None)
    hd_shot, twin = runs["2"][2:4]
    present = all(os.path.isfile(p) for p in (hd_shot, twin))
    yield f"{edition}: the 2x run's dump and its twin without the HD layer were written", present, (hd_shot, twin)
    if not present:
        return
    done = subprocess.run(["/usr/bin/python3", "-c", BLOCKS, hd_shot, twin], capture_output=True, timeout=600)
    out = done.stdout.decode(errors="replace").splitlines()
    yield f"{edition}: the pictures were compared", done.returncode == 0, done.stderr.decode(errors="replace")[-2000:]
    sizes = [line.split()[1:] for line in out if line.startswith("size ")]
    yield f"{edition}: both pictures are 1280 by 960", sizes == [["1280", "960", "1280", "960"]], sizes
    patches = [[int(v) for v in line.split()[1:]] for line in out if line.startswith("patch ")]
    yield f"{edition}: the 2x picture differs from its twin in 1 to 16 patches", 1 <= len(patches) <= 16, patches
    cursor = next(([int(v) for v in line.split()[1:]] for line in out if line.startswith("cursor ")), [0, 0, 0])
    yield (f"{edition}: the cursor drawn over a vehicle hides its HD blocks there "
           f"({cursor[1]} of its {cursor[0]} pixels beside HD detail, {cursor[2]} showing HD)",
           cursor[1] >= 10 and cursor[2] == 0, cursor)
    for x, y, w, h, blocks, mixed_hd, mixed_off in patches:
        where = f"patch {w}x{h} at {x},{y}"
        yield (f"{edition}: {where} is no larger than a vehicle", w <= VEHICLE_BOX[0] and h <= VEHICLE_BOX[1], None)
        yield (f"{edition}: {where}: at least 30 % of the 2x2 blocks HD changed are mixed, none in the twin",
               blocks > 0 and mixed_hd * 10 >= blocks * 3 and mixed_off == 0, (blocks, mixed_hd, mixed_off))


def main():
    if len(sys.argv) < 3 or any(e not in SETTINGS for e in sys.argv[3:]):
        sys.exit(__doc__)
    if shutil.which("xvfb-run") is None:
        print("demo_hd_check: xvfb-run is not installed")
        sys.exit(1)
    demodata, program = sys.argv[1], sys.argv[2]
    editions = sys.argv[3:] or list(SETTINGS)
    failures = []
    with tempfile.TemporaryDirectory() as work:
        demo = os.path.join(work, "demo")
        subprocess.run([demodata, demo], check=True, capture_output=True)
        for edition in editions:
            try:
                for name, holds, detail in hd_case(program, demo, edition, work):
                    print(("ok   " if holds else "FAIL ") + name)
                    if not holds:
                        failures.append(f"{name}: {detail}")
            except AssertionError as e:
                failures.append(str(e))
    for line in failures:
        print(line)
    print("demo_hd_check: " + ("FAILS" if failures else "holds"))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
