"""The host's lobby comes back as its player left it, every step through the menus' input path
(the program's --input-script):
  - the first run opens the network game, creates a game and, in its lobby (188), closes slot 1
    through the slot's combo (its rows: Open, Closed, ...), moves the credits slider to its start
    and one key step up (the rules' MinMoney 2500, an arrow key's step 1: 2501) and the units
    slider to its start (MinUnitCount 1), then leaves the lobby with Back and the program at the
    game list; the settings file's [LAN] record then holds slot 1 Closed (kind 3), credits 2501
    and units 1, where a lobby opened without a record has slot 1 Open (kind 2), the rules' Money
    10000 and UnitCount 10 (the demo rules keep the engine's values);
  - a second run, a new process on the first's settings file, opens the host's lobby again and
    leaves it with Back at once: the record it writes holds what its lobby loaded, the same slots
    and values, which it could only have read from the first run's record.
No program may meet a sanitizer report.

usage: lobby_options.py TV2_DEMODATA TV2_NATIVE EDITION"""
import os
import shutil
import subprocess
import sys
import tempfile

from lobby_pair import SETTINGS, rules_section

HANDLE = "Ann"
TIMEOUT = 300
# The slot combo of slot 1, its arrow and the rows of its list (one pixel below the 24-pixel
# box, rows of 22 pixels; offsets from the combo's centre).
SLOT1 = 1042
CLOSED_ROW = 1
# Kinds of the [LAN] slot entries, and the values the sliders are moved to.
OPEN, CLOSED = 2, 3
CREDITS, UNITS = 2501, 1
# The lobby's slider keys of the rules; the demo rules set none, so the engine's values hold.
SLIDER_KEYS = ("MinMoney", "Money", "MaxMoney", "MinUnitCount", "UnitCount", "MaxUnitCount")


def combo_pick(control, arrow_dx, row):
    return [f"click @ctl={control}/{arrow_dx},0", f"click @ctl={control}/-10,{24 + 22 * row}"]


def script(change):
    lines = ["d1+1500 click @ctl=1400", "d2+2000 click @ctl=1740"]
    at = 4000
    if change:
        for step in combo_pick(SLOT1, 50, CLOSED_ROW) + ["click @ctl=1026", "key Home", "key Right",
                                                         "click @ctl=1359", "key Home"]:
            lines.append(f"d3+{at} {step}")
            at += 1000
    lines += [f"d3+{at + 2000} click @ctl=2", "d4+3000 quit"]
    return "\n".join(lines) + "\n"


def run(program, demo, edition, work, name, change, settings_from=None):
    write = os.path.join(work, "write-" + name)
    os.makedirs(write, exist_ok=True)
    path = os.path.join(write, SETTINGS[edition])
    if settings_from is not None:
        shutil.copy(settings_from, path)
    else:
        handle = "".join(f"{ord(c):x}," for c in HANDLE)
        with open(path, "w", newline="") as f:
            f.write(f"[MultiPlayer]\r\nHandle={handle}\r\nSide=DemoHouse\r\nSideEx=-1\r\nColor=0\r\nColorEx=-1\r\n")
    with open(os.path.join(work, name + ".script"), "w") as f:
        f.write(script(change))
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=os.path.join(work, "home-" + name),
               TMPDIR=work, TV2_NATIVE_SETTINGS=os.path.join(work, "settings-" + name),
               TV2_NATIVE_TEST_NO_BROADCAST="1", TV2_NATIVE_DIALOG_LOG="1", TV2_NATIVE_UNCAPPED="1")
    os.makedirs(env["HOME"], exist_ok=True)
    for key in ("TV2_NATIVE_DEBUG_LOG", "TV2_NATIVE_INPUT_SCRIPT", "TV2_NATIVE_ORDERS", "TV2_NATIVE_TEST_DESYNC"):
        env.pop(key, None)
    command = [program, "--game=" + edition, "--data-dir", os.path.join(demo, edition), "--write-dir=" + write,
               "--run-to=session-end", f"--run-seconds={TIMEOUT}", "--input-script=" + os.path.join(work, name + ".script")]
    done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=TIMEOUT + 120)
    log = done.stdout.decode(errors="replace")
    with open(os.path.join(work, name + ".log"), "w") as f:
        f.write(log)
    return done.returncode, log, path


def lan_record(path):
    """The [LAN] entries of a settings file."""
    entries, inside = {}, False
    with open(path, errors="replace") as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                inside = line == "[LAN]"
            elif inside and "=" in line:
                key, value = line.split("=", 1)
                entries[key.strip()] = value.strip()
    return entries


def slot_kind(record, slot):
    value = record.get(f"Slot{slot:02d}", "")
    try:
        return int(value.split(",")[0])
    except ValueError:
        return None


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    demodata, program, edition = sys.argv[1:4]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        demo = os.path.join(work, "demo")
        subprocess.run([demodata, demo], check=True, capture_output=True)
        if any(key in SLIDER_KEYS for key, _ in rules_section(demo, edition, "MultiplayerDialogSettings")):
            failures.append(f"{edition}: the demo rules set the lobby's sliders; the values here are the engine's")
        runs = {}
        for name, change, source in (("first", True, None), ("second", False, "first")):
            code, log, path = run(program, demo, edition, work, name, change,
                                  runs[source][2] if source else None)
            runs[name] = (code, log, path)
            if "(template 188)" not in log:
                failures.append(f"{edition}: the {name} run never opened the host's lobby:\n{log[-3000:]}")
            if "ERROR: AddressSanitizer" in log or "runtime error:" in log:
                failures.append(f"{edition}: the {name} run met a sanitizer report:\n{log[-3000:]}")
            record = lan_record(path)
            kinds = [slot_kind(record, slot) for slot in range(1, 8)]
            wanted = [CLOSED] + [OPEN] * 6
            if kinds != wanted:
                failures.append(f"{edition}: the {name} run's [LAN] slots are {kinds}, not {wanted} ({record})")
            values = (record.get("Credits"), record.get("UnitCount"))
            if values != (str(CREDITS), str(UNITS)):
                failures.append(f"{edition}: the {name} run's [LAN] credits and units are {values}, "
                                f"not {(CREDITS, UNITS)}")
        if failures and os.environ.get("TV2_LOBBY_OPTIONS_KEEP"):
            shutil.copytree(work, os.environ["TV2_LOBBY_OPTIONS_KEEP"], dirs_exist_ok=True)
        if not failures:
            first, second = lan_record(runs["first"][2]), lan_record(runs["second"][2])
            if first != second:
                failures.append(f"{edition}: the second run's record {second} is not the first's {first}")
    for line in failures:
        print(line)
    print("lobby options: " + ("FAIL" if failures else "holds"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
