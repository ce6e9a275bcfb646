#!/usr/bin/env python3
"""Live tags and triggers over a scripted run, as a model.

usage: spring_model.py IN OUT

IN holds, one record a line:
  edition tv2|qm
  frames N                          frames 0 to N-1 are played
  houses N                          countries 0 to N-1 have a house
  random POS TAP W0 ... W249        the scenario generator's state before the tags are made
  trigger T HOUSE ACTIONS E1 D1 ... a trigger type: its house's country (-1 none), its number of
                                    actions (each does nothing and is noted), its events in chain
                                    order as number and data
  tagtype G PERSISTENCE T1 T2 ...   a tag type and its chain of trigger types, first to last
  tag K G                           a live tag of type G, made in this order at frame 0
  object O OWNER K                  a carrier object of that country carrying tag K (-1 none)
  cell C K                          a cell carrying tag K
  spring F EVENT object O           at frame F, object O's tag (if any) is sprung with the event,
                                    the object given
  spring F EVENT cell C O           at frame F, cell C's tag (if any) is sprung with the event, the
                                    cell and object O (-1 none) given
  set F global|local I V            at frame F, the variable is set to V (0 or 1)

Each frame runs its script records in order, then the logic walk over the tags whose chain
attaches to the logic, then the deletion of what went. OUT gets every action performed as
"fired F K P" (tag K, place P in its live list, which runs the chain backwards), then per tag
"tag K deleted F" or "tag K alive COUNT" and per live trigger of a live tag
"trigger K P BITS TIMER" (the tripped bits and the timer's time left after the last frame).
"""
import sys

M32 = 0xFFFFFFFF


class Random2:
    def __init__(self, pos, tap, table):
        self.table = list(table)
        self.pos = pos
        self.tap = tap

    def draw(self):
        t = self.table
        t[self.pos] ^= t[self.tap]
        value = t[self.pos]
        self.pos = (self.pos + 1) % 250
        self.tap = (self.tap + 1) % 250
        return value

    def range(self, lo, hi):
        if lo == hi:
            return lo
        low = min(lo, hi)
        span = (hi - lo) & M32 if lo < hi else (lo - hi) & M32
        bit = 0
        for b in range(31, 0, -1):
            if span & (1 << b):
                bit = b
                break
        mask = M32 if bit == 31 else (2 << bit) - 1
        while True:
            value = self.draw() & mask
            if value <= span:
                return low + value


# Events whose met test may latch them: both latching tables hold.
TIME_BASED = {1, 2, 3, 4, 6, 7, 29, 31, 33, 34, 35, 48, 49, 50, 53, 54} | set(range(18, 27)) | set(range(38, 45))
NOT_FLAGGED = {1, 6, 44}
LOGIC_EVENTS = {13, 14, 23, 27, 28, 36, 37, 47, 51}
OCCURRENCES = {1, 2, 3, 4, 6, 7, 18, 23, 24, 25, 26, 29, 31, 33, 34, 35, 48, 49, 50, 53, 54, 59} | set(range(38, 45))


