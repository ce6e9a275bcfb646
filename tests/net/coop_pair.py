"""Two programs meet in the local-network lobby as lobby_pair.py has them meet, and play the first
map of the demo data's co-operative campaign to its won end, every step through the menus' input
path:
  - the host ("Ann") opens the network game and creates a game; in its lobby it presses Choose
    map: the map dialog (107) lists the game modes and the maps of the chosen one; the host picks
    the co-operative mode (the list's second row), whose map list holds the campaign's row, and
    presses Use map: the dialog takes mode 7 and the campaign's first map DEMOCO1.MAP;
  - the guest ("Bob") joins, accepts, and the host's Go starts the game with both players;
  - both load DEMOCO1.MAP and play it in lock-step: every frame's "crc N X" line from the load on
    is there on both up to the win, and the two lists are equal line by line;
  - the map's trigger wins it for the two players (13 seconds of play: frame 195 and the
    look-ahead): both programs end the game won after the same frame (the base edition logs the
    frame it was won at), advance the campaign and write "coopsave.ini": the campaign DEMOCOOP
    (type 0) on its second map (CurrentMap 1), each program's own player first, with the same
    per-player countries, colours and scores;
  - both show "The campaign is saved." (TXT_COOP_SAVE_SUCCESS) in the game's message list;
  - both show the score screen between maps (3014) and each player presses Continue there (the
    host again and again: the expansion's button stays disabled once pressed, the base edition's
    toggles, and each toggle to ready checks whether all are ready); both start the campaign's
    second map DEMOCO2.MAP from it without going back to the game list, and play it in lock-step
    with equal checksums, neither dropping the other while it loads, until its trigger loses it
    with both players standing (20 seconds: frame 300 and the look-ahead);
  - the lost map does not advance the campaign: neither program saves again ("coopsave.ini" is
    the same file with the same contents) nor says so; both show the score screen again, go on
    from it and start DEMOCO2.MAP once more;
  - this time the guest's player clicks its base vehicle twice (select, deploy) as soon as the
    map shows: the map's second trigger wins it once the players' first house (the guest's, of
    the lower colour) has a yard, before the loss; both play it with equal checksums to the same
    won end; it was the campaign's last map: both say the campaign is saved (the base edition saves
    it past its last map, CurrentMap 2; the expansion leaves the complete campaign's file as it
    was), show the score screen with no map to follow, where each player leaves with Quit, and
    then the campaign's final screen (3015), which each closes.
No program may meet a sanitizer report.

usage: coop_pair.py TV2_DEMODATA TV2_NATIVE EDITION"""
import os
import re
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import lobby_pair  # noqa: E402
from lobby_pair import (CRC, GAME_ROW, GUEST_STARTED, SETTINGS, STARTED, game_crcs, read, stop, tail,  # noqa: E402
                        two_ports, wait_for, wait_for_frame)

HOST, GUEST = "Ann", "Bob"
CHOICES = {"host": ("DemoHouse", 1), "guest": ("DemoRival", 0)}
# The mode list's second row (the co-operative mode) lies this far above the list's centre.
COOP_ROW = "@ctl=1771/0,-21"
TAKEN = "lobby: the map dialog takes mode 7 and map DEMOCO1.MAP"
LOADED = "scenario: DEMOCO1.MAP starts"
NEXT_LOADED = "scenario: DEMOCO2.MAP starts"
SCORE_SCREEN = "(template 3014)"
LOBBY_AGAIN = "(template 187)"
WON = re.compile(r"^game-over: player wins at frame (\d+)$", re.M)
LOST = re.compile(r"^game-over: player loses at frame (\d+)$", re.M)
SAVED = "messages: The campaign is saved."
# Each house's start as the program logs it at a map's start: the first start is drawn at random.
STARTS = re.compile(r"^scenario: house \d+ \(.*\) starts at cell -?\d+,-?\d+$", re.M)
END_SCREEN = "(template 3015)"
END_CLOSED = "dialogs: #3015 closed"
# The second map's trigger loses it at 20 seconds.
LOSE_FRAME = 300
# The trigger's 13 seconds are frame 195; the end comes within the game's look-ahead after it.
TRIGGER_FRAME = 195
MOST_AHEAD = 250
START_SECONDS = 420
PLAY_SECONDS = 600
TIMEOUT = 900
# The host's first Go comes once the guest has had time to start, join and accept; a Go before
# the acceptance is refused and re-enabled, so it is pressed again.
FIRST_GO_MS = 35000
GO_REPEAT_MS = 10000
GO_PRESSES = 10
# Each player goes on from the score screen between maps once it has shown.
CONTINUE_MS = 4000
CONTINUE_PRESSES = 60
DEPLOY_FROM_MS = 6000
DEPLOY_TO_MS = 60000
DEPLOY_REPEAT_MS = 1000
# The guest's key that centres the view on its base (the keyboard file's number is the key's).
CENTRE_KEY = "H"
KEYBOARD = {"tv2": "KEYBOARD.INI", "qm": "KEYBOARDMD.INI"}


