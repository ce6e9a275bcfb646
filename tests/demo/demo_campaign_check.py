"""The demo campaign played through the program's menus in a window under Xvfb, as scripts/run.sh
starts a session without game files, driven only by the input script: Single player (1667), New
campaign (1672), then the first side (1770) in the campaign choice (148), a static that leaves the
pointer to the dialog, which starts the first side's campaign at DEMOC1. The choice is drawn by the
dialog layer alone: each side's picture shows the side's name, Back its owner-drawn caption. Its trigger wins it after a
minute of play; the score dialog (259) shows the mission's times, ranking and count, and its button
(1059) goes on: the side's map-selection file leads to DEMOC2 at stage 1, it loads to the end and
is played until its own trigger wins it; at its score dialog the script ends the session.

With "list" after the edition the campaign is chosen by its name instead: the campaign list the
harness asks for (TV2_NATIVE_CAMPAIGN_LIST=1) shows in 148, a click on its second row, DEMOCAMP's,
and on the start button (1038) start DEMOCAMP at DEMOC1, and the run ends at the game's first frame.

With "drop" the list's fourth row, DROPCAMP's, starts the mission with dropships DEMODROP as a
campaign: the loadout screen opens before the mission's first frame; the script clicks its offered
cells 1, 1 and 2 (as tests/demo/demo_drop_check.py does) and presses Space. The picture before
Space shows the chosen cameos in the first dropship's slots 1 to 3; after the screen the mission's
briefing movie plays (a skirmish plays none), and at the first frame the player's house holds the
three units as its first loadout. The order is read from the program's log.

usage: demo_campaign_check.py TV2_DEMODATA TV2_NATIVE EDITION [list|drop] [SHOT_DIR]"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

from PIL import Image

sys.dont_write_bytecode = True  # nothing lands in the source tree
import demo_drop_check as drop  # noqa: E402

# The campaign choice's side pictures and the names the demo's art writes in them. The expansion
# draws no picture for its training side (1771), which lies under the first side's.
SIDES = {"tv2": {1770: "First side", 1771: "Training", 1772: "Second side"},
         "qm": {1770: "First side", 1772: "Second side"}}

# Dialog 2 is the single-player menu, 3 the campaign choice, 4 and 5 the missions' score dialogs.
SCRIPT = ("d1+800 click @ctl=1667\n"
          "d2+1500 click @ctl=1672\n"
          "d3+1500 dump\nd3+2000 click @ctl=1770\n"
          "d4+1500 dump\nd4+2000 click @ctl=1059\n"
          "d5+1500 quit\n")


def list_script(row_x, row_y):
    """Single player, New campaign, then in 148 a click on the list's row at (row_x, row_y) and on
    1038."""
    return ("d1+800 click @ctl=1667\n"
            "d2+1500 click @ctl=1672\n"
            f"d3+1500 dump\nd3+2000 click {row_x} {row_y}\nd3+2600 click @ctl=1038\n")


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


def yellow(picture, rect):
    """The dialog layer's caption ink in the rectangle: its text colour, yellow."""
    img = Image.open(picture).convert("RGB")
    px = img.load()
    x0, y0, w, h = rect
    return sum(1 for y in range(max(0, y0), min(img.size[1], y0 + h))
               for x in range(max(0, x0), min(img.size[0], x0 + w))
               if px[x, y][0] >= 240 and px[x, y][1] >= 240 and px[x, y][2] <= 16)


def read_words(picture, rect, work):
    """The words tesseract reads in the rectangle: light text on a dark ground, enlarged three
    times and inverted to the dark-on-light it reads best."""
    from PIL import ImageOps
    x0, y0, w, h = rect
    img = Image.open(picture).convert("L").crop((x0, y0, x0 + w, y0 + h))
    img = ImageOps.invert(img.resize((w * 3, h * 3)))
    path = os.path.join(work, "ocr.png")
    img.save(path)
    done = subprocess.run(["tesseract", path, "-", "--psm", "6"], capture_output=True, timeout=120)
    return done.stdout.decode(errors="replace")


