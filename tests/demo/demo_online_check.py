"""The online entry of the main menu (1668), clicked in a window under Xvfb, one session a case:
- No server (the setting present but empty): the message box (206) says "The online service is
  not available here." on its backdrop, painted as it waits (text and OK in the text colour, no
  black in it), its OK (1454) brings the main menu (226) back, and Exit Game ends with 0.
- The test server (tests/online/online_test_server) named: the question (288) whether to enter the
  territory campaign; "yes" (1454) logs in as the automatic-login persona of the nxlinfo.ini the
  case writes, the campaign's entry comes back and logs out: in the base edition's 640-wide window
  it finds none of the campaign's archives in the demo data, says so and is not entered; the
  expansion's 800-wide window first asks in the owner-drawn yes-and-no box (251) whether to change
  to 640 by 480, and "no" (7) ends it;
  the question again, "no" (2) brings the main menu back. The server's ladder record is the persona's profile in nxlinfo.ini then:
  wins 8, losses 5, points 1234, rank 17, disconnects 2, and the persona the last valid one.

usage: demo_online_check.py TV2_DEMODATA TV2_NATIVE ONLINE_TEST_SERVER EDITION [SHOT_DIR]"""
import configparser
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing lands in the source tree
from demo_menus_check import SCREENS, caption, control_rect, count, dumps, in_order, session  # noqa: E402
from PIL import Image  # noqa: E402


def no_server_case(program, demo, edition, work, expect, server):
    what = "no server"
    status, log, prefix, _ = session(program, demo, edition, work, "no-server",
                                     "d1+800 click @ctl=1668\nd2+1500 dump\nd2+1800 click @ctl=1454\n"
                                     "d3+1500 click @ctl=1006\nd4+900 click @ctl=1454\n",
                                     extra_env={"TV2_NATIVE_ONLINE_SERVER": "", "TV2_NATIVE_LIST_LOG": "1",
                                                "TV2_NATIVE_MSG_LOG": "1"})
    expect(status == 0, f"{what}: the session ended with {status}")
    in_order(log, ["dialog shown #2 (template 206)", "dialog shown #3 (template 226)",
                   "dialog shown #4 (template 288)"], expect, what)
    expect("control text id 1456: The online service is not available here." in log,
           f"{what}: the box did not say that the service is not available")
    expect("online: logged in" not in log, f"{what}: a login without a server")
    shots = dumps(prefix, 1, expect, what)
    # The box as it waits: its backdrop with no black pixel (a game frame drew the empty
    # battlefield over it), its text and its OK button's caption in the text colour.
    box = re.search(r"^dialog \S+ tmpl 206 at (\d+),(\d+) (\d+)x(\d+)$", log, re.M)
    expect(box is not None, f"{what}: no place of the box in the message log")
    if shots and box:
        px = Image.open(shots[0]).convert("RGB").load()
        rect = tuple(int(v) for v in box.groups())
        black = count(px, rect, lambda p: p == (0, 0, 0))
        expect(black == 0, f"{what}: the box at {rect} shows {black} black pixels")
        for control, name in ((1456, "text"), (1454, "OK")):
            place = control_rect(log, 206, control)
            ink = count(px, place, caption) if place else 0
            expect(ink > 15, f"{what}: the box's {name} at {place} shows {ink} pixels of text")
    return log, shots