def host_script(edition):
    # d1 the main menu, d2 the game list, d3 the lobby, d4 the map dialog over it, d5 the lobby
    # again, d6 and d7 the score screens between maps, d8 the one after the last map, d9 the
    # campaign's final screen.
    lines = ["d1+1500 click @ctl=1400", "d2+2000 click @ctl=1740", "d3+3000 click @ctl=1450",
             f"d4+2500 click {COOP_ROW}", "d4+5000 click @ctl=1733"]
    # The script plays its lines in order, so the presses meant for the score screen are timed
    # from the lobby as the Go presses are, in one sorted list: the expansion's host goes on from
    # the score screen with whichever lands while it shows (the button stays disabled once
    # pressed); a press with no such button on the screen finds no point and does nothing.
    # The host goes on with whichever lands while a score screen shows: the expansion's button
    # stays disabled once pressed; the base edition's toggles, and the press that makes the host
    # ready while the guest is leaves, as does the guest's readiness while the host is ready.
    presses = [(FIRST_GO_MS + n * GO_REPEAT_MS, "1416") for n in range(GO_PRESSES)]
    presses += [(FIRST_GO_MS + 5000 + n * GO_REPEAT_MS, "1745") for n in range(CONTINUE_PRESSES)]
    lines += [f"d3+{ms} click @ctl={control}" for ms, control in sorted(presses)]
    # Quit is pressed on the last score screen only, whenever it shows: a loose line neither waits
    # for the presses before it nor holds back those after it.
    lines += [f"a8+{CONTINUE_MS} click @ctl=1472", f"a9+{CONTINUE_MS} click @ctl=1745"]
    return "\n".join(lines) + "\n"


def guest_script():
    lines = ["d1+1500 click @ctl=1400", f"d2+8000 click {GAME_ROW}", "d2+10000 click @ctl=1741",
             "d3+12000 click @ctl=1439", "d3+20000 click @ctl=1439",
             f"d4+{CONTINUE_MS} click @ctl=1745", f"d5+{CONTINUE_MS} click @ctl=1745"]
    # The lost map played again: every second from shortly after the guest's Continue on, the
    # view is centred on the base (the player's key for it) and the base vehicle clicked (a click
    # finds no vehicle while none is drawn; the first selects it, the next deploys it). Quit on the last
    # score screen and the final screen closed are loose lines: they go whenever those show.
    for ms in range(DEPLOY_FROM_MS, DEPLOY_TO_MS, DEPLOY_REPEAT_MS):
        lines += [f"d5+{ms} key {CENTRE_KEY}", f"d5+{ms + DEPLOY_REPEAT_MS // 2} click @DMCV"]
    lines += [f"a6+{CONTINUE_MS} click @ctl=1472", f"a7+{CONTINUE_MS} click @ctl=1745"]
    return "\n".join(lines) + "\n"


