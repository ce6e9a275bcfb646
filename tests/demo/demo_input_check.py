"""The live skirmish of tests/demo/demo_input.txt through the program, both editions: the player's
house deploys its base vehicle, builds a power plant and a barracks from the sidebar and places
them, trains two soldiers, selects them with a box, sends them to a cell and attacks the rival's
nearest building, all by scripted mouse and key events. After each step the check reads the game's
objects ("objects" order). A second run moves the barracks' placement click onto the yard: the
placement is refused and the check says so. The script's game is recorded (-RECORD) and replayed
from its recording alone (-PLAY): the frame checksums and the last objects are the same. A run
plays demo_input_orders.txt after the opening: select by click, add to the selection, stop, sell
mode, a team made and recalled by its number key, guard and scatter keys, force-fire on the ground,
repair mode. Another plays demo_input_modes.txt after it: a waypoint path laid in planning mode
while its key is held and walked once it is let go, a right click that unselects, a click on the
radar that moves the view, and Escape, which opens the options menu.

usage: demo_input_check.py TV2_DEMODATA TV2_NATIVE [EDITION...]"""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "demo_input.txt")
ORDERS = os.path.join(HERE, "demo_input_orders.txt")
MODES = os.path.join(HERE, "demo_input_modes.txt")
MODE_CHECKS = tuple(range(640, 1001, 8))
MODES_LAST = 1000
# The planning reports around the Z key's press and release, the view's cell around the radar click.
MODE_ORDERS = ("646 plans", "660 plans", "668 plans", "680 plans", "696 viewcell 19 9", "712 viewcell 19 9")
ORDER_CHECKS = (630, 660, 745, 770, 795, 830, 850, 858, 875, 900, 912, 925, 940, 945, 1040)
ORDERS_LAST = 1040
# What repair mode mends and sell mode sells: the base edition's power plant; the expansion's rival
# has destroyed it by then, and its yard is damaged.
REPAIR_CLICK = "918 click @DEMOPOWR"
REPAIRED = {"tv2": "DEMOPOWR", "qm": "DEMOYARD"}
SELL_CLICK = "960 click @DEMOPOWR"
SOLD = REPAIRED
NAMES = {"DEMOPOWR": "power plant", "DEMOYARD": "yard"}
KEYBOARD = {"tv2": "KEYBOARD.INI", "qm": "KEYBOARDMD.INI"}
# The player's keys: Ctrl+1 (the control bit 0x200 with the key 1) makes team 1, 1 selects it, G
# guards, X scatters, Z held is planning mode.
HOTKEYS = "[Hotkey]\nTeamCreate_1=561\nTeamSelect_1=49\nGuardObject=71\nScatterObject=88\nPlanningMode=90\n"
SETTINGS = {"tv2": "TV2.INI", "qm": "TV2MD.INI"}
CHECKS = (150, 240, 410, 440, 600, 640, 880, 1150)
LAST = 1150
BARRACKS_CLICK = "420 click @=14,23"
# The rival's building nearest to the soldiers at 9,17 when they are sent: the base edition's
# computer has built its refinery at 13,16 by then (in the view as it is), the expansion's a gun
# turret at 15,16 (the view scrolled right first).
ATTACK_CLICK = "700 keydown Right\n740 keyup Right\n900 click @!DEMOYARD\n"
NEAREST = {"tv2": ("900 click @=13,16\n", (13, 16)),
           "qm": ("700 keydown Right\n740 keyup Right\n900 click @=15,16\n", (15, 16))}
MONEY = re.compile(r"^harness-objects (\d+) end \d+ money (-?\d+)$")
OBJECT = re.compile(r"^harness-objects (\d+) (\w+)(\*?) (\w+) @(-?\d+),(-?\d+) s(-?\d+) m(-?\d+) sel (\d) tgt (\S+)$")


PLANS = re.compile(r"^harness-plans mode (\d) tokens (\d+) nodes (\d+)$")
VIEWCELL = re.compile(r"^harness-viewcell (\d+) (-?\d+),(-?\d+) shows (-?\d)$")


