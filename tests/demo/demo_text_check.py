#!/usr/bin/env python3
"""The demo's text as a person reads it: each edition's skirmish in a window under Xvfb, held by the
step server at game frames 300 and 1,500, where the program's pictures of those frames are taken.
Optical character recognition (tesseract) reads the sidebar's credits figure, which must be the
player's credits that the step server's "state" reports at that frame or the one before (a frame's
picture is drawn before its logic spends), and at least three of
the demo's words on the sidebar's and command bar's buttons. Each picture is kept as
a PNG in the work folder (TV2_TEXT_SHOTS=FOLDER keeps them there) for a person to look at.

usage: demo_text_check.py TV2_DEMODATA TV2_NATIVE
"""
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing lands in the source tree
from step_driver import Driver, environment, finish  # noqa: E402

from PIL import Image, ImageOps  # noqa: E402

FRAMES = (300, 1500)
SIDEBAR_WIDTH = 168
# The credits tab: the sidebar's top 16 rows.
CREDITS_HEIGHT = 16
ADVANCE_SECONDS = 240
SCALE = 2
MARGIN = 20
# The command bar along the screen's bottom, and the sidebar's buttons from the radar's to the tabs.
COMMAND_BAR_HEIGHT = 32
SIDEBAR_BUTTONS = (16, 226)
# The demo's tooltip words that its buttons and tabs carry (tests/fixtures/demo_texts.cpp).
LABELS = {"Repair", "Sell", "Diplomacy", "Options", "Bld", "Def", "Inf", "Veh", "Up", "Down", "Team", "Type",
          "Deploy", "Attack", "Guard", "Beacon", "Stop", "Planning", "Cheer"}


