"""Two programs play one network skirmish on the loopback, as lockstep_pair.py starts them; seat 0
is sent to the background by its input script at loop frame BACKGROUND_FRAME with a background time
of BACKGROUND_SECONDS (TV2_NATIVE_TEST_BACKGROUND_SECONDS). The game runs on there; once less than
5 s are left the host leaves the network game through the engine (its exit event queued), says so
and the program ends before its last frame. Seat 1 executes that exit on the same frame (the base
edition names it in its debug output), its checksums equal to seat 0's while both played, and plays
on: in the base edition it drops the player's connection, says the player left and plays to its
last frame; in the expansion the leaving house, with no other human house left (both seats are
played by the computer), is flagged to die, so seat 1 plays on until its house wins. One edition a
call.

usage: background_pair.py TV2_DEMODATA TV2_NATIVE EDITION"""
import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lockstep_pair  # noqa: E402

BACKGROUND_FRAME = 150
BACKGROUND_SECONDS = 6
WENT = ("host: background (network game: the game runs on; background time asked "
        f"{BACKGROUND_SECONDS} s)")
EXIT = re.compile(r"^Processing EXIT event on frame (\d+)$")
# The notice seat 1 shows as it drops the player who left: the demo's text under the name of seat
# 0's house, which the computer plays.
LEFT_NOTICE = "game: the notice for house 0: Computer has left the game."
WON = re.compile(r"^game: DemoRival wins at frame (\d+): DemoHouse defeated$")
LEFT = re.compile(r"^host: background time nearly up \((-?\d+\.\d) s left\): left the network game, "
                  r"holding in \d+ ms$")


def background(program, demo, edition, work):
    failures = []
    script = os.path.join(work, "background.txt")
    with open(script, "w") as f:
        f.write(f"{BACKGROUND_FRAME} background\n")
    frames = lockstep_pair.FRAMES
    ports = lockstep_pair.two_ports()
    seat0 = {"TV2_NATIVE_INPUT_SCRIPT": script, "TV2_NATIVE_TEST_BACKGROUND_SECONDS": str(BACKGROUND_SECONDS)}
    runs = [lockstep_pair.start(program, demo, edition, work, seat, ports, frames, "-DEMOAI",
                                seat0 if seat == 0 else {})
            for seat in (0, 1)]
    results = []
    for seat, (process, write, log) in enumerate(runs):
        try:
            code = process.wait(timeout=lockstep_pair.TIMEOUT + 120)
        except subprocess.TimeoutExpired:
            for p, _, _ in runs:
                p.kill()
            code = "killed after the time-out"
        log.close()
        with open(os.path.join(work, f"seat{seat}.log"), errors="replace") as f:
            results.append((code, f.read()))
    (code0, text0), (code1, text1) = results
    lines0 = text0.splitlines()
    if WENT not in lines0:
        failures.append(f"{edition}: seat 0 never says \"{WENT}\":\n{lockstep_pair.tail(text0)}")
    left = [float(m.group(1)) for m in map(LEFT.match, lines0) if m]
    if len(left) != 1 or not 0 <= left[0] < 5:
        failures.append(f"{edition}: seat 0 does not leave once, with less than 5 s left ({left}):\n"
                        f"{lockstep_pair.tail(text0)}")
    ended = [int(m.group(1)) for m in map(lockstep_pair.ENDED_EARLY.match, lines0) if m]
    own0 = lockstep_pair.crc_lines(text0)
    played0 = [int(lockstep_pair.CRC.match(line).group(1)) for line in own0]
    if len(ended) != 1 or not played0 or not BACKGROUND_FRAME // 2 <= played0[-1] < frames - 1:
        failures.append(f"{edition}: seat 0 does not end its game early after the background (end lines {ended}, "
                        f"last crc frame {played0[-1:] }, status {code0}):\n{lockstep_pair.tail(text0)}")
    lines1 = text1.splitlines()
    # The base edition names the events it executes in its debug output.
    exits = [[int(m.group(1)) for m in map(EXIT.match, lines) if m] for lines in (lines0, lines1)]
    if edition == "tv2" and (len(exits[1]) != 1 or exits[0] != exits[1]):
        failures.append(f"{edition}: the seats execute the exit on frames {exits[0]} and {exits[1]}, not on one")
    own1 = lockstep_pair.crc_lines(text1)
    played1 = [int(lockstep_pair.CRC.match(line).group(1)) for line in own1]
    if played1 != list(range(len(played1))) or not played0 or len(played1) <= played0[-1] + 1:
        failures.append(f"{edition}: seat 1 logs {len(own1)} crc lines, not one a frame on past seat 0's last")
    if edition == "tv2":
        if code1 != 0 or played1 != list(range(frames)):
            failures.append(f"{edition}: seat 1 ended with {code1} after {len(own1)} frames, not 0 after {frames}:\n"
                            f"{lockstep_pair.tail(text1)}")
        if "Destroying connection for house 0" not in text1:
            failures.append(f"{edition}: seat 1 never logs the drop of house 0:\n{lockstep_pair.tail(text1)}")
        if LEFT_NOTICE not in lines1:
            failures.append(f"{edition}: seat 1 never shows \"{LEFT_NOTICE}\":\n{lockstep_pair.tail(text1)}")
    else:
        won = [int(m.group(1)) for m in map(WON.match, lines1) if m]
        if len(won) != 1 or not ended or won[0] < ended[0]:
            failures.append(f"{edition}: seat 1's house does not win after the exit (wins {won}):\n"
                            f"{lockstep_pair.tail(text1)}")
    for a, b in zip(own0, own1):
        if a != b:
            failures.append(f"{edition}: the seats part at \"{a}\" / \"{b}\" while both played")
            break
    return failures


def main():
    if len(sys.argv) != 4 or sys.argv[3] not in lockstep_pair.SETTINGS:
        print(__doc__)
        return 2
    demodata, program, edition = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as work:
        demo = os.path.join(work, "demo")
        subprocess.run([demodata, demo], check=True, capture_output=True)
        case_work = os.path.join(work, "background")
        os.makedirs(case_work)
        failures = background(program, demo, edition, case_work)
    for line in failures:
        print(line)
    print("background pair: " + ("FAILS" if failures else "holds"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