def play(program, demo, edition, work, script, last=LAST, checks=CHECKS, record=None, orders=()):
    """The run's objects by frame and its log. `record` "-RECORD" keeps the player's input in the
    write folder's session.ipb, "-PLAY" replays it (no script then); both log the frame checksums."""
    write = os.path.join(work, "write-" + edition)
    os.makedirs(write, exist_ok=True)
    # Only the base vehicles (no units beyond them in the game mode's count): the seats' armies
    # would fight before the first building stands.
    with open(os.path.join(write, SETTINGS[edition]), "w") as f:
        f.write("[Skirmish]\nUnitCount=0\n")
    with open(os.path.join(write, KEYBOARD[edition]), "w") as f:
        f.write(HOTKEYS)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=work, TMPDIR=work,
               TV2_NATIVE_SETTINGS=os.path.join(work, "settings-" + edition), TV2_NATIVE_UNCAPPED="1",
               TV2_NATIVE_SOAK_SEED="1", TV2_NATIVE_DIALOG_LOG="1", TV2_NATIVE_ORDERS=";".join(sorted([f"{f} objects" for f in checks if f <= last] + list(orders),
                                                        key=lambda order: int(order.split()[0]))))
    for key in ("TV2_NATIVE_CRC_LOG", "TV2_NATIVE_DEBUG_LOG", "TV2_NATIVE_INPUT_SCRIPT"):
        env.pop(key, None)
    command = [program, "--game=" + edition, "--data-dir", os.path.join(demo, edition), "--write-dir=" + write,
               "--skirmish=DEMOMP2.MAP", "--run-to=frames", f"--skirmish-frames={last}", "--run-seconds=600"]
    if record != "-PLAY":
        command.append("--input-script=" + script)
    if record:
        command.append("--game-args=" + record)
        env.update(TV2_NATIVE_CRC_LOG="1", TV2_NATIVE_DEBUG_LOG="1")
    done = subprocess.run(command, env=env, capture_output=True, timeout=900)
    log = done.stdout.decode(errors="replace") + done.stderr.decode(errors="replace")
    if done.returncode != 0:
        raise AssertionError(f"{edition}: the run ended with {done.returncode}:\n{log[-3000:]}")
    state = {"plans": [], "viewcell": {}}
    for line in log.splitlines():
        m = PLANS.match(line)
        if m:
            state["plans"].append(tuple(int(v) for v in m.groups()))
        m = VIEWCELL.match(line)
        if m:
            state["viewcell"][int(m.group(1))] = (int(m.group(2)), int(m.group(3)), int(m.group(4)))
        m = OBJECT.match(line)
        if m:
            frame, house, player, kind, x, y, strength, mission, selected, target = m.groups()
            state.setdefault(int(frame), []).append(
                dict(house=house, player=player == "*", type=kind, cell=(int(x), int(y)),
                     strength=int(strength), mission=int(mission), selected=selected == "1",
                     target=None if target == "-" else tuple(int(v) for v in target.split(","))))
        m = MONEY.match(line)
        if m:
            state.setdefault("money", []).append((int(m.group(1)), int(m.group(2))))
    return state, log


def crc_lines(log):
    return [line for line in log.splitlines() if line.startswith("crc ")]


def replay(program, demo, edition, work, script):
    """The script's game recorded, then replayed from its input recording alone: (name, holds,
    detail) of the frame checksums and the objects both runs end with."""
    recorded, recorded_log = play(program, demo, edition, work, script, record="-RECORD")
    played, played_log = play(program, demo, edition, work, script, record="-PLAY")
    live, again = crc_lines(recorded_log), crc_lines(played_log)
    differs = next((f"{a} / {b}" for a, b in zip(live, again) if a != b), None)
    yield (f"the replay's {len(again)} crc lines equal the recorded game's {len(live)}",
           len(live) == LAST and live == again, differs)
    barracks = [o for o in played.get(LAST, []) if o["player"] and o["type"] == "DEMOBARR"]
    yield ("the replay ends with the recorded game's objects, the barracks among them",
           played.get(LAST) == recorded.get(LAST) and len(barracks) == 1, (recorded.get(LAST), played.get(LAST)))


