"""The sidebar's and the command bar's buttons in a window under Xvfb, both editions: a live skirmish
on DEMOMP2.MAP whose input script deploys the base vehicle and then clicks, through the program's
input path, each button at the centre of its click rectangle: the first tab, a cameo cell, repair
and sell (each twice, on and off again), every command bar button the bar shows and the thumb,
closed and opened again. After each click the harness says which gadget took the press ("gadget"
order); each must be the one the click was aimed at.

usage: demo_buttons_check.py TV2_DEMODATA TV2_NATIVE [EDITION...]"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

SETTINGS = {"tv2": "TV2.INI", "qm": "TV2MD.INI"}
# Every command of the bar; a command the layout leaves without a place (its button 0 x 0 at 0,0,
# as in the base edition's 640-pixel bar) is reported as not shown, and nothing is pressed for it.
COMMANDS = ("AttackMove", "Beacon", "Cheer", "Deploy", "Guard", "PlanningMode", "Stop", "TypeSelect",
            "Team01", "Team02", "Team03")
# Pressed twice: the mode's second press turns it off again, so the next click is a plain one.
TWICE = ("repair", "sell", "cmd=PlanningMode", "cmd=Beacon", "cmd=AttackMove", "thumb")
FIRST = 200
STEP = 6
GADGET = re.compile(r"^harness-gadget (\d+) (\S+) took (yes|no) pressed (\S+) named (\S+)$")


def script_and_orders():
    names = ["tab=0", "cameo=DEMOPOWR", "repair", "sell"] + [f"cmd={c}" for c in COMMANDS] + ["thumb"]
    lines = ["20 click @DMCV", "40 click @DMCV"]
    orders = []
    frame = FIRST
    for name in names:
        for _ in range(2 if name in TWICE else 1):
            lines.append(f"{frame} click @{name}")
            orders.append(f"{frame + 3} gadget")
            frame += STEP
    return "\n".join(lines) + "\n", orders, frame


def play(program, demo, edition, work):
    write = os.path.join(work, "write-" + edition)
    os.makedirs(write, exist_ok=True)
    with open(os.path.join(write, SETTINGS[edition]), "w") as f:
        f.write("[Skirmish]\nUnitCount=0\n")
    text, orders, last = script_and_orders()
    script = os.path.join(work, f"buttons-{edition}.txt")
    with open(script, "w") as f:
        f.write(text)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", HOME=work, TMPDIR=work,
               TV2_NATIVE_SETTINGS=os.path.join(work, "settings-" + edition), TV2_NATIVE_UNCAPPED="1",
               TV2_NATIVE_SOAK_SEED="1", TV2_NATIVE_ORDERS=";".join(orders))
    for key in ("SDL_VIDEODRIVER", "TV2_NATIVE_CRC_LOG", "TV2_NATIVE_DEBUG_LOG", "TV2_NATIVE_INPUT_SCRIPT"):
        env.pop(key, None)
    command = ["xvfb-run", "-a", "-s", "-screen 0 1024x768x24", program, "--game=" + edition, "--data-dir",
               os.path.join(demo, edition), "--write-dir=" + write, "--skirmish=DEMOMP2.MAP", "--run-to=frames",
               f"--skirmish-frames={last + 10}", "--run-seconds=600", "--input-script=" + script]
    done = subprocess.run(command, env=env, capture_output=True, timeout=900)
    log = done.stdout.decode(errors="replace") + done.stderr.decode(errors="replace")
    if done.returncode != 0:
        raise AssertionError(f"{edition}: the run ended with {done.returncode}:\n{log[-3000:]}")
    return log


def main():
    if len(sys.argv) < 3 or any(e not in SETTINGS for e in sys.argv[3:]):
        sys.exit(__doc__)
    if shutil.which("xvfb-run") is None:
        print("demo_buttons_check: xvfb-run is not installed")
        sys.exit(1)
    demodata, program = sys.argv[1], sys.argv[2]
    editions = sys.argv[3:] or list(SETTINGS)
    failures = []
    with tempfile.TemporaryDirectory() as work:
        demo = os.path.join(work, "demo")
        subprocess.run([demodata, demo], check=True, capture_output=True)
        for edition in editions:
            log = play(program, demo, edition, work)
            reports = [GADGET.match(line).groups() for line in log.splitlines() if GADGET.match(line)]
            missing = {name[4:] for _, name, took, pressed, named in reports
                       if name.startswith("cmd=") and named in ("0,0,0x0", "none") and pressed == "none"}
            expected = ["tab=0", "cameo=DEMOPOWR", "repair", "sell"] + [f"cmd={c}" for c in COMMANDS] + ["thumb"]
            seen = set()
            for frame, name, took, pressed, named in reports:
                seen.add(name)
                if name.startswith("cmd=") and name[4:] in missing:
                    print(f"{edition}: frame {frame}: @{name}: not shown by this layout")
                    continue
                holds = took == "yes"
                print(f"{edition}: frame {frame}: @{name}: {'holds' if holds else 'FAILS'} "
                      f"(pressed {pressed}, aimed at {named})")
                if not holds:
                    failures.append(f"{edition}: @{name} at frame {frame}: pressed {pressed}, aimed at {named}")
            for name in expected:
                if name not in seen:
                    failures.append(f"{edition}: @{name} was never reported")
            # The bar's buttons are the point of the check: at least the usual orders are there.
            for command in ("Stop", "Guard", "Deploy"):
                if command in missing:
                    failures.append(f"{edition}: the command bar shows no {command} button")
    if failures:
        print("\n".join(failures))
        sys.exit(1)
    print("demo_buttons_check: every button took its own click")


if __name__ == "__main__":
    main()
