#!/usr/bin/env python3
"""Legibility of the demo data set's contact sheets, measured on the pictures the engine drew.

demo_art_check.py tiles SHEET.png LAYOUT      land colours apart, ramps lit by their facing
demo_art_check.py resource SHEET.png LAYOUT   every stage draws, each more than the one before
demo_art_check.py buildings SHEET.png LAYOUT  every state draws, the two houses' hues 90 degrees apart
demo_art_check.py animations SHEET.png LAYOUT every frame draws
demo_art_check.py cursor SHEET.png LAYOUT     every frame draws, scroll arrows reach their hot spots
demo_art_check.py units SHEET.png LAYOUT      every facing draws, houses' hues apart, facings turn, sizes
demo_art_check.py soldiers SHEET.png LAYOUT   every frame draws, houses apart, legs move, muzzle flashes
demo_art_check.py place SHEET.png LAYOUT      every frame draws in its colour, raised with its ramp
demo_art_check.py shell SHEET.png LAYOUT      every facing draws with its nose along the facing
demo_art_check.py field SHEET.png LAYOUT      the field's crystals grow with its stages

LAYOUT has a line per slot ("tile SET N SLOT TERRAIN RAMP X Y" or "resource VARIANT STAGE X Y"),
X and Y the cell box's top-left. Prints one line per failure (and the figures with -v); exits 1
on any failure.
"""
import math
import sys

from PIL import Image

SLOT_W, SLOT_H, BOX_H = 64, 84, 32
MIN_DELTA_E = 15.0
MIN_RAMP_CONTRAST = 0.10

# The slope planes over a cell (x, y in 0..255): height = A x s + B y s + C, held to 0..D, with
# s = L / 256; the saddles 17 to 20 are level.
L = 104
PLANES = {1: (1, 0, 0, L), 2: (0, 1, 0, L), 3: (-1, 0, L, L), 4: (0, -1, L, L), 5: (1, 1, -L, L),
          6: (-1, 1, 0, L), 7: (-1, -1, L, L), 8: (1, -1, 0, L), 9: (1, 1, 0, L), 10: (-1, 1, L, L),
          11: (-1, -1, 2 * L, L), 12: (1, -1, L, L), 13: (1, 1, 0, 2 * L), 14: (-1, 1, L, 2 * L),
          15: (-1, -1, 2 * L, 2 * L), 16: (1, -1, L, 2 * L)}


def diamond(x0, y0):
    """The diamond's pixels of a 60 x 30 box: 29 rows, widest in the middle."""
    for r in range(29):
        start = 28 - 2 * r if r <= 14 else 2 * (r - 14)
        count = 4 + 4 * r if r <= 14 else 116 - 4 * r
        for i in range(count):
            yield x0 + start + i, y0 + r, start + i, r


def luminance(rgb):
    r, g, b = rgb
    return 0.2126 * r + 0.7152 * g + 0.0722 * b


def lab(rgb):
    def lin(c):
        c = c / 255.0
        return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4
    r, g, b = (lin(c) for c in rgb)
    x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047
    y = 0.2126 * r + 0.7152 * g + 0.0722 * b
    z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883

    def f(t):
        return t ** (1 / 3) if t > 216 / 24389 else (24389 / 27 * t + 16) / 116
    fx, fy, fz = f(x), f(y), f(z)
    return 116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)


def delta_e(a, b):
    return sum((p - q) ** 2 for p, q in zip(lab(a), lab(b))) ** 0.5


def mean(colours):
    n = len(colours)
    return tuple(sum(c[i] for c in colours) / n for i in range(3)) if n else (0, 0, 0)


