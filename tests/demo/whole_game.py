"""The whole game from its main menu, as a player meets it on the demo data: each flow one session
(or two) of the real program started as scripts/run.sh starts it without game files, driven only
by its input script, headless through SDL's dummy drivers (or in a window under Xvfb with "window"
after the flow, whose screens are kept as pictures and read by tesseract). The front end's dialog
loops serve no step server, so its screens are checked by the dialog log (each dialog opened and
closed with its template) and the milestones, the game by its own report lines.

- skirmish: Single player, Skirmish; in the set-up (258) one normal computer, the player's colour
  (and in the expansion its start) chosen; Start, the loading screen, the game: the script deploys
  the base vehicle, builds, trains and attacks, then gives no more orders and the game plays on
  until one house is defeated; the score screen's lines name both houses; the main menu again,
  left by Exit Game and OK.
- campaign: Single player, New campaign, the first side: DEMOC1 behind its loading screen, won by
  its trigger; the score dialog (259); Continue: DEMOC2 through the side's map-selection file
  behind its loading screen.
- save: a skirmish from the menu saved through the in-game options (181, Save, 692) under a typed
  description, left (Leave, 182) to the menu; Single player, Load a game, the save's row: the crc
  lines after the load equal those of the same game played on past the save without leaving.
- options: the options screen (213): the scroll rate, the three volumes and, through its keyboard
  dialog (163), the in-game options' command on another key; Back, Exit Game; the settings and key
  files hold them, the next start sets the sliders up there and a skirmish opens its in-game
  options on the new key alone.
- options-missing: the options flow with the keyboard dialog's step left out of its script: the
  flow's checks must fail (each flow's steps are checked, not only its end).

Every flow ends with status 0, no "standin:" or "not carried:" line, nothing written outside the
write folder (the home and temporary folders stay empty) and the data folder as it was.

usage: whole_game.py TV2_DEMODATA TV2_NATIVE EDITION FLOW [window [SHOT_DIR]]"""
import configparser
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

SETTINGS = {"tv2": "TV2.INI", "qm": "TV2MD.INI"}
KEYBOARD = {"tv2": "KEYBOARD.INI", "qm": "KEYBOARDMD.INI"}
SCREEN = {"tv2": (640, 480), "qm": (800, 600)}
# Leaving from the main menu: Exit Game, then OK in the exit question.
EXIT_GAME, EXIT_OK = 1006, 1454


# The stand-ins the menus' road may still reach, each named in the flow's summary line until its
# subsystem replaces it: none now. Any other "standin:" line, and every "not carried:" line, fails
# the flow.
STILL_STANDING = set()


def tree_state(root):
    """Every file under root with its size and modification time."""
    found = {}
    for folder, _, files in os.walk(root):
        for name in files:
            path = os.path.join(folder, name)
            st = os.lstat(path)
            found[os.path.relpath(path, root)] = (st.st_size, st.st_mtime_ns)
    return found


def in_order(log, steps):
    """The first step not found after the ones before it, or None."""
    at = 0
    for step in steps:
        found = log.find(step, at)
        if found < 0:
            return step
        at = found + len(step)
    return None


def crc_lines(log):
    return [line for line in log.splitlines() if line.startswith("crc ")]


