"""Two programs play one network skirmish on the loopback, each seat's house played by the computer.

Cases, one edition a call:
  - plain: 2,000 frames: both exit 0, every frame's "crc N X" line is there on both and the two
    lists are equal line by line, the two CRCTERMS.TXT are equal and hold buildings of both houses,
    and a first kill, if either seat reports one, falls on the same frame on both; the other cases
    play 400 frames;
  - drop: as plain with -DROP=10 on both seats (a tenth of the datagrams lost), through a relay
    that also loses each seat's first packet that asks for an acknowledgement: still equal, and
    each seat says it sent that packet again ("net: packet N resent, try 2 ...");
  - killed: seat 1 is killed once it played frame 100; seat 0 waits for it with the reconnect
    dialog, drops it as lost and plays on alone to its last frame: exit 0, every crc line, equal
    to the lost seat's while both played;
  - stopped: seat 1 is stopped (SIGSTOP) for 5 s once it played frame 100; seat 0 waits for it
    and both go on as in plain;
  - silent: seat 1 loads, but its lock-step packets never reach seat 0 (a relay between the seats
    drops them; its global messages, its loading progress among them, pass): seat 0, which hears no
    answer at the start, gives up when the start's wait times out with the
    not-responding message, answered with Enter, and leaves with status 1 on frame 0; seat 1, which
    heard seat 0 until then, waits for it in the game, drops it as lost and plays on to its last
    frame;
  - bad: datagrams that no reader may take are sent into seat 1 as if from seat 0 through the
    relay while seat 0's traffic is held (a datagram cut inside its check word, one past the
    largest datagram, one whose check word is wrong, one of no channel's magic, one cut inside its
    header), then seat 0's frame packets carry one bad item each after their valid header (type
    255, an order cut inside its item, an order naming an empty cache slot, an order whose count
    is past the end) and one arrives naming seat 1's house; a kick vote from seat 0 that names seat
    1's house as its voter: each is refused with exactly one line, and the pair goes on as in plain;
  - chat: seat 0's player types a line to everybody through its input script (backslash, the
    text, Return): seat 1 shows it, in seat 0's colour, under seat 0's name; as in plain, but
    with the players' own (idle) houses, since the chat line goes to the players by name;
  - menu: seat 0's player opens the in-game menu (Escape, frame 150) and resumes from it (a click
    on Resume, frame 250, which its script plays under the open menu): seat 0 plays 30 frames and
    more between the menu's opening and closing (its dialog log), and as in plain both seats log
    every frame's checksum, equal;
  - kick: seat 1 is stopped once it played frame 100 and stays stopped; seat 0's player, waiting
    with the reconnect dialog, presses seat 1's name button (an input script): with two players
    that one vote drops seat 1 at once, long before the wait's time-out, and seat 0 plays on alone
    to its last frame;
  - three: three seats on the eight-start map, seat 2 stopped once it played frame 100: seats 0 and
    1 press its name button in the reconnect dialog (seat 0 twice, then seat 1); each counts
    seat 0's vote once and seat 1's as the second of three players, drops seat 2 on it, and the two
    play on equal to their last frame;
  - overlay: seat 0 plays in a window with -MPDEBUG and presses the overlay's key: its pictures
    before and after show the debug overlay's black band with the grey timing lines and the
    opponent's column in its colours;
  - internet: the pair as an internet-type game (TV2_NATIVE_NET_INTERNET), each seat logged in to
    the online test server (TV2_ONLINE_TEST_SERVER names the program) as its player: seat 1's
    player, in a window, presses Escape, which opens the internet game's options menu (255, its
    speed and latency sliders); its picture shows the strip buttons Controls and Leave where the
    sidebar's strip puts them, and Resume where the template does, each with its yellow caption,
    and the sliders' speed and latency labels in yellow;
    Leave, then the leave question's Leave, ends the game for both: each seat sends one statistics
    packet, the server gets two, their "SPID" 0 and 1, their player lists the same two players
    ("Seat 1" and "Seat 2", host first);
  - desync: TV2_NATIVE_TEST_DESYNC on seat 1 moves its first unit a step; both seats say
    "net: out of sync at frame F" with F no sooner than the move and at most the look-ahead and the
    send rate after it, each writes its full dump and shows the one-button message box; the player
    answers it with Enter (an input script), the game ends there and each program leaves with
    status 1 and its line; sync_diff.py names that unit's section and exits 1.

Each process waits on the other, so every bound here is generous: a slow machine runs the same
frames, only later.

usage: lockstep_pair.py TV2_DEMODATA TV2_NATIVE SYNC_DIFF EDITION [CASE...]"""
import os
import re
import select
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

SETTINGS = {"tv2": "TV2.INI", "qm": "TV2MD.INI"}
FRAMES = 400
# The plain case's length: long enough for both bases to stand and the armies to meet.
LONG_FRAMES = 2000
# Checksums are compared from 256 frames after the start; the move comes after that.
DESYNC_FRAME = 300
MAX_AHEAD, SEND_RATE = 15, 5
# The frame after which seat 1 is killed, or stopped for a while.
KILL_FRAME = 100
STOP_SECONDS = 5
# What a seat says when -DROP= makes it lose datagrams.
LOSS_WARNING = "Warning - Packet Loss Simulation mode enabled"
RESENT = re.compile(r"^net: packet (\d+) resent, try (\d+) \((\d+) resent in all\)$")
# The reconnect dialog's template.
RECONNECT_TEMPLATE = "234"
RECONNECT = re.compile(rf"^run-to: reached dialog .*#{RECONNECT_TEMPLATE}$")
# The message box's line in the dialog log (every dialog's: a reconnect dialog may come first on a
# loaded machine) and the program's line for a network game that ended early.
MESSAGE_BOX = re.compile(r"^dialogs: #206 opened$")
ENDED_EARLY = re.compile(rf"^game: the network game ended on frame (\d+), before its last frame {FRAMES}$")
# Enter answers the first message box, counted from the box itself: a loaded machine may show a
# reconnect dialog before it, whose default would quit the wait.
ANSWER_BOXES = "d@206+1000 key Return\n"
TIMEOUT = 1200
CRC = re.compile(r"^crc (\d+) ([0-9a-f]{8})$")
OUT_OF_SYNC = re.compile(r"^net: out of sync at frame (\d+)$")


def free_base_port():
    """A base port whose range of eight is free on the loopback now."""
    for _ in range(200):
        s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        s.bind(("127.0.0.1", 0))
        base = s.getsockname()[1]
        s.close()
        if base < 2000 or base > 65000:
            continue
        ok = True
        for k in range(8):
            t = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            try:
                t.bind(("0.0.0.0", base + k))
            except OSError:
                ok = False
            finally:
                t.close()
            if not ok:
                break
        if ok:
            return base
    raise RuntimeError("no free range of eight ports")


def free_ports(count):
    """Base ports of `count` free ranges, each at least eight from the others."""
    ports = []
    while len(ports) < count:
        p = free_base_port()
        if all(abs(p - q) >= 8 for q in ports):
            ports.append(p)
    return ports


def two_ports():
    return tuple(free_ports(2))


def check_word(body):
    """The transport's check word of a datagram's body: a rotate-and-add over its little-endian words."""
    crc = 0
    for at in range(0, len(body), 4):
        word = int.from_bytes(body[at:at + 4], "little")
        crc = (((crc << 1) | (crc >> 31)) + word) & 0xFFFFFFFF
    return crc


def with_check_word(body):
    return struct.pack("<I", check_word(body)) + body


