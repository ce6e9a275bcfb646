"""The player's two tanks of a live skirmish on DEMOMP2.MAP handled by tests/demo/demo_modern_input.txt
through the program's input path, once with the `controls` setting on "modern" and once with the
game's own controls, in each edition named. With the modern controls a left click on a tank selects
it and gives no order, a right click on open ground sends it there, Shift with a click adds a tank
and removes one, a left click on the ground clears the selection and orders nothing, a double click
on a tank selects every tank of the player's and nothing else, and a right drag scrolls the view
and orders nothing. With the game's own controls the same script selects with the left click,
unselects with the right one and sends the selected tanks with a left click on the ground; no line
of the modern controls is written. The game's objects ("objects" order) say what happened.

usage: demo_modern_check.py TV2_DEMODATA TV2_NATIVE [EDITION...]"""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "demo_modern_input.txt")
SETTINGS = {"tv2": "TV2.INI", "qm": "TV2MD.INI"}
# Eight units a seat: the player's army holds two tanks, at 7,19 and 11,17.
ARMY = "[Skirmish]\nUnitCount=8\n"
CHECKS = (30, 60, 115, 140, 170, 300, 340, 380, 440)
VIEWS = (358, 380)
LAST = 441
FIRST_TANK = (7, 19)
MOVE_CELL = (13, 23)
GROUND_CELL = (9, 22)
OBJECT = re.compile(r"^harness-objects (\d+) (\w+)(\*?) (\w+) @(-?\d+),(-?\d+) s(-?\d+) m(-?\d+) sel (\d) tgt (\S+)$")
VIEWCELL = re.compile(r"^harness-viewcell (\d+) (-?\d+),(-?\d+) shows (-?\d)$")


def play(program, demo, edition, work, controls):
    write = os.path.join(work, f"write-{edition}-{controls}")
    os.makedirs(write, exist_ok=True)
    with open(os.path.join(write, SETTINGS[edition]), "w") as f:
        f.write(ARMY)
    orders = [f"{f} objects" for f in CHECKS] + [f"{f} viewcell" for f in VIEWS]
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=work, TMPDIR=work,
               TV2_NATIVE_SETTINGS=os.path.join(work, f"settings-{edition}-{controls}"), TV2_NATIVE_UNCAPPED="1",
               TV2_NATIVE_SOAK_SEED="1", TV2_NATIVE_ENHANCEMENTS="controls=" + controls,
               TV2_NATIVE_ORDERS=";".join(sorted(orders, key=lambda order: int(order.split()[0]))))
    for key in ("TV2_NATIVE_CRC_LOG", "TV2_NATIVE_DEBUG_LOG", "TV2_NATIVE_INPUT_SCRIPT"):
        env.pop(key, None)
    command = [program, "--game=" + edition, "--data-dir", os.path.join(demo, edition), "--write-dir=" + write,
               "--skirmish=DEMOMP2.MAP", "--run-to=frames", f"--skirmish-frames={LAST}", "--run-seconds=600",
               "--input-script=" + SCRIPT]
    done = subprocess.run(command, env=env, capture_output=True, timeout=900)
    log = done.stdout.decode(errors="replace") + done.stderr.decode(errors="replace")
    if done.returncode != 0:
        raise AssertionError(f"{edition} {controls}: the run ended with {done.returncode}:\n{log[-3000:]}")
    state = {"views": {}, "lines": [line for line in log.splitlines() if line.startswith("modern-controls: ")]}
    for line in log.splitlines():
        m = OBJECT.match(line)
        if m:
            frame, house, player, kind, x, y, strength, mission, selected, target = m.groups()
            state.setdefault(int(frame), []).append(
                dict(player=player == "*", type=kind, cell=(int(x), int(y)), mission=int(mission),
                     selected=selected == "1"))
        m = VIEWCELL.match(line)
        if m:
            state["views"][int(m.group(1))] = (int(m.group(2)), int(m.group(3)))
    return state


