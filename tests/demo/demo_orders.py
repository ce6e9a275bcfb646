"""The demo skirmish's recording as python3 works it out on its own: the objects' unique numbers
from the scenario's reading order, the production time of a building, the orders each frame of
RECORD.BIN carries (none: the computer plays both houses) and an order a check adds to a copy.
demo_check.py compares the generated recording with them and demo_run_check.py the played-back
game's trace and dumps."""
import struct

HEADER = {False: 452, True: 464}  # the recording values before the first frame record
FRAME_HEAD = 28  # view centre, selection count and checksum, TeamEvent, TeamNumber, event count
EVENT_SIZE = 111
MEGAMISSION, PLACE, PRODUCE = 4, 11, 14
KIND_CELL, KIND_ABSTRACT = 11, 52
ATTACK, MOVE, HARVEST = 1, 2, 10
BUILDINGTYPE = 7

# Clearing sets the counter to 1,000,000; the types and cells made before the objects take 1,104
# numbers (1,073, the gun turret and the heavy tank among them, and the random map's 31 types), the
# theater's set-up skips 10,000, one more cell takes one and the two houses' planning paths, twelve
# each, take 24. The computer player's file adds eleven types (three task forces, two scripts, three
# team types, three AI triggers) and the scenario's triggers ten (two trigger types, two tags, their
# two events and four actions).
COMPUTER_TYPES = 3 + 2 + 3 + 3 + 2 + 2 + 2 + 4
FIRST_OBJECT = 1_000_000 + 1_104 + 10_000 + 1 + 24 + COMPUTER_TYPES + 1
HOUSES = ("DemoHouse", "DemoRival")
# Per house, in the order the skirmish's sections list them.
UNITS = ("DTANK", "DTANK", "DHARV")
INFANTRY = ("DGI",) * 5
BUILDINGS = ("DEMOYARD", "DEMOWEAP", "DEMOPOWR", "DEMOBARR")


def objects():
    """(number, house, type, section) of every object the scenario reads, in reading order:
    [Units], [Aircraft], [Infantry], [Structures], each over both houses."""
    made = []
    for section, per_house in (("Units", UNITS), ("Aircraft", ("DHELI",)), ("Infantry", INFANTRY),
                               ("Structures", BUILDINGS)):
        for house in HOUSES:
            for kind in per_house:
                made.append((FIRST_OBJECT + len(made), house, kind, section))
    return made


def number(house, kind, n=0):
    """The unique number of the house's n-th object of that type."""
    found = [o[0] for o in objects() if o[1] == house and o[2] == kind]
    return found[n]


def production_frames(cost, build_speed=1.0, power=1.0, factories=1, steps=54):
    """Frames from the order to the finished object: the build time (cost x speed x 0.9, slowed
    by low power, multiplied per extra factory at 1.0) over the 54 stages, each stage as many
    frames as the rate, the first one a frame after the order."""
    time = int(cost * build_speed * 0.9)
    if power < 1.0:
        time = int(time / max(0.5, min(0.9, 1.0 - (1.0 - power))))
    rate = max(1, min(255, time // steps)) if time >= steps else 1
    return steps * rate


FRAMES = 2700  # the frames the demo data's recording holds
REFINERY_TYPE = 4  # DEMOYARD, DEMOPOWR, DEMOBARR, DEMOWEAP, DEMOREFN


def expected_orders():
    """{frame: [(type, fields)]}: no frame carries an order. Both houses play as the computer
    ("-DEMOAI"), and a recorded order acts only for a human or player-controlled house."""
    return {}


def target_bytes(value, kind):
    return struct.pack("<iB", value, kind)


def move_order(frame, whom, cell):
    """DemoHouse's MEGAMISSION record that sends the object numbered `whom` to the (x, y) cell on
    `frame`: type, executed flag, house, frame, then whom, mission, a spare byte, target, destination
    and follow target, a flag byte, zero to its 111 bytes."""
    out = struct.pack("<BBbi", MEGAMISSION, 0, 0, frame)
    out += target_bytes(whom, KIND_ABSTRACT) + bytes((MOVE, 0))
    out += target_bytes(0, 0) + target_bytes(cell[0] + 1000 * cell[1], KIND_CELL) + target_bytes(0, 0) + b"\0"
    return out.ljust(EVENT_SIZE, b"\0")


def with_order(data, qm, frame, event):
    """The recording with `event` added to the orders of `frame` (the frame's event count one more)."""
    at = HEADER[qm]
    for n in range(frame + 1):
        count = struct.unpack_from("<i", data, at + FRAME_HEAD - 4)[0]
        if n == frame:
            head = at + FRAME_HEAD
            return (data[:head - 4] + struct.pack("<i", count + 1) + data[head:head + EVENT_SIZE * count] + event +
                    data[head + EVENT_SIZE * count:])
        at += FRAME_HEAD + EVENT_SIZE * count
    raise ValueError(f"the recording has no frame {frame}")


def read_target(data, at):
    value, kind = struct.unpack_from("<iB", data, at)
    return (value, kind)


def read_event(data, at):
    """(type, house, frame, fields) of the 111-byte record at `at`."""
    kind, executed, house, frame = struct.unpack_from("<BBbi", data, at)
    p = at + 7
    if kind == MEGAMISSION:
        whom = read_target(data, p)
        mission = data[p + 5]
        target, dest, follow = read_target(data, p + 7), read_target(data, p + 12), read_target(data, p + 17)
        fields = (whom, mission, target, dest, follow, data[p + 22], executed)
    elif kind in (PRODUCE, PLACE):
        rtti, index, flag = struct.unpack_from("<iii", data, p)
        fields = (rtti, index, flag) + ((struct.unpack_from("<hh", data, p + 12),) if kind == PLACE else ())
    else:
        fields = ()
    return kind, house, frame, fields, at + EVENT_SIZE


def read_frames(data, qm):
    """Each frame record's events as [(type, house, frame, fields, offset)], or None when cut."""
    frames = []
    at = HEADER[qm]
    while at < len(data):
        if at + FRAME_HEAD > len(data):
            return None
        count = struct.unpack_from("<i", data, at + FRAME_HEAD - 4)[0]
        at += FRAME_HEAD
        events = []
        for _ in range(count):
            if at + EVENT_SIZE > len(data):
                return None
            kind, house, frame, fields, end = read_event(data, at)
            events.append((kind, house, frame, fields, at))
            at = end
        frames.append(events)
    return frames