class Flow:
    """One flow's folders and sessions: the demo data, a write folder, and home and temporary
    folders of their own that must stay empty."""

    def __init__(self, demodata, program, edition, work, window, keep):
        self.program, self.edition, self.work, self.window, self.keep = program, edition, work, window, keep
        self.demo = os.path.join(work, "demo")
        subprocess.run([demodata, self.demo], check=True, capture_output=True)
        self.data = os.path.join(self.demo, edition)
        self.data_before = tree_state(self.data)
        self.home = os.path.join(work, "home")
        self.tmp = os.path.join(work, "tmp")
        self.write = os.path.join(work, "write")
        self.inputs = os.path.join(work, "inputs")
        for folder in (self.home, self.tmp, self.write, self.inputs):
            os.makedirs(folder, exist_ok=True)
        self.failures = []
        self.sessions = 0
        self.seconds = []
        self.shots = []
        self.standing = set()

    def expect(self, condition, what, log=""):
        if not condition:
            self.failures.append(what)
            print(f"whole_game: {self.edition}: {what}")
            if log:
                print(log[-4000:])
        return condition

    def settings(self, text):
        with open(os.path.join(self.write, SETTINGS[self.edition]), "w", newline="") as f:
            f.write(text.replace("\n", "\r\n"))

    def session(self, script_text, run_to="session-end", args=(), env_extra=None, seconds=1200):
        """One run of the program from its main menu (or with the harness's arguments); answers
        its status and its log, one stream so that the dialog lines keep their order beside the
        milestones."""
        self.sessions += 1
        name = f"s{self.sessions}"
        script = os.path.join(self.inputs, name + ".script")
        if self.window:
            # A picture of each dialog the script waits on, once it has slid in: before the
            # dialog's first step, as the timed lines play in the file's order.
            lines, seen = [], set()
            for line in script_text.splitlines():
                m = re.match(r"d(\d+)\+(\d+) ", line)
                if m and m.group(1) not in seen:
                    seen.add(m.group(1))
                    lines.append(f"d{m.group(1)}+{max(0, int(m.group(2)) - 100)} dump")
                lines.append(line)
            script_text = "\n".join(lines) + "\n"
        with open(script, "w") as f:
            f.write(script_text)
        prefix = os.path.join(self.inputs, f"{name}-{self.edition}")
        env = {k: v for k, v in os.environ.items()
               if not k.startswith("TV2_NATIVE_") and k not in ("ASAN_OPTIONS", "DISPLAY")}
        env.update(SDL_VIDEODRIVER="x11" if self.window else "dummy", SDL_AUDIODRIVER="dummy", HOME=self.home,
                   TMPDIR=self.tmp, TV2_NATIVE_SETTINGS=os.path.join(self.write, "settings"),
                   TV2_NATIVE_DIALOG_LOG="1", ASAN_OPTIONS="detect_leaks=0")
        if self.window:
            env.update(TV2_NATIVE_WINDOW_DUMP=prefix, TV2_NATIVE_WINDOW_DUMP_MS="600000")
        env.update(env_extra or {})
        command = [self.program, "--game=" + self.edition, "--data-dir", self.data, "--write-dir=" + self.write,
                   "--run-to=" + run_to, f"--run-seconds={seconds}", "--input-script=" + script] + list(args)
        if self.window:
            command = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"] + command
        began = time.monotonic()
        done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              timeout=seconds + 300)
        self.seconds.append(time.monotonic() - began)
        log = done.stdout.decode(errors="replace")
        if self.keep:
            os.makedirs(self.keep, exist_ok=True)
            with open(os.path.join(self.keep, f"{name}-{self.edition}.log"), "w") as f:
                f.write(log)
        self.shots += sorted(os.path.join(self.inputs, f) for f in os.listdir(self.inputs)
                             if f.startswith(f"{name}-{self.edition}") and f.endswith(".bmp"))
        self.expect(done.returncode == 0, f"session {self.sessions} ended with status {done.returncode}", log)
        for kind in ("standin: ", "not carried: "):
            lines = [line for line in log.splitlines() if line.startswith(kind)]
            open_ones = [line for line in lines if line[len(kind):].strip() in STILL_STANDING]
            self.standing.update(line[len(kind):].strip() for line in open_ones)
            lines = [line for line in lines if line not in open_ones]
            self.expect(not lines, f"session {self.sessions} reached {len(lines)} {kind.strip()} lines: {lines[:5]}")
        return log

    def steps(self, log, steps, what):
        missing = in_order(log, steps)
        return self.expect(missing is None, f"{what}: no {missing!r} after the steps before it", log)

    def finish(self):
        """The folders outside the write folder as they were; the pictures kept."""
        self.expect(tree_state(self.data) == self.data_before, "the data folder changed")
        for folder in (self.home, self.tmp):
            left = sorted(tree_state(folder))
            self.expect(not left, f"files written outside the write folder, in {folder}: {left[:10]}")
        if self.keep:
            for shot in self.shots:
                shutil.copy(shot, self.keep)


def combo_pick(control, arrow_dx, row):
    """A click on the combo's arrow opens its list one pixel below the 24-pixel box, rows of 22
    pixels; a click in the row's middle picks it (offsets from the combo's centre)."""
    return [f"click @ctl={control}/{arrow_dx},0", f"click @ctl={control}/-10,{24 + 22 * row}"]


def skirmish_setup(edition, shown=0):
    """Single player (1667), Skirmish (1401); in the set-up (258): the player's colour row 5
    (colour 4: row 0 is the random choice), in the expansion its start row 2 (the map's second
    start, waypoint 1), slot 1's difficulty row 2 (Normal), the speed slider (1321) pressed and
    moved to its end (the fastest speed, 0), then Start (1559). The steps are half a second and
    more apart, for a loaded machine. `shown` dialogs come before the main menu it starts from."""
    steps = combo_pick(1698, 18, 5)
    if edition == "qm":
        steps += combo_pick(1699, 14, 2)
    steps += combo_pick(1291, 50, 2)
    steps += ["click @ctl=1321", "key End", "click @ctl=1559"]
    lines = [f"d{shown + 1}+800 click @ctl=1667", f"d{shown + 2}+900 click @ctl=1401"]
    lines += [f"d{shown + 3}+{1500 + 800 * i} {step}" for i, step in enumerate(steps)]
    return "\n".join(lines) + "\n"


