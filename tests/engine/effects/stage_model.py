"""An independent model of how an animation steps through its frames: the stage timer, delays,
loops, ping-pong, reverse play and follow-up types. "cases EDITION SEED" prints 200 seeded
combinations of a type, its follow-up and the construction options, one a line; "trace EDITION
SEED" prints, per combination, the stage and the frame shown after each of 300 frames (or "gone"
once the animation deleted itself), as the engine suite prints them."""

import random
import sys

FIELDS = ["rate", "start", "end", "loopstart", "loopend", "loopcount", "pingpong", "reverse", "shadow"]


def make_type(rng):
    end = rng.randint(1, 12)
    loop_end = rng.randint(1, end)
    return {
        "rate": rng.choice([0, 1, 1, 2, 3, 5]) if rng.random() < 0.95 else 0,
        "start": rng.choice([0, 0, 0, 1, 2, 4]),
        "end": end,
        "loopstart": rng.randint(0, loop_end),
        "loopend": loop_end,
        "loopcount": rng.choice([0, 1, 2, 3, -1, 127, 128]),
        "pingpong": rng.random() < 0.2,
        "reverse": rng.random() < 0.2,
        "shadow": rng.random() < 0.2,
    }


def cases(edition, seed):
    rng = random.Random(seed)
    out = []
    for _ in range(200):
        first = make_type(rng)
        second = make_type(rng) if rng.random() < 0.4 else None
        options = {
            "delay": rng.choice([0, 0, 1, 3]),
            "factor": rng.choice([0, 1, 1, 2, 3]),
            "reversed": edition == "qm" and rng.random() < 0.15,
            "skew": rng.randint(0, 3),  # frames the counter runs before the animation is made
        }
        out.append((first, second, options))
    return out


def type_text(t):
    if t is None:
        return "-"
    return ",".join(str(int(t[f])) for f in FIELDS)


class Anim:
    def __init__(self, edition, t, options, frame):
        self.edition = edition
        self.t = t
        self.delay = options["delay"]
        self.reversed = options["reversed"]
        self.stage = 0
        self.step = 1
        self.rate = t["rate"]
        self.timer = (frame, self.rate)
        if edition == "qm":
            if t["reverse"] or self.reversed:
                self.stage = t["loopend"] - 1
                self.step = -1
        elif t["reverse"]:
            self.stage = t["loopend"]
            self.step = -1
        loops = (t["loopcount"] * max(options["factor"], 1)) & 0xFF
        self.loops = 1 if loops <= 1 else loops
        self.skip = True
        self.alive = True

    def playing_reversed(self):
        return self.t["reverse"] or (self.edition == "qm" and self.reversed)

    def graphic_logic(self, frame):
        started, left = self.timer
        if started != -1 and frame - started < left:
            left -= frame - started
        else:
            left = 0
        if left == 0 and self.rate != 0:
            self.stage += self.step
            self.timer = (frame, self.rate)
            return True
        return False

    def ai(self, frame):
        if self.skip:
            self.skip = False
            return
        if self.delay != 0:
            self.delay -= 1
            return
        if not self.graphic_logic(frame):
            return
        self.end_of_pass(self.stage, frame)

    def end_of_pass(self, s, frame):
        t, loops = self.t, self.loops
        if t["pingpong"]:
            if loops > 1:
                if s == t["start"] or s >= t["loopend"] - t["start"]:
                    self.step = -self.step
                    return
                limit = t["loopend"] - t["start"]
            else:
                if s == 0 or s >= t["end"]:
                    self.step = -self.step
                    return
                limit = t["end"]
        else:
            limit = t["loopend"] - t["start"] if loops > 1 else t["end"]
        if s < limit:
            reversed_ = self.playing_reversed()
            if self.edition == "qm":
                if t["shadow"] and not reversed_:
                    if s < t["loopend"] - t["start"]:
                        return
                elif reversed_:
                    if s > 0:
                        return
                else:
                    return
            else:
                ends = t["shadow"] and s >= t["loopend"] - t["start"]
                if not ends and t["reverse"] and s <= t["start"]:
                    ends = True
                if not ends:
                    return
        if self.loops not in (0, 255):
            self.loops -= 1
        if self.loops != 0:
            self.stage = t["loopend"] if self.playing_reversed() else t["loopstart"] - t["start"]
            return
        if t.get("next") is not None:
            self.t = t = t["next"]
            self.loops = t["loopcount"] & 0xFF
            self.rate = t["rate"]
            self.timer = (frame, self.rate)
            self.stage = t["start"]
            return
        self.alive = False


def trace(edition, seed):
    lines = []
    for first, second, options in cases(edition, seed):
        first = dict(first)
        first["next"] = second
        frame = 100 + options["skew"]
        anim = Anim(edition, first, options, frame)
        steps = []
        for _ in range(300):
            frame += 1
            if anim.alive:
                anim.ai(frame)
            steps.append("%d:%d" % (anim.stage, anim.t["start"] + anim.stage) if anim.alive else "gone")
        lines.append(" ".join(steps))
    return lines


def main():
    mode, edition, seed = sys.argv[1], sys.argv[2], int(sys.argv[3])
    if mode == "cases":
        for first, second, o in cases(edition, seed):
            print("%s %s %d %d %d %d" % (type_text(first), type_text(second), o["delay"], o["factor"],
                                         int(o["reversed"]), o["skew"]))
    else:
        print("\n".join(trace(edition, seed)))


if __name__ == "__main__":
    main()
