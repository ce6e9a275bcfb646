#!/usr/bin/env python3
"""Runs the program on the demo data the way scripts/run.sh --demo does, for both editions: the
engine's WinMain comes up to the window and the first picture, runs the start-up (the base edition's
debug lines name its steps in order; the expansion's run report names the files it opened in order),
plays the demo's skirmish recording to its end with both houses played by the computer ("-DEMOAI")
and the frame CRCs of the golden file skirmish_crc.txt (also for a recording of another seed, and
the same on a second run), stops with a synchronisation dump at the settings' [SyncBug] PrintCRC
frame that scripts/sync_diff.py finds folding to its CRC and the same on a second run, stops at
the main menu shown after the recording with status 0; an unknown "-X" switch ends it with status 1 and the demo's
text; the first run leaves the settings file in the write folder with the intro played; one process
runs the expansion, the base edition and the expansion again (on a short recording); the data
folder is left as it was. The second whole run of each seed is the one that ends with the dump at
2,700.
The recording carries no order and the computer's run takes none (the trace beside the
checksums), the objects' numbers are python's model's (demo_orders.py) as the base edition's dump
prints them, and a copy of the
recording with one added move of the player's harvester, played with the player's house human,
makes sync_diff.py name the harvester as the first difference a frame later. How each house grows
and which one wins over the whole game, demo_game_check.py measures.

usage: demo_run_check.py TV2_DEMODATA TV2_NATIVE
       demo_run_check.py --write-golden TV2_DEMODATA TV2_NATIVE   (writes skirmish_crc.txt's lines anew)
"""
import configparser
import os
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing lands in the source tree
from demo_check import mix_id, read_mix, report, tree  # noqa: E402
import demo_orders  # noqa: E402
import importlib.util  # noqa: E402

_ORACLE = importlib.util.spec_from_file_location(
    "frame_crc_oracle", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "engine", "session",
                                     "frame_crc_oracle.py"))
frame_crc_oracle = importlib.util.module_from_spec(_ORACLE)
_ORACLE.loader.exec_module(frame_crc_oracle)

EDITIONS = {
    "qm": {"title": "Morvane", "settings": "TV2MD.INI", "mode": "800x600 16 bpp"},
    "tv2": {"title": "Tarvos 2", "settings": "TV2.INI", "mode": "640x480 16 bpp"},
}
# The front end on the demo's own dialog templates: the recorded game, then the main menu (template
# 226, which holds the single-player button 1667), whose showing after a played frame is the
# milestone the run stops at.
MENU_RETURN = "run-to: reached menu-return "
MENU_SHOWN = "dialog #226 shown"
STOPPED_AT_MENU = "run-to: target menu-return; stopped: target reached"
FRONT_END = [MENU_RETURN, STOPPED_AT_MENU]
# The swap's engine runs each leave from the main menu: Exit Game, then OK in the exit question.
EXIT_SCRIPT = "d1+300 click @ctl=1006\nd2+300 click @ctl=1454\n"
GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "skirmish_crc.txt")
# The seeds the demo data is generated with: its own and the one of the other recording.
SEEDS = (0x1234, 4661)
# The recording's frames; a run prints one line for each and one for the frame that finds it ended.
FRAMES = 2700
LINES = FRAMES + 1
# scripts/run.sh --demo's switches of the game: the recording, the speed control, and both houses
# played by the computer.
DEMO_SWITCHES = "-ATTRACT -SPEEDCONTROL -DEMOAI"
DEMO_ARGS = [f"--game-args={DEMO_SWITCHES}", "--run-to=menu-return"]
TAKEOVER = "game: -DEMOAI: DemoHouse plays as the computer"
# Runs whose check holds from the first frames on (no debug line with the switch off) stop at the
# launcher's "frames" milestone after this many instead of playing the whole recording.
SHORT_FRAMES = 300
# The swap's three engine runs each play a recording of this many frames.
SWAP_FRAMES = 100