# The player's base on each edition's start (the runs are seeded: TV2_NATIVE_SOAK_SEED): the
# base vehicle selected and deployed (the expansion's first moved off the harvester's way), a
# power plant and a barracks from the sidebar placed beside the yard, three soldiers trained. The
# expansion's barracks goes just below its yard: the cells a little further down (21-23, 17-19)
# are cut off from the ground around them, and a building there is refused.
BASE = {
    "tv2": "100 click @DMCV\n300 click @DMCV\n400 click @DMCV\n"
           "500 click @cameo=DEMOPOWR\n600 click @cameo=DEMOPOWR\n610 click @=14,21\n"
           "700 click @cameo=DEMOBARR\n800 click @cameo=DEMOBARR\n810 click @=14,23\n",
    "qm": "100 click @DMCV\n150 click @DMCV/60,30\n330 click @DMCV\n400 click @DMCV\n"
          "500 click @cameo=DEMOPOWR\n600 click @cameo=DEMOPOWR\n610 click @=26,12\n"
          "700 click @cameo=DEMOBARR\n800 click @cameo=DEMOBARR\n810 click @=21,14\n",
}
TRAIN = "860 click @tab=2\n870 click @cameo=DGI\n880 click @cameo=DGI\n890 click @cameo=DGI\n"
# Everything of the player's in the view boxed, and sent at the rival's nearest units and base;
# the script's last order falls before frame 1,500, then the game plays on alone.
# The view is scrolled towards the rival's start first: it lies left of the player's in the
# expansion (the second start), right of it in the base edition, where the player is on the first.
ATTACK = ("1100 ldown 4 4\n1104 move 200 200\n1110 move 460 440\n1116 lup 460 440\n"
          "1120 keydown {toward}\n1160 keyup {toward}\n"
          "1200 click @!DEMOYARD\n1250 click @!DTANK\n1300 click @!DHEAVY\n1400 click @!DEMOYARD\n")
TOWARD = {"tv2": "Right", "qm": "Left"}
# The skirmish ends before this frame.
LAST_FRAME = 20000
# Each seat starts with its base vehicle and harvester alone (the set-up's unit slider at 0).
SKIRMISH_SETTINGS = "[Skirmish]\nUnitCount=0\n"
SEED = {"TV2_NATIVE_SOAK_SEED": "1", "TV2_NATIVE_UNCAPPED": "1"}
OBJECT = re.compile(r"^harness-objects (\d+) (\w+)(\*?) (\w+) @(-?\d+),(-?\d+) ", re.M)
GAME_OVER = re.compile(r"^game-over: player (wins|loses) at frame (\d+)$", re.M)
# The expansion names no game's end; the harness's line for each house defeated, with its frame,
# stands for it there (the player's house is named so).
DEFEATED = re.compile(r"^soak-house (\d+) \d+:(.*) defeated$", re.M)
PLAYER_HOUSE = "<human player>"
# The demo string table's text of TXT_NONAME, the player's name when the settings give none.
NO_NAME = "No name"


def game_ends(flow, log):
    """Each end the game reports: ("wins" or "loses", frame)."""
    if flow.edition == "tv2":
        return GAME_OVER.findall(log)
    defeats = DEFEATED.findall(log)
    return [("loses" if name == PLAYER_HOUSE else "wins", frame) for frame, name in defeats[:1]]
SCORE_ROW = re.compile(r"^score: (.{20}) kills (\d+) lost (\d+) built (\d+) score (\d+)( \(winner\))?$", re.M)


def own_objects(log, frame):
    return [m.group(4) for m in OBJECT.finditer(log) if int(m.group(1)) == frame and m.group(3) == "*"]


def setup_checks(flow, log, what):
    """The set-up's choices as the game started them: the player colour 4, slot 1 a computer of
    the rival's slot alone, every other slot unplayed; the remembered slot 1 the normal computer
    (5 in the settings' first field)."""
    flow.expect(re.search(r"^Player 0, .*: Side = \d+, Color = 4$", log, re.M) is not None,
                f"{what}: the player's colour is not the chosen 4", log)
    flow.expect(re.search(r"^AI 1: Side = \d+, Color = \d+$", log, re.M) is not None, f"{what}: slot 1 unplayed")
    for slot in (0, 2, 3, 4, 5, 6, 7):
        flow.expect(f"AI {slot}: Side = -1, Color = -1" in log, f"{what}: slot {slot} is played")
    ini = configparser.ConfigParser(strict=False, interpolation=None)
    ini.read(os.path.join(flow.write, SETTINGS[flow.edition]))
    slot1 = ini.get("Skirmish", "Slot01", fallback="")
    flow.expect(slot1.startswith("5,"), f"{what}: slot 1 is remembered as {slot1!r}, not the normal computer 5")
    if flow.edition == "qm":
        # The second start: the map's waypoint 1 at 20,12.
        mcv = [(int(m.group(5)), int(m.group(6))) for m in OBJECT.finditer(log)
               if m.group(1) == "10" and m.group(3) == "*" and m.group(4) == "DMCV"]
        flow.expect(len(mcv) == 1 and max(abs(mcv[0][0] - 20), abs(mcv[0][1] - 12)) <= 1,
                    f"{what}: the player's base vehicle stands at {mcv}, not on the second start 20,12")


