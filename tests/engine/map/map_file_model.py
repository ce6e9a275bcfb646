#!/usr/bin/env python3
"""Compares two map files as the map reader sees them, apart from the engine.

  compare A B   decodes each file's "IsoMapPack5" records (Base64, LZO blocks, 11-byte records;
                a cell without a record takes the clear fill at level 0), its "OverlayPack" and
                "OverlayDataPack" streams (Base64, LCW blocks) and its [Terrain] and [Smudge]
                lines, and prints one line for each difference:
                  cell X Y TILE SUB LEVEL -> TILE SUB LEVEL   (cells on the [Map] Size's diamond)
                  overlay X Y A -> B, data X Y A -> B, terrain KEY A -> B, smudge A -> B
                then "same" when nothing differs.
"""
import base64
import configparser
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from overlay_model import lcw_decode  # noqa: E402


def read_ini(path):
    ini = configparser.ConfigParser(interpolation=None, strict=False)
    ini.optionxform = str
    with open(path, encoding="latin-1") as f:
        ini.read_string(f.read())
    return ini


def section_bytes(ini, name):
    if not ini.has_section(name):
        return b""
    keys = [k for k in ini.options(name) if k.isdigit()]
    return base64.b64decode("".join(ini.get(name, k) for k in sorted(keys, key=int)))


def blocks(packed, unpack):
    out = bytearray()
    at = 0
    while at + 4 <= len(packed):
        size, unpacked = struct.unpack_from("<HH", packed, at)
        at += 4
        block = unpack(bytes(packed[at:at + size]), unpacked)
        assert len(block) == unpacked, (len(block), unpacked)
        out += block
        at += size
    return bytes(out)


def lzo_unpack(data, size):
    try:
        import lzo  # python3-lzo
        return lzo.decompress(data, False, size)
    except ImportError:
        pass
    # Without python3-lzo, Debian's liblzo2 itself.
    import ctypes
    import ctypes.util
    lib = ctypes.CDLL(ctypes.util.find_library("lzo2") or "liblzo2.so.2")
    out = ctypes.create_string_buffer(size)
    got = ctypes.c_ulong(size)
    status = lib.lzo1x_decompress_safe(data, ctypes.c_ulong(len(data)), out, ctypes.byref(got), None)
    assert status == 0, status
    return out.raw[:got.value]


def map_cells(ini):
    w, h = [int(v) for v in ini.get("Map", "Size").split(",")][2:4]
    cells = {}
    for x in range(0, 2 * (w + h)):
        for y in range(0, 2 * (w + h)):
            if w < x + y <= w + 2 * h and abs(x - y) < w:
                cells[(x, y)] = (0, 0, 0)
    stream = blocks(section_bytes(ini, "IsoMapPack5"), lzo_unpack)
    for at in range(0, len(stream) - 10, 11):
        x, y, tile, sub, level, _ice = struct.unpack_from("<HHiBBB", stream, at)
        if (x, y) in cells:
            cells[(x, y)] = (0 if tile == 0xFFFF or tile == -1 else tile, sub, level)
    return cells


def overlay_stream(ini, name, fill):
    data = blocks(section_bytes(ini, name), lambda d, n: lcw_decode(d))
    return data if data else bytes([fill]) * (512 * 512)


def lines(ini, name):
    return dict(ini.items(name)) if ini.has_section(name) else {}


def compare(a_path, b_path):
    a, b = read_ini(a_path), read_ini(b_path)
    out = []
    ca, cb = map_cells(a), map_cells(b)
    for (x, y) in sorted(set(ca) | set(cb), key=lambda c: (c[1], c[0])):
        if ca.get((x, y)) != cb.get((x, y)):
            out.append("cell %d %d %s -> %s" % (x, y, " ".join(map(str, ca.get((x, y), ()))),
                                               " ".join(map(str, cb.get((x, y), ())))))
    for name, word, fill in (("OverlayPack", "overlay", 0xFF), ("OverlayDataPack", "data", 0)):
        sa, sb = overlay_stream(a, name, fill), overlay_stream(b, name, fill)
        for i in range(min(len(sa), len(sb))):
            if sa[i] != sb[i]:
                out.append("%s %d %d %d -> %d" % (word, i % 512, i // 512, sa[i], sb[i]))
    ta, tb = lines(a, "Terrain"), lines(b, "Terrain")
    for key in sorted(set(ta) | set(tb)):
        if ta.get(key) != tb.get(key):
            out.append("terrain %s %s -> %s" % (key, ta.get(key), tb.get(key)))
    sa, sb = sorted(lines(a, "Smudge").values()), sorted(lines(b, "Smudge").values())
    if sa != sb:
        out.append("smudge %s -> %s" % (";".join(sa), ";".join(sb)))
    print("\n".join(out) if out else "same")


if __name__ == "__main__":
    if len(sys.argv) == 4 and sys.argv[1] == "compare":
        compare(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)
