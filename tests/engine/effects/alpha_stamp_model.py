#!/usr/bin/env python3
"""Alpha light images stamped into the alpha ring, written from the stamping rules alone.

Input file: "W H area_x area_y area_w area_h origin_x origin_y", a line of W x H ring values (row by
row, logical positions), then per image "I pixel_x pixel_y frame_x frame_y frame_w frame_h" and a
line of its frame's pixels. Output: the ring's W x H values after every image, in list order.
"""
import sys


def main():
    lines = [l for l in open(sys.argv[1]).read().split("\n") if l.strip()]
    w, h, ax, ay, aw, ah, ox, oy = map(int, lines[0].split())
    ring = list(map(int, lines[1].split()))
    at = 2
    while at < len(lines):
        _, px, py, fx, fy, fw, fh = lines[at].split()
        px, py, fx, fy, fw, fh = map(int, (px, py, fx, fy, fw, fh))
        pixels = list(map(int, lines[at + 1].split()))
        at += 2
        left, top = px - ox + fx, py - oy + fy
        for y in range(fh):
            for x in range(fw):
                sx, sy = left + x, top + y
                if not (ax <= sx < ax + aw and ay <= sy < ay + ah):
                    continue
                if not (0 <= sx < w and 0 <= sy < h):
                    continue
                v = ring[sy * w + sx] & 0xFF
                ring[sy * w + sx] = min(255, pixels[y * fw + x] * v // 127)
    sys.stdout.write(" ".join(map(str, ring)) + "\n")


if __name__ == "__main__":
    main()
