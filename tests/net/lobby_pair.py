"""Two programs meet in the local-network lobby over the loopback, every step taken through the
menus' input path (each program's --input-script), and play the game they agreed on:
  - the host ("Ann", DemoHouse in colour 0) opens the network game from the main menu and creates a
    game; once its lobby is up, the guest ("Bob", DemoRival in colour 1) starts and opens the
    network game: its game list hears of Ann's game;
  - the guest picks the game's row and joins: its lobby (189) opens; it types "hello there" into
    the chat line with Return, which the host's message list shows as "[Bob] hello there" (the
    lobby's log line of each line it shows), and presses Accept;
  - the host presses Go (again until it takes: a Go before the acceptance is refused and
    re-enabled) and its start checks pass with both players: the host starts the game, and the
    guest starts the host's game;
  - both load the lobby's map and play it in lock-step: every frame's "crc N X" line from the
    load on is there on both up to frame PLAY_FRAMES, and the two lists are equal line by line
    over every frame both played;
  - the guest's player closes its program's window at frame QUIT_FRAME (its script's "quit"): the
    guest leaves after frame QUIT_FRAME - 1 at the latest; the host waits for it with its
    reconnect dialog (234), drops it, and its DemoHouse wins once DemoRival is out, after the
    guest's last frame.
With "desync" the same meeting starts the same game, and the guest moves its first unit a step on
frame DESYNC_FRAME (TV2_NATIVE_TEST_DESYNC): both programs say they are out of sync no sooner than
the move, write their full dumps and show the one-button box their players answer; each dump
names the two houses by the lobby's players, with their colours (the demo rules' first two
[Colors] entries) and their sides.
In that meeting the data's two-player map carries a stored picture (PREVIEW_SIZE, its left half
blue, its right half green) and, in its header, a box of 40 x 20 with starts 1 and 2 at (10, 5) and
(30, 15); the guest plays in a window under Xvfb and takes a picture of its lobby before it
accepts. Its map picture control (PREVIEW, where the guest's message log places it) shows the
picture fitted as the lobby fits it: the larger scale in thousandths that keeps it inside the
control, centred, each pixel the one its place maps back to, black around it. The expansion draws
the start numbers over it, each in its own golden cell (MARKER_CELL from its header point scaled
into the drawn picture, six pixels up): every pixel that is not the picture's is in one of the two
cells, each cell holds ink, all of it yellow, and the two cells' inks differ; around each number
the demo's start button (BUTTON_CELL, nine pixels left of the point) is a frame one pixel wide in
one colour of the shell's, neither the picture's nor the numbers'; the base edition draws none. The expansion's guest also shoots its loading screen at the first progress report
after the screen's picture is composed (its log line names the file): the loading screen's map box
of the 800-wide mode holds the same picture fitted into it, black above and below, the map's two
start squares cleared to black, and a marker in each start owner's colour in its golden cell (the
start's preview column and row scaled by the header's box into the drawn picture, three left and
two up), the two colours differing.
No program may meet a sanitizer report.

Each program waits on the other, so every bound is generous: a slow machine plays the same steps,
only later; each press either is repeated or comes many seconds after what it waits for.

With "random" the host's player takes the generated map instead: in its lobby it presses Choose map,
in the map dialog (107) the random-map button, in the generator's dialog (261) Generate and then
Done (enabled once the map is made), which the map dialog takes ("lobby: the map dialog takes mode
N and map RandMap.Sed"); the guest, which has no "RandMap.Sed", fetches it at the start (its copy
is then the host's, byte for byte) and both play the game as above. In the expansion the guest,
in a window under Xvfb, has no picture of the generated map and asks the host for one: the host
sends its start text (the frame of its picture and the start positions, which the guest's log
line repeats) and the picture file; the guest's lobby shoots its screen at its pass after the
paint that first drew them (its log line names the file), and its map picture control shows the
file's picture fitted as above, with the start numbers and buttons in the golden cells of the
text's positions scaled by its frame into the drawn picture. "desync random" is the
"desync" meeting on the generated map: both play its first DESYNC_FRAME frames equal before they
part.

usage: lobby_pair.py TV2_DEMODATA TV2_NATIVE EDITION [desync|random|desync random]"""
import os
import re
import socket
import struct
import subprocess
import sys
import tempfile
import time

SETTINGS = {"tv2": "TV2.INI", "qm": "TV2MD.INI"}

# The host's line as its Go passes the start checks, and how long the whole meeting may take.
STARTED = "lobby: the host starts the game of "
START_SECONDS = 420
GUEST_STARTED = "lobby: the guest starts the host's game"
# Frames both play and compare, the guest's quit after them, and how long the game may take.
PLAY_FRAMES = 300
QUIT_FRAME = 320
PLAY_SECONDS = 600
CRC = re.compile(r"^crc (\d+) ([0-9a-f]{8})$")
# The host's reconnect dialog while it waits for a guest that went silent, and its line once the
# guest's house is out of the game.
RECONNECT = "(template 234)"
HOST_WINS = "game: DemoHouse wins at frame "
# With LEAVE the host's player leaves through the menus once the game is won, from the fifth
# dialog (after the main menu, the game list, the lobby and the reconnect dialog). The game comes
# back to the game list (187), whose socket binds the port the game's socket has just let go
# (were it still held, the lobby could not open and the game would fall back to the main menu,
# 226): Back (1472) there, then Exit Game (1006) in the main menu and OK (1454) in the exit
# question (288). The program ends by itself with status 0. Without it the host is stopped after
# its win.
LEAVE = False
# With LOOK (the plain meeting) the map carries a picture and the guest's lobby is looked at.
LOOK = False
# With RANDOM the host takes the generated map through its map dialog's random-map button.
RANDOM = False
RANDOM_MAP = "RandMap.Sed"
RANDOM_TAKEN = "lobby: the map dialog takes mode "
LEAVE_SCRIPT = ["d5+1500 click @ctl=1472", "d6+1500 click @ctl=1006", "d7+1500 click @ctl=1454"]
LEFT = ["dialogs: #187 opened", "dialogs: #226 opened", "dialogs: #288 opened",
        "run-to: target session-end; stopped: WinMain returned 0"]
