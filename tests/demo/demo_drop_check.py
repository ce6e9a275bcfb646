#!/usr/bin/env python3
"""The mission DEMODROP started by the program in a window under Xvfb, in each edition: the harness
starts it, the game's scenario start opens the dropship loadout screen, and the input script clicks
the offered cells 1, 1 and 2 at their centres (the background's corner plus (523, 49) twice, then
(591, 49)), 400 ms apart, and asks for the window's picture. In it the first dropship's slots 1 and
2 hold the first cell's cameo and slot 3 the second's, its slots 4 and 5 and the second dropship
stay empty, the readout prints in yellow and the hovered type's panel in green. The script then
chooses the heavy tank, limited to two, twice: slots 4 and 5 hold it and its panel turns red. It
empties those two slots again and presses Space: the player's house then holds the three chosen
units as its first loadout, and the game's first frame is reached. The base edition plays at its
mode of 800 x 600, which zoom gestures (on by default) render at 1432 x 1168: the screen then lies in
the mode's own 800 x 600 at the top left, which the window shows; the expansion opens the screen at
its menus' 800 x 600, before the game's mode is set. The sanitizer build's leak check
stays on for the program's own allocations. The pictures are kept in the work folder
(TV2_DROP_SHOTS=FOLDER keeps them there) for a person to look at.

usage: demo_drop_check.py TV2_DEMODATA TV2_NATIVE
"""
import glob
import os
import shutil
import struct
import subprocess
import sys
import tempfile

# The game's picture in each edition; the loadout background (640 x 400) lies centred on it.
PICTURE = {"tv2": (800, 600), "qm": (800, 600)}
# The base's settings: the mode of 800 x 600 (CR LF lines, as the game writes them).
SETTINGS = {"tv2": ("TV2.INI", "[Video]\r\nScreenWidth=800\r\nScreenHeight=600\r\n")}
BACKGROUND = (640, 400)
# The script's time base is its first read; the screen opens once the start-up picture has gone
# and the mission is read, well within this on a loaded machine.
CLICK_MS = 30000
CELLS = ((523, 49), (523, 49), (591, 49))
# Then the heavy tank of cell 3, limited to two, twice into slots 4 and 5: with the pointer left on
# its cell the panel turns red ("Cost: N/A"). Slots 5 and 4 are then emptied again before Space.
LIMITED_CELL = (523, 99)
REMOVED_SLOTS = ((217, 143), (151, 143))
# The slots' corners for two dropships (64 x 48 each), and the offered cells' corners.
SLOT_XS = (53, 119, 53, 119, 185)
SLOT_YS = (69, 69, 119, 119, 119, 209, 209, 259, 259, 259)
CELL_CORNERS = ((491, 25), (559, 25), (491, 75))
READOUT = (500, 385, 110, 15)
PANEL = (450, 300, 180, 60)
# The offered cells 1 and 2 are the soldier (100) and the tank (400): the readout goes from 10000 to
# 9400.
LOADOUTS = ["harness-loadout 1: 3 units, cost 600: DGI DGI DTANK", "harness-loadout 2: 0 units, cost 0:",
            "harness-loadout 3: 0 units, cost 0:"]
DISPLAY_LEAKS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "display_leaks.supp")


def script(edition):
    left = (PICTURE[edition][0] - BACKGROUND[0]) // 2
    top = (PICTURE[edition][1] - BACKGROUND[1]) // 2

    def click(at, point):
        return f"t{CLICK_MS + at} click {left + point[0]} {top + point[1]}"

    lines = [click(400 * i, cell) for i, cell in enumerate(CELLS)]
    # The second heavy tank once the first one's blink has ended (903 ms): an add during the blink
    # starts no fade, and only the fade of the add that reaches the maximum turns the panel red.
    lines += [f"t{CLICK_MS + 3000} dump", click(3400, LIMITED_CELL), click(4600, LIMITED_CELL),
              f"t{CLICK_MS + 6500} dump", click(6900, REMOVED_SLOTS[0]), click(7300, REMOVED_SLOTS[1]),
              f"t{CLICK_MS + 9000} dump", f"t{CLICK_MS + 10000} key space"]
    # The harness's mission over, the base returns to the single-player menu and the expansion to the
    # skirmish set-up (its Back is 1472, then the single-player menu's): Back, then Exit Game and OK
    # in the main menu end the run.
    menus = ["click @ctl=1472"] if edition == "qm" else []
    menus += ["click @ctl=1670", "click @ctl=1006", "click @ctl=1454"]
    lines += [f"d{i + 1}+300 {step}" for i, step in enumerate(menus)]
    return "\n".join(lines) + "\n"


