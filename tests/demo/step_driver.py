#!/usr/bin/env python3
"""Drives the demo skirmish of both editions through the step server's socket with python3's own
socket client: ticks and loop frames of "advance", the state report against the object list,
an order's news, queued input and the loop frames it plays at, the refusals, a client that leaves
mid-line, game over by a forced end while an "advance" runs, and "quit" on a second run. The live
run's record file then replays without a socket to the same frame checksums and harness lines, and
a run that steps a second scenario the demo does not have plays to the golden checksums.

usage: step_driver.py TV2_DEMODATA TV2_NATIVE
"""
import os
import re
import socket
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # nothing lands in the source tree
from demo_run_check import SEEDS, demo_environment, golden  # noqa: E402

# The name the player's house goes by once the computer has taken it over.
PLAYER = "Computer"

# A bound for a request that hangs, not a speed: an "advance 200" of the sanitizer build on two
# loaded cores takes tens of seconds.
REQUEST_SECONDS = 120
# A bound for a program that never serves, not a speed: the sanitizer build's start-up on two
# loaded cores has taken a minute before its socket is there.
START_SECONDS = 300
MAX_REQUESTS = 400
# Past the runs' own limit (--run-seconds=600): a whole demo of the sanitizer build, a minute's
# start-up and frames at a third of the pace took more than five minutes.
RUN_SECONDS = 900
FORCE_END_TICK = 40


class Driver:
    """One client; every request waits at most REQUEST_SECONDS for its terminator line."""
    sent = 0

    def __init__(self, path, process=None):
        """Waits for the server as long as `process` (the program that serves it) runs, at most
        START_SECONDS."""
        deadline = time.monotonic() + START_SECONDS

        def waited(what):
            if process is not None and process.poll() is not None:
                raise RuntimeError(f"the program ended with status {process.returncode} before {what}")
            if time.monotonic() > deadline:
                raise RuntimeError(f"no {what} within {START_SECONDS} s")
            time.sleep(0.05)
        while not os.path.exists(path):
            waited(f"socket at {path}")
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.settimeout(REQUEST_SECONDS)
        while True:
            try:
                self.sock.connect(path)
                break
            except (ConnectionRefusedError, FileNotFoundError):
                waited(f"server listening at {path}")
        self.pending = b""

    def raw(self, data):
        Driver.sent += 1
        if Driver.sent > MAX_REQUESTS:
            raise RuntimeError("more than the requests allowed")
        self.sock.sendall(data)

    def reply(self):
        """The lines up to the terminator."""
        lines = []
        while True:
            while b"\n" not in self.pending:
                chunk = self.sock.recv(65536)
                if not chunk:
                    raise RuntimeError("the server closed the socket; so far: " + repr(lines))
                self.pending += chunk
            line, self.pending = self.pending.split(b"\n", 1)
            text = line.decode("latin-1")
            if text == ".":
                return lines
            lines.append(text)

    def ask(self, command):
        self.raw(command.encode() + b"\n")
        return self.reply()

    def close(self):
        self.sock.close()


def environment(edition, work, extra):
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=work,
               TV2_NATIVE_SETTINGS=os.path.join(work, "settings-" + edition), TMPDIR=work,
               TV2_NATIVE_UNCAPPED="1")
    for key in [k for k in env if k.startswith("TV2_NATIVE_STEP") or k in ("TV2_NATIVE_FORCE_END",)]:
        del env[key]
    env.pop("TV2_NATIVE_DEBUG_LOG", None)
    env.pop("TV2_NATIVE_CRC_LOG", None)
    env.update(demo_environment(edition))
    env.update(extra)
    return env


def start(program, edition, demo, work, name, extra):
    write = os.path.join(work, "write", edition, name)
    os.makedirs(write)
    log = open(os.path.join(work, f"{edition}-{name}.log"), "w+")
    command = [program, f"--game={edition}", "--data-dir", os.path.join(demo, edition), f"--write-dir={write}",
               "--run-seconds=600", "--game-args=-ATTRACT -SPEEDCONTROL -DEMOAI", "--run-to=menu-return"]
    process = subprocess.Popen(command, env=environment(edition, work, extra), stdout=log, stderr=subprocess.STDOUT)
    return process, log


