#!/usr/bin/env python3
"""A carrier's spawn records and the manager's state, frame by frame, from a script of events.

Input lines: "carrier N MISSILE REGEN RELOAD QM" starts a carrier at frame 0; "F EVENT;EVENT"
gives the events applied before frame F's step; "run FRAMES" runs frames 1..FRAMES and writes one
line a frame: frame, manager status, target, pending target, launch pace left, then each record's
status, timer left, whether it holds a spawn and that spawn aircraft's own state: in limbo or not
and its rounds ("-,-" without one).

Events: T k (new target, 0 none), R b (in reach), K i (spawn i dies), A i (spawn i out of
rounds), H i h (spawn i over the carrier h leptons up), L k (target k leaves the game), S (the
living carrier is stunned), M b (the launcher moves).
"""
import sys

DOCKED, FLIGHT, LAUNCHED, ATTACKING, RETURNING, RELOADING, DEAD = 0, 1, 2, 3, 4, 6, 7
IDLE, LAUNCHING, MGR_ATTACKING = 0, 1, 2
# Rounds of a full spawn: the planes' 2, the rockets' 1.
PLANE_AMMO, ROCKET_AMMO = 2, 1
ROCKET_FLIGHT = 30 + 20


class Timer:
    def __init__(self, now=0, delay=0):
        self.start, self.delay = now, delay

    def left(self, now):
        return max(0, self.delay - (now - self.start))


class Spawn:
    def __init__(self, ammo):
        self.ammo = ammo
        self.limbo = True
        self.alive = True
        self.kamikaze = False
        self.place = None  # None away from the carrier, else the height over its cell


class Record:
    def __init__(self, missile):
        self.spawn = Spawn(ROCKET_AMMO if missile else PLANE_AMMO)
        self.status = DOCKED
        self.timer = Timer()
        self.missile = missile


