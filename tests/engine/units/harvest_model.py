#!/usr/bin/env python3
"""A model of a harvester's gathering on one resource cell and its unloading at a refinery, frame
by frame, from the rules of the harvest cycle: the stage counter advances one step when its timer
(started with the rate) has run out; the Harvest mission's gathering status starts the stage at the
load rate, and once the stage has passed 8 asks for one more gathering step (one unit, or the
truncated room left when that is 1 or less; a cell at stage s gives s units and is cleared by the
next try); a failed step with no other resource about ends the gathering. Unloading restarts the
stage at rate 1; once it reaches the dump rate x 900 the first kind held is paid out whole
(amount x the kind's value, truncated) and the stage goes back to 0; an empty hold ends it.

Docked on the refinery the harvester first turns east: while its facing's top nine bits are not
127 or 128 it asks its body to turn to east (unless it is already turning) and looks again 5 frames
later. A facing turns by its rate of turn x 256 a frame: the turn's frames are the turn's size over
that, and until they have run out the facing is the desired direction less (the turn over its
frames, cut towards zero) x the frames left, kept to 16 bits.

Each input line: storage load_rate dump_frames cell_kind cell_stage value0..value3 held0..held3
facing rate_of_turn
Each output line: gather_end_frame cell_stage_after cell_cleared held0..held3 dump_end_frame
credits paid_stages dump_start_frame
The frame loop is: the frame number rises, the stage logic runs, then the mission when it is due.

usage: harvest_model.py CASES_FILE
"""
import sys

LIMIT = 100000


class Stage:
    def __init__(self):
        self.stage = 0
        self.rate = 0
        self.step = 1
        self.start = -1
        self.delay = 0

    def set_rate(self, rate, frame):
        self.rate = rate
        self.start = frame
        self.delay = rate

    def logic(self, frame):
        left = self.delay
        if self.start != -1 and frame - self.start < left:
            left -= frame - self.start
        else:
            left = 0
        if left == 0 and self.rate != 0:
            self.stage += self.step
            self.start = frame
            self.delay = self.rate


def total(held):
    # The running sum is cut to a whole number after each kind.
    run = 0
    for part in held:
        run = int(run + part)
    return run


def gather(storage, load_rate, kind, cell_stage, held):
    stage = Stage()
    cell = {"stage": cell_stage, "cleared": False}
    frame = 0
    due = 0
    while frame < LIMIT:
        frame += 1
        stage.logic(frame)
        if frame < due:
            continue
        if stage.rate == 0:
            stage.stage = 0
            stage.set_rate(load_rate, frame)
            due = frame + 1
            continue
        if stage.stage > 8:
            took = False
            if total(held) / storage < 1.0 and not cell["cleared"]:
                room = storage - sum(held)
                amount = int(room) if room <= 1.0 else 1
                taken = 0
                if amount > 0:
                    if amount > cell["stage"]:
                        cell["cleared"] = True
                        taken = cell["stage"]
                        cell["stage"] = 0
                    else:
                        cell["stage"] -= amount
                        taken = amount
                if taken > 0:
                    held[kind] += taken
                    stage.stage = 0
                    stage.set_rate(load_rate, frame)
                    took = True
            else:
                stage.stage = 0
                stage.rate = 0
                stage.start = frame
                stage.delay = 0
            if not took:
                return frame, cell
        due = frame + 1
    raise SystemExit("gathering never ended")


EAST = 0x4000
TURN_WAIT = 5


def signed16(value):
    value &= 0xFFFF
    return value - 0x10000 if value >= 0x8000 else value


class Facing:
    def __init__(self, raw, rate):
        self.desired = raw
        self.start = raw
        self.rate = min(rate, 127) * 256
        self.set_at = 0
        self.frames = 0

    def left(self, frame):
        return max(0, self.frames - (frame - self.set_at))

    def current(self, frame):
        left = self.left(frame)
        if self.rate > 0 and left != 0:
            turn = signed16(self.desired - self.start)
            n = abs(turn) // self.rate
            if n <= 0:
                return self.desired
            step = abs(turn) // n * (1 if turn > 0 else -1)
            return (self.desired - step * left) & 0xFFFF
        return self.desired

    def turning(self, frame):
        return self.rate > 0 and self.left(frame) != 0

    def turn_to(self, raw, frame):
        if raw == self.desired:
            return
        now = self.current(frame)
        self.start = now
        self.desired = raw
        if self.rate > 0:
            self.set_at = frame
            self.frames = abs(signed16(raw - now)) // self.rate


def east(raw):
    return (raw >> 7) in (127, 128)


def unload(dump_frames, values, held, facing, rate):
    stage = Stage()
    body = Facing(facing, rate)
    frame = 0
    credits = 0
    paid = 0
    dumping = False
    started = 0
    due = 0
    while frame < LIMIT:
        frame += 1
        stage.logic(frame)
        if frame < due:
            continue
        due = frame + 1
        if not east(body.current(frame)):
            if not body.turning(frame):
                body.turn_to(EAST, frame)
            due = frame + TURN_WAIT
            continue
        if not dumping:
            dumping = True
            started = frame
            stage.stage = 0
            stage.step = 1
            stage.set_rate(1, frame)
            continue
        if stage.stage >= dump_frames:
            for k in range(4):
                if held[k] <= 0:
                    continue
                amount = held[k]
                held[k] = 0
                credits += int(amount * values[k])
                paid += 1
                break
            stage.stage = 0
            if all(part <= 0 for part in held):
                return frame, credits, paid, started
    raise SystemExit("unloading never ended")


def main():
    out = []
    with open(sys.argv[1]) as cases:
        for line in cases:
            f = line.split()
            if not f:
                continue
            storage, load_rate, dump_frames, kind, cell_stage = (int(x) for x in f[:5])
            values = [int(x) for x in f[5:9]]
            held = [float(x) for x in f[9:13]]
            facing, rate = int(f[13]), int(f[14])
            end, cell = gather(storage, load_rate, kind, cell_stage, held)
            after = list(held)
            dump_end, credits, paid, started = unload(dump_frames, values, held, facing, rate)
            out.append(
                " ".join(
                    str(x)
                    for x in [end, cell["stage"], int(cell["cleared"])]
                    + [int(h) for h in after]
                    + [dump_end, credits, paid, started]
                )
            )
    print("\n".join(out))


if __name__ == "__main__":
    main()
