#!/usr/bin/env python3
"""The sample cache's rule of eviction, written from its description: a model the suite runs
over the same script of steps as the engine.

Input (the file named first): a first line "frames FRAME_COUNT items ITEM_COUNT frame_size BYTES", a line
"sizes S0 S1 ..." (the bank's sample sizes by id), then one step a line:
  L id      AudioCacheLoadItem: a hit moves the item to the front
  G id      AudioCacheGetItem: no change of order
  K id      lock the valid item of id, if any, and keep it on the locked list
  U k       unlock the k-th item of the locked list (it leaves the list)
  I         invalidate every item
Output: one line a step: the step's result and the ids evicted, least recently used first.
"""
import sys


def main():
    with open(sys.argv[1]) as script:
        lines = script.read().split("\n")
    head = lines[0].split()
    free_frames = int(head[1])
    free_items = int(head[3])
    frame_size = int(head[5])
    sizes = [int(v) for v in lines[1].split()[1:]]
    items = []  # front = most recently used; each [uid, id, valid, locks, frames]
    locked = []
    uid = 0
    out = []

    def evict_oldest(evicted):
        nonlocal free_frames, free_items
        for item in reversed(items):
            if item[3] == 0:
                items.remove(item)
                free_frames += item[4]
                free_items += 1
                evicted.append(item[1])
                return True
        return False

    for line in lines[2:]:
        if not line.strip():
            continue
        op, *args = line.split()
        evicted = []
        if op == "L":
            sid = int(args[0])
            hit = next((it for it in items if it[2] and it[1] == sid), None)
            if hit is not None:
                items.remove(hit)
                items.insert(0, hit)
                result = "hit"
            elif sizes[sid] == 0:
                result = "fail"
            else:
                result = None
                if free_items == 0:
                    evict_oldest(evicted)
                    if free_items == 0:
                        result = "fail"
                if result is None:
                    free_items -= 1
                    need = -(-sizes[sid] // frame_size)
                    taken = 0
                    while taken < need:
                        while free_frames == 0:
                            if not evict_oldest(evicted):
                                result = "fail"
                                break
                        if result == "fail":
                            break
                        free_frames -= 1
                        taken += 1
                    if result == "fail":
                        free_frames += taken
                        free_items += 1
                    else:
                        uid += 1
                        items.insert(0, [uid, sid, True, 0, need])
                        result = "load"
        elif op == "G":
            sid = int(args[0])
            found = any(it[2] and it[1] == sid for it in items)
            result = "found" if found else "none"
        elif op == "K":
            sid = int(args[0])
            item = next((it for it in items if it[2] and it[1] == sid), None)
            if item is None:
                result = "none"
            else:
                item[3] += 1
                locked.append(item)
                result = "locked"
        elif op == "U":
            item = locked.pop(int(args[0]))
            item[3] = max(0, item[3] - 1)
            result = "unlocked"
        elif op == "I":
            for item in items:
                item[2] = False
            result = "invalid"
        else:
            raise SystemExit("unknown step " + line)
        out.append(" ".join([result] + [str(e) for e in evicted]))
    sys.stdout.write("\n".join(out) + "\n")


main()