class Carrier:
    def __init__(self, count, missile, regen, reload, qm):
        self.missile, self.regen, self.reload, self.qm = missile, regen, reload, qm
        self.records = [Record(missile) for _ in range(count)]
        self.update = Timer(0, 20)
        self.pace = Timer(0, 0)
        self.target = self.new_target = 0
        self.status = IDLE
        self.reach = True
        self.moving = False
        self.now = 0

    # -- the kamikaze tracker's part: only the flag matters to the records
    def kamikaze(self, spawn):
        if self.missile:
            spawn.kamikaze = True
            spawn.ammo = 1

    def take_over(self):
        if self.new_target:
            self.target, self.new_target = self.new_target, 0

    def hand_over_missiles(self):
        for r in self.records:
            if r.status == LAUNCHED and r.spawn is not None and self.missile:
                self.kamikaze(r.spawn)
                self.unlink_spawn(r.spawn)

    def reset_target(self):
        self.hand_over_missiles()
        self.target = self.new_target = 0
        self.status = IDLE

    def unlink_spawn(self, spawn):
        for r in reversed(self.records):
            if r.spawn is spawn:
                if not spawn.alive or spawn.kamikaze or r.missile:
                    r.spawn = None
                    r.status = DEAD
                    r.timer = Timer(self.now, self.regen)
                return

    def unlink_target(self, k):
        if k == self.target:
            self.target = 0
            if not self.new_target:
                self.reset_target()
        elif k == self.new_target:
            self.new_target = 0

    def kill_nodes(self):
        delay = 0 if self.qm else self.regen
        for r in reversed(self.records):
            if r.status == DEAD:
                continue
            if r.status not in (DOCKED, RELOADING, FLIGHT) and r.spawn is not None:
                self.kamikaze(r.spawn)
            r.status = DEAD
            r.spawn = None
            r.timer = Timer(self.now, delay)

    def launch(self, i, r):
        self.pace = Timer(self.now, 9 if self.missile else 20)
        r.status = LAUNCHED
        r.spawn.limbo = False
        r.spawn.place = None
        if r.missile:
            self.take_over()

    def step(self):
        if self.update.left(self.now) > 0:
            return
        self.update = Timer(self.now, 10)
        for i, r in enumerate(self.records):
            s = r.spawn
            if r.status == DOCKED:
                if self.target and self.pace.left(self.now) == 0 and self.status != MGR_ATTACKING:
                    if not (r.missile and self.moving):
                        self.launch(i, r)
            elif r.status == FLIGHT:
                if r.timer.left(self.now) == 0:
                    self.unlink_spawn(s)
            elif r.status == LAUNCHED:
                if r.missile:
                    continue
                self.take_over()
                if not self.target:
                    r.status = RETURNING
            elif r.status == ATTACKING:
                self.take_over()
                if s.ammo == 0 or not self.target:
                    r.status = RETURNING
            elif r.status == RETURNING:
                self.take_over()
                if s.ammo > 0 and self.target:
                    r.status = ATTACKING
                elif s.place is not None and s.place < 20:
                    s.limbo = True
                    r.status = RELOADING
                    r.timer = Timer(self.now, self.reload)
            elif r.status == RELOADING:
                if r.timer.left(self.now) == 0:
                    r.status = DOCKED
                    s.ammo = ROCKET_AMMO if self.missile else PLANE_AMMO
            elif r.status == DEAD:
                if r.timer.left(self.now) == 0:
                    r.spawn = Spawn(ROCKET_AMMO if self.missile else PLANE_AMMO)
                    r.status = DOCKED
        if self.status == IDLE:
            self.take_over()
            if not self.target:
                return
            if not self.reach:
                self.hand_over_missiles()
                self.target = self.new_target = 0
                return
            self.status = LAUNCHING
        elif self.status == LAUNCHING:
            if not self.target:
                self.reset_target()
                return
            if any(r.status not in (LAUNCHED, DEAD) for r in self.records):
                return
            handed = False
            for r in self.records:
                if r.status != LAUNCHED:
                    continue
                if self.missile:
                    self.kamikaze(r.spawn)
                    if r.missile:
                        r.status = FLIGHT
                        r.timer = Timer(self.now, ROCKET_FLIGHT)
                    else:
                        self.unlink_spawn(r.spawn)
                    handed = True
                else:
                    r.status = ATTACKING
            if handed:
                self.reset_target()
            self.status = MGR_ATTACKING
        elif self.status == MGR_ATTACKING:
            if not any(r.status in (ATTACKING, RETURNING) for r in self.records):
                self.status = IDLE

    def event(self, words):
        kind = words[0]
        if kind == "T":
            k = int(words[1])
            if k != self.target:
                self.new_target = k
        elif kind == "R":
            self.reach = words[1] == "1"
        elif kind == "M":
            self.moving = words[1] == "1"
        elif kind == "L":
            self.unlink_target(int(words[1]))
        elif kind == "S":
            self.kill_nodes()
        else:
            i = int(words[1])
            if i >= len(self.records) or self.records[i].spawn is None:
                return
            s = self.records[i].spawn
            if kind == "A":
                s.ammo = 0
            elif s.limbo:
                return
            elif kind == "K":
                s.alive = False
                self.unlink_spawn(s)
            elif kind == "H":
                s.place = int(words[2])

    def line(self):
        parts = [str(self.now), str(self.status), str(self.target), str(self.new_target),
                 str(self.pace.left(self.now))]
        for r in self.records:
            spawn = "-,-" if r.spawn is None else "%d,%d" % (1 if r.spawn.limbo else 0, r.spawn.ammo)
            parts.append("%d,%d,%d,%s" % (r.status, r.timer.left(self.now), 0 if r.spawn is None else 1, spawn))
        return " ".join(parts)


def main():
    source, target = sys.argv[1], sys.argv[2]
    out = []
    carrier = None
    events = {}
    with open(source) as f:
        for raw in f:
            words = raw.split()
            if not words:
                continue
            if words[0] == "carrier":
                n, missile, regen, reload, qm = map(int, words[1:6])
                carrier = Carrier(n, missile == 1, regen, reload, qm == 1)
                events = {}
            elif words[0] == "run":
                for frame in range(1, int(words[1]) + 1):
                    carrier.now = frame
                    for ev in events.get(frame, []):
                        carrier.event(ev)
                    carrier.step()
                    out.append(carrier.line())
            else:
                frame = int(words[0])
                text = raw.split(None, 1)[1]
                events[frame] = [e.split() for e in text.strip().split(";") if e.strip()]
    with open(target, "w") as f:
        f.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
