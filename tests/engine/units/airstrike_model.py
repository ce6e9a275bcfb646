#!/usr/bin/env python3
"""The air-strike controller's state, written from the description of its start test, retargeting,
calling off, plane list and removals, for the controller suite to compare with the engine.

Input: one operation a line; a line `seq` starts a new controller (recharge 400, elite 200, frame 0,
the designator present and a rookie, no target, no plane, end frame 0).
  fly OBJ R...    a flight already launched at OBJ, planes with rounds R from the list's head
  designate OBJ   a designating shot detonates on OBJ: the start test, then the start
  retarget        the designator is given another target: the strike is called off
  kill I          the I-th listed plane is removed (destroyed or off the map)
  spend I         the I-th listed plane fires a round
  drop            the designator is removed
  null            a removal of nothing
  remove OBJ      OBJ is removed from the game
  wait N          N frames pass
  elite 0|1       the designator's veterancy
OBJ is a, b or c. Each operation prints: TARGET INPROGRESS ATTACKING ALIVE ENDFRAME CAN_A CAN_B
CAN_C ROUNDS..., TARGET being - for none and the CAN_ columns the start test for each object.
"""
import sys


class Controller:
    def __init__(self):
        self.target = None
        self.in_progress = False
        self.attacking = False
        self.end_frame = 0
        self.planes = []
        self.designator = True
        self.elite = False
        self.frame = 0

    def can_start(self, obj):
        if self.in_progress:
            return obj != self.target
        recharge = 200 if (self.designator and self.elite) else 400
        return self.frame >= self.end_frame + recharge or obj != self.target

    def unlink(self, index):
        del self.planes[index]
        if len(self.planes) < 1:
            self.end_frame = self.frame
            self.in_progress = False
            self.attacking = False

    def clear_target(self):
        if any(r == 0 for r in self.planes):
            self.planes = [0] * len(self.planes)
        self.attacking = False
        self.target = None

    def reset_target(self, obj):
        if any(r != self.planes[0] for r in self.planes[1:]):
            self.clear_target()
            return
        self.target = obj
        if any(r > 0 for r in self.planes):
            self.attacking = True

    def start(self, obj):
        if not self.in_progress:
            # The launch makes no plane: the controller stays idle.
            self.in_progress = False
            self.attacking = False
        elif obj != self.target:
            self.reset_target(obj)

    def release(self):
        self.clear_target()
        while self.planes:
            self.unlink(0)
        self.target = None

    def apply(self, words):
        op = words[0]
        if op == "fly":
            self.target = words[1]
            self.planes = [int(w) for w in words[2:]]
            self.in_progress = True
            self.attacking = True
        elif op == "designate":
            if self.can_start(words[1]):
                self.start(words[1])
        elif op == "retarget":
            self.clear_target()
        elif op == "kill":
            i = int(words[1])
            if i < len(self.planes):
                self.unlink(i)
        elif op == "spend":
            i = int(words[1])
            if i < len(self.planes) and self.planes[i] > 0:
                self.planes[i] -= 1
        elif op == "drop":
            if self.designator:
                self.release()
                self.designator = False
        elif op == "null":
            if not self.designator:
                self.release()
        elif op == "remove":
            if self.target == words[1]:
                self.target = None
        elif op == "wait":
            self.frame += int(words[1])
        elif op == "elite":
            self.elite = words[1] == "1"

    def line(self):
        cols = [self.target or "-", int(self.in_progress), int(self.attacking), len(self.planes),
                self.end_frame] + [int(self.can_start(o)) for o in "abc"] + self.planes
        return " ".join(str(c) for c in cols)


def main():
    controller = Controller()
    out = []
    with open(sys.argv[1]) as f:
        for raw in f:
            words = raw.split()
            if not words:
                continue
            if words[0] == "seq":
                controller = Controller()
                continue
            controller.apply(words)
            out.append(controller.line())
    sys.stdout.write("\n".join(out) + "\n")


main()