# The line of a lobby socket that finds its port still bound.
BIND_REFUSED = re.compile(r"^.*bind failed with error code.*$", re.M | re.I)
DISPLAY_LEAKS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo", "display_leaks.supp")
# The host's lobby waits this long for the guest to start, join and accept before its first Go.
FIRST_GO_MS = 40000
GO_REPEAT_MS = 15000
GO_PRESSES = 8
TIMEOUT = 600
# The games list's first game (row 1) lies this far above the list's centre (rows from the top).
GAME_ROW = "@ctl=1353/0,-48"
HOST, GUEST, CHAT = "Ann", "Bob", "hello there"
# Each player's own side and colour, as the settings keep them (chosen, not random).
CHOICES = {"host": ("DemoHouse", 0), "guest": ("DemoRival", 1)}
# The guest's unit steps aside on this frame; frames are compared from 256 on, and a start's
# look-ahead lies in 1..250, so both find it within that many frames and the send rate after.
DESYNC_FRAME = 300
MOST_AHEAD = 250
OUT_OF_SYNC = re.compile(r"^net: out of sync at frame (\d+)$")
# The one-button box of a game out of sync; every dialog after the lobby is answered with Enter.
MESSAGE_BOX = "(template 206)"
# The guest lobby's map picture control, the stored picture's size and its two halves' colours,
# the header's box and start points, and the cell each start's number is drawn in (from the
# point the lobby computes: two pixels left of it, as wide and high as a digit of the lobby font
# with room to spare).
PREVIEW, PREVIEW_SIZE, BLUE, GREEN, BLACK = 1128, (64, 32), (0, 0, 255), (0, 255, 0), (0, 0, 0)
# The numbers' colour scheme, "Yellow", as the lobby's texts show it.
YELLOW = (255, 254, 0)
HEADER_BOX, HEADER_STARTS = (0, 0, 40, 20), ((10, 5), (30, 15))
MARKER_CELL = (-2, 0, 10, 14)
# The expansion draws the demo's start button under each number, from nine pixels left of the
# point: a frame one pixel wide of 22 x 14, clear inside, in one colour of the shell's.
BUTTON_CELL = (-9, 0, 22, 14)
# The guest's picture of its lobby, its script's first, taken before it accepts.
GUEST_SHOT = "guest-shot-e0.1.bmp"
# The expansion's guest also shoots its loading screen once, at the first progress report after
# the screen's picture is composed; its log line names the file.
LOADING_SHOT_FILE = "loading-shot.bmp"
LOADING_SHOT = re.compile(r"^session: the loading screen at progress \d+ shot into (.+)$", re.M)
# The loading screen's map box in a mode 800 wide, and the stored picture fitted into it:
# k = min(216000 / 64, 166000 / 32) = min(3375, 5187) = 3375, drawn 64 * 3375 / 1000 = 216 by
# 32 * 3375 / 1000 = 108, margins (216 - 216) / 2 = 0 and (166 - 108) / 2 = 29.
MAP_BOX = (499, 379, 216, 166)
MAP_DRAWN = (0, 29, 216, 108)
# The map's waypoints 0 and 1, cells (11, 21) and (20, 12), at preview column (30 (x - y) + 15360) / 60
# and row 15 (x + y + 1) / 30: (251, 16) and (260, 16). Its 20 x 20 map's local box 1,1,18,18 is
# kept two cells in from the edges and six from the bottom, 2,2,16,12, whose cells are those with
# 24 < x + y <= 50 and -16 < x - y < 16: the smallest column is 256 + floor(-15 / 2) = 248, the
# smallest row (25 + 1) / 2 = 13.
# Each start's square in the picture, 4 x 4 from (2 (column - 248) - 1, row - 13 - 1), is black:
# picture columns 5-8 and 23-26, rows 2-5.
START_SQUARES = ((5, 2), (23, 2))
# Each owned start's marker, frame 0 of the demo's 6 x 4 marker, at (0 + 216 * ((column - 248) *
# 1000000 / 40) / 1000000 - 3, 29 + 108 * ((16 - 13) * 1000000 / 20) / 1000000 - 2) in the box:
# (216 * 75000 / 1000000 - 3, 29 + 16 - 2) = (13, 43) and (216 * 300000 / 1000000 - 3, 43) = (61, 43).
LOADING_MARKERS = ((13, 43), (61, 43))
LOADING_MARKER_SIZE = (6, 4)
# On the generated map the expansion's guest gets the host's picture in a file of its own (the
# paletted form, LZO blocks after its 4-byte size) and the start positions in the host's start text,
# whose line gives them in the full picture's pixels with the frame they lie in; its lobby's paint
# that first draws the two is shot at the lobby's next pass, and its line names the file.
PREVIEW_FILE = "Preview.bin"
LOBBY_SHOT_FILE = "lobby-shot.bmp"
LOBBY_SHOT = re.compile(r"^lobby: the host's map picture drawn with (\d+) starts shot into (.+)$", re.M)
STARTS_TEXT = re.compile(r"^lobby: the host's generated map has (\d+) starts in the frame (-?\d+),(-?\d+) "
                         r"(-?\d+)x(-?\d+):((?: -?\d+,-?\d+)*)$", re.M)