class World:
    def __init__(self):
        self.frame = 0
        self.houses = 0
        self.random = None
        self.types = {}      # T -> (house, actions, [(event, data)])
        self.tagtypes = {}   # G -> (persistence, [T])
        self.tags = []       # tag records in Tags order
        self.objects = {}    # O -> {"owner", "tag"}
        self.cells = {}      # C -> tag or None
        self.globals = {}
        self.locals = {}
        self.changed = False
        self.logic = []
        self.fired = []
        self.qm = False

    # ---- live triggers

    def timer_value(self, trigger):
        left = trigger["delay"] - (self.frame - trigger["start"])
        return left if left > 0 else 0

    def reset_timed(self, trigger):
        for position, (event, data) in enumerate(self.types[trigger["type"]][2]):
            bit = 1 << (position % 32)
            if event == 13:
                trigger["start"], trigger["delay"] = self.frame, data * 15
                trigger["bits"] &= ~bit
            elif event == 51:
                drawn = self.random.range(0, data)
                half = int(data / 2)
                trigger["start"], trigger["delay"] = self.frame, (drawn + half) * 15
                trigger["bits"] &= ~bit

    def latchable(self, event):
        flagged = event not in NOT_FLAGGED and not (self.qm and event in (31, 59))
        timed = event in TIME_BASED or (self.qm and event == 59)
        return timed and flagged

    def event_met(self, event, data, sprung, obj, trigger, occurred):
        """The test of one event; answers (met, occurred)."""
        if event == 0:
            return False, occurred
        if event in (13, 51):
            return self.timer_value(trigger) == 0, occurred
        if event in (27, 28):
            value = self.globals.get(data, False)
            return (value if event == 27 else not value), occurred
        if event in (36, 37):
            value = self.locals.get(data, False)
            return (value if event == 36 else not value), occurred
        if event == 47:
            return self.frame // 15 >= data, occurred
        if event in OCCURRENCES:
            if sprung != event:
                return False, occurred
            if event == 1:
                if data == -1:
                    met = obj is not None
                else:
                    if obj is None or not (0 <= data < self.houses):
                        return False, occurred
                    met = self.objects[obj]["owner"] == data
                return met, occurred or met
        return True, occurred

    def should_spring(self, trigger, sprung, obj, reset):
        if not trigger["enabled"] or trigger["marked"]:
            return False
        occurred = reset
        all_met = True
        for position, (event, data) in enumerate(self.types[trigger["type"]][2]):
            bit = 1 << (position % 32)
            if trigger["bits"] & bit:
                met = True
            else:
                met, occurred = self.event_met(event, data, sprung, obj, trigger, occurred)
            if not met:
                all_met = False
                continue
            if occurred and self.latchable(event):
                trigger["bits"] |= bit
        if not all_met:
            return False
        if occurred:
            self.reset_timed(trigger)
        return True

    def spring_trigger(self, tag, place):
        trigger = tag["triggers"][place]
        if not trigger["enabled"] or trigger["marked"]:
            return
        for _ in range(self.types[trigger["type"]][1]):
            self.fired.append((self.frame, tag["index"], place))

    # ---- tags

    def detach_everywhere(self, tag):
        for record in self.objects.values():
            if record["tag"] is tag:
                record["tag"] = None
                tag["count"] -= 1
        for cell, held in self.cells.items():
            if held is tag:
                self.cells[cell] = None
                tag["count"] -= 1
        self.logic = [one for one in self.logic if one is not tag]

    def spring_tag(self, tag, sprung, obj, cell):
        if tag["springing"] or tag["marked"]:
            return False
        tag["springing"] = True
        persistence = self.tagtypes[tag["type"]][0]
        reset = persistence == 2
        result = detach = destroy = False
        for place, trigger in enumerate(tag["triggers"]):
            if not self.should_spring(trigger, sprung, obj, reset):
                continue
            if persistence == 2:
                self.spring_trigger(tag, place)
                result = True
            elif persistence == 1:
                if tag["count"] == 1:
                    self.spring_trigger(tag, place)
                    trigger["marked"] = True
                    destroy = result = True
                else:
                    detach = True
            elif persistence == 0:
                self.spring_trigger(tag, place)
                trigger["marked"] = True
                detach = destroy = result = True
        tag["springing"] = False
        if detach:
            if obj is not None and self.objects[obj]["tag"] is tag:
                self.objects[obj]["tag"] = None
                tag["count"] -= 1
            if cell is not None and self.cells.get(cell) is tag:
                self.cells[cell] = None
                tag["count"] -= 1
        if destroy and not tag["marked"]:
            self.detach_everywhere(tag)
            tag["marked"] = True
        return result

    def reset_linked(self, kind, index):
        events = (27, 28) if kind == "global" else (36, 37)
        for tag in self.tags:
            if tag["deleted"] is not None:
                continue
            for trigger in tag["triggers"]:
                chain = self.types[trigger["type"]][2]
                if any(event in events and data == index for event, data in chain):
                    self.reset_timed(trigger)

    def set_variable(self, kind, index, value):
        table = self.globals if kind == "global" else self.locals
        if table.get(index, False) != value:
            table[index] = value
            self.changed = True
            self.reset_linked(kind, index)

    def logic_walk(self):
        i = 0
        while i < len(self.logic):
            tag = self.logic[i]
            fired = False
            if self.changed:
                for event in (27, 28, 36, 37):
                    if self.spring_tag(tag, event, None, None):
                        fired = True
                        break
            if not fired:
                for event in (13, 51):
                    if self.spring_tag(tag, event, None, None):
                        break
            i += 1

    def delete_marked(self):
        for tag in self.tags:
            if tag["marked"] and tag["deleted"] is None:
                tag["deleted"] = self.frame


