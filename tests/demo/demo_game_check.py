#!/usr/bin/env python3
"""Plays the demo's whole skirmish in both editions, held by the step server, and measures each
house from the program's object lists every POLL frames: by frame 3,000 each house has spent at
least 3,000 credits (the prices, from the demo's rules, of the buildings and units that appeared
for it), stands with at least three more buildings than it started with and has trained at least
six combat units; each house has had a combat unit within 3 cells of one of the cells the other's
buildings stand on; one house is beaten before frame 12,000 and the run names the winner and the
frame; its first frames' checksums are the golden file's, and a second run gives the same
checksums to the end. A second seed also ends in a victory
before frame 12,000, and with the rival's production off (tv2_demodata --idle-rival) the rival's
growth checks fail. Given an edition, only that edition's games are played (the rival without
production is the base edition's): each edition is a test of its own, half as long.

usage: demo_game_check.py TV2_DEMODATA TV2_NATIVE [tv2|qm]
"""
import configparser
import os
import re
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing lands in the source tree
import step_driver  # noqa: E402
from demo_check import report  # noqa: E402
from demo_run_check import golden  # noqa: E402

SEEDS = (0x1234, 4661)
# The recording outlasts every game the checks accept.
LAST_FRAME = 12000
RECORDED = LAST_FRAME + 100
BY_FRAME = 3000
POLL = 50
SPENT, MORE_BUILDINGS, TRAINED, NEAR = 3000, 3, 6, 3
COMBAT = ("DTANK", "DHEAVY", "DGI")
HOUSES = ("DemoHouse", "DemoRival")
# The step server names the player's house by its name, which the computer's takeover makes this.
NAMES = {"Computer": "DemoHouse", "DemoRival": "DemoRival"}
WINNER = re.compile(r"^game: (\w+) wins at frame (\d+): (\w+) defeated$", re.M)
OBJECT = re.compile(r"^obj (\d+) (\w+) (\S+) (\S+) @(-?\d+),(-?\d+) ")


def read_ini(path):
    parser = configparser.ConfigParser(interpolation=None, strict=False)
    parser.optionxform = str
    with open(path, encoding="latin-1") as f:
        parser.read_string(f.read())
    return parser


class Prices:
    """Costs and foundations of the demo's types, from its loose rules and art files."""

    def __init__(self, folder, edition):
        suffix = "MD" if edition == "qm" else ""
        self.rules = read_ini(os.path.join(folder, f"RULES{suffix}.INI"))
        self.art = read_ini(os.path.join(folder, f"ART{suffix}.INI"))

    def cost(self, kind):
        return self.rules.getint(kind, "Cost", fallback=0)

    def foundation(self, kind):
        image = self.rules.get(kind, "Image", fallback=kind)
        text = self.art.get(image, "Foundation", fallback="1x1")
        m = re.match(r"(\d+)x(\d+)", text)
        return (int(m.group(1)), int(m.group(2))) if m else (1, 1)


def footprint(prices, kind, x, y):
    """The cells of a building the object list places by the cell of its centre."""
    w, h = prices.foundation(kind)
    left, top = x - w // 2, y - h // 2
    return [(left + i, top + j) for i in range(w) for j in range(h)]


class Game:
    """What the polls saw: each object's first frame, house and type, and each poll's list."""

    def __init__(self):
        self.first = {}  # id: (frame, house, kind, rtti)
        self.polls = []  # (frame, [(id, rtti, kind, house, x, y)])
        self.ended = None  # the frame of the advance that reported the game over
        self.output = ""


