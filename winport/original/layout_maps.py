#!/usr/bin/env python3
"""Field maps of saved types: clang's record layouts of the same declarations for the Windows
release's target (i686, Microsoft rules) and the native one, matched field by field and turned
into the conversion steps of winport/original/original_save.cpp."""

import argparse
import json
import re
import subprocess
import sys
import tempfile
import os

WINDOWS = "i686-pc-windows-msvc"

LINE = re.compile(r"^\s*(\d+)(?::(\d+)-(\d+))? \|( +)(.*)$")


class Node:
    def __init__(self, offset, bits, text, depth):
        self.offset = offset
        self.bits = bits
        self.text = text
        self.depth = depth
        self.children = []


def system_includes(clang):
    """The native compiler's own search list, which the Windows run borrows for the C++ library."""
    run = subprocess.run([clang, "-x", "c++", "-E", "-v", os.devnull], capture_output=True, text=True)
    paths, inside = [], False
    for line in run.stderr.splitlines():
        if line.startswith("#include <...> search starts here:"):
            inside = True
        elif line.startswith("End of search list."):
            inside = False
        elif inside:
            paths.append(line.strip())
    return paths


def dump(clang, target, source, flags, shim, includes):
    return finish(start(clang, target, source, flags, shim, includes), target)


def start(clang, target, source, flags, shim, includes):
    command = [clang, "-target", target, "-std=c++20", "-fsyntax-only", "-Xclang", "-fdump-record-layouts",
               "-Wno-everything"] + flags
    if target == WINDOWS:
        command += ["-nostdinc++", "-isystem", shim]
        for path in includes:
            command += ["-isystem", path]
    command.append(source)
    return subprocess.Popen(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def finish(run, target):
    out, err = run.communicate()
    if run.returncode != 0:
        sys.stderr.write(err)
        raise SystemExit("layout_maps: clang failed for %s" % target)
    return parse(out)


def parse(text):
    """Records by the name in their block header: (keyword, size, top-level nodes)."""
    records = {}
    blocks = text.split("*** Dumping AST Record Layout")
    for block in blocks[1:]:
        lines = [l for l in block.splitlines() if l.strip()]
        head = LINE.match(lines[0])
        if not head:
            continue
        keyword, _, name = head.group(5).partition(" ")
        root = Node(0, None, head.group(5), 0)
        stack = [root]
        size = None
        for line in lines[1:]:
            m = LINE.match(line)
            if not m:
                s = re.search(r"sizeof=(\d+)", line)
                if s:
                    size = int(s.group(1))
                continue
            depth = (len(m.group(4)) - 1) // 2
            bits = (int(m.group(2)), int(m.group(3))) if m.group(2) is not None else None
            node = Node(int(m.group(1)), bits, m.group(5), depth)
            while stack[-1].depth >= depth:
                stack.pop()
            stack[-1].children.append(node)
            stack.append(node)
        if size is not None and name not in records:
            records[name] = (keyword, size, root.children)
    return records


def canonical(text):
    for word in ("class ", "struct ", "union ", "enum "):
        while word in text:
            text = text.replace(word, "", 1)
    return text.replace(" ", "")


def split_field(text):
    at = text.rfind(" ")
    return text[:at], text[at + 1:]


SUFFIXES = (" (primary base)", " (base)")
# A member or base without bytes (a timer's clock object): nothing to convert.
EMPTY = " (empty)"


def leaf_types(nodes, out):
    for node in nodes:
        if node.text.startswith("(") or node.text.endswith(EMPTY):
            continue
        if node.text.endswith(SUFFIXES):
            leaf_types(node.children, out)
        elif node.children:
            leaf_types(node.children, out)
        else:
            out.add(split_field(node.text)[0])


PROBE_HEAD = """
template <class T> struct tv2_probe_id { typedef T type; };
template <class T> struct tv2_probe_elem { typedef T type; };
template <class T, decltype(sizeof 0) N> struct tv2_probe_elem<T[N]> { typedef typename tv2_probe_elem<T>::type type; };
template <class T> struct tv2_probe_count { static constexpr decltype(sizeof 0) value = 1; };
template <class T, decltype(sizeof 0) N> struct tv2_probe_count<T[N]> {
    static constexpr decltype(sizeof 0) value = N * tv2_probe_count<T>::value; };
template <class T> struct tv2_probe_kind { enum { value = 0 }; };
template <class T> struct tv2_probe_kind<const T> : tv2_probe_kind<T> {};
template <class T> struct tv2_probe_kind<volatile T> : tv2_probe_kind<T> {};
template <class T> struct tv2_probe_kind<T*> { enum { value = 4 }; };
template <> struct tv2_probe_kind<long> { enum { value = 2 }; };
template <> struct tv2_probe_kind<unsigned long> { enum { value = 1 }; };
template <class T> struct tv2_probe_plain { typedef T type; };
template <class T> struct tv2_probe_plain<const T> { typedef T type; };
template <class T> struct tv2_probe_flags {
    typedef typename tv2_probe_plain<T>::type U;
    enum { value = (__is_same(U, bool) ? 1 : 0) | (__is_enum(U) ? 2 : 0) | (__is_same(U, char) ? 4 : 0) }; };
"""


def probe_source(decls, types):
    text = ['#include "%s"' % decls, PROBE_HEAD]
    for i, t in enumerate(types):
        t = re.sub(r"\b_Bool\b", "bool", t)
        T = "tv2_probe_id<%s>::type" % t
        E = "tv2_probe_elem<%s>::type" % T
        text.append("struct tv2_probe_%d {" % i)
        text.append("  char kind[tv2_probe_kind<%s>::value + 1];" % E)
        text.append("  char count[tv2_probe_count<%s>::value];" % T)
        text.append("  char size[sizeof(%s)];" % E)
        text.append("  char record[(__is_class(%s) || __is_union(%s)) ? 2 : 1];" % (E, E))
        text.append("  char flags[tv2_probe_flags<%s>::value + 1];" % E)
        text.append("  %s element;" % E)
        text.append("};")
        text.append("int tv2_probe_%d_size = sizeof(tv2_probe_%d);" % (i, i))
    return "\n".join(text) + "\n"


def probes(records, count):
    """What each probed type is: kind, element count and size, and the element's layout."""
    result = []
    for i in range(count):
        _, _, nodes = records["tv2_probe_%d" % i]
        info = {}
        for node in nodes:
            t, name = split_field(node.text)
            m = re.search(r"\[(\d+)\]$", t)
            if name in ("kind", "count", "size", "record", "flags"):
                info[name] = int(m.group(1))
            elif name == "element":
                info["element"] = node
        result.append(info)
    return result


class Leaf:
    def __init__(self, path, kind, offset, size, count=1, bits=None, owner=None, sub=0, unit=0, type_text=None,
                 decl=None):
        self.path, self.kind, self.offset, self.size, self.count = path, kind, offset, size, count
        self.bits, self.owner, self.sub, self.unit = bits, owner, sub, unit
        self.type_text = type_text
        # The class that declares the field itself.
        self.decl = decl


def flatten(nodes, prefix, owner, owner_offset, shift, probe_of, record_size, out, decl=None):
    decl = owner if decl is None else decl
    for node in nodes:
        offset = node.offset + shift
        text = node.text
        if text.startswith("("):
            if "vbtable" in text or "virtual base" in text:
                raise SystemExit("layout_maps: virtual bases are not supported (%s)" % owner)
            if "vftable pointer" in text or "vtable pointer" in text:
                out.append(Leaf(prefix + "<vptr>", "vptr", offset, 4, owner=owner, sub=offset - owner_offset))
            continue
        if text.endswith(" (virtual base)"):
            raise SystemExit("layout_maps: virtual bases are not supported (%s)" % owner)
        if text.endswith(EMPTY):
            continue
        done = False
        for suffix in SUFFIXES:
            if text.endswith(suffix):
                base = canonical(text[:-len(suffix)])
                flatten(node.children, prefix + base + ".", owner, owner_offset, shift, probe_of, record_size, out,
                        base)
                done = True
        if done:
            continue
        t, name = split_field(text)
        if node.children:
            flatten(node.children, prefix + name + ".", canonical(t), offset, shift, probe_of, record_size, out,
                    canonical(t))
            continue
        p = probe_of[t]
        if node.bits is not None:
            lo, hi = node.bits
            unit = p["size"]
            if hi >= 8 * unit or offset + unit > record_size:
                unit = (hi + 8) // 8
            out.append(Leaf(prefix + name, "bits", offset, unit, bits=(lo, hi), unit=unit, decl=decl))
        elif p["record"] == 2:
            # An array of an empty class has no field to map.
            element = p.get("element")
            if element is None:
                continue
            for k in range(p["count"]):
                at = offset + k * p["size"]
                flatten(element.children, "%s%s[%d]." % (prefix, name, k), canonical(element.text.rpartition(" ")[0]),
                        at, at - element.offset, probe_of, record_size, out)
        else:
            kind = {0: "plain", 1: "ulong", 2: "long", 4: "pointer"}[p["kind"] - 1]
            out.append(Leaf(prefix + name, kind, offset, p["size"] * p["count"], count=p["count"], type_text=t,
                            decl=decl))


# The Microsoft decoration of a class name, as the Windows release's type information spells it.
BUILTIN = {"char": "D", "signed char": "C", "unsigned char": "E", "short": "F", "unsigned short": "G",
           "int": "H", "unsigned int": "I", "long": "J", "unsigned long": "K", "float": "M", "double": "N",
           "bool": "_N", "_Bool": "_N", "long long": "_J", "unsigned long long": "_K", "wchar_t": "_W",
           "void": "X", "long double": "O"}


def split_args(text):
    args, depth, current = [], 0, ""
    for c in text:
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        if c == "," and depth == 0:
            args.append(current.strip())
            current = ""
        else:
            current += c
    if current.strip():
        args.append(current.strip())
    return args


def split_scope(name):
    parts, depth, current, i = [], 0, "", 0
    while i < len(name):
        c = name[i]
        if c == "<":
            depth += 1
        elif c == ">":
            depth -= 1
        if depth == 0 and name.startswith("::", i):
            parts.append(current)
            current = ""
            i += 2
            continue
        current += c
        i += 1
    parts.append(current)
    return parts


def number(n):
    if n < 0:
        return "$0?" + number(-n)[2:]
    if 1 <= n <= 10:
        return "$0" + str(n - 1)
    digits = ""
    while n:
        digits = "ABCDEFGHIJKLMNOP"[n % 16] + digits
        n //= 16
    return "$0" + (digits or "A") + "@"


def mangle_type(text, keywords):
    text = text.strip()
    for word in ("class ", "struct ", "union ", "enum "):
        if text.startswith(word):
            text = text[len(word):]
    if text.endswith("*"):
        inner = text[:-1].strip()
        if inner.startswith("const "):
            return "PB" + mangle_type(inner[6:], keywords)
        if inner.endswith(" const"):
            return "PB" + mangle_type(inner[:-6], keywords)
        return "PA" + mangle_type(inner, keywords)
    if text in BUILTIN:
        return BUILTIN[text]
    if re.fullmatch(r"-?\d+", text):
        return number(int(text))
    letter = "U" if keywords.get(canonical(text)) == "struct" else "V"
    return letter + mangle_name(text, keywords) + "@"


def mangle_name(name, keywords):
    names = []
    out = ""
    for part in reversed(split_scope(name)):
        if "<" in part:
            base = part[:part.index("<")]
            args = split_args(part[part.index("<") + 1:part.rindex(">")])
            fragment = "?$" + base + "@" + "".join(mangle_type(a, keywords) for a in args) + "@"
        else:
            fragment = part + "@"
        if fragment in names:
            out += str(names.index(fragment))
        else:
            if len(names) < 10:
                names.append(fragment)
            out += fragment
    return out


def decorated(name, keywords):
    letter = "U" if keywords.get(canonical(name)) == "struct" else "V"
    return ".?A" + letter + mangle_name(name, keywords) + "@"


OWN_RESERVED = set()


def own_reserved_names(paths):
    """Names with a leading underscore that our own headers declare (the Windows ones such as
    _FILETIME); every other such name belongs to the C++ library."""
    for path in paths:
        for folder, _, files in os.walk(path):
            if "build" in folder.split(os.sep)[-1:]:
                continue
            for f in files:
                if f.endswith(".h"):
                    text = open(os.path.join(folder, f), errors="replace").read()
                    OWN_RESERVED.update(re.findall(r"\b(?:struct|union|class)\s+(_[A-Za-z]\w*)", text))


def ours(name):
    """Records of the engine's own declarations: not the C++ library's, not the probes'."""
    if not name or name.startswith(("std::", "__", "tv2_probe")) or "(unnamed" in name or "(anonymous" in name:
        return False
    first = split_scope(name)[0]
    return not first.startswith("_") or first.split("<")[0] in OWN_RESERVED


def build(windows, native, wprobe, nprobe, edition, vtable_addresses):
    keywords = {canonical(n): k for n, (k, _, _) in windows.items()}
    rows, ops, names = [], [], []
    fields = {}
    name_index = {}
    for name in sorted(set(windows) & set(native), key=lambda n: canonical(n).encode()):
        if not ours(name):
            continue
        wk, wsize, wnodes = windows[name]
        nk, nsize, nnodes = native[name]
        wleaves, nleaves = [], []
        flatten(wnodes, "", name, 0, 0, wprobe, wsize, wleaves)
        flatten(nnodes, "", name, 0, 0, nprobe, nsize, nleaves)
        by_path = {l.path: l for l in nleaves}
        fields[canonical(name)] = [[l.path, l.offset, l.kind, by_path[l.path].offset if l.path in by_path else -1]
                                   for l in wleaves]
        steps = []
        for w in sorted(wleaves, key=lambda l: l.offset):
            n = by_path.get(w.path)
            if n is None:
                raise SystemExit("layout_maps: %s: %s has no native counterpart" % (name, w.path))
            if w.kind == "vptr":
                owner = canonical(w.owner)
                if edition == "qm":
                    text = decorated(w.owner, keywords)
                    if text not in name_index:
                        name_index[text] = len(names)
                        names.append(text)
                    steps.append([6, w.offset, w.sub, name_index[text], 0, 0, 0, 0, 0])
                else:
                    steps.append([5, w.offset, w.sub, vtable_addresses.get(owner, 0), 0, 0, 0, 0, 0])
            elif w.kind == "bits":
                steps.append([3, w.offset, n.offset, 1, w.unit, w.bits[0], n.bits[0], w.bits[1] - w.bits[0] + 1,
                              n.unit])
            elif w.kind == "pointer" or (n.kind == "pointer" and w.size * 2 == n.size):
                steps.append([4, w.offset, n.offset, w.count, 0, 0, 0, 0, 0])
            elif n.kind in ("long", "ulong") and w.size * 2 == n.size:
                steps.append([2 if n.kind == "long" else 1, w.offset, n.offset, n.count, 0, 0, 0, 0, 0])
            elif w.size == n.size:
                last = steps[-1] if steps else None
                if last and last[0] == 0 and last[1] + last[3] == w.offset and last[2] + last[3] == n.offset:
                    last[3] += w.size
                else:
                    steps.append([0, w.offset, n.offset, w.size, 0, 0, 0, 0, 0])
            else:
                raise SystemExit("layout_maps: %s: %s is %d bytes on Windows and %d natively" %
                                 (name, w.path, w.size, n.size))
        rows.append([canonical(name), wsize, nsize, len(ops), len(steps)])
        ops.extend(steps)
    return rows, ops, names, fields


# Kinds of the native field maps (engine/save/savemap.h).
NATIVE_TABLE, NATIVE_POINTER, NATIVE_BOOL, NATIVE_ENUM, NATIVE_TEXT, NATIVE_ZERO = range(6)

# Container fields that a loaded image must not keep: storage comes from the records after it.
CONTAINER_COUNTS = (("VectorClass<", ("VectorMax", "IsAllocated")), ("DynamicVectorClass<", ("ActiveCount",)),
                    ("IndexClass<", ("IndexCount", "IndexSize", "IsSorted")))


def element_type(text):
    """The element type of a field type text ("char[25]" is char)."""
    return re.sub(r"(\[\d+\])+$", "", text).strip()


def enum_name(text):
    t = element_type(text)
    for word in ("const ", "volatile ", "enum "):
        t = t.replace(word, "")
    return t.strip()


def native_maps(native, nprobe):
    """Per record of ours, what a load must do field by field to the native image it read."""
    maps = []
    for name in sorted(native, key=lambda n: canonical(n).encode()):
        if not ours(name):
            continue
        _, size, nodes = native[name]
        leaves = []
        flatten(nodes, "", name, 0, 0, nprobe, size, leaves)
        fields = []
        for leaf in sorted(leaves, key=lambda l: l.offset):
            field = leaf.path.split(".")[-1]
            if any((leaf.decl or "").startswith(c) and field in names for c, names in CONTAINER_COUNTS):
                fields.append([NATIVE_ZERO, leaf.offset, leaf.size, None])
            elif leaf.kind == "vptr":
                fields.append([NATIVE_TABLE, leaf.offset, 8, None])
            elif leaf.kind == "pointer":
                fields.append([NATIVE_POINTER, leaf.offset, leaf.size, None])
            elif leaf.kind == "plain" and leaf.type_text is not None:
                p = nprobe[leaf.type_text]
                flags = p.get("flags", 1) - 1
                if flags & 1:
                    fields.append([NATIVE_BOOL, leaf.offset, leaf.size, None])
                elif flags & 2:
                    for k in range(p["count"]):
                        fields.append([NATIVE_ENUM, leaf.offset + k * p["size"], p["size"], enum_name(leaf.type_text)])
                elif flags & 4 and p["count"] > 1:
                    fields.append([NATIVE_TEXT, leaf.offset, leaf.size, None])
        maps.append([canonical(name), size, fields])
    return maps


def emit_native(maps, decls, tables_name):
    out = ["// Generated at build time by winport/original/layout_maps.py from %s; do not edit." %
           os.path.basename(decls), '#include "%s"' % decls, '#include "save/savemap.h"', "", "namespace {",
           "const SavedFieldStruct fields[] = {"]
    rows, first = [], 0
    for name, size, fields in maps:
        for kind, offset, size_bytes, enum in fields:
            if enum:
                out.append("    {%d, %d, %d, Saved_Range<%s>::Low, Saved_Range<%s>::High}," %
                           (kind, offset, size_bytes, enum, enum))
            else:
                out.append("    {%d, %d, %d, 0, 0}," % (kind, offset, size_bytes))
        rows.append('    {"%s", %d, %d, %d},' % (name, size, first, len(fields)))
        first += len(fields)
    out.append("    {0, 0, 0, 0, 0}};")
    out.append("const SavedMapStruct maps[] = {")
    out.extend(rows)
    out.append("    {nullptr, 0, 0, 0}};")
    out.append("} // namespace")
    out.append("extern const SavedMapTables %s;" % tables_name)
    out.append("const SavedMapTables %s = {maps, %d, fields, %d};" % (tables_name, len(maps), first))
    return "\n".join(out) + "\n"


def emit(rows, ops, names, edition, tables_name, source):
    out = ["// Generated at build time by winport/original/layout_maps.py from %s; do not edit." %
           os.path.basename(source), '#include "winport/original/original_save.h"', ""]
    if tables_name:
        out.append("namespace {")
        prefix = "static "
    else:
        out.append('extern "C" {')
        prefix = ""
    out.append("%sconst OriginalLayout %slayouts[] = {" % (prefix, tables_name + "_" if tables_name else "tv2port_original_"))
    for r in rows:
        out.append('    {"%s", %d, %d, %d, %d},' % tuple(r))
    out.append("    {nullptr, 0, 0, 0, 0}};")
    base = tables_name + "_" if tables_name else "tv2port_original_"
    out.append("%sconst OriginalOp %sops[] = {" % (prefix, base))
    for o in ops:
        out.append("    {%d, %d, %d, %du, %d, %d, %d, %d, %d}," % tuple(o))
    out.append("    {0, 0, 0, 0, 0, 0, 0, 0, 0}};")
    entries = names if names else []
    out.append("%sconst char* const %svtable_names[] = {" % (prefix, base))
    for n in entries:
        out.append('    "%s",' % n)
    out.append("    nullptr};")
    if tables_name:
        out.append("} // namespace")
        out.append("extern const tv2port::OriginalTables %s;" % tables_name)
        out.append("const tv2port::OriginalTables %s = {%slayouts, %d, %sops, %d, %svtable_names, %d};" %
                   (tables_name, base, len(rows), base, len(ops), base, len(entries) if entries else 1))
    else:
        out.append("const uint32_t tv2port_original_layout_count = %d;" % len(rows))
        out.append("const uint32_t tv2port_original_op_count = %d;" % len(ops))
        # The base edition names no classes: its one entry is unused.
        out.append("const uint32_t tv2port_original_vtable_name_count = %d;" % (len(entries) if entries else 1))
        out.append("}")
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--clang", required=True)
    parser.add_argument("--decls", required=True, help="declarations to lay out")
    parser.add_argument("--edition", choices=("tv2", "qm"), required=True)
    parser.add_argument("--native", default="x86_64-pc-linux-gnu")
    parser.add_argument("--out", required=True)
    parser.add_argument("--json", help="rows and steps as JSON, for checks")
    parser.add_argument("--depfile", help="the headers the declarations include, for the build")
    parser.add_argument("--tables-name", default="", help="emit one OriginalTables of this name")
    parser.add_argument("--vtables", help="'Class 0xADDRESS' lines: the base edition's table addresses")
    parser.add_argument("--native-out", help="also write the native field maps that loads check images with")
    parser.add_argument("--native-tables-name", default="SavedMaps", help="the name of those maps")
    parser.add_argument("-I", dest="includes", action="append", default=[])
    parser.add_argument("-D", dest="defines", action="append", default=[])
    args = parser.parse_args()

    flags = ["-I" + p for p in args.includes] + ["-D" + d for d in args.defines]
    own_reserved_names(args.includes)
    includes = system_includes(args.clang)
    addresses = {}
    if args.vtables and os.path.exists(args.vtables):
        for line in open(args.vtables):
            line = line.split("#")[0].split()
            if len(line) == 2:
                addresses[line[0]] = int(line[1], 0)
    decls = os.path.abspath(args.decls)
    with tempfile.TemporaryDirectory() as scratch:
        shim = os.path.join(scratch, "shim")
        # The 32-bit run borrows the native C library headers, which ask for this one.
        os.makedirs(os.path.join(shim, "gnu"))
        open(os.path.join(shim, "gnu", "stubs-32.h"), "w").close()
        # Both targets at once: each run is a whole front-end pass over the declarations.
        w = start(args.clang, WINDOWS, decls, flags, shim, includes)
        n = start(args.clang, args.native, decls, flags, shim, includes)
        windows, native = finish(w, WINDOWS), finish(n, args.native)
        types = set()
        for records in (windows, native):
            for name, (_, _, nodes) in records.items():
                if ours(name):
                    leaf_types(nodes, types)
        types = sorted(types)
        probe = os.path.join(scratch, "probe.cpp")
        with open(probe, "w") as f:
            f.write(probe_source(decls, types))
        w = start(args.clang, WINDOWS, probe, flags, shim, includes)
        n = start(args.clang, args.native, probe, flags, shim, includes)
        wprobe = dict(zip(types, probes(finish(w, WINDOWS), len(types))))
        nprobe = dict(zip(types, probes(finish(n, args.native), len(types))))
    rows, ops, names, fields = build(windows, native, wprobe, nprobe, args.edition, addresses)
    text = emit(rows, ops, names, args.edition, args.tables_name, args.decls)
    if not os.path.exists(args.out) or open(args.out).read() != text:
        with open(args.out, "w") as f:
            f.write(text)
    saved = native_maps(native, nprobe)
    if args.native_out:
        text = emit_native(saved, decls, args.native_tables_name)
        if not os.path.exists(args.native_out) or open(args.native_out).read() != text:
            with open(args.native_out, "w") as f:
                f.write(text)
    if args.depfile:
        run = subprocess.run([args.clang, "-std=c++20", "-M", "-MT", args.out] + flags + [decls],
                             capture_output=True, text=True)
        if run.returncode == 0:
            with open(args.depfile, "w") as f:
                f.write(run.stdout)
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"rows": rows, "ops": ops, "names": names, "fields": fields, "native": saved}, f, indent=0)


if __name__ == "__main__":
    main()