def tanks(state, frame):
    """The player's two tanks at the frame, the first one (from 7,19) first, as the game lists them."""
    return [o for o in state.get(frame, []) if o["player"] and o["type"] == "DTANK"]


def selected_others(state, frame):
    return [o for o in state.get(frame, []) if o["player"] and o["type"] != "DTANK" and o["selected"]]


def near(cell, point, reach):
    return abs(cell[0] - point[0]) <= reach and abs(cell[1] - point[1]) <= reach


def modern_steps(state):
    start, clicked = tanks(state, 30), tanks(state, 60)
    yield ("the army holds two tanks, the first at 7,19",
           len(start) == 2 and start[0]["cell"] == FIRST_TANK and not any(t["selected"] for t in start), start)
    yield ("a left click selects the first tank alone and gives it no order",
           [t["selected"] for t in clicked] == [True, False] and clicked[0]["cell"] == FIRST_TANK and
           clicked[0]["mission"] == start[0]["mission"] and selected_others(state, 60) == [], clicked)
    yield ("a right click on open ground sends it there",
           state["lines"][:1] == ["modern-controls: right click: action 1"] and
           tanks(state, 300)[:1] and tanks(state, 300)[0]["cell"] == MOVE_CELL, (state["lines"], tanks(state, 300)))
    added, removed = tanks(state, 115), tanks(state, 140)
    yield ("Shift with a click adds the second tank, then removes the first",
           [t["selected"] for t in added] == [True, True] and [t["selected"] for t in removed] == [False, True],
           added + removed)
    ground = tanks(state, 170)
    yield ("a left click on the ground clears the selection and orders nothing",
           len(ground) == 2 and not any(t["selected"] for t in ground) and
           not any(near(t["cell"], GROUND_CELL, 1) for t in tanks(state, 300)) and selected_others(state, 170) == [],
           ground)
    double = tanks(state, 340)
    yield ("a double click on a tank selects every tank of the player's and nothing else",
           [t["selected"] for t in double] == [True, True] and selected_others(state, 340) == [] and
           "modern-controls: double click: 2 selected" in state["lines"], (double, state["lines"]))
    views = state["views"]
    yield ("a right drag scrolls the view and orders nothing",
           VIEWS[0] in views and VIEWS[1] in views and views[VIEWS[0]] != views[VIEWS[1]] and
           [line for line in state["lines"] if "right click" in line] == state["lines"][:1] and
           all(tanks(state, f)[:1] and tanks(state, f)[0]["cell"] == MOVE_CELL for f in (380, 440)),
           (views, state["lines"], tanks(state, 380), tanks(state, 440)))


def classic_steps(state):
    clicked, after_right = tanks(state, 60), tanks(state, 115)
    yield ("classic: a left click selects the first tank alone",
           [t["selected"] for t in clicked] == [True, False] and clicked[0]["cell"] == FIRST_TANK, clicked)
    yield ("classic: a right click unselects and the tank stays",
           after_right[:1] and not after_right[0]["selected"] and after_right[0]["cell"] == FIRST_TANK, after_right)
    both = tanks(state, 140)
    yield ("classic: Shift with clicks selects both tanks", [t["selected"] for t in both] == [True, True], both)
    sent = tanks(state, 300)
    yield ("classic: a left click on the ground sends the selected tanks there",
           len(sent) == 2 and all(near(t["cell"], GROUND_CELL, 2) for t in sent), sent)
    views = state["views"]
    yield ("classic: the right drag scrolls the view and no modern-controls line is written",
           VIEWS[0] in views and VIEWS[1] in views and views[VIEWS[0]] != views[VIEWS[1]] and state["lines"] == [],
           (views, state["lines"]))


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
            for controls, steps in (("modern", modern_steps), ("classic", classic_steps)):
                state = play(program, demo, edition, work, controls)
                for name, holds, detail in steps(state):
                    print(f"{edition}: {name}: {'holds' if holds else 'FAILS'}")
                    if not holds:
                        failures.append(f"{edition}: {name}: {detail}")
    if failures:
        print("\n".join(failures))
        sys.exit(1)


if __name__ == "__main__":
    main()