def play(program, edition, demo, work, name, last=LAST_FRAME):
    """Polls the game to its end, or to `last`, where the run is told to quit."""
    sock = os.path.join(work, f"{edition}-{name}.sock")
    process, log = step_driver.start(program, edition, demo, work, name, {"TV2_NATIVE_STEP": sock})
    game = Game()
    step_driver.MAX_REQUESTS = 2 * (RECORDED // POLL) + 20
    step_driver.Driver.sent = 0
    try:
        d = step_driver.Driver(sock, process)
        frame = 0
        while frame < last:
            reply = d.ask(f"advance {POLL}")
            m = re.match(r"tick \d+ loop \d+ game (\d+)( over)?", reply[0]) if reply else None
            if m is None:
                break
            frame = int(m.group(1))
            if m.group(2):
                game.ended = frame
                break
            seen = []
            for line in d.ask("objects"):
                o = OBJECT.match(line)
                if o is None or o.group(4) not in NAMES:
                    continue
                number, rtti, kind, house = int(o.group(1)), o.group(2), o.group(3), NAMES[o.group(4)]
                seen.append((number, rtti, kind, house, int(o.group(5)), int(o.group(6))))
                game.first.setdefault(number, (frame, house, kind, rtti))
            game.polls.append((frame, seen))
        if game.ended is None:
            d.ask("quit")
        d.close()
    except (OSError, RuntimeError) as e:
        game.output = f"driver failed: {e!r}\n"
        process.kill()
    status, output = step_driver.finish(process, log)
    game.output += output
    return status, game


def measure(game, prices):
    """Per house: credits spent and combat units trained by BY_FRAME, buildings at the start and at
    the last poll up to BY_FRAME, and whether a combat unit came near the other's buildings."""
    start = {h: set() for h in HOUSES}
    spent = {h: 0 for h in HOUSES}
    trained = {h: 0 for h in HOUSES}
    first_frame = game.polls[0][0] if game.polls else 0
    for number, (frame, house, kind, rtti) in game.first.items():
        if frame == first_frame:
            start[house].add(number)
        elif frame <= BY_FRAME:
            spent[house] += prices.cost(kind)
            trained[house] += kind in COMBAT
    started = {h: sum(game.first[n][3] == "bld" for n in start[h]) for h in HOUSES}
    at = {h: 0 for h in HOUSES}
    near = {h: None for h in HOUSES}
    for frame, seen in game.polls:
        if frame <= BY_FRAME:
            at = {h: sum(1 for o in seen if o[1] == "bld" and o[3] == h) for h in HOUSES}
        cells = {h: set() for h in HOUSES}
        for _, rtti, kind, house, x, y in seen:
            if rtti == "bld":
                cells[house].update(footprint(prices, kind, x, y))
        for _, rtti, kind, house, x, y in seen:
            other = HOUSES[1 - HOUSES.index(house)]
            if kind in COMBAT and near[house] is None and any(
                    max(abs(x - cx), abs(y - cy)) <= NEAR for cx, cy in cells[other]):
                near[house] = frame
    return {h: {"spent": spent[h], "trained": trained[h], "started": started[h], "buildings": at[h],
                "near": near[h]} for h in HOUSES}


def growth_failures(edition, seed, measured):
    failures = []
    for house, m in measured.items():
        what = f"{edition} seed {seed}: {house}"
        if m["spent"] < SPENT:
            failures.append(f"{what} spent {m['spent']} credits by {BY_FRAME}, not {SPENT}")
        if m["buildings"] < m["started"] + MORE_BUILDINGS:
            failures.append(f"{what} has {m['buildings']} buildings at {BY_FRAME}, started with {m['started']}")
        if m["trained"] < TRAINED:
            failures.append(f"{what} trained {m['trained']} combat units by {BY_FRAME}, not {TRAINED}")
        if m["near"] is None:
            failures.append(f"{what}: no combat unit within {NEAR} cells of the other's buildings")
    return failures


def victory(edition, seed, status, game):
    """The winner's line, or what is wrong with the end."""
    found = WINNER.findall(game.output)
    if status != 0:
        return None, f"{edition} seed {seed}: status {status}"
    if len(found) != 1:
        return None, f"{edition} seed {seed}: {len(found)} winner lines"
    winner, frame, loser = found[0][0], int(found[0][1]), found[0][2]
    if {winner, loser} != set(HOUSES) or frame >= LAST_FRAME or game.ended is None:
        return None, f"{edition} seed {seed}: {found[0]}, the game over at {game.ended}"
    return (winner, frame), None


def main():
    if len(sys.argv) not in (3, 4) or sys.argv[3:] not in ([], ["tv2"], ["qm"]):
        print(__doc__)
        return 2
    demodata, program = sys.argv[1], sys.argv[2]
    editions = sys.argv[3:] or ["tv2", "qm"]
    idle_rival = "tv2" in editions
    failures = []

    def expect(condition, what, output=""):
        if not condition:
            failures.append(f"{what}\n--- output:\n{output[-4000:]}")

    with tempfile.TemporaryDirectory(prefix=f"demo-game-{os.getpid()}-") as work:
        data = {}
        sets = [("seed-0", []), ("seed-1", ["--seed", str(SEEDS[1])])] + ([("idle", ["--idle-rival"])] if idle_rival else [])
        for name, extra in sets:
            data[name] = os.path.join(work, name)
            subprocess.run([demodata, data[name], "--frames", str(RECORDED)] + extra, check=True,
                           stdout=subprocess.DEVNULL)
        for edition in editions:
            prices = Prices(os.path.join(data["seed-0"], edition), edition)
            status, game = play(program, edition, data["seed-0"], work, "seed-0")
            ended, wrong = victory(edition, SEEDS[0], status, game)
            expect(ended is not None, wrong or "", game.output)
            # The longer recording plays the same game: its first frames' checksums are the golden
            # file's, whose recording ends at 2,700.
            kept = golden(edition, SEEDS[0])[:-1]
            lines = [line for line in game.output.splitlines() if line.startswith("crc ")]
            expect(kept and lines[:len(kept)] == kept, f"{edition}: the whole game's first crc lines are not the golden ones",
                   game.output)
            # A second run of the seed is the same game to its end.
            _, again = play(program, edition, data["seed-0"], work, "seed-0-again")
            expect(lines and [line for line in again.output.splitlines() if line.startswith("crc ")] == lines,
                   f"{edition}: a second run of seed {SEEDS[0]} gave other crc lines", again.output)
            measured = measure(game, prices)
            for failure in growth_failures(edition, SEEDS[0], measured):
                expect(False, failure, str(measured))
            print(f"{edition} seed {SEEDS[0]}: {ended}, {measured}")

            status, game = play(program, edition, data["seed-1"], work, "seed-1")
            ended, wrong = victory(edition, SEEDS[1], status, game)
            expect(ended is not None, wrong or "", game.output)
            print(f"{edition} seed {SEEDS[1]}: {ended}")

        # A house whose factories never start: the checks name the rival and only the rival. Three
        # thousand frames show it, in one edition.
        if idle_rival:
            prices = Prices(os.path.join(data["idle"], "tv2"), "tv2")
            status, game = play(program, "tv2", data["idle"], work, "idle", BY_FRAME + POLL)
            idle = measure(game, prices)
            named = growth_failures("tv2", "idle", idle)
            print(f"tv2 idle rival: {idle}")
            expect(status == 0, f"idle: status {status}", game.output)
            expect(any("DemoRival spent" in f for f in named) and any("DemoRival trained" in f for f in named) and
                   not any("DemoHouse" in f and "near" not in f for f in named),
                   f"idle: the growth checks gave {named}", str(idle))
    return report("demo_game_check", failures)


if __name__ == "__main__":
    sys.exit(main())
