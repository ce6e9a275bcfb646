"""Two programs joined by a serial cable (two pseudo-terminals whose far ends this script joins)
meet in the serial lobby and start the game they agreed on, every step through the menus' input
path (each program's --input-script); the network choice of the main menu opens the serial game
menu (TV2_NATIVE_SERIAL_MENU):
  - both open the serial game menu (236) and press its cable button; the second is held at its
    menu until the first's cable test waits for a partner (its box, 240), so the cable test makes
    the first the host (its lobby 241) and the second the guest (242);
  - the host sends its options at each of the guest's timing messages until the guest's identity
    has come, and shows the guest as "Bob in colour 1, side N" (N the guest's country's row in
    the rules' [Countries]);
  - the host's player turns short game on (bases stay on), bases off (short game goes off with
    them), short game on again (bases come back), build off ally off (nothing else changes): the
    guest takes each set of options in that order with exactly those values, then the credits'
    moves alone;
  - the guest accepts; the host moves the credits: Go waits again (the host's presses between
    change nothing) until the guest accepts again, and the next Go starts the game;
  - both start the lobby's map with two players and one seed and load it.
  - both play PLAY_FRAMES frames of the map in lock-step over the cable, every frame's
    "crc N X" line equal on both.
In that run the data's two-player map carries a stored picture (lobby_pair's, its left half blue,
its right half green) and the host plays in a window under Xvfb; its script takes pictures of its
lobby (DUMP_AT), and the last one taken after the guest's identity came is looked at: the two
player rows' cells, the six option sliders and the map's picture control lie where the template
puts them (the controls' logged places); the host's name and side cells hold text in the lobby's
text colour and the guest's line in the guest's colour; each slider draws its frame and, but the
credits', its value; the picture control shows the map's picture fitted as the lobby fits it
(in the expansion with its start numbers).
With "random" the host's player takes the generated map through its map dialog's random-map
button and the generator's dialog (Generate, then Done); the guest takes the new options, is
offered the preview and answers, and the host sends it: both log the same paletted image, and both
start the generated map (not played: a generated map's game is not played over the cable here).
No program may meet a sanitizer report.

Each program waits on the other, so every bound is generous: a slow machine plays the same steps,
only later; each press that depends on the other program is repeated.

usage: modem_pair.py TV2_DEMODATA TV2_NATIVE EDITION [random]"""
import os
import re
import select
import signal
import subprocess
import sys
import tempfile
import threading
import time
import tty

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from lobby_pair import (BLACK, BLUE, CRC, GREEN, PREVIEW_SIZE, SETTINGS, YELLOW, button_cells,  # noqa: E402
                        control_rect, fitted, marker_cells, near, read, rules_section, stop, tail)

NAMES = {"host": "Ann", "guest": "Bob"}
CHOICES = {"host": ("DemoHouse", 0), "guest": ("DemoRival", 1)}
HOST_STARTED = "modem lobby: the host starts the game of "
GUEST_STARTED = "modem lobby: the guest starts the host's game of "
PLAY_FRAMES = 300
# The game's seed as each program starts it, and its map's load.
SEED = re.compile(r"^modem lobby: the (?:host starts the game|guest starts the host's game) of 2 players on "
                  r"\S+, seed (\d+)$", re.M)
OFFERED = "modem lobby: the host offers its options to a guest not yet known"
LOADED = "scenario: DEMOMP2.MAP starts"
RANDOM_LOADED = re.compile(r"^scenario: randmap\.sed starts$", re.M | re.I)
# Both play PLAY_FRAMES frames in lock-step (not with the generated map).
PLAY = True
TIMEOUT = 900
OPTIONS = re.compile(r"^modem lobby: the host's options: credits (\d+), bases (\d), short game (\d), "
                     r"build off ally (\d), crates (\d), map (.*)$", re.M)
