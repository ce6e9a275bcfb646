"""The menus a player walks through from the main menu, in a window under Xvfb, on the demo data as
scripts/run.sh starts a session without game files. The input script clicks Single player (1667):
the single-player menu (256) slides its strip in over the screen's slots (the slots and 9 frames
more), and at rest holds New campaign, Load a game and Skirmish in the first three slots, Back
(its default button) at the column's foot and the frame's lit button in each slot between. A click
on Back (1670) slides the strip out, the menu's modal loop ends with 18 and the main menu opens
again, its buttons back in their slots; Exit Game and OK end the session with status 0.

usage: demo_menus_check.py TV2_DEMODATA TV2_NATIVE EDITION [SHOT_DIR]"""
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image

# The demo's own screen: 640 x 480 (9 slots) in the base edition, 800 x 600 (12) in the expansion;
# the slide column 168 wide at the right, its slots 40 high from y 100.
SCREENS = {"tv2": (640, 480, 9), "qm": (800, 600, 12)}


def slot(width, i):
    return (width - 168, 100 + 40 * i, 168, 40)


def button(width, i):
    return (width - 156, 100 + 40 * i, 156, 36)


def white(p):
    return p[0] >= 240 and p[1] >= 240 and p[2] >= 240


def accent(p):
    """The lit button's face: the demo's accent (63, 48, 8 in six bits)."""
    return p[0] >= 240 and 176 <= p[1] <= 208 and p[2] <= 48


def label_ink(px, rect):
    """The plain buttons' light ink in the rectangle."""
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w)
               if px[x, y][0] > 170 and px[x, y][1] > 160 and 100 < px[x, y][2] < 200)


def check_column(picture, width, slots, labelled, what, expect):
    """Each slot shows its frame number (a 0 at scale 2, lit from x + 10, y + 2); each labelled slot
    a button's label, every other one the frame's lit button (frame 10's digit 1, its face)."""
    img = Image.open(picture).convert("RGB")
    px = img.load()
    for i in range(slots):
        x, y, _, _ = slot(width, i)
        expect(white(px[x + 10, y + 2]) and white(px[x + 10, y + 10]),
               f"{what}: slot {i} at {slot(width, i)} shows no frame number")
        b = button(width, i)
        if i in labelled:
            ink = label_ink(px, b)
            expect(ink > 20, f"{what}: {labelled[i]} shows no label in slot {i} ({ink} pixels)")
        else:
            expect(white(px[b[0] + 3, b[1] + 2]) and accent(px[b[0] + 78, b[1] + 18]),
                   f"{what}: slot {i} shows no lit button")


def main():
    if len(sys.argv) < 4 or sys.argv[3] not in SCREENS:
        sys.exit(__doc__)
    if shutil.which("xvfb-run") is None:
        print("demo_menus_check: xvfb-run is not installed")
        return 1
    demodata, program, edition = sys.argv[1], sys.argv[2], sys.argv[3]
    keep = sys.argv[4] if len(sys.argv) > 4 else os.environ.get("TV2_SCREENSHOT_DIR")
    width, height, slots = SCREENS[edition]
    failures = []

    def expect(condition, what):
        if not condition:
            failures.append(what)
            print(f"demo_menus_check: {edition}: {what}")

    with tempfile.TemporaryDirectory() as work:
        demo = os.path.join(work, "demo")
        subprocess.run([demodata, demo], check=True, capture_output=True)
        write = os.path.join(work, "write")
        os.makedirs(write)
        script = os.path.join(work, "menus.script")
        # Dialog 2 is the single-player menu, 3 the main menu again, 4 the exit question.
        with open(script, "w") as f:
            f.write("d1+800 click @ctl=1667\n"
                    "d2+1500 dump\nd2+1800 click @ctl=1670\n"
                    "d3+1500 dump\nd3+1800 click @ctl=1006\n"
                    "d4+900 click @ctl=1454\n")
        prefix = os.path.join(work, "menus-" + edition)
        env = dict(os.environ, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy", HOME=work, TMPDIR=work,
                   TV2_NATIVE_SETTINGS=os.path.join(work, "settings"), TV2_NATIVE_WINDOW_DUMP=prefix,
                   TV2_NATIVE_WINDOW_DUMP_MS="600000", TV2_NATIVE_DIALOG_LOG="1",
                   ASAN_OPTIONS="detect_leaks=0")
        for key in ("TV2_NATIVE_CRC_LOG", "TV2_NATIVE_DEBUG_LOG", "TV2_NATIVE_UNCAPPED", "TV2_NATIVE_INPUT_SCRIPT"):
            env.pop(key, None)
        # scripts/run.sh's session on the demo data, in a screen larger than the window.
        command = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", program, "--game=" + edition, "--data-dir",
                   os.path.join(demo, edition), "--write-dir=" + write, "--run-to=session-end",
                   "--run-seconds=86400", "--input-script=" + script]
        done = subprocess.run(command, env=env, capture_output=True, timeout=600)
        log = done.stdout.decode(errors="replace") + done.stderr.decode(errors="replace")
        expect(done.returncode == 0, f"the session ended with {done.returncode}")
        expect("run-to: target session-end; stopped: WinMain returned 0" in log, "the session did not end")

        # In order: the single-player menu shown and slid in, Back's slide-out, its answer 18,
        # then the main menu shown again.
        frames = slots + 9
        steps = ["dialog shown #2 (template 256)", f"dialogs: #256 slid in ({frames} frames)",
                 f"dialogs: #256 slid out ({frames} frames)", "dialogs: #256 ended with 18",
                 "dialog shown #3 (template 226)", "dialog shown #4 (template 288)"]
        at = 0
        for step in steps:
            found = log.find(step, at)
            expect(found >= 0, f"no {step!r} after the steps before it")
            at = found if found >= 0 else at
        expect(log.count("dialogs: #256 ended with") == 1, "the single-player menu answered more than once")

        # The host's first picture is its own; the script's dumps follow it.
        shots = {1: prefix + "-e0.1.bmp", 2: prefix + "-e0.2.bmp"}
        for n, picture in shots.items():
            expect(os.path.exists(picture), f"no window dump {n}")
        if all(os.path.exists(p) for p in shots.values()):
            size = Image.open(shots[1]).size
            expect(size == (width, height), f"the window is {size}, not {(width, height)}")
            check_column(shots[1], width, slots,
                         {0: "New campaign 1672", 1: "Load a game 1673", 2: "Skirmish 1401",
                          slots - 1: "Back 1670"}, "the single-player menu", expect)
            check_column(shots[2], width, slots,
                         {0: "Single player 1667", 1: "Online 1668", 2: "Network 1400", 3: "Extras 1670",
                          4: "Options 1372", slots - 2: "the edition toggle", slots - 1: "Exit Game 1006"},
                         "the main menu again", expect)
        if keep:
            os.makedirs(keep, exist_ok=True)
            for picture in shots.values():
                if os.path.exists(picture):
                    shutil.copy(picture, keep)
        if failures:
            print(log[-4000:])
    print(f"demo_menus_check: {edition}: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
