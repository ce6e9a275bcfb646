#!/usr/bin/env python3
"""Independent models of the temporal eraser's chains and of the mind controller's nodes.

Reads a file of sequences written by the test and prints, after every operation, the state the
engine must be in. Usage: erase_model.py temporal|capture IN OUT
"""
import sys


def temporal(lines):
    out = []
    damage = []
    strength = []
    chains = {}
    warp = {}
    alive = {}
    target_of = {}
    for line in lines:
        words = line.split()
        if not words:
            continue
        op = words[0]
        if op == "seq":
            firers = int(words[1])
            damage = [int(x) for x in words[2:2 + firers]]
            strength = [int(x) for x in words[2 + firers:]]
            chains = {t: [] for t in range(len(strength))}
            warp = {t: 0 for t in range(len(strength))}
            alive = {t: True for t in range(len(strength))}
            target_of = {f: None for f in range(firers)}
            out.append(line.strip())
            continue

        def let_go(f):
            t = target_of[f]
            if t is None:
                return
            chain = chains[t]
            if chain[0] == f and len(chain) > 1:
                pass  # the next one inherits the warp where it stood
            chain.remove(f)
            target_of[f] = None

        if op == "fire":
            f, t = int(words[1]), int(words[2])
            if alive[t]:
                let_go(f)
                target_of[f] = t
                if chains[t]:
                    chains[t].insert(1, f)
                else:
                    chains[t] = [f]
                    warp[t] = strength[t] * 10
        elif op == "letgo":
            let_go(int(words[1]))
        elif op == "step":
            for t in range(len(strength)):
                if not alive[t] or not chains[t]:
                    continue
                drain = sum(damage[f] for f in chains[t][:52])
                warp[t] -= drain
                if warp[t] <= 0:
                    alive[t] = False
                    for f in chains[t]:
                        target_of[f] = None
                    chains[t] = []
        state = []
        for t in range(len(strength)):
            if not alive[t]:
                state.append("x")
            elif chains[t]:
                state.append("%d:%d" % (chains[t][0], warp[t]))
            else:
                state.append("-")
        firers = "".join("-" if target_of[f] is None else chr(ord("a") + target_of[f]) for f in sorted(target_of))
        out.append("%s %s" % (" ".join(state), firers))
    return out


def capture(lines):
    out = []
    for line in lines:
        words = line.split()
        if not words:
            continue
        op = words[0]
        if op == "seq":
            # seq MAX INFINITE UNITS | counts | damages | frames
            parts = line.split("|")
            head = parts[0].split()
            maximum, infinite, units = int(head[1]), head[2] == "1", int(head[3])
            counts = [int(x) for x in parts[1].split()]
            damages = [int(x) for x in parts[2].split()]
            frames = [int(x) for x in parts[3].split()]
            nodes = []
            gone = set()
            flash, delay, sound = 0, 30, False
            out.append(line.strip())
            continue
        if op == "cap":
            u = int(words[1])
            ok = u not in gone and u not in nodes
            if ok and not infinite and len(nodes) >= maximum and maximum != 1:
                ok = False
            if ok:
                if maximum == 1:
                    nodes = []
                nodes.append(u)
        elif op == "free":
            u = int(words[1])
            nodes = [n for n in nodes if n != u]
        elif op == "gone":
            u = int(words[1])
            nodes = [n for n in nodes if n != u]
            gone.add(u)
        elif op == "tick":
            if infinite:
                if flash > 0:
                    flash -= 1
                if delay > 0:
                    delay -= 1
                elif counts:
                    held = len(nodes)
                    level = 0
                    if held > counts[0]:
                        last = max(len(counts) - 1, 0)
                        level = last
                        for i in range(1, last + 1):
                            if counts[i] >= held:
                                level = i
                                break
                    delay = frames[level] if level < len(frames) else 0
                    damage = damages[level] if level < len(damages) else 0
                    if damage < 1:
                        sound = False
                    else:
                        flash = 10
                        sound = True
        overloading = infinite and len(nodes) > maximum
        cannot = not infinite and len(nodes) >= maximum
        out.append("%s|%d %d %d %d %d" % (",".join(str(n) for n in nodes), flash, delay, int(sound),
                                          int(overloading), int(cannot)))
    return out


def main():
    kind, source, target = sys.argv[1], sys.argv[2], sys.argv[3]
    with open(source) as f:
        lines = f.read().splitlines()
    result = temporal(lines) if kind == "temporal" else capture(lines)
    with open(target, "w") as f:
        f.write("\n".join(result) + "\n")


if __name__ == "__main__":
    main()
