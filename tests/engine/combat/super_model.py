#!/usr/bin/env python3
"""Independent model of super weapon types and of a super weapon's charge timer.

types EDITION SEED ini|dump: fifty generated type sections, and the members and CRC each type must
end with after reading them.
timer EDITION SEED: seeded runs of grants, holds, charges and firings over frames, printing the
weapon's countdown, readiness and clock stage after every step (the program under test replays the
same steps from the printed script).
"""
import math
import random
import struct
import sys
import zlib

ACTIONS = [("Nuke", 20), ("IronCurtain", 37), ("LightningStorm", 38), ("RazezoZazevo", 39),
           ("ChronoWarp", 40), ("ParaDrop", 41), ("AmerParaDrop", 65), ("NoSuchCursor", 0)]
KINDS_BASE = ["MultiMissile", "IronCurtain", "LightningStorm", "RazezoZazevo", "ChronoWarp",
              "ParaDrop", "AmerParaDrop"]
KINDS_QM = KINDS_BASE + ["PsychicDominator", "SpyPlane", "GeneticConverter", "ForceShield",
                         "PsychicReveal"]
FLAGS = ["IsPowered", "DisableableFromShell", "PreClick", "PostClick", "ShowTimer",
         "UseChargeDrain", "ManualControl"]
FLAG_DEFAULTS = {"IsPowered": True}