def steps(state, target_cell=None):
    """(name, holds, detail) of each step of the game, read from the objects after it."""
    def own(frame, kind):
        return [o for o in state.get(frame, []) if o["player"] and o["type"] == kind]

    def rival(frame, kind):
        return [o for o in state.get(frame, []) if not o["player"] and o["type"] == kind]

    def near(cell, point, reach):
        return abs(cell[0] - point[0]) <= reach and abs(cell[1] - point[1]) <= reach

    yard = own(150, "DEMOYARD")
    yield "the base vehicle deployed into the yard at 10,20", [o["cell"] for o in yard] == [(10, 20)], yard
    power = own(410, "DEMOPOWR")
    yield "the power plant built and placed at 14,21", [o["cell"] for o in power] == [(14, 21)], power
    held = own(410, "DEMOBARR")
    yield "the barracks offered on the yard's cell is refused", held == [], held
    barracks = own(440, "DEMOBARR")
    yield "the barracks placed at 14,23", [o["cell"] for o in barracks] == [(14, 23)], barracks
    soldiers = own(600, "DGI")
    yield "two soldiers trained", len(soldiers) == 2, soldiers
    picked = own(640, "DGI")
    yield "both soldiers selected by the box", len(picked) == 2 and all(o["selected"] for o in picked), picked
    there = own(880, "DGI")
    yield "both soldiers at the cell 9,17", len(there) == 2 and all(near(o["cell"], (9, 17), 2) for o in there), there
    buildings = [o for o in state.get(880, []) if not o["player"] and o["type"].startswith("DEMO")]
    def far(o):
        return (o["cell"][0] - 9) ** 2 + (o["cell"][1] - 17) ** 2

    # The clicked building, and none of the rival's nearer to the soldiers (a tie may stand beside it).
    nearest = next((o for o in buildings if o["cell"] == target_cell), None)
    if nearest is not None and any(far(o) < far(nearest) for o in buildings):
        nearest = None
    after = [o for o in state.get(LAST, []) if nearest is not None and not o["player"] and
             (o["type"], o["cell"]) == (nearest["type"], nearest["cell"])]
    # The rival's soldiers and tanks fight back: a soldier of the two may fall on the way.
    attackers = own(LAST, "DGI")
    aimed = [o for o in attackers if o["mission"] == 1 and o["target"] is not None and nearest is not None and
             all(0 <= o["target"][i] - nearest["cell"][i] <= 2 for i in (0, 1))]
    yield ("the soldiers attack the rival's nearest building and damage it",
           nearest is not None and (after == [] or after[0]["strength"] < nearest["strength"]) and
           len(attackers) >= 1 and aimed == attackers, (nearest, after, attackers))


def order_steps(state, edition):
    """(name, holds, detail) of each order kind of demo_input_orders.txt. The expansion's rival
    fights the player's base from frame 600 on: a soldier may fall, and the building repaired there
    and sold is the yard (the power plant is gone); the rival's fire wears it down faster than it
    mends."""
    def own(frame, kind):
        return [o for o in state.get(frame, []) if o["player"] and o["type"] == kind]

    one = own(630, "DGI")
    yield ("a click selects the soldier under it alone",
           [(o["cell"], o["selected"]) for o in one] == [((14, 25), True), ((13, 23), False)], one)
    both = own(660, "DGI")
    yield "a click with Shift adds the other soldier", len(both) == 2 and all(o["selected"] for o in both), both
    moving = own(745, "DGI")
    stopped, later = own(770, "DGI"), own(795, "DGI")
    yield ("the Stop button halts the moving soldiers short of the cell 9,17",
           any(o["mission"] == 2 for o in moving) and len(stopped) == 2 and
           all(o["mission"] != 2 for o in stopped) and [o["cell"] for o in stopped] == [o["cell"] for o in later] and
           all(o["cell"] != (9, 17) for o in later), moving + stopped + later)
    made = own(830, "DGI")
    recalled = own(850, "DGI")
    yield ("Ctrl+1 makes the soldiers team 1 and 1 recalls it after a click selected the barracks",
           len(made) == 2 and not any(o["selected"] for o in made) and
           [o["selected"] for o in own(830, "DEMOBARR")] == [True] and
           len(recalled) == 2 and all(o["selected"] for o in recalled), made + recalled)
    # A soldier returning the rival's fire keeps its target; every other one goes on area guard.
    before, guarding = own(858, "DGI"), own(875, "DGI")
    idle = [i for i, o in enumerate(before) if o["target"] is None]
    yield ("G puts the selected soldiers on guard (area guard)",
           all(o["mission"] != 11 for o in before) and len(guarding) == len(before) and len(idle) >= 1 and
           all(guarding[i]["mission"] == 11 for i in idle), before + guarding)
    scattered = own(940, "DGI")
    yield ("X scatters them from their cells", len(scattered) >= 1 and
           sorted(o["cell"] for o in scattered) != sorted(o["cell"] for o in guarding[:len(scattered)]),
           guarding + scattered)
    # Only a force-fire aims a soldier at a cell of open ground; the one the rival's fire hits may
    # already be back on its area guard, still aiming there.
    aimed = own(925, "DGI")
    yield ("Ctrl and a click on open ground make the selected soldiers fire at that cell",
           all(o["target"] != (12, 19) for o in own(900, "DGI")) and len(aimed) >= 1 and
           all(o["target"] == (12, 19) for o in aimed), aimed)
    kind = REPAIRED[edition]
    hurt, mended = own(912, kind), own(945, kind)
    paid = {f: m for f, m in state.get("money", [])}
    if edition == "tv2":
        yield ("repair mode and a click on the damaged power plant mend it at the player's cost",
               len(hurt) == 1 and hurt[0]["strength"] < 1000 and len(mended) == 1 and
               mended[0]["strength"] > hurt[0]["strength"] and paid.get(945, 0) < paid.get(912, 0),
               (hurt, mended, paid))
    else:
        # Nothing else costs money then: the falling money is the repair's.
        yield ("repair mode and a click on the damaged yard start its repair at the player's cost",
               len(hurt) == 1 and hurt[0]["strength"] < 1000 and len(mended) == 1 and
               paid.get(900, 0) == paid.get(912, 0) and paid.get(945, 0) < paid.get(912, 0), (hurt, mended, paid))
    kind = SOLD[edition]
    standing = own(940, kind)
    sold = own(1040, kind)
    yield (f"sell mode and a click on the {NAMES[kind]} sell it back",
           len(standing) == 1 and sold == [] and paid.get(1040, 0) > paid.get(940, 0), (standing, sold, paid))