# The script player's lines of a key's and a button's release.
KEY_UP = " event 769 "
BUTTON_UP = r"^input-script: t\d+ event 1026 "
ENABLED = "modem lobby: the guest accepts the options; Go is enabled"
WAITS = "modem lobby: the options change; Go waits for the guest's acceptance"
PREVIEW = re.compile(r"^modem lobby: the preview (sent|received): (\d+) bytes, sum ([0-9a-f]{8})$", re.M)
RANDOM_MAP = "RandMap.Sed"
# The box of a cable test waiting for its partner.
WAITING_BOX = "(template 240)"
# The host's lobby is its fourth dialog (after the main menu, the serial menu and the cable test's
# waiting box), the guest's its third.
HOST_LOBBY, GUEST_LOBBY = 4, 3
GUEST_CABLE_MS = 15000
# Controls: the main menu's network choice, the serial menu's cable button, the lobby's options.
NETWORK, CABLE = 1400, 1621
GO = 1
SHORT_GAME, BASES, BUILD_OFF_ALLY, CREDITS = 1358, 1642, 1693, 1026
CHOOSE_MAP, RANDOM_BUTTON, GENERATE, DONE = 1450, 1411, 1568, 1733
# A check box toggles on its box only, at the control's left end (offsets from its centre).
BOX = "/-22,-2"
# When the host moves the credits (ms after its lobby opened), and with the generated map (made
# by then).
CREDITS_AT = 25000
RANDOM_CREDITS_AT = 70000
RANDOM = False
# With LOOK (the played meeting) the host's lobby is drawn in a window and looked at.
LOOK = False
DISPLAY_LEAKS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo", "display_leaks.supp")
HOST_SHOT = "host-shot"
# The host script's pictures of its lobby (ms after it opened), before the credits move; each
# logs its number, so the check takes one the log shows after the guest's identity.
DUMP_AT = (12000, 18000, 24000)
DUMP_LINE = re.compile(r"^host: window dump (\d+)$", re.M)
HOST_TEMPLATE = 241
# The two player rows' cells and the map's picture control in pixels (x, y, w, h) from the
# dialog's top left, the demo host
# template's places through the dialog's base units: the host's name (the edit's box inside its
# frame), colour and side at the template's 24,12 150x22, 180,12 100 wide and 286,12 120 wide
# (closed combos 24 high), the guest's line at 24,42 382x18, the picture at 24,86 160x120.
OWN_NAME, OWN_COLOUR, OWN_SIDE, OTHER, PICTURE = 1473, 1029, 1639, 1640, 1128
GOLDEN = {OWN_NAME: (25, 14, 149, 20), OWN_COLOUR: (180, 13, 101, 24), OWN_SIDE: (286, 13, 121, 24),
          OTHER: (24, 42, 383, 19), PICTURE: (24, 86, 161, 121)}
# The option sliders (units, tech level, credits, computer players, their difficulty, speed) at
# the template's 200,86+20n 150x18, through the same units; each draws its frame, and all but the credits (which move by 250) their value in the right 49 pixels.
SLIDERS = {1641: (201, 86, 151, 19), 1360: (201, 107, 151, 19), 1026: (201, 126, 151, 19),
           1362: (201, 146, 151, 19), 1363: (201, 168, 151, 19), 1321: (201, 187, 151, 19)}
VALUE_SHOWN = (1641, 1360, 1362, 1363, 1321)
VALUE_BOX = 49
# The lobby's text colour (lobby_pair's YELLOW), the guest's line's in the guest's colour 1
# (the colour table's red, 255,25,25), and the least ink a three-letter name leaves in it.
TEXT = YELLOW
GUEST_RED = (255, 25, 25)
NAME_INK = 20


