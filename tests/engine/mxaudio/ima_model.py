#!/usr/bin/env python3
"""IMA ADPCM blocks decoded from the published algorithm, written apart from the driver.

Usage: ima_model.py BLOCKS CHANNELS BLOCK_BYTES OUT
BLOCKS holds whole blocks: per channel a 4-byte header (predictor, step index, reserved 0), then
groups of 4 bytes per channel, low nibble first. OUT receives interleaved 16-bit little-endian
samples. Exit status 1 when a block is malformed.
"""
import struct
import sys

STEPS = [7, 8, 9, 10, 11, 12, 13, 14, 16, 17, 19, 21, 23, 25, 28, 31, 34, 37, 41, 45, 50, 55, 60,
         66, 73, 80, 88, 97, 107, 118, 130, 143, 157, 173, 190, 209, 230, 253, 279, 307, 337, 371,
         408, 449, 494, 544, 598, 658, 724, 796, 876, 963, 1060, 1166, 1282, 1411, 1552, 1707,
         1878, 2066, 2272, 2499, 2749, 3024, 3327, 3660, 4026, 4428, 4871, 5358, 5894, 6484, 7132,
         7845, 8630, 9493, 10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623,
         27086, 29794, 32767]
INDEX = [-1, -1, -1, -1, 2, 4, 6, 8]


def step(state, nibble):
    predictor, index = state
    s = STEPS[index]
    diff = s >> 3
    if nibble & 4:
        diff += s
    if nibble & 2:
        diff += s >> 1
    if nibble & 1:
        diff += s >> 2
    predictor = predictor - diff if nibble & 8 else predictor + diff
    predictor = max(-32768, min(32767, predictor))
    index = max(0, min(88, index + INDEX[nibble & 7]))
    return (predictor, index)


def decode_block(block, channels):
    if len(block) < 4 * channels:
        raise ValueError("short header")
    states = []
    for c in range(channels):
        predictor, index, reserved = struct.unpack_from("<hBB", block, 4 * c)
        if index > 88 or reserved != 0:
            raise ValueError("bad header")
        states.append((predictor, index))
    rest = block[4 * channels:]
    if len(rest) % (4 * channels):
        raise ValueError("partial group")
    frames = [[s[0] for s in states]]
    for g in range(0, len(rest), 4 * channels):
        columns = []
        for c in range(channels):
            values = []
            for byte in rest[g + 4 * c:g + 4 * c + 4]:
                for nibble in (byte & 15, byte >> 4):
                    states[c] = step(states[c], nibble)
                    values.append(states[c][0])
            columns.append(values)
        for i in range(8):
            frames.append([columns[c][i] for c in range(channels)])
    return frames


def main():
    data = open(sys.argv[1], "rb").read()
    channels = int(sys.argv[2])
    size = int(sys.argv[3])
    out = bytearray()
    try:
        for at in range(0, len(data), size):
            for frame in decode_block(data[at:at + size], channels):
                out += struct.pack("<%dh" % channels, *frame)
    except ValueError:
        return 1
    open(sys.argv[4], "wb").write(out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