def stop_after(frames):
    """The arguments that end a run at the "frames" milestone, once `frames` frames have passed."""
    return [f"--frames={frames}", "--run-to=frames"]


def crc_lines(output):
    return [line for line in output.splitlines() if line.startswith("crc ")]


def golden(edition, seed):
    """The kept lines of a whole run of that edition and seed: both houses' bases and armies on the
    demo map as the recording plays them."""
    kept = []
    with open(GOLDEN) as f:
        for line in f:
            fields = line.split()
            if len(fields) == 5 and fields[0] == edition and fields[1] == str(seed):
                kept.append(" ".join(fields[2:]))
    return kept


# The base edition's start-up steps as its debug output names them, in order.
STARTUP_STEPS = ["Init Game\n", "Bootstrap.....", "Init Mouse\n", "Init Secondary Mixfiles.....", "Init Campaigns\n",
                 "Init Heaps\n", "Init Threads\n", "Reading Game Settings\n", "Init Anim System\n",
                 "Init Color Remap Tables\n", "Creating TacticalMap\n", "Reading SOUND.INI\n", "Reading VUZ.INI\n",
                 "Reading THEME.INI\n", "Init Bulk Data\n", "Init Rules\n", "Init random number\n", "Seed is ",
                 "Init Commands\n", "Game Init Completed.\n", MENU_RETURN]
# The files the expansion's start-up opens, in the order it opens them.
OPENED_IN_ORDER = ["TV2MD.MIX", "TV2.MIX", "VANQMD.MIX", "MAPSMD01.MIX", "MOVMD01.MIX", "DPOD.VXL", "DPOD.HVA",
                   "RULESMD.INI", "ARTMD.INI", "AIMD.INI"]


def in_order(output, parts):
    """The first part not found after the ones before it, or None when all are there in order."""
    at = 0
    for part in parts:
        found = output.find(part, at)
        if found < 0:
            return part
        at = found + len(part)
    return None


def files_opened(output):
    """The run report's list of files opened, in order."""
    marker = "run-to:   files opened: "
    at = output.rfind(marker)
    if at < 0:
        return []
    line = output[at:output.find("\n", at)]
    return [name.strip() for name in line[line.find("(") + 1:line.rfind(")")].split(",")]
INVALID_SWITCH = "Unknown switch on the command line."  # the demo's "TXT_INVALID"
SKIPPED_HOLD = "game: the start-up picture's hold is skipped (TV2_NATIVE_UNCAPPED)"


SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts")
SYNC_DIFF = os.path.join(SCRIPTS, "sync_diff.py")
sys.path.insert(1, SCRIPTS)
# The base edition's debug lines of a run, which its debug switch alone lets out.
DEBUG_LINES = STARTUP_STEPS[:-1] + ["Read_Scenario_INI - Filename is ", "Clearing old scenario\n",
                                    "Reading scenario: ", "MapClass::Init_Clear entry\n", "MaxLabelLen = ",
                                    "Language: ", "Loaded recording values for scenario"]


def demo_environment(edition):
    """The switches scripts/run.sh --demo sets, from the script itself, over an environment
    without them."""
    quiet = {k: v for k, v in os.environ.items() if k not in ("TV2_NATIVE_CRC_LOG", "TV2_NATIVE_DEBUG_LOG")}
    result = subprocess.run(["bash", "-c", 'source "$1/common.sh" && demo_environment "$2" && env -0', "-",
                             SCRIPTS, edition], env=quiet, capture_output=True, check=True)
    env = dict(item.split("=", 1) for item in result.stdout.decode().split("\0") if "=" in item)
    return {k: env[k] for k in ("TV2_NATIVE_CRC_LOG", "TV2_NATIVE_DEBUG_LOG") if k in env}