def skirmish_flow(flow, build=False):
    """Without `build` the player's base vehicle is never deployed: the script only boxes the
    player's vehicles and sends them at the rival, whose computer ends the game in some 1,200
    frames. With it (the "skirmish-base" flow, not in the suite: under the sanitizer it plays
    for more than half an hour) the script builds the base and trains soldiers first."""
    flow.settings(SKIRMISH_SETTINGS)
    # After the game the set-up opens again (dialog 4): Back (1472), Back (1670) in the
    # single-player menu, Exit Game and OK in the main menu.
    script = (skirmish_setup(flow.edition) + (BASE[flow.edition] + TRAIN if build else "") +
              ATTACK.format(toward=TOWARD[flow.edition]) +
              "d4+1500 click @ctl=1472\nd5+1500 click @ctl=1670\n"
              f"d6+1500 click @ctl={EXIT_GAME}\nd7+900 click @ctl={EXIT_OK}\n")
    log = flow.session(script, env_extra=dict(SEED, TV2_NATIVE_ORDERS="10 objects;1000 objects", TV2_NATIVE_SOAK="100"),
                       seconds=1200)
    end = "game-over: player " if flow.edition == "tv2" else "soak-house "
    flow.steps(log, ["dialogs: #226 opened", "dialogs: #256 ended with 11", "dialogs: #258 opened",
                     "Player 0, ", "session: progress 100", "run-to: reached frame ", end,
                     "score: GUI:SkirmishScore", "dialogs: #258 opened", "dialogs: #256 opened",
                     "dialogs: #226 opened", "dialogs: #288 opened",
                     "run-to: target session-end; stopped: WinMain returned 0"], "skirmish")
    setup_checks(flow, log, "skirmish")
    # What the script's orders built by frame 1000 is reported, not required: the rival may have
    # struck first.
    built = own_objects(log, 1000)
    print(f"whole_game: {flow.edition}: skirmish: the player's objects at frame 1000: {sorted(built)}")
    flow.expect(bool(own_objects(log, 10)), "skirmish: no objects of the player's at frame 10", log)
    if build:
        for kind in ("DEMOYARD", "DEMOPOWR", "DEMOBARR", "DGI"):
            flow.expect(kind in built, f"skirmish: the player has no {kind} at frame 1000")
    over = game_ends(flow, log)
    flow.expect(len(over) == 1 and 0 < int(over[0][1]) < LAST_FRAME if over else False,
                f"skirmish: the game ended {over}, not once before frame {LAST_FRAME}")
    rows = SCORE_ROW.findall(log)
    winners = [r for r in rows if r[5]]
    flow.expect(len(rows) == 2 and len(winners) == 1, f"skirmish: the score screen's rows {rows}")
    # The settings name no player: the player's row reads the string table's name for none.
    names = sorted(r[0].strip() for r in rows)
    flow.expect(names == sorted(["Computer", NO_NAME]), f"skirmish: the score screen's rows are named {names}, "
                f"not Computer and {NO_NAME!r}")
    if over and len(winners) == 1:
        # The computer's row is named so; the winner's row is the player's when the player won.
        flow.expect((winners[0][0].strip() == "Computer") == (over[0][0] == "loses"),
                    f"skirmish: the score screen's winner {winners[0][0].strip()!r}, the player {over[0][0]}")
    print(f"whole_game: {flow.edition}: skirmish: {over}, score rows {rows}")