# The fitting and the number cells worked by hand for a picture of 69 x 35 in the control 121 x 90
# at (656, 230), the frame 221,45 69x70 and starts (231, 68) and (280, 92): k = min(121000 / 69,
# 90000 / 35) = min(1753, 2571) = 1753, drawn 69 * 1753 / 1000 = 120 by 61 at (656 + 60 - 60,
# 230 + 45 - 30) = (656, 245); start 1's point (656 + 120 * (10000 / 69) / 1000, 245 + 61 *
# (23000 / 70) / 1000 - 6) = (656 + 17280 / 1000, 245 + 20008 / 1000 - 6) = (673, 259), start 2's
# (656 + 120 * 855 / 1000, 245 + 61 * 671 / 1000 - 6) = (758, 279); each cell from two left of it.
WORKED_FIT = (((656, 230, 121, 90), (69, 35), (221, 45, 69, 70), ((231, 68), (280, 92))),
              [(671, 259, 10, 14), (756, 279, 10, 14)])
RULES = {"tv2": "RULES.INI", "qm": "RULESMD.INI"}


def free_port():
    for _ in range(200):
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.bind(("127.0.0.1", 0))
        port = s.getsockname()[1]
        s.close()
        if 2000 <= port <= 65000:
            return port
    raise RuntimeError("no free port")


def two_ports():
    a = free_port()
    while True:
        b = free_port()
        if abs(a - b) >= 8:
            return a, b


def typed(dialog, at, text):
    """The line typing `text` `at` ms after dialog `dialog` is shown, and the time after it."""
    return [f"d{dialog}+{at} text {text}"], at + 300


def answers(first=4):
    """The player answers the box after the lobby's dialogs (the box is dialog `first`) with Enter,
    and closes the program at the menu the game returns to."""
    return [f"d{first}+3000 key return", f"d{first + 1}+3000 quit"]


def host_script(desync):
    lines = ["d1+1500 click @ctl=1400", "d2+2000 click @ctl=1740"]
    if RANDOM:
        # Choose map (d4 the map dialog), its random-map button (d5 the generator's dialog),
        # Generate, and Done until it takes (it is enabled once the map is made).
        lines += ["d3+3000 click @ctl=1450", "d4+2500 click @ctl=1411", "d5+2500 click @ctl=1568"]
        lines += [f"d5+{5000 + n * 2000} click @ctl=1733" for n in range(25)]
    for n in range(GO_PRESSES):
        lines.append(f"d3+{FIRST_GO_MS + n * GO_REPEAT_MS} click @ctl=1416")
    if desync:
        # The map dialog and the generator's dialog come before the box.
        lines += answers(6 if RANDOM else 4)
    elif LEAVE:
        lines += LEAVE_SCRIPT
    return "\n".join(lines) + "\n"


def guest_script(desync):
    lines = ["d1+1500 click @ctl=1400", f"d2+8000 click {GAME_ROW}", "d2+10000 click @ctl=1741",
             "d3+4000 click @ctl=1344"]
    more, at = typed(3, 5000, CHAT)
    lines += more
    lines.append(f"d3+{at + 300} key return")
    if LOOK:
        lines.append("d3+10500 dump")
    # Accept once the host's options have come (they come at once; the press is late on purpose).
    lines.append("d3+12000 click @ctl=1439")
    lines.append("d3+20000 click @ctl=1439")
    if RANDOM:
        # The generated map may come after those: its options are accepted again.
        lines += [f"d3+{30000 + n * 8000} click @ctl=1439" for n in range(6)]
    if desync:
        lines += answers()
    else:
        # The player closes the window once the game has played that far.
        lines.append(f"{QUIT_FRAME} quit")
    return "\n".join(lines) + "\n"


