"""An independent model of the engine's table-driven maths and of the projectile flight maths built
on it: the ballistic solver over seeded cases ("solve EDITION TABLES SEED COUNT") and the steered
flight of homing projectiles over seeded flights ("motion EDITION TABLES SEED FLIGHTS STEPS"). The
lookup tables are the engine's own, read from TABLES as it wrote them; everything computed from
them is the model's. Each output line carries the inputs and the answers the engine must give."""

import math
import random
import struct
import sys

INT32_MIN = -(1 << 31)
HALF_PI = 1.5707963267948966
TO_DIR = -10430.060040584269
TO_RADIANS = -9.587672516830327e-05


def f32(x):
    try:
        return struct.unpack("<f", struct.pack("<f", x))[0]
    except OverflowError:
        return math.copysign(math.inf, x)


def bits_of(f):
    return struct.unpack("<I", struct.pack("<f", f))[0]


def from_bits(u):
    return struct.unpack("<f", struct.pack("<I", u & 0xFFFFFFFF))[0]


def trunc32(x):
    if not (-2147483649.0 < x < 2147483648.0):
        return INT32_MIN
    return int(x)


def trunc64_or_zero(x):
    if not (-9223372036854775808.0 < x < 9223372036854775808.0):
        return 0
    return int(x)


def cdiv(a, b):
    q = abs(a) // abs(b)
    return q if (a >= 0) == (b >= 0) else -q


def s16(v):
    v &= 0xFFFF
    return v - 0x10000 if v & 0x8000 else v


def wrap32(v):
    v &= 0xFFFFFFFF
    return v - (1 << 32) if v & 0x80000000 else v


class Maths:
    def __init__(self, edition, path):
        self.qm = edition == "qm"
        data = open(path, "rb").read()
        at = 0

        def take(count, form):
            nonlocal at
            values = struct.unpack_from("<%d%s" % (count, form), data, at)
            at += 4 * count
            return values

        self.sin_tab = take(10244, "f")
        self.asin_tab = take(4100, "f")
        self.tan_tab = take(4100, "f")
        self.atan_tab = take(4098, "f")
        self.sqrt_tab = take(16384, "I")
        self.atan_step = self.atan_tab[4097]
        self.half_pi_f = f32(1.5707964)

    # -- the lookups --
    def sqrt(self, x):
        f = f32(x)
        if f == 0.0:
            return 0.0
        a = bits_of(f) & 0x7FFFFFFF
        e = (a >> 23) - 127
        index = (a & 0x7FFC00) >> 10
        if e & 1:
            index += 8192
        half = e >> 1
        return from_bits(self.sqrt_tab[index] + half * 0x800000 + 0x3F800000)

    def _step(self, x):
        if self.qm:
            return trunc32(f32(f32(x) * 2607.594482421875))
        return trunc32(x * 2607.594482421875)

    def sin(self, x):
        b = self._step(x)
        index = cdiv(b, 2) & 0x1FFF
        if index != 8191 and (b & 1):
            index += 1
        return self.sin_tab[index]

    def cos(self, x):
        b = self._step(x)
        h = cdiv(b, 2)
        index = (h & 0x1FFF) if h > 0 else -((-h) & 0x1FFF)
        index += 10240 if index < 0 else 2048
        if index < 10239 and (b & 1):
            index += 1
        return self.sin_tab[index]

    def tan(self, x):
        return self.tan_tab[trunc32(f32(x) * 651.8986469044033) & 0xFFF]

    def acos(self, x):
        if self.qm:
            index = trunc64_or_zero(f32(f32(f32(x) + 1.0) * 2048.0))
            half_pi = 90.0 * 3.141592653589793 / 180.0
        else:
            index = trunc32((f32(x) + 1.0) * 2048.0)
            half_pi = HALF_PI
        index = min(max(index, 0), 4096)
        return f32(half_pi - self.asin_tab[index])

    def _atan_of(self, q):
        low = wrap32(trunc64_or_zero(q))
        n = abs(low)
        return self.half_pi_f if n > 4096 else self.atan_tab[n]

    def atan(self, x):
        if self.qm:
            return self.atan2(x, 1.0)
        r = self._atan_of(x / self.atan_step)
        return -r if f32(x) < 0.0 else r

    def atan2(self, y, x):
        y, x = f32(y), f32(x)
        if x == 0.0:
            if y == 0.0:
                return 0.0
            return self.half_pi_f if y > 0.0 else -self.half_pi_f
        if self.qm:
            r = self._atan_of(f32(f32(y / x) / self.atan_step))
        else:
            r = self._atan_of(y / x / self.atan_step)
        if x < 0.0:
            r = f32(3.141592653589793 - r)
        if y < 0.0:
            r = -r
        return r

    # -- directions --
    @staticmethod
    def direction(radians):
        return trunc32((radians - HALF_PI) * TO_DIR) & 0xFFFF

    @staticmethod
    def radians(raw):
        return (s16(raw) - 16383) * TO_RADIANS

    def pitch_of(self, v):
        return self.direction(self.atan2(v[2], self.sqrt(v[0] * v[0] + v[1] * v[1])))

    def set_pitch(self, v, pitch):
        theta0 = self.radians(trunc32((self.atan2(v[2], self.sqrt(v[0] * v[0] + v[1] * v[1])) - HALF_PI) * TO_DIR))
        speed = self.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])
        c0 = self.cos(theta0)
        if theta0 != 0.0 and c0 != 0.0:
            v[0] /= c0
            v[1] /= c0
        theta1 = self.radians(pitch & 0xFFFF)
        c1 = self.cos(theta1)
        v[0] *= c1
        v[1] *= c1
        v[2] = speed * self.sin(theta1)

    def level_lepton_h(self):
        diagonal = self.sqrt(256.0 * 256.0 * 2.0)
        rad30 = 90 * 0.017453292519943295 - 60 * 0.017453292519943295
        return trunc32(self.tan(rad30) * diagonal * 0.5)