def mode_steps(state, log):
    """(name, holds, detail) of planning mode, the radar click and the options key of
    demo_input_modes.txt."""
    def soldiers(frame):
        return [o for o in state.get(frame, []) if o["player"] and o["type"] == "DGI"]

    def near(cell, point):
        return abs(cell[0] - point[0]) <= 1 and abs(cell[1] - point[1]) <= 1

    picked = soldiers(640)
    yield "both soldiers selected by the box", len(picked) == 2 and all(o["selected"] for o in picked), picked
    plans = state["plans"]
    # Before Z, after the first and the second click while it is held, after it is let go.
    yield ("Z held turns planning mode on, each click lays a waypoint, letting go ends the mode",
           len(plans) == 4 and plans[0][0] == 0 and plans[1][0] == 1 and plans[1][2] == 1 and
           plans[2][0] == 1 and plans[2][2] == 2 and plans[3][0] == 0, plans)
    # While Z is held the soldiers take no order: they stand where the box found them.
    held = [soldiers(f) for f in (648, 664)]
    yield ("the soldiers wait while the path is laid",
           len(held[0]) == 2 and [o["cell"] for o in held[0]] == [o["cell"] for o in held[1]], held)
    # Once committed they walk the path: each passes the first waypoint, then reaches the second.
    frames = [f for f in MODE_CHECKS if f >= 672]
    walked = []
    for index in range(2):
        track = [soldiers(f)[index]["cell"] for f in frames if len(soldiers(f)) == 2]
        first = next((i for i, c in enumerate(track) if near(c, (13, 20))), None)
        walked.append(first is not None and any(near(c, (13, 26)) for c in track[first:]) and
                      near(track[-1], (13, 26)))
    yield ("the committed path is walked: the soldiers pass 13,20, then stop at 13,26",
           len(walked) == 2 and all(walked), [soldiers(f) for f in frames[::8]])
    after = soldiers(696)
    yield "a right click unselects the soldiers", len(after) == 2 and not any(o["selected"] for o in after), after
    # The small map keeps the view from centring on the cell; it comes as near as it may and shows it.
    views = state["viewcell"]
    before, moved = views.get(696), views.get(712)

    def off(view):
        return abs(view[0] - 19) + abs(view[1] - 9)

    yield ("a click on the radar at 19,9 moves the view to show that cell",
           before is not None and moved is not None and before[2] == 0 and moved[2] == 1 and
           off(moved) < off(before), views)
    # The options menu is asked for once, after Escape at 730 (the next frame's events open it):
    # its dialog is the run's first, and the game waits in it (and in the save dialog its Save
    # button opens) until its Back button is clicked.
    lines = log.splitlines()
    asked = [i for i, line in enumerate(lines) if line.startswith("dialog shown #")]
    before = max((i for i, line in enumerate(lines) if line.startswith("harness-objects 728 ")), default=None)
    after = min((i for i, line in enumerate(lines) if line.startswith("harness-objects 744 ")), default=None)
    yield ("Escape opens the options dialog after frame 728, its save and Back close and the game goes on",
           len(asked) >= 1 and before is not None and after is not None and before < asked[0] < after and
           len(soldiers(960)) >= 1, (asked, before, after))