def start(program, demo, edition, work, name, ports, own, desync=False):
    write = os.path.join(work, "write-" + name)
    os.makedirs(write, exist_ok=True)
    # The handle as the settings keep it: its characters' code units in hexadecimal.
    handle = "".join(f"{ord(c):x}," for c in (HOST if name == "host" else GUEST))
    with open(os.path.join(write, SETTINGS[edition]), "w", newline="") as f:
        side, color = CHOICES[name]
        f.write(f"[MultiPlayer]\r\nHandle={handle}\r\nSide={side}\r\nSideEx=-1\r\nColor={color}\r\nColorEx=-1\r\n")
    script = os.path.join(work, name + ".script")
    with open(script, "w") as f:
        f.write(host_script(desync) if name == "host" else guest_script(desync))
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=os.path.join(work, "home-" + name),
               TMPDIR=work, TV2_NATIVE_SETTINGS=os.path.join(work, "settings-" + name),
               TV2_NATIVE_IPX_PORT=str(ports[own]), TV2_NATIVE_TEST_NO_BROADCAST="1",
               TV2_NATIVE_DIALOG_LOG="1", TV2_NATIVE_UNCAPPED="1", TV2_NATIVE_ENHANCEMENTS="zoomgestures=off",
               TV2_NATIVE_CRC_LOG="1")
    os.makedirs(env["HOME"], exist_ok=True)
    for key in ("TV2_NATIVE_DEBUG_LOG", "TV2_NATIVE_INPUT_SCRIPT", "TV2_NATIVE_ORDERS", "TV2_NATIVE_TEST_DESYNC"):
        env.pop(key, None)
    # The base edition writes its frame checksums through its debug output only.
    if edition == "tv2":
        env["TV2_NATIVE_DEBUG_LOG"] = "1"
    if desync and name == "guest":
        env["TV2_NATIVE_TEST_DESYNC"] = str(DESYNC_FRAME)
    command = [program, "--game=" + edition, "--data-dir", os.path.join(demo, edition), "--write-dir=" + write,
               f"--net-peers=127.0.0.1:{ports[1 - own]}", "--run-to=session-end",
               f"--run-seconds={TIMEOUT}", "--input-script=" + script]
    # For looking at the host's screens by hand: TV2_PAIR_WINDOW_SHOTS names a folder, and the host
    # plays in a window of its own display, dumped every five seconds.
    shots = os.environ.get("TV2_PAIR_WINDOW_SHOTS")
    if shots and name == "host":
        os.makedirs(shots, exist_ok=True)
        env.update(SDL_VIDEODRIVER="x11", TV2_NATIVE_WINDOW_DUMP=os.path.join(shots, edition),
                   TV2_NATIVE_WINDOW_DUMP_MS="5000")
        lsan = os.environ.get("LSAN_OPTIONS", "")
        env["LSAN_OPTIONS"] = (lsan + ":" if lsan else "") + f"suppressions={DISPLAY_LEAKS}:print_suppressions=0"
        command = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"] + command
    if name == "guest" and looks_at_guest(edition, desync):
        # In a screen larger than the window, so that the window keeps its size; the log places
        # the lobby's controls (TV2_NATIVE_MSG_LOG=0: the layouts, not every message).
        env.update(SDL_VIDEODRIVER="x11", TV2_NATIVE_MSG_LOG="0")
        if LOOK:
            env.update(TV2_NATIVE_WINDOW_DUMP=os.path.join(work, "guest-shot"), TV2_NATIVE_WINDOW_DUMP_MS="600000")
            if edition == "qm":
                env["TV2_NATIVE_LOADING_SHOT"] = os.path.join(write, LOADING_SHOT_FILE)
        else:
            env["TV2_NATIVE_LOBBY_PREVIEW_SHOT"] = os.path.join(write, LOBBY_SHOT_FILE)
        lsan = os.environ.get("LSAN_OPTIONS", "")
        env["LSAN_OPTIONS"] = (lsan + ":" if lsan else "") + f"suppressions={DISPLAY_LEAKS}:print_suppressions=0"
        command = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"] + command
    log_path = os.path.join(work, name + ".log")
    log = open(log_path, "wb")
    return subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT), log, log_path


def looks_at_guest(edition, desync):
    """Whether the guest plays in a window and its lobby is looked at: in the plain meeting, and on
    the generated map in the expansion, which draws its start numbers from the host's start text."""
    return LOOK or RANDOM and not desync and edition == "qm"


def read(path):
    with open(path, errors="replace") as f:
        return f.read()