# A private datagram: the check word, then the connection header (magic, code, forward mask, packet
# number, forward address and port), then the payload, whose first byte is the event type.
HEADER = 4 + 14
CODE_ACK_ASKED, CODE_NO_ACK = 0, 1
# The global channel's magic and the router's lobby channel's; the global header is the
# connection header and the product.
GLOBAL_MAGICS = (0x1236, 0xCDEF)
GLOBAL_HEADER = 14 + 2
FRAMEINFO = 28
FRAME_HEADER = 14


def private_packet(datagram):
    return len(datagram) >= 6 and int.from_bytes(datagram[4:6], "little") not in GLOBAL_MAGICS


def empty_frame_packet(datagram):
    """True for a private, unacknowledged packet of one frame header and no events."""
    if len(datagram) != HEADER + FRAME_HEADER:
        return False
    magic = int.from_bytes(datagram[4:6], "little")
    return magic not in GLOBAL_MAGICS and datagram[6] == CODE_NO_ACK and datagram[HEADER] == FRAMEINFO


def acknowledged_packet(datagram):
    """True for a packet that asks to be acknowledged, on a seat's own connection or the global
    channel (the router's lobby channel is not between the seats)."""
    if len(datagram) < HEADER:
        return False
    return int.from_bytes(datagram[4:6], "little") != GLOBAL_MAGICS[1] and datagram[6] == CODE_ACK_ASKED


class Relay(threading.Thread):
    """Stands between the two seats on the loopback: each seat's peer is one of the relay's two
    sockets, and the relay passes what it hears on to the other seat from the other socket, so
    that what it sends itself comes from the address the receiver knows as its peer's. It can
    drop one seat's lock-step packets, hold seat 0's, and change the next empty frame packet of seat 0."""

    def __init__(self, seat_ports):
        super().__init__(daemon=True)
        self.ports = free_ports(4)
        while any(abs(p - q) < 8 for p in self.ports[2:] for q in seat_ports):
            self.ports = free_ports(4)
        self.socks = []
        for port in self.ports[2:]:
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            s.bind(("127.0.0.1", port))
            self.socks.append(s)
        # Where each seat speaks from; the first datagram of each tells.
        self.seats = [("127.0.0.1", seat_ports[0]), ("127.0.0.1", seat_ports[1])]
        self.lock = threading.Lock()
        # Seats whose lock-step packets (all but the global channels') are dropped.
        self.muted = set()
        self.holding = False
        self.held = []
        self.change = None
        self.changed = 0
        # Seat 0's private magic, from its first lock-step packet; its global channel's magic and
        # product, from its first global packet; each seat's house, from its frame packets.
        self.magic = None
        self.global_magic = None
        self.product = None
        self.houses = [None, None]
        # With `lose_first` the first acknowledged packet of each seat is lost on the way, once;
        # `lost` keeps its number.
        self.lose_first = False
        self.lost = [None, None]
        self.stopping = False

    def peer_port(self, seat):
        """The port seat `seat` takes for the other seat's."""
        return self.ports[2 + seat]

    def send(self, to_seat, data):
        self.socks[to_seat].sendto(data, self.seats[to_seat])

    def inject(self, to_seat, data):
        with self.lock:
            self.send(to_seat, data)

    def hold(self, on):
        with self.lock:
            self.holding = on
            self._flush()

    def change_next(self, change):
        """Seat 0's next empty frame packet goes on as change(datagram); the rest stays held."""
        with self.lock:
            self.change = change
            self.holding = False
            self._flush()

    def _learn(self, seat, data):
        if empty_frame_packet(data):
            self.houses[seat] = data[HEADER + 2]
        if seat != 0:
            return
        if self.magic is None and private_packet(data):
            self.magic = data[4:6]
        if self.global_magic is None and len(data) >= 4 + GLOBAL_HEADER and \
                int.from_bytes(data[4:6], "little") == GLOBAL_MAGICS[0]:
            self.global_magic = data[4:6]
            self.product = data[4 + GLOBAL_HEADER - 2:4 + GLOBAL_HEADER]

    def _forward0(self, data):
        self._learn(0, data)
        if self.holding:
            self.held.append(data)
            return
        if self.change is not None and empty_frame_packet(data):
            data = self.change(data)
            self.change = None
            self.changed += 1
            self.holding = True
        self.send(1, data)

    def _flush(self):
        waiting, self.held = self.held, []
        for data in waiting:
            self._forward0(data)

    def run(self):
        while not self.stopping:
            ready, _, _ = select.select(self.socks, [], [], 0.1)
            for s in ready:
                data, source = s.recvfrom(4096)
                seat = self.socks.index(s)
                with self.lock:
                    self.seats[seat] = source
                    if seat in self.muted and private_packet(data):
                        continue
                    if self.lose_first and self.lost[seat] is None and acknowledged_packet(data):
                        self.lost[seat] = int.from_bytes(data[8:12], "little")
                        continue
                    if seat == 0:
                        self._forward0(data)
                    else:
                        self._learn(1, data)
                        self.send(0, data)

    def close(self):
        self.stopping = True
        self.join(timeout=10)
        for s in self.socks:
            s.close()


def start(program, demo, edition, work, seat, ports, frames, game_args, extra_env, peer_port=None,
          map_name="DEMOMP2.MAP", peers=None, wrapper=(), settings=""):
    """One seat. `peers`, when given, are the other seats' ports in seat order (a game of more than
    two); `wrapper` goes in front of the command (a display server for a seat that is looked at)."""
    write = os.path.join(work, f"seat{seat}")
    os.makedirs(write, exist_ok=True)
    with open(os.path.join(write, SETTINGS[edition]), "w", newline="") as f:
        f.write("[Skirmish]\r\nUnitCount=3\r\n" + settings)
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=work, TMPDIR=work,
               TV2_NATIVE_SETTINGS=os.path.join(work, f"settings-{seat}"), TV2_NATIVE_IPX_PORT=str(ports[seat]),
               TV2_NATIVE_TEST_NO_BROADCAST="1", TV2_NATIVE_CRC_LOG="1", TV2_NATIVE_CRC_TERMS=str(frames - 1),
               TV2_NATIVE_REPORT_KILL="1", TV2_NATIVE_UNCAPPED="1")
    for key in ("TV2_NATIVE_DEBUG_LOG", "TV2_NATIVE_INPUT_SCRIPT", "TV2_NATIVE_ORDERS", "TV2_NATIVE_TEST_DESYNC"):
        env.pop(key, None)
    # The base edition writes its frame checksums through its debug output only.
    if edition == "tv2":
        env["TV2_NATIVE_DEBUG_LOG"] = "1"
    env.update(extra_env or {})
    if peers is None:
        peers = [peer_port if peer_port is not None else ports[1 - seat]]
    endpoints = ",".join(f"127.0.0.1:{port}" for port in peers)
    command = list(wrapper) + [
               program, "--game=" + edition, "--data-dir", os.path.join(demo, edition), "--write-dir=" + write,
               "--skirmish=" + map_name, f"--net-seat={seat}", f"--net-peers={endpoints}",
               "--run-to=frames", f"--skirmish-frames={frames}", f"--run-seconds={TIMEOUT}",
               "--game-args=" + game_args]
    log = open(os.path.join(work, f"seat{seat}.log"), "wb")
    return subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT), write, log


# A seat that gave a slow loader up started its game alone; the case then checks nothing it is
# about. It runs again, at most this many times in all, and fails as it stands on the last.
LOAD_ATTEMPTS = 3
GIVEN_UP = re.compile(r"^net: (.+) did not finish loading in time and is dropped$")


def given_up_while_loading(case_work):
    """The first seat log's line saying a player was dropped while loading, or None."""
    for name in sorted(os.listdir(case_work)):
        if not (name.startswith("seat") and name.endswith(".log")):
            continue
        with open(os.path.join(case_work, name), errors="replace") as f:
            for line in f:
                if GIVEN_UP.match(line.rstrip("\n")):
                    return f"{name[:-4]} says \"{line.rstrip()}\""
    return None


