#!/usr/bin/env python3
"""Writes the table of an edition's routines and virtual tables, read from its partial-link object.

The partial link makes every symbol of an edition local, so the dynamic linker cannot name them;
this table can. Routines are kept as offsets from the edition's first code marker, virtual tables
as offsets from the anchor table of winport/core/symbol_names.cpp, because the final link moves
each of the two sections as a whole.

Usage: edition_names.py <object> <edition word> <output table>
Layout (little-endian 32-bit words): "TV2N", routine count, table count, then per symbol its
offset (signed), size and name position in the text pool that follows; each group is sorted by
offset.
"""
import re
import struct
import sys

ANCHOR = b"_ZTVN7tv2port17SymbolTableAnchorE"
STT_OBJECT, STT_FUNC = 1, 2
# Parts the compiler splits off a routine ("f.cold", "f.part.0", "f.part.0.cold") carry its name:
# a fault in one is reported as a fault in the routine.
SPLIT_PART = re.compile(rb"(?:\.part\.\d+|\.cold(?:\.\d+)?)+$")


def routine_name(name):
    return SPLIT_PART.sub(b"", name) or name


def sections_and_symbols(image):
    if image[:4] != b"\x7fELF" or image[4] != 2 or image[5] != 1:
        raise SystemExit("edition_names: not a 64-bit little-endian ELF object")
    shoff, = struct.unpack_from("<Q", image, 0x28)
    shentsize, shnum = struct.unpack_from("<HH", image, 0x3A)
    headers = []
    for i in range(shnum):
        name, kind, flags, addr, offset, size, link, info, align, entsize = struct.unpack_from(
            "<IIQQQQIIQQ", image, shoff + i * shentsize)
        headers.append((name, kind, offset, size, link, entsize))
    symbols = []
    for kind_index, (name, kind, offset, size, link, entsize) in enumerate(headers):
        if kind != 2:  # SHT_SYMTAB
            continue
        strings = headers[link][2]
        for at in range(offset, offset + size, entsize):
            st_name, st_info, st_other, st_shndx, st_value, st_size = struct.unpack_from("<IBBHQQ", image, at)
            if st_name == 0 or st_shndx == 0 or st_shndx >= 0xFF00:
                continue
            start = strings + st_name
            symbols.append((image[start:image.index(b"\0", start)], st_info & 0xF, st_shndx, st_value, st_size))
    return symbols


def main():
    path, edition, out = sys.argv[1:4]
    with open(path, "rb") as f:
        image = f.read()
    symbols = sections_and_symbols(image)
    by_name = {s[0]: s for s in symbols}
    marker = (edition + "_text_begin").encode()
    if marker not in by_name:
        raise SystemExit("edition_names: %s has no %s" % (path, marker.decode()))
    text = by_name[marker]
    anchor = by_name.get(ANCHOR)

    routines, tables = {}, {}
    for name, kind, index, value, size in symbols:
        if index == text[2] and kind == STT_FUNC:
            routines.setdefault(value - text[3], (routine_name(name), size))
        elif anchor is not None and index == anchor[2] and kind == STT_OBJECT and name.startswith(b"_ZTV"):
            tables.setdefault(value - anchor[3], (name, size))

    pool = bytearray()
    rows = bytearray()
    for group in (routines, tables):
        for offset in sorted(group):
            name, size = group[offset]
            rows += struct.pack("<iII", offset, min(size, 0xFFFFFFFF), len(pool))
            pool += name + b"\0"
    with open(out, "wb") as f:
        f.write(b"TV2N" + struct.pack("<II", len(routines), len(tables)) + rows + pool)


if __name__ == "__main__":
    main()
