"""The menus a player walks through from the main menu, in a window under Xvfb, on the demo data as
scripts/run.sh starts a session without game files, one session a case:
- Single player (1667): the single-player menu (256) slides its strip in (the screen's slots and 9
  frames more) and at rest holds its owner-drawn New campaign, Load a game (disabled: no game is
  saved) and Skirmish in the first three slots, Back (its default button) at the column's foot and
  the strip's empty frame in each slot between.
  Back (1670) slides the strip out, the menu's modal loop ends with 18 and the main menu opens
  again, its buttons back in their slots; Exit Game and OK end the session with status 0.
- Extras (1670), then Credits (1679): the credits scroll in their column with shaded edges; Esc
  ends them and the extras menu opens again.
- Skirmish, the network game list and lobby: over the backdrop, none of it black, their column
  buttons owner-drawn; the set-up's title on it; the lobby's rows named and its sides offered.
- Options (1372): Show hidden checked, the scroll slider pressed on its thumb and moved by two
  Right keys from 3 to 5, and Back write the settings file; the next start shows the box checked
  and the slider at 5 with the label of position 5, and its keyboard dialog (1486) names its
  categories and commands in the demo's words, each command a row of one line, and its group
  label (1769) reads its whole word (tesseract reads it).

usage: demo_menus_check.py TV2_DEMODATA TV2_NATIVE EDITION [SHOT_DIR]"""
import configparser
import os
import re
import shutil
import subprocess
import sys
import tempfile

from PIL import Image, ImageOps

# The demo's own screen: 640 x 480 (9 slots) in the base edition, 800 x 600 (12) in the expansion;
# the slide column 168 wide at the right, its slots 40 high from y 100.
SCREENS = {"tv2": (640, 480, 9), "qm": (800, 600, 12)}
SETTINGS = {"tv2": "TV2.INI", "qm": "TV2MD.INI"}


def slot(width, i):
    return (width - 168, 100 + 40 * i, 168, 40)


def button(width, i):
    """A column button as the layout places it: the button art's size (156 x 40), flush right."""
    return (width - 156, 100 + 40 * i, 156, 40)


def white(p):
    return p[0] >= 240 and p[1] >= 240 and p[2] >= 240


def caption(p):
    """An enabled button's caption: the dialog layer's text colour, yellow (0x00FFFF)."""
    return p[0] >= 240 and p[1] >= 240 and p[2] <= 16


def dimmed_caption(p):
    """A disabled button's caption: RGB (72, 0, 0) out of a game."""
    return 60 <= p[0] <= 90 and p[1] <= 8 and p[2] <= 8


def label_ink(px, rect):
    """The plain controls' light ink in the rectangle."""
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w)
               if px[x, y][0] > 170 and px[x, y][1] > 160 and 100 < px[x, y][2] < 200)


def count(px, rect, test):
    x0, y0, w, h = rect
    return sum(1 for y in range(y0, y0 + h) for x in range(x0, x0 + w) if test(px[x, y]))


def button_frame(px, b):
    """The button art's frame by its number's one digit (3 x 5 at b + (6, 2), no tens digit at
    b + (2, 2)): 2 lights the middle row's centre, 0 only its sides; None for anything else."""
    if white(px[b[0] + 3, b[1] + 4]):
        return None
    centre, side = white(px[b[0] + 7, b[1] + 4]), white(px[b[0] + 6, b[1] + 3])
    return 2 if centre and not side else 0 if side and not centre else None


