#!/usr/bin/env python3
"""An independent model of a vehicle driving on open flat ground: the choice of track from two
facings, the turning of a drawn track into the world, the accumulator in sevenths of a point,
the single-precision blend between points, the corner-cell rule and the bonus at a track's end.

Run as: drive_model.py SOURCE_DIR CASES_FILE. Input lines: "speed accel x y dest_x dest_y frames
facing..." (x, y in leptons, the path's facings). With accel 0 the vehicle moves at `speed` every
frame; otherwise `speed` is its full speed and its fraction of it grows by accel / 1000 at every
step it drives, from nothing, up to the whole.
Output per input line: one line per frame, "x y dir256 track index accumulator arrived".
The tables are read from the drawn-track header, so only the mechanism is modelled here.
"""
import re
import struct
import sys

HERE = sys.argv[1] if len(sys.argv) > 1 else '.'


def load_tables(path):
    # Each macro runs from its #define to the first line that does not continue it.
    macros = {}
    name = None
    for line in open(path):
        if line.startswith('#define '):
            name = line.split()[1]
            macros[name] = ''
        if name is not None:
            macros[name] += line.rstrip('\n').rstrip('\\') + ' '
            if not line.rstrip().endswith('\\'):
                name = None
    tracks = {}
    for key, body in macros.items():
        m = re.match(r'TV2_TRACK(\d+)_POINTS$', key)
        if m:
            pts = re.findall(r'\{\s*\{\s*(-?\d+),\s*(-?\d+)\s*\},\s*(-?\d+)\s*\}', body)
            tracks[int(m.group(1))] = [tuple(int(v) for v in p) for p in pts]
    entries = re.findall(r'\{\s*(-?\d+),\s*(-?\d+),\s*(-?\d+),\s*(-?\d+)\s*\}', macros['TV2_TRACK_CONTROL_BASE'])
    control = [tuple(int(v) for v in e) for e in entries]
    return tracks, control


TRACKS, CONTROL = load_tables(HERE + '/engine/locomotion/drive_tracks.h')
STEP = [(0, -256), (256, -256), (256, 0), (256, 256), (0, 256), (-256, 256), (-256, 0), (-256, -256)]
JUMPS = {3: 37, 4: 26, 5: 45, 6: 44}


def f32(v):
    return struct.unpack('f', struct.pack('f', v))[0]


def lerp(a, b, t):
    one = f32(1.0 - t)
    return int(f32(f32(f32(a) * one) + f32(f32(b) * t)))


def cell(x, y):
    return (int(x / 256), int(y / 256))


def transform(flag, px, py, f, hx, hy):
    x, y = px, py
    if flag & 1:
        x, y = y, x
        f = (192 - f) & 255
    if flag & 2:
        x = -x
        f = (-f) & 255
    if flag & 4:
        y = -y
        f = (128 - f) & 255
    return hx + x, hy + y, f


class Vehicle:
    def __init__(self, speed, accel, x, y, dest, path):
        self.speed = speed
        self.accel = accel / 1000.0
        self.fraction = 0.0
        self.x, self.y = x, y
        self.dir = path[0] * 32 if path else 0
        self.path = list(path) + [-1] * (24 - len(path))
        self.dest = dest
        self.track = -1
        self.index = -1
        self.accum = 0
        self.head = None
        self.arrived = False

    def points(self):
        return TRACKS[CONTROL[self.track][0]]

    def start_of_move(self):
        u = self.path[0]
        if self.dest is None or u == -1:
            return
        nx, ny = self.x + STEP[u][0], self.y + STEP[u][1]
        v = self.path[1]
        n = u if v == -1 else v
        entry = u * 8 + n
        if CONTROL[entry][0] == 0:
            entry = u * 9
        self.track = entry
        if CONTROL[entry][3] & 8:
            nx, ny = nx + STEP[n][0], ny + STEP[n][1]
            self.path = self.path[2:] + [-1, -1]
        else:
            self.path = self.path[1:] + [-1]
        self.index = 0
        self.head = (nx, ny)

    def while_moving(self, no_accumulate):
        if self.track == -1:
            self.accum = 0
            return
        if self.accel > 0:
            self.fraction = min(self.fraction + self.accel, 1.0)
            current = int(self.speed * self.fraction)
        else:
            current = self.speed
        a = self.accum + (0 if no_accumulate else current)
        flag = CONTROL[self.track][3]
        while a > 7:
            a -= 7
            k = self.index
            px, py, pf = self.points()[k]
            if k > 0 and px == 0 and py == 0:
                dx, dy = abs(self.head[0] - self.x), abs(self.head[1] - self.y)
                self.x, self.y = self.head
                self.head = None
                self.track = -1
                self.index = 0
                if cell(self.x, self.y) == cell(*self.dest):
                    self.dest = None
                    self.arrived = True
                    self.path[0] = -1
                a += int((1.0 - (dx + dy) / 11.0) * 7.0)
                break
            self.x, self.y, self.dir = transform(flag, px, py, pf, *self.head)
            self.index += 1
        self.accum = a
        if a > 0 and self.track >= 0:
            px, py, pf = self.points()[self.index]
            if self.index > 0 and px == 0 and py == 0:
                return
            tx, ty, _ = transform(flag, px, py, pf, *self.head)
            t = f32(a / 7.0)
            qx, qy = lerp(self.x, tx, t), lerp(self.y, ty, t)
            if cell(qx, qy) != cell(tx, ty) and cell(qx, qy) != cell(self.x, self.y):
                if a < 4:
                    return
                qx, qy = tx, ty
            self.x, self.y = qx, qy

    def frame(self):
        if self.track == -1:
            if self.dest is not None and self.path[0] != -1:
                self.start_of_move()
                self.while_moving(False)
        else:
            self.while_moving(False)
            if self.track == -1 and self.dest is not None and self.path[0] != -1:
                self.start_of_move()
                self.while_moving(True)


def main():
    source = open(sys.argv[2]) if len(sys.argv) > 2 else sys.stdin
    for line in source:
        v = [int(t) for t in line.split()]
        if not v:
            continue
        speed, accel, x, y, dx, dy, frames = v[:7]
        car = Vehicle(speed, accel, x, y, (dx, dy), v[7:])
        out = []
        for _ in range(frames):
            car.frame()
            out.append('%d %d %d %d %d %d %d' % (car.x, car.y, car.dir, car.track, car.index, car.accum,
                                                int(car.arrived)))
        print(' | '.join(out))


if __name__ == '__main__':
    main()
