"""The game controls and the sound controls of a live skirmish, through the program's input path, both
editions. Escape opens the in-game options (181); Controls (1313) opens the game controls (3003),
where a press on the scroll-rate slider's thumb (1322, at position 3 for the rate 3) and two Right
keys move it to 5; Sound (1325) opens the sound controls (184), where a press on the music slider
(1327) and Home move it to 0; Back, Back and Resume go back to the game, which plays on. The settings
file then holds ScrollRate=1 (position p is the rate 6 - p) and ScoreVolume 0, and the next start's
dialogs are set up at positions 5 and 0.

usage: demo_ingame_controls_check.py TV2_DEMODATA TV2_NATIVE EDITION"""
import configparser
import os
import re
import subprocess
import sys
import tempfile

SETTINGS = {"tv2": "TV2.INI", "qm": "TV2MD.INI"}
# The music slider's position for each edition's default volume, a tenth a step: 0.5 and 0.4.
MUSIC_DEFAULT = {"tv2": 5, "qm": 4}
FRAMES = 200
# The dialogs are numbered as shown: 181, 3003, 184, 3003 again, 181 again.
CHANGE = ("60 key Escape\n"
          "d1+600 click @ctl=1313\n"
          "d2+600 click @ctl=1322\nd2+900 key Right\nd2+1100 key Right\nd2+1400 click @ctl=1325\n"
          "d3+600 click @ctl=1327\nd3+900 key Home\nd3+1200 click @ctl=1670\n"
          "d4+600 click @ctl=1670\n"
          "d5+600 click @ctl=1670\n")
# Only looks: the same road without moving a slider.
LOOK = ("60 key Escape\n"
        "d1+600 click @ctl=1313\n"
        "d2+600 click @ctl=1325\n"
        "d3+600 click @ctl=1670\n"
        "d4+600 click @ctl=1670\n"
        "d5+600 click @ctl=1670\n")
ROAD = ["dialogs: #181 opened", "dialogs: #181 closed", "dialogs: #3003 opened", "dialogs: #3003 closed",
        "dialogs: #184 opened", "dialogs: #184 closed", "dialogs: #3003 opened", "dialogs: #3003 closed",
        "dialogs: #181 opened", "dialogs: #181 closed", "run-to: reached frames"]


def play(program, demo, edition, work, write, name, script_text):
    script = os.path.join(work, f"{name}-{edition}.script")
    with open(script, "w") as f:
        f.write(script_text)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=work, TMPDIR=work,
               TV2_NATIVE_SETTINGS=os.path.join(work, "settings-" + edition), TV2_NATIVE_UNCAPPED="1",
               TV2_NATIVE_DIALOG_LOG="1", TV2_NATIVE_MSG_LOG="1", ASAN_OPTIONS="detect_leaks=0")
    for key in ("TV2_NATIVE_CRC_LOG", "TV2_NATIVE_DEBUG_LOG", "TV2_NATIVE_INPUT_SCRIPT", "TV2_NATIVE_ENHANCEMENTS"):
        env.pop(key, None)
    command = [program, "--game=" + edition, "--data-dir", os.path.join(demo, edition), "--write-dir=" + write,
               "--skirmish=DEMOMP2.MAP", "--run-to=frames", f"--skirmish-frames={FRAMES}", "--run-seconds=600",
               "--input-script=" + script]
    # One stream, so that the dialog lines keep their order beside the milestones.
    done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=900)
    return done.returncode, done.stdout.decode(errors="replace")


def in_order(log, steps):
    """The first step not found after the ones before it, or None."""
    at = 0
    for step in steps:
        found = log.find(step, at)
        if found < 0:
            return step
        at = found + len(step)
    return None


def set_up_position(log, control):
    """The position the dialog set the slider to first (TBM_SETPOS in the port's message log)."""
    match = re.search(rf"^msg \S+ msctls_trackbar32 id {control} tmpl 0: 0x405 1 ([0-9a-f]+)$", log, re.M)
    return int(match.group(1), 16) if match else None


def main():
    if len(sys.argv) < 4 or sys.argv[3] not in SETTINGS:
        sys.exit(__doc__)
    demodata, program, edition = sys.argv[1], sys.argv[2], sys.argv[3]
    failures = []

    def expect(condition, what, log=""):
        if not condition:
            failures.append(what)
            print(f"demo_ingame_controls_check: {edition}: {what}")
            if log:
                print(log[-3000:])
        return condition

    with tempfile.TemporaryDirectory() as work:
        demo = os.path.join(work, "demo")
        subprocess.run([demodata, demo], check=True, capture_output=True)
        write = os.path.join(work, "write")
        os.makedirs(write)
        # The base vehicles only: nothing fights in the frames played.
        with open(os.path.join(write, SETTINGS[edition]), "w") as f:
            f.write("[Skirmish]\r\nUnitCount=0\r\n")
        status, log = play(program, demo, edition, work, write, "change", CHANGE)
        missing = in_order(log, ROAD)
        expect(status == 0 and missing is None, f"the changing run (status {status}) lacks {missing!r}", log)
        music_default = MUSIC_DEFAULT[edition]
        expect((set_up_position(log, 1322), set_up_position(log, 1327)) == (3, music_default),
               f"the first start's sliders were set up at {set_up_position(log, 1322)} and "
               f"{set_up_position(log, 1327)}, not at the defaults' 3 (rate 3) and {music_default} (the music "
               f"volume 0.{music_default})")
        settings = configparser.ConfigParser(strict=False)
        settings.read(os.path.join(write, SETTINGS[edition]))
        rate = settings.get("Options", "ScrollRate", fallback=None)
        music = settings.get("Audio", "ScoreVolume", fallback=None)
        expect(rate == "1", f"ScrollRate={rate}, not 1")
        expect(music is not None and float(music) == 0.0, f"ScoreVolume={music}, not 0")

        status, log = play(program, demo, edition, work, write, "look", LOOK)
        missing = in_order(log, ROAD)
        expect(status == 0 and missing is None, f"the next start (status {status}) lacks {missing!r}", log)
        expect((set_up_position(log, 1322), set_up_position(log, 1327)) == (5, 0),
               f"the next start's sliders were set up at {set_up_position(log, 1322)} and "
               f"{set_up_position(log, 1327)}, not at 5 and 0")
    print(f"demo_ingame_controls_check: {edition}: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