def run(program, edition, demo, write, work, args, extra_env=None, switches=None, paced=False):
    """Unless paced, the game waits on no wall clock (the frame floor, the start-up picture's hold):
    the runs check its state, which does not depend on its pace."""
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=work,
               TV2_NATIVE_SETTINGS=os.path.join(work, "settings-" + edition), TMPDIR=work)
    env.pop("TV2_NATIVE_UNCAPPED", None)
    if not paced:
        env["TV2_NATIVE_UNCAPPED"] = "1"
    # The debug and checksum switches are the ones given, none other.
    env.pop("TV2_NATIVE_DEBUG_LOG", None)
    env.pop("TV2_NATIVE_CRC_LOG", None)
    env.update({"TV2_NATIVE_CRC_LOG": "1"} if switches is None else switches)
    env.update(extra_env or {})
    command = [program, f"--game={edition}", "--data-dir", os.path.join(demo, edition), f"--write-dir={write}",
               "--run-seconds=600"] + args
    # A bound for a hung run, past the run's own limit: the whole demo takes a minute and a half
    # here, and a loaded machine can take three times as long after a minute's start-up.
    result = subprocess.run(command, env=env, capture_output=True, text=True, errors="replace", timeout=900)
    return result.returncode, result.stdout + result.stderr


def dump_run(program, edition, demo, work, name, frame, switches, expect, extra_args="", takeover=True,
             extra_env=None):
    """A playback that the settings' [SyncBug] PrintCRC stops at `frame` with its dump, with both
    houses the computer's unless `takeover` is false; the write folder, the output and the crc
    lines."""
    write = os.path.join(work, "dumps", edition, name)
    os.makedirs(write)
    with open(os.path.join(write, EDITIONS[edition]["settings"]), "w") as f:
        f.write(f"[SyncBug]\nPrintCRC={frame}\n")
    # The game ends from inside the playback with its files open, which the leak check would count.
    asan = os.environ.get("ASAN_OPTIONS", "")
    status, output = run(program, edition, demo, write, work,
                         [f"--game-args=-ATTRACT -SPEEDCONTROL{' -DEMOAI' if takeover else ''}{extra_args}",
                          "--run-to=menu-return"],
                         dict({"TV2_NATIVE_CRC_TERMS": str(frame),
                               "ASAN_OPTIONS": (asan + ":" if asan else "") + "detect_leaks=0"}, **(extra_env or {})),
                         switches=switches)
    expect(status == 0, f"{edition} dump at {frame}{extra_args}: status {status}, not 0", output)
    return write, output, crc_lines(output)


def check_dumps(program, edition, demo, work, switches, lines, expect):
    """The dumps at frames 100, 130, 200 and 300 fold to their crc lines (at 130 a soldier stands in
    a building's cell as the game ends from the playback); two runs give the same dump; "-MPDEBUG"
    writes the frame's capture and leaves the crc lines alone."""
    for frame in (100, 130, 200, 300):
        write, output, dumped = dump_run(program, edition, demo, work, f"at-{frame}", frame, switches, expect)
        if edition == "tv2" and frame == 100:
            check_numbers(os.path.join(write, "SYNC0.TXT"), expect)
        expect(dumped == lines[:frame + 1], f"{edition} dump at {frame}: not the crc lines 0 to {frame}", output)
        log = os.path.join(write, "crc.log")
        with open(log, "w") as f:
            f.write("\n".join(dumped) + "\n")
        dump, terms = os.path.join(write, "SYNC0.TXT"), os.path.join(write, "CRCTERMS.TXT")
        expect(os.path.isfile(dump) and os.path.isfile(terms), f"{edition} dump at {frame}: no SYNC0.TXT or CRCTERMS.TXT",
               output)
        if os.path.isfile(dump) and os.path.isfile(terms):
            checked = subprocess.run([sys.executable, SYNC_DIFF, "check", dump, terms, log], capture_output=True,
                                     text=True)
            expect(checked.returncode == 0, f"{edition} dump at {frame}: sync_diff check failed",
                   checked.stdout + checked.stderr)
    again, output, _ = dump_run(program, edition, demo, work, "again-300", 300, switches, expect)
    compared = subprocess.run([sys.executable, SYNC_DIFF, os.path.join(work, "dumps", edition, "at-300", "SYNC0.TXT"),
                               os.path.join(again, "SYNC0.TXT")], capture_output=True, text=True)
    expect(compared.returncode == 0, f"{edition}: two runs' dumps differ", compared.stdout + compared.stderr)
    write, output, captured = dump_run(program, edition, demo, work, "mpdebug-100", 100, switches, expect, " -MPDEBUG")
    expect(captured == lines[:101], f"{edition} -MPDEBUG: the crc lines moved", output)
    slot = os.path.join(write, "SYNC0_100.TXT")
    text = open(slot, encoding="latin-1").read() if os.path.isfile(slot) else ""
    expect("\nFrame: 100\nSlot: 100\n" in text and text.count("*****") == 1,
           f"{edition} -MPDEBUG: SYNC0_100.TXT does not hold frame 100's capture", output)


