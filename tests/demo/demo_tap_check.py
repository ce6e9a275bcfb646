"""A touch tap under the game's own controls on a unit of another player-controlled house, through the
program's input path in a window under Xvfb, each edition named: the campaign list (as
demo_campaign_check.py's "list" case opens it) starts ALLYCAMP, the demo map as a mission in which
the player also commands the allied rival's house, whose first tank stands beside the player's two.
The input script then plays, and the game's objects ("objects" order) are read after each step
(the player's first tank stands outside the view: the second is the player's tank here):
  - a mouse click on the player's tank selects it;
  - a mouse click on the rival's tank keeps the game's action there: the player's tank, still
    selected, is sent to it (mission Move), the rival's is not selected, no tap line;
  - a tap on the rival's tank selects it alone and says "controls: tap on another
    player-controlled house's unit: selected (the original's move there)";
  - a tap on the player's tank, with the rival's selected, is the same tap the other way round:
    the player's tank alone, the line once more, and the rival's tank is given no order;
  - a right click unselects, and a tap on the rival's tank with nothing selected selects it as the
    game itself does, with no line.

usage: demo_tap_check.py TV2_DEMODATA TV2_NATIVE [EDITION...]"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing lands in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import demo_campaign_check as campaign  # noqa: E402

EDITIONS = ("tv2", "qm")
TAP_LINE = "controls: tap on another player-controlled house's unit: selected (the original's move there)"
# ALLYCAMP's row, the list's fifth: four and a half rows of 16 pixels below the list's top.
ROW_DY = 72
# Loop frames of the mission: each step, then the objects read before the next. The player's tank,
# sent to the rival's at frame 30, arrives by frame 110 beside it; the taps come after that, on tanks
# that stand still: a tap's click follows its lift by a wait in real time, and a tank still moving by
# then may have left its point, or moved in front of the other. Each read lies 35 frames after its
# step, so that frames run quickly to catch up after a stall still leave the click before the read.
# A tap's touch and lift share a frame: a slow frame between them would make the lift a hold's.
STEPS = ("10 click @DTANK:1\n"
         "30 click @DTANK:2\n"
         "120 tdown @DTANK:2\n120 tup @DTANK:2\n"
         "160 tdown @DTANK:1\n160 tup @DTANK:1\n"
         "200 rclick @DTANK:1\n"
         "240 tdown @DTANK:2\n240 tup @DTANK:2\n")
READS = (25, 45, 155, 195, 235, 275)
LAST = 280
OBJECT = re.compile(r"^harness-objects (\d+) (\w+)(\*?) (\w+) @(-?\d+),(-?\d+) s(-?\d+) m(-?\d+) sel (\d) tgt (\S+)$")
RIVAL_TANK = (12, 17)
MOVE, GUARD = 2, 5


def tanks(log, frame):
    """The player's two tanks at the frame, in the game's order, and the rival's first one, each as
    (selected, mission)."""
    mine, rival = [], None
    for line in log.splitlines():
        m = OBJECT.match(line)
        if not m or int(m.group(1)) != frame or m.group(4) != "DTANK":
            continue
        state = (m.group(9) == "1", int(m.group(8)))
        if m.group(3) == "*":
            mine.append(state)
        elif m.group(2) == "DemoRival" and (int(m.group(5)), int(m.group(6))) == RIVAL_TANK:
            rival = state
    return mine, rival


def check(program, edition, work, rect, expect):
    row_x, row_y = rect[0] + 20, rect[1] + ROW_DY
    script = campaign.list_script(row_x, row_y).replace("d3+1500 dump\n", "") + STEPS
    status, log, _ = campaign.play(program, edition, work, f"tap-{edition}", script, "frames", 600,
                                   [f"--frames={LAST}"], TV2_NATIVE_CAMPAIGN_LIST="1",
                                   TV2_NATIVE_ORDERS=";".join(f"{f} objects" for f in READS))
    expect(status == 0, f"the run ended with {status}")
    campaign.in_order(log, ["game: campaign ALLYCAMP chosen", "run-to: reached frames"], expect)
    # The player's second tank, once the mouse click on the rival's has sent it there, moves; where
    # it is in its move later on is not read (None).
    wanted = {25: ([(False, GUARD), (True, GUARD)], (False, GUARD)),
              45: ([(False, GUARD), (True, MOVE)], (False, GUARD)),
              155: ([(False, GUARD), (False, None)], (True, GUARD)),
              195: ([(False, GUARD), (True, None)], (False, GUARD)),
              235: ([(False, GUARD), (False, None)], (False, GUARD)),
              275: ([(False, GUARD), (False, None)], (True, GUARD))}
    for frame, want in wanted.items():
        mine, rival = tanks(log, frame)
        seen = ([(sel, mission if want_mission is not None else None)
                 for (sel, mission), (_, want_mission) in zip(mine, want[0])], rival)
        expect(len(mine) == 2 and seen == want, f"at frame {frame} the tanks (selected, mission) are "
               f"{(mine, rival)}, not {want}")
    # One line for each of the two taps that met another player-controlled house's unit, each
    # between the reads around it.
    reads = {frame: log.find(f"harness-objects {frame} ") for frame in READS}
    taps = [at for at in range(len(log)) if log.startswith(TAP_LINE, at)]
    expect(len(taps) == 2 and reads[45] < taps[0] < reads[155] and reads[155] < taps[1] < reads[195],
           f"the tap lines stand at {taps}, not one between each of the reads {reads}")
    other = [line for line in log.splitlines() if line.startswith("controls: ") and line != TAP_LINE]
    expect(other == [], f"other controls lines: {other}")
    return log


def main():
    if len(sys.argv) < 3 or any(e not in EDITIONS for e in sys.argv[3:]):
        sys.exit(__doc__)
    if shutil.which("xvfb-run") is None:
        print("demo_tap_check: xvfb-run is not installed (scripts/common.sh installs it)")
        return 1
    demodata, program = sys.argv[1], sys.argv[2]
    failures = []
    for edition in sys.argv[3:] or EDITIONS:
        def expect(condition, what, edition=edition):
            if not condition:
                failures.append(f"{edition}: {what}")
                print(f"demo_tap_check: {edition}: {what}")

        with tempfile.TemporaryDirectory() as work:
            subprocess.run([demodata, os.path.join(work, "demo")], check=True, capture_output=True)
            rect = campaign.list_rect(program, edition, work, expect)
            log = check(program, edition, work, rect, expect) if rect else ""
            if failures:
                # The recogniser's own lines first: the tail alone may not reach back to the taps.
                print("\n".join(line for line in log.splitlines()
                                if line.startswith(("touch:", "controls:", "input-script:", "harness-order"))))
                print(log[-6000:])
        print(f"demo_tap_check: {edition}: done")
    print(f"demo_tap_check: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