def check_tiles(image, lines, verbose):
    failures = []
    pixels = image.load()
    tiles = []
    for fields in lines:
        _, set_name, number, slot, terrain, ramp, x, y = fields
        tiles.append((set_name, int(number), int(slot), int(terrain), int(ramp), int(x), int(y)))

    def cell_colours(tile, keep=lambda px, py: True):
        _, _, _, _, _, x0, y0 = tile
        return [pixels[x, y] for x, y, px, py in diamond(x0, y0) if keep(px, py)]

    def first(set_name, slot=0):
        for tile in tiles:
            if tile[0] == set_name and tile[2] == slot:
                return tile
        failures.append(f"no tile of set {set_name}")
        return None

    # The land a player must tell apart.
    lands = {"clear": first("Clear"), "rough": first("Rough"), "water": first("Water"),
             "rock": first("Rocks", 1), "shore": first("Shores"), "cliff face": first("Cliffs")}
    if None in lands.values():
        return failures
    means = {name: mean(cell_colours(tile)) for name, tile in lands.items()}
    names = list(means)
    for i, a in enumerate(names):
        for b in names[i + 1:]:
            d = delta_e(means[a], means[b])
            if verbose:
                print(f"delta E {a} / {b}: {d:.1f}")
            if d < MIN_DELTA_E:
                failures.append(f"{a} and {b} differ by delta E {d:.1f} < {MIN_DELTA_E}")

    # Ramps: the sloped part against flat ground, brighter when it faces the light (the cells'
    # -X side, a little of -Y), darker when it faces away; the saddles' two halves apart.
    flat = luminance(mean(cell_colours(lands["clear"])))
    for tile in tiles:
        if tile[0] != "Ramps":
            continue
        ramp = tile[4]
        if ramp in PLANES:
            a, b, c, d = PLANES[ramp]

            def sloped(px, py, a=a, b=b, c=c, d=d):
                x = 255 * (2 * px + 1 - 60 + 4 * py + 2) / 120
                y = 255 * (60 - 2 * px - 1 + 4 * py + 2) / 120
                v = (a * x + b * y) * L / 256 + c
                return 8 < v < d - 8
            lit = luminance(mean(cell_colours(tile, sloped)))
            contrast = lit / flat - 1
            facing = 3 * a + b
            if verbose:
                print(f"ramp {ramp}: {contrast:+.3f} against flat ground (facing {facing:+d})")
            if abs(contrast) < MIN_RAMP_CONTRAST or (contrast > 0) != (facing > 0):
                failures.append(f"ramp {ramp}: sloped part {contrast:+.3f} against flat ground, facing {facing:+d}")
        else:
            across = ramp in (17, 19)
            first_half = luminance(mean(cell_colours(tile, lambda px, py: (px < 30) if across else (py < 15))))
            second_half = luminance(mean(cell_colours(tile, lambda px, py: (px >= 30) if across else (py >= 15))))
            lit, shaded = (first_half, second_half) if ramp <= 18 else (second_half, first_half)
            contrast = lit / shaded - 1
            if verbose:
                print(f"ramp {ramp}: lit half {contrast:+.3f} against the shaded half")
            if contrast < MIN_RAMP_CONTRAST:
                failures.append(f"ramp {ramp}: lit half only {contrast:+.3f} against the shaded half")

    # Nothing drawn blank.
    for tile in tiles:
        if all(c == (0, 0, 0) for c in cell_colours(tile)):
            failures.append(f"tile {tile[1]} slot {tile[2]} draws nothing")
    return failures


def check_resource(image, lines, verbose):
    failures = []
    pixels = image.load()
    counts = {}
    for fields in lines:
        _, variant, stage, x0, y0 = fields
        x0, y0 = int(x0), int(y0)
        drawn = 0
        for y in range(max(y0 + BOX_H - SLOT_H, 0), min(y0 + BOX_H, image.height)):
            for x in range(max(x0 - 2, 0), min(x0 - 2 + SLOT_W, image.width)):
                drawn += pixels[x, y] != (0, 0, 0)
        counts.setdefault(int(variant), []).append((int(stage), drawn))
    for variant, stages in sorted(counts.items()):
        stages.sort()
        figures = [n for _, n in stages]
        if verbose:
            print(f"resource variant {variant}: {figures}")
        if figures and figures[0] == 0:
            failures.append(f"resource variant {variant} stage 0 draws nothing")
        for (s, n), (_, before) in zip(stages[1:], stages):
            if n <= before:
                failures.append(f"resource variant {variant} stage {s} draws {n} pixels, not more than {before}")
    return failures


def slot_pixels(pixels, x0, y0, w, h):
    return [pixels[x, y] for y in range(y0, y0 + h) for x in range(x0, x0 + w)]


def hue(rgb):
    r, g, b = (c / 255.0 for c in rgb)
    hi, lo = max(r, g, b), min(r, g, b)
    if hi == lo:
        return None
    if hi == r:
        h = (g - b) / (hi - lo) % 6
    elif hi == g:
        h = (b - r) / (hi - lo) + 2
    else:
        h = (r - g) / (hi - lo) + 4
    return 60 * h