def seat_wait(process, work, seconds=TIMEOUT + 120):
    """The seat's exit status, as `Popen.wait` gives it; the time-out's exception as well when any
    seat of the case was given up while loading, since the one given up may wait for ever."""
    deadline = time.monotonic() + seconds
    while True:
        try:
            return process.wait(timeout=0.5)
        except subprocess.TimeoutExpired:
            if given_up_while_loading(work) is not None or time.monotonic() > deadline:
                raise


def wait_for_line(process, log_path, wanted, seconds=TIMEOUT, pause=0.5):
    """The first line of the seat's log that `wanted` matches, once there; None when the seat ended,
    a seat of the case was given up while loading, or the bound ran out first."""
    deadline = time.monotonic() + seconds
    while True:
        ended = process.poll() is not None or given_up_while_loading(os.path.dirname(log_path)) is not None
        with open(log_path, errors="replace") as f:
            for line in f:
                if wanted(line.rstrip("\n")):
                    return line.rstrip("\n")
        if ended or time.monotonic() > deadline:
            return None
        time.sleep(pause)


def wait_for_frame(process, log_path, frame):
    """True once the seat's log holds the crc line of `frame`; false when the seat ended first."""
    return wait_for_line(process, log_path, lambda line: line.startswith(f"crc {frame} ")) is not None


def pair(program, demo, edition, work, frames, game_args="-DEMOAI", env1=None, env_both=None, during=None,
         relay=False, env0=None):
    ports = two_ports()
    between = Relay(ports) if relay else None
    if between is not None:
        between.start()
    runs = [start(program, demo, edition, work, seat, ports, frames, game_args,
                  dict(env_both or {}, **(env1 if seat == 1 and env1 else {}), **(env0 if seat == 0 and env0 else {})),
                  between.peer_port(seat) if between is not None else None)
            for seat in (0, 1)]
    if during is not None:
        during(runs) if between is None else during(runs, between)
    results = []
    for seat, (process, write, log) in enumerate(runs):
        try:
            code = seat_wait(process, work)
        except subprocess.TimeoutExpired:
            for p, _, _ in runs:
                p.kill()
            code = "killed after the time-out"
        log.close()
        with open(os.path.join(work, f"seat{seat}.log"), errors="replace") as f:
            text = f.read()
        results.append((code, write, text))
    if between is not None:
        between.close()
    return results


def crc_lines(text):
    return [line for line in text.splitlines() if CRC.match(line)]


def tail(text):
    return text[-3000:]


def plain(program, demo, edition, work, sync_diff, game_args="-DEMOAI", name="plain", during=None, relay=False,
          env0=None, both_build=True, frames=FRAMES):
    failures = []
    results = pair(program, demo, edition, work, frames, game_args, during=during, relay=relay, env0=env0)
    lists = []
    for seat, (code, write, text) in enumerate(results):
        if code != 0:
            failures.append(f"{edition} {name}: seat {seat} ended with {code}:\n{tail(text)}")
        # A seat that gave the other up while loading plays alone, and its checksums prove nothing.
        for line in text.splitlines():
            if "failed to make it into the game" in line or GIVEN_UP.match(line):
                failures.append(f"{edition} {name}: seat {seat} dropped its peer while loading: {line}")
        lines = crc_lines(text)
        frames_seen = [int(CRC.match(line).group(1)) for line in lines]
        if frames_seen != list(range(frames)):
            failures.append(f"{edition} {name}: seat {seat} logs {len(lines)} crc lines, not one per frame 0-{frames - 1}")
        lists.append(lines)
    for a, b in zip(lists[0], lists[1]):
        if a != b:
            failures.append(f"{edition} {name}: the seats part at \"{a}\" / \"{b}\"")
            break
    terms = []
    for seat, (_, write, _) in enumerate(results):
        path = os.path.join(write, "CRCTERMS.TXT")
        if not os.path.isfile(path):
            failures.append(f"{edition} {name}: seat {seat} wrote no CRCTERMS.TXT")
            terms.append(None)
            continue
        with open(path, errors="replace") as f:
            terms.append(f.read())
    if None not in terms:
        if terms[0] != terms[1]:
            failures.append(f"{edition} {name}: the two CRCTERMS.TXT differ")
        builders = {line.split()[2] for line in terms[0].splitlines() if line.startswith("building ")}
        if both_build and len(builders) < 2:
            failures.append(f"{edition} {name}: buildings of {len(builders)} houses at the last frame, not both")
    kills = [re.findall(r"first kill .*?frame (\d+)", text) for _, _, text in results]
    if any(kills) and kills[0][:1] != kills[1][:1]:
        failures.append(f"{edition} {name}: the first kill falls on {kills[0][:1]} and {kills[1][:1]}")
    return failures


def desync(program, demo, edition, work, sync_diff):
    failures = []
    script = os.path.join(work, "answer.txt")
    with open(script, "w") as f:
        f.write(ANSWER_BOXES)
    # Without -MPDEBUG the seats write the full dump, the one sync_diff.py compares.
    results = pair(program, demo, edition, work, FRAMES, "-DEMOAI", {"TV2_NATIVE_TEST_DESYNC": str(DESYNC_FRAME)},
                   {"TV2_NATIVE_INPUT_SCRIPT": script, "TV2_NATIVE_DIALOG_LOG": "1"})
    dumps = []
    for seat, (code, write, text) in enumerate(results):
        lines = text.splitlines()
        if code != 1:
            failures.append(f"{edition} desync: seat {seat} ended with {code}, not 1:\n{tail(text)}")
        if not any(MESSAGE_BOX.match(line) for line in lines):
            failures.append(f"{edition} desync: seat {seat} shows no message box:\n{tail(text)}")
        ended = [int(m.group(1)) for m in map(ENDED_EARLY.match, lines) if m]
        said = [int(m.group(1)) for m in map(OUT_OF_SYNC.match, lines) if m]
        # The pass that found it is the game's last: its frame count steps once more as it closes.
        if said and (len(ended) != 1 or not said[0] <= ended[0] <= said[0] + 1):
            failures.append(f"{edition} desync: seat {seat} does not leave the game on frame {said[0]} "
                            f"(its end line names {ended}):\n{tail(text)}")
        if not said:
            failures.append(f"{edition} desync: seat {seat} never says it is out of sync:\n{tail(text)}")
        elif not DESYNC_FRAME <= said[0] <= DESYNC_FRAME + MAX_AHEAD + SEND_RATE:
            failures.append(f"{edition} desync: seat {seat} is out of sync at frame {said[0]}, "
                            f"not within {DESYNC_FRAME}-{DESYNC_FRAME + MAX_AHEAD + SEND_RATE}")
        path = os.path.join(write, f"SYNC{seat}.TXT")
        if not os.path.isfile(path):
            names = sorted(os.listdir(write))
            failures.append(f"{edition} desync: seat {seat} wrote no SYNC{seat}.TXT (its folder: {names})")
        dumps.append(path)
    if not failures:
        done = subprocess.run([sys.executable, sync_diff, dumps[0], dumps[1]], capture_output=True, timeout=300)
        said = done.stdout.decode(errors="replace")
        if done.returncode != 1:
            failures.append(f"{edition} desync: sync_diff.py ended with {done.returncode}, not 1:\n{said[-2000:]}")
        elif "Units" not in said and "unit" not in said.lower():
            failures.append(f"{edition} desync: sync_diff.py does not name the moved unit first:\n{said[-2000:]}")
    return failures


