#!/usr/bin/env python3
"""An independent model of the overlay sections, the cell-node queue's save record and the
resource's growth pass, for the overlay tests to compare against.

  queue FILE              Count, Size and the slot indices of a saved queue
  unpack FILE             a section's Base64 entries (one a line): blocks, stream size, the cells
                          that differ from FILL (second argument, a byte value)
  pack FILE OUT           a stream of 262,144 bytes 0xFF with "x y value" lines of FILE laid in,
                          packed with literal commands only, written to OUT as Base64 entries
  growth SEED FRAMES      a 6 x 6 field at 18-23 on a 20 x 20 map grown for FRAMES frames
"""
import base64
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "session"))
import frame_crc_oracle  # noqa: E402
from map_model import whole_walk  # noqa: E402

STREAM = 512 * 512
BLOCK = 8192


def lcw_decode(data):
    out = bytearray()
    i = 0
    while i < len(data):
        c = data[i]
        i += 1
        if c == 0x80:
            break
        if c < 0x80:
            count = (c >> 4) + 3
            back = ((c & 0x0F) << 8) | data[i]
            i += 1
            for _ in range(count):
                out.append(out[len(out) - back])
        elif c < 0xC0:
            n = c & 0x3F
            out += data[i:i + n]
            i += n
        elif c < 0xFE:
            count = (c & 0x3F) + 3
            at = struct.unpack_from("<H", data, i)[0]
            i += 2
            for k in range(count):
                out.append(out[at + k])
        elif c == 0xFE:
            count, value = struct.unpack_from("<HB", data, i)
            i += 3
            out += bytes([value]) * count
        else:
            count, at = struct.unpack_from("<HH", data, i)
            i += 4
            for k in range(count):
                out.append(out[at + k])
    return bytes(out)


def unpack(path, fill):
    with open(path) as f:
        text = "".join(line.strip() for line in f if line.strip())
    packed = base64.b64decode(text)
    stream = bytearray()
    at = blocks = 0
    while at + 4 <= len(packed):
        size, unpacked = struct.unpack_from("<HH", packed, at)
        at += 4
        block = lcw_decode(packed[at:at + size])
        assert len(block) == unpacked, (len(block), unpacked)
        stream += block
        at += size
        blocks += 1
    print("blocks %d stream %d" % (blocks, len(stream)))
    for offset, value in enumerate(stream):
        if value != fill:
            print("cell %d %d %d" % (offset % 512, offset // 512, value))


def pack(path, out):
    stream = bytearray(b"\xff" * STREAM)
    with open(path) as f:
        for line in f:
            if line.strip():
                x, y, value = map(int, line.split())
                stream[y * 512 + x] = value
    packed = bytearray()
    for start in range(0, STREAM, BLOCK):
        block = stream[start:start + BLOCK]
        body = bytearray()
        for i in range(0, len(block), 63):
            piece = block[i:i + 63]
            body.append(0x80 | len(piece))
            body += piece
        body.append(0x80)
        packed += struct.pack("<HH", len(body), len(block)) + body
    text = base64.b64encode(bytes(packed)).decode()
    with open(out, "w") as f:
        for i in range(0, len(text), 70):
            f.write(text[i:i + 70] + "\n")


def parse_queue(path):
    with open(path, "rb") as f:
        data = f.read()
    count, size = struct.unpack_from("<ii", data, 0)
    slots = struct.unpack_from("<%di" % size, data, 8)
    assert len(data) == 8 + 4 * size
    print("count %d size %d heap %s" % (count, size, " ".join(str(s) for s in slots[1:count + 1])))


# ---- The scenario's generator, as the frame CRC's oracle models it. ----

class Generator:
    def __init__(self, seed):
        self.source, self.draws = frame_crc_oracle.Generator(seed), 0

    def __call__(self):
        self.draws += 1
        return frame_crc_oracle.signed32(self.source.draw())


# ---- A binary min-heap of nodes: equal keys never rise past each other, the left child wins. ----

class Heap:
    def __init__(self):
        self.slots = [None]

    def __len__(self):
        return len(self.slots) - 1

    def insert(self, node):
        self.slots.append(node)
        k = len(self.slots) - 1
        while k >= 2 and self.slots[k // 2][1] > node[1]:
            self.slots[k] = self.slots[k // 2]
            k //= 2
        self.slots[k] = node

    def extract(self):
        if len(self) == 0:
            return None
        top = self.slots[1]
        last = self.slots.pop()
        if len(self) > 0:
            self.slots[1] = last
            k, n = 1, len(self)
            while True:
                best = k
                if 2 * k <= n and self.slots[2 * k][1] < self.slots[k][1]:
                    best = 2 * k
                if 2 * k + 1 <= n and self.slots[2 * k + 1][1] < self.slots[best][1]:
                    best = 2 * k + 1
                if best == k:
                    break
                self.slots[k], self.slots[best] = self.slots[best], self.slots[k]
                k = best
        return top


def growth(seed, frames):
    stages = {(x, y): 0 for x in range(18, 24) for y in range(18, 24)}
    draw = Generator(seed)
    heap = Heap()
    for cell in whole_walk(20, 20):
        if cell in stages:
            heap.insert((cell, 0.0))
    for frame in range(frames):
        if len(heap) == 0:
            continue
        limit = min(max(int(len(heap) * 0.1), 5), 50)
        quota = abs(draw()) % limit + 1
        grown = []
        for _ in range(quota):
            node = heap.extract()
            if node is None:
                break
            cell = node[0]
            if stages[cell] < 11:
                stages[cell] += 1
                grown.append(cell)
            if stages[cell] <= 10:
                heap.insert((cell, float(frame + abs(draw()) % 50)))
        if frame == 0:
            print("first quota %d draws %d grown %s" % (quota, draw.draws,
                                                         " ".join("%d,%d" % c for c in grown)))
    counts = {}
    for s in stages.values():
        counts[s] = counts.get(s, 0) + 1
    print("stages %s sum %d draws %d" % (" ".join("%d:%d" % (s, counts[s]) for s in sorted(counts)),
                                         sum(stages.values()), draw.draws))


if __name__ == "__main__":
    command = sys.argv[1]
    if command == "queue":
        parse_queue(sys.argv[2])
    elif command == "unpack":
        unpack(sys.argv[2], int(sys.argv[3]))
    elif command == "pack":
        pack(sys.argv[2], sys.argv[3])
    elif command == "growth":
        growth(int(sys.argv[2], 0), int(sys.argv[3]))
    else:
        raise SystemExit("overlay_model: unknown command " + command)