def finish(process, log):
    try:
        status = process.wait(timeout=RUN_SECONDS)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        status = "killed"
    log.seek(0)
    return status, log.read()


def crc_lines(output):
    return [line for line in output.splitlines() if line.startswith("crc ")]


def harness_lines(output):
    """The harness lines with the addresses of objects, which differ from run to run, left out."""
    return [re.sub(r" &0x[0-9a-f]+", "", line) for line in output.splitlines() if line.startswith("harness-")]


def live_run(program, edition, demo, work, expect):
    qm = edition == "qm"
    sock = os.path.join(work, f"{edition}.sock")
    record = os.path.join(work, f"{edition}-record.txt")
    # The demo's scenario starts at loop frame 1 in both editions (checked below from the log).
    base_guess = 1
    extra = {"TV2_NATIVE_STEP": sock, "TV2_NATIVE_STEP_RECORD": record, "TV2_NATIVE_STEP_TRACE": "1",
             "TV2_NATIVE_FORCE_END": str(base_guess + FORCE_END_TICK)}
    process, log = start(program, edition, demo, work, "live", extra)
    transcript = []

    def ask(driver, command):
        lines = driver.ask(command)
        transcript.append((command, lines))
        return lines

    try:
        d = Driver(sock, process)
        # 1. Ten frames from tick 0; the first active frame reports the planning mode.
        first = ask(d, "advance 10")
        m = re.fullmatch(r"tick 10 loop (\d+) game (\d+)", first[0]) if first else None
        expect(m is not None, f"{edition}: advance 10 answered {first}")
        loop10, game10 = (int(m.group(1)), int(m.group(2))) if m else (0, 0)
        game0 = game10 - 10
        expect("news 0 planning off" in first, f"{edition}: no planning news in {first}")
        # 2. No number, 0 and 1 are one frame each.
        for command, tick in (("advance", 11), ("advance 0", 12), ("advance 1", 13)):
            got = ask(d, command)
            expect(got[:1] == [f"tick {tick} loop {loop10 + tick - 10} game {game0 + tick}"],
                   f"{edition}: {command} answered {got}")
        # 3. The state report: its first line, the houses, and the object list of "objects".
        state = ask(d, "state")
        head = f"scenario DEMO20.MAP loop 13 game {game0 + 13} over 0 win 0 lose 0 clock "
        expect(state and state[0].startswith(head), f"{edition}: state begins {state[:1]}, not {head!r}")
        # The player's house, which "-DEMOAI" hands to the computer, goes by the computer's name.
        expect(any(line.startswith(f"house h0 {PLAYER} player ") for line in state),
               f"{edition}: no player house line in {state}")
        expect(any(line.startswith("house h1 DemoRival enemy ") for line in state),
               f"{edition}: no rival house line in {state}")
        expect(("planning 0" in state) != qm, f"{edition}: the planning line is the base edition's alone")
        objects = ask(d, "objects")
        expect(len(objects) > 0 and all(line.startswith("obj ") for line in objects),
               f"{edition}: objects gave {objects}")
        tail = [line for line in state if line.startswith("obj ") or line.startswith("trig ")]
        expect(state[-len(tail):] == tail and [line for line in tail if line.startswith("obj ")] == objects,
               f"{edition}: the state's obj lines are not those of objects at the same tick")
        # 4. An order, and the object it made as news of the next frame.
        order = "order spawn DTANK near DHARV 1 0" if qm else "order spawn DTANK 1 0"
        got = ask(d, order)
        # The reply is what the order did: its own lines, then its result.
        expect(len(got) >= 2 and got[-1].startswith("order done: ") and
               all(line.startswith("order said ") for line in got[:-1]) and
               any(re.match(r"order said harness-spawn DTANK h\d+ @\d+,\d+", line) for line in got[:-1]),
               f"{edition}: {order} answered {got}")
        got = ask(d, "advance 1")
        expect(got[:1] == [f"tick 14 loop {loop10 + 4} game {game0 + 14}"], f"{edition}: advance after the order: {got}")
        expect(any(re.fullmatch(rf"news 14 appeared {PLAYER} DTANK @\d+,\d+", line) for line in got),
               f"{edition}: no news of the spawned tank in {got}")
        # 5. A click eleven frames on: four events from tick 25.
        got = ask(d, "input +10 click @DTANK")
        expect(got == ["input 4 events from tick 25"], f"{edition}: input answered {got}")
        # 6. A view move and the refusals.
        got = ask(d, "look 20 20")
        expect(len(got) == 1 and got[0].startswith("look @20,20: view "), f"{edition}: look answered {got}")
        got = ask(d, "frob")
        expect(got == ["error unknown command: frob"], f"{edition}: frob answered {got}")
        got = ask(d, "input key escape")
        expect(got == ["error key Escape refused: it opens a modal dialog the step server cannot serve through"],
               f"{edition}: escape answered {got}")
        d.raw(b"x" * 400 + b"\nstate\n")
        refused, after = d.reply(), d.reply()
        expect(refused == ["error line too long: more than 319 characters"], f"{edition}: a long line gave {refused}")
        expect(after[:1] and after[0].startswith("scenario DEMO20.MAP loop 14 "), f"{edition}: state after it: {after[:1]}")
        got = ask(d, "cell 10 10 20")
        expect(len(got) == 25 and all(len(line.split()) == 2 + 25 for line in got) and got[0].startswith("row -2:"),
               f"{edition}: cell 10 10 20 gave {len(got)} rows")
        got = ask(d, "terrain 5 0 3 0")
        expect(got == ["t  0 "], f"{edition}: terrain 5 0 3 0 gave {got}")
        got = ask(d, "buildable NOSUCH")
        expect(got == ["error no building type NOSUCH"], f"{edition}: buildable NOSUCH gave {got}")
        mapfile = os.path.join(work, f"{edition}-map.out")
        got = ask(d, f"mapfile {mapfile}")
        size = os.path.getsize(mapfile) if os.path.exists(mapfile) else -1
        expect(got == [f"mapfile DEMO20.MAP {size} bytes -> {mapfile}"] and size > 0,
               f"{edition}: mapfile gave {got}")
        # 7. A client that leaves with half a line: nothing of it runs.
        d.raw(b"adv")
        d.close()
        d = Driver(sock)
        got = ask(d, "advance 5")
        expect(got[:1] == [f"tick 19 loop {loop10 + 9} game {game0 + 19}"], f"{edition}: the second client got {got}")
        # 8. The forced end answers the advance in progress at once.
        got = ask(d, "advance 50")
        end = f"tick {FORCE_END_TICK} loop {loop10 + FORCE_END_TICK - 10} game {game0 + FORCE_END_TICK} over win"
        expect(got[:1] == [end], f"{edition}: advance over the end gave {got[:1]}, not {end!r}")
        got = ask(d, "advance 5")
        expect(got == [end], f"{edition}: advance after the end gave {got}")
        got = ask(d, "state")
        expect(got[:1] and got[0].startswith(f"scenario DEMO20.MAP loop {FORCE_END_TICK} ") and " over 1 win 1 " in got[0],
               f"{edition}: state after the end: {got[:1]}")
        d.close()
    except (OSError, RuntimeError) as e:
        expect(False, f"{edition}: the live run's driver failed: {e!r}; transcript {transcript}")
        process.kill()
    status, output = finish(process, log)
    m = re.search(r"step: DEMO20\.MAP from loop frame (\d+) \(scenario 1 of the run\)", output)
    expect(m is not None and int(m.group(1)) == base_guess, f"{edition}: the scenario's first loop frame", output)
    expect(status == 0, f"{edition}: the live run ended with {status}", output)
    expect(f"step: game over at tick {FORCE_END_TICK} (win)" in output, f"{edition}: no game-over line", output)
    # The click's four events play at ticks 25, 27, 31 and 45 (their loop frames).
    played = sorted({int(x) for x in re.findall(r"step-input: frame \d+ plays event \d+ \(for (\d+)\)", output)})
    wanted = [base_guess + t for t in (25, 27, 31, 45)]
    expect(all(f in played for f in wanted), f"{edition}: the click played at {played}, not {wanted}", output)
    expect(len(crc_lines(output)) > FORCE_END_TICK, f"{edition}: the game did not run on after the driver left", output)
    recorded = open(record).read() if os.path.exists(record) else ""
    lines = recorded.splitlines()
    expect(lines[:1] == ["# DEMO20.MAP: ticks are loop frames from the scenario's first"], f"{edition}: record head",
           recorded)
    for want in (f"13 {order}", "14 input +10 click @DTANK", "14 look 20 20", f"{FORCE_END_TICK} # game over: won"):
        expect(want in lines, f"{edition}: the record lacks {want!r}", recorded)
    for never in ("state", "advance", "frob", "objects", "cell", "mapfile", "adv"):
        expect(not any(line.split(" ", 1)[-1].startswith(never) for line in lines[1:]),
               f"{edition}: the record holds a {never!r} line", recorded)
    return output, record