def objects_in_dump(path):
    """{house: [(type, x, y)]} of the dump's object sections, positions in leptons: the base
    edition prints the packed position (tens of leptons, Y in the top half), the expansion X,Y."""
    import sync_diff  # noqa: E402  (from scripts/)
    sections, _ = sync_diff.parse(path)
    found = {}
    for section in sections:
        if section.group != "objects":
            continue
        house = section.house.split(" ")[0]
        for _, text in section.lines:
            if "Type:" not in text or not text.startswith("COORD:"):
                continue
            kind = text.split("Type:")[1].split("(")[1].split(")")[0]
            coord = text[len("COORD:"):].split()[0]
            if "," in coord:
                x, y = (int(v) for v in coord.split(","))
            else:
                packed = int(coord, 16)
                x, y = (packed & 0xFFFF) * 10, (packed >> 16) * 10
            found.setdefault(house, []).append((kind, x, y))
    return found


def order_lines(output):
    """The trace of the orders units took: (frame, house, unit, mission, type, cell)."""
    taken = []
    for line in output.splitlines():
        fields = line.split()
        if len(fields) == 7 and fields[0] == "order":
            taken.append((int(fields[1]), int(fields[2]), int(fields[3]), int(fields[4]), fields[5], fields[6]))
    return taken


def check_orders(edition, demo, output, expect, added=None):
    """The recording carries no order, and the run's trace shows none taken; a copy's run with one
    added MEGAMISSION (`added`: frame, house, number, mission) takes exactly that one, by the unit
    python's model of the reading order gives that number."""
    qm = edition == "qm"
    with open(os.path.join(demo, edition, "RECORD.BIN"), "rb") as f:
        frames = demo_orders.read_frames(f.read(), qm)
    expect(frames is not None, f"{edition}: RECORD.BIN does not read", "")
    made = {number: (house, kind) for number, house, kind, _ in demo_orders.objects()}
    recorded = []
    for frame, events in enumerate(frames or []):
        for kind, house, stamped, fields, _ in events:
            if kind == demo_orders.MEGAMISSION:
                expect(stamped == frame, f"{edition}: an order of frame {frame} stamped {stamped}", "")
                recorded.append((frame, house, fields[0][0], fields[1]))
    want = [] if added is None else [added]
    expect(recorded == want, f"{edition}: the recording's orders {recorded}, not {want}", "")
    taken = order_lines(output)
    expect([t[:4] for t in taken] == want, f"{edition}: the orders taken are not {want}",
           "\n".join(map(str, taken)) + "\n--- output:\n" + output[-3000:])
    for frame, house, unit, mission, kind, cell in taken:
        owner, named = made.get(unit, (None, None))
        expect(owner == demo_orders.HOUSES[house] and kind == named,
               f"{edition}: frame {frame}: unit {unit} that took mission {mission} is {kind} of house {house}, the "
               f"model says {named} of {owner}", output)