def wait_for(path, text, process, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if text in read(path):
            return True
        if process.poll() is not None:
            return text in read(path)
        time.sleep(0.5)
    return False


def tail(text):
    return text[-4000:]


def stop(process):
    if process is not None and process.poll() is None:
        process.kill()
        process.wait()


def game_crcs(text, marker):
    """The "crc N X" lines of the lobby's game: from its frame 0 on, after the program's start line
    (the lobby's own passes before the load log frame 0 too)."""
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


def random_map_taken(edition, work, texts):
    """The host's map dialog took the generated map, and the guest's copy of it is the host's."""
    failures = []
    taken = [line for line in texts["host"].splitlines() if line.startswith(RANDOM_TAKEN)]
    if not taken or not taken[-1].endswith(" and map " + RANDOM_MAP):
        failures.append(f"{edition}: the host's map dialog never took the generated map: {taken}")
    copies = {}
    for name in ("host", "guest"):
        write = os.path.join(work, "write-" + name)
        found = [f for f in os.listdir(write) if f.lower() == RANDOM_MAP.lower()]
        if found:
            with open(os.path.join(write, found[0]), "rb") as f:
                copies[name] = f.read()
    if "host" not in copies or copies.get("guest") != copies["host"]:
        failures.append(f"{edition}: the guest's {RANDOM_MAP} is not the host's "
                        f"({ {name: len(data) for name, data in copies.items()} } bytes)")
    return failures


def run(program, demo, edition, work):
    failures = []
    ports = two_ports()
    host, host_log, host_path = start(program, demo, edition, work, "host", ports, 0)
    guest, guest_log, guest_path = None, None, None
    played = {"host": False, "guest": False}
    guest_code = None
    host_code = None
    won = False
    try:
        if not wait_for(host_path, "(template 188)", host, 180):
            failures.append(f"{edition}: the host never opened its lobby:\n{tail(read(host_path))}")
            return failures
        guest, guest_log, guest_path = start(program, demo, edition, work, "guest", ports, 1)
        started = wait_for(host_path, STARTED, host, START_SECONDS)
        guest_started = started and wait_for(guest_path, GUEST_STARTED, guest, START_SECONDS)
        if guest_started:
            played["host"] = wait_for_frame(host_path, STARTED, host, PLAY_FRAMES, PLAY_SECONDS)
            played["guest"] = wait_for_frame(guest_path, GUEST_STARTED, guest, PLAY_FRAMES, PLAY_SECONDS)
        if played["guest"]:
            # The guest's player closes the window; the host waits for it, drops it and wins.
            try:
                guest_code = guest.wait(timeout=PLAY_SECONDS)
            except subprocess.TimeoutExpired:
                guest_code = None
            won = wait_for(host_path, HOST_WINS, host, PLAY_SECONDS)
            if won and LEAVE:
                try:
                    host_code = host.wait(timeout=PLAY_SECONDS)
                except subprocess.TimeoutExpired:
                    host_code = None
    finally:
        stop(host)
        stop(guest)
        host_log.close()
        if guest_log is not None:
            guest_log.close()
    texts = {"host": read(host_path), "guest": read(guest_path)}
    if f"lobby: {HOST} has formed a new game." not in texts["guest"]:
        failures.append(f"{edition}: the guest's game list never heard of the host's game:\n{tail(texts['guest'])}")
    if "(template 189)" not in texts["guest"]:
        failures.append(f"{edition}: the guest never reached its lobby (189):\n{tail(texts['guest'])}")
    said = f"lobby: [{GUEST}] {CHAT}"
    if said not in texts["host"]:
        failures.append(f"{edition}: the host's message list never showed \"{said}\"")
    if not started:
        failures.append(f"{edition}: the host's Go never started the game:\n{tail(texts['host'])}")
    elif f"{STARTED}2 players" not in texts["host"]:
        failures.append(f"{edition}: the host started without the guest seated")
    elif not guest_started:
        failures.append(f"{edition}: the guest never started the host's game:\n{tail(texts['guest'])}")
    else:
        lists = {}
        for name, marker in (("host", STARTED), ("guest", GUEST_STARTED)):
            lines = game_crcs(texts[name], marker)
            frames = [int(CRC.match(line).group(1)) for line in lines]
            if frames[:PLAY_FRAMES + 1] != list(range(PLAY_FRAMES + 1)):
                failures.append(f"{edition}: the {name} logs {len(lines)} crc lines of the game, not one per frame "
                                f"0-{PLAY_FRAMES}:\n{tail(texts[name])}")
            lists[name] = lines
        for a, b in zip(lists["host"], lists["guest"]):
            if a != b:
                failures.append(f"{edition}: the two programs part at \"{a}\" / \"{b}\"")
                break
        guest_frames = len(game_crcs(texts["guest"], GUEST_STARTED))
        if played["guest"] and guest_code is None:
            failures.append(f"{edition}: the guest did not leave after its player closed the window:\n"
                            f"{tail(texts['guest'])}")
        elif played["guest"] and not PLAY_FRAMES < guest_frames <= QUIT_FRAME + 1:
            failures.append(f"{edition}: the guest played {guest_frames} frames, not up to its quit at {QUIT_FRAME}")
        if played["guest"]:
            after = texts["host"][texts["host"].index(STARTED):]
            wins = [int(m.group(1)) for m in re.finditer(HOST_WINS + r"(\d+): DemoRival defeated", after)]
            if RECONNECT not in after:
                failures.append(f"{edition}: the host never waited for the guest that left (no {RECONNECT}):\n"
                                f"{tail(texts['host'])}")
            if not won or len(wins) != 1 or wins[0] < guest_frames:
                failures.append(f"{edition}: the host never dropped the guest that left and won after its last "
                                f"frame {guest_frames - 1} (wins at {wins}):\n{tail(texts['host'])}")
            elif LEAVE:
                at = after.index(HOST_WINS)
                for step in LEFT:
                    found = after.find(step, at)
                    if found < 0:
                        failures.append(f"{edition}: the host's player did not leave through the menus after the "
                                        f"win: no {step!r} after the steps before it:\n{tail(texts['host'])}")
                        break
                    at = found + len(step)
                if host_code != 0:
                    failures.append(f"{edition}: the host ended with status {host_code} after leaving, not 0")
                refused = BIND_REFUSED.findall(after)
                if refused:
                    failures.append(f"{edition}: the host's sockets found their port still bound: {refused[:3]}")
    if RANDOM:
        failures += random_map_taken(edition, work, texts)
        if looks_at_guest(edition, False):
            failures += check_generated_preview(work, edition, texts["guest"])
    if LOOK:
        failures += check_guest_preview(work, edition, texts["guest"])
        if edition == "qm" and guest_started:
            failures += check_loading_map(edition, texts["guest"])
    for name, text in texts.items():
        if "ERROR: AddressSanitizer" in text or "runtime error:" in text:
            failures.append(f"{edition}: the {name} met a sanitizer report:\n{tail(text)}")
    return failures


def control_rect(log, template, control):
    """A control's place (x, y, w, h) on its dialog's first showing, from the message log."""
    at = log.find(f" tmpl {template} at ")
    if at < 0:
        return None
    for m in re.finditer(r"^  control (\d+) \S+ style \S+ (?:shown|hidden) at (\d+),(\d+) (\d+)x(\d+)", log[at:], re.M):
        if int(m.group(1)) == control:
            return tuple(int(v) for v in m.groups()[1:])
    return None


def cdiv(a, b):
    """C's integer division, which truncates toward zero; by zero the lobby takes 0."""
    if b == 0:
        return 0
    q = abs(a) // abs(b)
    return q if (a < 0) == (b < 0) else -q


def fitted(rect, size=PREVIEW_SIZE):
    """The picture's place in the control, as the lobby fits it (C's integer division): the scale
    k in thousandths, the drawn size, its top left."""
    x, y, w, h = rect
    iw, ih = size
    k = min(cdiv(w * 1000, iw), cdiv(h * 1000, ih))
    dw, dh = cdiv(iw * k, 1000), cdiv(ih * k, 1000)
    return x + w // 2 + cdiv(iw * k, -2000), y + h // 2 + cdiv(ih * k, -2000), dw, dh


def marker_cells(rect, size=PREVIEW_SIZE, box=HEADER_BOX, starts=HEADER_STARTS):
    """Each start's number cell: its point is the start's place in the box, scaled into the drawn
    picture, six pixels up."""
    ox, oy, dw, dh = fitted(rect, size)
    bx, by, bw, bh = box
    cells = []
    for sx, sy in starts:
        mx = ox + cdiv(dw * cdiv((sx - bx) * 1000, bw), 1000)
        my = oy + cdiv(dh * cdiv((sy - by) * 1000, bh), 1000) - 6
        cells.append((mx + MARKER_CELL[0], my + MARKER_CELL[1], MARKER_CELL[2], MARKER_CELL[3]))
    return cells


def button_cells(rect, size=PREVIEW_SIZE, box=HEADER_BOX, starts=HEADER_STARTS):
    """Each start button's place, from the point its number is drawn two pixels right of."""
    return [(x - MARKER_CELL[0] + BUTTON_CELL[0], y, BUTTON_CELL[2], BUTTON_CELL[3])
            for x, y, _, _ in marker_cells(rect, size, box, starts)]


def near(p, q):
    return all(abs(a - b) <= 8 for a, b in zip(p, q))


def halves(sx, sy):
    """The stored picture's pixel: its left half blue, its right half green."""
    return BLUE if sx < PREVIEW_SIZE[0] // 2 else GREEN


def check_guest_preview(work, edition, log, path=None, picture=halves, size=PREVIEW_SIZE, box=HEADER_BOX,
                        starts=HEADER_STARTS):
    """The guest's lobby picture at `path` (its scripted dump by default): the map picture control
    holds `picture` (a pixel of `size` by its column and row) fitted, black around it, and in the
    expansion each start's number and button in their golden cells from `starts` in `box`."""
    from PIL import Image
    failures = []
    rect = control_rect(log, 189, PREVIEW)
    path = path or os.path.join(work, GUEST_SHOT)
    if rect is None or not os.path.exists(path):
        return [f"{edition}: the guest's lobby shows no map picture control {PREVIEW} ({rect}) or no picture of it "
                f"({os.listdir(work)})"]
    px = Image.open(path).convert("RGB").load()
    x, y, w, h = rect
    ox, oy, dw, dh = fitted(rect, size)
    cells = marker_cells(rect, size, box, starts) if edition == "qm" else []
    buttons = button_cells(rect, size, box, starts) if edition == "qm" else []
    inside = lambda i, j, c: c[0] <= i < c[0] + c[2] and c[1] <= j < c[1] + c[3]
    edge = lambda i, j, c: inside(i, j, c) and i in (c[0], c[0] + c[2] - 1) or inside(i, j, c) and j in (
        c[1], c[1] + c[3] - 1)
    ink = {n: [] for n in range(len(cells))}
    frames = {n: [] for n in range(len(buttons))}
    wrong = []
    for j in range(y, y + h):
        for i in range(x, x + w):
            framed = [n for n, c in enumerate(buttons) if edge(i, j, c)]
            if framed:
                frames[framed[0]].append(px[i, j])
                continue
            if ox <= i < ox + dw and oy <= j < oy + dh:
                want = picture((i - ox) * size[0] // dw, (j - oy) * size[1] // dh)
            else:
                want = BLACK
            if near(px[i, j], want):
                continue
            hit = [n for n, c in enumerate(cells) if inside(i, j, c)]
            if hit:
                ink[hit[0]].append((i - cells[hit[0]][0], j - cells[hit[0]][1], px[i, j]))
            else:
                wrong.append((i, j, px[i, j], want))
    if wrong:
        failures.append(f"{edition}: the guest's map picture in {rect} (drawn at {ox},{oy} {dw}x{dh}, markers "
                        f"{cells}) has {len(wrong)} pixels that are neither the picture's nor a marker's, "
                        f"the first {wrong[:4]}")
    for n, cell in enumerate(cells):
        if not ink[n]:
            failures.append(f"{edition}: start {n + 1}'s marker cell {cell} holds no ink")
        elif any(not near(p[2], YELLOW) for p in ink[n]):
            failures.append(f"{edition}: start {n + 1}'s number is not all in the lobby's yellow: "
                            f"{sorted(set(p[2] for p in ink[n]))}")
    if len(cells) == 2 and ink[0] and sorted(p[:2] for p in ink[0]) == sorted(p[:2] for p in ink[1]):
        failures.append(f"{edition}: the markers 1 and 2 are drawn alike")
    for n, cell in enumerate(buttons):
        seen = set(frames[n])
        if len(seen) != 1 or any(near(p, c) for p in seen for c in (BLUE, GREEN, BLACK, YELLOW)):
            failures.append(f"{edition}: start {n + 1}'s button frame {cell} is not drawn in one colour of its own: "
                            f"{sorted(seen)[:4]}")
    return failures


def check_loading_map(edition, log):
    """The guest's loading screen: its map box holds the stored picture fitted (each pixel the one
    its place maps back to, black above and below), the start squares black, and each start's
    marker filling its golden cell in one colour of its own, neither the picture's nor black."""
    from PIL import Image
    found = LOADING_SHOT.search(log)
    if found is None or not os.path.exists(found.group(1).strip()):
        return [f"{edition}: the guest never shot its loading screen ({found.group(0) if found else 'no line'})"]
    px = Image.open(found.group(1).strip()).convert("RGB").load()
    bx, by, bw, bh = MAP_BOX
    mx, my, dw, dh = MAP_DRAWN
    iw, ih = PREVIEW_SIZE
    cells = [(x, y, LOADING_MARKER_SIZE[0], LOADING_MARKER_SIZE[1]) for x, y in LOADING_MARKERS]
    inside = lambda i, j, c: c[0] <= i < c[0] + c[2] and c[1] <= j < c[1] + c[3]
    ink = {n: [] for n in range(len(cells))}
    wrong = []
    for j in range(bh):
        for i in range(bw):
            want = BLACK
            if mx <= i < mx + dw and my <= j < my + dh:
                sx, sy = (i - mx) * iw // dw, (j - my) * ih // dh
                want = BLUE if sx < iw // 2 else GREEN
                if any(qx <= sx < qx + 4 and qy <= sy < qy + 4 for qx, qy in START_SQUARES):
                    want = BLACK
            p = px[bx + i, by + j]
            hit = [n for n, c in enumerate(cells) if inside(i, j, c)]
            if hit and not any(near(p, c) for c in (BLUE, GREEN, BLACK)):
                ink[hit[0]].append(p)
            elif not near(p, want):
                wrong.append((bx + i, by + j, p, want))
    if wrong:
        failures = [f"{edition}: the loading screen's map box {MAP_BOX} has {len(wrong)} pixels that are neither "
                    f"the fitted picture's nor a marker's (markers {cells} in the box), the first {wrong[:4]}"]
    else:
        failures = []
    for n, cell in enumerate(cells):
        if len(ink[n]) != cell[2] * cell[3] or len(set(ink[n])) != 1:
            failures.append(f"{edition}: start {n + 1}'s loading marker does not fill its cell {cell} in one colour: "
                            f"{len(ink[n])} pixels, {sorted(set(ink[n]))[:4]}")
    if all(ink.values()) and ink[0][0] == ink[1][0]:
        failures.append(f"{edition}: the two starts' loading markers have one colour {ink[0][0]}, not their owners'")
    return failures


def received_picture(path):
    """The host's picture as the guest draws it, from its file: the paletted form (width, height
    and entry count, 32-bit each, the 12-bit entries, an index a pixel, past the entries the
    first) after its 4-byte unpacked size, in LZO blocks; each entry's 4-bit channels times 16."""
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "engine", "map"))
    from map_file_model import blocks, lzo_unpack
    with open(path, "rb") as f:
        data = f.read()
    block = blocks(data[4:], lzo_unpack)
    if len(block) != struct.unpack_from("<I", data)[0]:
        raise ValueError(f"{path} unpacks to {len(block)} bytes, not the {struct.unpack_from('<I', data)[0]} it says")
    w, h, n = struct.unpack_from("<iii", block)
    entries = [struct.unpack_from("<H", block, 12 + 2 * i)[0] for i in range(n)]
    colours = [((c >> 8 & 15) * 16, (c >> 4 & 15) * 16, (c & 15) * 16) for c in entries]
    indices = block[12 + 2 * n:]
    if len(indices) != w * h or n == 0:
        raise ValueError(f"{path}: {w} x {h} in {n} colours, {len(indices)} indices")
    return (w, h), lambda sx, sy: colours[indices[sy * w + sx] if indices[sy * w + sx] < n else 0]