def play(program, edition, work, name, script_text, run_to, seconds, args=(), **extra):
    """One session of the demo (written to work/demo) under Xvfb, driven by the script; answers
    its status, its log (one stream, so that the steps keep their order) and its dumps' prefix."""
    script = os.path.join(work, f"{name}.script")
    with open(script, "w") as f:
        f.write(script_text)
    write = os.path.join(work, "write")
    os.makedirs(write, exist_ok=True)
    prefix = os.path.join(work, f"{name}-{edition}")
    env = dict(os.environ, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy", HOME=work, TMPDIR=work,
               TV2_NATIVE_SETTINGS=os.path.join(work, "settings"), TV2_NATIVE_WINDOW_DUMP=prefix,
               TV2_NATIVE_WINDOW_DUMP_MS="600000", TV2_NATIVE_DIALOG_LOG="1", TV2_NATIVE_MSG_LOG="1",
               ASAN_OPTIONS="detect_leaks=0", **extra)
    for key in ("TV2_NATIVE_CRC_LOG", "TV2_NATIVE_DEBUG_LOG", "TV2_NATIVE_UNCAPPED", "TV2_NATIVE_INPUT_SCRIPT",
                "TV2_NATIVE_ENHANCEMENTS"):
        env.pop(key, None)
    command = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", program, "--game=" + edition, "--data-dir",
               os.path.join(work, "demo", edition), "--write-dir=" + write, "--run-to=" + run_to,
               f"--run-seconds={seconds}", "--input-script=" + script, *args]
    done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          timeout=seconds + 200)
    return done.returncode, done.stdout.decode(errors="replace"), prefix