def start(program, demo, edition, work, name, ports, own):
    write = os.path.join(work, "write-" + name)
    os.makedirs(write, exist_ok=True)
    handle = "".join(f"{ord(c):x}," for c in (HOST if name == "host" else GUEST))
    with open(os.path.join(write, SETTINGS[edition]), "w", newline="") as f:
        side, color = CHOICES[name]
        f.write(f"[MultiPlayer]\r\nHandle={handle}\r\nSide={side}\r\nSideEx=-1\r\nColor={color}\r\nColorEx=-1\r\n")
        # The co-operative maps start each house with its base vehicle alone; the host's game
        # drops no crates either, a crate being an overlay no yard may be placed on. So whatever
        # start a run gives the guest, nothing stands where its yard goes.
        if name == "host":
            f.write("[LAN]\r\nUnitCount=1\r\nCratesAppear=no\r\n")
    if name == "guest":
        with open(os.path.join(write, KEYBOARD[edition]), "w", newline="") as f:
            f.write(f"[Hotkey]\r\nCenterBase={ord(CENTRE_KEY)}\r\n")
    script = os.path.join(work, name + ".script")
    with open(script, "w") as f:
        f.write(host_script(edition) if name == "host" else guest_script())
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy", HOME=os.path.join(work, "home-" + name),
               TMPDIR=work, TV2_NATIVE_SETTINGS=os.path.join(work, "settings-" + name),
               TV2_NATIVE_IPX_PORT=str(ports[own]), TV2_NATIVE_TEST_NO_BROADCAST="1",
               TV2_NATIVE_DIALOG_LOG="1", TV2_NATIVE_UNCAPPED="1", TV2_NATIVE_ENHANCEMENTS="zoomgestures=off",
               TV2_NATIVE_CRC_LOG="1")
    os.makedirs(env["HOME"], exist_ok=True)
    for key in ("TV2_NATIVE_DEBUG_LOG", "TV2_NATIVE_INPUT_SCRIPT", "TV2_NATIVE_ORDERS", "TV2_NATIVE_TEST_DESYNC"):
        env.pop(key, None)
    if edition == "tv2":
        env["TV2_NATIVE_DEBUG_LOG"] = "1"
    command = [program, "--game=" + edition, "--data-dir", os.path.join(demo, edition), "--write-dir=" + write,
               f"--net-peers=127.0.0.1:{ports[1 - own]}", "--run-to=session-end",
               f"--run-seconds={TIMEOUT}", "--input-script=" + script]
    # For looking at the host's screens by hand: TV2_PAIR_WINDOW_SHOTS names a folder, and the host
    # plays in a window of the caller's X display, dumped every two seconds.
    shots = os.environ.get("TV2_PAIR_WINDOW_SHOTS")
    if shots and name == "host":
        os.makedirs(shots, exist_ok=True)
        env.update(SDL_VIDEODRIVER="x11", TV2_NATIVE_WINDOW_DUMP=os.path.join(shots, edition),
                   TV2_NATIVE_WINDOW_DUMP_MS="2000")
        lsan = os.environ.get("LSAN_OPTIONS", "")
        env["LSAN_OPTIONS"] = (lsan + ":" if lsan else "") + f"suppressions={lobby_pair.DISPLAY_LEAKS}:print_suppressions=0"
    log_path = os.path.join(work, name + ".log")
    log = open(log_path, "wb")
    return subprocess.Popen(command, env=env, stdout=log, stderr=subprocess.STDOUT), log, log_path


def played_frames(text, marker):
    """How many of the game's frames ran from 0 without a gap: up to the last one before the win."""
    frames = [int(CRC.match(line).group(1)) for line in game_crcs(text, marker)]
    played = 0
    while played < len(frames) and frames[played] == played:
        played += 1
    return played