def check_generated_preview(work, edition, log):
    """The expansion's guest lobby on the host's generated map, shot at the lobby's pass after its
    paint first drew the host's picture with its start text: the received picture fitted into the
    control, and the numbers 1 and 2 with their buttons in the golden cells of the start text's
    positions in its frame."""
    if marker_cells(*WORKED_FIT[0]) != WORKED_FIT[1]:
        return [f"{edition}: the number cells of the worked fitting are {marker_cells(*WORKED_FIT[0])}, not "
                f"{WORKED_FIT[1]}"]
    shot = LOBBY_SHOT.search(log)
    if shot is None or not os.path.exists(shot.group(2).strip()):
        return [f"{edition}: the guest never shot its lobby with the host's generated picture "
                f"({shot.group(0) if shot else 'no line'})"]
    texts = list(STARTS_TEXT.finditer(log, 0, shot.start()))
    if not texts:
        return [f"{edition}: the guest logs no start text of the generated map before its shot"]
    count, bx, by, bw, bh = (int(v) for v in texts[-1].groups()[:5])
    starts = [tuple(int(v) for v in p.split(",")) for p in texts[-1].group(6).split()]
    if count != 2 or len(starts) != 2 or int(shot.group(1)) != 2:
        return [f"{edition}: the generated two-player map's start text gives {count} starts {starts}, and the shot "
                f"{shot.group(1)}, not 2"]
    try:
        size, picture = received_picture(os.path.join(work, "write-guest", PREVIEW_FILE))
    except (OSError, ValueError, AssertionError, struct.error) as e:
        return [f"{edition}: the guest's {PREVIEW_FILE} does not read as the lobby reads it: {e}"]
    return check_guest_preview(work, edition, log, shot.group(2).strip(), picture, size, (bx, by, bw, bh), starts)


