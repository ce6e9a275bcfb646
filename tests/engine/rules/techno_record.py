#!/usr/bin/env python3
"""Walks a native techno type record with struct: `techno_record.py tv2|qm RECORD START` skips the
object part (START bytes), reads the counted lists in the record's order (integers of 4 bytes,
references of 8) and prints one `name=entries` line per list, integers in decimal and references
in hexadecimal, comma-separated. Exits 1, saying why, when a list runs past the record or the
record goes on after the last list."""

import struct
import sys

INT, REF = "integer", "reference"

# The saved lists in stream order: name, elements, and whether only the expansion has it.
LISTS = [
    ("Dock", REF, False), ("DebrisTypes", REF, False), ("DebrisAnims", REF, False),
    ("VoiceSelect", INT, False), ("VoiceSelectEnslaved", INT, True), ("VoiceSelectDeactivated", INT, True),
    ("VoiceMove", INT, False), ("VoiceAttack", INT, False), ("VoiceSpecialAttack", INT, False),
    ("VoiceDie", INT, False), ("VoiceFeedback", INT, False), ("MoveSound", INT, False), ("DieSound", INT, False),
    ("Explosion", REF, False), ("DestroyAnim", REF, False), ("DebrisMaximums", INT, False),
    ("Prerequisite", INT, False), ("PrerequisiteOverride", INT, False),
    ("DamageParticleSystems", REF, False), ("DestroyParticleSystems", REF, False),
]


def main(argv):
    if len(argv) != 4 or argv[1] not in ("tv2", "qm"):
        sys.stderr.write("usage: techno_record.py tv2|qm RECORD START\n")
        return 64
    expansion = argv[1] == "qm"
    record = open(argv[2], "rb").read()
    at = int(argv[3])
    lists = [(name, kind) for name, kind, qm_only in LISTS if expansion or not qm_only]
    for name, kind in lists:
        if at + 4 > len(record):
            sys.stderr.write("%s: the record ends before its count\n" % name)
            return 1
        (count,) = struct.unpack_from("<i", record, at)
        at += 4
        width = 4 if kind == INT else 8
        if count < 0 or at + count * width > len(record):
            sys.stderr.write("%s: %d entries run past the record\n" % (name, count))
            return 1
        items = struct.unpack_from("<%d%s" % (count, "i" if kind == INT else "Q"), record, at)
        at += count * width
        shown = [str(item) if kind == INT else "%x" % item for item in items]
        print("%s=%s" % (name, ",".join(shown)))
    if at != len(record):
        sys.stderr.write("%d bytes follow the last list\n" % (len(record) - at))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