def read_shot(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"TV2SHOT1":
        raise RuntimeError(f"{path}: no shot")
    width, height = struct.unpack_from("<ii", data, 8)
    pixels = data[16:16 + width * height * 2]
    image = Image.new("RGB", (width, height))
    rgb = []
    for (p,) in struct.iter_unpack("<H", pixels):
        rgb.append((((p >> 11) & 31) * 255 // 31, ((p >> 5) & 63) * 255 // 63, (p & 31) * 255 // 31))
    image.putdata(rgb)
    return image


def ocr(image, path, digits=False, sparse=False):
    image.save(path)
    command = ["tesseract", path, "stdout", "--psm", "11" if sparse else "7"]
    if digits:
        command += ["-c", "tessedit_char_whitelist=0123456789"]
    result = subprocess.run(command, capture_output=True, text=True, env=dict(os.environ, OMP_THREAD_LIMIT="1"),
                            timeout=60)
    return result.stdout.strip()


def text_only(image, box, ink):
    """The box's pixels that `ink` picks (the printed text) black on white, twice the size with
    linear steps in a wide margin: the oracle's own preference."""
    crop = image.crop(box).convert("RGB")
    mask = Image.new("L", crop.size, 255)
    mask.putdata([0 if ink(p) else 255 for p in crop.getdata()])
    mask = mask.resize((mask.width * SCALE, mask.height * SCALE), Image.BILINEAR)
    return ImageOps.expand(mask, border=MARGIN, fill=255)


def coloured(p):
    """The credits figure: the side's tooltip colour, where the demo's panels are all greys."""
    return max(p) - min(p) > 24


def white(p):
    """The buttons' words: the demo art's white ink, which no panel edge uses."""
    return p == (255, 255, 255)


def play(program, edition, demo, work, expect):
    shots = os.path.join(work, f"{edition}-shot")
    sock = os.path.join(work, f"{edition}.sock")
    extra = {"TV2_NATIVE_STEP": sock, "TV2_NATIVE_FRAME_SHOTS": shots,
             "TV2_NATIVE_FRAME_SHOT_AT": ",".join(str(f) for f in FRAMES),
             "SDL_VIDEODRIVER": "x11"}
    env = environment(edition, work, extra)
    write = os.path.join(work, "write", edition)
    os.makedirs(write)
    log = open(os.path.join(work, f"{edition}.log"), "w+")
    command = ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", program, f"--game={edition}", "--data-dir",
               os.path.join(demo, edition), f"--write-dir={write}", "--run-seconds=600",
               "--game-args=-ATTRACT -SPEEDCONTROL -DEMOAI", "--run-to=menu-return"]
    process = subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT)
    credits = {}
    d = None
    try:
        d = Driver(sock, process)
        # A loaded machine plays 1,200 frames of the sanitizer build in more than the driver's usual
        # ten seconds a request.
        d.sock.settimeout(ADVANCE_SECONDS)
        first = d.ask("advance 1")
        m = re.fullmatch(r"tick 1 loop \d+ game (\d+)", first[0]) if first else None
        expect(m is not None, f"{edition}: advance 1 answered {first}")
        game = int(m.group(1)) if m else 0
        # The picture of a frame is drawn before that frame's logic spends: its tab shows the money
        # the house had after the frame before, so the state is read there and at the frame.
        for frame in FRAMES:
            credits[frame] = []
            for at in (frame - 1, frame):
                got = d.ask(f"advance {at - game}")
                m = re.fullmatch(r"tick \d+ loop \d+ game (\d+)", got[0]) if got else None
                game = int(m.group(1)) if m else game
                expect(game == at, f"{edition}: the step server stopped at game frame {game}, not {at}")
                state = d.ask("state")
                player = [line for line in state if line.startswith("player ")]
                m = re.match(r"player \S+ credits (-?\d+) ", player[0]) if player else None
                expect(m is not None, f"{edition}: no player line in {state}")
                if m:
                    credits[frame].append(int(m.group(1)))
        d.ask("quit")
    except Exception as error:  # the run's log says more
        expect(False, f"{edition}: the step server failed: {error}")
        process.kill()
    finally:
        if d is not None:
            d.close()
    status, output = finish(process, log)
    expect(status == 0, f"{edition}: the program ended with {status}", output)
    return credits, shots, output


def main():
    demodata, program = sys.argv[1], sys.argv[2]
    failures = []

    def expect(condition, what, output=""):
        if not condition:
            failures.append(what + ("\n" + output[-3000:] if output else ""))
            print("FAIL:", what)

    for tool in ("xvfb-run", "tesseract"):
        if shutil.which(tool) is None:
            print(f"demo_text_check: {tool} is installed by scripts/common.sh")
            return 1
    with tempfile.TemporaryDirectory(prefix="tv2-text-") as work:
        demo = os.path.join(work, "demo")
        subprocess.run([demodata, demo], check=True, capture_output=True)
        keep = os.environ.get("TV2_TEXT_SHOTS")
        for edition in ("tv2", "qm"):
            credits, shots, output = play(program, edition, demo, work, expect)
            for frame in FRAMES:
                path = f"{shots}.{frame}.shot"
                if not os.path.exists(path):
                    expect(False, f"{edition}: no picture of frame {frame}", output)
                    continue
                image = read_shot(path)
                png = os.path.join(work, f"{edition}-{frame}.png")
                image.save(png)
                if keep:
                    os.makedirs(keep, exist_ok=True)
                    shutil.copy(png, keep)
                left = image.width - SIDEBAR_WIDTH
                figure = text_only(image, (left, 0, image.width, CREDITS_HEIGHT), coloured)
                read = ocr(figure, os.path.join(work, f"{edition}-{frame}-credits.png"), digits=True)
                said = credits.get(frame) or []
                print(f"{edition} frame {frame}: state credits {said} (frames {frame - 1} and {frame}), "
                      f"the tab reads {read!r}")
                expect(read in [str(c) for c in said],
                       f"{edition} frame {frame}: the credits tab reads {read!r}, the state says {said}")
                words = set()
                for name, box in (("sidebar", (left, SIDEBAR_BUTTONS[0], image.width, SIDEBAR_BUTTONS[1])),
                                  ("bar", (0, image.height - COMMAND_BAR_HEIGHT, left, image.height))):
                    text = ocr(text_only(image, box, white), os.path.join(work, f"{edition}-{frame}-{name}.png"),
                               sparse=True)
                    words |= set(re.findall(r"[A-Za-z]+", text))
                labels = sorted(words & LABELS)
                print(f"{edition} frame {frame}: the buttons read {labels}")
                expect(len(labels) >= 3, f"{edition} frame {frame}: only {labels} of the demo's button words read "
                       f"(all read: {sorted(words)})")
                if keep:
                    for name in ("credits", "sidebar", "bar"):
                        shutil.copy(os.path.join(work, f"{edition}-{frame}-{name}.png"), keep)
    if failures:
        print(f"demo_text_check: {len(failures)} failures")
        for failure in failures:
            print("-", failure)
        return 1
    print("demo_text_check: both editions' credits read as the state's, and their buttons' words")
    return 0


if __name__ == "__main__":
    sys.exit(main())
