"""An independent model of particles and particle systems on flat, empty ground: the five system
behaviours with their particles' behaviours, motion, follow-ups and spawning, frame by frame.
Usage: particle_model.py EDITION TABLES CASES. The lookup tables are the engine's own, read from
TABLES; CASES holds one case a block (types, system, generator state, first frame and id). Prints
one line a frame with every particle of the system in list order."""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "combat"))
from trajectory_model import Maths, f32, trunc32, trunc64_or_zero  # noqa: E402

SMOKE_WIND_X = [0, 2, 2, 1, 0, -2, -2, -2]
SMOKE_WIND_Y = [-2, -2, 0, 2, 2, 2, 0, -2]
GAS_WIND_X = [0, 2, 2, 2, 0, -2, -2, -2]
GAS_WIND_Y = [-2, -2, 0, 2, 2, 2, 0, -2]


def s8(v):
    v &= 0xFF
    return v - 0x100 if v & 0x80 else v


def s32(v):
    v &= 0xFFFFFFFF
    return v - (1 << 32) if v & 0x80000000 else v


def rem(a, b):
    if b == 0:
        return a
    r = abs(a) % abs(b)
    return r if a >= 0 else -r


class Generator:
    def __init__(self, position, tap, table):
        self.position, self.tap, self.table = position, tap, list(table)

    def draw(self):
        self.table[self.position] ^= self.table[self.tap]
        value = self.table[self.position]
        self.position = (self.position + 1) % 250
        self.tap = (self.tap + 1) % 250
        return s32(value)

    def unit(self):
        span = 2147483646
        while True:
            value = (self.draw() & 0xFFFFFFFF) & 0x7FFFFFFF
            if value <= span:
                return value / 2147483646.0


class Type:
    pass


class Particle:
    pass


def asin(m, x):
    if m.qm:
        index = trunc64_or_zero(f32(f32(f32(x) + 1.0) * 2048.0))
    else:
        index = trunc32((x + 1.0) * 2048.0)
    return m.asin_tab[min(max(index, 0), 4096)]


def acos(m, x):
    return m.acos(x)