def host_script(random_map):
    lines = [f"d1+1500 click @ctl={NETWORK}", f"d2+1500 click @ctl={CABLE}"]
    lobby = HOST_LOBBY
    for at, control in ((4000, SHORT_GAME), (6000, BASES), (8000, SHORT_GAME), (10000, BUILD_OFF_ALLY)):
        lines.append(f"d{lobby}+{at} click @ctl={control}{BOX}")
    credits_at = CREDITS_AT
    if random_map:
        # The map dialog, then the generator's dialog over it: Done is enabled once the map is made.
        lines.append(f"d{lobby}+12000 click @ctl={CHOOSE_MAP}")
        lines.append(f"d{lobby + 1}+2500 click @ctl={RANDOM_BUTTON}")
        lines.append(f"d{lobby + 2}+2500 click @ctl={GENERATE}")
        for n in range(25):
            lines.append(f"d{lobby + 2}+{5000 + n * 2000} click @ctl={DONE}")
        credits_at = RANDOM_CREDITS_AT
    if LOOK:
        lines += [f"d{lobby}+{at} dump" for at in DUMP_AT]
    lines += [f"d{lobby}+{credits_at} click @ctl={CREDITS}", f"d{lobby}+{credits_at + 300} key Right"]
    for n in range(60):
        lines.append(f"d{lobby}+{credits_at + 1500 + n * 1500} click @ctl={GO}")
    return "\n".join(lines) + "\n"


def guest_script():
    # The guest's cable choice waits long enough for the run to hold it at its serial menu while
    # the host's waits for a partner, however slowly the log that shows the menu is read.
    lines = [f"d1+1500 click @ctl={NETWORK}", f"d2+{GUEST_CABLE_MS} click @ctl={CABLE}"]
    # Accept is pressed again and again: it is enabled only when new options have come.
    for n in range(30):
        lines.append(f"d{GUEST_LOBBY}+{16000 + n * 6000} click @ctl={GO}")
    return "\n".join(lines) + "\n"


class Cable:
    """Two pseudo-terminals, each program's serial device one's slave end, joined at their masters."""

    def __init__(self):
        self.ends = [os.openpty(), os.openpty()]
        for _, slave in self.ends:
            tty.setraw(slave)
        self.paths = [os.ttyname(slave) for _, slave in self.ends]
        self.running = True
        self.thread = threading.Thread(target=self.relay, daemon=True)
        self.thread.start()

    def relay(self):
        """Copies each master's bytes to the other; bytes wait here while the far end's input is
        full (a program that has not opened its port yet reads nothing), so neither end blocks."""
        masters = [master for master, _ in self.ends]
        for master in masters:
            os.set_blocking(master, False)
        pending = [b"", b""]  # bytes for each master to receive
        while self.running:
            writers = [masters[i] for i in range(2) if pending[i]]
            ready, writable, _ = select.select(masters, writers, [], 0.2)
            for i, master in enumerate(masters):
                if master in ready:
                    try:
                        pending[1 - i] += os.read(master, 65536)
                    except (BlockingIOError, OSError):
                        pass
            for i, master in enumerate(masters):
                if master in writable and pending[i]:
                    try:
                        pending[i] = pending[i][os.write(master, pending[i][:4096]):]
                    except (BlockingIOError, OSError):
                        pass
            if not ready and not writable:
                continue
            # A master whose slave is not open reads as an error at once: give the loop a rest.
            time.sleep(0.002)

    def close(self):
        self.running = False
        self.thread.join(timeout=5)
        for master, slave in self.ends:
            os.close(master)
            os.close(slave)