def main():
    if len(sys.argv) < 4 or sys.argv[3] not in ("tv2", "qm"):
        sys.exit(__doc__)
    for tool in ("xvfb-run", "tesseract"):
        if shutil.which(tool) is None:
            print(f"demo_campaign_check: {tool} is not installed (scripts/common.sh installs it)")
            return 1
    demodata, program, edition = sys.argv[1], sys.argv[2], sys.argv[3]
    mode = sys.argv[4] if len(sys.argv) > 4 and sys.argv[4] in ("list", "drop") else None
    rest = sys.argv[5:] if mode else sys.argv[4:]
    keep = rest[0] if rest else os.environ.get("TV2_SCREENSHOT_DIR")
    if mode == "list":
        return run_by_list(demodata, program, edition, keep)
    if mode == "drop":
        return run_drop(demodata, program, edition, keep)
    failures = []

    def expect(condition, what):
        if not condition:
            failures.append(what)
            print(f"demo_campaign_check: {edition}: {what}")

    with tempfile.TemporaryDirectory() as work:
        subprocess.run([demodata, os.path.join(work, "demo")], check=True, capture_output=True)
        # Two missions of a minute's play each; the bound is for a loaded machine.
        status, log, prefix = play(program, edition, work, "campaign", SCRIPT, "session-end", 600)
        expect(status == 0, f"the session ended with {status}")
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
            # The campaign choice drawn by the dialog layer: each side's picture read as a player
            # reads it, and Back owner-drawn with its caption in the layer's yellow.
            for control, name in SIDES[edition].items():
                rect = shown_at(log, 148, control)
                expect(rect is not None, f"dialog 148 shows no {control}")
                if rect:
                    # The name lies across the picture's middle, clear of its edge and frame number.
                    x, y, w, h = rect
                    band = (x + 8, y + h // 4, w - 16, h // 2)
                    words = " ".join(read_words(shots[0], band, work).split())
                    expect(name.lower() in words.lower(),
                           f"dialog 148's {control} at {rect} reads {words!r}, not {name!r}")
            back = shown_at(log, 148, 1670)
            expect(back is not None, "dialog 148 shows no Back")
            if back:
                lit = yellow(shots[0], back)
                expect(lit > 20, f"dialog 148's Back at {back} shows {lit} pixels of the owner-drawn caption")
            # The score dialog's texts: its labels, times, count and ranking.
            scores = (1775, 1776, 1695, 1777, 1778, 1782, 1779, 1780)
            for dialog, picture, controls in ((259, shots[1], scores),):
                for control in controls:
                    rect = shown_at(log, dialog, control)
                    expect(rect is not None, f"dialog {dialog} shows no {control}")
                    if rect:
                        lit = ink(picture, rect)
                        expect(lit > 10, f"dialog {dialog}'s {control} at {rect} shows no text ({lit} pixels)")
            # The score dialog read as a player reads it: DEMOC1's par time at normal difficulty
            # (72000 sixtieths), a time taken, the count, and its ranking title and message.
            rects = [shown_at(log, 259, control) for control in scores]
            if all(rects):
                left = min(r[0] for r in rects)
                top = min(r[1] for r in rects)
                right = max(r[0] + r[2] for r in rects)
                bottom = max(r[1] + r[3] for r in rects)
                words = read_words(shots[1], (left, top, right - left, bottom - top), work)
                lines = [" ".join(line.split()) for line in words.splitlines() if line.strip()]
                print(f"demo_campaign_check: {edition}: read {lines}")
                # Tesseract reads the small font's colon as a semicolon and a lone 0 as an o.
                lines = [re.sub(r"(?<=[\d: ])[oO](?=[\d:]|$)", "0", line.replace(";", ":")) for line in lines]
                # The two times share the first row, where it may drop the labels' spaces.
                for want in (r"^Par ?time 00:20:00\b", r"\bYour ?time \d\d:\d\d:\d\d", r"^Destroyed \d+$",
                             r"^Swift commander$", r"par time\.$"):
                    expect(any(re.search(want, line) for line in lines), f"the score dialog reads no {want!r}")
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


def list_rect(program, edition, work, expect):
    """The campaign list's rectangle in the window: the template puts it at (40, 120) units in both
    editions, and the dialog log of a short run that only opens the campaign choice gives its
    pixels."""
    status, log, _ = play(program, edition, work, "list-open",
                          "d1+800 click @ctl=1667\nd2+1500 click @ctl=1672\nd3+1500 quit\n", "session-end",
                          300, TV2_NATIVE_CAMPAIGN_LIST="1")
    expect(status == 0, f"the run that opens the campaign choice ended with {status}")
    rect = shown_at(log, 148, 1109)
    expect(rect is not None, "dialog 148 shows no campaign list")
    return rect


def run_by_list(demodata, program, edition, keep):
    failures = []

    def expect(condition, what):
        if not condition:
            failures.append(what)
            print(f"demo_campaign_check: {edition}: list: {what}")

    with tempfile.TemporaryDirectory() as work:
        subprocess.run([demodata, os.path.join(work, "demo")], check=True, capture_output=True)
        # The second row lies one and a half rows below the list's top.
        rect = list_rect(program, edition, work, expect)
        log, prefix = "", os.path.join(work, "none")
        if rect:
            status, log, prefix = play(program, edition, work, "list", list_script(rect[0] + 20, rect[1] + 24),
                                       "frame", 300, TV2_NATIVE_CAMPAIGN_LIST="1")
            expect(status == 0, f"the run ended with {status}")
        if not failures:
            in_order(log, ["dialog shown #3 (template 148)", "game: campaign DEMOCAMP chosen",
                           "run-to: reached frame"], expect)
            expect("game: campaign all1 chosen" not in log, "the side's campaign started instead")
        if keep:
            os.makedirs(keep, exist_ok=True)
            picture = f"{prefix}-e0.1.bmp"
            if os.path.exists(picture):
                shutil.copy(picture, os.path.join(keep, f"list-{edition}.bmp"))
            with open(os.path.join(keep, f"list-{edition}.log"), "w") as f:
                f.write(log)
        if failures:
            print(log[-6000:])
    print(f"demo_campaign_check: {edition}: list: {len(failures)} failures")
    return 1 if failures else 0


# The loadout screen's cells and slots as tests/demo/demo_drop_check.py names them, and the picture
# the screen lies centred on: the base edition's menus' 640 x 480 (its game mode is set after the
# screen), the expansion's 800 x 600.
DROP_PICTURE = {"tv2": (640, 480), "qm": (800, 600)}
# The list's rows are 16 pixels high: DROPCAMP's, the fourth, is three and a half rows below its top.
DROP_ROW_DY = 56
# The screen opens once the mission is read after the start button, well within this on a loaded
# machine; it waits for Space.
DROP_CLICK_MS = 30000
DROP_LOADOUTS = ["harness-loadout 1: 3 units, cost 600: DGI DGI DTANK", "harness-loadout 2: 0 units, cost 0:",
                 "harness-loadout 3: 0 units, cost 0:"]


def drop_script(edition, row_x, row_y):
    """Single player, New campaign, DROPCAMP's row and 1038; then on the loadout screen the cells 1,
    1 and 2 400 ms apart, a picture, Space and a picture after it."""
    width, height = DROP_PICTURE[edition]
    left, top = (width - drop.BACKGROUND[0]) // 2, (height - drop.BACKGROUND[1]) // 2
    lines = ["d1+800 click @ctl=1667", "d2+1500 click @ctl=1672", "d3+1500 dump", f"d3+2000 click {row_x} {row_y}",
             "d3+2600 click @ctl=1038"]
    lines += [f"d3+{DROP_CLICK_MS + 400 * i} click {left + x} {top + y}" for i, (x, y) in enumerate(drop.CELLS)]
    lines += [f"d3+{DROP_CLICK_MS + 2500} dump", f"d3+{DROP_CLICK_MS + 3000} key space",
              f"d3+{DROP_CLICK_MS + 3600} dump"]
    return "\n".join(lines) + "\n"


def run_drop(demodata, program, edition, keep):
    failures = []

    def expect(condition, what):
        if not condition:
            failures.append(what)
            print(f"demo_campaign_check: {edition}: drop: {what}")

    with tempfile.TemporaryDirectory() as work:
        subprocess.run([demodata, os.path.join(work, "demo")], check=True, capture_output=True)
        rect = list_rect(program, edition, work, expect)
        log, prefix = "", os.path.join(work, "none")
        if rect:
            status, log, prefix = play(program, edition, work, "drop",
                                       drop_script(edition, rect[0] + 20, rect[1] + DROP_ROW_DY), "frames", 400,
                                       ["--frames=5"], TV2_NATIVE_CAMPAIGN_LIST="1")
            expect(status == 0, f"the run ended with {status}")
            in_order(log, ["dialog shown #3 (template 148)", "game: campaign DROPCAMP chosen", "scenario: DEMODROP starts",
                           "loadout: the screen ends", "movies: DEMOBRF.VQA plays", "harness-loadout 1: ",
                           "run-to: reached frames"], expect)
            loadouts = [line for line in log.splitlines() if line.startswith("harness-loadout ")]
            expect(loadouts == DROP_LOADOUTS, f"the house's loadouts are {loadouts}, not {DROP_LOADOUTS}")
            expect(log.count("movies: ") == 1 + (edition == "tv2"),
                   "movies other than the start-up logo and the briefing played")
            # The picture before Space: the first dropship's slots 1 and 2 hold the first cell's
            # cameo, slot 3 the second's, the rest are empty.
            picture = f"{prefix}-e0.2.bmp"
            expect(os.path.exists(picture), "no picture of the loadout screen")
            if os.path.exists(picture):
                drop.PICTURE[edition] = DROP_PICTURE[edition]
                shot = drop.Picture(picture, edition)
                slots = [shot.mean(drop.SLOT_XS[j % 5], drop.SLOT_YS[j], 64, 48) for j in range(10)]
                cells = [shot.mean(x, y, 64, 48) for x, y in drop.CELL_CORNERS]
                empty = slots[9]
                expect(not drop.near(cells[0], empty) and not drop.near(cells[1], empty), "the cells show no cameos")
                expect(drop.near(slots[0], cells[0]) and drop.near(slots[1], cells[0]) and
                       drop.near(slots[2], cells[1]), f"slots 1 to 3 are {slots[:3]}, not cells 1, 1 and 2")
                expect(all(drop.near(slots[j], empty) for j in range(3, 9)), f"slots 4 to 9 are not empty: {slots}")
        if keep:
            os.makedirs(keep, exist_ok=True)
            for n in (1, 2, 3):
                picture = f"{prefix}-e0.{n}.bmp"
                if os.path.exists(picture):
                    shutil.copy(picture, os.path.join(keep, f"drop-{edition}.{n}.bmp"))
            with open(os.path.join(keep, f"drop-{edition}.log"), "w") as f:
                f.write(log)
        if failures:
            print(log[-6000:])
    print(f"demo_campaign_check: {edition}: drop: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