def main():
    if len(sys.argv) < 3 or any(e not in SETTINGS for e in sys.argv[3:]):
        sys.exit(__doc__)
    demodata, program = sys.argv[1], sys.argv[2]
    editions = sys.argv[3:] or list(SETTINGS)
    failures = []
    with tempfile.TemporaryDirectory() as work:
        demo = os.path.join(work, "demo")
        subprocess.run([demodata, demo], check=True, capture_output=True)
        with open(SCRIPT) as f:
            text = f.read()
        assert BARRACKS_CLICK in text and ATTACK_CLICK in text, "the script's placement and attack lines"
        occupied = os.path.join(work, "occupied.txt")
        with open(occupied, "w") as f:
            f.write(text.replace(BARRACKS_CLICK, "420 click @=11,21"))
        games = {}
        for edition in editions:
            games[edition] = os.path.join(work, f"game-{edition}.txt")
            with open(games[edition], "w") as f:
                f.write(text.replace(ATTACK_CLICK, NEAREST[edition][0]))
        with open(ORDERS) as f:
            later = f.read()
        opening = [line for line in text.splitlines(True)
                   if line.split()[:1] and line.split()[0].isdigit() and int(line.split()[0]) < 620]
        assert REPAIR_CLICK in later and SELL_CLICK in later, "the orders' repair and sell clicks"
        orders = {}
        for edition in editions:
            orders[edition] = os.path.join(work, f"orders-{edition}.txt")
            with open(orders[edition], "w") as f:
                f.write("".join(opening) + later.replace(REPAIR_CLICK, f"918 click @{REPAIRED[edition]}")
                        .replace(SELL_CLICK, f"960 click @{SOLD[edition]}"))
        modes = os.path.join(work, "modes.txt")
        with open(MODES) as f, open(modes, "w") as out:
            out.write("".join(opening) + f.read())
        for edition in editions:
            state, log = play(program, demo, edition, work, games[edition])
            for name, holds, detail in steps(state, NEAREST[edition][1]):
                print(f"{edition}: {name}: {'holds' if holds else 'FAILS'}")
                if not holds:
                    failures.append(f"{edition}: {name}: {detail}")
            # Both placement clicks on the yard: the barracks stays in hand, none stands (played to
            # just after the second click).
            state, log = play(program, demo, edition, work, occupied, last=440)
            placed = dict((name, holds) for name, holds, _ in steps(state))
            refused = not placed["the barracks placed at 14,23"] and not any(
                o["player"] and o["type"] == "DEMOBARR" for o in state.get(440, []))
            print(f"{edition}: with the placement click on the yard's cell the barracks is "
                  f"{'refused: the check says the barracks is not placed at 14,23' if refused else 'PLACED'}")
            if not refused:
                failures.append(f"{edition}: a placement on the yard's cell was not refused")
            if not placed["the power plant built and placed at 14,21"]:
                failures.append(f"{edition}: the occupied-cell run went wrong before the barracks")
            for name, holds, detail in replay(program, demo, edition, work, games[edition]):
                print(f"{edition}: {name}: {'holds' if holds else 'FAILS'}")
                if not holds:
                    failures.append(f"{edition}: {name}: {detail}")
            state, log = play(program, demo, edition, work, modes, last=MODES_LAST, checks=MODE_CHECKS,
                              orders=MODE_ORDERS)
            for name, holds, detail in mode_steps(state, log):
                print(f"{edition}: {name}: {'holds' if holds else 'FAILS'}")
                if not holds:
                    failures.append(f"{edition}: {name}: {detail}")
            # The options menu's Save wrote one save of a picked name, a compound file.
            write = os.path.join(work, "write-" + edition)
            saves = [n for n in os.listdir(write) if re.fullmatch(r"SAVE[0-9A-F]{4}\.SAV", n)]
            heads = []
            for n in saves:
                with open(os.path.join(write, n), "rb") as f:
                    heads.append(f.read(4))
            name = "Save in the options menu writes one new save file"
            holds = len(saves) == 1 and heads == [bytes([0xD0, 0xCF, 0x11, 0xE0])]
            print(f"{edition}: {name}: {'holds' if holds else 'FAILS'}")
            if not holds:
                failures.append(f"{edition}: {name}: {saves} {heads}")
            state, log = play(program, demo, edition, work, orders[edition], last=ORDERS_LAST, checks=ORDER_CHECKS)
            for name, holds, detail in order_steps(state, edition):
                print(f"{edition}: {name}: {'holds' if holds else 'FAILS'}")
                if not holds:
                    failures.append(f"{edition}: {name}: {detail}")
    if failures:
        sys.exit("\n".join(failures))


if __name__ == "__main__":
    main()