def single(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def mixed_case(rng, text):
    return "".join(c.upper() if rng.random() < 0.5 else c.lower() for c in text)


def kind_of(kinds, text):
    for i, name in enumerate(kinds):
        if name.lower() == text.lower():
            return i
    return None


def make_types(edition, seed):
    rng = random.Random(seed)
    kinds = KINDS_QM if edition == "qm" else KINDS_BASE
    types = []
    for n in range(50):
        tid = "SW%02d%s" % (n, "X" * rng.randrange(0, 3))
        t = {"id": tid, "keys": [], "Action": 0, "Type": -1, "PreDependent": -1,
             "RechargeTime": 4500, "SidebarImage": tid[:24]}
        for flag in FLAGS:
            t[flag] = FLAG_DEFAULTS.get(flag, False)
        if rng.random() < 0.7:
            name, number = rng.choice(ACTIONS)
            t["keys"].append(("Action", mixed_case(rng, name)))
            t["Action"] = number
        for flag in FLAGS:
            if rng.random() < 0.5:
                value = rng.random() < 0.5
                t["keys"].append((flag, "yes" if value else "no"))
                t[flag] = value
        for key in ("Type", "PreDependent"):
            if rng.random() < 0.8:
                # Every kind name of both editions, and one that names none: a name the edition
                # lacks keeps the kind.
                name = rng.choice(KINDS_QM + ["Nuke"])
                t["keys"].append((key, mixed_case(rng, name)))
                kind = kind_of(kinds, name)
                if kind is not None:
                    t[key] = kind
        if rng.random() < 0.8:
            minutes = rng.choice(["0", "0.0", "0.01", "0.5", "2.5", "1", "7.3", "0.333", "12.07",
                                  "%d.%02d" % (rng.randrange(0, 20), rng.randrange(0, 100))])
            t["keys"].append(("RechargeTime", minutes))
            m = single(float(minutes))
            if m != 0.0:
                t["RechargeTime"] = int(single(m * single(900.0)))
        if rng.random() < 0.6:
            image = "".join(rng.choice("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") for _ in range(rng.randrange(1, 31)))
            t["keys"].append(("SidebarImage", image))
            t["SidebarImage"] = image[:24]
        types.append(t)
    return types


def ini_text(types):
    out = ["[SuperWeaponTypes]"]
    out += ["%d=%s" % (i, t["id"]) for i, t in enumerate(types)]
    for t in types:
        out.append("[%s]" % t["id"])
        out += ["%s=%s" % kv for kv in t["keys"]]
    return "\n".join(out) + "\n"


def crc_of(fed):
    whole = len(fed) - len(fed) % 4
    value = zlib.crc32(bytes(fed[:whole]))
    tail = fed[whole:]
    if tail:
        padded = bytearray([tail[0]] * 4)
        padded[:len(tail)] = tail
        padded[len(tail)] = len(tail)
        value = zlib.crc32(bytes(padded), value)
    return "%08X" % value


def type_crc(t, heap):
    fed = bytearray(struct.pack("<i", 0))  # the identifier: 0 without a scenario
    fed.append(0)  # the dirty flag
    for text in (t["id"], t["id"], ""):
        fed += text.encode("latin-1")

    def i(v):
        fed.extend(struct.pack("<i", v))

    def b(v):
        fed.append(1 if v else 0)

    i(heap)
    i(t["Action"])
    for _ in range(4):
        i(-1)
    b(t["IsPowered"])
    b(t["DisableableFromShell"])
    b(t["PreClick"])
    b(t["PostClick"])
    i(t["PreDependent"])
    b(t["ShowTimer"])
    i(t["RechargeTime"])
    i(t["Type"])
    b(t["UseChargeDrain"])
    b(t["ManualControl"])
    return crc_of(fed)


def dump(types):
    out = []
    for heap, t in enumerate(types):
        p = t["id"] + "."
        out.append(p + "HeapIndex=%d" % heap)
        out.append(p + "Action=%d" % t["Action"])
        out.append(p + "Type=%d" % t["Type"])
        out.append(p + "PreDependent=%d" % t["PreDependent"])
        out.append(p + "RechargeTime=%d" % t["RechargeTime"])
        for flag in FLAGS:
            out.append(p + "%s=%d" % (flag, 1 if t[flag] else 0))
        out.append(p + "SidebarImage=" + t["SidebarImage"])
        out.append(p + "CRC=" + type_crc(t, heap))
    return out


def stage_of(fraction):
    stage = math.trunc(54.0 * fraction)
    if not stage < 53:
        return 53
    return int(stage) if stage > 0.0 else 0


class Weapon:
    """A house's super weapon of one type, owned by a human player, its speech counted."""

    def __init__(self, recharge, ratio, switchable, manual, frame):
        self.r, self.k, self.switch, self.manual = recharge, ratio, switchable, manual
        self.start, self.delay = frame, 0
        self.granted = self.one_time = self.ready = self.hold = False
        self.can_hold = True
        self.drain = -1
        self.ready_frame = -100
        self.spoken = 0

    # The countdown.
    def left(self, f):
        if self.start == -1:
            return self.delay
        return max(self.delay - (f - self.start), 0)

    def restart(self, f, x):
        self.start, self.delay = f, x

    def stop(self, f):
        if self.start != -1:
            self.delay, self.start = self.left(f), -1

    def resume(self, f):
        if self.start == -1:
            self.start = f

    def set_stopped(self, x):
        self.start, self.delay = -1, max(x, 0)

    def forced(self, f):
        if not self.granted:
            return
        self.ready = True
        self.restart(f, 0)
        self.spoken += 1
        self.ready_frame = f
        if self.switch:
            self.drain = 1

    def grant(self, f, one_time, on_hold):
        if self.granted:
            return
        self.granted, self.one_time = True, one_time
        if not one_time and self.hold and self.can_hold:
            if self.manual:
                self.stop(f)
            else:
                self.resume(f)
            self.hold = False
        if self.manual:
            self.set_stopped(self.r)
        elif not self.ready and not self.hold:
            self.restart(f, self.r)
            if self.switch:
                self.drain = 0
        if on_hold and not one_time:
            if not self.hold and self.can_hold:
                self.stop(f)
                self.hold = True
            return
        if one_time:
            self.forced(f)

    def set_hold(self, f, hold):
        if not self.granted or self.one_time or self.hold == hold or not self.can_hold:
            return
        if hold or self.manual:
            self.stop(f)
        else:
            self.resume(f)
        self.hold = hold

    def lose(self):
        if self.granted:
            self.ready = self.granted = False

    def reset(self, f):
        self.ready = False
        stopped = self.start == -1
        self.restart(f, self.r)
        if stopped:
            self.set_stopped(self.r)

    def set_charge(self, f, percent):
        if percent < 0 or percent > 100 or not self.granted:
            return
        charged = int(single(single(self.r) * single(single(percent) * single(0.01))))
        if charged == self.r:
            self.ready = True
        self.restart(f, self.r - charged)

    def recharge(self, f):
        if self.granted and not self.ready and not self.hold:
            self.restart(f, self.r)
            if self.switch:
                self.drain = 0

    def discharge(self, f):
        if self.switch:
            left = self.left(f)
            if self.drain == 1:
                self.drain = 2
                self.restart(f, int((self.r - left) * self.k))
            elif self.drain == 2:
                self.drain = 1
                self.restart(f, int(self.r - left / self.k))
            return
        if not (self.start != -1 and self.granted and self.ready):
            return
        self.ready = False
        if self.one_time:
            self.one_time = False
            if self.granted:
                self.granted = False
                return
        elif self.manual:
            self.set_stopped(self.r)
        else:
            self.recharge(f)

    # The frames' AI passes up to and including `last`: only an expiry changes anything.
    def run(self, f, last):
        while True:
            if not self.granted or self.hold or (self.ready and not self.switch) or self.start == -1:
                return last
            at = max(f + 1, self.start + self.delay)
            if at > last:
                return last
            f = at
            if self.switch:
                if self.drain == 2:
                    self.drain = 0
                    self.restart(f, self.r)
                else:
                    if self.drain == 1 and self.ready:
                        return last
                    self.drain, self.ready = 1, True
            else:
                self.ready = True
                self.spoken += 1
                self.ready_frame = f

    def stage(self, f):
        if not self.granted:
            return 0
        left = self.left(f)
        if not self.switch:
            if self.ready:
                return 54
            if self.r <= 0:
                return 53
            return stage_of(float(self.r - left) / float(self.r))
        if self.drain == 2:
            span = float(self.r) * self.k
            return stage_of(float(left) / span) if span > 0.0 else 53
        if self.r <= 0:
            return 53
        return stage_of(float(self.r - left) / float(self.r))

    def state(self, f):
        return "= %d %d %d %d %d %d %d %d %d" % (f, self.left(f), 1 if self.start != -1 else 0, self.ready,
                                                 self.granted, self.hold, self.drain, self.stage(f),
                                                 self.spoken)


def timer_runs(edition, seed, runs, frames):
    rng = random.Random(seed)
    out = []
    for _ in range(runs):
        recharge = rng.choice([0, 1, 9, 450, 900, 2250, 4500, rng.randrange(0, 9000)])
        ratio = rng.choice([0.5, 1.5, 3.0, 2.25])
        switchable = rng.random() < 0.3
        manual = rng.random() < 0.15
        f = rng.randrange(0, 5000)
        out.append("run %d %r %d %d %d" % (recharge, ratio, switchable, manual, f))
        w = Weapon(recharge, ratio, switchable, manual, f)
        end = f + frames
        while f < end:
            op = rng.random()
            if op < 0.35:
                n = min(rng.randrange(1, 1500), end - f)
                out.append("a %d" % n)
                f = w.run(f, f + n)
            elif op < 0.50:
                one, held = rng.random() < 0.3, rng.random() < 0.2
                out.append("g %d %d" % (one, held))
                w.grant(f, one, held)
            elif op < 0.62:
                hold = rng.random() < 0.5
                out.append("h %d" % hold)
                w.set_hold(f, hold)
            elif op < 0.77:
                out.append("d")
                w.discharge(f)
            elif op < 0.81:
                out.append("l")
                w.lose()
            elif op < 0.85:
                out.append("r")
                w.reset(f)
            elif op < 0.88:
                out.append("f")
                w.forced(f)
            elif op < 0.92:
                w.can_hold = not w.can_hold
                out.append("c %d" % w.can_hold)
            elif edition == "qm":
                percent = rng.randrange(-5, 106)
                out.append("s %d" % percent)
                w.set_charge(f, percent)
            else:
                continue
            out.append(w.state(f))
    return out


def main(argv):
    if argv[1] == "types":
        types = make_types(argv[2], int(argv[3]))
        if argv[4] == "ini":
            sys.stdout.write(ini_text(types))
        else:
            sys.stdout.write("".join(line + "\n" for line in dump(types)))
        return 0
    if argv[1] == "timer":
        runs = int(argv[4]) if len(argv) > 4 else 1000
        sys.stdout.write("".join(line + "\n" for line in timer_runs(argv[2], int(argv[3]), runs, 20000)))
        return 0
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