def check_column(picture, width, slots, labelled, what, expect, disabled=(), skip=()):
    """Each slot shows its frame number (a 0 at scale 2, lit from x + 10, y + 2). Each labelled slot
    holds its owner-drawn button at rest: the button art's frame 2, the caption in the text colour
    (the dimmed colour for a slot in `disabled`); every other slot the strip's empty frame 0, where
    the slide-in leaves it; the slots in `skip` hold other controls."""
    img = Image.open(picture).convert("RGB")
    px = img.load()
    for i in range(slots):
        x, y, _, _ = slot(width, i)
        expect(white(px[x + 10, y + 2]) and white(px[x + 10, y + 10]),
               f"{what}: slot {i} at {slot(width, i)} shows no frame number")
        b = button(width, i)
        frame = button_frame(px, b)
        if i in skip:
            continue
        if i in labelled:
            expect(frame == 2, f"{what}: {labelled[i]} in slot {i} shows button frame {frame}, not 2")
            ink = count(px, b, dimmed_caption if i in disabled else caption)
            other = count(px, b, caption if i in disabled else dimmed_caption)
            state = "disabled" if i in disabled else "enabled"
            expect(ink > 20 and other == 0,
                   f"{what}: {labelled[i]} in slot {i} shows no {state} caption ({ink} pixels, {other} of the other)")
        else:
            expect(frame == 0, f"{what}: slot {i} shows button frame {frame}, not the empty slot's 0")


def session(program, demo, edition, work, name, script_text, settings=None, folder=None, extra_env=None):
    """One session as scripts/run.sh starts it without game files; its log and the window dumps'
    prefix (the host's first picture is its own, the script's dumps follow it)."""
    write = os.path.join(work, "write-" + (folder or name))
    os.makedirs(write, exist_ok=True)
    if settings is not None:
        with open(os.path.join(write, SETTINGS[edition]), "w") as f:
            f.write(settings)
    script = os.path.join(work, name + ".script")
    with open(script, "w") as f:
        f.write(script_text)
    prefix = os.path.join(work, f"{name}-{edition}")
    env = dict(os.environ, SDL_VIDEODRIVER="x11", SDL_AUDIODRIVER="dummy", HOME=work, TMPDIR=work,
               TV2_NATIVE_SETTINGS=os.path.join(work, "settings-" + name), TV2_NATIVE_WINDOW_DUMP=prefix,
               TV2_NATIVE_WINDOW_DUMP_MS="600000", TV2_NATIVE_DIALOG_LOG="1", ASAN_OPTIONS="detect_leaks=0")
    for key in ("TV2_NATIVE_CRC_LOG", "TV2_NATIVE_DEBUG_LOG", "TV2_NATIVE_UNCAPPED", "TV2_NATIVE_INPUT_SCRIPT"):
        env.pop(key, None)
    env.update(extra_env or {})
    # In a screen larger than the window, so that the window keeps its size.
    command = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", program, "--game=" + edition, "--data-dir",
               os.path.join(demo, edition), "--write-dir=" + write, "--run-to=session-end",
               "--run-seconds=86400", "--input-script=" + script]
    done = subprocess.run(command, env=env, capture_output=True, timeout=600)
    log = done.stdout.decode(errors="replace") + done.stderr.decode(errors="replace")
    return done.returncode, log, prefix, write


def in_order(log, steps, expect, what):
    at = 0
    for step in steps:
        found = log.find(step, at)
        expect(found >= 0, f"{what}: no {step!r} after the steps before it")
        at = found if found >= 0 else at


def dumps(prefix, count, expect, what):
    shots = [f"{prefix}-e0.{n}.bmp" for n in range(1, count + 1)]
    for n, picture in enumerate(shots, 1):
        expect(os.path.exists(picture), f"{what}: no window dump {n}")
    return shots if all(os.path.exists(p) for p in shots) else []