def rules_section(demo, edition, section):
    """The demo rules' entries of [section] in their order, as (key, value)."""
    entries, inside = [], False
    with open(os.path.join(demo, edition, RULES[edition]), errors="replace") as f:
        for line in f:
            line = line.split(";")[0].strip()
            if line.startswith("["):
                inside = line == f"[{section}]"
            elif inside and "=" in line:
                key, value = line.split("=", 1)
                entries.append((key.strip(), value.strip()))
    return entries


def house_type(demo, edition, side):
    """What a dump calls a house of `side`: the base edition its country's name, the expansion the
    country's Name entry."""
    if edition == "tv2":
        return side
    return dict(rules_section(demo, edition, side)).get("Name", "?")


HOUSE_LINE = re.compile(r"^(.*?): IsHuman:(\d+)  Color:(\S*)  ID:(\d+)  HouseType:(.*?)(  Edge:.*)?$")


def dump_houses(path):
    """Each house line of a full dump by its house index: name, human flag, colour, house type."""
    houses = {}
    with open(path, errors="replace") as f:
        for line in f:
            m = HOUSE_LINE.match(line.rstrip("\r\n"))
            if m:
                houses[int(m.group(4))] = (m.group(1), int(m.group(2)), m.group(3), m.group(5))
    return houses