def killed(program, demo, edition, work, sync_diff):
    failures = []
    ports = two_ports()
    runs = [start(program, demo, edition, work, seat, ports, FRAMES, "-DEMOAI", {}) for seat in (0, 1)]
    seat1_log = os.path.join(work, "seat1.log")
    seen = wait_for_frame(runs[1][0], seat1_log, KILL_FRAME)
    runs[1][0].kill()
    runs[1][0].wait()
    runs[1][2].close()
    if not seen:
        failures.append(f"{edition} killed: seat 1 never reached frame {KILL_FRAME}")
    process, write, log = runs[0]
    try:
        code = seat_wait(process, work)
    except subprocess.TimeoutExpired:
        process.kill()
        code = "killed after the time-out"
    log.close()
    with open(os.path.join(work, "seat0.log"), errors="replace") as f:
        text = f.read()
    with open(seat1_log, errors="replace") as f:
        lost_lines = crc_lines(f.read())
    lines = text.splitlines()
    if code != 0:
        failures.append(f"{edition} killed: seat 0 ended with {code}, not 0:\n{tail(text)}")
    # It waited for the lost seat with the reconnect dialog, then dropped it and played on alone.
    if not any(RECONNECT.match(line) for line in lines):
        failures.append(f"{edition} killed: seat 0 never shows the reconnect dialog:\n{tail(text)}")
    own = crc_lines(text)
    if [int(CRC.match(line).group(1)) for line in own] != list(range(FRAMES)):
        failures.append(f"{edition} killed: seat 0 logs {len(own)} crc lines, not one per frame 0-{FRAMES - 1}")
    for a, b in zip(own, lost_lines):
        if a != b:
            failures.append(f"{edition} killed: the seats part at \"{a}\" / \"{b}\" before the kill")
            break
    # The base edition names the drop in its debug output; both show the lost player's notice.
    if edition == "tv2" and "Destroying connection for house 1" not in text:
        failures.append(f"{edition} killed: seat 0 never logs the drop of house 1:\n{tail(text)}")
    if lost_notice(1) not in lines:
        failures.append(f"{edition} killed: seat 0 never shows \"{lost_notice(1)}\":\n{tail(text)}")
    return failures


def lost_notice(house):
    """The notice a seat shows when it drops a player's lost connection: the demo's text, under the
    name of the house, which the computer plays (its name the demo's "Computer")."""
    return f"game: the notice for house {house}: The connection to Computer was lost."


def drop(program, demo, edition, work, sync_diff):
    # -DROP= comes last: a later switch would set the loss back to none.
    # The seats' own losses fall where their random numbers put them, and few packets ask for an
    # acknowledgement; the relay between them also loses each seat's first such packet, whose
    # resend must follow.
    lost = []

    def lose_first(runs, relay):
        relay.lose_first = True
        lost.append(relay.lost)

    failures = plain(program, demo, edition, work, sync_diff, "-DEMOAI -DROP=10", "drop", during=lose_first,
                     relay=True)
    for seat in (0, 1):
        with open(os.path.join(work, f"seat{seat}.log"), errors="replace") as f:
            text = f.read()
        if LOSS_WARNING not in text:
            failures.append(f"{edition} drop: seat {seat} never warns that it loses packets")
        number = lost[0][seat] if lost else None
        if number is None:
            failures.append(f"{edition} drop: seat {seat} sent no packet that asks for an acknowledgement")
            continue
        # Sent again once its time to be acknowledged ran out: its second try.
        resent = [m.groups() for m in map(RESENT.match, text.splitlines()) if m]
        if (str(number), "2") not in [(n, t) for n, t, _ in resent]:
            failures.append(f"{edition} drop: seat {seat} never resends its lost packet {number} "
                            f"(its resends: {resent[:10]}):\n{tail(text)}")
    return failures


def stopped(program, demo, edition, work, sync_diff):
    failures = []

    def pause_seat1(runs):
        process = runs[1][0]
        if not wait_for_frame(process, os.path.join(work, "seat1.log"), KILL_FRAME):
            failures.append(f"{edition} stopped: seat 1 never reached frame {KILL_FRAME}")
            return
        process.send_signal(signal.SIGSTOP)
        time.sleep(STOP_SECONDS)
        process.send_signal(signal.SIGCONT)

    return plain(program, demo, edition, work, sync_diff, name="stopped", during=pause_seat1) + failures


# The start's wait for a seat that never answers, in ticks of 1/60 s: the local network's time-out.
NOT_RESPONDING = "net: the game ends: TXT_SYSTEM_NOT_RESPONDING"


def silent(program, demo, edition, work, sync_diff):
    failures = []
    script = os.path.join(work, "answer.txt")
    # The reconnect dialog comes first (the wait lasts past its delay); Enter answers the message
    # box after it, never the dialog, whose default would quit the wait.
    with open(script, "w") as f:
        f.write("".join(f"d{n}+1000 key Return\n" for n in (2, 3, 4)))

    ports = two_ports()
    relay = Relay(ports)
    relay.muted.add(1)
    relay.start()
    runs = [start(program, demo, edition, work, seat, ports, FRAMES, "-DEMOAI",
                  {"TV2_NATIVE_INPUT_SCRIPT": script} if seat == 0 else {}, relay.peer_port(seat))
            for seat in (0, 1)]
    results = []
    for seat, (process, write, log) in enumerate(runs):
        try:
            code = seat_wait(process, work)
        except subprocess.TimeoutExpired:
            for p, _, _ in runs:
                p.kill()
            code = "killed after the time-out"
        log.close()
        with open(os.path.join(work, f"seat{seat}.log"), errors="replace") as f:
            results.append((code, f.read()))
    relay.close()
    code, text = results[0]
    lines = text.splitlines()
    if code != 1:
        failures.append(f"{edition} silent: seat 0 ended with {code}, not 1:\n{tail(text)}")
    if NOT_RESPONDING not in lines:
        failures.append(f"{edition} silent: seat 0 never gives up with the not-responding message:\n{tail(text)}")
    # The message box waits for its Enter: a seat that leaves has been answered. The pass of frame 0
    # is the game's last, and its frame count steps once more as it closes.
    ended = [int(m.group(1)) for m in map(ENDED_EARLY.match, lines) if m]
    if ended != [1]:
        failures.append(f"{edition} silent: seat 0's end lines name frames {ended}, not frame 1:\n{tail(text)}")
    if crc_lines(text)[1:]:
        failures.append(f"{edition} silent: seat 0 played past frame 0:\n{tail(text)}")
    code, text = results[1]
    if code != 0:
        failures.append(f"{edition} silent: seat 1 ended with {code}, not 0:\n{tail(text)}")
    if NOT_RESPONDING in text:
        failures.append(f"{edition} silent: seat 1, which heard seat 0, gives up as not responding")
    own = crc_lines(text)
    if [int(CRC.match(line).group(1)) for line in own] != list(range(FRAMES)):
        failures.append(f"{edition} silent: seat 1 logs {len(own)} crc lines, not one per frame 0-{FRAMES - 1}")
    if edition == "tv2" and "Destroying connection for house 0" not in text:
        failures.append(f"{edition} silent: seat 1 never logs the drop of house 0:\n{tail(text)}")
    if lost_notice(0) not in text.splitlines():
        failures.append(f"{edition} silent: seat 1 never shows \"{lost_notice(0)}\":\n{tail(text)}")
    return failures