def single_player_case(program, demo, edition, work, expect):
    width, height, slots = SCREENS[edition]
    # Dialog 2 is the single-player menu, 3 the main menu again, 4 the exit question.
    status, log, prefix, _ = session(program, demo, edition, work, "single",
                                     "d1+800 click @ctl=1667\n"
                                     "d2+1500 dump\nd2+1800 click @ctl=1670\n"
                                     "d3+1500 dump\nd3+1800 click @ctl=1006\n"
                                     "d4+900 click @ctl=1454\n")
    what = "single player"
    expect(status == 0, f"{what}: the session ended with {status}")
    expect("run-to: target session-end; stopped: WinMain returned 0" in log, f"{what}: the session did not end")
    # In order: the single-player menu shown and slid in, Back's slide-out, its answer 18, then the
    # main menu shown again.
    frames = slots + 9
    in_order(log, ["dialog shown #2 (template 256)", f"dialogs: #256 slid in ({frames} frames)",
                   f"dialogs: #256 slid out ({frames} frames)", "dialogs: #256 ended with 18",
                   "dialog shown #3 (template 226)", "dialog shown #4 (template 288)"], expect, what)
    expect(log.count("dialogs: #256 ended with") == 1, f"{what}: the single-player menu answered more than once")
    shots = dumps(prefix, 2, expect, what)
    if shots:
        size = Image.open(shots[0]).size
        expect(size == (width, height), f"{what}: the window is {size}, not {(width, height)}")
        # Without a saved game Load a game is disabled; without the online service, Online.
        check_column(shots[0], width, slots,
                     {0: "New campaign 1672", 1: "Load a game 1673", 2: "Skirmish 1401", slots - 1: "Back 1670"},
                     "the single-player menu", expect, disabled={1})
        check_column(shots[1], width, slots,
                     {0: "Single player 1667", 1: "Online 1668", 2: "Network 1400", 3: "Extras 1670",
                      4: "Options 1372", slots - 2: "the edition toggle", slots - 1: "Exit Game 1006"},
                     "the main menu again", expect, disabled={1})
    return log, shots


def credits_case(program, demo, edition, work, expect):
    """Extras (1670), then Credits (1679): mid-scroll every phrase lies in the 520-pixel column at x
    (width - 520) / 2, left phrases from its left edge and names flush with its right; the top and
    bottom rows are shaded to black, and within the 32-row bands a pixel keeps at most the share of
    its light that its distance from the edge gives. Esc ends them and the extras menu opens again."""
    width, height, slots = SCREENS[edition]
    status, log, prefix, _ = session(program, demo, edition, work, "credits",
                                     "d1+800 click @ctl=1670\n"
                                     "d2+2500 click @ctl=1679\nd2+6000 dump\nd2+7000 key Escape\n"
                                     "d3+1500 dump\nd3+1800 click @ctl=1670\n"
                                     "d4+1500 click @ctl=1006\nd5+900 click @ctl=1454\n")
    what = "credits"
    expect(status == 0, f"{what}: the session ended with {status}")
    in_order(log, ["dialog shown #2 (template 257)", "dialogs: #257 ended with 15", "dialog shown #3 (template 257)",
                   "dialogs: #257 ended with 18", "dialog shown #4 (template 226)"], expect, what)
    shots = dumps(prefix, 2, expect, what)
    if not shots:
        return log, shots
    img = Image.open(shots[0]).convert("RGB")
    px = img.load()
    expect(img.size == (width, height), f"{what}: the window is {img.size}, not {(width, height)}")
    left = (width - 520) // 2
    lit = [(x, y) for y in range(height) for x in range(width) if max(px[x, y]) > 40]
    expect(len(lit) > 200, f"{what}: mid-scroll only {len(lit)} pixels show text")
    if lit:
        xs = [x for x, _ in lit]
        expect(left <= min(xs) <= left + 4, f"{what}: the leftmost text at x {min(xs)}, not at the column's {left}")
        expect(left + 520 - 6 <= max(xs) < left + 520,
               f"{what}: the rightmost text at x {max(xs)}, not at the column's right edge {left + 520}")
    for y in (0, height - 1):
        expect(all(px[x, y] == (0, 0, 0) for x in range(width)), f"{what}: row {y} is not shaded to black")
    brightest = max((max(px[x, y]) for x, y in lit), default=0)
    for d in range(32):
        for y in (d, height - 1 - d):
            row = max(max(px[x, y]) for x in range(width))
            expect(row <= brightest * (d + 1) // 32 + 8,
                   f"{what}: row {y}, {d} from the edge, keeps {row} of {brightest}")
    check_column(shots[1], width, slots,
                 {0: "Trailer 1677", 1: "Movies 1678", 2: "Credits 1679", slots - 1: "Back 1670"},
                 "the extras menu after the credits", expect)
    return log, shots


