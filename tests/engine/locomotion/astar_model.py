#!/usr/bin/env python3
"""The path finder's plain cell search and its smoothing, as an independent model.

  astar_model.py CASES

CASES is a text file: "grid W H", then H rows of W digits (the entry answer of each cell, 0 to 7),
then lines "case X0 Y0 X1 Y1 CAPACITY MAX_STEPS" for that grid; further grids follow the same way.
For every case one line is printed:
  path LENGTH COST EXPANSIONS F F F ...    (the facings after the smoothing)
  null CAUSE EXPANSIONS
and, with networkx, a line "graph REACHABLE SHORTEST" (SHORTEST -1 when unreachable).

Single precision as the engine keeps it: g and f are rounded to 32-bit floats, the straight
distance is the engine's table square root, step costs and facing tie-breaks are added in double
precision and rounded when stored.
"""

import struct
import sys

try:
    import networkx
except ImportError:  # the graph lines are left out
    networkx = None

MOVE_COSTS = [1.0, 1000.0, 1.0, 1.0, 60.0, 20.0, 8.0, 10000.0]
FACING_COSTS = [0.001, 0.005, 0.002, 0.006, 0.003, 0.007, 0.004, 0.008]
STEPS = [(0, -1), (1, -1), (1, 0), (1, 1), (0, 1), (-1, 1), (-1, 0), (-1, -1)]
STEP_FACINGS = {(dx, dy): f for f, (dx, dy) in enumerate(STEPS)}
NONE, DELETED = -1, -2
STEP_LIMIT = 0xFFF7


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def bits(x):
    return struct.unpack("<I", struct.pack("<f", x))[0]


def from_bits(u):
    return struct.unpack("<f", struct.pack("<I", u & 0xFFFFFFFF))[0]


def _sqrt_table():
    table = []
    for i in range(16384):
        v = 1.0 + i / 8192.0 if i < 8192 else 2.0 * (1.0 + (i - 8192) / 8192.0)
        table.append(bits(f32(v ** 0.5)) & 0x7FFFFF)
    return table


SQRT_TAB = _sqrt_table()


def table_sqrt(x):
    x = f32(x)
    if x == 0.0:
        return 0.0
    a = bits(x) & 0x7FFFFFFF
    e = (a >> 23) - 127
    index = (a & 0x7FFC00) >> 10
    if e & 1:
        index += 8192
    half = e >> 1
    return from_bits(SQRT_TAB[index] + half * 0x800000 + 0x3F800000)


