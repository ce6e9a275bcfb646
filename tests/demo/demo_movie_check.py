#!/usr/bin/env python3
"""The base edition's demo plays its start-up logo before the game, in a window under Xvfb as
scripts/run.sh --demo --game=tv2 plays it: as a Bink movie ("Play_Movie() as Bink!"), whose
player's dumps of frames 1, 30 and 60 are the pictures the logo's plan means (drawn here from the
plan and bink_video_model.py's colour conversion); with LOGO.BIK taken away it plays LOGO.VQA
from the movie archive instead, without the Bink line, and sox hears the logo's 880 Hz tone on
SDL's disk audio driver for most of its two seconds; the expansion's demo plays no start-up movie.
Each run's crc lines are the golden file's first GAME_FRAMES: the logo plays before the game's
random start, which those frames already show; the rest of the game is demo_run_check.py's.

usage: demo_movie_check.py TV2_DEMODATA TV2_NATIVE
"""
import importlib.util
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing lands in the source tree
import demo_run_check as d  # noqa: E402
from demo_check import report  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
_MODEL = importlib.util.spec_from_file_location(
    "bink_video_model", os.path.join(HERE, "..", "winport", "bink", "bink_video_model.py"))
bink_video_model = importlib.util.module_from_spec(_MODEL)
_MODEL.loader.exec_module(bink_video_model)

WIDTH, HEIGHT = 640, 400
DUMPED = (1, 30, 60)  # the player dumps frame 1 and every 30th; the movie's last drawn frame is 60
TONE_BAND = "830-930"  # around the VQA logo's 880 Hz
RATE, CHANNELS = 44100, 2
TONE_DB = -35  # the logo's tone while it plays (about -24 dB); elsewhere the band stays below -50
WINDOW = 0.25
# The tone lasts two seconds: at least this many of its quarter seconds must be heard.
HEARD_WINDOWS = 6
# The frames each run plays: the houses' guards first fire at frame 40, so no shot's crack falls
# in the tone's band; the runs stop at the "frames" milestone.
GAME_FRAMES = 40
# A sound of the game that touches the band lasts a shot's crack, a quarter second or two when it
# straddles one; a tone left playing after the logo would last longer.
CRACK_WINDOWS = 2