def start(program, demo, edition, work, name, device):
    write = os.path.join(work, "write-" + name)
    os.makedirs(write, exist_ok=True)
    handle = "".join(f"{ord(c):x}," for c in NAMES[name])
    side, color = CHOICES[name]
    with open(os.path.join(write, SETTINGS[edition]), "w", newline="") as f:
        f.write(f"[MultiPlayer]\r\nHandle={handle}\r\nSide={side}\r\nSideEx=-1\r\nColor={color}\r\nColorEx=-1\r\n"
                f"[SerialDefaults]\r\nPort=2F8h\r\nIRQ=3\r\nBaud=57600\r\n[SerialDevices]\r\nCOM2={device}\r\n")
    script = os.path.join(work, name + ".script")
    with open(script, "w") as f:
        f.write(host_script(RANDOM) if name == "host" else guest_script())
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=os.path.join(work, "home-" + name),
               TMPDIR=work, TV2_NATIVE_SETTINGS=os.path.join(work, "settings-" + name), TV2_NATIVE_SERIAL_MENU="1",
               TV2_NATIVE_DIALOG_LOG="1", TV2_NATIVE_UNCAPPED="1", TV2_NATIVE_ENHANCEMENTS="zoomgestures=off",
               TV2_NATIVE_CRC_LOG="1", TV2_NATIVE_DEBUG_LOG="1")
    os.makedirs(env["HOME"], exist_ok=True)
    for key in ("TV2_NATIVE_INPUT_SCRIPT", "TV2_NATIVE_ORDERS", "TV2_NATIVE_TEST_DESYNC", "TV2_NATIVE_COM2"):
        env.pop(key, None)
    command = [program, "--game=" + edition, "--data-dir", os.path.join(demo, edition), "--write-dir=" + write,
               "--run-to=session-end", f"--run-seconds={TIMEOUT}", "--input-script=" + script]
    window = LOOK and name == "host"
    if window:
        # In a screen larger than the window, so that the window keeps its size; the log places
        # the lobby's controls (TV2_NATIVE_MSG_LOG=0: the layouts, not every message).
        env.update(SDL_VIDEODRIVER="x11", TV2_NATIVE_WINDOW_DUMP=os.path.join(work, HOST_SHOT),
                   TV2_NATIVE_WINDOW_DUMP_MS="600000", TV2_NATIVE_MSG_LOG="0")
        lsan = os.environ.get("LSAN_OPTIONS", "")
        env["LSAN_OPTIONS"] = (lsan + ":" if lsan else "") + f"suppressions={DISPLAY_LEAKS}:print_suppressions=0"
        command = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"] + command
    log_path = os.path.join(work, name + ".log")
    log = open(log_path, "wb")
    # The window's program runs under xvfb-run with its display: a group of its own, stopped whole.
    return subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT,
                            start_new_session=window), log, log_path


def stop_all(process):
    """Stops a program and, when it leads a group of its own (the display and its program), the
    whole group."""
    if process is None:
        return
    try:
        group = os.getpgid(process.pid) == process.pid
    except ProcessLookupError:
        group = False
    if not group:
        stop(process)
        return
    for sig, seconds in ((signal.SIGTERM, 30), (signal.SIGKILL, 30)):
        try:
            os.killpg(process.pid, sig)
        except ProcessLookupError:
            break
        try:
            process.wait(timeout=seconds)
            break
        except subprocess.TimeoutExpired:
            continue


