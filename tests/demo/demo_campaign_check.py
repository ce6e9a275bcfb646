"""The demo campaign played through the program's menus in a window under Xvfb, as scripts/run.sh
starts a session without game files, driven only by the input script: Single player (1667), New
campaign (1672), then the first side (1770) in the campaign choice (148), a static that leaves the
pointer to the dialog, which starts the first side's campaign at DEMOC1. Its trigger wins it after a
minute of play; the score dialog (259) shows the mission's times, ranking and count, and its button
(1059) goes on: the side's map-selection file leads to DEMOC2 at stage 1, it loads to the end and
is played until its own trigger wins it; at its score dialog the script ends the session.

usage: demo_campaign_check.py TV2_DEMODATA TV2_NATIVE EDITION [SHOT_DIR]"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

from PIL import Image

# Dialog 2 is the single-player menu, 3 the campaign choice, 4 and 5 the missions' score dialogs.
SCRIPT = ("d1+800 click @ctl=1667\n"
          "d2+1500 click @ctl=1672\n"
          "d3+1500 dump\nd3+2000 click @ctl=1770\n"
          "d4+1500 dump\nd4+2000 click @ctl=1059\n"
          "d5+1500 quit\n")


def in_order(log, steps, expect):
    at = 0
    for step in steps:
        found = log.find(step, at)
        expect(found >= 0, f"no {step!r} after the steps before it")
        at = found + len(step) if found >= 0 else at


def shown_at(log, dialog, control):
    """Where the dialog log says the control was shown on the dialog's first showing."""
    at = log.find(f"(template {dialog})")
    if at < 0:
        return None
    match = re.search(rf"  control {control} \S+ style \S+ \S+ at (\d+),(\d+) (\d+)x(\d+)", log[at:])
    return tuple(int(v) for v in match.groups()) if match else None


def ink(picture, rect):
    """The light ink in the rectangle: the plain painter's (230, 222, 148), or the yellow of a text
    still typed in with its glow."""
    img = Image.open(picture).convert("RGB")
    px = img.load()
    x0, y0, w, h = rect
    return sum(1 for y in range(max(0, y0), min(img.size[1], y0 + h))
               for x in range(max(0, x0), min(img.size[0], x0 + w)) if px[x, y][0] > 170 and px[x, y][1] > 160)


def main():
    if len(sys.argv) < 4 or sys.argv[3] not in ("tv2", "qm"):
        sys.exit(__doc__)
    if shutil.which("xvfb-run") is None:
        print("demo_campaign_check: xvfb-run is not installed")
        return 1
    demodata, program, edition = sys.argv[1], sys.argv[2], sys.argv[3]
    keep = sys.argv[4] if len(sys.argv) > 4 else os.environ.get("TV2_SCREENSHOT_DIR")
    failures = []

    def expect(condition, what):
        if not condition:
            failures.append(what)
            print(f"demo_campaign_check: {edition}: {what}")

    with tempfile.TemporaryDirectory() as work:
        demo = os.path.join(work, "demo")
        subprocess.run([demodata, demo], check=True, capture_output=True)
        write = os.path.join(work, "write")
        os.makedirs(write)
        script = os.path.join(work, "campaign.script")
        with open(script, "w") as f:
            f.write(SCRIPT)
        prefix = os.path.join(work, f"campaign-{edition}")
        env = dict(os.environ, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy", HOME=work, TMPDIR=work,
                   TV2_NATIVE_SETTINGS=os.path.join(work, "settings"), TV2_NATIVE_WINDOW_DUMP=prefix,
                   TV2_NATIVE_WINDOW_DUMP_MS="600000", TV2_NATIVE_DIALOG_LOG="1", TV2_NATIVE_MSG_LOG="1",
                   ASAN_OPTIONS="detect_leaks=0")
        for key in ("TV2_NATIVE_CRC_LOG", "TV2_NATIVE_DEBUG_LOG", "TV2_NATIVE_UNCAPPED", "TV2_NATIVE_INPUT_SCRIPT",
                    "TV2_NATIVE_ENHANCEMENTS"):
            env.pop(key, None)
        # Two missions of a minute's play each; the bound is for a loaded machine.
        command = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", program, "--game=" + edition, "--data-dir",
                   os.path.join(demo, edition), "--write-dir=" + write, "--run-to=session-end",
                   "--run-seconds=600", "--input-script=" + script]
        # One stream, so that the steps keep their order.
        done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=800)
        log = done.stdout.decode(errors="replace")
        expect(done.returncode == 0, f"the session ended with {done.returncode}")
        # The script's quit closes the window as a player does: the host ends the program.
        expect("host: quitting" in log, "the session did not end at the script's quit")
        in_order(log, ["dialog shown #2 (template 256)", "dialogs: #256 ended with 8",
                       "dialog shown #3 (template 148)",
                       "dialog shown #4 (template 259)", "dialogs: #259 ended with 1",
                       "mapsel: next DEMOC2.MAP, stage 1", "session: progress 100",
                       "dialog shown #5 (template 259)"], expect)
        shots = [f"{prefix}-e0.{n}.bmp" for n in (1, 2)]
        for n, picture in enumerate(shots, 1):
            expect(os.path.exists(picture), f"no window dump {n}")
        if all(os.path.exists(p) for p in shots):
            # The sides' labels, and the score dialog's texts: its ranking, and in the base its times
            # and count too (the expansion's layout of the dialog puts those above its top edge).
            scores = (1777, 1778, 1779, 1780, 1782) if edition == "tv2" else (1779, 1780)
            for dialog, picture, controls in ((148, shots[0], (1770, 1771, 1772)), (259, shots[1], scores)):
                for control in controls:
                    rect = shown_at(log, dialog, control)
                    expect(rect is not None, f"dialog {dialog} shows no {control}")
                    if rect:
                        lit = ink(picture, rect)
                        expect(lit > 10, f"dialog {dialog}'s {control} at {rect} shows no text ({lit} pixels)")
        if keep:
            os.makedirs(keep, exist_ok=True)
            for picture in shots:
                if os.path.exists(picture):
                    shutil.copy(picture, keep)
            with open(os.path.join(keep, f"campaign-{edition}.log"), "w") as f:
                f.write(log)
        if failures:
            print(log[-6000:])
    print(f"demo_campaign_check: {edition}: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