def check_buildings(image, lines, verbose):
    """Every state draws; the two houses' colours are far apart in hue where their pictures differ."""
    failures = []
    pixels = image.load()
    slots = {}
    for fields in lines:
        _, kind, house, part, frame, x, y, w, h = fields
        colours = slot_pixels(pixels, int(x), int(y), int(w), int(h))
        slots[(kind, int(house), part, int(frame))] = colours
        if all(c == (0, 0, 0) for c in colours):
            failures.append(f"building {kind} house {house} {part} {frame} draws nothing")
    # The rubble (picture 3) is broken stone only: both houses leave the same heap.
    for (kind, house, part, frame), colours in sorted(slots.items()):
        if house == 0 and part == "picture" and frame == 3:
            other = slots.get((kind, 1, part, frame))
            if other is not None and other != colours:
                failures.append(f"building {kind}: the rubble carries house colours")
    for (kind, house, part, frame), colours in sorted(slots.items()):
        if house != 0 or part != "picture" or frame != 0:
            continue
        other = slots.get((kind, 1, part, frame))
        if other is None:
            continue
        panels = [(a, b) for a, b in zip(colours, other) if a != b]
        if not panels:
            failures.append(f"building {kind}: the houses' pictures do not differ")
            continue
        first = hue(mean([a for a, _ in panels]))
        second = hue(mean([b for _, b in panels]))
        apart = None if first is None or second is None else min(abs(first - second), 360 - abs(first - second))
        if verbose:
            print(f"building {kind}: house colours {len(panels)} pixels, hues {first} and {second}")
        if apart is None or apart < 90:
            failures.append(f"building {kind}: the houses' hues are {apart} degrees apart, under 90")
    return failures


def check_animations(image, lines, verbose):
    failures = []
    pixels = image.load()
    for fields in lines:
        _, name, frame, x, y, w, h = fields
        drawn = sum(c != (0, 0, 0) for c in slot_pixels(pixels, int(x), int(y), int(w), int(h)))
        if verbose:
            print(f"anim {name} frame {frame}: {drawn} pixels")
        if drawn == 0:
            failures.append(f"animation {name} frame {frame} draws nothing")
    return failures


# The scroll cursors' hot spots, frames 2 to 17 (two sets of the eight directions, north first,
# clockwise): C the middle, E the far edge.
SCROLL_HOT = ["C0", "E0", "EC", "EE", "CE", "0E", "0C", "00"]