def replay_run(program, edition, demo, work, live_output, record, expect):
    extra = {"TV2_NATIVE_STEP_REPLAY": record, "TV2_NATIVE_STEP_TRACE": "1",
             "TV2_NATIVE_FORCE_END": str(1 + FORCE_END_TICK)}
    process, log = start(program, edition, demo, work, "replay", extra)
    status, output = finish(process, log)
    expect(status == 0, f"{edition}: the replay ended with {status}", output)
    expect(crc_lines(output) == crc_lines(live_output) and crc_lines(output),
           f"{edition}: the replay's crc lines differ from the live run's", output)
    expect(harness_lines(output) == harness_lines(live_output) and harness_lines(output),
           f"{edition}: the replay's harness lines differ: {harness_lines(output)} / {harness_lines(live_output)}",
           output)
    expect(f"step-replay {FORCE_END_TICK}: not a recorded command: " in output,
           f"{edition}: the game-over line was not refused", output)
    expect(f"step-replay: game over at tick {FORCE_END_TICK} (win)" in output, f"{edition}: no replay game over",
           output)


def quit_run(program, edition, demo, work, expect):
    sock = os.path.join(work, f"{edition}-quit.sock")
    process, log = start(program, edition, demo, work, "quit", {"TV2_NATIVE_STEP": sock})
    try:
        d = Driver(sock, process)
        d.ask("advance 3")
        got = d.ask("quit")
        expect(got == ["quit at frame 3"], f"{edition}: quit answered {got}")
        d.close()
    except (OSError, RuntimeError) as e:
        expect(False, f"{edition}: the quit run's driver failed: {e!r}")
        process.kill()
    status, output = finish(process, log)
    expect(status == 0 and "step: quit at frame 3" in output, f"{edition}: quit ended with {status}", output)
    expect("app: WinMain returned" not in output, f"{edition}: quit ran the game's exit", output)