def read_bmp(path):
    """An uncompressed 24- or 32-bit BMP as its width, height and rows of (r, g, b), top row first."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM":
        raise RuntimeError(f"{path}: no BMP")
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits, compression = struct.unpack_from("<iiHHI", data, 18)
    if bits not in (24, 32) or compression not in (0, 3):
        raise RuntimeError(f"{path}: {bits}-bit BMP, compression {compression}")
    step = bits // 8
    pitch = (width * step + 3) & ~3
    rows = []
    for y in range(abs(height)):
        at = offset + (abs(height) - 1 - y if height > 0 else y) * pitch
        rows.append([(data[at + x * step + 2], data[at + x * step + 1], data[at + x * step]) for x in range(width)])
    return width, abs(height), rows


class Picture:
    """The window's picture, read in the game picture's pixels relative to the background."""

    def __init__(self, path, edition):
        self.width, self.height, self.rows = read_bmp(path)
        width, height = PICTURE[edition]
        self.scale = min(self.width / width, self.height / height)
        self.left = (self.width - width * self.scale) / 2 + (width - BACKGROUND[0]) // 2 * self.scale
        self.top = (self.height - height * self.scale) / 2 + (height - BACKGROUND[1]) // 2 * self.scale

    def pixels(self, x, y, w, h):
        x0, y0 = round(self.left + x * self.scale), round(self.top + y * self.scale)
        x1, y1 = round(self.left + (x + w) * self.scale), round(self.top + (y + h) * self.scale)
        return [p for row in self.rows[max(0, y0):min(self.height, y1)] for p in row[max(0, x0):min(self.width, x1)]]

    def mean(self, x, y, w, h):
        """The mean colour of a 64 x 48 picture's inside, its edges left out."""
        p = self.pixels(x + 8, y + 8, w - 16, h - 16)
        return tuple(sum(c[i] for c in p) / len(p) for i in range(3))


def near(a, b):
    return max(abs(a[i] - b[i]) for i in range(3)) <= 12