def check_cursor(image, lines, verbose):
    failures = []
    pixels = image.load()
    for fields in lines:
        _, frame, x0, y0, w, h = fields
        frame, x0, y0, w, h = int(frame), int(x0), int(y0), int(w), int(h)
        drawn = [(x - x0, y - y0) for y in range(y0, y0 + h) for x in range(x0, x0 + w) if pixels[x, y] != (0, 0, 0)]
        if not drawn:
            failures.append(f"cursor frame {frame} draws nothing")
            continue
        if 2 <= frame <= 17:
            hot = SCROLL_HOT[(frame - 2) % 8]
            hx = {"0": 0, "C": w // 2, "E": w - 1}[hot[0]]
            hy = {"0": 0, "C": h // 2, "E": h - 1}[hot[1]]
            near = min(abs(x - hx) + abs(y - hy) for x, y in drawn)
            if verbose:
                print(f"cursor frame {frame}: hot spot ({hx}, {hy}), nearest drawn pixel {near} away")
            if near > 2:
                failures.append(f"cursor frame {frame}: nothing drawn at its hot spot ({hx}, {hy})")
    return failures


def drawn_pixels(pixels, x0, y0, w, h):
    """(x, y, colour) of every drawn pixel of a slot, x and y within it."""
    return [(x - x0, y - y0, pixels[x, y]) for y in range(y0, y0 + h) for x in range(x0, x0 + w)
            if pixels[x, y] != (0, 0, 0)]


def house_hues_apart(first, second):
    """The hues of the pixels that differ between two houses' pictures, and how far apart they are."""
    panels = [(a, b) for a, b in zip(first, second) if a != b]
    if not panels:
        return None, None, None
    h1, h2 = hue(mean([a for a, _ in panels])), hue(mean([b for _, b in panels]))
    if h1 is None or h2 is None:
        return h1, h2, None
    return h1, h2, min(abs(h1 - h2), 360 - abs(h1 - h2))


def centroid(points):
    return (sum(p[0] for p in points) / len(points), sum(p[1] for p in points) / len(points))


def screen_angle(frm, to):
    """Degrees of the step from one point to another, counter-clockwise from the screen's right."""
    return math.degrees(math.atan2(-(to[1] - frm[1]), to[0] - frm[0]))


def is_grey(c):
    # Red and blue come through the same five bits, green through six.
    return c[0] == c[2] and abs(c[1] - c[0]) <= 4


def is_glass(c):
    return c[2] > c[0] + 50 and c[2] > c[1] + 10


def is_orange(c):
    return c[0] > 60 and 0.4 * c[0] < c[1] < 0.75 * c[0] and c[2] < 0.35 * c[0]


def is_sand(c):
    return c[0] > 60 and 0.8 * c[0] < c[1] < c[0] and 0.45 * c[0] < c[2] < 0.75 * c[0]


def is_flash(c):
    return c[0] >= 230 and c[1] >= 170 and c[2] <= 110


def check_units(image, lines, verbose):
    """Every body draws in every facing; the houses' colours 90 degrees apart; the body's front
    (the tank's barrel, the rocket's nose, the windscreens) turns one way round in eight steps;
    the tank covers three times a soldier's pixels; the helicopter's rotor shows."""
    failures = []
    pixels = image.load()
    slots = {}
    for fields in lines:
        _, kind, house, facing, x, y, w, h = fields
        x, y, w, h = int(x), int(y), int(w), int(h)
        slots[(kind, int(house), int(facing))] = (slot_pixels(pixels, x, y, w, h), drawn_pixels(pixels, x, y, w, h))
    for (kind, house, facing), (_, drawn) in sorted(slots.items()):
        if not drawn:
            failures.append(f"unit {kind} house {house} facing {facing} draws nothing")
    if failures:
        return failures
    kinds = sorted({k for k, _, _ in slots})
    for kind in kinds:
        if (kind, 1, 0) not in slots:
            continue
        first = [c for f in range(8) for c in slots[(kind, 0, f)][0]]
        second = [c for f in range(8) for c in slots[(kind, 1, f)][0]]
        h1, h2, apart = house_hues_apart(first, second)
        if verbose:
            print(f"unit {kind}: house hues {h1} and {h2}, {apart} apart")
        if apart is None or apart < 90:
            failures.append(f"unit {kind}: the houses' hues are {apart} degrees apart, under 90")
    # Turned to facing f (0 north, clockwise in eighths), a body's length runs along the ground
    # direction a = 45 + 45 f degrees clockwise from the view's far side; the ground is tilted
    # 60 degrees from the screen, so that is sin(a) across the screen and cos(a) x cos 60 up it.
    def expected(f):
        a = math.radians(45 + 45 * f)
        return math.sin(a), 0.5 * math.cos(a)

    def axis(drawn):
        cx, cy = centroid([(x, y) for x, y, _ in drawn])
        sxx = sum((x - cx) ** 2 for x, _, _ in drawn)
        syy = sum((cy - y) ** 2 for _, y, _ in drawn)
        sxy = sum((x - cx) * (cy - y) for x, y, _ in drawn)
        return math.degrees(0.5 * math.atan2(2 * sxy, sxx - syy)) % 180

    for kind in ("tank", "harvester", "rocket", "helibody"):
        for f in range(8):
            ex, ey = expected(f)
            want = math.degrees(math.atan2(ey, ex)) % 180
            got = axis(slots[(kind, 0, f)][1])
            off = abs((got - want + 90) % 180 - 90)
            if verbose:
                print(f"unit {kind} facing {f}: length along {got:.0f} degrees, the turn gives {want:.0f}")
            if off > 25:
                failures.append(f"unit {kind} facing {f}: length along {got:.0f} degrees, not {want:.0f}")
    # Which end is the front: the helicopter's windscreen ahead of its middle, the harvester's
    # hopper behind it; a half turn apart, the pictures differ.
    for kind, mark, sign in (("helicopter", is_glass, 1), ("harvester", is_sand, -1)):
        for f in range(8):
            drawn = slots[(kind, 0, f)][1]
            marks = [(x, y) for x, y, c in drawn if mark(c)]
            if not marks:
                failures.append(f"unit {kind} facing {f}: its front or back does not show")
                continue
            (bx, by), (mx, my) = centroid([(x, y) for x, y, _ in drawn]), centroid(marks)
            ex, ey = expected(f)
            if kind == "harvester" and abs(ex) < 0.5:
                continue  # straight towards or away, the hopper's height hides which end it is
            along = (mx - bx) * ex + (by - my) * ey
            if along * sign <= 0:
                failures.append(f"unit {kind} facing {f}: its {'front' if sign > 0 else 'back'} lies the wrong way")
    for kind in ("tank", "harvester", "rocket", "helicopter"):
        for f in range(4):
            if slots[(kind, 0, f)][0] == slots[(kind, 0, f + 4)][0]:
                failures.append(f"unit {kind}: facings {f} and {f + 4} draw the same")
    tank = sum(len(slots[("tank", 0, f)][1]) for f in range(8)) / 8
    soldier = sum(len(slots[("soldier", 0, f)][1]) for f in range(8)) / 8
    if verbose:
        print(f"tank {tank:.0f} pixels, soldier {soldier:.0f}")
    if tank < 3 * soldier:
        failures.append(f"the tank covers {tank:.0f} pixels, under three times the soldier's {soldier:.0f}")
    for f in range(8):
        with_rotor, body = len(slots[("helicopter", 0, f)][1]), len(slots[("helibody", 0, f)][1])
        if with_rotor < body + 25:
            failures.append(f"helicopter facing {f}: the rotor adds {with_rotor - body} pixels")
    return failures


def check_soldiers(image, lines, verbose):
    failures = []
    pixels = image.load()
    frames = {}
    for fields in lines:
        _, house, sequence, facing, step, x, y, w, h = fields
        x, y, w, h = int(x), int(y), int(w), int(h)
        frames[(int(house), sequence, int(facing), int(step))] = (slot_pixels(pixels, x, y, w, h),
                                                                   drawn_pixels(pixels, x, y, w, h))
    for key, (_, drawn) in sorted(frames.items()):
        if not drawn:
            failures.append(f"soldier {key} draws nothing")
    if failures:
        return failures
    first = [c for k, v in sorted(frames.items()) if k[0] == 0 for c in v[0]]
    second = [c for k, v in sorted(frames.items()) if k[0] == 1 for c in v[0]]
    h1, h2, apart = house_hues_apart(first, second)
    if verbose:
        print(f"soldier: house hues {h1} and {h2}, {apart} apart")
    if apart is None or apart < 90:
        failures.append(f"soldier: the houses' hues are {apart} degrees apart, under 90")

    def height(drawn):
        ys = [y for _, y, _ in drawn]
        return max(ys) - min(ys) + 1

    for facing in range(8):
        walk = [frames[(0, "Walk", facing, s)][0] for s in range(6)]
        for s in range(6):
            if walk[s] == walk[(s + 1) % 6]:
                failures.append(f"soldier facing {facing}: walk steps {s} and {(s + 1) % 6} are the same")
        for sequence in ("FireUp", "FireProne"):
            for s in range(4):
                flash = any(is_flash(c) for _, _, c in frames[(0, sequence, facing, s)][1])
                if flash != (s < 2):
                    failures.append(f"soldier {sequence} facing {facing} step {s}: muzzle flash {flash}")
        ready = height(frames[(0, "Ready", facing, 0)][1])
        prone = height(frames[(0, "Prone", facing, 0)][1])
        if verbose and facing == 0:
            print(f"soldier: ready {ready} rows, prone {prone}")
        if prone * 3 > ready * 2:
            failures.append(f"soldier facing {facing}: prone {prone} rows against standing {ready}")
    for die in ("Die1", "Die2"):
        start, end = height(frames[(0, die, 0, 0)][1]), height(frames[(0, die, 0, 7)][1])
        if end * 2 > start + 1:
            failures.append(f"soldier {die}: ends {end} rows high from {start}")
    return failures


# Corner heights of the ramps from the slope planes: top (0, 0), right (1, 0), bottom (1, 1), left (0, 1).
def ramp_corners(ramp):
    if ramp not in PLANES:
        return (0, 0, 0, 0)
    a, b, c, d = PLANES[ramp]
    return tuple(min(max(a * x * L + b * y * L + c, 0), d) // L for x, y in ((0, 0), (1, 0), (1, 1), (0, 1)))


def check_place(image, lines, verbose):
    """Frame 0 green, 1 yellow, the refused ones red; each one's rim passes through the four
    corners of its ramp, raised a level (15 rows) a step."""
    failures = []
    pixels = image.load()
    corners_at = ((29, 0), (59, 14), (29, 28), (0, 14))
    for fields in lines:
        _, frame, bx, by, x, y, w, h = fields
        frame, bx, by = int(frame), int(bx), int(by)
        drawn = drawn_pixels(pixels, int(x), int(y), int(w), int(h))
        if not drawn:
            failures.append(f"place frame {frame} draws nothing")
            continue
        tint = hue(mean([c for _, _, c in drawn]))
        want = (70, 160) if frame == 0 else ((35, 70) if frame == 1 else (-30, 20))
        ok = tint is not None and (want[0] <= tint <= want[1] or want[0] <= tint - 360 <= want[1])
        if not ok:
            failures.append(f"place frame {frame}: hue {tint} outside {want}")
        raised = ramp_corners(frame - 2) if frame >= 2 else (0, 0, 0, 0)
        for (cx, cy), up in zip(corners_at, raised):
            px, py = bx + cx, by + cy - 15 * up
            near = any(pixels[px + dx, py + dy] != (0, 0, 0) for dx in (-1, 0, 1) for dy in (-1, 0, 1)
                       if 0 <= px + dx < image.width and 0 <= py + dy < image.height)
            if not near:
                failures.append(f"place frame {frame}: nothing drawn at its corner ({cx}, {cy - 15 * up})")
        if verbose:
            print(f"place frame {frame}: hue {tint}, corners raised {raised}")
    return failures


def check_shell(image, lines, verbose):
    failures = []
    pixels = image.load()
    for fields in lines:
        _, frame, x, y, w, h = fields
        frame = int(frame)
        drawn = drawn_pixels(pixels, int(x), int(y), int(w), int(h))
        nose = [(px, py) for px, py, c in drawn if is_flash(c)]
        if not drawn or not nose:
            failures.append(f"shell facing {frame}: draws no body or no nose")
            continue
        angle = screen_angle(centroid(drawn), centroid(nose))
        want = 90 - frame * 360 / 32
        off = abs((angle - want + 180) % 360 - 180)
        if verbose:
            print(f"shell facing {frame}: nose at {angle:.0f} degrees, wanted {want:.0f}")
        if off > 30:
            failures.append(f"shell facing {frame}: nose at {angle:.0f} degrees, not {want:.0f}")
    return failures


def check_field(image, lines, verbose):
    """The crystals of each of the field's cells (gold over the ground) in its box and the room
    above it: more at each stage the field shows than at the one below it."""
    failures = []
    pixels = image.load()
    by_stage = {}
    for fields in lines:
        _, x, y, stage, x0, y0 = fields
        x0, y0 = int(x0), int(y0)
        gold = 0
        for py in range(max(y0 - 30, 0), min(y0 + 30, image.height)):
            for px in range(max(x0, 0), min(x0 + 60, image.width)):
                r, g, b = pixels[px, py]
                gold += r > 90 and 0.6 * r < g < 0.95 * r and b < 0.45 * g
        by_stage.setdefault(int(stage), []).append(gold)
    means = {stage: sum(v) / len(v) for stage, v in sorted(by_stage.items())}
    if verbose:
        print(f"field: crystal pixels by stage {means}")
    if sorted(means) != [4, 7, 11]:
        failures.append(f"field: stages {sorted(means)}, not 4, 7 and 11")
        return failures
    if not 0 < means[4] < means[7] < means[11]:
        failures.append(f"field: crystal pixels {means} do not grow with the stage")
    return failures


def main(argv):
    verbose = "-v" in argv
    argv = [a for a in argv if a != "-v"]
    checks = {"tiles": check_tiles, "resource": check_resource, "buildings": check_buildings,
              "animations": check_animations, "cursor": check_cursor, "units": check_units,
              "soldiers": check_soldiers, "place": check_place, "shell": check_shell,
              "field": check_field}
    if len(argv) != 4 or argv[1] not in checks:
        print(__doc__.strip().splitlines()[2])
        return 2
    image = Image.open(argv[2]).convert("RGB")
    with open(argv[3]) as f:
        lines = [line.split() for line in f if line.strip()]
    check = checks[argv[1]]
    failures = check(image, lines, verbose)
    for line in failures:
        print(line)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