# -- the ballistic solver --
def angle(m, high, v, x, y, g):
    if y > 0:
        return 0.78538225
    v, x, y = float(v), (0.001 if x == 0 else float(x)), float(y)
    v2 = v * v
    d = v2 * v2 - 2.0 * v2 * y * g - x * x * g * g
    if d < 0.0:
        return None
    k = 2.0 * (y * y / (x * x) + 1.0)
    if k == 0.0:
        return None
    root = m.sqrt(d)
    c = (v2 - g * y - root) / k if high else (v2 - g * y + root) / k
    if c < 0.0:
        return None
    return m.acos(m.sqrt(c) / v)


def pitch(m, high, v, x, y, g):
    a1 = angle(m, high, v, x, y, g)
    if a1 is None:
        return None
    result = a1
    if not high:
        a2 = angle(m, False, v, x + 1, y, g)
        if a2 is not None and a2 < a1:
            result = -a1
    return m.direction(result)


def low_dir(m, v, x, y, g):
    a = angle(m, False, v, x, y, g)
    if a is None:
        return None
    if a < 0.0:
        a += 2.0 * 3.141592653589793
    return m.direction(a)


def valid(m, v, x, y, g):
    v, x, y = float(v), (0.001 if x == 0 else float(x)), float(y)
    v2 = v * v
    d = v2 * v2 - 2.0 * v2 * y * g - x * x * g * g
    if d < 0.0:
        return False
    k = 2.0 * (y * y / (x * x) + 1.0)
    if k == 0.0:
        return False
    root = m.sqrt(d)
    return (v2 - g * y + root) / k >= 0.0 or (v2 - g * y - root) / k >= 0.0


def speed_for(m, distance, g):
    return trunc32(m.sqrt(distance * g * 1.2))


UNWRITTEN = 0xBEEF


def solve(m, seed, count):
    rng = random.Random(seed)
    gravities = [6.0, 3.0, 1.5, 2.0, 9.0, 0.5]
    for _ in range(count):
        v = rng.choice([rng.randint(0, 200), rng.randint(40, 120)])
        x = rng.choice([0, rng.randint(0, 64), rng.randint(0, 3500)])
        y = rng.choice([rng.randint(-1500, 300), rng.randint(-40, 40), 0])
        g = rng.choice(gravities)
        out = []
        for high in (True, False):
            p = pitch(m, high, v, x, y, g)
            out.append(UNWRITTEN if p is None else p)
        d = low_dir(m, v, x, y, g)
        out.append(UNWRITTEN if d is None else d)
        out.append(int(valid(m, v, x, y, g)))
        out.append(speed_for(m, x, g))
        print("%d %d %d %r %s" % (v, x, y, g, " ".join(str(o) for o in out)))


# -- steering --
def turn(current, wanted, step, past):
    if abs(step) >= abs(s16(current - wanted)):
        return wanted
    return current + step if s16(current - past) < 0 else current - step


def turn_toward(current, wanted, step):
    if abs(step) >= abs(s16(current - wanted)):
        return wanted
    return current + step if s16(wanted - current) >= 0 else current - step