def wait_for_file(path, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline and not os.path.exists(path):
        time.sleep(0.5)


def saved_campaign(data):
    """The one section of a "coopsave.ini"'s bytes as (section name, entries), None when there is
    none."""
    if data is None:
        return None
    sections, current = {}, None
    for line in data.decode("latin-1").splitlines():
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            current = line[1:-1]
            sections[current] = {}
        elif current is not None and "=" in line:
            key, value = line.split("=", 1)
            sections[current][key] = value
    return next(iter(sections.items())) if len(sections) == 1 else None


def check_saves(stamps, edition, current, when):
    """The two programs' saves as they stood (save_stamp) hold the campaign on map `current`."""
    failures = []
    saves = {name: saved_campaign(stamps[name][2] if stamps.get(name) else None) for name in ("host", "guest")}
    for name, save in saves.items():
        if save is None:
            failures.append(f"{edition}: {when} the {name} had written no campaign of one section to coopsave.ini")
    if None in saves.values():
        return failures
    (host_section, host), (guest_section, guest) = saves["host"], saves["guest"]
    # Each program names its own player first.
    if host_section != HOST + GUEST or guest_section != GUEST + HOST:
        failures.append(f"{edition}: the saves are [{host_section}] and [{guest_section}]")
    for name, save in saves.items():
        wanted = {"CurrentMap": str(current), "CampaignType": "0", "Map1": "DEMOCO1", "Map2": "DEMOCO2",
                  "House1": "DemoHouse", "House2": "DemoHouse"}
        got = {key: save[1].get(key) for key in wanted}
        if got != wanted:
            failures.append(f"{edition}: {when} the {name}'s save holds {got}, not {wanted}")
    # The players' own values, each seen from the other side.
    for key in ("Color", "Kills", "Built", "Lost", "Score"):
        if host.get(key + "1") != guest.get(key + "2") or host.get(key + "2") != guest.get(key + "1"):
            failures.append(f"{edition}: {key} differs: host {host.get(key + '1')}/{host.get(key + '2')}, "
                            f"guest {guest.get(key + '1')}/{guest.get(key + '2')}")
    if host.get("Color1") != "1" or host.get("Color2") != "0":
        failures.append(f"{edition}: the host saves the colours {host.get('Color1')}, {host.get('Color2')}, not 1 and 0")
    return failures


def first_play(text):
    """The second map's first play: from its start up to its start again."""
    at = text.find(NEXT_LOADED)
    again = text.find(NEXT_LOADED, at + 1) if at >= 0 else -1
    return text[at:again] if again >= 0 else text[at:] if at >= 0 else ""


def replay(text):
    """The second map played again, from its second start on."""
    at = text.find(NEXT_LOADED)
    again = text.find(NEXT_LOADED, at + 1) if at >= 0 else -1
    return text[again:] if again >= 0 else ""


def check_next_map(texts, edition):
    """After the won map both say the campaign is saved, show the score screen between maps and
    start the campaign's second map from it without the lobby, and play it with equal checksums
    to its lost end; then both show the score screen again and play the lost map again, won this
    time, and end the campaign."""
    failures, lists, ends, replays = [], {}, {}, {}
    for name, text in texts.items():
        won_at = text.find(LOADED)
        after = text[won_at:] if won_at >= 0 else ""
        won = after[:after.find(NEXT_LOADED)] if NEXT_LOADED in after else after
        if SAVED not in won:
            failures.append(f"{edition}: the {name} never showed \"{SAVED}\" after the won map:\n{tail(won)}")
        if SCORE_SCREEN not in won:
            failures.append(f"{edition}: the {name} showed no score screen between maps:\n{tail(after)}")
            continue
        if LOBBY_AGAIN in after[:after.find(END_SCREEN)]:
            failures.append(f"{edition}: the {name} went back to the game list after the won map")
        if NEXT_LOADED not in after:
            failures.append(f"{edition}: the {name} never started the campaign's second map:\n{tail(after)}")
            continue
        lost = first_play(text)
        lines = game_crcs(lost, NEXT_LOADED)
        played = played_frames(lost, NEXT_LOADED)
        if not LOSE_FRAME <= played <= LOSE_FRAME + MOST_AHEAD:
            failures.append(f"{edition}: the {name} played the second map's frames 0-{played - 1}, not up to its "
                            f"trigger's loss:\n{tail(lost)}")
            continue
        # The base edition names the frame the players lost at, counted on from the first map's.
        if edition == "tv2":
            first = WON.findall(after[:after.find(NEXT_LOADED)])
            if len(first) != 1 or LOST.findall(lost) != [str(int(first[0]) + played)]:
                failures.append(f"{edition}: the {name} loses at {LOST.findall(lost)}, not once at frame "
                                f"{first} + {played}")
        # The next map's load hears its partner: nobody is dropped as never having loaded it.
        if "TXT_LEFT_GAME" in lost or "failed to make it into the game" in lost:
            failures.append(f"{edition}: the {name} dropped its partner at the second map's start")
        if SAVED in lost:
            failures.append(f"{edition}: the {name} says the campaign is saved after the lost map")
        if SCORE_SCREEN not in lost:
            failures.append(f"{edition}: the {name} showed no score screen after the lost map:\n{tail(lost)}")
        lists[name], ends[name] = lines[:played], played
        again = replay(text)
        won_again = played_frames(again, NEXT_LOADED)
        # The deploy takes some frames; the loss would end the game at frame 300 or after.
        if not 1 <= won_again < LOSE_FRAME:
            failures.append(f"{edition}: the {name} played the lost map again as frames 0-{won_again - 1}, not to a "
                            f"win before frame {LOSE_FRAME}, the houses starting as\n"
                            + "\n".join(STARTS.findall(again)) + f"\n{tail(again or lost)}")
            continue
        if edition == "tv2" and WON.findall(again) != [str(int(first[0]) + played + won_again)]:
            failures.append(f"{edition}: the {name} wins the map played again at {WON.findall(again)}, not once at "
                            f"frame {first} + {played} + {won_again}")
        if LOST.findall(again):
            failures.append(f"{edition}: the {name} loses the map played again")
        # The last map won: the save and its message, the score screen with no map to follow, and
        # the campaign's final screen, in that order.
        at = [again.find(SAVED), again.find(SCORE_SCREEN), again.find(END_SCREEN)]
        if min(at) < 0 or at != sorted(at):
            failures.append(f"{edition}: after the last map the {name} shows the save, the score screen, the final "
                            f"screen at {at}, not in that order:\n{tail(again)}")
        if END_CLOSED not in again:
            failures.append(f"{edition}: the {name}'s final screen never closed:\n{tail(again)}")
        if NEXT_LOADED in again[len(NEXT_LOADED):]:
            failures.append(f"{edition}: the {name} starts a map after the campaign's last")
        replays[name] = game_crcs(again, NEXT_LOADED)[:won_again]
        ends[name + " again"] = won_again
    for again in ("", " again"):
        host, guest = ends.get("host" + again), ends.get("guest" + again)
        if host is not None and guest is not None and host != guest:
            failures.append(f"{edition}: the second map{again} ends after frame {host - 1} on the host, "
                            f"{guest - 1} on the guest")
    for what, pair in (("second map", lists), ("second map played again", replays)):
        if len(pair) == 2 and pair["host"] != pair["guest"]:
            first = next((i for i, (a, b) in enumerate(zip(pair["host"], pair["guest"])) if a != b), None)
            if first is not None:
                failures.append(f"{edition}: the {what} parts at \"{pair['host'][first]}\" / "
                                f"\"{pair['guest'][first]}\"")
    return failures


def save_stamp(path):
    """The save as it stands: its file, its time and its contents."""
    if not os.path.exists(path):
        return None
    info = os.stat(path)
    with open(path, "rb") as f:
        return info.st_ino, info.st_mtime_ns, f.read()


def wait_for_replay(path, process, frame, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if any(CRC.match(line).group(1) == str(frame) for line in game_crcs(replay(read(path)), NEXT_LOADED)):
            return True
        if process.poll() is not None:
            return False
        time.sleep(0.5)
    return False


def wait_for_end(path, process, seconds):
    """Until the campaign's final screen has closed."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if END_CLOSED in replay(read(path)):
            return True
        if process.poll() is not None:
            return False
        time.sleep(0.5)
    return False


def run(program, demo, edition, work):
    failures = []
    ports = two_ports()
    host, host_log, host_path = start(program, demo, edition, work, "host", ports, 0)
    guest, guest_log, guest_path = None, None, None
    started = guest_started = False
    stamps = {}

    def saves():
        return {name: save_stamp(os.path.join(work, "write-" + name, "coopsave.ini")) for name in ("host", "guest")}

    try:
        if not wait_for(host_path, TAKEN, host, 240):
            failures.append(f"{edition}: the host's map dialog never took the co-operative mode:\n"
                            f"{tail(read(host_path))}")
            return failures
        guest, guest_log, guest_path = start(program, demo, edition, work, "guest", ports, 1)
        started = wait_for(host_path, STARTED, host, START_SECONDS)
        guest_started = started and wait_for(guest_path, GUEST_STARTED, guest, START_SECONDS)
        if guest_started:
            # The save is written as the won game ends, and put in place whole.
            wait_for_file(os.path.join(work, "write-host", "coopsave.ini"), PLAY_SECONDS)
            wait_for_file(os.path.join(work, "write-guest", "coopsave.ini"), PLAY_SECONDS)
            # Both go on from the score screen into the next map, which both play in lock-step;
            # the saves as they stand once it has started are the won map's.
            for path, process in ((host_path, host), (guest_path, guest)):
                wait_for_frame(path, NEXT_LOADED, process, 1, PLAY_SECONDS)
            stamps["won"] = saves()
            # It is lost, and played again: the saves as they stand then are still the won map's.
            for path, process in ((host_path, host), (guest_path, guest)):
                wait_for_replay(path, process, 1, PLAY_SECONDS)
            stamps["lost"] = saves()
            # Won this time, and the campaign ends.
            for path, process in ((host_path, host), (guest_path, guest)):
                wait_for_end(path, process, PLAY_SECONDS)
            stamps["last"] = saves()
    finally:
        stop(host)
        stop(guest)
        host_log.close()
        if guest_log is not None:
            guest_log.close()
    texts = {"host": read(host_path), "guest": read(guest_path) if guest_path else ""}
    if "(template 107)" not in texts["host"]:
        failures.append(f"{edition}: the host's map dialog (107) never opened")
    if not started:
        failures.append(f"{edition}: the host's Go never started the game:\n{tail(texts['host'])}")
    elif not guest_started:
        failures.append(f"{edition}: the guest never started the host's game:\n{tail(texts['guest'])}")
    else:
        lists, won = {}, {}
        for name, marker in (("host", STARTED), ("guest", GUEST_STARTED)):
            after = texts[name][texts[name].index(marker):]
            if LOADED not in after:
                failures.append(f"{edition}: the {name} never loaded the campaign's first map:\n{tail(after)}")
            lines = game_crcs(texts[name], marker)
            played = played_frames(texts[name], marker)
            if not TRIGGER_FRAME <= played <= TRIGGER_FRAME + MOST_AHEAD:
                failures.append(f"{edition}: the {name} played frames 0-{played - 1}, not up to its trigger's win:\n"
                                f"{tail(after)}")
                continue
            ends = WON.findall(after[:after.find(NEXT_LOADED)])
            # The base edition also names the frame the players won at.
            if edition == "tv2" and ends != [str(played)]:
                failures.append(f"{edition}: the {name} wins at {ends}, not once at frame {played}")
            won[name] = played
            lists[name] = lines[:played]
        if len(won) == 2 and won["host"] != won["guest"]:
            failures.append(f"{edition}: the host's game ends after frame {won['host'] - 1}, the guest's after "
                            f"{won['guest'] - 1}")
        if len(lists) == 2:
            for a, b in zip(lists["host"], lists["guest"]):
                if a != b:
                    failures.append(f"{edition}: the two programs part at \"{a}\" / \"{b}\"")
                    break
        failures += check_saves(stamps.get("won", {}), edition, 1, "after the first map")
        failures += check_next_map(texts, edition)
        for name, stamp in stamps.get("won", {}).items():
            if stamp is not None and stamps.get("lost", {}).get(name) != stamp:
                failures.append(f"{edition}: the {name} wrote coopsave.ini again after the lost map")
        # The base edition saves the completed campaign too (CurrentMap 2); the expansion says it
        # is saved but leaves coopsave.ini as the first map left it.
        if edition == "tv2":
            failures += check_saves(stamps.get("last", {}), edition, 2, "after the last map")
        else:
            for name, stamp in stamps.get("won", {}).items():
                if stamp is not None and stamps.get("last", {}).get(name) != stamp:
                    failures.append(f"{edition}: the {name} wrote coopsave.ini after the completed campaign")
    for name, text in texts.items():
        if "ERROR: AddressSanitizer" in text or "runtime error:" in text:
            failures.append(f"{edition}: the {name} met a sanitizer report:\n{tail(text)}")
    return failures


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    demodata, program, edition = sys.argv[1:]
    with tempfile.TemporaryDirectory(prefix="coop-pair-") as work:
        demo = os.path.join(work, "demo")
        subprocess.run([demodata, demo], check=True, stdout=subprocess.DEVNULL)
        failures = run(program, demo, edition, work)
        # COOP_PAIR_KEEP names a folder the two logs are copied to.
        if os.environ.get("COOP_PAIR_KEEP"):
            keep = os.environ["COOP_PAIR_KEEP"]
            os.makedirs(keep, exist_ok=True)
            for name in ("host.log", "guest.log"):
                if os.path.exists(os.path.join(work, name)):
                    with open(os.path.join(work, name), "rb") as src, open(os.path.join(keep, name), "wb") as dst:
                        dst.write(src.read())
    for failure in failures:
        print(failure)
    print(f"coop_pair {edition}: {'FAILED' if failures else 'passed'}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