def strip_case(px, width, slots, labelled, what, name, expect):
    """A lobby frame's strip, one slot down from the menus' (its top slot the multiplayer piece):
    each button in `labelled` (strip slot: label) at its art's rest frame 2 with its caption in the
    text colour, the strip's other slots at the empty frame 0, the back button at the foot."""
    for i in range(slots - 2):
        b = button(width, i + 1)
        frame = button_frame(px, b)
        if i in labelled:
            ink = count(px, b, caption)
            expect(frame == 2 and ink > 20,
                   f"{what}: {name}'s {labelled[i]} shows frame {frame} and {ink} caption pixels")
        else:
            expect(frame == 0, f"{what}: {name}'s strip slot {i} shows frame {frame}, not the empty 0")
    b = button(width, slots - 1)
    frame, ink = button_frame(px, b), count(px, b, caption)
    expect(frame == 2 and ink > 20, f"{what}: {name}'s Back shows frame {frame} and {ink} caption pixels")


def backdrop_case(program, demo, edition, work, expect):
    """The skirmish set-up (258), the network game list (187) and the host's network lobby (188) lie
    over the shell's backdrop, every control drawn by the dialog layer: the backdrop's area (472 x
    448 in the base edition's 640 x 480, 632 x 568 in the expansion's 800 x 600) holds no black
    pixel and shows the backdrop's frame number at its top left; the set-up's title (1448), moved to
    the backdrop's right, shows its text in the text colour over it; the game list's name field the
    player's handle. The column buttons are owner-drawn at rest: the set-up's Choose map and Start game, the lobby's Choose map and Go in a
    lobby frame's strip, the game list's New game, Join and Observe in the menus' slots, each
    screen's Back at the foot. The lobby's rows: the host's name and side, "Open" in row 1's player box and
    "Closed" in the observer row's, written in the text colour, rows 2-6 hidden (the demo's map has
    two starts); its eight side combos offer Random and both demo
    countries; no label is missing on either screen. Single player, Skirmish, Back and Back again
    lead to the main menu; Network (1400) and Create (1740) to the lobby, where the window is
    closed."""
    width, height, slots = SCREENS[edition]
    back = (472, 448) if edition == "tv2" else (632, 568)
    handle = "".join(f"{ord(c):x}," for c in "Ann")
    settings = f"[MultiPlayer]\r\nHandle={handle}\r\nSide=DemoHouse\r\nSideEx=-1\r\nColor=0\r\nColorEx=-1\r\n"
    # Dialogs: 2 single player, 3 skirmish, 4 single player, 5 main menu, 6 game list, 7 lobby.
    status, log, prefix, _ = session(program, demo, edition, work, "backdrop",
                                     "d1+800 click @ctl=1667\nd2+1500 click @ctl=1401\n"
                                     "d3+3000 dump\nd3+3300 click @ctl=1472\nd4+1500 click @ctl=1670\n"
                                     "d5+1500 click @ctl=1400\nd6+2000 dump\nd6+2300 click @ctl=1740\n"
                                     "d7+3000 dump\nd7+3300 quit\n", settings=settings,
                                     extra_env={"TV2_NATIVE_MSG_LOG": "1", "TV2_NATIVE_TEST_NO_BROADCAST": "1",
                                                "TV2_NATIVE_LIST_LOG": "1"})
    what = "backdrops"
    expect(status == 0, f"{what}: the session ended with {status}")
    in_order(log, ["dialog shown #3 (template 258)", "dialog shown #6 (template 187)",
                   "dialog shown #7 (template 188)"], expect, what)
    missing = sorted(set(re.findall(r"MISSING:'[^']*'", log)))
    expect(not missing, f"{what}: the screens show missing labels {missing}")
    # Each side combo of the lobby (slot 0's 1697, then the others') is offered the sides as the
    # lobby is prepared, before it is shown.
    lobby_log = log[log.find("dialog shown #6 (template 187)"):]
    for combo in (1697, 1296, 1299, 1310, 1300, 1311, 1312, 1313):
        offered = set(re.findall(rf"^combo text id {combo}: (.*)$", lobby_log, re.M))
        expect({"Random", "Demo House", "Demo Rival"} <= offered,
               f"{what}: the lobby's side combo {combo} offers {sorted(offered)}")
    shots = dumps(prefix, 3, expect, what)
    if not shots:
        return log, shots
    pictures = []
    for picture, name in zip(shots, ("the skirmish set-up", "the game list", "the lobby")):
        img = Image.open(picture).convert("RGB")
        px = img.load()
        pictures.append(px)
        expect(img.size == (width, height), f"{what}: {name}'s window is {img.size}")
        black = count(px, (0, 0) + back, lambda p: p == (0, 0, 0))
        expect(black == 0, f"{what}: {name} shows {black} black pixels over the backdrop")
        expect(white(px[10, 2]) and white(px[10, 10]), f"{what}: {name} shows no backdrop frame number")
    strip_case(pictures[0], width, slots, {0: "Choose map", 1: "Start game"}, what, "the set-up", expect)
    strip_case(pictures[2], width, slots, {0: "Choose map", 1: "Go"}, what, "the lobby", expect)
    # Slot 3 holds the two observer toggles, check boxes over the empty frame.
    check_column(shots[1], width, slots, {0: "New game", 1: "Join", 2: "Observe", slots - 1: "Back"},
                 f"{what}: the game list", expect, skip=(3,))
    # The game list's name field shows the player's handle.
    name = control_rect(log, 187, 1345)
    expect(name is not None, f"{what}: no place of the game list's name field 1345 in the message log")
    if name:
        ink = count(pictures[1], name, caption)
        expect(ink > 15, f"{what}: the game list's name field at {name} shows {ink} pixels of text")
    title = control_rect(log, 258, 1448)
    expect(title is not None, f"{what}: no place of the set-up's title 1448 in the message log")
    if title:
        # The static reaches into the strip; its text, at its left, lies on the backdrop.
        x, y, w, h = title
        on_back = (x, y, min(w, back[0] - x), h)
        expect(x < back[0] and w > 0 and h > 0, f"{what}: the title at {title} is not on the backdrop")
        ink = count(pictures[0], on_back, caption) if on_back[2] > 0 else 0
        expect(ink > 20, f"{what}: the set-up's title at {title} shows no text ({ink} pixels)")
    # The rows' boxes: the host's name and side, row 1's "Open" and the observer row's "Closed"; the
    # demo's map has two starts, so the lobby opens with rows 2-6 hidden, their boxes bare backdrop.
    for control in (1041, 1697) + tuple(range(1042, 1049)):
        rect = control_rect(log, 188, control)
        expect(rect is not None, f"{what}: no place of the lobby's {control} in the message log")
        if rect:
            ink = count(pictures[2], rect, caption)
            if 1043 <= control <= 1047:
                expect(ink == 0, f"{what}: the lobby's hidden {control} at {rect} shows {ink} pixels of text")
            else:
                expect(ink > 15, f"{what}: the lobby's {control} at {rect} shows {ink} pixels of text")
    return log, shots