# The map archive that holds DEMO20.MAP, and the particle system kind of the gas cloud the scenario
# makes at the map's centre after it has read its objects.
MAPS = {"qm": "MAPSMD01.MIX", "tv2": "MAPS01.MIX"}
PARTICLE_SYSTEM = 24


def check_placed(edition, demo, seed, output, lines, expect):
    """python's model of the scenario's placed objects (frame_crc_oracle.scene_lines: positions,
    facings, kinds, the order they were made in, the sorted ground layer and the logic) gives the
    crc lines of the frames up to the first one at which a computer choice starts production, and
    of the frame after it, when the chosen building waits in its factory, from the draw counts the
    run logged. Both houses take their first strategic turn on frame 0 (the oracle's model of the
    computer's turns): the yard of each starts the first open building its plan names there, as
    the oracle's plans give (frame_crc_oracle.first_productions)."""
    with open(os.path.join(demo, edition, MAPS[edition]), "rb") as f:
        maps = read_mix(f.read(), MAPS[edition])
    text = maps.get(mix_id("DEMO20.MAP"), b"").decode("latin-1")
    parser = configparser.ConfigParser(interpolation=None, strict=False)
    parser.optionxform = str
    parser.read_string(text)
    width, height = (int(v) for v in parser.get("Map", "Size", fallback="0,0,0,0").split(",")[2:4])
    gas = ((width // 2) * 256 + 128, (height // 2) * 256 + 128, PARTICLE_SYSTEM)
    with open(os.path.join(demo, edition, "RECORD.BIN"), "rb") as f:
        frames = demo_orders.read_frames(f.read(), edition == "qm") or []
    expect(not any(frames), f"{edition} seed {seed}: the recording carries orders", "")
    produced = frame_crc_oracle.first_productions()
    first = min(produced)
    last = first + 1
    draws = frame_crc_oracle.read_draws(output)
    try:
        model = frame_crc_oracle.scene_lines(edition, seed, text, last, draws, produced, [gas])
    except ValueError as error:
        model = [str(error)]
    expect(model == lines[:last + 1], f"{edition} seed {seed}: the model's crc lines 0 to {last} are not the run's",
           "\n".join(model) + "\n--- run:\n" + "\n".join(lines[:last + 1]))


def check_numbers(dump, expect):
    """The base edition's dump prints each building's and aircraft's own reference (kind 52 over
    the number): they are the model's numbers in the model's order."""
    import sync_diff  # noqa: E402  (from scripts/)
    sections, _ = sync_diff.parse(dump)
    for number, house, kind, section in demo_orders.objects():
        if section not in ("Structures", "Aircraft"):
            continue
        name = "Buildings" if section == "Structures" else "Aircraft"
        lines = [text for s in sections if s.group == "objects" and s.kind == name and s.house.startswith(house + " ")
                 for _, text in s.lines if f"({kind})" in text]
        n = [o[0] for o in demo_orders.objects() if o[1] == house and o[2] == kind].index(number)
        want = f"Tgt:{(52 << 24) | number:x}"
        expect(n < len(lines) and lines[n].endswith(want), f"tv2 dump: {kind} {n} of {house} is not {want}",
               lines[n] if n < len(lines) else "(no line)")


# The frame of the order a copy of the recording adds, and the cell it sends the player's
# harvester to, by the field.
ADDED_FRAME = 20
ADDED_CELL = (18, 21)


def check_desync(program, edition, demo, work, switches, expect):
    """Both copies played without "-DEMOAI" (the player's house human, the rival the computer's),
    the second with one order added: a move of the player's harvester, alone in its frame. The
    copy's run takes exactly that order, and the frame after it scripts/sync_diff.py names the
    harvester first, with both lines."""
    moved = os.path.join(work, "moved-" + edition)
    shutil.copytree(os.path.join(demo, edition), os.path.join(moved, edition))
    path = os.path.join(moved, edition, "RECORD.BIN")
    with open(path, "rb") as f:
        data = f.read()
    harvester = demo_orders.number("DemoHouse", "DHARV")
    event = demo_orders.move_order(ADDED_FRAME, harvester, ADDED_CELL)
    with open(path, "wb") as f:
        f.write(demo_orders.with_order(data, edition == "qm", ADDED_FRAME, event))
    at_frame = ADDED_FRAME + 1
    first, _, _ = dump_run(program, edition, demo, work, f"desync-a-{at_frame}", at_frame, switches, expect,
                           takeover=False)
    second, output, _ = dump_run(program, edition, moved, work, f"desync-b-{at_frame}", at_frame, switches, expect,
                                 takeover=False)
    check_orders(edition, moved, output, expect, (ADDED_FRAME, 0, harvester, demo_orders.MOVE))
    a, b = os.path.join(first, "SYNC0.TXT"), os.path.join(second, "SYNC0.TXT")
    compared = subprocess.run([sys.executable, SYNC_DIFF, a, b], capture_output=True, text=True)
    house = "DemoHouse (0)" if edition == "qm" else "DemoHouse (#0)"
    lines = compared.stdout.splitlines()
    named = [line for line in lines if line.startswith("first difference:")]
    expect(compared.returncode == 1 and named == [f"first difference: section Units, house {house}, index 2"],
           f"{edition} desync: sync_diff does not name the harvester", compared.stdout + compared.stderr)
    both = [line for line in lines if line.startswith((f"  {a}: ", f"  {b}: "))]
    expect(len(both) == 2 and all("(DHARV)" in line for line in both),
           f"{edition} desync: not both harvester lines", compared.stdout)
    expect(len(both) == 2 and both[0] != both[1], f"{edition} desync: the two lines are the same", compared.stdout)


def settings_of(write, name):
    parser = configparser.ConfigParser()
    parser.optionxform = str
    parser.read(os.path.join(write, name))
    return parser


def write_golden(demodata, program):
    """Writes skirmish_crc.txt's lines anew from runs as scripts/run.sh --demo plays them, every
    edition and seed in the file's order; its comment lines (the notes of what moved) stay."""
    with open(GOLDEN) as f:
        kept = f.readlines()
    header = [line for line in kept if line.startswith("#")]
    runs = []
    for line in kept:
        fields = line.split()
        if not line.startswith("#") and len(fields) == 5 and (fields[0], fields[1]) not in runs:
            runs.append((fields[0], fields[1]))
    lines = []
    with tempfile.TemporaryDirectory() as work:
        for edition, seed in runs:
            demo = os.path.join(work, "demo-" + seed)
            if not os.path.isdir(demo):
                subprocess.run([demodata, demo, "--seed", seed], check=True, capture_output=True)
            write = os.path.join(work, "write", edition + seed)
            os.makedirs(write)
            status, output = run(program, edition, demo, write, work, DEMO_ARGS, switches=demo_environment(edition))
            crc = crc_lines(output)
            if status != 0 or len(crc) != LINES:
                print(f"{edition} seed {seed}: status {status}, {len(crc)} lines", file=sys.stderr)
                return 1
            lines += [f"{edition} {seed} {line}\n" for line in crc]
    with open(GOLDEN, "w") as f:
        f.writelines(header + lines)
    return 0


def main():
    if sys.argv[1] == "--write-golden":
        return write_golden(sys.argv[2], sys.argv[3])
    demodata, program = sys.argv[1], sys.argv[2]
    failures = []

    def expect(condition, what, output):
        if not condition:
            failures.append(f"{what}\n--- output:\n{output}")

    with tempfile.TemporaryDirectory() as work:
        demo = os.path.join(work, "demo")
        subprocess.run([demodata, demo], check=True)
        before = tree(demo)
        for edition, facts in EDITIONS.items():
            title = facts["title"]
            write = os.path.join(work, "demo-write", edition)
            os.makedirs(write)

            status, output = run(program, edition, demo, write, work, ["--run-to=present"])
            expect(status == 0, f"{edition} present: status {status}, not 0", output)
            for line in (f"one-game: starting {title} (--game)", f"run-to: writes go to {write}",
                         f'run-to: reached window', f'class "{title}" title "{title}" 800x600',
                         f"run-to: reached present", f"present +", facts["mode"],
                         "run-to: target present; stopped: target reached"):
                expect(line in output, f"{edition} present: no {line!r}", output)

            # Without an executable the first dialog, the main menu, comes from the demo's template set.
            status, output = run(program, edition, demo, write, work, ["--run-to=dialog"])
            expect(status == 0, f"{edition} dialog: status {status}, not 0", output)
            for line in ("run-to: reached dialog", "CreateDialogIndirectParamA #226",
                         "run-to: target dialog; stopped: target reached"):
                expect(line in output, f"{edition} dialog: no {line!r}", output)

            # scripts/run.sh's command line and switches of the demo, at the game's own pace.
            switches = demo_environment(edition)
            status, output = run(program, edition, demo, write, work, DEMO_ARGS, {"TV2_NATIVE_DRAW_LOG": "1"},
                                 switches=switches, paced=True)
            expect(status == 0, f"{edition} menu-return: status {status}, not 0", output)
            expect(SKIPPED_HOLD not in output, f"{edition} menu-return: the start-up picture's hold was skipped", output)
            for line in FRONT_END + [TAKEOVER]:
                expect(line in output, f"{edition} menu-return: no {line!r}", output)
                expect(output.count(line) == 1, f"{edition} menu-return: {line!r} more than once", output)
            at = output.find(MENU_RETURN)
            expect(at >= 0 and MENU_SHOWN in output[at:output.find("\n", at)],
                   f"{edition} menu-return: the menu shown is not the main menu", output)
            expect("the main menu cannot be opened" not in output, f"{edition} menu-return: no main menu", output)
            lines = crc_lines(output)
            expect(len(lines) == LINES, f"{edition} menu-return: {len(lines)} CRC lines, not {LINES}", output)
            kept = golden(edition, SEEDS[0])
            expect(len(kept) == LINES, f"{edition}: {len(kept)} lines of seed {SEEDS[0]} in {GOLDEN}", "")
            expect(lines == kept, f"{edition} menu-return: the CRC lines are not the golden file's", output)
            check_placed(edition, demo, SEEDS[0], output, lines, expect)
            # The second, unpaced run ends with a dump at the recording's end.
            _, again, again_lines = dump_run(program, edition, demo, work, f"end-{SEEDS[0]}-{FRAMES}", FRAMES,
                                             switches, expect)
            expect(again_lines == lines, f"{edition}: a second run, unpaced, gave other lines", again)
            expect(SKIPPED_HOLD in again, f"{edition}: the unpaced run kept the start-up picture's hold", again)
            check_orders(edition, demo, output, expect)
            check_dumps(program, edition, demo, work, switches, lines, expect)
            check_desync(program, edition, demo, work, switches, expect)
            other = os.path.join(work, "demo-4661")
            if not os.path.isdir(other):
                subprocess.run([demodata, other, "--seed", "4661"], check=True)
            # The other seed's whole run ends with a dump at the recording's end.
            _, seeded, seeded_lines = dump_run(program, edition, other, work, f"end-{SEEDS[1]}-{FRAMES}", FRAMES,
                                               switches, expect, extra_env={"TV2_NATIVE_DRAW_LOG": "1"})
            check_placed(edition, other, SEEDS[1], seeded, seeded_lines, expect)
            kept = golden(edition, SEEDS[1])
            expect(len(kept) == LINES, f"{edition}: {len(kept)} lines of seed {SEEDS[1]} in {GOLDEN}", "")
            expect(seeded_lines == kept, f"{edition} seed 4661: the CRC lines are not the golden file's", seeded)
            expect(all(a != b for a, b in zip(lines, seeded_lines)), f"{edition} seed 4661: a line kept", seeded)
            if edition == "tv2":
                for line in ("Loaded recording values for scenario : DEMO20.MAP\n", "Seed is 00001234\n"):
                    expect(line in output, f"{edition} menu-return: no {line!r}", output)
                missing = in_order(output, STARTUP_STEPS)
                expect(missing is None, f"{edition} menu-return: no {missing!r} in the start-up's order", output)
                # With the debug switch off the same run writes none of its debug lines, nor its
                # checksums, which go through the debug output.
                status, quiet = run(program, edition, demo, write, work, DEMO_ARGS + stop_after(SHORT_FRAMES))
                expect(status == 0, f"{edition} quiet: status {status}, not 0", quiet)
                for line in DEBUG_LINES:
                    expect(line in output, f"{edition} menu-return: no debug line {line!r}", output)
                    expect(line not in quiet, f"{edition} quiet: {line!r} with the debug switch off", quiet)
                expect(crc_lines(quiet) == [], f"{edition} quiet: CRC lines with the debug switch off", quiet)
            else:
                opened = files_opened(output)
                kept = [name for name in opened if name in OPENED_IN_ORDER]
                expect(kept == OPENED_IN_ORDER, f"{edition} menu-return: files opened {opened}", output)
            # The run to the first picture ends before the intro is settled; this one is the first whole run.
            parser = settings_of(write, facts["settings"])
            expect(parser.has_section("Intro") and parser.get("Intro", "Play", fallback="") == "no",
                   f"{edition}: the write folder's {facts['settings']} does not hold [Intro] Play=no", output)

            status, output = run(program, edition, demo, write, work, ["--game-args=-XQA", "--run-to=present"])
            expect(status == 1, f"{edition} -XQA: status {status}, not 1", output)
            expect(INVALID_SWITCH in output, f"{edition} -XQA: no {INVALID_SWITCH!r}", output)
            expect("run-to: reached window" not in output, f"{edition} -XQA: the window was made", output)

        # One process, three engine runs on one folder that holds both editions' files, as a
        # player's installation does; an edition restarted over its own globals loses the heap its
        # lazily made statics held, which is no fault of the run.
        # What the swap checks is the engines' hand-over, which a short recording shows as well.
        short = os.path.join(work, "demo-short")
        subprocess.run([demodata, short, "--frames", str(SWAP_FRAMES)], check=True)
        both = os.path.join(work, "both")
        shutil.copytree(os.path.join(short, "tv2"), os.path.join(both, "qm"))
        shutil.copytree(os.path.join(short, "qm"), os.path.join(both, "qm"), dirs_exist_ok=True)
        write = os.path.join(work, "demo-write", "swap")
        os.makedirs(write)
        asan = os.environ.get("ASAN_OPTIONS", "")
        script = os.path.join(work, "exit.script")
        with open(script, "w") as f:
            f.write(EXIT_SCRIPT)
        status, output = run(program, "qm", both, write, work, ["--run-to=menu-return", f"--input-script={script}"],
                             {"TV2_NATIVE_TEST_SWAPS": "2",
                              "ASAN_OPTIONS": (asan + ":" if asan else "") + "detect_leaks=0"})
        expect(status == 0, f"swap: status {status}, not 0", output)
        for line in ("one-game: engine 0: Morvane", "one-game: engine 1: Tarvos 2", "one-game: engine 2: Morvane",
                     "one-game: qm engine reset", "app: WinMain returned 0: exit"):
            expect(line in output, f"swap: no {line!r}", output)
        expect(output.count("run-to: reached menu ") == 3 and output.count("port: game toggle \"") == 3,
               "swap: not three engine runs reached the main menu", output)
        expect(output.count("engine: WinMain returned 0: swapping") == 2, "swap: not two swaps", output)

        if tree(demo) != before:
            failures.append("the runs changed the data folder")
    return report("demo_run_check", failures)


if __name__ == "__main__":
    sys.exit(main())
