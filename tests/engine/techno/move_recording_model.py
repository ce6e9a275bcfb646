#!/usr/bin/env python3
"""The frame CRCs of a played-back recording of move orders, modelled apart from the engine.

Usage: move_recording_model.py SOURCE_DIR EDITION SEED FRAMES HOUSE_FLAGS KIND SPEED GUARD MOVE SCAN
       OPPORTUNITY TRIP...
Each TRIP is "X,Y,FRAME,TO_X,TO_Y": a vehicle made in this order, standing at the centre of cell X,Y
facing east on Guard, whose recorded order to move to cell TO_X,TO_Y (east along its row) is due
on FRAME. KIND is the vehicles' kind number, SPEED their full speed (no acceleration), GUARD and
MOVE the two missions' normal delays, SCAN the rules' delay between nearby scans, OPPORTUNITY 1
when the vehicles' type fires on the move, HOUSE_FLAGS the houses' map-revealed flags (one digit
each).
Prints "crc N XXXXXXXX" for frames 0 to FRAMES, as the playback logs them.

A frame, as the game's loop runs it: one sorting pass over the ground layer (by X + Y), then each
vehicle in the logic's order: a queued mission is taken up with its timer run out, a run-out timer
runs the mission, which sets it to the normal delay plus a draw of 0 to 2 from the scenario's
generator; a run-out targeting timer (45 frames from the vehicle's making) on Guard, or on Move
for a type that fires on the move, scans nearby (far apart, nothing is found) and restarts it
with SCAN plus a draw of 0 to 2; then the drive (drive_model.py), whose arrival idles the vehicle into Guard with its
timer run out. Then the frame CRC (frame_crc_oracle.py's terms plus each vehicle's position and
facings, and its layer words), then the frame's recorded orders, which queue Move for the next
frame. Every vehicle draws once from the generator when it is made.
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def load(name, path):
    found = importlib.util.spec_from_file_location(name, path)
    module = importlib.util.module_from_spec(found)
    found.loader.exec_module(module)
    return module


oracle = load("frame_crc_oracle", os.path.join(HERE, "..", "session", "frame_crc_oracle.py"))
survivor = load("survivor_model", os.path.join(HERE, "..", "buildings", "survivor_model.py"))
# The drive model reads its tables from the source folder named first on the command line.
drive = load("drive_model", os.path.join(HERE, "..", "locomotion", "drive_model.py"))

MASK = oracle.MASK
EAST = 2  # the path's facing toward growing X


class Tank:
    def __init__(self, x, y, frame, to_x, to_y):
        self.x, self.y = x * 256 + 128, y * 256 + 128
        self.body = self.turret = 64
        self.order_frame, self.to = frame, (to_x, to_y)
        self.mission, self.queued = "guard", None
        self.expires = 0  # the frame from which the mission timer has run out
        self.scan = 45  # the same for the targeting timer, started when the vehicle is made
        self.car = None
        self.arrived = -1

    def word(self):
        return self.x // 10 + ((self.y // 10) << 16)


def main():
    edition, seed, frames, flags = sys.argv[2], int(sys.argv[3], 0), int(sys.argv[4]), sys.argv[5]
    kind, speed, guard, move, scan, opportunity = (int(v) for v in sys.argv[6:12])
    delays = {"guard": guard, "move": move}
    generator = survivor.Generator(seed)
    tanks = []
    ground = []
    for trip in sys.argv[12:]:
        tank = Tank(*(int(v) for v in trip.split(",")))
        generator.draw()  # the number each techno takes when it is made
        tanks.append(tank)
        # Placed into the ground layer before the first entry that sorts after it.
        key = tank.x + tank.y
        at = next((i for i, t in enumerate(ground) if t.x + t.y > key), len(ground))
        ground.insert(at, tank)
    logic = list(tanks)
    for frame in range(frames + 1):
        for i in range(len(ground) - 1):
            if ground[i].x + ground[i].y > ground[i + 1].x + ground[i + 1].y:
                ground[i], ground[i + 1] = ground[i + 1], ground[i]
        for tank in logic:
            if tank.queued is not None:
                tank.mission, tank.queued, tank.expires = tank.queued, None, frame
            if frame >= tank.expires:
                tank.expires = frame + delays[tank.mission] + generator.pick(0, 2)
            if frame >= tank.scan and (tank.mission == "guard" or opportunity):
                tank.scan = frame + scan + generator.pick(0, 2)
            if tank.car is not None:
                tank.car.frame()
                tank.x, tank.y, tank.body = tank.car.x, tank.car.y, tank.car.dir
                if tank.car.arrived:
                    tank.car = None
                    tank.arrived = frame
                    tank.mission, tank.expires = "guard", frame
        crc = 0
        for tank in tanks:
            crc = (oracle.rotate(crc) + tank.word() + tank.body + tank.turret) & MASK
        if edition == "qm":
            for flag in flags:
                crc = oracle.rotate(crc) | int(flag)
        for layer in (ground, logic):
            for tank in layer:
                crc = (oracle.rotate(crc) + tank.word() + kind) & MASK
        crc = (oracle.rotate(crc) + generator.draw()) & MASK
        generator.draw()  # the synchronisation state's draw
        print("crc %d %08x" % (frame, crc))
        for tank in tanks:
            if tank.order_frame == frame:
                tank.queued = "move"
                cells = tank.to[0] - (tank.x - 128) // 256
                to = (tank.to[0] * 256 + 128, tank.to[1] * 256 + 128)
                tank.car = drive.Vehicle(speed, 0, tank.x, tank.y, to, [EAST] * cells)
    for number, tank in enumerate(tanks):
        print("arrived %d %d" % (number, tank.arrived))


if __name__ == "__main__":
    main()
