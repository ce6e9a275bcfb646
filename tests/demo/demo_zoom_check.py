"""The map zoom in a window under Xvfb, both editions, played by the input script through the
program's input path. At 640 by 480 with a map zoom of 2 the game starts zoomed 2x; two wheel turns
over the map zoom in about the pointer (the map pixel under it stays where it was), a turn over the
sidebar does not zoom. At 800 by 600 with the zoom gestures on the game screen is 1432 by 1168 and
the host's picture has the mode's size; the in-game menu opens on the dialog screen at 800 by 600
and closes again, and its picture is pixel for pixel the menu's at render scale 1 (the same mode with
the gestures off), whole, not enlarged or cut. The window's pictures are kept in the folder of
TV2_ZOOM_SHOTS when it is set.

usage: demo_zoom_check.py TV2_DEMODATA TV2_NATIVE [EDITION...]"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

SETTINGS = {"tv2": "TV2.INI", "qm": "TV2MD.INI"}
STEP = re.compile(r"^zoom: (\d+\.\d+) -> (\d+\.\d+) at (-?\d+),(-?\d+): view (\d+)x(\d+), shown "
                  r"(\d+\.\d+)x(\d+\.\d+) from (-?\d+\.\d+),(-?\d+\.\d+), origin (-?\d+),(-?\d+)$")
# The pointer over the map and over the sidebar, in the game picture's pixels: the second is on the
# sidebar of both screen sizes (640: from 472; 1432: from 1264).
MAP_POINT = {640: (200, 150), 800: (500, 400)}
SIDEBAR_POINT = {640: (560, 300), 800: (1350, 500)}


def play(program, demo, edition, work, mode, enhancements, script, tag=""):
    name = f"{edition}{tag}-{mode}"
    write = os.path.join(work, "write-" + name)
    os.makedirs(write, exist_ok=True)
    height = 480 if mode == 640 else 600
    with open(os.path.join(write, SETTINGS[edition]), "w") as f:
        f.write(f"[Skirmish]\nUnitCount=0\n[Video]\nScreenWidth={mode}\nScreenHeight={height}\n")
    path = os.path.join(work, name + ".txt")
    with open(path, "w") as f:
        f.write(script)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="x11", HOME=work, TMPDIR=work,
               TV2_NATIVE_SETTINGS=os.path.join(work, "settings-" + name), TV2_NATIVE_UNCAPPED="1",
               TV2_NATIVE_ENHANCEMENTS=enhancements, TV2_NATIVE_DIALOG_LOG="1",
               TV2_NATIVE_WINDOW_DUMP=os.path.join(work, name), TV2_NATIVE_WINDOW_DUMP_MS="100000000")
    for key in ("TV2_NATIVE_CRC_LOG", "TV2_NATIVE_DEBUG_LOG", "TV2_NATIVE_INPUT_SCRIPT"):
        env.pop(key, None)
    command = ["xvfb-run", "-a", "-s", "-screen 0 1600x1200x24", program, "--game=" + edition, "--data-dir",
               os.path.join(demo, edition), "--write-dir=" + write, "--skirmish=DEMOMP2.MAP", "--run-to=frames",
               "--skirmish-frames=420", "--run-seconds=600", "--input-script=" + path]
    done = subprocess.run(command, env=env, capture_output=True, timeout=900)
    log = done.stdout.decode(errors="replace") + done.stderr.decode(errors="replace")
    if done.returncode != 0:
        raise AssertionError(f"{name}: the run ended with {done.returncode}:\n{log[-3000:]}")
    shots = sorted(f for f in os.listdir(work) if f.startswith(name + "-") and f.endswith(".bmp"))
    keep = os.environ.get("TV2_ZOOM_SHOTS")
    if keep:
        os.makedirs(keep, exist_ok=True)
        for shot in shots:
            shutil.copy(os.path.join(work, shot), keep)
    return log, [os.path.join(work, s) for s in shots]


def bmp_size(path):
    with open(path, "rb") as f:
        head = f.read(26)
    width, height = struct.unpack("<ii", head[18:26])
    return width, abs(height)


def bmp_pixels(path):
    with open(path, "rb") as f:
        data = f.read()
    return data[struct.unpack("<I", data[10:14])[0]:]


def wheel_case(program, demo, edition, work):
    """(name, holds, detail) of the zoomed start and the wheel turns at 640 by 480."""
    mx, my = MAP_POINT[640]
    sx, sy = SIDEBAR_POINT[640]
    script = (f"300 wheel 0 1 {mx} {my}\n310 wheel 0 1 {mx} {my}\n320 dump\n"
              f"330 wheel 0 1 {sx} {sy}\n360 dump\n")
    log, shots = play(program, demo, edition, work, 640, "mapzoom=2,zoomgestures=on", script)
    steps = [STEP.match(line) for line in log.splitlines() if STEP.match(line)]
    yield (f"{edition}: two wheel turns over the map zoom from 2.000 in two steps",
           len(steps) == 2 and steps[0].group(1) == "2.000" and steps[1].group(1) == steps[0].group(2),
           [s.group(0) for s in steps])
    if len(steps) == 2:
        # The map pixel under the second turn's pointer before it (the first step's view) and after
        # it: origin + shown offset + anchor / zoom.
        a, b = steps
        under = []
        for s in (a, b):
            z = float(s.group(2))
            under.append(tuple(int(s.group(11 + i)) + float(s.group(9 + i)) + int(b.group(3 + i)) / z
                               for i in (0, 1)))
        moved = max(abs(under[0][i] - under[1][i]) for i in (0, 1))
        yield (f"{edition}: the map pixel under the pointer stays put (moved {moved:.2f})", moved < 1.0,
               (a.group(0), b.group(0)))
        # A 60-pixel cell of the 472-pixel view is shown over the whole tactical area: 2x and more.
        shown = float(a.group(7))
        yield (f"{edition}: after the first turn the cells are shown {472 / shown * 60:.0f} pixels wide",
               472 / shown * 60 >= 120, a.group(0))
    yield (f"{edition}: the wheel turn over the sidebar does not zoom", len(steps) == 2, len(steps))
    yield (f"{edition}: the window's pictures were written", len(shots) >= 2, shots)


def menu_case(program, demo, edition, work):
    """(name, holds, detail) of the enlarged game screen and the in-game menu at 800 by 600."""
    script = "300 dump\n340 key Escape\nd1+300 dump\nd1+600 click @ctl=1670\n"
    log, shots = play(program, demo, edition, work, 800, "zoomgestures=on", script)
    plain_log, plain_shots = play(program, demo, edition, work, 800, "zoomgestures=off", script, "-plain")
    line = "zoom: render scale 2: the game's screen 1432x1168 for 800x600"
    yield f"{edition}: {line}", line in log.splitlines(), None
    opened = "zoom: in-play dialogs at 800x600 (the screen 1432x1168)"
    yield f"{edition}: {opened}", opened in log.splitlines(), None
    if edition == "qm":
        yield f"{edition}: zoom: in-play dialogs end", "zoom: in-play dialogs end" in log.splitlines(), None
    sizes = [bmp_size(s) for s in shots]
    yield (f"{edition}: the host's picture has the mode's size", bool(sizes) and all(s == (800, 600) for s in sizes),
           sizes)
    # The host's first picture, the game's, then the menu's.
    shown = "dialog shown #1 (template 181)"
    yield (f"{edition}: the menu (181) opens at both render scales", shown in log and shown in plain_log,
           (len(shots), len(plain_shots)))
    if len(shots) == 3 and len(plain_shots) == 3:
        same = bmp_pixels(shots[2]) == bmp_pixels(plain_shots[2])
        yield (f"{edition}: the menu at render scale 2 is the menu at render scale 1, pixel for pixel", same,
               (shots[2], plain_shots[2]))
        yield (f"{edition}: the menu's picture is not the game's", bmp_pixels(shots[1]) != bmp_pixels(shots[2]), shots[1])


def main():
    if len(sys.argv) < 3 or any(e not in SETTINGS for e in sys.argv[3:]):
        sys.exit(__doc__)
    if shutil.which("xvfb-run") is None:
        print("demo_zoom_check: xvfb-run is not installed")
        sys.exit(1)
    demodata, program = sys.argv[1], sys.argv[2]
    editions = sys.argv[3:] or list(SETTINGS)
    failures = []
    with tempfile.TemporaryDirectory() as work:
        demo = os.path.join(work, "demo")
        subprocess.run([demodata, demo], check=True, capture_output=True)
        for edition in editions:
            for case in (wheel_case, menu_case):
                for name, holds, detail in case(program, demo, edition, work):
                    print(f"{name}: {'holds' if holds else 'FAILS'}")
                    if not holds:
                        failures.append(f"{name}: {detail}")
    if failures:
        print("\n".join(failures))
        sys.exit(1)
    print("demo_zoom_check: the map zooms about the pointer and the game screen keeps the mode's size")


if __name__ == "__main__":
    main()