# The datagrams no reader may take, sent into seat 1 from the address it knows as seat 0's, each
# with the one line it must bring. The payload's private magic is seat 0's own, read off its traffic.
def transport_refusals(magic):
    body = magic + bytes([CODE_NO_ACK, 0]) + bytes(12 + FRAME_HEADER)
    wrong = bytearray(with_check_word(body))
    wrong[0] ^= 0x5A
    return [
        ("cut inside its check word", b"\x01\x02\x03",
         "net: datagram refused: shorter than its check word or longer than a packet (3 bytes)"),
        ("past the largest datagram", bytes(700), "net: datagram refused: longer than a packet (641 bytes)"),
        ("a wrong check word", bytes(wrong),
         f"net: datagram refused: its check word does not match ({len(wrong)} bytes)"),
        ("no channel's magic", with_check_word(b"\x5a\x5a" + bytes(30)),
         "net: a datagram of 32 bytes refused: its magic 5a5a is no channel's (1 refused)"),
        ("cut inside its header", with_check_word(magic + bytes([CODE_NO_ACK, 0, 1, 0, 0, 0])),
         "net: a datagram of 8 bytes refused: no packet of its kind is that long (2 refused)"),
    ]


# A kick vote (the reconnect dialog's message on the global channel): its command, the sender's
# name, the house voted out and the voter's house, in a message of fixed length.
KICK_COMMAND, KICK_LENGTH, KICK_TARGET, KICK_VOTER = 28, 455, 47, 51
CODE_GLOBAL_NO_ACK = 1


def forged_vote(relay):
    """Seat 0's vote, under its own name and from its own address, that claims seat 1's house as
    the voter (seat 1 voting itself out, which would end its game): refused, since only the sender
    votes in its own name."""
    body = bytearray(KICK_LENGTH)
    body[0:4] = struct.pack("<i", KICK_COMMAND)
    body[4:4 + len(b"Seat 1")] = b"Seat 1"
    body[KICK_TARGET:KICK_TARGET + 4] = struct.pack("<i", relay.houses[1])
    body[KICK_VOTER:KICK_VOTER + 4] = struct.pack("<i", relay.houses[1])
    # A number of its own, far from seat 0's, so that no duplicate filter meets it.
    header = relay.global_magic + bytes([CODE_GLOBAL_NO_ACK, 0]) + struct.pack("<I", 0x7A7A0001) + bytes(6)
    return with_check_word(header + relay.product + bytes(body))


# An order item: its type, its unit count and the 23 bytes of one order (the cache slot is its
# seventh byte); all zero names cache slot 0, which holds nothing while no order was sent.
ORDER, ORDER_DATA = 4, 23


def appended(tail_bytes):
    def change(datagram):
        return with_check_word(datagram[4:] + tail_bytes)
    return change


def other_house(datagram):
    body = bytearray(datagram[4:])
    body[14 + 2] ^= 1
    return with_check_word(bytes(body))


EVENT_REFUSALS = [
    ("type 255", appended(b"\xff"), "its event type is out of range"),
    ("an order cut inside its item", appended(bytes([ORDER, 1, 0])), "cut inside an item"),
    ("an empty cache slot", appended(bytes([ORDER, 0]) + bytes(ORDER_DATA)), "it names an empty cache slot"),
    ("a count past the end", appended(bytes([ORDER, 5]) + bytes(ORDER_DATA)), "its count is past the end"),
    ("another house", other_house, "its house is not the sender's"),
]
REFUSED = re.compile(r"^net: (packet from \d+ refused: .*|datagram refused: .*|a datagram of \d+ bytes refused: .*)$")


def bad(program, demo, edition, work, sync_diff):
    failures = []
    wanted = []

    def send_bad(runs, relay):
        process, log_path = runs[1][0], os.path.join(work, "seat1.log")
        if not wait_for_frame(process, log_path, 60):
            failures.append(f"{edition} bad: seat 1 never reached frame 60")
            return
        relay.hold(True)
        refusals = transport_refusals(relay.magic)
        if None in (relay.global_magic, *relay.houses):
            failures.append(f"{edition} bad: the relay saw no global packet of seat 0 or no frame packet of a seat")
        else:
            refusals.append(("a vote in another seat's name", forged_vote(relay),
                             f"net: packet from {relay.houses[0]} refused: its kick vote is not the sender's"))
        for what, data, line in refusals:
            wanted.append((what, line))
            relay.inject(1, data)
            if wait_for_line(process, log_path, lambda l: l == line, 300, 0.1) is None:
                failures.append(f"{edition} bad: {what}: seat 1 never says \"{line}\"")
        for what, change, why in EVENT_REFUSALS:
            line = re.compile(rf"^net: packet from \d+ refused: {re.escape(why)}$")
            wanted.append((what, line))
            relay.change_next(change)
            if wait_for_line(process, log_path, line.match, 300, 0.1) is None:
                failures.append(f"{edition} bad: {what}: seat 1 never refuses it with \"...{why}\"")
        relay.hold(False)

    failures += plain(program, demo, edition, work, sync_diff, name="bad", during=send_bad, relay=True)
    with open(os.path.join(work, "seat1.log"), errors="replace") as f:
        lines = f.read().splitlines()
    for what, line in wanted:
        count = sum(1 for l in lines if (l == line if isinstance(line, str) else line.match(l)))
        if count != 1:
            failures.append(f"{edition} bad: {what}: {count} lines, not one")
    # Nothing else was refused: the relay's honest traffic passes every reader.
    others = [l for l in lines if REFUSED.match(l)]
    if len(others) != len(wanted):
        failures.append(f"{edition} bad: seat 1 refuses {len(others)} datagrams, not {len(wanted)}: {others}")
    return failures


# Typed in one go, as a quick typist or a paste gives it: every character must arrive, the blanks too.
CHAT_TEXT = "meet at the ridge"
CHAT_FRAME = 150


def chat(program, demo, edition, work, sync_diff):
    failures = []
    script = os.path.join(work, "chat.txt")
    # Backslash opens the line to everybody; the text; Return sends it.
    lines = ["key \\", f"text {CHAT_TEXT}", "key Return"]
    with open(script, "w") as f:
        f.write("".join(f"{CHAT_FRAME + 10 * n} {line}\n" for n, line in enumerate(lines)))
    # The players keep their houses: a house the computer takes over goes by the computer's name,
    # which no connection's player has, so that a line would have no addressee. Idle houses build
    # nothing.
    failures += plain(program, demo, edition, work, sync_diff, "", name="chat",
                      env0={"TV2_NATIVE_INPUT_SCRIPT": script}, both_build=False)
    with open(os.path.join(work, "seat1.log"), errors="replace") as f:
        text = f.read()
    # Seat 0's player is "Seat 1", of colour 0.
    want = f"game: a chat line from Seat 1 in colour 0: {CHAT_TEXT}"
    # The line as sent ends with the blank that its Return adds.
    if want not in (line.rstrip() for line in text.splitlines()):
        failures.append(f"{edition} chat: seat 1 never shows \"{want}\":\n{tail(text)}")
    return failures


# Seat 0's player opens the in-game menu and closes it again, each on a frame of the program's own.
MENU_OPEN, MENU_CLOSE = 150, 250


