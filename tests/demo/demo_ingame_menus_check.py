"""The in-game menus drawn by the dialog layer alone, in a window under Xvfb, on the demo data as
scripts/run.sh starts a session without game files: a skirmish of DEMOMP2, where Escape opens the
options dialog (181) and its Leave (1314) the leave dialog (182), whose Back (1670) goes on with
the game. Each dialog's strip buttons stand in the sidebar's strip from its top, one side button
(the demo's SIDEBTTN.SHP, 140 x 32) each, at the screen's width less 147; the back button above the
strip's foot piece (the screen's height less 32, less the pieces of 50 that fit below the strip's
top at 227, less 32). Their captions are the dialog layer's: yellow for an enabled button, the
disabled colour for a disabled one, as Load and Delete are with no game saved. A skirmish
hides the leave dialog's second button (1810).

usage: demo_ingame_menus_check.py TV2_DEMODATA TV2_NATIVE EDITION [SHOT_DIR]"""
import os
import shutil
import subprocess
import sys
import tempfile

from PIL import Image

sys.dont_write_bytecode = True  # nothing lands in the source tree
from demo_campaign_check import shown_at  # noqa: E402

SCREENS = {"tv2": (640, 480), "qm": (800, 600)}
SETTINGS = {"tv2": "TV2.INI", "qm": "TV2MD.INI"}
STRIP_TOP = 227
BUTTON = (140, 32)
# Dialogs 1 (181) and 2 (182), each pictured once it is shown.
SCRIPT = "60 key Escape\nd1+1000 dump\nd1+1300 click @ctl=1314\nd2+1000 dump\nd2+1300 click @ctl=1670\n"


def yellow(p):
    return p[0] >= 240 and p[1] >= 240 and p[2] <= 16


# The dialog layer's disabled caption colour in a game, read off the pictures once: the base
# edition's blue, the expansion's dark red.
DISABLED = {"tv2": (0, 80, 115), "qm": (74, 0, 0)}


def near(p, want):
    return all(abs(a - b) <= 12 for a, b in zip(p, want))


def count(px, rect, test):
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w) if test(px[x, y]))


def main():
    if len(sys.argv) < 4 or sys.argv[3] not in SCREENS:
        sys.exit(__doc__)
    if shutil.which("xvfb-run") is None:
        print("demo_ingame_menus_check: xvfb-run is not installed (scripts/common.sh installs it)")
        return 1
    demodata, program, edition = sys.argv[1], sys.argv[2], sys.argv[3]
    keep = sys.argv[4] if len(sys.argv) > 4 else os.environ.get("TV2_SCREENSHOT_DIR")
    width, height = SCREENS[edition]
    x = width - 147
    back_y = STRIP_TOP + 50 * ((height - 32 - STRIP_TOP) // 50) - BUTTON[1]
    failures = []

    def expect(condition, what):
        if not condition:
            failures.append(what)
            print(f"demo_ingame_menus_check: {edition}: {what}")

    with tempfile.TemporaryDirectory() as work:
        demo = os.path.join(work, "demo")
        subprocess.run([demodata, demo], check=True, capture_output=True)
        write = os.path.join(work, "write")
        os.makedirs(write)
        # The base vehicles only: nothing fights in the frames played.
        with open(os.path.join(write, SETTINGS[edition]), "w") as f:
            f.write("[Skirmish]\r\nUnitCount=0\r\n")
        script = os.path.join(work, "menus.script")
        with open(script, "w") as f:
            f.write(SCRIPT)
        prefix = os.path.join(work, f"menus-{edition}")
        env = dict(os.environ, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy", HOME=work, TMPDIR=work,
                   TV2_NATIVE_SETTINGS=os.path.join(work, "settings"), TV2_NATIVE_WINDOW_DUMP=prefix,
                   TV2_NATIVE_WINDOW_DUMP_MS="600000", TV2_NATIVE_DIALOG_LOG="1", TV2_NATIVE_MSG_LOG="1",
                   ASAN_OPTIONS="detect_leaks=0")
        for key in ("TV2_NATIVE_CRC_LOG", "TV2_NATIVE_DEBUG_LOG", "TV2_NATIVE_UNCAPPED", "TV2_NATIVE_INPUT_SCRIPT",
                    "TV2_NATIVE_ENHANCEMENTS"):
            env.pop(key, None)
        command = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", program, "--game=" + edition, "--data-dir",
                   os.path.join(demo, edition), "--write-dir=" + write, "--skirmish=DEMOMP2.MAP", "--run-to=frames",
                   "--skirmish-frames=200", "--run-seconds=600", "--input-script=" + script]
        done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=900)
        log = done.stdout.decode(errors="replace")
        expect(done.returncode == 0, f"the session ended with {done.returncode}")
        at = 0
        for step in ("dialog shown #1 (template 181)", "dialogs: #181 closed", "dialog shown #2 (template 182)",
                     "dialogs: #182 closed", "run-to: reached frames"):
            found = log.find(step, at)
            expect(found >= 0, f"no {step!r} after the steps before it")
            at = found if found >= 0 else at
        shots = [f"{prefix}-e0.{n}.bmp" for n in (1, 2)]
        for picture in shots:
            expect(os.path.exists(picture), f"no window dump {picture}")
        if keep:
            os.makedirs(keep, exist_ok=True)
            for picture in shots:
                if os.path.exists(picture):
                    shutil.copy(picture, keep)
            with open(os.path.join(keep, f"menus-{edition}.log"), "w") as f:
                f.write(log)
        if all(os.path.exists(p) for p in shots):
            # (dialog, picture, strip buttons in their order, the disabled ones, the back button)
            for dialog, picture, strip, dimmed, back in ((181, shots[0], (1310, 1311, 1312, 1313, 1314),
                                                          (1310, 1312), 1670),
                                                         (182, shots[1], (1737,), (), 1670)):
                img = Image.open(picture).convert("RGB")
                px = img.load()
                expect(img.size == (width, height), f"{dialog}'s window is {img.size}")
                places = [(c, (x, STRIP_TOP + BUTTON[1] * i) + BUTTON) for i, c in enumerate(strip)]
                places.append((back, (x, back_y) + BUTTON))
                for control, want in places:
                    rect = shown_at(log, dialog, control)
                    expect(rect == want, f"{dialog}'s {control} is shown at {rect}, not at {want}")
                    lit, dim = count(px, want, yellow), count(px, want, lambda p: near(p, DISABLED[edition]))
                    if control in dimmed:
                        expect(dim > 20 and lit == 0, f"{dialog}'s {control} shows {dim} pixels of the disabled "
                               f"caption and {lit} of the enabled one")
                    else:
                        expect(lit > 20 and dim == 0, f"{dialog}'s {control} shows {lit} pixels of the enabled "
                               f"caption and {dim} of the disabled one")
            expect(" control 1810 Button style 4001000b hidden " in log[log.find("(template 182)"):],
                   "the skirmish's leave dialog does not hide its second button 1810")
        if failures:
            print(log[-4000:])
    print(f"demo_ingame_menus_check: {edition}: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