def wait_for(path, text, process, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if text in read(path):
            return True
        if process.poll() is not None:
            return text in read(path)
        time.sleep(0.1)
    return False


def wait_for_match(path, pattern, process, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if pattern.search(read(path)):
            return True
        if process.poll() is not None:
            return bool(pattern.search(read(path)))
        time.sleep(0.1)
    return False


def game_crcs(text, marker):
    """The game's "crc N X" lines from its frame 0 on, after the lobby's start line."""
    if marker not in text:
        return []
    lines = [line for line in text[text.index(marker):].splitlines() if CRC.match(line)]
    first = next((i for i, line in enumerate(lines) if line.startswith("crc 1 ")), None)
    return lines[first - 1:] if first else lines[-1:]


def wait_for_frame(path, marker, process, frame, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if any(CRC.match(line).group(1) == str(frame) for line in game_crcs(read(path), marker)):
            return True
        if process.poll() is not None:
            return False
        time.sleep(0.5)
    return False


def option_steps(text):
    """The guest's option sets as they changed, without the map: (credits, bases, short, ally)."""
    steps = []
    for m in OPTIONS.finditer(text):
        values = tuple(int(m.group(i)) for i in range(1, 5))
        if not steps or steps[-1] != values:
            steps.append(values)
    return steps


def expected_steps(first):
    """The sets the host's clicks give from the first one, by the lobby's rules: short game on
    sets bases, bases off clears short game, build off ally changes only itself, and the credits
    move one step."""
    credits, bases, short, ally = first
    steps = [first]

    def add(values):
        if values != steps[-1]:
            steps.append(values)
    short = 1 - short
    bases = 1 if short else bases
    add((credits, bases, short, ally))
    bases = 1 - bases
    short = 0 if not bases else short
    add((credits, bases, short, ally))
    short = 1 - short
    bases = 1 if short else bases
    add((credits, bases, short, ally))
    ally = 1 - ally
    add((credits, bases, short, ally))
    return steps


def run(program, demo, edition, work):
    failures = []
    cable = Cable()
    host = guest = None
    logs = []
    codes = {}
    try:
        host, log, host_path = start(program, demo, edition, work, "host", cable.paths[0])
        logs.append(log)
        guest, log, guest_path = start(program, demo, edition, work, "guest", cable.paths[1])
        logs.append(log)
        # The guest is held at its serial menu until the host waits for a partner.
        held = wait_for(guest_path, "(template 236)", guest, 300)
        if held:
            guest.send_signal(signal.SIGSTOP)
        waiting = wait_for(host_path, WAITING_BOX, host, 300)
        if held:
            guest.send_signal(signal.SIGCONT)
        if not held or not waiting:
            failures.append(f"{edition}: the serial menus never came up (guest {held}, host waiting {waiting}):\n"
                            f"{tail(read(host_path))}\n{tail(read(guest_path))}")
            return failures
        started = wait_for(host_path, HOST_STARTED, host, TIMEOUT) and wait_for(
            guest_path, GUEST_STARTED, guest, 300)
        if started:
            for name, path, process, marker in (("host", host_path, host, HOST_STARTED),
                                                ("guest", guest_path, guest, GUEST_STARTED)):
                if PLAY:
                    codes[name] = wait_for_frame(path, marker, process, PLAY_FRAMES, 600)
                else:
                    codes[name] = wait_for_match(path, RANDOM_LOADED, process, 300)
    finally:
        stop_all(host)
        stop(guest)
        for log in logs:
            log.close()
        cable.close()
    texts = {"host": read(host_path), "guest": read(guest_path)}
    if "(template 241)" not in texts["host"] or "(template 242)" not in texts["guest"]:
        failures.append(f"{edition}: the cable test did not make the first program the host and the second the "
                        f"guest:\n{tail(texts['host'])}\n{tail(texts['guest'])}")
        return failures
    # The identity and the options before it.
    # The guest's side as the house types count it: its row in the rules' [Countries].
    countries = [value for _, value in rules_section(demo, edition, "Countries")]
    side, color = CHOICES["guest"]
    side_index = countries.index(side) if side in countries else -1
    identity = f"modem lobby: the guest is {NAMES['guest']} in colour {color}, side {side_index}"
    at = texts["host"].find(identity)
    if at < 0:
        failures.append(f"{edition}: the host never shows the guest as {identity!r}:\n{tail(texts['host'])}")
    elif OFFERED not in texts["host"][:at]:
        failures.append(f"{edition}: the host sent no options before the guest's identity came")
    steps = option_steps(texts["guest"])
    if not steps:
        failures.append(f"{edition}: the guest never took the host's options:\n{tail(texts['guest'])}")
    else:
        wanted = expected_steps(steps[0])
        if steps[:len(wanted)] != wanted:
            failures.append(f"{edition}: the guest's options went {steps}, not {wanted} and the credits")
        elif len(steps) == len(wanted) or any(step[1:] != wanted[-1][1:] or step[0] == wanted[-1][0]
                                              for step in steps[len(wanted):]):
            failures.append(f"{edition}: the credits' moves are not the last changes, alone: {steps}")
    maps = [m.group(6) for m in OPTIONS.finditer(texts["guest"])]
    if RANDOM:
        if not maps or maps[-1] != RANDOM_MAP:
            failures.append(f"{edition}: the guest's last map is {maps[-1:] or None}, not {RANDOM_MAP}")
        sent = {m.group(1): (m.group(2), m.group(3)) for m in PREVIEW.finditer(texts["host"] + texts["guest"])}
        # The debug trace of the offer is the base edition's alone.
        if "sent" not in sent or sent.get("sent") != sent.get("received"):
            failures.append(f"{edition}: the previews sent and received differ: {sent}")
        elif edition == "tv2" and "Received SERIAL_PREVIEW_MODE packet" not in texts["guest"]:
            failures.append(f"{edition}: the guest was never offered the preview")
    # Go waits after the credits change until the guest accepts again, and presses there do nothing:
    # the first wait after the first acceptance is the credits' (the boxes changed before it).
    host_text = texts["host"][:texts["host"].find(HOST_STARTED)] if HOST_STARTED in texts["host"] else texts["host"]
    first = host_text.find(ENABLED)
    credit_change = host_text.find(WAITS, first) if first >= 0 else -1
    if credit_change < 0:
        failures.append(f"{edition}: the host's Go never waited for the guest's acceptance after the credits "
                        f"changed")
    else:
        again = host_text.find(ENABLED, credit_change)
        between = host_text[credit_change:again] if again >= 0 else ""
        # The Go presses after the credits' key: each press's button release.
        after_key = between[between.rfind(KEY_UP):] if KEY_UP in between else between
        if again < 0 or "ModemHost.StartGame" in between:
            failures.append(f"{edition}: the host started before the guest accepted the changed options")
        elif not re.search(BUTTON_UP, after_key, re.M):
            failures.append(f"{edition}: no Go press came while Go waited for the guest")
    if not started:
        failures.append(f"{edition}: the game never started on both:\n{tail(texts['host'])}\n{tail(texts['guest'])}")
    else:
        played_map = maps[-1] if maps else "?"
        if f"{HOST_STARTED}2 players on {played_map}" not in texts["host"]:
            failures.append(f"{edition}: the host did not start the lobby's map {played_map} with two players")
        if RANDOM:
            homes = [os.path.join(work, "write-" + name, RANDOM_MAP) for name in ("host", "guest")]
            if not all(os.path.exists(p) for p in homes):
                failures.append(f"{edition}: no {RANDOM_MAP} in both write folders")
            else:
                with open(homes[0], "rb") as a, open(homes[1], "rb") as b:
                    if a.read() != b.read():
                        failures.append(f"{edition}: the guest's {RANDOM_MAP} is not the host's")
        seeds = {name: SEED.findall(texts[name])[:1] for name in ("host", "guest")}
        if not seeds["host"] or seeds["host"] != seeds["guest"]:
            failures.append(f"{edition}: the two programs start the game with the seeds {seeds}, not one")
        if PLAY and not all(LOADED in texts[name] for name in texts):
            failures.append(f"{edition}: the map was not loaded on both:\n{tail(texts['host'])}\n{tail(texts['guest'])}")
        if not PLAY and not all(RANDOM_LOADED.search(texts[name]) for name in texts):
            failures.append(f"{edition}: the map was not loaded on both:\n{tail(texts['host'])}\n{tail(texts['guest'])}")
        if PLAY:
            lists = {}
            for name, marker in (("host", HOST_STARTED), ("guest", GUEST_STARTED)):
                lines = game_crcs(texts[name], marker)
                frames = [int(CRC.match(line).group(1)) for line in lines]
                if frames[:PLAY_FRAMES + 1] != list(range(PLAY_FRAMES + 1)):
                    failures.append(f"{edition}: the {name} logs {len(lines)} crc lines of the game, not one per frame "
                                    f"0-{PLAY_FRAMES}:\n{tail(texts[name])}")
                lists[name] = lines[:PLAY_FRAMES + 1]
            if lists["host"] != lists["guest"]:
                parted = next(((a, b) for a, b in zip(lists["host"], lists["guest"]) if a != b), None)
                failures.append(f"{edition}: the two programs part at {parted}")
    if LOOK:
        failures += check_host_lobby(work, edition, texts["host"], at)
    for name, text in texts.items():
        if "ERROR: AddressSanitizer" in text or "runtime error:" in text:
            failures.append(f"{edition}: the {name} met a sanitizer report:\n{tail(text)}")
    return failures


def check_host_lobby(work, edition, log, identity_at):
    """The host's lobby with both players, in its last picture taken after the guest's identity."""
    from PIL import Image
    failures = []
    lobby = log[:log.find(HOST_STARTED)] if HOST_STARTED in log else log
    shots = [int(m.group(1)) for m in DUMP_LINE.finditer(lobby) if identity_at >= 0 and m.start() > identity_at]
    if not shots:
        return [f"{edition}: the host took no picture of its lobby after the guest's identity came "
                f"({DUMP_LINE.findall(lobby)})"]
    shot = f"{HOST_SHOT}-e0.{shots[-1]}.bmp"
    if not os.path.exists(os.path.join(work, shot)):
        return [f"{edition}: no picture {shot} of the host's lobby ({sorted(os.listdir(work))})"]
    golden = {**GOLDEN, **SLIDERS}
    rects = {control: control_rect(log, HOST_TEMPLATE, control) for control in golden}
    # The dialog stands centred in the edition's screen.
    origin = re.search(rf" tmpl {HOST_TEMPLATE} at (\d+),(\d+) ", log)
    dx, dy = (int(origin.group(1)), int(origin.group(2))) if origin else (0, 0)
    for control, want in golden.items():
        x, y, w, h = want
        if rects[control] != (x + dx, y + dy, w, h):
            failures.append(f"{edition}: the host lobby's control {control} is at {rects[control]}, not the "
                            f"template's {want} from the dialog's {dx},{dy}")
    if failures:
        return failures
    px = Image.open(os.path.join(work, shot)).convert("RGB").load()
    for control, what, colour in ((OWN_NAME, "the host's name", TEXT), (OWN_SIDE, "the host's side", TEXT),
                                  (OTHER, "the guest's line", GUEST_RED)):
        x, y, w, h = rects[control]
        ink = sum(1 for j in range(y, y + h) for i in range(x, x + w) if near(px[i, j], colour))
        if ink < NAME_INK:
            failures.append(f"{edition}: {what} cell {rects[control]} in {shot} holds {ink} pixels of its "
                            f"text colour {colour}, no text")
    failures += check_picture(edition, px, rects[PICTURE], shot)
    for control in SLIDERS:
        x, y, w, h = rects[control]
        # The frame lies two pixels outside the control: its outer column one colour, the dialog's
        # back beside it.
        edge = {px[x - 2, j] for j in range(y, y + h)}
        if len(edge) != 1 or edge == {px[x - 3, y + h // 2]}:
            failures.append(f"{edition}: the slider {control} at {rects[control]} in {shot} draws no frame at its "
                            f"left ({sorted(edge)[:3]}, beside it {px[x - 3, y + h // 2]})")
        ink = sum(1 for j in range(y, y + h) for i in range(x + w - VALUE_BOX, x + w) if near(px[i, j], TEXT))
        if (ink > 0) != (control in VALUE_SHOWN):
            failures.append(f"{edition}: the slider {control}'s value box in {shot} holds {ink} pixels of the text "
                            f"colour; its value is {'shown' if control in VALUE_SHOWN else 'not shown'}")
    return failures


def check_picture(edition, px, rect, shot):
    """The map's stored picture in its control, fitted as the lobby fits it (the guest lobby's rule
    over the network, lobby_pair.fitted): in the 161 x 121 control the 64 x 32 picture scales by
    2.515 to 160 x 80, drawn from the control's left edge 20 rows down, black above, below and in
    its last column; its left half blue, its right half green. The expansion's start numbers lie
    in their own cells over it, each framed by its start button in one colour of its own."""
    x, y, w, h = rect
    ox, oy, dw, dh = fitted(rect)
    if (ox - x, oy - y, dw, dh) != (0, 20, 160, 80):
        return [f"{edition}: the picture control {rect} fits the picture at {ox},{oy} {dw}x{dh}, not 0,20 160x80 in it"]
    cells = marker_cells(rect) if edition == "qm" else []
    buttons = button_cells(rect) if edition == "qm" else []
    inside = lambda i, j, c: c[0] <= i < c[0] + c[2] and c[1] <= j < c[1] + c[3]
    edge = lambda i, j, c: inside(i, j, c) and (i in (c[0], c[0] + c[2] - 1) or j in (c[1], c[1] + c[3] - 1))
    frames = {n: set() for n in range(len(buttons))}
    wrong = []
    for j in range(y, y + h):
        for i in range(x, x + w):
            framed = [n for n, c in enumerate(buttons) if edge(i, j, c)]
            if framed:
                frames[framed[0]].add(px[i, j])
                continue
            if ox <= i < ox + dw and oy <= j < oy + dh:
                want = BLUE if (i - ox) * PREVIEW_SIZE[0] // dw < PREVIEW_SIZE[0] // 2 else GREEN
            else:
                want = BLACK
            if not near(px[i, j], want) and not any(inside(i, j, c) for c in cells):
                wrong.append((i, j, px[i, j], want))
    failures = []
    if wrong:
        failures.append(f"{edition}: the host's map picture in {rect} of {shot} has {len(wrong)} pixels that are "
                        f"neither the picture's nor a start number's, the first {wrong[:4]}")
    for n, (cx, cy, cw, ch) in enumerate(cells):
        if not any(all(not near(px[i, j], k) for k in (BLUE, GREEN, BLACK))
                   for i in range(cx, cx + cw) for j in range(cy, cy + ch)):
            failures.append(f"{edition}: start {n + 1}'s number cell {(cx, cy, cw, ch)} in {shot} holds no ink")
    for n, cell in enumerate(buttons):
        if len(frames[n]) != 1 or any(near(p, c) for p in frames[n] for c in (BLUE, GREEN, BLACK, YELLOW)):
            failures.append(f"{edition}: start {n + 1}'s button frame {cell} in {shot} is not drawn in one colour "
                            f"of its own: {sorted(frames[n])[:4]}")
    return failures


def main():
    global RANDOM, PLAY, LOOK
    if len(sys.argv) not in (4, 5) or sys.argv[4:] not in ([], ["random"]):
        print(__doc__)
        return 2
    demodata, program, edition = sys.argv[1:4]
    RANDOM = sys.argv[4:] == ["random"]
    PLAY = LOOK = not RANDOM
    with tempfile.TemporaryDirectory(prefix="modem-pair-") as work:
        demo = os.path.join(work, "demo")
        subprocess.run([demodata, demo] + (["--lobby-preview"] if LOOK else []), check=True, capture_output=True)
        failures = run(program, demo, edition, work)
        if os.environ.get("TV2_MODEM_PAIR_KEEP"):
            subprocess.run(["cp", "-r", work, os.environ["TV2_MODEM_PAIR_KEEP"]])
    for line in failures:
        print(line)
    print("modem pair: " + ("FAILS" if failures else "holds"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