def menu(program, demo, edition, work, sync_diff):
    """Seat 0's player opens the in-game menu (Escape, frame 150) and closes it (Resume, 1670,
    frame 250): the game goes on under the open menu, the script's lines reaching it on their
    frames, and both seats keep exchanging frames the whole time: seat 0 plays at least 30 frames
    between the menu's opening and its closing, and every frame's checksum is equal on both
    seats."""
    failures = []
    script = os.path.join(work, "menu.txt")
    with open(script, "w") as f:
        f.write(f"{MENU_OPEN} key Escape\n{MENU_CLOSE} click @ctl=1670\n")
    failures += plain(program, demo, edition, work, sync_diff, name="menu",
                      env0={"TV2_NATIVE_INPUT_SCRIPT": script, "TV2_NATIVE_DIALOG_LOG": "1"})
    with open(os.path.join(work, "seat0.log"), errors="replace") as f:
        text = f.read()
    # A loaded machine may hold a seat back long enough for the other to show its reconnect dialog
    # while they play: the menu is the first other dialog.
    opened = next((m for m in re.finditer(r"^dialogs: #(\d+) opened$", text, re.M) if m.group(1) != RECONNECT_TEMPLATE),
                  None)
    if opened is None:
        return failures + [f"{edition} menu: seat 0 opened no menu:\n{tail(text)}"]
    closed = re.search(rf"^dialogs: #{opened.group(1)} closed$", text[opened.end():], re.M)
    if closed is None:
        return failures + [f"{edition} menu: seat 0 never closed menu {opened.group(1)}:\n{tail(text)}"]
    under = [int(CRC.match(line).group(1)) for line in text[opened.end():opened.end() + closed.start()].splitlines()
             if CRC.match(line)]
    if len(under) < 30:
        failures.append(f"{edition} menu: seat 0 played {len(under)} frames under its open menu, not 30 or more")
    elif not (MENU_OPEN < under[0] and under[-1] >= MENU_CLOSE):
        # Opened by the key's game event, after the script's frame; open until the script's click.
        failures.append(f"{edition} menu: the frames under the menu run {under[0]}-{under[-1]}, not from after "
                        f"{MENU_OPEN} to {MENU_CLOSE} at least")
    return failures


# The reconnect dialog's name button of the list's second player (the first is the local one).
SECOND_NAME_BUTTON = 1602
VOTED_OUT = "net: Seat 2 is voted out of the game by 1 of 2 players"


def kick(program, demo, edition, work, sync_diff):
    failures = []
    script = os.path.join(work, "kick.txt")
    # A press once the reconnect dialog is up, and a repeat in case the first came before the
    # dialog took clicks. A seat held back by load before the stop shows the dialog for a moment
    # first, so the presses go to each of the first few reconnect dialogs: whichever one is up
    # when seat 1 stops gets them.
    with open(script, "w") as f:
        for n in range(1, 5):
            f.write(f"d{n}+1500 click @ctl={SECOND_NAME_BUTTON}\nd{n}+4000 click @ctl={SECOND_NAME_BUTTON}\n")
    ports = two_ports()
    runs = [start(program, demo, edition, work, seat, ports, FRAMES, "-DEMOAI",
                  {"TV2_NATIVE_INPUT_SCRIPT": script} if seat == 0 else {}) for seat in (0, 1)]
    seat1_log = os.path.join(work, "seat1.log")
    if not wait_for_frame(runs[1][0], seat1_log, KILL_FRAME):
        failures.append(f"{edition} kick: seat 1 never reached frame {KILL_FRAME}")
    runs[1][0].send_signal(signal.SIGSTOP)
    process, write, log = runs[0]
    try:
        code = seat_wait(process, work)
    except subprocess.TimeoutExpired:
        process.kill()
        code = "killed after the time-out"
    log.close()
    runs[1][0].kill()
    runs[1][0].wait()
    runs[1][2].close()
    with open(os.path.join(work, "seat0.log"), errors="replace") as f:
        text = f.read()
    lines = text.splitlines()
    if code != 0:
        failures.append(f"{edition} kick: seat 0 ended with {code}, not 0:\n{tail(text)}")
    if not any(RECONNECT.match(line) for line in lines):
        failures.append(f"{edition} kick: seat 0 never shows the reconnect dialog:\n{tail(text)}")
    if lines.count(VOTED_OUT) != 1:
        failures.append(f"{edition} kick: seat 0 says \"{VOTED_OUT}\" {lines.count(VOTED_OUT)} times, not once:\n"
                        f"{tail(text)}")
    own = crc_lines(text)
    if [int(CRC.match(line).group(1)) for line in own] != list(range(FRAMES)):
        failures.append(f"{edition} kick: seat 0 logs {len(own)} crc lines, not one per frame 0-{FRAMES - 1}")
    if lost_notice(1) not in lines:
        failures.append(f"{edition} kick: seat 0 never shows \"{lost_notice(1)}\":\n{tail(text)}")
    if edition == "tv2":
        for want in ("Propose_Kick_Player 1 - Seat 2.", "Destroying connection for house 1"):
            if want not in text:
                failures.append(f"{edition} kick: seat 0 never logs {want}:\n{tail(text)}")
        # The vote dropped it, not the wait's time-out.
        if "Kicking player Seat 2 from the game due to 1 votes" not in text:
            failures.append(f"{edition} kick: seat 0's debug output never names the vote:\n{tail(text)}")
    return failures


# Three seats on the eight-start map: seat 2 ("Seat 3") is stopped and stays stopped. Seats 0 and 1
# wait for it with the reconnect dialog, where each presses its name button (the list's third
# player); seat 0 presses twice before seat 1 presses. Of three players two votes drop a player.
THREE_FRAMES = 300
THIRD_NAME_BUTTON = 1601
VOTES = [("Seat 1", 1), ("Seat 2", 2)]
VOTE = re.compile(r"^net: (.+) votes (.+) out of the game \((\d+) of (\d+) players\)$")
VOTED_OUT_OF_THREE = "net: Seat 3 is voted out of the game by 2 of 3 players"


def three(program, demo, edition, work, sync_diff):
    failures = []
    scripts = {0: f"d1+1500 click @ctl={THIRD_NAME_BUTTON}\nd1+2500 click @ctl={THIRD_NAME_BUTTON}\n",
               1: f"d1+5000 click @ctl={THIRD_NAME_BUTTON}\n"}
    env = {}
    for seat, script in scripts.items():
        path = os.path.join(work, f"kick{seat}.txt")
        with open(path, "w") as f:
            f.write(script)
        env[seat] = {"TV2_NATIVE_INPUT_SCRIPT": path}
    ports = free_ports(3)
    runs = [start(program, demo, edition, work, seat, ports, THREE_FRAMES, "-DEMOAI", env.get(seat, {}),
                  map_name="DEMOMP8.MAP", peers=[p for s, p in enumerate(ports) if s != seat])
            for seat in range(3)]
    if not wait_for_frame(runs[2][0], os.path.join(work, "seat2.log"), KILL_FRAME):
        failures.append(f"{edition} three: seat 2 never reached frame {KILL_FRAME}")
    runs[2][0].send_signal(signal.SIGSTOP)
    texts = []
    for seat in (0, 1):
        process, write, log = runs[seat]
        try:
            code = seat_wait(process, work)
        except subprocess.TimeoutExpired:
            for p, _, _ in runs:
                p.kill()
            code = "killed after the time-out"
        log.close()
        with open(os.path.join(work, f"seat{seat}.log"), errors="replace") as f:
            text = f.read()
        texts.append(text)
        lines = text.splitlines()
        if code != 0:
            failures.append(f"{edition} three: seat {seat} ended with {code}, not 0:\n{tail(text)}")
        if not any(RECONNECT.match(line) for line in lines):
            failures.append(f"{edition} three: seat {seat} never shows the reconnect dialog:\n{tail(text)}")
        # Each vote is counted once, seat 0's repeated press too, in the order they were cast, and
        # the player is dropped on the second: the counts as worked out by hand.
        votes = [m.groups() for m in map(VOTE.match, lines) if m]
        want = [(voter, "Seat 3", str(count), "3") for voter, count in VOTES]
        if votes != want:
            failures.append(f"{edition} three: seat {seat} counts the votes {votes}, not {want}:\n{tail(text)}")
        if lines.count(VOTED_OUT_OF_THREE) != 1:
            failures.append(f"{edition} three: seat {seat} says \"{VOTED_OUT_OF_THREE}\" "
                            f"{lines.count(VOTED_OUT_OF_THREE)} times, not once:\n{tail(text)}")
        elif votes == want and lines.index(VOTED_OUT_OF_THREE) < max(
                i for i, line in enumerate(lines) if VOTE.match(line)):
            failures.append(f"{edition} three: seat {seat} drops Seat 3 before the second vote")
        own = [int(CRC.match(line).group(1)) for line in crc_lines(text)]
        if own != list(range(THREE_FRAMES)):
            failures.append(f"{edition} three: seat {seat} logs {len(own)} crc lines, not one per frame "
                            f"0-{THREE_FRAMES - 1}")
        if edition == "tv2":
            for want_line in ("Propose_Kick_Player 2 - Seat 3.", "Kicking player Seat 3 from the game due to 2 votes"):
                if want_line not in text:
                    failures.append(f"{edition} three: seat {seat} never logs {want_line}")
    runs[2][0].kill()
    runs[2][0].wait()
    runs[2][2].close()
    # The two seats that dropped the third play on as one game.
    for a, b in zip(crc_lines(texts[0]), crc_lines(texts[1])):
        if a != b:
            failures.append(f"{edition} three: seats 0 and 1 part at \"{a}\" / \"{b}\"")
            break
    return failures


