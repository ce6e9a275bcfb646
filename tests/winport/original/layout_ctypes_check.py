#!/usr/bin/python3
"""Checks the generator's Windows offsets of the test shapes against ctypes structures built the
32-bit way (pointers, long and virtual-table words as c_uint32/c_int32). ctypes on Linux follows
GCC's bit-field rules, not Microsoft's, so bit fields are left to the hand-worked answers of
original_save_test.cpp."""

import ctypes as C
import json
import sys

U32, I32 = C.c_uint32, C.c_int32


def S(name, fields):
    return type(name, (C.Structure,), {"_fields_": fields})


Plain = S("LayoutPlain", [("c", C.c_char), ("i", C.c_int), ("s", C.c_short), ("d", C.c_double), ("b", C.c_bool)])
Pointers = S("LayoutPointers", [("a", C.c_int), ("p", U32), ("c", C.c_char), ("q", U32 * 3), ("l", I32),
                                ("ul", U32), ("arr", I32 * 2)])
Inner = S("LayoutInner", [("x", C.c_short), ("back", U32)])
Nested = S("LayoutNested", [("one", Inner), ("many", Inner * 2), ("tail", C.c_char)])
Base = S("LayoutBase", [("vptr", U32), ("base_value", C.c_int)])
Second = S("LayoutSecond", [("vptr", U32), ("second_value", C.c_short)])
Vec = S("LayoutVec<LayoutInner*>", [("vptr", U32), ("items", U32), ("count", C.c_int)])
Derived = S("LayoutDerived", [("LayoutBase", Base), ("LayoutSecond", Second), ("vec", Vec), ("plain", Plain),
                              ("signed_value", I32)])
SHAPES = [Plain, Pointers, Inner, Nested, Base, Second, Vec, Derived]


def offset_of(struct, path):
    """Offset of a generator path such as "many[1].back" or "LayoutBase.<vptr>"."""
    offset = 0
    for part in path.split("."):
        if part == "<vptr>":
            part = "vptr"
        index = None
        if part.endswith("]"):
            part, index = part[:-1].split("[")
        field = dict((f[0], f[1]) for f in struct._fields_)[part]
        offset += getattr(struct, part).offset
        struct = field
        if index is not None:
            struct = field._type_
            offset += int(index) * C.sizeof(struct)
    return offset


def main():
    data = json.load(open(sys.argv[1]))
    sizes = {r[0]: r[1] for r in data["rows"]}
    checked = failures = 0
    for shape in SHAPES:
        name = shape.__name__
        if sizes.get(name) != C.sizeof(shape):
            print("%s: generator says %s bytes, ctypes %d" % (name, sizes.get(name), C.sizeof(shape)))
            failures += 1
        for path, offset, kind, _ in data["fields"][name]:
            checked += 1
            if offset_of(shape, path) != offset:
                print("%s.%s: generator %d, ctypes %d" % (name, path, offset, offset_of(shape, path)))
                failures += 1
    print("%d passed, %d failed" % (checked + len(SHAPES) - failures, failures))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