def planes(frame):
    """The logo's Y, U and V blocks after `frame` frames, as tests/fixtures/demo_flow.cpp plans
    them: frame 1 fills every block, each later frame f paints luma column f mod 80 with 235."""
    across, down = WIDTH // 8, HEIGHT // 8
    y = [[16 + (2 * bx + 3 * by) % 200 for bx in range(across)] for by in range(down)]
    u = [[64 + (3 * bx) % 128 for bx in range(across // 2)] for _ in range(down // 2 + 1)]
    v = [[64 + (5 * by) % 128 for _ in range(across // 2)] for by in range(down // 2 + 1)]
    for f in range(2, frame + 1):
        for by in range(down):
            y[by][f % across] = 235
    return y, u, v


def expected_bmp(frame):
    """The dump the player writes: 24-bit rows bottom up, each 5-6-5 pixel widened as it widens them."""
    y, u, v = planes(frame)
    rows = []
    for py in range(HEIGHT - 1, -1, -1):
        row = bytearray()
        for px in range(WIDTH):
            p = bink_video_model.pixel(y[py // 8][px // 8], u[py // 16][px // 16], v[py // 16][px // 16])
            row += bytes(((p << 3) & 0xF8, (p >> 3) & 0xFC, (p >> 8) & 0xF8))
        rows.append(bytes(row))
    return b"".join(rows)


def bmp_pixels(path):
    with open(path, "rb") as f:
        data = f.read()
    if data[:2] != b"BM":
        return None
    offset, = struct.unpack_from("<I", data, 10)
    width, height = struct.unpack_from("<ii", data, 18)
    return (width, height), data[offset:]


def play(program, data, work, name, extra_env, window):
    """One whole demo run of `data` (an edition's folder) as scripts/run.sh plays it."""
    write = os.path.join(work, name)
    os.makedirs(write)
    edition = "qm" if name.startswith("qm") else "tv2"
    env = dict(os.environ, HOME=work, TMPDIR=work, TV2_NATIVE_SETTINGS=os.path.join(work, "settings-" + name),
               SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    for key in ("TV2_NATIVE_UNCAPPED", "TV2_NATIVE_DEBUG_LOG", "TV2_NATIVE_CRC_LOG", "TV2_NATIVE_MOVIE_SKIP",
                "DISPLAY"):
        env.pop(key, None)
    env.update(d.demo_environment(edition))
    env.update(extra_env)
    command = [program, f"--game={edition}", "--data-dir", data, f"--write-dir={write}",
               "--game-args=-ATTRACT -SPEEDCONTROL -DEMOAI", f"--frames={GAME_FRAMES}", "--run-to=frames",
               "--run-seconds=600"]
    if window:
        env["SDL_VIDEODRIVER"] = "x11"
        # The system's display libraries keep what they allocate to the end; the sanitizer build's
        # leak check is for the program's own (the other runs keep it).
        asan = env.get("ASAN_OPTIONS", "")
        env["ASAN_OPTIONS"] = (asan + ":" if asan else "") + "detect_leaks=0"
        command = ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24"] + command
    result = subprocess.run(command, env=env, capture_output=True, text=True, errors="replace", timeout=600)
    return result.returncode, result.stdout + result.stderr


def db(amplitude):
    return -200.0 if amplitude <= 0 else 20 * math.log10(amplitude)


def tone_windows(raw):
    """The quarter seconds of the driver's file in which the tone's band reaches TONE_DB."""
    seconds = os.path.getsize(raw) / (RATE * CHANNELS * 2)
    heard = []
    start = 0.0
    while start + WINDOW <= seconds:
        if db(sox_band(raw, start)) > TONE_DB:
            heard.append(start)
        start += WINDOW
    return heard


def sox_band(raw, start):
    result = subprocess.run(["sox", "-t", "raw", "-r", str(RATE), "-e", "signed", "-b", "16", "-c", str(CHANNELS),
                             raw, "-n", "trim", f"{start:.3f}", f"{WINDOW:.3f}", "sinc", TONE_BAND, "stat"],
                            capture_output=True, text=True)
    for line in result.stderr.splitlines():
        if line.startswith("RMS     amplitude:"):
            return float(line.split(":")[1])
    raise RuntimeError(f"sox gave no RMS: {result.stderr}")


def main():
    demodata, program = sys.argv[1], sys.argv[2]
    failures = []

    def expect(condition, what, output=""):
        if not condition:
            failures.append(what + ("\n" + output[-3000:] if output else ""))

    for tool in ("xvfb-run", "sox"):
        expect(shutil.which(tool) is not None, f"{tool} is installed by scripts/common.sh")
    if failures:
        return report("demo_movie_check", failures)
    with tempfile.TemporaryDirectory(prefix="tv2-demo-movie-") as work:
        demo = os.path.join(work, "demo")
        subprocess.run([demodata, demo], check=True, capture_output=True)
        golden = d.golden("tv2", d.SEEDS[0])[:GAME_FRAMES]

        # The Bink logo, in a window.
        prefix = os.path.join(work, "logo")
        status, output = play(program, os.path.join(demo, "tv2"), work, "tv2-bink",
                              {"TV2_NATIVE_BINK_DUMP": prefix}, window=True)
        expect(status == 0, f"Bink run: status {status}", output)
        expect(output.count("Play_Movie() as Bink!") == 1, "Bink run: one \"Play_Movie() as Bink!\" line", output)
        expect(d.crc_lines(output) == golden, "Bink run: the crc lines are the golden file's", output)
        for frame in DUMPED:
            path = f"{prefix}-01-{frame:04d}.bmp"
            if not os.path.exists(path):
                expect(False, f"Bink run: no dump of frame {frame}")
                continue
            size, pixels = bmp_pixels(path)
            expect(size == (WIDTH, HEIGHT), f"Bink run: frame {frame} dumped at {size}")
            expect(pixels == expected_bmp(frame), f"Bink run: frame {frame} is the logo's picture")
        expect(not os.path.exists(f"{prefix}-01-0061.bmp") and not os.path.exists(f"{prefix}-02-0001.bmp"),
               "Bink run: one movie, its dumps only")

        # The VQA logo, heard.
        vqa = os.path.join(work, "tv2-vqa-data")
        shutil.copytree(os.path.join(demo, "tv2"), vqa)
        os.remove(os.path.join(vqa, "LOGO.BIK"))
        raw = os.path.join(work, "vqa.raw")
        status, output = play(program, vqa, work, "tv2-vqa",
                              {"SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": raw}, window=False)
        expect(status == 0, f"VQA run: status {status}", output)
        expect("Play_Movie() as Bink!" not in output, "VQA run: no Bink line", output)
        expect(d.crc_lines(output) == golden, "VQA run: the crc lines are the golden file's", output)
        heard = tone_windows(raw) if os.path.exists(raw) else []
        # The logo's tone is one run of quarter seconds; anything of the game that touches the band
        # later is a crack's length.
        runs = []
        for at in heard:
            if runs and at - runs[-1][-1] <= WINDOW + 1e-6:
                runs[-1].append(at)
            else:
                runs.append([at])
        logo = runs[0] if runs else []
        expect(len(logo) >= HEARD_WINDOWS, f"VQA run: the logo's tone heard in {len(logo)} quarter seconds")
        if logo:
            expect(logo[-1] - logo[0] <= 2.5 and all(len(run) <= CRACK_WINDOWS for run in runs[1:]),
                   f"VQA run: the tone only while the logo plays ({heard})")

        # The expansion: no start-up movie.
        status, output = play(program, os.path.join(demo, "qm"), work, "qm",
                              {"TV2_NATIVE_BINK_DUMP": os.path.join(work, "qm-logo")}, window=False)
        expect(status == 0, f"expansion run: status {status}", output)
        opened = [line for line in output.splitlines() if "files opened" in line]
        expect(opened and "LOGO" not in opened[0], "expansion run: no logo file opened", output)
        expect(not any(name.startswith("qm-logo") for name in os.listdir(work)), "expansion run: no movie played")
        expect(d.crc_lines(output) == d.golden("qm", d.SEEDS[0])[:GAME_FRAMES], "expansion run: the golden crc lines", output)
    return report("demo_movie_check", failures)


if __name__ == "__main__":
    sys.exit(main())
