#!/usr/bin/env python3
"""A model of the Bink audio decoder's output from its coefficients: the inverse DCT and the real
inverse transform summed term by term from their closed forms, the blend with the last block's
tail in single precision, and the clip to 16 bits with ties to even.

Usage: bink_audio_model.py SCRIPT OUT. Script lines:
  S dct|rdft CHANNELS N          a new stream: the next block is not blended
  B c...                         one block: CHANNELS x N coefficients (hex floats), channel by channel
Each B line gives one answer line: the block's interleaved samples.
"""
import math
import struct
import sys


def f32(x):
    return struct.unpack("<f", struct.pack("<f", x))[0]


def transform(dct, c, n):
    nonzero = [(k, v) for k, v in enumerate(c) if v != 0.0]
    out = []
    if dct:
        table = [math.cos(math.pi * m / (2 * n)) for m in range(4 * n)]
        for s in range(n):
            total = 0.0
            for k, v in nonzero:
                total += v if k == 0 else v * table[(k * (2 * s + 1)) % (4 * n)]
            out.append(f32(total))
    else:
        cos_t = [math.cos(2 * math.pi * m / n) for m in range(n)]
        sin_t = [math.sin(2 * math.pi * m / n) for m in range(n)]
        for s in range(n):
            total = 0.0
            for k, v in nonzero:
                if k == 0:
                    total += v / 2
                elif k == 1:
                    total += v * (-1 if s & 1 else 1) / 2
                elif k % 2 == 0:
                    total += v * cos_t[(k // 2 * s) % n]
                else:
                    total += v * sin_t[(k // 2 * s) % n]
            out.append(f32(total))
    return out


def clip(v):
    if v > 32767.0:
        return 32767
    if v < -32768.0:
        return -32768
    return int(round(v))


def main():
    script, answer = sys.argv[1], sys.argv[2]
    lines = []
    dct, channels, n, first, tails = True, 1, 0, True, []
    with open(script) as f:
        for line in f:
            parts = line.split()
            if not parts:
                continue
            if parts[0] == "S":
                dct, channels, n = parts[1] == "dct", int(parts[2]), int(parts[3])
                first, tails = True, []
                continue
            values = [float.fromhex(p) for p in parts[1:]]
            overlap = n // 16
            blocks = [transform(dct, values[c * n:(c + 1) * n], n) for c in range(channels)]
            if not first:
                total = overlap * channels
                for c in range(channels):
                    for i in range(overlap):
                        w = c + i * channels
                        a = f32(tails[c][i] * f32(total - w))
                        b = f32(blocks[c][i] * f32(w))
                        blocks[c][i] = f32(f32(a + b) / f32(total))
            tails = [b[n - overlap:] for b in blocks]
            first = False
            samples = []
            for i in range(n - overlap):
                for c in range(channels):
                    samples.append(str(clip(blocks[c][i])))
            lines.append(" ".join(samples))
    with open(answer, "w") as f:
        f.write("\n".join(lines) + ("\n" if lines else ""))


if __name__ == "__main__":
    main()