def control_rect(log, dialog, control):
    """Where the port's message log says the dialog's control was shown, on the dialog's first
    showing: (x, y, w, h) or None."""
    at = log.find(f" tmpl {dialog} at ")
    if at < 0:
        return None
    match = re.search(rf"  control {control} \S+ style \S+ \S+ at (\d+),(\d+) (\d+)x(\d+)", log[at:])
    return tuple(int(v) for v in match.groups()) if match else None


def mark_ink(picture, rect):
    """The plain painter's check mark: a 5 x 5 square 5 pixels in from the box's left, centred."""
    x, y, _, h = rect
    box_top = y + (h - 9) // 2
    img = Image.open(picture).convert("RGB")
    return label_ink(img.load(), (x + 5, box_top + 2, 5, 5))


def slider_lines(log, control):
    """The positions the slider was set to (TBM_SETPOS) and, from the first of them on, the ones its
    dialog was told of (WM_HSCROLL's high word), from the port's message log."""
    handle = re.search(rf"msg 0x([0-9a-f]+) msctls_trackbar32 id {control} ", log)
    if not handle:
        return [], []
    h = handle.group(1)
    setpos = re.compile(rf"msg 0x{h} msctls_trackbar32 id {control} tmpl 0: 0x405 1 ([0-9a-f]+)$", re.M)
    set_to = [int(v, 16) for v in setpos.findall(log)]
    first = setpos.search(log)
    told = re.findall(rf" tmpl 213: 0x114 ([0-9a-f]+) {h}$", log[first.start():] if first else "", re.M)
    return set_to, [int(v, 16) >> 16 for v in told]