def main():
    world = World()
    script = {}
    with open(sys.argv[1]) as source:
        for line in source:
            words = line.split()
            if not words:
                continue
            kind = words[0]
            if kind == "edition":
                world.qm = words[1] == "qm"
            elif kind == "frames":
                frames = int(words[1])
            elif kind == "houses":
                world.houses = int(words[1])
            elif kind == "random":
                world.random = Random2(int(words[1]), int(words[2]), [int(w) for w in words[3:253]])
            elif kind == "trigger":
                numbers = [int(w) for w in words[4:]]
                world.types[int(words[1])] = (int(words[2]), int(words[3]), list(zip(numbers[0::2], numbers[1::2])))
            elif kind == "tagtype":
                world.tagtypes[int(words[1])] = (int(words[2]), [int(w) for w in words[3:]])
            elif kind == "tag":
                tag_type = int(words[2])
                tag = {"index": int(words[1]), "type": tag_type, "count": 0, "marked": False,
                       "springing": False, "deleted": None, "triggers": []}
                # Each new live trigger goes to the head of the list.
                for type_index in world.tagtypes[tag_type][1]:
                    trigger = {"type": type_index, "bits": 0, "start": 0, "delay": 0, "enabled": True,
                               "marked": False}
                    world.reset_timed(trigger)
                    tag["triggers"].insert(0, trigger)
                world.tags.append(tag)
            elif kind == "object":
                held = int(words[3])
                tag = world.tags[held] if held >= 0 else None
                world.objects[int(words[1])] = {"owner": int(words[2]), "tag": tag}
                if tag is not None:
                    tag["count"] += 1
            elif kind == "cell":
                tag = world.tags[int(words[2])]
                world.cells[int(words[1])] = tag
                tag["count"] += 1
            elif kind in ("spring", "set"):
                script.setdefault(int(words[1]), []).append(words)

    for tag in world.tags:
        events = set()
        for type_index in world.tagtypes[tag["type"]][1]:
            events |= {event for event, _ in world.types[type_index][2]}
        if events & LOGIC_EVENTS:
            world.logic.append(tag)

    for frame in range(frames):
        world.frame = frame
        for words in script.get(frame, []):
            if words[0] == "set":
                world.set_variable(words[2], int(words[3]), words[4] == "1")
            elif words[3] == "object":
                obj = int(words[4])
                tag = world.objects[obj]["tag"]
                if tag is not None:
                    world.spring_tag(tag, int(words[2]), obj, None)
            else:
                cell = int(words[4])
                obj = int(words[5])
                tag = world.cells.get(cell)
                if tag is not None:
                    world.spring_tag(tag, int(words[2]), obj if obj >= 0 else None, cell)
        world.logic_walk()
        world.changed = False
        world.delete_marked()
    world.frame = frames

    out = ["fired %d %d %d" % fired for fired in world.fired]
    for tag in world.tags:
        if tag["deleted"] is not None:
            out.append("tag %d deleted %d" % (tag["index"], tag["deleted"]))
        else:
            out.append("tag %d alive %d" % (tag["index"], tag["count"]))
    for tag in world.tags:
        if tag["deleted"] is not None:
            continue
        for place, trigger in enumerate(tag["triggers"]):
            out.append("trigger %d %d %d %d" % (tag["index"], place, trigger["bits"], world.timer_value(trigger)))
    with open(sys.argv[2], "w") as sink:
        sink.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