def motion(m, c, v, target, rate, to_air, airburst, very_high, level, lepton_h, ground_at=None):
    """ground_at(coord) gives the ground (a bridge's deck where one stands) under a point; without
    it the ground lies at 0 everywhere and carries no bridge."""
    step = s16(rate)
    if target == (0, 0, 0):
        m.set_pitch(v, turn(m.pitch_of(v), 0x2000, step, 0x2001))
        for i in range(3):
            c[i] = wrap32(c[i] + trunc32(v[i]))
        return trunc32(m.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]))
    for i in range(3):
        c[i] = wrap32(c[i] + trunc32(v[i]))
    dx, dy, dz = (wrap32(target[i] - c[i]) for i in range(3))
    fx, fy, fz = float(dx), float(dy), float(dz)
    d3 = trunc32(m.sqrt(fx * fx + fy * fy + fz * fz))
    d2 = trunc32(m.sqrt(fx * fx + fy * fy))
    h = m.direction(m.atan2(-v[1], v[0]))
    t = m.direction(m.atan2(-fy, fx))
    heading = turn_toward(h, t, step)
    if v[0] == 0.0 and v[1] == 0.0:
        v[0] = 100.0
    flat = m.sqrt(v[0] * v[0] + v[1] * v[1])
    a = m.radians(heading & 0xFFFF)
    v[0] = flat * m.cos(a)
    v[1] = -flat * m.sin(a)
    p = m.pitch_of(v)
    wanted = p
    cruise = (not to_air and (airburst or d2 > (1536 if very_high else 768)) and
              (((rate & 0xFFFF) >> 7) + 1) & 0x1FC != 0)
    if level:
        pass
    elif cruise:
        ahead = list(c)
        for _ in range(6):
            for i in range(3):
                ahead[i] = wrap32(ahead[i] + trunc32(v[i]))
        ground = ground_at(ahead) if ground_at is not None else 0
        levels = 10 if (airburst or very_high) else min(cdiv(d3, 256), 5)
        e = wrap32(c[2] - (ground + lepton_h * levels))
        if e < -20:
            c[2] = wrap32(c[2] + 18)
        if e > 20:
            c[2] = wrap32(c[2] - 18)
        r = s16(cdiv(step, 2))
        aim = 0x2000 if e < -cdiv(lepton_h, 2) else 0x4800 if e > cdiv(lepton_h, 2) else 0x4000
        wanted = turn(p, aim, r, aim + 1)
    else:
        tp = m.direction(m.atan2(fz, m.sqrt(fx * fx + fy * fy)))
        r = cdiv(s16(step + 256), 2)
        wanted = turn_toward(p, tp, r)
    m.set_pitch(v, wanted)
    rise = 0 if airburst else cdiv(dz, 4)
    fr = float(rise)
    return trunc32(m.sqrt(fx * fx + fy * fy + fr * fr))


RATES = [0, 1, 2, 100, 255, 256, 383, 384, 511, 512, 1024, 2048, 4096, 8192, 0x7FFF, 0x8000, 0xFF00, 0xFFFF]


def fly(m, seed, flights, steps):
    rng = random.Random(seed)
    lepton_h = m.level_lepton_h()
    for _ in range(flights):
        c = [rng.randint(0, 30000), rng.randint(0, 30000), rng.randint(0, 2500)]
        if rng.random() < 0.1:
            v = [0.0, 0.0, rng.uniform(-40, 40)]
        else:
            v = [rng.uniform(-80, 80), rng.uniform(-80, 80), rng.uniform(-40, 40)]
        if rng.random() < 0.2:
            target = (0, 0, 0)
        else:
            reach = rng.choice([300, 1000, 4000])
            target = (c[0] + rng.randint(-reach, reach), c[1] + rng.randint(-reach, reach),
                      rng.randint(0, 1200))
        rate = rng.choice(RATES)
        flags = [rng.random() < 0.2, rng.random() < 0.25, rng.random() < 0.25, rng.random() < 0.15]
        print("F %d %d %d %s %s %s %d %d %d %d %d %d %d %d" % (
            c[0], c[1], c[2], v[0].hex(), v[1].hex(), v[2].hex(), target[0], target[1], target[2], rate,
            *[int(f) for f in flags]))
        for _ in range(steps):
            left = motion(m, c, v, target, rate, *flags, lepton_h)
            print("S %d %d %d %s %s %s %d" % (c[0], c[1], c[2], v[0].hex(), v[1].hex(), v[2].hex(), left))


def main():
    mode, edition, tables = sys.argv[1], sys.argv[2], sys.argv[3]
    m = Maths(edition, tables)
    if mode == "solve":
        solve(m, int(sys.argv[4]), int(sys.argv[5]))
    elif mode == "motion":
        fly(m, int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6]))
    elif mode == "level":
        print(m.level_lepton_h())
    else:
        sys.exit("unknown mode " + mode)


if __name__ == "__main__":
    main()