def play(program, edition, demo, work, expect):
    with open(os.path.join(work, f"{edition}.txt"), "w") as f:
        f.write(script(edition))
    write = os.path.join(work, "write", edition)
    os.makedirs(write)
    if edition in SETTINGS:
        name, text = SETTINGS[edition]
        with open(os.path.join(write, name), "w", newline="") as f:
            f.write(text)
    # The system's display libraries keep what they allocate to the end: the sanitizer build's leak
    # check passes over those alone, so that the program's own leaks still end the run with a failure.
    lsan = os.environ.get("LSAN_OPTIONS", "")
    # Zoom gestures stay on (the default).
    env = dict(os.environ, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy",
               TV2_NATIVE_WINDOW_DUMP=os.path.join(work, edition), TV2_NATIVE_WINDOW_DUMP_MS="100000000",
               LSAN_OPTIONS=(lsan + ":" if lsan else "") + f"suppressions={DISPLAY_LEAKS}:print_suppressions=0")
    command = ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", program, f"--game={edition}", "--data-dir",
               os.path.join(demo, edition), f"--write-dir={write}", "--skirmish=DEMODROP", "--run-to=frames",
               "--skirmish-frames=30", f"--input-script={os.path.join(work, edition + '.txt')}",
               "--run-seconds=300"]
    result = subprocess.run(command, env=env, capture_output=True, text=True, errors="replace", timeout=400)
    output = result.stdout + result.stderr
    with open(os.path.join(work, f"{edition}.log"), "w") as f:
        f.write(output)
    expect(result.returncode == 0, f"{edition}: the program ended with {result.returncode}", output)
    expect("DROP0002.SHP" in output, f"{edition}: the loadout screen read no background for two dropships",
           output)
    # The base's mode is rendered at render scale 2 from the start; the expansion's screen opens before
    # the game's mode.
    enlarged = "loadout: at 800x600, the top left of the screen 1432x1168"
    expect((enlarged in output) == (edition == "tv2"),
           f"{edition}: the loadout screen's line on the enlarged screen is {'missing' if edition == 'tv2' else 'there'}",
           output)
    expect("run-to: reached frame" in output, f"{edition}: the game's first frame was not reached after Space",
           output)
    # The player's house took the chosen units, dropship by dropship: cell 1 twice and cell 2 in the
    # first, nothing in the others.
    loadouts = [line for line in output.splitlines() if line.startswith("harness-loadout ")]
    expect(loadouts == LOADOUTS, f"{edition}: the house's loadouts are {loadouts}, not {LOADOUTS}", output)
    # The first dump is the first picture shown; the script's three are the last.
    dumps = sorted(glob.glob(os.path.join(work, f"{edition}*.bmp")),
                   key=lambda p: int(p.rsplit(".", 2)[1]))
    expect(len(dumps) >= 4, f"{edition}: the script's pictures were not written", output)
    if len(dumps) < 4:
        return
    chosen, limited, emptied = (Picture(path, edition) for path in dumps[-3:])

    def slots_and_cells(picture):
        slots = [picture.mean(SLOT_XS[j % 5], SLOT_YS[j], 64, 48) for j in range(10)]
        return slots, [picture.mean(x, y, 64, 48) for x, y in CELL_CORNERS]

    # Cells 1, 1 and 2 chosen.
    slots, cells = slots_and_cells(chosen)
    empty = slots[9]
    expect(not near(cells[0], empty) and not near(cells[1], empty), f"{edition}: the offered cells show no cameos")
    expect(near(slots[0], cells[0]) and near(slots[1], cells[0]),
           f"{edition}: slots 1 and 2 are {slots[0]} and {slots[1]}, not the first cell's {cells[0]}")
    expect(near(slots[2], cells[1]), f"{edition}: slot 3 is {slots[2]}, not the second cell's {cells[1]}")
    for j in (3, 4, 5, 6, 7, 8):
        expect(near(slots[j], empty), f"{edition}: slot {j + 1} is {slots[j]}, not empty ({empty})")
    expect(len(yellow(chosen, READOUT)) >= 20, f"{edition}: the readout shows {len(yellow(chosen, READOUT))} "
           "yellow pixels")
    expect(len(green(chosen, PANEL)) >= 20 and not red(chosen, PANEL),
           f"{edition}: the panel of an available type is not printed in green")

    # The limited type at its maximum: slots 4 and 5 hold it, and the panel under the pointer is red.
    slots, _ = slots_and_cells(limited)
    heavy = chosen.mean(*CELL_CORNERS[2], 64, 48)
    expect(not near(heavy, empty), f"{edition}: the third cell shows no cameo")
    for j in (3, 4):
        expect(near(slots[j], heavy), f"{edition}: slot {j + 1} is {slots[j]}, not the third cell's {heavy}")
    expect(len(red(limited, PANEL)) >= 20 and not green(limited, PANEL),
           f"{edition}: the panel of a type at its maximum is not printed in red "
           f"({len(red(limited, PANEL))} red, {len(green(limited, PANEL))} green pixels)")

    # Both removed again: the first dropship as it was.
    slots, _ = slots_and_cells(emptied)
    for j in (3, 4):
        expect(near(slots[j], empty), f"{edition}: slot {j + 1} is {slots[j]} after its remove, not empty")
    expect(near(slots[2], cells[1]), f"{edition}: slot 3 moved after the removes")


def yellow(picture, rect):
    return [p for p in picture.pixels(*rect) if p[0] > 150 and p[1] > 150 and p[2] < 100]


def green(picture, rect):
    return [p for p in picture.pixels(*rect) if p[1] > 150 and p[0] < 100 and p[2] < 100]


def red(picture, rect):
    return [p for p in picture.pixels(*rect) if p[0] > 150 and p[1] < 100 and p[2] < 100]


def main():
    demodata, program = sys.argv[1], sys.argv[2]
    if shutil.which("xvfb-run") is None:
        print("demo_drop_check: xvfb-run is not installed")
        return 1
    failures = []

    def expect(condition, what, output=""):
        if not condition:
            failures.append(what)
            print(f"demo_drop_check: {what}")
            if output:
                print(output[-3000:])

    keep = os.environ.get("TV2_DROP_SHOTS")
    with tempfile.TemporaryDirectory() as work:
        demo = os.path.join(work, "demo")
        subprocess.run([demodata, demo], check=True, capture_output=True)
        for edition in ("tv2", "qm"):
            play(program, edition, demo, work, expect)
        if keep:
            os.makedirs(keep, exist_ok=True)
            for path in glob.glob(os.path.join(work, "*.bmp")):
                shutil.copy(path, keep)
    print(f"demo_drop_check: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