# The multiplayer debug overlay, looked at: seat 0 plays in a window (a display server of its own,
# or TV2_TEST_DISPLAY's) with -MPDEBUG and the overlay's command on M. Its window is kept before
# the key and after it. Before: the map reaches the view's lower part. After: a black band over
# the view (472 pixels wide, the sidebar beside it) from row 300 holds the grey timing lines at the
# left (the frame, the rates, the retry times) and the opponent's column at x 100 in its house's
# colours.
OVERLAY_KEY = 77
VIEW_WIDTH = 472
# The screen the overlay's places are given for, in both editions.
OVERLAY_SCREEN = "[Video]\r\nScreenWidth=640\r\nScreenHeight=480\r\n"
OVERLAY_SCRIPT = "120 dump\n150 key M\n250 dump\n"
KEYBOARD = {"tv2": "KEYBOARD.INI", "qm": "KEYBOARDMD.INI"}


def window_shots(work, prefix, edition):
    """The window's pictures PREFIX-eN.K.bmp in the order K the program counts them from 0; copied as
    PNG files to TV2_OVERLAY_SHOTS when it is set, for looking at."""
    shots = sorted((f for f in os.listdir(work) if f.startswith(prefix) and f.endswith(".bmp")),
                   key=lambda name: int(name.split(".")[-2]))
    keep = os.environ.get("TV2_OVERLAY_SHOTS")
    if keep:
        os.makedirs(keep, exist_ok=True)
        for shot in shots:
            Image.open(os.path.join(work, shot)).save(os.path.join(keep, f"{edition}-{shot[:-4]}.png"))
    return shots


def overlay(program, demo, edition, work, sync_diff):
    from PIL import Image

    failures = []
    script = os.path.join(work, "overlay.txt")
    with open(script, "w") as f:
        f.write(OVERLAY_SCRIPT)
    prefix = os.path.join(work, "overlay")
    window = {"TV2_NATIVE_INPUT_SCRIPT": script, "SDL_VIDEODRIVER": "x11", "TV2_NATIVE_WINDOW_DUMP": prefix,
              "TV2_NATIVE_WINDOW_DUMP_MS": "100000000"}
    display = os.environ.get("TV2_TEST_DISPLAY")
    if display:
        window["DISPLAY"] = display
    wrapper = () if display else ("xvfb-run", "-a", "-s", "-screen 0 1600x1200x24")
    os.makedirs(os.path.join(work, "seat0"), exist_ok=True)
    with open(os.path.join(work, "seat0", KEYBOARD[edition]), "w") as f:
        f.write(f"[Hotkey]\nMultiplayerDebug={OVERLAY_KEY}\n")
    ports = two_ports()
    runs = [start(program, demo, edition, work, seat, ports, FRAMES, "-DEMOAI -MPDEBUG", window if seat == 0 else {},
                  wrapper=wrapper if seat == 0 else (), settings=OVERLAY_SCREEN if seat == 0 else "")
            for seat in (0, 1)]
    for seat, (process, write, log) in enumerate(runs):
        try:
            code = seat_wait(process, work)
        except subprocess.TimeoutExpired:
            for p, _, _ in runs:
                p.kill()
            code = "killed after the time-out"
        log.close()
        if code != 0:
            with open(os.path.join(work, f"seat{seat}.log"), errors="replace") as f:
                failures.append(f"{edition} overlay: seat {seat} ended with {code}:\n{tail(f.read())}")
    shots = window_shots(work, "overlay", edition)
    # The first picture is the window's first; the two the script asks for come last.
    if len(shots) < 3:
        return failures + [f"{edition} overlay: {len(shots)} pictures of the window, not the two asked for: {shots}"]
    before, after = (Image.open(os.path.join(work, shot)).convert("RGB") for shot in shots[-2:])

    def area(picture, x0, y0, x1, y1):
        """The area's pixels, in the game's 640 x 480 coordinates, and the share of them that are black."""
        sx, sy = picture.width / 640, picture.height / 480
        box = picture.crop((int(x0 * sx), int(y0 * sy), int(x1 * sx), int(y1 * sy)))
        pixels = list(box.getdata())
        return pixels, sum(1 for p in pixels if p == (0, 0, 0)) / max(1, len(pixels))

    def ink(pixels):
        """The most common colour of the pixels that are not black, and how many there are."""
        counts = {}
        for p in pixels:
            if p != (0, 0, 0):
                counts[p] = counts.get(p, 0) + 1
        return (max(counts, key=counts.get) if counts else None), sum(counts.values())

    _, black_before = area(before, 0, 300, VIEW_WIDTH, 480)
    if black_before > 0.5:
        failures.append(f"{edition} overlay: before the key the view's lower part is {black_before:.0%} black")
    band, black_after = area(after, 0, 300, VIEW_WIDTH, 480)
    if black_after < 0.8:
        failures.append(f"{edition} overlay: after the key the band from row 300 is only {black_after:.0%} black")
    grey, grey_count = ink(area(after, 0, 400, 100, 442)[0])
    # The name's row: the timing lines at the left reach past x 100 further down.
    column, column_count = ink(area(after, 100, 300, 200, 311)[0])
    left, left_count = ink(area(after, 0, 300, 100, 392)[0])
    if not grey_count or not left_count:
        failures.append(f"{edition} overlay: no timing lines at the left ({left_count} and {grey_count} pixels)")
    if not column_count:
        failures.append(f"{edition} overlay: no opponent's column at x 100")
    elif grey is not None and column == grey:
        failures.append(f"{edition} overlay: the opponent's column is drawn in the timing lines' grey {grey}")
    if grey is not None and not (abs(grey[0] - grey[1]) < 24 and abs(grey[1] - grey[2]) < 24):
        failures.append(f"{edition} overlay: the retry lines are drawn in {grey}, not a grey")
    return failures

# Seat 1's script: Escape opens the options menu (255), pictured once painted; its Leave opens the
# leave question (182), whose Leave ends the game. Each line counts from its dialog's template: a
# loaded machine may show a reconnect dialog first.
INTERNET_SCRIPT = "150 key Escape\nd@255+1000 dump\nd@255+1300 click @ctl=1314\nd@182+800 click @ctl=1737\n"
INTERNET_SCREEN = (640, 480)
STATISTICS = re.compile(r"^statistics (\d+):(.*)$")
FIELD = re.compile(r' (\w{3}[\w?]):(\d+)=("[^"]*"|\S+)')


def statistics_fields(line):
    """The packet's fields as the server printed them: tag -> (type, value)."""
    return {tag: (int(kind), value.strip('"')) for tag, kind, value in FIELD.findall(line)}