def run_desync(program, demo, edition, work):
    failures = []
    ports = two_ports()
    host, host_log, host_path = start(program, demo, edition, work, "host", ports, 0, True)
    guest, guest_log, guest_path = None, None, None
    codes = {"host": None, "guest": None}
    try:
        if not wait_for(host_path, "(template 188)", host, 180):
            failures.append(f"{edition} desync: the host never opened its lobby:\n{tail(read(host_path))}")
            return failures
        guest, guest_log, guest_path = start(program, demo, edition, work, "guest", ports, 1, True)
        started = wait_for(host_path, STARTED, host, START_SECONDS)
        if started and wait_for(guest_path, GUEST_STARTED, guest, START_SECONDS):
            for name, process in (("host", host), ("guest", guest)):
                try:
                    codes[name] = process.wait(timeout=PLAY_SECONDS)
                except subprocess.TimeoutExpired:
                    pass
    finally:
        stop(host)
        stop(guest)
        host_log.close()
        if guest_log is not None:
            guest_log.close()
    texts = {"host": read(host_path), "guest": read(guest_path)}
    markers = {"host": STARTED, "guest": GUEST_STARTED}
    if not all(markers[name] in texts[name] for name in texts):
        failures.append(f"{edition} desync: the lobby never started the game on both:\n{tail(texts['host'])}\n"
                        f"{tail(texts['guest'])}")
        return failures
    colours = [key for key, _ in rules_section(demo, edition, "Colors")]
    # The humans' houses come first by rising colour: Ann's 0, Bob's 1. The expansion names a
    # house by its player; the base edition's 8-bit house name of a local-network player is its
    # fixed text, the player's name being only the display name its dump does not write.
    wanted = {}
    for player, role in ((HOST, "host"), (GUEST, "guest")):
        side, colour = CHOICES[role]
        shown = player if edition == "qm" else "<human player>"
        wanted[colour] = (shown, 1, colours[colour] if colour < len(colours) else "?", house_type(demo, edition, side))
    crcs = {}
    for name, text in texts.items():
        after = text[text.index(markers[name]):]
        said = [int(m.group(1)) for m in map(OUT_OF_SYNC.match, after.splitlines()) if m]
        if codes[name] is None:
            failures.append(f"{edition} desync: the {name} did not leave once out of sync:\n{tail(text)}")
        if not said:
            failures.append(f"{edition} desync: the {name} never says it is out of sync:\n{tail(text)}")
        elif not DESYNC_FRAME <= said[0] <= DESYNC_FRAME + MOST_AHEAD:
            failures.append(f"{edition} desync: the {name} is out of sync at frame {said[0]}, not within "
                            f"{DESYNC_FRAME}-{DESYNC_FRAME + MOST_AHEAD}")
        if MESSAGE_BOX not in after:
            failures.append(f"{edition} desync: the {name} shows no message box {MESSAGE_BOX}:\n{tail(text)}")
        # The game's own lines: frames 0, 1, ... until the game ends (the menus count again).
        crcs[name] = []
        for line in game_crcs(text, markers[name]):
            if int(CRC.match(line).group(1)) != len(crcs[name]) or len(crcs[name]) == DESYNC_FRAME:
                break
            crcs[name].append(line)
        write = os.path.join(work, "write-" + name)
        dumps = sorted(f for f in os.listdir(write) if re.fullmatch(r"SYNC\d\.TXT", f))
        if len(dumps) != 1:
            failures.append(f"{edition} desync: the {name} wrote {dumps}, not one full dump "
                            f"(its folder: {sorted(os.listdir(write))})")
            continue
        houses = dump_houses(os.path.join(write, dumps[0]))
        for index, expected in wanted.items():
            if houses.get(index) != expected:
                failures.append(f"{edition} desync: the {name}'s dump {dumps[0]} has house {index} as "
                                f"{houses.get(index)}, not {expected} (its houses: {houses})")
    if RANDOM:
        failures += random_map_taken(edition, work, texts)
    if len(crcs["host"]) != DESYNC_FRAME or crcs["host"] != crcs["guest"]:
        failures.append(f"{edition} desync: the two programs do not agree on every frame before the move "
                        f"({len(crcs['host'])} and {len(crcs['guest'])} lines)")
    for name, text in texts.items():
        if "ERROR: AddressSanitizer" in text or "runtime error:" in text:
            failures.append(f"{edition} desync: the {name} met a sanitizer report:\n{tail(text)}")
    return failures


def main():
    global RANDOM, LOOK
    if sys.argv[4:] not in ([], ["desync"], ["random"], ["desync", "random"]):
        print(__doc__)
        return 2
    demodata, program, edition = sys.argv[1:4]
    desync = "desync" in sys.argv[4:]
    RANDOM = "random" in sys.argv[4:]
    LOOK = sys.argv[4:] == []
    with tempfile.TemporaryDirectory() as work:
        demo = os.path.join(work, "demo")
        subprocess.run([demodata, demo] + (["--lobby-preview"] if looks_at_guest(edition, desync) else []), check=True,
                       capture_output=True)
        failures = run_desync(program, demo, edition, work) if desync else run(program, demo, edition, work)
        if os.environ.get("TV2_LOBBY_PAIR_KEEP"):
            keep = os.environ["TV2_LOBBY_PAIR_KEEP"]
            subprocess.run(["cp", "-r", work, keep])
    for line in failures:
        print(line)
    print("lobby pair: " + ("FAILS" if failures else "holds"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