def options_case(program, demo, edition, work, expect):
    """Options (1372) from the main menu; a click on Show hidden's box (1540), a press on the scroll
    slider's thumb (1322's centre at position 3: it takes the focus and stays) with two Right keys,
    and Back (1670) write ShowHidden=yes and ScrollRate=1 (position 5: 6 - 5) into the settings
    file, the other settings as they were; the next start over the same write folder opens the
    options screen with the box checked and the slider at 5, its label (1650) the text of
    position 5."""
    what = "options"
    log_env = {"TV2_NATIVE_MSG_LOG": "1", "TV2_NATIVE_LIST_LOG": "1"}
    status, log, prefix, write = session(program, demo, edition, work, "options",
                                         "d1+800 click @ctl=1372\nd2+2500 dump\n"
                                         "d2+2700 click @ctl=1540/-106,0\nd2+3000 click @ctl=1322\n"
                                         "d2+3300 key Right\nd2+3500 key Right\nd2+3800 click @ctl=1670\n"
                                         "d3+1000 click @ctl=1006\nd4+900 click @ctl=1454\n", extra_env=log_env)
    expect(status == 0, f"{what}: the first session ended with {status}")
    in_order(log, ["dialog shown #2 (template 213)", "dialog shown #3 (template 226)"], expect, what)
    ini = configparser.ConfigParser(strict=False, interpolation=None)
    ini.optionxform = str
    ini.read(os.path.join(write, SETTINGS[edition]))
    expect(ini.get("Options", "ShowHidden", fallback=None) == "yes",
           f"{what}: ShowHidden is {ini.get('Options', 'ShowHidden', fallback=None)!r}, not 'yes'")
    expect(ini.get("Options", "ScrollRate", fallback=None) == "1",
           f"{what}: ScrollRate is {ini.get('Options', 'ScrollRate', fallback=None)!r}, not '1'")
    # The press on the thumb moves nothing; each key one step.
    set_to, moved = slider_lines(log, 1322)
    expect(set_to == [3] and moved == [3, 4, 5],
           f"{what}: the scroll slider was set to {set_to} and moved through {moved}, not 3 then 4, 5")
    # The labels of positions 4 and 5 (demo texts), as the keys move the slider.
    labels = re.findall(r"control text id 1650: (.*)", log)
    expect(labels[-2:] == ["Fast", "Faster"], f"{what}: the scroll label read {labels}, not ... Fast, Faster")
    first = dumps(prefix, 1, expect, what)
    # The second start also opens the keyboard dialog (1486, dialog 3) and cancels it (2) back to
    # the options screen (dialog 4).
    status, second_log, second_prefix, _ = session(program, demo, edition, work, "options-again",
                                                   "d1+800 click @ctl=1372\nd2+2500 dump\n"
                                                   "d2+2800 click @ctl=1486\nd3+2500 dump\nd3+2800 click @ctl=2\n"
                                                   "d4+1500 click @ctl=1670\nd5+1000 click @ctl=1006\n"
                                                   "d6+900 click @ctl=1454\n", folder="options", extra_env=log_env)
    expect(status == 0, f"{what}: the second session ended with {status}")
    in_order(second_log, ["dialog shown #2 (template 213)", "dialog shown #3 (template 163)",
                          "dialog shown #4 (template 213)"], expect, what)
    second = dumps(second_prefix, 2, expect, what)
    # Set up at 5 as the screen opens, and again as the keyboard dialog hands back to it.
    set_to, _ = slider_lines(second_log, 1322)
    expect(set_to == [5, 5], f"{what}: the second start set the scroll slider to {set_to}, not 5 twice")
    # The set-up's range comes first (position 0), then its position.
    labels = re.findall(r"control text id 1650: (.*)", second_log)
    expect(labels[-1:] == ["Faster"], f"{what}: the second start's scroll label read {labels}, not at last Faster")
    # Worked from the template as 1540 below: 1322 at (90, 58) 150 x 14 in dialog units.
    slider = control_rect(second_log, 213, 1322)
    expect(slider == (135, 94, 226, 24), f"{what}: 1322 at {slider}, not at (135, 94, 226, 24)")
    rect = control_rect(second_log, 213, 1540)
    expect(rect is not None, f"{what}: the second start shows no 1540")
    # Worked from the template: 1540 at (10, 98) 150 x 10 in dialog units, 1.5 pixels across and
    # 1.63 down, one pixel more each way from one up-left: in the 640 x 480 design, which the
    # expansion keeps at 800 x 600 and the base shows on its own screen.
    expect(rect == (15, 159, 226, 17), f"{what}: 1540 at {rect}, not at (15, 159, 226, 17)")
    if rect and first and second:
        expect(mark_ink(first[0], rect) == 0, f"{what}: the first start shows 1540 checked")
        expect(mark_ink(second[0], rect) > 10, f"{what}: the second start shows 1540 unchecked")
    keyboard_dialog(second_log, second[1] if len(second) > 1 else None, expect, f"{what}: the keyboard dialog")
    return second_log, first + second