def campaign_flow(flow):
    """Dialog 2 is the single-player menu, 3 the campaign choice, 4 and 5 the missions' score
    dialogs; the script ends the session at the second. The first score dialog stays open until
    its ranking message has been typed and its frame's animation has stepped on below it."""
    script = ("d1+800 click @ctl=1667\nd2+1500 click @ctl=1672\nd3+2000 click @ctl=1770\n"
              "d4+3000 click @ctl=1059\nd5+1500 quit\n")
    log = flow.session(script, env_extra={"TV2_NATIVE_UNCAPPED": "1"}, seconds=1200)
    # The base edition names each game's end and lays out each loading screen's picture; the
    # expansion's score dialog follows the mission's frames.
    won = "game-over: player wins at frame " if flow.edition == "tv2" else "run-to: reached frame "
    flow.steps(log, ["dialogs: #226 opened", "dialogs: #256 ended with 8", "dialogs: #148 opened",
                     "game: campaign all1 chosen", "session: progress 100", won,
                     "dialogs: #259 opened", "dialogs: #259 ended with 1", "mapsel: next DEMOC2.MAP, stage 1",
                     "session: progress 100", "dialogs: #259 opened", "host: quitting"], "campaign")
    if flow.edition == "tv2":
        flow.expect(len(GAME_OVER.findall(log)) == 2, f"campaign: the games ended {GAME_OVER.findall(log)}")
        width, height = SCREEN[flow.edition]
        shown = log.count(f"host: layout: loading screen {width}x{height} ")
        flow.expect(shown == 2, f"campaign: {shown} loading screens at {width}x{height}, not 2")
    saves = sorted(f for f in os.listdir(flow.write) if f.upper().endswith(".SAV"))
    print(f"whole_game: {flow.edition}: campaign: {GAME_OVER.findall(log)}, mission saves {saves}")


# The in-game options (181): Save (1311) opens the save dialog (692), the description typed and
# Save (1735); the "saving" box (240, the sixth dialog), the save dialog shown again, the message
# that it was saved (206, the eighth) and OK (1454); the options again (9).
SAVED_AT = 450
SAVE = (f"{SAVED_AT} key Escape\nd4+800 click @ctl=1311\nd5+800 text whole game\nd5+1300 click @ctl=1735\n"
        "d8+800 click @ctl=1454\n")
# Played on past the save in the reference run, and after the load: long enough for the computer's
# timers of a hundred frames and more to run out several times, and ended before its attack can
# end the game (from some 1,150 frames on).
PLAYED = 600
DESCRIPTION = "whole game"
SKIRMISH_KIND = "Skirmish:"


def save_flow(flow):
    """Two sessions on one write folder, the same seed and the same script to the save: the
    first resumes (1670) and plays on uninterrupted; the second leaves (Leave 1314, and Leave 1737
    in the question 182) to the set-up (10), goes Back (1472) to the single-player menu, Load a
    game (1673), and double-clicks the save's row (row 0 of 1317 in 183, 78 pixels above the
    list's centre): the game goes on from the saved frame."""
    flow.settings(SKIRMISH_SETTINGS)
    crc = dict(SEED, TV2_NATIVE_CRC_LOG="1")
    if flow.edition == "tv2":
        crc["TV2_NATIVE_DEBUG_LOG"] = "1"
    # The script's frame lines count the program's passes, and the session that leaves and loads
    # spends one pass on leaving: an order after the save would reach the loaded game a frame
    # before it reaches the uninterrupted one. The base vehicle is deployed before the save; after
    # it the computer plays alone.
    orders = "".join(line + "\n" for line in BASE[flow.edition].splitlines() if int(line.split()[0]) < SAVED_AT)
    setup = skirmish_setup(flow.edition) + orders
    stop = [f"--frames={SAVED_AT + PLAYED}"]
    reference = flow.session(setup + SAVE + "d9+800 click @ctl=1670\n", "frames", stop, crc, 900)
    flow.steps(reference, ["dialogs: #258 opened", "dialogs: #181 opened", "dialogs: #692 opened",
                           "dialogs: #206 opened", "dialogs: #181 closed", "run-to: reached frames"], "save: reference")
    saves = sorted(f for f in os.listdir(flow.write) if f.upper().endswith(".SAV"))
    flow.expect(len(saves) == 1, f"save: the write folder holds the saves {saves}, not one")
    # Frames count on over the load: a run to the same count plays the loaded game to the same end.
    loaded = flow.session(setup + SAVE + "d9+800 click @ctl=1314\nd10+800 click @ctl=1737\n"
                          "d11+1500 click @ctl=1472\nd12+1500 click @ctl=1673\nd13+1500 dclick @ctl=1317/0,-78\n"
                          # The load goes on behind its "loading" box (the fourteenth); a refused one
                          # shows the list again and its message: the session ends.
                          "d16+1500 quit\n",
                          "frames", [f"--frames={SAVED_AT + PLAYED}"], dict(crc, TV2_NATIVE_LIST_LOG="1"), 900)
    flow.steps(loaded, ["dialogs: #181 opened", "dialogs: #692 opened", "dialogs: #206 opened",
                        "dialogs: #182 opened", "dialogs: #258 opened", "dialogs: #256 ended with 9",
                        "dialogs: #183 opened"], "save: load")
    # The row reads the game's kind (the demo's "GUI:SkirmishGame", which the save dialog's field
    # starts with) before the description typed.
    rows = re.findall(r"^list text id 1317: (.*)$", loaded, re.M)
    flow.expect(rows[:1] == [SKIRMISH_KIND + DESCRIPTION], f"save: the load list's rows {rows}, not the save's")
    refused = re.search(r"^save: the saved side (\d+) has no archives$", loaded, re.M)
    if refused:
        return f"the save made in the menu's skirmish is refused at its load: side {refused.group(1)} has no archives"
    before = crc_lines(reference)
    at = loaded.find("dialogs: #183 opened")
    # Two runs of one script from the menu play one game: the sessions agree on every frame up to
    # the save, the computer's random side and the scripted clicks' frames included.
    played = [line for line in crc_lines(loaded[:at] if at >= 0 else loaded) if int(line.split()[1]) <= SAVED_AT]
    flow.expect(len(played) > SAVED_AT // 2 and played == [line for line in before if int(line.split()[1]) <= SAVED_AT],
                f"save: the two sessions' games part before the save ({len(played)} frames in the second)")
    after = crc_lines(loaded[at:]) if at >= 0 else []
    # The game is saved in the frame the options opened in: Escape's press at SAVED_AT, its
    # release and the menu's opening a frame or two later.
    first = int(after[0].split()[1]) if after else -1
    flow.expect(SAVED_AT <= first <= SAVED_AT + 5,
                f"save: the loaded game's first crc line {after[:1]} is not of a frame from {SAVED_AT} to {SAVED_AT + 5}")
    expected = [line for line in before if int(line.split()[1]) >= first]
    flow.expect(len(after) >= PLAYED // 2 and after == expected[:len(after)],
                f"save: the loaded game's {len(after)} crc lines from {after[:1]} are not the uninterrupted game's "
                f"({len(expected)} from {expected[:1]})")
    print(f"whole_game: {flow.edition}: save: the loaded game's {len(after)} crc lines from frame {first} equal "
          f"the uninterrupted game's")
    return None