def server_case(program, demo, edition, work, expect, server):
    what = "test server"
    write = os.path.join(work, "write-server")
    os.makedirs(write, exist_ok=True)
    with open(os.path.join(write, "nxlinfo.ini"), "w", newline="") as f:
        f.write("[DefaultPersona]\r\nAutoLogin=Ann\r\n")
    stand_in = subprocess.Popen([server], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    try:
        line = stand_in.stdout.readline().decode().strip()
        expect(line.startswith("TV2_NATIVE_ONLINE_SERVER="), f"{what}: the server printed {line!r}")
        address = line.split("=", 1)[1]
        # The expansion's resolution question is one more box: dialogs from #3 on come one later.
        later = 1 if edition == "qm" else 0
        script = "d1+800 click @ctl=1668\nd2+1500 dump\nd2+1800 click @ctl=1454\nd3+1500 click @ctl=2\n"
        if later:
            script = script.replace("d3+1500 click @ctl=2", "d3+1500 dump\nd3+1800 click @ctl=7")
            script += "d4+1500 click @ctl=2\n"
        script += f"d{4 + later}+1500 click @ctl=1006\nd{5 + later}+900 click @ctl=1454\n"
        status, log, prefix, _ = session(program, demo, edition, work, "server", script,
                                         extra_env={"TV2_NATIVE_ONLINE_SERVER": address, "TV2_NATIVE_LIST_LOG": "1"})
    finally:
        stand_in.terminate()
        stand_in.wait(timeout=60)
    expect(status == 0, f"{what}: the session ended with {status}")
    # Back from the campaign's entry the login no longer fits the selection: logged out before the
    # question comes again.
    question = "control text id 1456: The territory campaign is played at 640 by 480. Change the screen?"
    entry = ([question, "dialog shown #3 (template 251)"] if later else
             ["online: the territory campaign needs VNS.MIX and Local.MIX; not entered"])
    in_order(log, ["control text id 1456: Enter the territory campaign?", "dialog shown #2 (template 288)",
                   "online: logged in as Ann"] + entry +
             ["online: logged out", "control text id 1456: Enter the territory campaign?",
              f"dialog shown #{3 + later} (template 288)", f"dialog shown #{4 + later} (template 226)"], expect, what)
    expect(later or question not in log, f"{what}: a 640-wide window was asked to change")
    expect("NXL:VNSResolutionQuery" not in log, f"{what}: the question's label has no text")
    expect(log.count("online: logged in") == 1, f"{what}: more than one login")
    ini = configparser.ConfigParser(strict=False, interpolation=None)
    ini.optionxform = str
    ini.read(os.path.join(write, "nxlinfo.ini"))
    got = {k: ini.get("ann", k, fallback=None) for k in ("Wins", "Losses", "Points", "Rank", "Disconnects")}
    expect(got == {"Wins": "8", "Losses": "5", "Points": "1234", "Rank": "17", "Disconnects": "2"},
           f"{what}: the persona's profile holds {got}")
    last = ini.get("DefaultPersona", "LastValid", fallback=None)
    expect(last == "Ann", f"{what}: the last valid persona is {last!r}")
    return log, dumps(prefix, 1 + later, expect, what)


def main():
    if len(sys.argv) < 5 or sys.argv[4] not in SCREENS:
        sys.exit(__doc__)
    if shutil.which("xvfb-run") is None:
        print("demo_online_check: xvfb-run is not installed")
        return 1
    demodata, program, server, edition = sys.argv[1:5]
    keep = sys.argv[5] if len(sys.argv) > 5 else os.environ.get("TV2_SCREENSHOT_DIR")
    failures = []

    def expect(condition, what):
        if not condition:
            failures.append(what)
            print(f"demo_online_check: {edition}: {what}")

    with tempfile.TemporaryDirectory() as work:
        demo = os.path.join(work, "demo")
        subprocess.run([demodata, demo], check=True, capture_output=True)
        for case in (no_server_case, server_case):
            before = len(failures)
            log, shots = case(program, demo, edition, work, expect, server)
            if keep:
                os.makedirs(keep, exist_ok=True)
                for picture in shots:
                    shutil.copy(picture, os.path.join(keep, f"online-{case.__name__}-{os.path.basename(picture)}"))
                with open(os.path.join(keep, f"online-{case.__name__}-{edition}.log"), "w") as f:
                    f.write(log)
            if len(failures) > before:
                print(log[-4000:])
    print(f"demo_online_check: {edition}: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
