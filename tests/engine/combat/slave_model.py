#!/usr/bin/env python3
"""A deployed slave miner's slave records and the miner's state, frame by frame, from a script.

The miner is a 3 x 3 building; its return cell R is the middle of its east side and its only
resource cell N lies two cells east of R, inside every scan radius. A slave stands on R or on N
or is inside the miner.

Input lines: "miner N REGEN RELOAD" starts a manager with N records at frame 0; "F EVENT;EVENT"
gives the events applied before frame F's update; "run FRAMES" runs frames 1..FRAMES and writes
one line a frame: frame, manager state, idle-since frame, then each record's state, timer left,
whether it holds a slave and whether that slave is inside.

Events: N b (the resource is there or not), G (all guard), D (deploy), S (start scanning),
B b (the building is being built up or not), M m (the building's mission: 0 guard,
1 construction, 2 selling), F (the player sends the building to another field), K i (slave i
on the map leaves the game), A i (slave i, walking, arrives), H i (slave i, harvesting, is on the Harvest
mission), X i (slave i on the map leaves the Harvest mission), L i (slave i's load is full).
"""
import sys

READY, SCANNING, MOVING, HARVESTING, RETURNING, RELOADING, DEAD = range(7)
IDLE, M_SCANNING, M_MOVING, RETRY, DEPLOYING, DEPLOYED, UNDEPLOYING = range(7)
NOT_IDLE = 2147483647
R, N = "R", "N"


class Timer:
    def __init__(self, now=0, delay=0):
        self.start, self.delay = now, delay

    def left(self, now):
        return max(0, self.delay - (now - self.start))


class Slave:
    def __init__(self):
        self.inside = True
        self.pos = None
        self.nav = None  # R, N or another cell ("S", a scatter step)
        self.harvest = False  # on the Harvest mission
        self.full = False


class Record:
    def __init__(self):
        self.slave = Slave()
        self.state = READY
        self.timer = Timer()