# The keyboard dialog's first category and its first commands, in the engine's command order, as
# the demo's string table names them.
KEY_CATEGORIES = ["Interface", "Control", "Selection", "Team", "Taunts"]
KEY_COMMANDS = ["Follow", "View 1", "View 2", "View 3", "View 4", "Mark view 1", "Mark view 2", "Mark view 3",
                "Mark view 4", "Options"]


def ink_bands(px, rect):
    """The runs of pixel rows inside a list's frame that hold the plain controls' light ink: (top,
    height) each, the top counted from the frame's inner edge. Runs at most 3 blank rows apart are
    one band: an underscore lies 2 rows below its line's letters."""
    x0, y0, w, h = rect
    rows = [any(px[x, y][0] > 170 and px[x, y][1] > 160 and 100 < px[x, y][2] < 200 for x in range(x0 + 2, x0 + w - 2))
            for y in range(y0 + 1, y0 + h - 1)]
    bands, start = [], None
    for i, inked in enumerate(rows + [False]):
        if inked and start is None:
            start = i
        elif not inked and start is not None:
            if bands and start - (bands[-1][0] + bands[-1][1]) <= 3:
                bands[-1] = (bands[-1][0], i - bands[-1][0])
            else:
                bands.append((start, i - start))
            start = None
    return bands


# The keyboard dialog's group label (the demo template's "GUI:KeyboardDescription").
GROUP_LABEL = "Description"


