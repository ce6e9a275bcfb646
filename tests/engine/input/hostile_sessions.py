#!/usr/bin/env python3
# Writes damaged session recordings for the playback tests: bad kinds, cut records, unlisted
# windows, forbidden message numbers and a timer that carries a callback address.
import struct
import sys
from pathlib import Path

WM_KEYDOWN = 0x100
WM_TIMER = 0x113


def message(window, number, wparam, lparam, frame=0, loop=1):
    return struct.pack("<10i", frame, loop, 0, window, number, wparam, lparam, 0, 0, 0)


def key(code, window=0):
    # The pump peeks and then takes, so a recording holds each message it played twice.
    return message(window, WM_KEYDOWN, code, 1) * 2


CASES = {
    "bad_kind": key(0x41) + struct.pack("<3i", 0, 1, 7) + bytes(28) + key(0x42),
    "negative_kind": key(0x41) + struct.pack("<3i", 0, 1, -1) + key(0x42),
    "cut_header": key(0x41) + struct.pack("<i", 0) + b"\x01\x00",
    "cut_message": key(0x41) + message(0, WM_KEYDOWN, 0x42, 1)[:22],
    # Records of one pass after a later one's: each comes at once.
    "passes_out_of_order": message(0, WM_KEYDOWN, 0x41, 1, loop=2) * 2 + message(0, WM_KEYDOWN, 0x42, 1, loop=1) * 2,
    "cut_cursor": key(0x41) + struct.pack("<4i", 0, 1, 1, 5),
    "unlisted_windows": key(0x41) + key(0x43, window=5) + key(0x44, window=-1) + key(0x45, window=999)
    + key(0x46, window=1000) + key(0x47, window=0x7FFFFFFF) + key(0x42),
    "forbidden_messages": key(0x41) + message(0, 0x0002, 0, 0) + message(0, 0x000C, 0, 0x10000)
    + message(0, 0x0002, 0, 0) + message(0, 0x020F, 0, 0) + message(0, 0x010A, 0, 0) + key(0x42),
    "timer_callback": key(0x41) + message(0, WM_TIMER, 1, 0x12345678) + message(0, WM_TIMER, 2, 0) * 2 + key(0x42),
}


def main():
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for name, data in CASES.items():
        (folder / (name + ".ipb")).write_bytes(data)


if __name__ == "__main__":
    main()