class Miner:
    def __init__(self, count, regen, reload):
        self.regen, self.reload = regen, reload
        self.records = [Record() for _ in range(count)]
        self.update = Timer(0, 10)
        self.state = IDLE
        self.idle_since = 0
        self.resource = True
        self.building_up = False
        self.mission = 0
        self.now = 0

    def set_state(self, state):
        self.state = state
        self.idle_since = self.now if state == IDLE else NOT_IDLE

    def stop_slaves(self):
        for record in reversed(self.records):
            if record.state != DEAD and record.slave is not None:
                record.slave.nav = None
                record.slave.harvest = False

    def on_resource(self, slave):
        return not slave.inside and slave.pos == N and self.resource

    def release(self):
        for record in reversed(self.records):
            if record.state != READY or record.slave is None:
                continue
            slave = record.slave
            slave.inside = False
            slave.pos = R
            slave.nav = "S"  # scattered off the miner's centre
            slave.harvest = False  # a soldier put on the map guards
            record.state = SCANNING

    # ---- events ----
    def event(self, words):
        kind = words[0]
        node = self.records[int(words[1])] if len(words) > 1 and kind in "KAHXL" else None
        slave = node.slave if node is not None else None
        if kind == "N":
            self.resource = words[1] == "1"
        elif kind == "G":
            self.set_state(IDLE)
            self.stop_slaves()
        elif kind == "D":
            if self.state == IDLE:
                self.set_state(DEPLOYING)
                self.stop_slaves()
        elif kind == "S":
            if self.state == IDLE:
                self.set_state(M_SCANNING)
                self.stop_slaves()
        elif kind == "B":
            self.building_up = words[1] == "1"
        elif kind == "M":
            self.mission = int(words[1])
        elif kind == "F":
            self.set_state(UNDEPLOYING)
            self.stop_slaves()
        elif slave is None or slave.inside:
            return
        elif kind == "K":
            node.slave = None
            node.state = DEAD
            node.timer = Timer(self.now, self.regen)
        elif kind == "A":
            if node.state in (MOVING, RETURNING) and slave.nav in (R, N):
                # Taken off the map and put down there: it guards.
                slave.pos = slave.nav
                slave.nav = None
                slave.harvest = False
        elif kind == "H":
            if node.state == HARVESTING:
                slave.harvest = True
        elif kind == "X":
            slave.harvest = False
        elif kind == "L":
            slave.full = True

    # ---- the update ----
    def update_slaves(self):
        for node in self.records:
            slave = node.slave
            if slave is None and node.state != DEAD:
                node.state = DEAD
                node.timer = Timer(self.now, self.regen)
            state = DEAD if slave is None else node.state
            if state == SCANNING:
                # The one field is in every slave's reach.
                if self.resource:
                    slave.nav = N
                    node.state = MOVING
                else:
                    slave.nav = R
                    node.state = RETURNING
            elif state == MOVING:
                if self.on_resource(slave):
                    node.state = HARVESTING
                elif slave.nav is None:
                    node.state = SCANNING
            elif state == HARVESTING:
                if slave.full:
                    slave.nav = R
                    node.state = RETURNING
                elif self.on_resource(slave):
                    if not slave.harvest:
                        node.state = SCANNING
                else:
                    node.state = SCANNING
            elif state == RETURNING:
                # The field's cell is two cells from R: a walk aimed there is re-aimed.
                far = slave.nav == N
                if slave.pos == R and slave.nav is None:
                    slave.full = False
                    slave.inside = True
                    node.timer = Timer(self.now, self.reload)
                    node.state = RELOADING
                elif slave.nav is None or far:
                    slave.nav = R
            elif state == RELOADING:
                if node.timer.left(self.now) == 0:
                    node.state = READY
            elif state == DEAD:
                if node.timer.left(self.now) == 0:
                    node.slave = Slave()
                    node.state = READY
                    node.timer = Timer(self.now, 0)

    def update_state(self):
        if self.state == IDLE:
            if self.mission == 0:
                self.set_state(DEPLOYED)
        elif self.state == M_SCANNING:
            # A building scans from where it stands: the field's site is found whenever the
            # field is there.
            self.set_state(M_MOVING if self.resource else IDLE)
        elif self.state in (M_MOVING, RETRY):
            self.set_state(IDLE)
        elif self.state == DEPLOYING:
            if not self.building_up:
                self.set_state(DEPLOYED)
        elif self.state == DEPLOYED:
            if self.resource:
                self.release()
            else:
                # No field anywhere: measured to cell (0, 0), far from the miner.
                self.set_state(UNDEPLOYING)

    def step(self, frame):
        self.now = frame
        if self.update.left(frame) > 0:
            return
        self.update = Timer(frame, 10)
        self.update_slaves()
        self.update_state()

    def line(self):
        parts = [str(self.now), str(self.state), str(self.idle_since)]
        for node in self.records:
            slave = node.slave
            parts.append("%d,%d,%d,%d" % (node.state, node.timer.left(self.now), 0 if slave is None else 1,
                                          1 if slave is not None and slave.inside else 0))
        return " ".join(parts)


def main():
    lines = open(sys.argv[1]).read().splitlines()
    out = open(sys.argv[2], "w")
    miner = None
    events = {}
    for line in lines:
        words = line.split()
        if not words:
            continue
        if words[0] == "miner":
            miner = Miner(int(words[1]), int(words[2]), int(words[3]))
            events = {}
        elif words[0] == "run":
            for frame in range(1, int(words[1]) + 1):
                miner.now = frame
                for event in events.get(frame, []):
                    miner.event(event)
                miner.step(frame)
                out.write(miner.line() + "\n")
        else:
            frame = int(words[0])
            text = line[len(words[0]):]
            events[frame] = [e.split() for e in text.split(";") if e.strip()]
    out.close()


if __name__ == "__main__":
    main()