def internet(program, demo, edition, work, sync_diff):
    from PIL import Image

    failures = []
    server_program = os.environ.get("TV2_ONLINE_TEST_SERVER")
    if not server_program:
        return [f"{edition} internet: TV2_ONLINE_TEST_SERVER names no online test server"]
    server = subprocess.Popen([server_program], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    lines = []
    reader = threading.Thread(target=lambda: lines.extend(iter(server.stdout.readline, b"")), daemon=True)
    try:
        first = server.stdout.readline().decode().strip()
        if not first.startswith("TV2_NATIVE_ONLINE_SERVER="):
            return [f"{edition} internet: the server printed {first!r}"]
        reader.start()
        script = os.path.join(work, "internet.txt")
        with open(script, "w") as f:
            f.write(INTERNET_SCRIPT)
        prefix = os.path.join(work, "options")
        both = {"TV2_NATIVE_NET_INTERNET": "1", "TV2_NATIVE_ONLINE_SERVER": first.split("=", 1)[1]}
        window = dict(both, TV2_NATIVE_INPUT_SCRIPT=script, SDL_VIDEODRIVER="x11", TV2_NATIVE_WINDOW_DUMP=prefix,
                      TV2_NATIVE_WINDOW_DUMP_MS="100000000", TV2_NATIVE_DIALOG_LOG="1", TV2_NATIVE_MSG_LOG="1")
        display = os.environ.get("TV2_TEST_DISPLAY")
        if display:
            window["DISPLAY"] = display
        wrapper = () if display else ("xvfb-run", "-a", "-s", "-screen 0 1600x1200x24")
        screen = "[Video]\r\nScreenWidth=%d\r\nScreenHeight=%d\r\n" % INTERNET_SCREEN
        ports = two_ports()
        # The players' own houses (the packet lists the human players), talking directly: no packet
        # router runs on the loopback.
        runs = [start(program, demo, edition, work, seat, ports, FRAMES, "-NOROUTER", window if seat == 1 else both,
                      wrapper=wrapper if seat == 1 else (), settings=screen if seat == 1 else "")
                for seat in (0, 1)]
        texts = []
        for seat, (process, write, log) in enumerate(runs):
            try:
                seat_wait(process, work)
            except subprocess.TimeoutExpired:
                for p, _, _ in runs:
                    p.kill()
            log.close()
            with open(os.path.join(work, f"seat{seat}.log"), errors="replace") as f:
                texts.append(f.read())
            keep = os.environ.get("TV2_OVERLAY_SHOTS")
            if keep:
                os.makedirs(keep, exist_ok=True)
                shutil.copy(os.path.join(work, f"seat{seat}.log"), os.path.join(keep, f"{edition}-internet-seat{seat}.log"))
        # Datagrams on the loopback arrive at once; the server prints each within a tenth of a second.
        deadline = time.monotonic() + 30
        while len(lines) < 2 and time.monotonic() < deadline:
            time.sleep(0.2)
    finally:
        server.terminate()
        server.wait(timeout=60)
    for seat, text in enumerate(texts):
        if f"online: logged in as Seat {seat + 1}" not in text:
            failures.append(f"{edition} internet: seat {seat} did not log in as Seat {seat + 1}:\n{tail(text)}")
    packets = [STATISTICS.match(line.decode(errors="replace").rstrip("\n")) for line in lines]
    packets = [statistics_fields(m.group(2)) for m in packets if m]
    if len(packets) != 2:
        failures.append(f"{edition} internet: the server got {len(packets)} statistics packets, not 2: {lines}")
    else:
        spids = sorted(p.get("SPID", (0, None))[1] for p in packets)
        if spids != ["0", "1"]:
            failures.append(f"{edition} internet: the packets' SPID are {spids}, not 0 and 1")

        def players(p):
            return {tag: value for tag, value in p.items() if tag[:3] in ("NAM", "SID", "COL", "CTY", "TID")}

        if players(packets[0]) != players(packets[1]):
            failures.append(f"{edition} internet: the player lists differ: {players(packets[0])} / {players(packets[1])}")
        for p in packets:
            if p.get("PLRS") != (6, "2") or p.get("NAM0") != (7, "Seat 1") or p.get("NAM1") != (7, "Seat 2"):
                failures.append(f"{edition} internet: a packet names {p.get('PLRS')} players: {p.get('NAM0')}, "
                                f"{p.get('NAM1')}")
    failures += internet_menu(edition, work, texts[1] if len(texts) > 1 else "", prefix, Image)
    return failures


def internet_menu(edition, work, log, prefix, Image):
    """The options menu's picture: its strip buttons in the sidebar's strip, Resume where the
    template puts it, each caption yellow; then the menu closed and the leave question shown."""
    sys.dont_write_bytecode = True  # nothing lands in the source tree
    sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, "demo"))
    from demo_campaign_check import shown_at

    failures = []
    width, height = INTERNET_SCREEN
    at = 0
    for step in (r"dialog shown #\d+ \(template 255\)", r"dialogs: #255 closed", r"dialog shown #\d+ \(template 182\)"):
        found = re.compile(step).search(log, at)
        if found is None:
            failures.append(f"{edition} internet: seat 1 logs no {step!r} after the steps before it")
        else:
            at = found.start()
    shots = window_shots(work, "options", edition)
    if len(shots) < 2:
        return failures + [f"{edition} internet: {len(shots)} pictures of seat 1's window, not the one asked for"]
    picture = Image.open(os.path.join(work, shots[-1])).convert("RGB")
    if picture.size != (width, height):
        return failures + [f"{edition} internet: seat 1's window is {picture.size}"]
    px = picture.load()

    def yellow(p):
        return p[0] >= 240 and p[1] >= 240 and p[2] <= 16

    x = width - 147
    # The speed and latency sliders' labels (1649, 1650) are the internet game's own.
    places = [(1313, (x, 227, 140, 32)), (1314, (x, 259, 140, 32)), (1653, None), (1649, None), (1650, None)]
    for control, want in places:
        rect = shown_at(log, 255, control)
        if want is not None and rect != want:
            failures.append(f"{edition} internet: 255's {control} is shown at {rect}, not at {want}")
        if rect is None:
            continue
        x0, y0, w, h = rect
        lit = sum(1 for yy in range(y0, min(height, y0 + h)) for xx in range(x0, min(width, x0 + w))
                  if yellow(px[xx, yy]))
        if lit <= 20:
            failures.append(f"{edition} internet: 255's {control} at {rect} shows {lit} pixels of its yellow caption")
    return failures


def long_plain(program, demo, edition, work, sync_diff):
    return plain(program, demo, edition, work, sync_diff, frames=LONG_FRAMES)


CASES = {"internet": internet, "menu": menu, "silent": silent, "bad": bad, "chat": chat, "kick": kick, "three": three, "overlay": overlay, "plain": long_plain, "drop": drop,
         "desync": desync, "killed": killed, "stopped": stopped}


def main():
    if len(sys.argv) < 5:
        print(__doc__)
        return 2
    demodata, program, sync_diff, edition = sys.argv[1:5]
    cases = sys.argv[5:] or list(CASES)
    failures = []
    with tempfile.TemporaryDirectory() as work:
        demo = os.path.join(work, "demo")
        subprocess.run([demodata, demo], check=True, capture_output=True)
        for name in cases:
            for attempt in range(1, LOAD_ATTEMPTS + 1):
                case_work = os.path.join(work, name if attempt == 1 else f"{name}-{attempt}")
                os.makedirs(case_work)
                found = CASES[name](program, demo, edition, case_work, sync_diff)
                late = given_up_while_loading(case_work)
                if late is None or attempt == LOAD_ATTEMPTS:
                    break
                # The load wait's limit is a minute without progress; a machine that slow tests
                # nothing the case is about, so the case plays again.
                print(f"lockstep pair: {edition} {name}: {late}; the case plays again")
            failures += found
    for line in failures:
        print(line)
    print("lockstep pair: " + ("FAILS" if failures else "holds"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