# The options screen (213, dialog 2): the scroll slider (1322) pressed on its thumb and moved two
# steps right, from 3 to 5; the music (1327) to its start and the effects (1330) to its end by
# Home and End; the speech (1334) to its start and three steps right; Keyboard (1486) opens its
# dialog (163, dialog 3), whose command list's row 9 (its first category's "Options", the
# in-game options menu's command, 81 pixels below the list's centre) is picked and given F9
# (Assign 1231); Back (1670) in both, Exit Game and OK.
KEYBOARD_STEP = ("d2+5800 click @ctl=1486\n"
                 "d3+1500 click @ctl=1224/0,81\nd3+2200 key F9\nd3+2700 click @ctl=1231\nd3+3200 click @ctl=1670\n")


def options_script(keyboard=True):
    """Without the keyboard dialog's step the options screen's Back is the script's next step on
    dialog 2, and the main menu after it is dialog 3."""
    after = 4 if keyboard else 2
    return ("d1+800 click @ctl=1372\n"
            "d2+2500 click @ctl=1322\nd2+2800 key Right\nd2+3000 key Right\n"
            "d2+3300 click @ctl=1327\nd2+3600 key Home\nd2+3900 click @ctl=1330\nd2+4200 key End\n"
            "d2+4500 click @ctl=1334\nd2+4800 key Home\nd2+5000 key Right\nd2+5200 key Right\nd2+5400 key Right\n"
            + (KEYBOARD_STEP if keyboard else "") +
            f"d{after}+{1500 if keyboard else 6500} click @ctl=1670\nd{after + 1}+1000 click @ctl={EXIT_GAME}\n"
            f"d{after + 2}+900 click @ctl={EXIT_OK}\n")


OPTIONS = options_script()
# F9's key number in the key file (the key code 0x78).
F9 = "120"


def set_up_position(log, control):
    """The position its dialog set the slider to first (TBM_SETPOS in the port's message log)."""
    match = re.search(rf"^msg \S+ msctls_trackbar32 id {control} tmpl 0: 0x405 1 ([0-9a-f]+)$", log, re.M)
    return int(match.group(1), 16) if match else None


