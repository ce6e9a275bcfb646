"""Two programs play one network skirmish on the loopback, each seat's house played by the computer.

Cases, one edition a call:
  - plain: both exit 0, every frame's "crc N X" line is there on both and the two lists are equal
    line by line, the two CRCTERMS.TXT are equal and hold buildings of both houses;
  - drop: as plain with -DROP=10 on both seats (a tenth of the datagrams lost): still equal;
  - killed: seat 1 is killed once it played frame 100; seat 0 waits for it with the reconnect
    dialog, drops it as lost and plays on alone to its last frame: exit 0, every crc line, equal
    to the lost seat's while both played;
  - stopped: seat 1 is stopped (SIGSTOP) for 5 s once it played frame 100; seat 0 waits for it
    and both go on as in plain;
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
import signal
import socket
import subprocess
import sys
import tempfile
import time

SETTINGS = {"tv2": "TV2.INI", "qm": "TV2MD.INI"}
FRAMES = 400
# Checksums are compared from 256 frames after the start; the move comes after that.
DESYNC_FRAME = 300
MAX_AHEAD, SEND_RATE = 15, 5
# The frame after which seat 1 is killed, or stopped for a while.
KILL_FRAME = 100
STOP_SECONDS = 5
# What a seat says when -DROP= makes it lose datagrams.
LOSS_WARNING = "Warning - Packet Loss Simulation mode enabled"
# The reconnect dialog's template.
RECONNECT = re.compile(r"^run-to: reached dialog .*#234$")
# The message box's template and the program's line for a network game that ended early.
MESSAGE_BOX = re.compile(r"^run-to: reached dialog .*#206$")
ENDED_EARLY = re.compile(rf"^game: the network game ended on frame (\d+), before its last frame {FRAMES}$")
# Enter answers whichever box comes first; a later box (there should be none) is answered too, so
# that nothing waits for a player who is not there.
ANSWER_BOXES = "".join(f"d{n}+1000 key Return\n" for n in (1, 2, 3))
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


def two_ports():
    a = free_base_port()
    while True:
        b = free_base_port()
        if abs(a - b) >= 8:
            return a, b


def start(program, demo, edition, work, seat, ports, frames, game_args, extra_env):
    write = os.path.join(work, f"seat{seat}")
    os.makedirs(write, exist_ok=True)
    with open(os.path.join(write, SETTINGS[edition]), "w", newline="") as f:
        f.write("[Skirmish]\r\nUnitCount=3\r\n")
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
    other = ports[1 - seat]
    command = [program, "--game=" + edition, "--data-dir", os.path.join(demo, edition), "--write-dir=" + write,
               "--skirmish=DEMOMP2.MAP", f"--net-seat={seat}", f"--net-peers=127.0.0.1:{other}",
               "--run-to=frames", f"--skirmish-frames={frames}", f"--run-seconds={TIMEOUT}",
               "--game-args=" + game_args]
    log = open(os.path.join(work, f"seat{seat}.log"), "wb")
    return subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT), write, log


def wait_for_frame(process, log_path, frame):
    """True once the seat's log holds the crc line of `frame`; false when the seat ended first."""
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline and process.poll() is None:
        with open(log_path, errors="replace") as f:
            if any(line.startswith(f"crc {frame} ") for line in f):
                return True
        time.sleep(0.5)
    return False


def pair(program, demo, edition, work, frames, game_args="-DEMOAI", env1=None, env_both=None, during=None):
    ports = two_ports()
    runs = [start(program, demo, edition, work, seat, ports, frames, game_args,
                  dict(env_both or {}, **(env1 if seat == 1 and env1 else {})))
            for seat in (0, 1)]
    if during is not None:
        during(runs)
    results = []
    for seat, (process, write, log) in enumerate(runs):
        try:
            code = process.wait(timeout=TIMEOUT + 120)
        except subprocess.TimeoutExpired:
            for p, _, _ in runs:
                p.kill()
            code = "killed after the time-out"
        log.close()
        with open(os.path.join(work, f"seat{seat}.log"), errors="replace") as f:
            text = f.read()
        results.append((code, write, text))
    return results


def crc_lines(text):
    return [line for line in text.splitlines() if CRC.match(line)]


def tail(text):
    return text[-3000:]


def plain(program, demo, edition, work, sync_diff, game_args="-DEMOAI", name="plain", during=None):
    failures = []
    frames = FRAMES
    results = pair(program, demo, edition, work, frames, game_args, during=during)
    lists = []
    for seat, (code, write, text) in enumerate(results):
        if code != 0:
            failures.append(f"{edition} {name}: seat {seat} ended with {code}:\n{tail(text)}")
        # A seat that gave the other up while loading plays alone, and its checksums prove nothing.
        for line in text.splitlines():
            if "failed to make it into the game" in line:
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
        if len(builders) < 2:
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
                   {"TV2_NATIVE_INPUT_SCRIPT": script})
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
        code = process.wait(timeout=TIMEOUT + 120)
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
    # The base edition names the drop in its debug output.
    if edition == "tv2":
        for want in ("Destroying connection for house 1", "'TXT_CONNECTION_LOST'"):
            if want not in text:
                failures.append(f"{edition} killed: seat 0 never logs {want}:\n{tail(text)}")
    return failures


def drop(program, demo, edition, work, sync_diff):
    # -DROP= comes last: a later switch would set the loss back to none.
    failures = plain(program, demo, edition, work, sync_diff, "-DEMOAI -DROP=10", "drop")
    for seat in (0, 1):
        with open(os.path.join(work, f"seat{seat}.log"), errors="replace") as f:
            if LOSS_WARNING not in f.read():
                failures.append(f"{edition} drop: seat {seat} never warns that it loses packets")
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


CASES = {"plain": plain, "drop": drop, "desync": desync, "killed": killed, "stopped": stopped}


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
            case_work = os.path.join(work, name)
            os.makedirs(case_work)
            failures += CASES[name](program, demo, edition, case_work, sync_diff)
    for line in failures:
        print(line)
    print("lockstep pair: " + ("FAILS" if failures else "holds"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
