#!/usr/bin/env python3
"""The frame CRC of a played-back game on an empty map, modelled apart from the engine.

Usage: frame_crc_oracle.py EDITION SEED FRAMES HOUSE_FLAGS [STILL]
Prints "crc N XXXXXXXX" for frames 0 to FRAMES, as the playback logs them: an empty map has
no moving objects, so each frame's CRC is the houses' map-revealed flags (expansion only, each
folded as the CRC rotated with the flag in bit 0), then the layer words of the objects that stand
still (STILL: X,Y,KIND triples joined by "/", each object once for every layer list that holds
it, each word X / 10 + (Y / 10 << 16) + KIND added after a rotation), then one draw of the
scenario's generator added after a rotation; the synchronisation state takes one more draw per
frame. HOUSE_FLAGS is a string of 0 and 1, one per house.
"""
import sys

MASK = 0xFFFFFFFF
MIX1 = (0xBAA96887, 0x1E17D32C, 0x03BCDC3C, 0x0F33D1B2)
MIX2 = (0x4B0F3B58, 0xE874F0C3, 0x6955C5A6, 0x55A7CA46)


def signed32(v):
    v &= MASK
    return v - (1 << 32) if v & 0x80000000 else v


def stage(k, v):
    t = (v ^ MIX1[k]) & MASK
    lo = t & 0xFFFF
    hi = signed32(t) >> 16  # arithmetic: a signed 16-bit value
    u = signed32(lo * lo - hi * hi - 1)
    w = ((u << 16) | (u >> 16)) & MASK  # u >> 16 keeps the sign, so a negative u fills the top
    return ((w ^ MIX2[k]) + hi * lo) & MASK


def hash3(seed, index):
    left, right = seed & MASK, index & MASK
    left ^= stage(0, right)
    right ^= stage(1, left)
    left ^= stage(2, right)
    right ^= stage(3, left)
    return right


class Generator:
    """The lagged generator: 250 words from the hash, the word 103 ahead fed back."""

    def __init__(self, seed):
        self.table = [hash3(seed, i) for i in range(250)]
        self.position, self.tap = 0, 103

    def draw(self):
        self.table[self.position] ^= self.table[self.tap]
        value = self.table[self.position]
        self.position = (self.position + 1) % 250
        self.tap = (self.tap + 1) % 250
        return value


def rotate(crc):
    return ((crc << 1) | (crc >> 31)) & MASK


def main():
    edition, seed, frames, flags = sys.argv[1], int(sys.argv[2], 0), int(sys.argv[3]), sys.argv[4]
    still = []
    if len(sys.argv) > 5 and sys.argv[5]:
        for triple in sys.argv[5].split("/"):
            x, y, kind = (int(v) for v in triple.split(","))
            still.append((x // 10 + ((y // 10) << 16) + kind) & MASK)
    # The hash's known answers, so that a slip in the model shows here first.
    assert (hash3(0, 0), hash3(0, 1), hash3(12345, 0)) == (0xAD2EAA18, 0x667051BB, 0xB5C0F4F8)
    first = Generator(0)
    assert [first.draw() for _ in range(3)] == [0x49466CF3, 0x6A2B5556, 0x9089E025]
    generator = Generator(seed)
    for frame in range(frames + 1):
        crc = 0
        if edition == "qm":
            for flag in flags:
                crc = rotate(crc) | int(flag)
        for word in still:
            crc = (rotate(crc) + word) & MASK
        crc = (rotate(crc) + generator.draw()) & MASK
        generator.draw()  # the synchronisation state's draw
        print("crc %d %08x" % (frame, crc))


if __name__ == "__main__":
    main()