class World:
    def __init__(self, m, case):
        self.m = m
        self.qm = m.qm
        self.rng = case["rng"]
        self.frame = case["frame"]
        self.gravity = case["gravity"]
        self.wind = case["wind"] if 0 <= case["wind"] < 8 else 0
        self.next_id = case["id"]
        self.types = case["types"]
        self.sys = case["system"]
        self.list = []
        self.to_delete = False
        self.alive = True
        st = self.sys
        self.spawn_timer = f32(st.SpawnFrames)
        self.lifetime = st.Lifetime
        self.spark_countdown = st.SparkSpawnFrames
        self.flicker = 29

    # ---- particles ----
    def make(self, t, start, target):
        p = Particle()
        p.t = t
        p.id = self.next_id
        self.next_id += 1
        p.vel = t.Velocity
        p.target = target
        p.start = start
        p.step = (0, 0, 0)
        p.dir = [f32(target[i] - start[i]) for i in range(3)]
        p.pos = [f32(start[i]) for i in range(3)]
        p.drift = [0, 0, 0]
        p.state_adv = t.StateAIAdvance
        p.state = t.StartStateAI
        p.transl = t.Translucency & 0xFF
        p.to_delete = False
        p.color = (0, 0, 0)
        p.cidx = 0
        p.cfrac = 0.0
        if t.BehavesLike == 1:
            p.vel = f32(p.vel + rem(self.rng.draw(), 2))
        if t.BehavesLike == 4:
            life = max(t.MaxEC, 0) + abs(rem(self.rng.draw(), 10))
        else:
            life = t.MaxEC + abs(rem(self.rng.draw(), max(t.MaxEC, 1)))
        p.life = min(max(life, 1), 0xFFFF)
        at = list(start)
        if at[2] <= 0:
            at[2] = 0
        p.loc = at
        d = p.dir
        square = f32(f32(f32(d[0] * d[0]) + f32(d[1] * d[1])) + f32(d[2] * d[2]))
        length = self.m.sqrt(square)
        if length != 0.0:
            p.dir = [f32(c / length) for c in d]
        if t.Normalized:
            s = p.vel
            dx = abs(p.dir[0] * s)
            dy = abs(p.dir[1] * s)
            tx = abs(float(start[0]) - target[0]) / dx if dx > 0.000001 else 9999.0
            ty = abs(float(start[1]) - target[1]) / dy if dy > 0.000001 else 9999.0
            tt = min(tx, ty) if dy > 0.000001 else tx
            states = t.FinalDamageState + 1
            p.state_adv = s8(trunc32(tt / (states if states != 0 else 1) + 1.0))
        if len(t.colors) >= 1:
            if t.c1 != (0, 0, 0) or t.c2 != (0, 0, 0):
                tt = f32(self.rng.unit())
                u = f32(1.0 - tt)

                def ch(a, b):
                    v = f32(f32(f32(a) * u) + f32(f32(b) * tt))
                    return 0 if v < 0 else (255 if v > 255 else int(v))

                p.color = tuple(ch(t.c1[i], t.c2[i]) for i in range(3))
            else:
                p.color = t.colors[0]
        return p

    def keep(self, p):
        self.list.append(p)
        return p

    def spawn(self, t, at):
        return self.keep(self.make(t, at, (0, 0, 0)))

    def held(self):
        h = self.sys.HoldsWhat
        if h < 0 or h >= len(self.types):
            return None
        return self.types[h]

    def spawn_held(self, start, target):
        t = self.held()
        if t is None:
            return None
        return self.keep(self.make(t, start, target))

    def step_state(self, p, period):
        n = p.t.MaxEC - p.life + p.id
        m = period + (p.id & 1)
        if rem(n, m) != 0:
            return False
        p.state = s8(p.state + 1)
        return True

    def nudge(self, p, limit):
        a = self.rng.draw()
        v = abs(self.rng.draw()) % 3 - 1
        if a & 1 == 0:
            p.drift[0] += v
        else:
            p.drift[1] += v
        p.drift[0] = max(-limit, min(limit, p.drift[0]))
        p.drift[1] = max(-limit, min(limit, p.drift[1]))

    def step_color(self, p):
        p.cfrac += p.t.ColorSpeed + 0.05 * self.rng.unit()
        if p.cfrac > 1.0:
            if p.cidx < len(p.t.colors) - 2:
                p.cidx += 1
                p.cfrac = 0.0
            else:
                p.cfrac = 1.0

    def behave(self, p):
        t = p.t
        b = t.BehavesLike
        if b == 0:
            if self.frame % 2 == 0:
                if abs(self.rng.draw()) & 7 == 0:
                    self.nudge(p, 2 if self.qm else 5)
                if p.loc[2] < 6:
                    if p.drift[2] < 0:
                        p.drift[2] = 0
                else:
                    p.drift[2] = max(p.drift[2] - 1, -5)
            self.step_state(p, t.StateAIAdvance)
            if p.state == t.EndStateAI:
                if t.DeleteOnStateLimit:
                    p.to_delete = True
                else:
                    p.state = 0
        elif b == 1:
            if self.frame % 2 == 1:
                if abs(self.rng.draw()) & 3 == 0:
                    self.nudge(p, 5)
                p.drift[2] = 0
            if p.state < t.EndStateAI:
                self.step_state(p, t.StateAIAdvance)
                if p.state == t.EndStateAI and t.DeleteOnStateLimit:
                    p.to_delete = True
            if p.vel > 3.0:
                p.vel = f32(p.vel - t.Deacc)
        elif b == 2:
            self.fire_behave(p)
        elif b == 3:
            p.dir[2] = f32(p.dir[2] - self.gravity)
            v = list(p.dir)
            v[2] = f32(v[2] - self.gravity)
            pos = [f32(f32(p.loc[i]) + v[i]) for i in range(3)]
            if pos[2] < 0:
                if pos[2] > -100:
                    pos[2] = 0.0
                p.to_delete = True
            p.loc = [trunc32(c) for c in pos]
            self.step_color(p)
        elif b == 4:
            d = [f32(p.dir[i] * p.vel) for i in range(3)]
            p.vel = f32(p.vel + (self.rng.unit() - 0.5) * 0.1)
            p.pos = [f32(p.pos[i] + d[i]) for i in range(3)]
            p.loc = [trunc32(c) for c in p.pos]
            self.step_color(p)
        if p.life <= 1:
            p.life = 0
            p.to_delete = True
        else:
            p.life -= 1

    def fire_behave(self, p):
        t = p.t
        if not p.vel > 0.0:
            p.vel = 0.0
            p.to_delete = True
            return
        f = (rem(self.rng.draw(), 10) - 5) / 50.0 + 1.0
        p.step = tuple(trunc32(p.dir[i] * f * p.vel) for i in range(3))
        if p.state < t.EndStateAI:
            if self.step_state(p, p.state_adv):
                if p.state & 0xFF == t.Translucent25State:
                    p.transl = 25
                if p.state & 0xFF == t.Translucent50State:
                    p.transl = 50
            if p.state == t.EndStateAI and t.DeleteOnStateLimit:
                p.to_delete = True
                return
        p.vel = f32(p.vel - t.Deacc)

    def move(self, p):
        t = p.t
        b = t.BehavesLike
        if b == 0:
            q = list(p.loc)
            if t.WindEffect >= 1 and rem(self.frame, 10 // t.WindEffect) == 0:
                q[0] += SMOKE_WIND_X[self.wind]
                q[1] += SMOKE_WIND_Y[self.wind]
            if self.frame % 2 == 1:
                q[0] = trunc32(f32(q[0]))
                q[1] = trunc32(f32(q[1]))
                h = 5
                if q[2] > h:
                    q[2] -= min(q[2] - h, 2)
                q = [q[i] + p.drift[i] for i in range(3)]
                if q[2] < 5:
                    q[2] = 5
            p.loc = q
        elif b == 1:
            w = t.WindEffect
            p.loc = [p.loc[0] + GAS_WIND_X[self.wind] * w + p.drift[0],
                     p.loc[1] + GAS_WIND_Y[self.wind] * w + p.drift[1],
                     p.loc[2] + p.drift[2] + trunc32(p.vel)]
        elif b == 2:
            if p.vel > 0.0:
                p.loc = [p.loc[i] + p.step[i] for i in range(3)]

    def delete(self, p):
        self.list.remove(p)

    def plain_tick(self):
        for p in list(self.list):
            self.behave(p)
        for p in reversed(list(self.list)):
            if p.to_delete:
                self.delete(p)

    def follow_ups(self, smoke):
        i = len(self.list) - 1
        while i >= 0:
            if i >= len(self.list):
                i -= 1
                continue
            p = self.list[i]
            if not p.to_delete:
                self.move(p)
                i -= 1
                continue
            t = p.t
            nxt = t.NextParticle
            if 0 <= nxt < len(self.types):
                kind = self.types[nxt]
                at = p.loc
                if smoke:
                    q = t.Radius >> 3
                    r1 = self.rng.draw()
                    r2 = self.rng.draw()
                    a = rem(r1, q)
                    b = rem(r2, q)
                    dx = a + q if a >= 1 else a - q
                    dy = b + q if b >= 1 else b - q
                    for place in ((at[0] + dx, at[1] + dy, at[2]), (at[0] - dx, at[1] - dy, at[2])):
                        made = self.spawn(kind, place)
                        made.vel = p.vel
                        more = 0 if rem(self.rng.draw(), 6) == 0 else 25
                        made.transl = (p.transl + more) & 0xFF
                else:
                    o = t.NextParticleOffset
                    made = self.spawn(kind, (at[0] + o[0], at[1] + o[1], at[2] + o[2]))
                    made.vel = p.vel
                    made.drift = list(p.drift)
            self.delete(p)
            i -= 1

    # ---- the system ----
    def ai(self):
        st = self.sys
        b = st.BehavesLike
        if b == 0:
            self.smoke_ai()
        elif b == 1:
            for p in reversed(list(self.list)):
                self.behave(p)
            self.follow_ups(False)
        elif b == 2:
            for p in reversed(list(self.list)):
                self.behave(p)
                self.move(p)
            for p in reversed(list(self.list)):
                if p.to_delete:
                    self.delete(p)
            self.to_delete = True
        elif b == 3:
            self.spark_ai()
        elif b == 4:
            self.railgun_ai()
        self.lifetime = s32(self.lifetime - 1)
        if self.lifetime == 0:
            self.to_delete = True
        if self.alive and self.to_delete and not self.list:
            self.alive = False

    def smoke_ai(self):
        st = self.sys
        for p in list(self.list):
            self.behave(p)
        self.follow_ups(True)
        if not self.to_delete and self.alive:
            k = trunc32(self.spawn_timer)
            if rem(self.frame, k) == 0:
                radius = st.SpawnRadius + 1
                x = rem(self.rng.draw(), radius)
                y = rem(self.rng.draw(), radius)
                at = (self.loc[0] + x, self.loc[1] + y, self.loc[2] + 10)
                if st.HoldsWhat != -1:
                    made = self.spawn_held(at, self.target)
                    if made is not None:
                        if self.spawn_timer > st.SpawnTranslucencyCutoff:
                            made.transl = (made.transl + 25) & 0xFF
                        less = f32(self.spawn_timer - st.SpawnFrames)
                        made.vel = max(f32(made.vel - 0.35 * less), 2.0)
        self.spawn_timer = f32(self.spawn_timer + st.Slowdown)
        if self.spawn_timer > st.SpawnCutoff:
            self.to_delete = True

    def spark_ai(self):
        st = self.sys
        m = self.m
        if self.spark_countdown >= 1:
            burst = self.spark_countdown == 1 or self.rng.unit() <= st.SpawnSparkPercentage
            if burst:
                held = self.held()
                if held is not None and st.ParticleCap >= 2:
                    h = st.ParticleCap // 2
                    count = h + abs(self.rng.draw()) % h
                    for _ in range(3):
                        self.rng.draw()
                    for _ in range(count):
                        spark = self.spawn_held(tuple(self.loc), tuple(self.loc))
                        v = [0.0, 0.0, 0.0]
                        v[0] = f32(rem(self.rng.draw(), held.XVelocity))
                        v[1] = f32(rem(self.rng.draw(), held.YVelocity))
                        v[2] = f32(held.MinZVelocity + rem(abs(self.rng.draw()), held.ZVelocityRange))
                        speed = m.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])
                        v = [f32(v[i] + st.SpawnDirection[i]) for i in range(3)]
                        length = m.sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2])
                        if length != 0.0:
                            v = [f32(c / length * speed) for c in v]
                        spark.dir = v
            self.spark_countdown -= 1
            if self.spark_countdown <= 0:
                self.to_delete = True
            t = self.rng.unit()
            if t < 0.3:
                self.flicker = max(self.flicker - 3, 17)
            elif t < 0.6:
                self.flicker = min(self.flicker + 3, 41)
        self.plain_tick()

    def railgun_ai(self):
        st = self.sys
        m = self.m
        if not self.to_delete and not self.list:
            dx = float(self.target[0] - self.loc[0])
            dy = float(self.target[1] - self.loc[1])
            dz = float(self.target[2] - self.loc[2])
            length = trunc32(m.sqrt(dx * dx + dy * dy + dz * dz))
            flat = trunc32(m.sqrt(dx * dx + dy * dy))
            n = int(length * st.ParticlesPerCoord) if length > 0 else 0
            if n > 0 and self.held() is not None:
                pitch = asin(m, max(-length, min(length, dz)) / length)
                yaw = acos(m, max(-flat, min(flat, dx)) / flat) if flat > 0 else 0.0
                if dy < 0:
                    yaw = -yaw
                rows = [[1.0, 0.0, 0.0, 0.0], [0.0, 1.0, 0.0, 0.0], [0.0, 0.0, 1.0, 0.0]]
                s, c = m.sin(f32(yaw)), m.cos(f32(yaw))
                for r in rows:
                    m0, m1 = r[0], r[1]
                    r[0] = f32(f32(c * m0) + f32(s * m1))
                    r[1] = f32(f32(-s * m0) + f32(c * m1))
                s, c = m.sin(f32(pitch)), m.cos(f32(pitch))
                for r in rows:
                    m1, m2 = r[1], r[2]
                    r[1] = f32(f32(c * m1) + f32(s * m2))
                    r[2] = f32(f32(-s * m1) + f32(c * m2))
                p = 0.0
                for i in range(n):
                    t = i / n
                    a = length * t * st.SpiralDeltaPerCoord
                    vin = (0.0, f32(m.cos(a)), f32(m.sin(a)))
                    u = [f32(f32(f32(f32(r[0] * vin[0]) + f32(r[1] * vin[1])) + f32(r[2] * vin[2])) + r[3])
                         for r in rows]
                    o = [u[k] * st.SpiralRadius + (self.rng.unit() - 0.5) * st.PositionPerturbationCoefficient
                         for k in range(3)]
                    point = tuple(trunc32(o[k]) + trunc32(self.loc[k] * (1.0 - t) + self.target[k] * t)
                                  for k in range(3))
                    bead = self.spawn_held(point, point)
                    mv = [u[k] + (self.rng.unit() - 0.5) * st.MovementPerturbationCoefficient for k in range(3)]
                    p = (self.rng.unit() + p - 0.5) * (st.VelocityPerturbationCoefficient * 0.5)
                    p = min(p, st.VelocityPerturbationCoefficient)
                    p = max(p, -st.MovementPerturbationCoefficient)
                    square = f32(mv[0] * mv[0] + mv[1] * mv[1] + mv[2] * mv[2])
                    size = m.sqrt(square)
                    if size != 0.0:
                        bead.dir = [f32(c / size) for c in mv]
                    else:
                        bead.dir = [f32(c) for c in mv]
                    bead.vel = f32(p + bead.t.Velocity)
            self.to_delete = True
        self.plain_tick()


