"""A saved game picked from the load list and played on, in a window under Xvfb, both editions, on
the demo data as scripts/run.sh starts a session without game files. The write folder holds the
demo's save of frame 300 (TV2_NATIVE_SAVE_AT=300, as save_round_trip.py makes it). From the main
menu the input script clicks Single player (1667) and Load a game (1673), and double-clicks row 0 of
the load list (1317 of dialog 183), whose first showing is at the rectangle worked out from the
demo template and whose picture shows the save's description there. The list takes the double
click as WM_LBUTTONDBLCLK (the port's message log) and loads the save; no text of the row lies
right of the list: the game resumes at frame
300 and its crc lines are those of --load-save of the same file, frame for frame.

usage: demo_load_list_check.py TV2_DEMODATA TV2_NATIVE EDITION [SHOT_DIR]"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing lands in the source tree
from demo_menus_check import control_rect  # noqa: E402
from demo_run_check import DEMO_ARGS, crc_lines, demo_environment, run, stop_after  # noqa: E402

SAVED_AT = 300
# Frames the reference run plays past the save; the window's run stops at the same count.
PLAYED = 200
SETTINGS = {"tv2": "TV2.INI", "qm": "TV2MD.INI"}
# The harness's save description (TV2_NATIVE_SAVE_AT).
DESCRIPTION = "Native harness save"
# Golden, read from the port's message log and the picture once and looked at: the list's first
# showing (the template's 6, 18, 188 x 108 dialog units) and row 0 inside its frame, 18 pixels a
# row; the double click aims at row 0's middle, from the list's centre.
LIST = (9, 29, 283, 177)
ROW_0 = (10, 30, 281, 18)
ROW_0_FROM_CENTRE = (ROW_0[1] + ROW_0[3] // 2) - (LIST[1] + LIST[3] // 2)
# Row 0's band for 80 pixels right of the list, over the dialog's backdrop: the list's columns (at
# 2, 255 and 315 of the row) end at its edge, so none of their text lies there.
RIGHT_OF_ROW_0 = (LIST[0] + LIST[2], ROW_0[1], 80, ROW_0[3])


def caption_ink(path, rect):
    """The layer's text colour (yellow) in the rectangle."""
    from PIL import Image
    img = Image.open(path).convert("RGB")
    px = img.load()
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w)
               if px[x, y][0] >= 240 and px[x, y][1] >= 240 and px[x, y][2] <= 16)


def row_picture(path):
    """The bounding box of the list's chosen-row fill (the dialog layer's red, 246, 0, 0, a shade
    below its frame's 255) and the ink of the text inside it, in the layer's text colour
    (yellow)."""
    from PIL import Image
    img = Image.open(path).convert("RGB")
    px = img.load()
    w, h = img.size
    fill = [(x, y) for y in range(h) for x in range(w)
            if 236 <= px[x, y][0] <= 250 and px[x, y][1] <= 8 and px[x, y][2] <= 8]
    if not fill:
        return None, 0
    x0, y0 = min(p[0] for p in fill), min(p[1] for p in fill)
    x1, y1 = max(p[0] for p in fill), max(p[1] for p in fill)
    ink = sum(1 for y in range(y0, y1 + 1) for x in range(x0, x1 + 1)
              if px[x, y][0] >= 240 and px[x, y][1] >= 240 and px[x, y][2] <= 16)
    return (x0, y0, x1 - x0 + 1, y1 - y0 + 1), ink


def window_run(program, demo, edition, work, write, script_text):
    script = os.path.join(work, f"load-{edition}.script")
    with open(script, "w") as f:
        f.write(script_text)
    prefix = os.path.join(work, f"load-{edition}")
    env = dict(os.environ, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy", HOME=work, TMPDIR=work,
               TV2_NATIVE_SETTINGS=os.path.join(work, "settings-window-" + edition), TV2_NATIVE_WINDOW_DUMP=prefix,
               TV2_NATIVE_WINDOW_DUMP_MS="600000", TV2_NATIVE_DIALOG_LOG="1", TV2_NATIVE_MSG_LOG="1",
               TV2_NATIVE_LIST_LOG="1", TV2_NATIVE_UNCAPPED="1", ASAN_OPTIONS="detect_leaks=0")
    for key in ("TV2_NATIVE_CRC_LOG", "TV2_NATIVE_DEBUG_LOG", "TV2_NATIVE_INPUT_SCRIPT"):
        env.pop(key, None)
    env.update(demo_environment(edition))
    command = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", program, "--game=" + edition, "--data-dir",
               os.path.join(demo, edition), "--write-dir=" + write, "--run-seconds=86400",
               "--input-script=" + script] + stop_after(PLAYED)
    done = subprocess.run(command, env=env, capture_output=True, timeout=600)
    return done.returncode, done.stdout.decode(errors="replace") + done.stderr.decode(errors="replace"), prefix


