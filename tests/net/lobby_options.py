"""The host's lobby comes back as its player left it, every step through the menus' input path
(the program's --input-script):
  - the first run opens the network game, creates a game and, in its lobby (188), closes slot 1
    through the slot's combo (its rows: Open, Closed, ...), moves the credits slider to its start
    and one key step up (the rules' MinMoney 2500, an arrow key's step 1: 2501) and the units
    slider to its start (MinUnitCount 1), then leaves the lobby with Back and the program at the
    game list; the settings file's [LAN] record then holds slot 1 Closed (kind 3), credits 2501
    and units 1, where a lobby opened without a record has slot 1 Open (kind 2), the rules' Money
    10000 and UnitCount 10 (the demo rules keep the engine's values); the demo map has two
    starts, so the lobby opens with rows 2-6 Open and hidden and the observer place's row 7,
    which the map gives no start, Closed (kind 3) and shown;
  - a second run, a new process on the first's settings file, opens the host's lobby again and
    leaves it with Back at once: the record it writes holds what its lobby loaded, the same slots
    and values, which it could only have read from the first run's record.
Both runs play in a window under Xvfb and take pictures of the lobby: the first as it opens and
once changed, the second as it opens. Each slot row's cells (name, side, colour and, in the
expansion, start and team) lie where the demo template puts its combos (x and width as the
template's dialog units give them, rows from y 30 every 24 units): the box's frame stands on the
cell's left edge, with the box's fill inside, in the rows shown (0, 1 and 7); a hidden row's
cells are the dialog's back, one colour. In the opened lobby of the first run slot 1 is named
"Open" and slot 7 differently and wider ("Closed"); once slot 1 is closed its name is slot 7's,
pixel for pixel; the second run's eight rows are those of the first run's changed lobby cell for
cell, pixel for pixel. The host's row shows its name and side in the caption colour and its
colour's swatch, rows 1 and 7 their side combo dimmed. The map's picture control (where the dialog shows it) is painted black from its
left edge to its right one in every row no button covers: the demo map keeps no picture, and a
picture of no size clears the control; the demo map has no header start points, so no marker.
No program may meet a sanitizer report.

usage: lobby_options.py TV2_DEMODATA TV2_NATIVE EDITION"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

from PIL import Image

from lobby_pair import SETTINGS, rules_section

HANDLE = "Ann"
DISPLAY_LEAKS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo", "display_leaks.supp")
TIMEOUT = 300
# The slot combo of slot 1, its arrow and the rows of its list (one pixel below the 24-pixel
# box, rows of 22 pixels; offsets from the combo's centre).
SLOT1 = 1042
CLOSED_ROW = 1
# Kinds of the [LAN] slot entries, and the values the sliders are moved to.
OPEN, CLOSED = 2, 3
CREDITS, UNITS = 2501, 1
# The lobby's slider keys of the rules; the demo rules set none, so the engine's values hold.
SLIDER_KEYS = ("MinMoney", "Money", "MaxMoney", "MinUnitCount", "UnitCount", "MaxUnitCount")


# The demo template's row cells: each slot's combo ids, with x and width in dialog units; the rows
# start at y 30 and follow every 24 units. The expansion shows the start and team columns too.
COLUMNS = {"name": ((1041, 1042, 1043, 1044, 1045, 1046, 1047, 1048), 24, 120),
           "side": ((1697, 1296, 1299, 1310, 1300, 1311, 1312, 1313), 180, 100),
           "colour": ((1698, 1314, 1315, 1316, 1317, 1318, 1319, 1320), 284, 56),
           "start": ((1699, 1700, 1701, 1702, 1703, 1704, 1706, 1707), 344, 56),
           "team": ((1901, 1902, 1903, 1904, 1905, 1906, 1907, 1908), 404, 60)}
SHOWN = {"tv2": ("name", "side", "colour"), "qm": ("name", "side", "colour", "start", "team")}
ROW_TOP, ROW_PITCH = 30, 24
# The demo map has two starts: the host's row and row 1 stay, and the observer place's row 7,
# which the map gives no start and so closes; rows 2-6 stay Open and are hidden.
SHOWN_ROWS = (0, 1, 7)
HIDDEN_ROWS = (2, 3, 4, 5, 6)
# The closed box of a combo is 24 pixels high, its arrow button 20 wide; the cell's text and
# swatch lie inside its 2-pixel frame, the rows 23 to 25 pixels apart overlap the next one's frame.
BOX, BUTTON, INNER = 24, 20, 19
# The lobby's colours: the combos' text, a disabled combo's text, the box's fill.
CAPTION = (255, 254, 0)
DIMMED = (156, 0, 0)
FILL = (8, 40, 57)
# The map's picture control, and the colour an empty picture clears it to.
PREVIEW, BLACK = 1128, (0, 0, 0)
# The window dumps: 0 the program's own first picture, then the script's.
FIRST_OPENED, FIRST_CHANGED, SECOND_OPENED = (1, "first"), (2, "first"), (1, "second")


def combo_pick(control, arrow_dx, row):
    return [f"click @ctl={control}/{arrow_dx},0", f"click @ctl={control}/-10,{24 + 22 * row}"]


def script(change):
    lines = ["d1+1500 click @ctl=1400", "d2+2000 click @ctl=1740", "d3+3000 dump"]
    at = 4000
    if change:
        for step in combo_pick(SLOT1, 50, CLOSED_ROW) + ["click @ctl=1026", "key Home", "key Right",
                                                         "click @ctl=1359", "key Home"]:
            lines.append(f"d3+{at} {step}")
            at += 1000
    if change:
        lines.append(f"d3+{at + 1000} dump")
    lines += [f"d3+{at + 2000} click @ctl=2", "d4+3000 quit"]
    return "\n".join(lines) + "\n"


def run(program, demo, edition, work, name, change, settings_from=None):
    write = os.path.join(work, "write-" + name)
    os.makedirs(write, exist_ok=True)
    path = os.path.join(write, SETTINGS[edition])
    if settings_from is not None:
        shutil.copy(settings_from, path)
    else:
        handle = "".join(f"{ord(c):x}," for c in HANDLE)
        with open(path, "w", newline="") as f:
            f.write(f"[MultiPlayer]\r\nHandle={handle}\r\nSide=DemoHouse\r\nSideEx=-1\r\nColor=0\r\nColorEx=-1\r\n")
    with open(os.path.join(work, name + ".script"), "w") as f:
        f.write(script(change))
    env = dict(os.environ, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy", HOME=os.path.join(work, "home-" + name),
               TMPDIR=work, TV2_NATIVE_SETTINGS=os.path.join(work, "settings-" + name),
               TV2_NATIVE_TEST_NO_BROADCAST="1", TV2_NATIVE_DIALOG_LOG="1", TV2_NATIVE_MSG_LOG="1",
               TV2_NATIVE_WINDOW_DUMP=os.path.join(work, name), TV2_NATIVE_WINDOW_DUMP_MS="600000")
    # The display libraries a window loads keep what they allocate; the program's leaks still count.
    lsan = os.environ.get("LSAN_OPTIONS", "")
    env["LSAN_OPTIONS"] = (lsan + ":" if lsan else "") + f"suppressions={DISPLAY_LEAKS}:print_suppressions=0"
    os.makedirs(env["HOME"], exist_ok=True)
    for key in ("TV2_NATIVE_DEBUG_LOG", "TV2_NATIVE_INPUT_SCRIPT", "TV2_NATIVE_ORDERS", "TV2_NATIVE_TEST_DESYNC",
                "TV2_NATIVE_CRC_LOG", "TV2_NATIVE_UNCAPPED"):
        env.pop(key, None)
    # In a screen larger than the window, so that the window keeps its size.
    command = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", program, "--game=" + edition, "--data-dir", os.path.join(demo, edition), "--write-dir=" + write,
               "--run-to=session-end", f"--run-seconds={TIMEOUT}", "--input-script=" + os.path.join(work, name + ".script")]
    done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=TIMEOUT + 120)
    log = done.stdout.decode(errors="replace")
    with open(os.path.join(work, name + ".log"), "w") as f:
        f.write(log)
    return done.returncode, log, path


def lan_record(path):
    """The [LAN] entries of a settings file."""
    entries, inside = {}, False
    with open(path, errors="replace") as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                inside = line == "[LAN]"
            elif inside and "=" in line:
                key, value = line.split("=", 1)
                entries[key.strip()] = value.strip()
    return entries


def slot_kind(record, slot):
    value = record.get(f"Slot{slot:02d}", "")
    try:
        return int(value.split(",")[0])
    except ValueError:
        return None


def shown_rects(log):
    """Each control's place on the host lobby's first showing, from the port's message log:
    id -> (x, y, w, h, shown)."""
    at = log.find(" tmpl 188 at ")
    rects = {}
    if at < 0:
        return rects
    for m in re.finditer(r"^  control (\d+) \S+ style \S+ (shown|hidden) at (\d+),(\d+) (\d+)x(\d+)",
                         log[at:], re.M):
        control = int(m.group(1))
        if control in rects:
            break
        rects[control] = tuple(int(v) for v in m.groups()[2:]) + (m.group(2) == "shown",)
    return rects


def golden_cells(log, edition, failures):
    """The row cells' rectangles (x, y, w) by (column, slot): the template's, as the dialog shows
    them, the rows the map has no start for hidden; a cell the log places elsewhere, or shows
    when it is hidden or the other way round, fails."""
    rects = shown_rects(log)
    cells = {}
    for column in SHOWN[edition]:
        ids, x, w = COLUMNS[column]
        for slot, control in enumerate(ids):
            rect = rects.get(control)
            y = ROW_TOP + ROW_PITCH * slot
            shown = slot in SHOWN_ROWS
            # Dialog units become pixels by the dialog's base units: a few pixels at most here.
            if rect is None or rect[4] != shown or abs(rect[0] - x) > 2 or abs(rect[1] - y) > 3 or \
                    abs(rect[2] - w) > 2 or rect[3] != BOX:
                failures.append(f"{edition}: the lobby's {column} cell of slot {slot} ({control}) is at {rect}, "
                                f"not {'shown' if shown else 'hidden'} at the template's {x},{y} {w}x{BOX}")
                continue
            cells[(column, slot)] = rect[:3]
    return cells


def cell_pixels(px, cell):
    x, y, w = cell
    return [px[i, j] for j in range(y, y + INNER) for i in range(x + 2, x + w - BUTTON - 2)]


def ink_width(pixels, w, colour):
    columns = {i % w for i, p in enumerate(pixels) if p == colour}
    return max(columns) - min(columns) + 1 if columns else 0


def check_preview(px, rect, edition, what, failures):
    """The control's rows that no button covers are black over the control's whole width, and
    not a pixel beyond it."""
    x, y, w, h = rect[:4]
    rows = [j for j in range(y, y + h) if px[x + w // 2, j] == BLACK]
    if not rows:
        failures.append(f"{edition}: {what}: the map's picture control at {x},{y} {w}x{h} shows no black row")
    for j in rows:
        run = [px[i, j] for i in range(x, x + w)]
        if any(p != BLACK for p in run) or px[x - 1, j] == BLACK or px[x + w, j] == BLACK:
            inked = [i for i in range(x - 4, x + w + 4) if px[i, j] == BLACK]
            failures.append(f"{edition}: {what}: the map's picture row {j} is black over {inked[0]}-{inked[-1]}, "
                            f"not the control's {x}-{x + w - 1}")
            break


def check_pictures(work, edition, cells, preview, failures):
    # A cell out of its place has failed already; the pictures are read by the golden cells.
    if len(cells) != len(SHOWN[edition]) * 8:
        return
    pictures = {}
    for number, name in (FIRST_OPENED, FIRST_CHANGED, SECOND_OPENED):
        path = os.path.join(work, f"{name}-e0.{number}.bmp")
        if not os.path.exists(path):
            failures.append(f"{edition}: no picture {number} of the {name} run's lobby")
            return
        pictures[(number, name)] = Image.open(path).convert("RGB").load()
    grid = {key: {cell: cell_pixels(px, rect) for cell, rect in cells.items()} for key, px in pictures.items()}
    width = {cell: rect[2] - BUTTON - 4 for cell, rect in cells.items()}
    what = {FIRST_OPENED: "the first run's opened lobby", FIRST_CHANGED: "the first run's changed lobby",
            SECOND_OPENED: "the second run's lobby"}
    for key, px in pictures.items():
        if preview is None:
            failures.append(f"{edition}: the lobby shows no map picture control {PREVIEW}")
        else:
            check_preview(px, preview, edition, what[key], failures)
        for cell, (x, y, w) in cells.items():
            edge, inside = px[x - 1, y + 10], px[x + 1, y + 10]
            framed = max(edge) >= 100 and max(inside) <= 80
            if cell[1] in SHOWN_ROWS and not framed:
                failures.append(f"{edition}: {what[key]}: the {cell[0]} box of slot {cell[1]} has no frame on "
                                f"its cell's left edge {x} (edge {edge}, inside {inside})")
            # A hidden row's cell is the dialog's back: one colour, frame and all (the rows beside
            # it reach a few lines into it).
            if cell[1] in HIDDEN_ROWS and len({px[i, j] for i in range(x - 1, x + w + 1)
                                               for j in range(y + 4, y + BOX - 4)}) != 1:
                failures.append(f"{edition}: {what[key]}: the hidden slot {cell[1]}'s {cell[0]} cell shows a box")
        names = grid[key]
        if names[("name", 0)].count(CAPTION) < 20 or names[("side", 0)].count(CAPTION) < 20:
            failures.append(f"{edition}: {what[key]}: the host's row shows no name or side in the caption colour")
        swatch = names[("colour", 0)]
        if max(swatch.count(p) for p in set(swatch)) < len(swatch) // 2 or swatch.count(FILL) > len(swatch) // 4:
            failures.append(f"{edition}: {what[key]}: the host's colour cell shows no swatch")
        for slot in (1, 7):
            if names[("name", slot)].count(CAPTION) < 20:
                failures.append(f"{edition}: {what[key]}: slot {slot}'s name shows no text")
            if names[("side", slot)].count(DIMMED) < 20:
                failures.append(f"{edition}: {what[key]}: slot {slot}'s side combo is not dimmed")
        for slot in HIDDEN_ROWS:
            if names[("name", slot)].count(CAPTION) > 0:
                failures.append(f"{edition}: {what[key]}: the hidden slot {slot} shows a name")
    opened, changed, second = grid[FIRST_OPENED], grid[FIRST_CHANGED], grid[SECOND_OPENED]
    # Opened: slot 1 is Open and the observer place's row 7 Closed, a wider name.
    opened_free, opened_closed = (ink_width(opened[("name", s)], width[("name", s)], CAPTION) for s in (1, 7))
    if opened[("name", 1)] == opened[("name", 7)] or opened_closed <= opened_free:
        failures.append(f"{edition}: the first run's opened lobby's closed slot 7 is named no wider than the "
                        f"free slot 1 ({opened_closed}, {opened_free})")
    # Changed: slot 1 is closed too, and names itself as slot 7 does, pixel for pixel.
    if changed[("name", 1)] != changed[("name", 7)]:
        failures.append(f"{edition}: the closed slot 1 is named unlike the closed slot 7")
    if changed[("name", 1)] == opened[("name", 1)]:
        failures.append(f"{edition}: slot 1's name is the same Open and closed")
    for cell in cells:
        if second[cell] != changed[cell]:
            failures.append(f"{edition}: the second run's {cell[0]} cell of slot {cell[1]} is not the one the "
                            f"first run's player left")


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    demodata, program, edition = sys.argv[1:4]
    failures = []
    with tempfile.TemporaryDirectory() as work:
        demo = os.path.join(work, "demo")
        subprocess.run([demodata, demo], check=True, capture_output=True)
        if any(key in SLIDER_KEYS for key, _ in rules_section(demo, edition, "MultiplayerDialogSettings")):
            failures.append(f"{edition}: the demo rules set the lobby's sliders; the values here are the engine's")
        runs = {}
        for name, change, source in (("first", True, None), ("second", False, "first")):
            code, log, path = run(program, demo, edition, work, name, change,
                                  runs[source][2] if source else None)
            runs[name] = (code, log, path)
            if "(template 188)" not in log:
                failures.append(f"{edition}: the {name} run never opened the host's lobby:\n{log[-3000:]}")
            if "ERROR: AddressSanitizer" in log or "ERROR: LeakSanitizer" in log or "runtime error:" in log:
                failures.append(f"{edition}: the {name} run met a sanitizer report:\n{log[-3000:]}")
            if name == "first":
                cells = golden_cells(log, edition, failures)
                preview = shown_rects(log).get(PREVIEW)
            record = lan_record(path)
            kinds = [slot_kind(record, slot) for slot in range(1, 8)]
            # Slot 1 as the player closed it, 2-6 Open, and 7 closed as the map has no start for it.
            wanted = [CLOSED] + [OPEN] * 5 + [CLOSED]
            if kinds != wanted:
                failures.append(f"{edition}: the {name} run's [LAN] slots are {kinds}, not {wanted} ({record})")
            values = (record.get("Credits"), record.get("UnitCount"))
            if values != (str(CREDITS), str(UNITS)):
                failures.append(f"{edition}: the {name} run's [LAN] credits and units are {values}, "
                                f"not {(CREDITS, UNITS)}")
        check_pictures(work, edition, cells, preview, failures)
        if os.environ.get("TV2_LOBBY_OPTIONS_KEEP"):
            shutil.copytree(work, os.environ["TV2_LOBBY_OPTIONS_KEEP"], dirs_exist_ok=True)
        if not failures:
            first, second = lan_record(runs["first"][2]), lan_record(runs["second"][2])
            if first != second:
                failures.append(f"{edition}: the second run's record {second} is not the first's {first}")
    for line in failures:
        print(line)
    print("lobby options: " + ("FAIL" if failures else "holds"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