def options_flow(flow, script=OPTIONS):
    """The second start opens the options screen (its sliders set up where they were left: the
    scroll at 5, the music 0, the effects 10, the speech 3), goes back and plays a skirmish
    where F9, which no command had, opens the in-game options."""
    env = {"TV2_NATIVE_UNCAPPED": "1", "TV2_NATIVE_MSG_LOG": "1", "TV2_NATIVE_LIST_LOG": "1"}
    first = flow.session(script, env_extra=env, seconds=600)
    flow.steps(first, ["dialogs: #226 opened", "dialogs: #213 opened", "dialogs: #163 opened",
                       "dialogs: #163 closed", "dialogs: #226 opened", "dialogs: #288 opened",
                       "run-to: target session-end; stopped: WinMain returned 0"], "options")
    ini = configparser.ConfigParser(strict=False, interpolation=None)
    ini.optionxform = str
    ini.read(os.path.join(flow.write, SETTINGS[flow.edition]))
    got = {key: ini.get(section, key, fallback=None) for section, key in
           (("Options", "ScrollRate"), ("Audio", "ScoreVolume"), ("Audio", "SoundVolume"), ("Audio", "VoiceVolume"))}
    # The scroll rate is 6 less the position; a volume is a tenth a step.
    want = {"ScrollRate": 1, "ScoreVolume": 0.0, "SoundVolume": 1.0, "VoiceVolume": 0.3}
    for key, value in want.items():
        flow.expect(got[key] is not None and abs(float(got[key]) - value) < 0.01,
                    f"options: the settings file holds {key}={got[key]}, not {value}")
    keys = [f for f in os.listdir(flow.write) if f.upper() == KEYBOARD[flow.edition]]
    bound = {}
    if flow.expect(len(keys) == 1, f"options: no key file {KEYBOARD[flow.edition]} in the write folder"):
        keyfile = configparser.ConfigParser(strict=False, interpolation=None)
        keyfile.optionxform = str
        keyfile.read(os.path.join(flow.write, keys[0]))
        bound = dict(keyfile.items("Hotkey")) if keyfile.has_section("Hotkey") else {}
    flow.expect(bound.get("Options") == F9, f"options: the key file binds Options to {bound.get('Options')}, not F9")

    # The main menu (1), the options (2), the main menu again (3), then the skirmish; the in-game
    # options are the sixth dialog.
    again = ("d1+800 click @ctl=1372\nd2+2500 click @ctl=1670\n" + skirmish_setup(flow.edition, 2) +
             "120 key F9\nd6+800 click @ctl=1670\n")
    second = flow.session(again, "frames", ["--frames=300"], env, 900)
    positions = [set_up_position(second, c) for c in (1322, 1327, 1330, 1334)]
    flow.expect(positions == [5, 0, 10, 3], f"options: the next start set the sliders up at {positions}, "
                "not at 5, 0, 10 and 3")
    flow.steps(second, ["dialogs: #213 opened", "dialogs: #213 closed", "dialogs: #258 opened",
                        "run-to: reached frame ", "dialogs: #181 opened", "dialogs: #181 closed",
                        "run-to: reached frames"], "options: the next start")
    frame_at = second.find("run-to: reached frame ")
    flow.expect(second.count("dialogs: #181 opened", frame_at) == 1,
                f"options: the game opened the in-game options {second.count('dialogs: #181 opened', frame_at)} times")


# The network game's frames compared between the two programs, and the guest's quit after them.
NET_FRAMES = 3000