class Heap:
    """A binary min-heap on f, slot 1 the top: rises while the parent is strictly greater, sinks
    toward the smaller child while it is strictly smaller, the left child first on a tie."""

    def __init__(self, size):
        self.size = size
        self.heap = [None]

    def count(self):
        return len(self.heap) - 1

    def insert(self, node):
        if self.count() + 1 >= self.size:
            return False
        self.heap.append(node)
        k = self.count()
        while k >= 2 and self.heap[k // 2].f > node.f:
            self.heap[k] = self.heap[k // 2]
            k //= 2
        self.heap[k] = node
        return True

    def heapify(self, slot):
        n = self.count()
        while True:
            best = slot
            left = 2 * slot
            if left <= n and self.heap[left].f < self.heap[slot].f:
                best = left
            if left + 1 <= n and self.heap[left + 1].f < self.heap[best].f:
                best = left + 1
            if best == slot:
                return
            self.heap[slot], self.heap[best] = self.heap[best], self.heap[slot]
            slot = best

    def extract(self):
        if self.count() == 0:
            return None
        top = self.heap[1]
        last = self.heap.pop()
        if self.count() >= 1:
            self.heap[1] = last
            if self.count() >= 2:
                self.heapify(1)
        return top

    def replace_root(self, node):
        if self.count() == 0 or node.f < self.heap[1].f:
            return node
        top = self.heap[1]
        self.heap[1] = node
        if self.count() > 1:
            self.heapify(1)
        return top


class Node:
    __slots__ = ("x", "y", "g", "f", "depth", "parent")

    def __init__(self, x, y, g, depth, parent, goal):
        self.x, self.y, self.g, self.depth, self.parent = x, y, g, depth, parent
        dx, dy = x - goal[0], y - goal[1]
        self.f = f32(g + table_sqrt(float(dx * dx + dy * dy)))


class Grid:
    def __init__(self, w, h, rows):
        self.w, self.h, self.rows = w, h, rows

    def answer(self, x, y):
        if 0 <= x < self.w and 0 <= y < self.h:
            return self.rows[y][x]
        return 7


def search(grid, start, goal, capacity, max_steps):
    """The cell search; (facings, length, cost, expansions) or (None, cause, expansions)."""
    if start == goal:
        return None, "same", 0
    visited = {start: 0.0}
    heap = Heap(65537)
    node = Node(start[0], start[1], 0.0, 1, None, goal)
    limit = max_steps if max_steps >= 0 else STEP_LIMIT
    expansions = 0
    finish = None
    while True:
        if expansions >= limit:
            return None, "limit", expansions
        if (node.x, node.y) == goal:
            finish = node
            break
        best = None
        for f in range(8):
            nx, ny = node.x + STEPS[f][0], node.y + STEPS[f][1]
            key = (nx, ny)
            if key in visited and node.g + 1.009 > visited[key]:
                continue
            move = grid.answer(nx, ny)
            step = MOVE_COSTS[move] + FACING_COSTS[f]
            if move > 6:
                if key == goal:
                    finish = node
                    break
                continue
            if key in visited:
                continue
            child = Node(nx, ny, f32(node.g + step), node.depth + 1, node, goal)
            if best is None:
                best = child
            elif child.f < best.f:
                heap.insert(best)
                best = child
            else:
                heap.insert(child)
            visited[key] = child.g
        if finish is not None:
            break
        if best is not None:
            if heap.count() == 0 or best.f < heap.heap[1].f:
                node = best
            else:
                node = heap.replace_root(best)
        else:
            node = heap.extract()
            if node is None:
                return None, "empty", expansions
        expansions += 1
    if expansions == 10000:
        return None, "tenthousand", expansions
    if finish.depth == 1:
        return None, "atstart", expansions
    cells = []
    at = finish
    while at is not None:
        cells.append((at.x, at.y))
        at = at.parent
    cells.reverse()
    facings = [STEP_FACINGS[(b[0] - a[0], b[1] - a[1])] for a, b in zip(cells, cells[1:])]
    length = len(cells)
    if length > capacity:
        facings = facings[: capacity - 1]
        length = capacity
    cost = int(finish.f) or 1
    facings = facings + [NONE]
    facings, length = cut_corners(grid, start, facings, length)
    facings, length = optimize_moves(grid, start, facings, length)
    return facings[: length - 1], length, cost, expansions


def walk(cell, facing):
    return (cell[0] + STEPS[facing][0], cell[1] + STEPS[facing][1])


def clear(grid, cell):
    return grid.answer(cell[0], cell[1]) == 0


def diagonal_shortcut(grid, fac, base, l1, l2, position):
    a, b = fac[base], fac[base + l1]
    m = (a + b) >> 1
    if m + 1 != a and m + 1 != b:
        m = 0
    k = min(l1, l2)
    for i in range(l1 - k):
        position = walk(position, fac[base + i])
    candidate = position
    for t in range(k, 0, -1):
        first = l1 - t
        at = candidate
        ok = True
        for _ in range(2 * t):
            at = walk(at, m)
            if not clear(grid, at):
                ok = False
                break
        if ok:
            for i in range(2 * t):
                fac[base + first + i] = m
            return first, candidate
        candidate = walk(candidate, fac[base + first])
    for i in range(l1 - k, l1):
        position = walk(position, fac[base + i])
    return l1, position


def cut_corners(grid, start, fac, length):
    n = length - 1
    run_facing, run_start, run_length = NONE, 0, 0
    run_cell = position = start
    i = 0
    while i < n:
        f = fac[i]
        if run_facing != NONE and f == run_facing:
            run_length += 1
            position = walk(position, f)
            i += 1
            continue
        if run_facing != NONE and run_facing & 1 and f & 1 and ((f - run_facing) & 3) == 2:
            second = 0
            while i + second < n and fac[i + second] == f:
                second += 1
            skip, cell = diagonal_shortcut(grid, fac, run_start, run_length, second, run_cell)
            if i + second >= n:
                break
            resume = run_start + skip
            run_start, run_facing, run_length, run_cell = resume, fac[resume], 1, cell
            position = walk(cell, fac[resume])
            i = resume + 1
            continue
        run_start, run_length, run_cell = i, 1, position
        run_facing = f if f & 1 else NONE
        position = walk(position, f)
        i += 1
    return fac, length


def plot(grid, fac, base, count, origin, delta, tolerant):
    dx, dy = delta
    if dx == 0 and dy == 0:
        return False
    if dx < 0 and dy < 0:
        diagonal = 7
    elif dx < 0:
        diagonal = 5
    elif dy < 0:
        diagonal = 1
    else:
        diagonal = 3
    if dy < dx:
        straight = 2 if dx + dy > 0 else 0
    else:
        straight = 4 if dx + dy > 0 else 6
    nd, ns = min(abs(dx), abs(dy)), abs(abs(dx) - abs(dy))
    if nd + ns > count:
        return False
    for first, firsts, second, seconds in ((diagonal, nd, straight, ns), (straight, ns, diagonal, nd)):
        if firsts == 0:
            continue
        steps = [first] * firsts + [second] * seconds
        at = origin
        ok = True
        for s in steps:
            at = walk(at, s)
            if not clear(grid, at):
                ok = False
                break
        if ok:
            for j in range(count):
                fac[base + j] = steps[j] if j < len(steps) else DELETED
            return True
    return False


def splice(fac, from_index, to_index, p):
    at = p
    largest = 0
    before_increased = True
    for j in range(from_index, to_index - 1, -1):
        f = fac[j]
        if f < 0 or f > 7:
            continue
        back = (at[0] - STEPS[f][0], at[1] - STEPS[f][1])
        d = max(abs(back[0] - p[0]), abs(back[1] - p[1]))
        increased = d > largest
        if increased and not before_increased:
            return j + 1, at
        before_increased = increased
        largest = max(largest, d)
        at = back
    return to_index, at


def chebyshev(x, y):
    return max(abs(x), abs(y))


def optimize_moves(grid, start, fac, length):
    n = min(length - 1, 20)
    p = start
    run_start = sx = sy = most_x = most_y = previous = 0
    anchor = None
    rx = ry = best = 0
    i = 0
    while i < n:
        f = fac[i]
        if f == DELETED:
            i += 1
            continue
        if f == NONE:
            break
        dx, dy = STEPS[f]
        if abs(sx + dx) < most_x or abs(sy + dy) < most_y:
            if anchor is not None:
                rx, ry = anchor[0] - p[0], anchor[1] - p[1]
                best = chebyshev(rx, ry)
                previous = run_start
            anchor = p
            run_start = i
            sx = sy = most_x = most_y = 0
            continue
        p = (p[0] + dx, p[1] + dy)
        sx, sy, rx, ry = sx + dx, sy + dy, rx + dx, ry + dy
        most_x, most_y = max(most_x, abs(sx)), max(most_y, abs(sy))
        if chebyshev(rx, ry) > best:
            best = chebyshev(rx, ry)
            i += 1
            continue
        cut, cell = splice(fac, i, previous, p)
        plot(grid, fac, cut, i + 1 - cut, cell, (p[0] - cell[0], p[1] - cell[1]), False)
        i += 1
    if anchor is not None and chebyshev(anchor[0] - p[0], anchor[1] - p[1]) < i - run_start - 1:
        cut, cell = splice(fac, i - 1, run_start, p)
        plot(grid, fac, cut, i - cut, cell, (p[0] - cell[0], p[1] - cell[1]), True)
    kept = []
    for f in fac[:length]:
        if f == NONE:
            break
        if f != DELETED:
            kept.append(f)
    return kept + [NONE] * (length - len(kept)), len(kept) + 1


def graph_answer(grid, start, goal):
    g = networkx.Graph()
    for y in range(grid.h):
        for x in range(grid.w):
            if grid.answer(x, y) > 6:
                continue
            g.add_node((x, y))
            for dx, dy in ((1, 0), (0, 1), (1, 1), (1, -1)):
                if grid.answer(x + dx, y + dy) <= 6:
                    g.add_edge((x, y), (x + dx, y + dy))
    if start not in g or goal not in g or not networkx.has_path(g, start, goal):
        return 0, -1
    return 1, networkx.shortest_path_length(g, start, goal)


def main():
    lines = open(sys.argv[1]).read().split("\n")
    i = 0
    grid = None
    out = []
    while i < len(lines):
        words = lines[i].split()
        i += 1
        if not words:
            continue
        if words[0] == "grid":
            w, h = int(words[1]), int(words[2])
            rows = [[int(c) for c in lines[i + r].strip()] for r in range(h)]
            i += h
            grid = Grid(w, h, rows)
        elif words[0] == "case":
            x0, y0, x1, y1, capacity, max_steps = (int(v) for v in words[1:7])
            result = search(grid, (x0, y0), (x1, y1), capacity, max_steps)
            if result[0] is None:
                out.append("null %s %d" % (result[1], result[2]))
            else:
                facings, length, cost, expansions = result
                out.append("path %d %d %d %s" % (length, cost, expansions, " ".join(str(f) for f in facings)))
            if networkx is not None:
                out.append("graph %d %d" % graph_answer(grid, (x0, y0), (x1, y1)))
    sys.stdout.write("\n".join(out) + "\n")


if __name__ == "__main__":
    main()
