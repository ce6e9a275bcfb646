"""The game's options saved as the host quits, through the real program, in each edition named: a
live skirmish on DEMOMP2.MAP whose settings file holds only [Skirmish] and two options that differ
from the defaults (GameSpeed=2, ScrollRate=5) is quit by the script at frame 40; the file then holds
every [Options] and [Video] key with those two read back, and a second run on the file, with
ScrollRate changed to 1, quits and writes 1 back. A run that ends without the quit writes no
options.

usage: demo_quit_settings_check.py TV2_DEMODATA TV2_NATIVE [EDITION...]"""
import configparser
import os
import subprocess
import sys
import tempfile

SETTINGS = {"tv2": "TV2.INI", "qm": "TV2MD.INI"}
# The game's own screen of each edition, which the harness's skirmish keeps.
SCREEN = {"tv2": ("640", "480"), "qm": ("800", "600")}
START = "[Skirmish]\nUnitCount=0\n[Options]\nScrollRate=5\nGameSpeed=2\n"


def run(program, demo, edition, work, name, text, script):
    write = os.path.join(work, name)
    os.makedirs(write, exist_ok=True)
    path = os.path.join(write, SETTINGS[edition])
    with open(path, "w") as f:
        f.write(text)
    script_path = os.path.join(work, name + ".txt")
    with open(script_path, "w") as f:
        f.write(script)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=work, TMPDIR=work,
               TV2_NATIVE_SETTINGS=os.path.join(work, "settings-" + name), TV2_NATIVE_UNCAPPED="1",
               TV2_NATIVE_SOAK_SEED="1")
    for key in ("TV2_NATIVE_CRC_LOG", "TV2_NATIVE_DEBUG_LOG", "TV2_NATIVE_INPUT_SCRIPT", "TV2_NATIVE_ORDERS"):
        env.pop(key, None)
    command = [program, "--game=" + edition, "--data-dir", os.path.join(demo, edition), "--write-dir=" + write,
               "--skirmish=DEMOMP2.MAP", "--run-to=frames", "--skirmish-frames=60", "--run-seconds=600",
               "--input-script=" + script_path]
    done = subprocess.run(command, env=env, capture_output=True, timeout=600)
    log = done.stdout.decode(errors="replace") + done.stderr.decode(errors="replace")
    if done.returncode != 0:
        raise AssertionError(f"{edition} {name}: the run ended with {done.returncode}:\n{log[-3000:]}")
    with open(path) as f:
        written = f.read()
    ini = configparser.ConfigParser(strict=False, interpolation=None)
    ini.optionxform = str
    ini.read_string(written)
    return ini, written, log


def value(ini, section, key):
    return ini.get(section, key, fallback=None)


def steps(program, demo, edition, work):
    quit_script = "40 quit\n"
    first, text, log = run(program, demo, edition, work, edition + "-first", START, quit_script)
    yield ("the quit saves every option, the two set ones read back",
           "host: quitting" in log and value(first, "Options", "GameSpeed") == "2" and
           value(first, "Options", "ScrollRate") == "5" and value(first, "Options", "Difficulty") == "1" and
           (value(first, "Video", "ScreenWidth"), value(first, "Video", "ScreenHeight")) == SCREEN[edition], text)
    second, text2, _ = run(program, demo, edition, work, edition + "-second", text.replace("ScrollRate=5", "ScrollRate=1"),
                           quit_script)
    yield ("a second run reads the saved options and writes its change back",
           value(second, "Options", "ScrollRate") == "1" and value(second, "Options", "GameSpeed") == "2", text2)
    plain, text3, _ = run(program, demo, edition, work, edition + "-plain", START, "50 move 100 100\n")
    yield ("a run that ends without the quit writes no options",
           value(plain, "Options", "Difficulty") is None and not plain.has_section("Video"), text3)


def main():
    if len(sys.argv) < 3 or any(e not in SETTINGS for e in sys.argv[3:]):
        sys.exit(__doc__)
    demodata, program = sys.argv[1], sys.argv[2]
    editions = sys.argv[3:] or list(SETTINGS)
    failures = []
    with tempfile.TemporaryDirectory() as work:
        demo = os.path.join(work, "demo")
        subprocess.run([demodata, demo], check=True, capture_output=True)
        for edition in editions:
            for name, holds, detail in steps(program, demo, edition, work):
                print(f"{edition}: {name}: {'holds' if holds else 'FAILS'}")
                if not holds:
                    failures.append(f"{edition}: {name}: {detail}")
    if failures:
        print("\n".join(failures))
        sys.exit(1)


if __name__ == "__main__":
    main()