def unheld_run(program, edition, demo, work, expect):
    """The second scenario of a run of one is never held: the game plays as without a server, to
    the golden checksums, and no driver is waited for."""
    sock = os.path.join(work, f"{edition}-unheld.sock")
    process, log = start(program, edition, demo, work, "unheld", {"TV2_NATIVE_STEP": sock, "TV2_NATIVE_STEP_MISSION": "2"})
    status, output = finish(process, log)
    expect(status == 0, f"{edition}: the unheld run ended with {status}", output)
    expect(f"step: serving on {sock}" in output and "step: DEMO20.MAP from loop frame" not in output,
           f"{edition}: the unheld run held a scenario", output)
    expect(crc_lines(output) == golden(edition, SEEDS[0]), f"{edition}: the unheld run's crc lines are not the golden ones",
           output)


def main():
    demodata, program = sys.argv[1], sys.argv[2]
    failures = []

    def expect(condition, what, output=""):
        if not condition:
            failures.append(f"{what}\n--- output:\n{output[-6000:]}")

    with tempfile.TemporaryDirectory(prefix=f"step-driver-{os.getpid()}-") as work:
        demo = os.path.join(work, "demo")
        subprocess.run([demodata, demo], check=True, stdout=subprocess.DEVNULL)
        for edition in ("tv2", "qm"):
            live_output, record = live_run(program, edition, demo, work, expect)
            replay_run(program, edition, demo, work, live_output, record, expect)
            quit_run(program, edition, demo, work, expect)
            unheld_run(program, edition, demo, work, expect)
    for failure in failures:
        print("FAIL:", failure)
    print(f"step_driver: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