def network_flow(flow):
    """Two programs on the loopback meet in the local-network lobby through their menus, each by
    its own input script (the lobby road of tests/net/lobby_pair.py: the host creates the game,
    the guest joins, chats and accepts, the host's Go starts it), and play it in lock-step with
    equal checksums on every frame to NET_FRAMES; the guest's player then closes its window and
    the host, after waiting for it, drops it and plays on to its win; its player then leaves
    through the menus the game returns to (the expansion's game list, Back; the main menu, Exit
    Game), and the program ends with status 0."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "net"))
    import lobby_pair
    lobby_pair.PLAY_FRAMES = NET_FRAMES
    lobby_pair.QUIT_FRAME = NET_FRAMES + 20
    lobby_pair.PLAY_SECONDS = 1200
    lobby_pair.LEAVE = True
    began = time.monotonic()
    for failure in lobby_pair.run(flow.program, flow.demo, flow.edition, flow.work):
        flow.expect(False, f"network: {failure}")
    flow.seconds.append(time.monotonic() - began)
    for name in ("host", "guest"):
        log = lobby_pair.read(os.path.join(flow.work, name + ".log"))
        for kind in ("standin: ", "not carried: "):
            lines = [line for line in log.splitlines() if line.startswith(kind)]
            open_ones = [line for line in lines if line[len(kind):].strip() in STILL_STANDING]
            flow.standing.update(line[len(kind):].strip() for line in open_ones)
            lines = [line for line in lines if line not in open_ones]
            flow.expect(not lines, f"network: the {name} reached {len(lines)} {kind.strip()} lines: {lines[:5]}")
        home = os.path.join(flow.work, "home-" + name)
        left = sorted(tree_state(home)) if os.path.isdir(home) else []
        flow.expect(not left, f"network: the {name} wrote outside its write folder, in {home}: {left[:10]}")


# Words each flow's screens show in the window run, as tesseract reads them (the demo's labels).
SHOWN_WORDS = {
    "skirmish": ["Skirmish", "Back"],
    "skirmish-base": ["Skirmish", "Back"],
    # The score dialog's ranking title and message too, above its animated frame.
    "campaign": ["First side", "Second side", "Par time", "Destroyed", "Swift commander", "won inside its par time"],
    "save": ["Save", "Load"],
    "options": ["Keyboard", "Back"],
}


# The menus' button column at the screen's right, and the least brightness (0-255) of its labels'
# pixels: the game's font draws them brighter than the buttons' faces and edges.
COLUMN = 168
LABEL_LEVEL = 200


def ocr(flow, img):
    """What tesseract reads in the picture, enlarged three times."""
    img = img.resize((img.size[0] * 3, img.size[1] * 3))
    path = os.path.join(flow.tmp, "..", "ocr.png")
    img.save(path)
    done = subprocess.run(["tesseract", path, "-", "--psm", "11"], capture_output=True, timeout=300)
    os.remove(path)
    return " ".join(done.stdout.decode(errors="replace").split())


def read_shots(flow):
    """Each picture the window run kept, read by tesseract in two parts: the screen left of the
    button column inverted (light text on dark), and the column's labels alone, dark on light
    (its buttons' art would hide them from the reader); the flow's words must be among them."""
    from PIL import Image, ImageOps
    words = []
    for shot in flow.shots:
        img = Image.open(shot).convert("L")
        left = ocr(flow, ImageOps.invert(img.crop((0, 0, img.size[0] - COLUMN, img.size[1]))))
        column = img.crop((img.size[0] - COLUMN, 0, img.size[0], img.size[1]))
        buttons = ocr(flow, column.point(lambda v: 0 if v >= LABEL_LEVEL else 255))
        print(f"whole_game: {flow.edition}: {os.path.basename(shot)} reads: {left[:300]} | buttons: {buttons[:120]}")
        words.append(left + " " + buttons)
    flow.expect(bool(flow.shots), "the window run kept no pictures")
    for name, want in SHOWN_WORDS.items():
        if FLOWS.get(name) is flow.run_flow:
            for word in want:
                flow.expect(any(word.lower() in w.lower() for w in words), f"no picture reads {word!r}")


FLOWS = {"skirmish": skirmish_flow, "skirmish-base": lambda flow: skirmish_flow(flow, True), "campaign": campaign_flow,
         "save": save_flow, "options": options_flow, "network": network_flow}


def main():
    if len(sys.argv) < 5 or sys.argv[3] not in SETTINGS or sys.argv[4] not in list(FLOWS) + ["options-missing"]:
        sys.exit(__doc__)
    demodata, program, edition, name = sys.argv[1:5]
    window = len(sys.argv) > 5 and sys.argv[5] == "window"
    keep = sys.argv[6] if window and len(sys.argv) > 6 else os.environ.get("TV2_SCREENSHOT_DIR")
    if window and shutil.which("xvfb-run") is None:
        print("whole_game: xvfb-run is not installed (scripts/common.sh installs it)")
        return 1
    with tempfile.TemporaryDirectory() as work:
        flow = Flow(demodata, program, edition, work, window, keep)
        if name == "options-missing":
            # The keyboard dialog's step left out: the flow's own checks must find it.
            options_flow(flow, options_script(keyboard=False))
            flow.finish()
            found = list(flow.failures)
            print(f"whole_game: {edition}: options without the keyboard step: {len(found)} failures found")
            holds = any("Options to" in f for f in found) and any("in-game options 0 times" in f or
                                                                 "dialogs: #181 opened" in f for f in found)
            print(f"whole_game: {edition}: options-missing: {'holds' if holds else 'FAILS'}")
            return 0 if holds else 1
        flow.run_flow = FLOWS[name]
        skipped = flow.run_flow(flow)
        flow.finish()
        if window:
            read_shots(flow)
    print(f"whole_game: {edition}: {name}: {flow.sessions} sessions, "
          f"{' + '.join(f'{s:.0f}' for s in flow.seconds)} s, stand-ins still reached: "
          f"{', '.join(sorted(flow.standing)) or 'none'}, {len(flow.failures)} failures")
    if skipped and not flow.failures:
        print(f"whole_game: {edition}: {name}: skipped: {skipped}")
        return 77
    return 1 if flow.failures else 0


if __name__ == "__main__":
    sys.exit(main())