def main():
    if len(sys.argv) < 4 or sys.argv[3] not in SETTINGS:
        sys.exit(__doc__)
    if shutil.which("xvfb-run") is None:
        print("demo_load_list_check: xvfb-run is not installed")
        return 1
    demodata, program, edition = sys.argv[1], sys.argv[2], sys.argv[3]
    keep = sys.argv[4] if len(sys.argv) > 4 else os.environ.get("TV2_SCREENSHOT_DIR")
    failures = []

    def expect(condition, what):
        if not condition:
            failures.append(what)
            print(f"demo_load_list_check: {edition}: {what}")
        return condition

    with tempfile.TemporaryDirectory() as work:
        demo = os.path.join(work, "demo")
        subprocess.run([demodata, demo], check=True, capture_output=True)
        switches = demo_environment(edition)
        saved = os.path.join(work, "saved")
        os.makedirs(saved)
        status, output = run(program, edition, demo, saved, work, DEMO_ARGS + stop_after(SAVED_AT + 10),
                             {"TV2_NATIVE_SAVE_AT": str(SAVED_AT)}, switches)
        if not expect(status == 0 and f"frame {SAVED_AT}: saved SAVE0001.SAV" in output,
                      f"the demo was not saved at frame {SAVED_AT} (status {status})"):
            print(output[-3000:])
            return 1
        os.remove(os.path.join(saved, SETTINGS[edition]))
        folders = {}
        for name in ("reference", "window"):
            folders[name] = os.path.join(work, name)
            shutil.copytree(saved, folders[name])
        status, output = run(program, edition, demo, folders["reference"], work,
                             ["--load-save=SAVE0001.SAV"] + stop_after(PLAYED), None, switches)
        expect(status == 0 and "resume: loaded SAVE0001.SAV" in output, f"--load-save: status {status}")
        reference = crc_lines(output)
        expect(reference[:1] == [l for l in reference[:1] if l.startswith(f"crc {SAVED_AT} ")],
               f"--load-save's first line {reference[:1]} is not of frame {SAVED_AT}")

        status, log, prefix = window_run(program, demo, edition, work, folders["window"],
                                         "d1+800 click @ctl=1667\nd2+1500 click @ctl=1673\nd3+1500 dump\n"
                                         f"d3+1800 dclick @ctl=1317/0,{ROW_0_FROM_CENTRE}\n")
        expect(status == 0, f"the window's run ended with {status}")
        shots = sorted(f for f in os.listdir(work) if f.startswith(f"load-{edition}-") and f.endswith(".bmp"))
        if keep:
            os.makedirs(keep, exist_ok=True)
            for shot in shots:
                shutil.copy(os.path.join(work, shot), keep)
            with open(os.path.join(keep, f"load-{edition}.log"), "w") as f:
                f.write(log)
        rect = control_rect(log, 183, 1317)
        expect(rect == LIST, f"1317 first shown at {rect}, not at {LIST}")
        rows = re.findall(r"^list text id 1317: (.*)$", log, re.M)
        expect(rows[:1] == [DESCRIPTION], f"the load list's rows {rows}: row 0 is not {DESCRIPTION!r}")
        # The host's first picture is its own; the script's dump is the load dialog's.
        if expect(len(shots) == 2, f"window dumps {shots}"):
            box, ink = row_picture(os.path.join(work, shots[1]))
            expect(box == ROW_0, f"the chosen row's fill covers {box}, not row 0 at {ROW_0}")
            expect(ink > 40, f"row 0 shows no description ({ink} pixels of ink)")
            beside = caption_ink(os.path.join(work, shots[1]), RIGHT_OF_ROW_0)
            expect(beside == 0, f"row 0's text reaches past the list's right edge ({beside} pixels at {RIGHT_OF_ROW_0})")
        # The press, its release and the second press, the last as the double click, inside row 0.
        handle = re.search(r"^msg (\S+) ListBox id 1317 ", log, re.M)
        presses = re.findall(rf"^msg {re.escape(handle.group(1))} ListBox id 1317 tmpl 0: (0x20[123]) 0 ([0-9a-f]+)$",
                             log, re.M) if handle else []
        kinds = [k for k, _ in presses]
        expect(kinds[-3:] == ["0x201", "0x202", "0x203"], f"the list took {kinds}, not a press, a release and "
               "WM_LBUTTONDBLCLK")
        inside = [0 <= (int(v, 16) >> 16) < ROW_0[3] for _, v in presses[-3:]]
        expect(len(inside) == 3 and all(inside), f"the presses {presses[-3:]} are not all inside row 0")
        got = crc_lines(log)
        expect(got[:1] == reference[:1] and got[0].startswith(f"crc {SAVED_AT} ") if got else False,
               f"the window's game resumes at {got[:1]}, not at frame {SAVED_AT}")
        expect(got == reference[:len(got)] and len(got) >= PLAYED // 2,
               f"the window's crc lines ({len(got)}, from {got[:1]}) are not --load-save's ({len(reference)}, from "
               f"{reference[:1]})")
    print(f"demo_load_list_check: {edition}: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