def hexf(x):
    return "%.17g" % x


def g9(x):
    return "%.9g" % x


def line(world):
    parts = ["f", str(world.frame), str(len(world.list))]
    for p in world.list:
        parts.append("%d,%d,%d,%s,%d,%d,%s,%d,%d,%d,%d" % (
            p.loc[0], p.loc[1], p.loc[2], g9(p.vel), p.state, p.cidx, hexf(p.cfrac), p.transl,
            p.color[0], p.color[1], p.color[2]))
    return " ".join(parts)


def read_cases(path):
    cases = []
    case = None
    for raw in open(path):
        w = raw.split()
        if not w:
            continue
        if w[0] == "case":
            case = {"name": w[1], "types": [], "seeds": []}
            cases.append(case)
        elif w[0] == "gen":
            pos, tap = int(w[1]), int(w[2])
            case["rng"] = Generator(pos, tap, [int(x) for x in w[3:253]])
        elif w[0] == "world":
            case["frame"], case["gravity"], case["wind"], case["id"], case["frames"] = map(int, w[1:6])
        elif w[0] == "ptype":
            t = Type()
            v = w[1:]
            ints = [int(x) for x in v[:17]]
            (t.MaxEC, t.MaxDC, t.Damage, t.Translucency, t.WindEffect, t.Radius, t.DeleteOnStateLimit,
             t.EndStateAI, t.StartStateAI, t.StateAIAdvance, t.FinalDamageState, t.Translucent25State,
             t.Translucent50State, t.Normalized, t.NextParticle, t.BehavesLike, t.XVelocity) = ints
            t.YVelocity, t.MinZVelocity, t.ZVelocityRange = int(v[17]), int(v[18]), int(v[19])
            t.NextParticleOffset = (int(v[20]), int(v[21]), int(v[22]))
            t.c1 = (int(v[23]), int(v[24]), int(v[25]))
            t.c2 = (int(v[26]), int(v[27]), int(v[28]))
            t.Velocity = float.fromhex(v[29])
            t.Deacc = float.fromhex(v[30])
            t.ColorSpeed = float.fromhex(v[31])
            n = int(v[32])
            t.colors = [(int(v[33 + 3 * i]), int(v[34 + 3 * i]), int(v[35 + 3 * i])) for i in range(n)]
            case["types"].append(t)
        elif w[0] == "stype":
            s = Type()
            v = w[1:]
            (s.HoldsWhat, s.SpawnFrames, s.SpawnRadius, s.ParticleCap, s.Lifetime, s.BehavesLike,
             s.SparkSpawnFrames) = [int(x) for x in v[:7]]
            f = [float.fromhex(x) for x in v[7:]]
            (s.Slowdown, s.SpawnCutoff, s.SpawnTranslucencyCutoff) = f[0:3]
            s.SpawnDirection = tuple(f[3:6])
            (s.ParticlesPerCoord, s.SpiralDeltaPerCoord, s.SpiralRadius, s.PositionPerturbationCoefficient,
             s.MovementPerturbationCoefficient, s.VelocityPerturbationCoefficient,
             s.SpawnSparkPercentage) = f[6:13]
            case["system"] = s
        elif w[0] == "system":
            case["at"] = tuple(int(x) for x in w[1:4])
            case["target"] = tuple(int(x) for x in w[4:7])
        elif w[0] == "seed":
            case["seeds"].append((int(w[1]), tuple(int(x) for x in w[2:5]), tuple(int(x) for x in w[5:8])))
    return cases


def run(m, case):
    world = World(m, case)
    world.next_id += 1  # the system's own
    world.loc = list(case["at"])
    world.target = case["target"]
    for kind, start, target in case["seeds"]:
        if kind < 0:
            world.spawn_held(start, target)
        else:
            world.spawn(world.types[kind], start)
    out = ["case " + case["name"]]
    for _ in range(case["frames"]):
        world.frame += 1
        if world.alive:
            world.ai()
        out.append(line(world))
    return out


def main():
    m = Maths(sys.argv[1], sys.argv[2])
    for case in read_cases(sys.argv[3]):
        print("\n".join(run(m, case)))


if __name__ == "__main__":
    main()
