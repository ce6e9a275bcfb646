#!/usr/bin/env python3
"""Reads a recorded game as its layout says, apart from the engine that wrote it.

Usage: record_layout.py FILE HEADER_BYTES
After the header, each frame is its frame record (view X and Y, the selection's count N, its
checksum, N target words, TeamEvent, TeamNumber: 24 + 4 N bytes) and then its block of events (a
count n and n records of 111 bytes). Prints one line a frame: "frame F view X Y selected N
checksum C targets T... team E M events n" and, per event, "  event TYPE house ID frame F".
Fails when the file does not end exactly after a whole frame.
"""
import struct
import sys


def main():
    data = open(sys.argv[1], "rb").read()
    offset = int(sys.argv[2])
    frame = 0
    while offset < len(data):
        x, y, count, checksum = struct.unpack_from("<iiiI", data, offset)
        offset += 16
        targets = struct.unpack_from("<%dI" % count, data, offset)
        offset += 4 * count
        team_event, team_number, events = struct.unpack_from("<iii", data, offset)
        offset += 12
        line = "frame %d view %d %d selected %d checksum %08x targets" % (frame, x, y, count, checksum)
        line += "".join(" %08x" % t for t in targets)
        print(line + " team %d %d events %d" % (team_event, team_number, events))
        for _ in range(events):
            kind, _executed, house, when = struct.unpack_from("<BBbi", data, offset)
            offset += 111
            print("  event %d house %d frame %d" % (kind, house, when))
        frame += 1
    if offset != len(data):
        sys.exit("the file ends inside a frame")


if __name__ == "__main__":
    main()