def read_line(img, rect):
    """One line of the plain painter's light text in the rectangle, as tesseract reads it: the ink
    black on white, twice the size, in a wide margin."""
    x, y, w, h = rect
    crop = img.crop((x, y, x + w, y + h))
    mask = Image.new("L", crop.size, 255)
    mask.putdata([0 if min(p) > 120 else 255 for p in crop.getdata()])
    mask = ImageOps.expand(mask.resize((w * 2, h * 2), Image.BILINEAR), border=20, fill=255)
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "line.png")
        mask.save(path)
        result = subprocess.run(["tesseract", path, "stdout", "--psm", "7"], capture_output=True, text=True,
                                env=dict(os.environ, OMP_THREAD_LIMIT="1"), timeout=60)
    return result.stdout.strip()


def keyboard_dialog(log, picture, expect, what):
    """No label of the session is missing; the category combo (1223) and the command list (1224)
    hold the demo's words; each row of the list is one line of text: its ink lies in one band a
    row, inside that row, as many bands as whole rows fit."""
    missing = sorted(set(re.findall(r"MISSING:'[^']*'", log)))
    expect(not missing, f"{what} shows missing labels {missing}")
    # The dialog fills its combo and list as it is made, before it is shown.
    at = log.find("dialog shown #2 (template 213)")
    dialog_log = log[at:] if at >= 0 else ""
    categories = re.findall(r"^combo text id 1223: (.*)$", dialog_log, re.M)
    expect(categories[:len(KEY_CATEGORIES)] == KEY_CATEGORIES,
           f"{what} offers the categories {categories}, not first {KEY_CATEGORIES}")
    commands = re.findall(r"^list text id 1224: (.*)$", dialog_log, re.M)
    expect(commands[:len(KEY_COMMANDS)] == KEY_COMMANDS,
           f"{what} lists the commands {commands[:12]}, not first {KEY_COMMANDS}")
    group = control_rect(log, 163, 1769)
    expect(group is not None, f"{what} shows no group label")
    if group is not None and picture is not None:
        word = read_line(Image.open(picture).convert("RGB"), group)
        expect(word == GROUP_LABEL, f"{what}: the group label reads {word!r}, not {GROUP_LABEL!r}")
    rect = control_rect(log, 163, 1224)
    expect(rect is not None, f"{what} shows no command list")
    if rect is None or picture is None:
        return
    img = Image.open(picture).convert("RGB")
    bands = ink_bands(img.load(), rect)
    expect(len(bands) > 1, f"{what}: the list's ink lies in the bands {bands}")
    if len(bands) < 2:
        return
    # Ascenders and capitals start a pixel apart, so the rows' pitch is the bands' mean distance;
    # each band must lie inside its own row.
    pitch = round((bands[-1][0] - bands[0][0]) / (len(bands) - 1))
    whole = min(len(commands), rect[3] // pitch)
    inside = all(i * pitch <= top and top + height <= (i + 1) * pitch for i, (top, height) in enumerate(bands))
    expect(len(bands) == whole and inside,
           f"{what}: the list shows the bands {bands} at {pitch} pixels, not {whole} rows of one line each")


def main():
    if len(sys.argv) < 4 or sys.argv[3] not in SCREENS:
        sys.exit(__doc__)
    if shutil.which("xvfb-run") is None:
        print("demo_menus_check: xvfb-run is not installed")
        return 1
    demodata, program, edition = sys.argv[1], sys.argv[2], sys.argv[3]
    keep = sys.argv[4] if len(sys.argv) > 4 else os.environ.get("TV2_SCREENSHOT_DIR")
    failures = []

    def expect(condition, what):
        if not condition:
            failures.append(what)
            print(f"demo_menus_check: {edition}: {what}")

    with tempfile.TemporaryDirectory() as work:
        demo = os.path.join(work, "demo")
        subprocess.run([demodata, demo], check=True, capture_output=True)
        for case in (single_player_case, credits_case, options_case, backdrop_case):
            before = len(failures)
            log, shots = case(program, demo, edition, work, expect)
            if keep:
                os.makedirs(keep, exist_ok=True)
                for picture in shots:
                    shutil.copy(picture, keep)
            if len(failures) > before:
                print(log[-4000:])
    print(f"demo_menus_check: {edition}: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
