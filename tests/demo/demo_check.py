#!/usr/bin/env python3
"""Checks tv2_demodata's output with python3's own readers: the same bytes from another working
folder, time zone and locale; the recording's layout (struct); every INI file, loose or inside an
archive, through configparser, with the digests recomputed; the archives' indexes and digests; and
the refusal of a folder the generator did not write.

usage: demo_check.py TV2_DEMODATA
"""
import base64
import configparser
import hashlib
import io
import math
import os
import re
import struct
import subprocess
import sys
import tempfile
import wave
import zlib

sys.dont_write_bytecode = True  # nothing lands in the source tree
import demo_orders  # noqa: E402

FAILURES = []


def check(condition, what):
    if not condition:
        FAILURES.append(what)


def mix_id(name):
    """The id an archive keeps for a name: CRC-32 of the upper-cased name, a last partial word
    padded with its length and then its own first byte."""
    data = name.upper().encode()
    whole = len(data) // 4 * 4
    tail = data[whole:]
    if tail:
        tail = tail + bytes([len(tail)]) + bytes([tail[0]]) * (3 - len(tail))
    value = zlib.crc32(data[:whole] + tail)
    return value - (1 << 32) if value >= 1 << 31 else value


def read_mix(data, where):
    """Entries by id of an archive in the flagged form with an unenciphered index."""
    zero, flags = struct.unpack_from("<HH", data, 0)
    check(zero == 0 and flags in (0, 1), f"{where}: flagged form, index not enciphered")
    count, body = struct.unpack_from("<HI", data, 4)
    start = 10 + 12 * count
    entries = {}
    last = None
    for i in range(count):
        ident, offset, length = struct.unpack_from("<iII", data, 10 + 12 * i)
        check(last is None or last <= ident, f"{where}: index sorted by id")
        last = ident
        check(offset + length <= body, f"{where}: entry inside the body")
        entries[ident] = data[start + offset:start + offset + length]
    if flags & 1:
        check(len(data) == start + body + 20, f"{where}: size is index, body and digest")
        check(data[start + body:] == hashlib.sha1(data[start:start + body]).digest(), f"{where}: body digest")
    else:
        check(len(data) == start + body, f"{where}: size is index and body")
    return entries


def run(tool, out, cwd, tz, extra=()):
    env = dict(os.environ)
    env.update({"TZ": tz, "LC_ALL": "C.UTF-8", "LANG": "C.UTF-8"})
    return subprocess.run([tool, out, *extra], cwd=cwd, env=env, capture_output=True, text=True)


def tree(root):
    """SHA-256 of every file below root, by relative path."""
    digests = {}
    for folder, _, files in os.walk(root):
        for name in files:
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                digests[os.path.relpath(path, root)] = hashlib.sha256(f.read()).hexdigest()
    return digests


def ini_text(data):
    return data.decode("ascii")


def parse_ini(text, where):
    parser = configparser.ConfigParser(interpolation=None, strict=True)
    parser.optionxform = str
    try:
        parser.read_string(text)
    except configparser.Error as error:
        FAILURES.append(f"{where}: configparser: {error}")
        return None
    return parser


def check_digest(text, parser, where):
    check(parser.has_section("Digest"), f"{where}: has [Digest]")
    if not parser.has_section("Digest"):
        return
    check(parser.sections()[-1] == "Digest", f"{where}: [Digest] last")
    body = text[: text.rfind("[Digest]")]
    body = body[:-2] if body.endswith("\r\n\r\n") else body
    # The reader keeps no section without entries: the digest covers the text it writes back.
    kept = parse_ini(body, where)
    written = "\r\n".join(
        "[" + s + "]\r\n" + "".join(f"{k}={v}\r\n" for k, v in kept.items(s)) for s in kept.sections() if kept.items(s)
    )
    stored = base64.b64decode("".join(parser.get("Digest", k) for k in parser.options("Digest")))
    check(stored == hashlib.sha1(written.encode()).digest(), f"{where}: [Digest] is the SHA-1 of its text")


def resource_file_dialogs(data, edition):
    """The numbered dialog templates (type 5) of a resource file, read entry by entry: data size,
    header size, type and name (0xFFFF and a number, or a text), the data after the header, the
    next entry 4-aligned."""
    dialogs = []
    at = 0
    while at + 8 <= len(data):
        size, header = struct.unpack_from("<II", data, at)
        check(header >= 32 and at + header + size <= len(data), f"{edition}: DEMODLG.RES entry at {at} fits")
        if header < 32 or at + header + size > len(data):
            break
        kind, type_number, name_kind, name_number = struct.unpack_from("<HHHH", data, at + 8)
        if kind == 0xFFFF and type_number == 5 and name_kind == 0xFFFF and size > 0:
            dialogs.append(name_number)
        at = (at + header + size + 3) & ~3
    return dialogs


def check_edition(folder, edition):
    qm = edition == "qm"
    md = "MD" if qm else ""
    loose = {name: open(os.path.join(folder, name), "rb").read() for name in os.listdir(folder)}
    expected = {f"TV2{md}.INI", "RECORD.BIN", f"RULES{md}.INI", "tv2md.csf" if qm else "tv2.csf",
                f"EXPAND{md}01.MIX", f"EXPAND{md}02.MIX", f"TV2{md}.MIX", f"CACHE{md}.MIX", f"LOCAL{md}.MIX",
                "VANQUEL.MIX", "CAMEO.MIX", f"MULTI{md}.MIX", "SIDEC01.MIX", "SIDEC02.MIX", f"MAPS{md}01.MIX",
                "MOVMD01.MIX" if qm else "MOVIES01.MIX", "HEATH.MIX", "HEA.MIX", "ISOHEA.MIX",
                "DPOD.VXL", "DPOD.HVA", f"ART{md}.INI", f"AI{md}.INI", "tv2_demodata.manifest", f"AUDIO{md}.MIX",
                f"THEME{md}.MIX", f"RMG{md}.INI", "GAME.FNT", "DEMODLG.RES"} | {f"DEMORMG{t}.SED" for t in range(5)}
    # The dropship loadout screen's pictures and palette, and the cameo of a type without one.
    expected |= {f"DROP000{n}.SHP" for n in range(1, 4)} | {f"DGREEN{n}.SHP" for n in range(1, 5)}
    expected |= {"LOADOUT.SHP", "PILOTLIT.SHP", "XXICON.SHP", "DROPUP.SHP", "DROPDOWN.SHP", "DROPSHIP.PAL"}
    # The shell frame's art and its palettes.
    expected |= {"NEUTRAL.MIX"} | ({"NTRLMD.MIX"} if qm else set())
    if qm:
        expected.update({"TV2.MIX", "VANQMD.MIX"})
    else:
        expected.update({"LOGO.BIK", "BINKW32.DLL"})
    # The credits file; the score screen's fonts, palette, background, opening movie and panels.
    expected |= {f"CREDITS{md}.TXT", "SCORE.PCX", "SCORE.VQA", "SIDEFNT3.PAL", "FULLFNT3.SHP", "BIGFONT.SHP",
                 "LOGO01.SHP"} | {f"{stem}.SHP" for stem in ("BEST01", "BEST02", "CASU01", "CASU02", "CURR01",
                                                               "EFIC01", "TIME01")}
    # The loading screen's country and mission pictures.
    expected |= {"LOAD.MIX"} | ({"LOADMD.MIX"} if qm else set())
    # The skirmish set-up's map list and its country flags and connection pictures.
    expected |= {f"MISSIONS{md}.PKT", "pingg.pcx", "pingy.pcx", "pingr.pcx"}
    # The modes file (battle and the co-operative mode) and the co-operative campaign list.
    expected |= {f"MPModes{md}.ini", f"CoopCamp{md}.ini"}
    # The Battle mode's INI: the base vehicle a generated map's games start with.
    expected |= {"MPBattle.ini"}
    # The check boxes' pictures: unchecked, checked and its two halves.
    expected |= {"cue_i.pcx", "cce_i.pcx", "cce_il.pcx", "cce_ir.pcx"}
    expected |= {f"{stem}i.pcx" for stem in ("obs", "ran", "usa", "jap", "fra", "ger", "gbr", "djb", "arb", "lat",
                                              "rus")}
    # The graphic menu's description and its pictures.
    expected |= {"GMDMENU.INI", "GMDBACK.PCX"} | {f"GMD{n}{look}.PCX" for n in (1, 2, 3) for look in "NHD"}
    check(set(loose) == expected, f"{edition}: loose files {sorted(set(loose) ^ expected)}")
    if "DEMODLG.RES" in loose:
        # The message boxes, the keyboard dialog, the reference template and the menu family.
        # With the option screens (184, 213-217, 245, 3003), the save, load and in-game option
        # dialogs (181-183, 255, 692, 693, 3002), the skirmish set-up (258), the score dialog (259) and a
        # network game's reconnect dialog (234), the local-network lobby's game list and lobbies (187-189)
        # and its map dialog (107), the random-map dialog (261), the serial game menu (236), its settings
        # dialog (237), its phone book (238, 239), the serial lobby's host and guest (241, 242), the wait's
        # box (240), the button-set message boxes (208, 251, 252, 294) and the co-operative campaign's score
        # screens between maps and at its end (3014, 3015).
        dialogs = [107, 148, 163, 181, 182, 183, 184, 187, 188, 189, 198, 206, 208, 212, 213, 214, 215, 217, 226, 234,
                   236, 237, 238, 239, 240, 241, 242, 245, 251, 252, 255, 256, 257, 258, 259, 261, 288, 289, 294, 297,
                   692, 693, 3002, 3003, 3014, 3015]
        found = sorted(resource_file_dialogs(loose["DEMODLG.RES"], edition))
        check(found == dialogs, f"{edition}: DEMODLG.RES holds the dialogs {dialogs} (found {found})")

    # Every archive, nested ones included, and every INI file inside them.
    names = {}  # entry name -> (archive, bytes)
    known = ["UNITSNO.PAL", "TEMPERAT.PAL", "WAYPOINT.PAL", "ANIM.PAL", "PALETTE.PAL", "CAMEO.PAL", "MOUSEPAL.PAL",
             f"GLS{md}.PAL", f"GLSS{md}.SHP", f"GLSL{md}.SHP", "voxels.vpl", "MOUSE.SHA" if qm else "MOUSE.SHP",
             "VANQMD.MIX", "CAMEOMD.MIX", "DPOD.VXL", "DPOD.HVA", "PIPBRD.SHP", "PIPS.SHP", "PIPS2.SHP",
             "TALKBUBL.SHP", "PLACE.SHP", "SHROUD.SHP", "FOG.SHP", "SHADOW.SHP", f"SOUND{md}.INI", "EVAMD.INI" if qm else "VUZ.INI", f"THEME{md}.INI", f"UI{md}.INI",
             f"BATTLE{md}.INI", f"MISSION{md}.INI", f"ART{md}.INI", f"AI{md}.INI", "LANGRULE.INI", "DEMO20.MAP",
             "DEMODROP", "DEMOALLY.MAP", "DEMOMP2.MAP", "DEMOMP8.MAP", "DEMOCO1.MAP", "DEMOCO2.MAP", "DEMOEXP.TXT", f"HEATH{md}.INI", "HEATH.PAL", "UNITHEA.PAL",
             "DEMOBRF.VQA"]
    # The demo campaign: its missions, the side's map-selection file and the screen font.
    campaign_maps = {"DEMOC1.MAP", "DEMOC2.MAP", "DEMOC3.MAP"}
    known += sorted(campaign_maps) + [f"MAPSEL{md}.INI", "FULLFNT3.SHP", "FULLFNT3.PAL", "SIDEFNT3.PAL"]
    vehicle_models = {f"{stem}.{kind}" for stem in ("DTANK", "DTANKTUR", "DTANKBARL", "DHEAVY", "DHEAVYTUR", "DHEAVYBARL", "DHARV")
                      for kind in ("VXL", "HVA")}
    known += sorted(vehicle_models)
    aircraft_files = {"DHELI.VXL", "DHELI.HVA", "LROTOR.SHP", "RROTOR.SHP"}
    known += sorted(aircraft_files)
    projectile_models = {"DROCKET.VXL", "DROCKET.HVA"}
    known += sorted(projectile_models) + ["DSHELL.SHP", "DGI.SHP"]
    debris_models = {"DDEBRIS.VXL", "DDEBRIS.HVA"}
    known += sorted(debris_models)
    # The tile files the generated theater may hold: each set's files and their variants.
    for stem in ("CLEAR", "ROUGH", "RLAT", "WATER", "RAMP", "ROCK", "CLIFF", "SHORE", "DCLIFF", "SLOPE", "GREEN",
                 "GLAT", "FALLE", "FALLW", "FALLN", "FALLS", "SAND", "SLAT", "PAVE", "PVEND", "SLEND"):
        for number in range(1, 43):
            known += [f"{stem}{number:02d}{variant}.HEA" for variant in ("", *"abcdefghijklmnopqrstuvwxyz")]
    known += ["ISOHEA.PAL", "C_SHADOW.SHP"] + [f"SLOP0{n}Z.HEA" for n in range(1, 5)]
    resource = {f"DVERD{n}.HEA" for n in range(1, 13)}
    known += sorted(resource)
    # The random map's overlays: the low bridges' pieces, the second resource run and the rocks;
    # and its bridge hut and neutral tech building.
    random_map_art = {f"DOVL{n}.HEA" for n in (*range(74, 99), *range(102, 114), *range(168, 178))}
    random_map_art |= {f"GH{stem}{mark}.SHP" for stem in ("HUT", "TECH") for mark in ("", "MK")}
    known += sorted(random_map_art)
    # The buildings' pictures: image and buildup under the theater's letter H, the bib under G;
    # each as wide as its foundation's diamond.
    buildings = {"YARD": 3 + 3, "POWR": 2 + 2, "BARR": 2 + 2, "WEAP": 3 + 3, "REFN": 3 + 3, "GUNT": 1 + 1}
    pictures = {}
    for stem, cells in buildings.items():
        for name, frames in ((f"GH{stem}.SHP", 8), (f"GH{stem}MK.SHP", 10), (f"GG{stem}BB.SHP", 1)):
            pictures[name] = (cells * 30, cells * 15 + 30, frames)
    known += sorted(pictures)
    # The sidebar's cameos, one 60 x 48 frame each: the buildings' under their picture's stem less
    # its two leading letters, the units' under their image's name.
    cameos = {f"{stem}ICON.SHP" for stem in ("YARD", "POWR", "BARR", "WEAP", "REFN", "GUNT", "DGI", "DTANK", "DHEAVY",
                                             "DHARV", "DHELI")}
    known += sorted(cameos)
    # The animations' pictures, in the cache archive.
    known += [f"{stem}.SHP" for stem in ("DPIFF", "DEXPS", "DEXPM", "DEXPL", "DMUZZLE", "DGUNFIRE", "DSMOKE", "DFIRE",
                                          "DSPLASH", "DWAKE")]
    known += ["PBEACON.SHP", "RDRBEACN.SHP", "audio.idx", "audio.bag"]
    # The announcer's files, by voice set and line, and the themes'.
    voice_files = {f"DVX{letter}{n:02d}.WAV" for letter in VOICE_LETTERS[:3 if qm else 2] for n in range(100)}
    known += sorted(voice_files) + THEME_FILES
    # The first side's sidebar and command bar art: (width, height, frames) of each shape, the
    # add-on piece down to the screen's bottom below six (expansion) or four rows.
    addon = 600 - (227 + 300 + 32) if qm else 480 - (227 + 200 + 32)
    sidebar_art = {"CREDITS.SHP": (168, 16, 1), "TOP.SHP": (168, 32, 1), "RADAR.SHP": (168, 110, 33),
                   "SIDE1.SHP": (168, 69, 1), "SIDE2.SHP": (168, 50, 1), "SIDE2B.SHP": (168, 50, 1),
                   "SIDE3.SHP": (168, 32, 1), "ADDON.SHP": (168, addon, 1), "REPAIR.SHP": (60, 28, 5),
                   "SELL.SHP": (60, 28, 5), "R-UP.SHP": (44, 24, 3), "R-DN.SHP": (44, 24, 3),
                   "POWERP.SHP": (8, 3, 5), "DARKEN.SHP": (60, 48, 1), "GCLOCK2.SHP": (60, 48, 1),
                   "LSPACER.SHP": (16, 32, 1), "LENDCAP.SHP": (16, 32, 3), "BTTNBKGD.SHP": (48, 32, 1),
                   "RENDCAP.SHP": (16, 32, 1), "BKGDSM.SHP": (640, 480, 1), "BKGDMD.SHP": (800, 600, 1),
                   "DIPLOBTN.SHP": (64, 22, 3), "OPTBTN.SHP": (64, 22, 3), "SIDEBTTN.SHP": (140, 32, 3)}
    sidebar_art.update({f"TAB0{k}.SHP": (28, 28, 5) for k in range(4)})
    # The command bar's buttons, by command number: off, on and disabled.
    sidebar_art.update({f"Button{k:02d}.SHP": (48, 32, 3) for k in range(11)})
    known += sorted(sidebar_art) + ["SIDEBAR.PAL", "UIBKGD.PAL", "LOGO.VQA"]
    # The shell's frame pieces (at the sizes its layout is worked out from) and the other sets' art.
    frame_art = {"SDTP.SHP": (168, 100, 2), "SDWRNTMP.SHP": (168, 100, 1), "SDBTNBKGD.SHP": (168, 40, 1),
                 "SDBTNANM.SHP": (156, 40, 11), "SDMPBTN.SHP": (148, 10, 1), "SDBTM.SHP": (168, 20, 1),
                 "LWSCRNL.SHP": (632, 32, 1), "LWSCRNS.SHP": (472, 32, 1), "MNSCRNL.SHP": (632, 568, 1),
                 "MNSCRNS.SHP": (472, 448, 1)}
    frame_palettes = {"SHELL.PAL", "SHELL2.PAL", "SDBTNANM.PAL"}
    shell_art = {"PUDLGBGN.SHP", "PUDLGBGA.SHP", "PUDLGBGS.SHP", "MNBTTN.SHP", "TTLBR640.SHP", "TTLBR800.SHP",
                 "SPLDBRS.SHP", "SPLDBRL.SHP", "WAITCYLO.SHP"}
    shell_art |= {f"{side}{stem}{size}.SHP" for side in "AS" for stem in ("SCRBK", "SCRT", "SCRA")
                  for size in ("SM", "MD")}
    shell_art |= {f"MP{side}SCRN{size}.SHP" for side in "AS" for size in "SL"}
    shell_art |= {f"FS{stem}{size}.SHP" for stem in ("A", "BC", "S", "BKGD") for size in ("SM", "LG")}
    shell_palettes = {"DIALOG.PAL", "MAINBTTN.PAL", "LDSCRN.PAL", "LDSCRNA.PAL", "LDSCRNS.PAL", "SPLDBR.PAL",
                      "MPLS.PAL", "MPLSOBS.PAL", "ASCORE.PAL", "SSCORE.PAL", "MPASCRN.PAL", "MPSSCRN.PAL",
                      "FSSCRN.PAL", "WAITCYLO.PAL"}
    known += sorted(frame_art) + sorted(frame_palettes) + sorted(shell_art) + sorted(shell_palettes)
    # The loading screen's bars in the shell's archive, its pictures in LOAD.MIX.
    known += ["PROGBARM.SHP", "SPLDBR.SHP", "LS800DEMO20.SHP"]
    known += [f"ls{size}{stem}.shp" for size in ("640", "800") for stem in ("ustates", "korea", "obs")]
    by_id = {mix_id(n): n for n in known}
    archives = [(n, loose[n]) for n in sorted(loose) if n.endswith(".MIX")]
    contents = {}
    while archives:
        name, data = archives.pop()
        entries = read_mix(data, f"{edition}/{name}")
        contents[name] = set()
        for ident, entry in entries.items():
            check(ident in by_id, f"{edition}/{name}: entry {ident:#x} has a known name")
            entry_name = by_id.get(ident, hex(ident))
            contents[name].add(entry_name)
            names.setdefault(entry_name, (name, entry))
            if entry_name.endswith(".MIX"):
                archives.append((entry_name, entry))

    game = f"TV2{md}.MIX"
    check(contents[game] >= {"TEMPERAT.PAL", "voxels.vpl", f"GLSL{md}.SHP"}, f"{edition}: {game} contents")
    check_interface_shapes(names, f"CACHE{md}.MIX", edition)
    check_beacon_shapes(names, f"CACHE{md}.MIX", edition)
    check("VANQMD.MIX" not in contents[game] and ("CAMEOMD.MIX" in contents[game]) == qm,
          f"{edition}: the nested cameo archive")
    check(contents["VANQUEL.MIX"] == {"PIPBRD.SHP", "PIPS.SHP", "PIPS2.SHP", "TALKBUBL.SHP"} | vehicle_models |
          projectile_models | aircraft_files | debris_models | {"DGI.SHP"},
          f"{edition}: VANQUEL.MIX contents")
    for side_mix in ("SIDEC01.MIX", "SIDEC02.MIX"):
        check(contents[side_mix] == set(sidebar_art) | {"SIDEBAR.PAL", "UIBKGD.PAL"}, f"{edition}: {side_mix} contents")
    for name, size in sorted(sidebar_art.items()):
        _, width, height, frames = struct.unpack_from("<hhhh", names[name][1], 0)
        check((width, height, frames) == size, f"{edition}/{name}: {size[2]} frames of {size[0]} x {size[1]}")
    check(contents["NEUTRAL.MIX"] == set(frame_art) | frame_palettes, f"{edition}: NEUTRAL.MIX contents")
    check(contents[f"LOCAL{md}.MIX"] >= shell_art | shell_palettes, f"{edition}: LOCAL{md}.MIX holds the shell's art")
    for name, size in sorted(frame_art.items()):
        _, width, height, frames = struct.unpack_from("<hhhh", names[name][1], 0)
        check((width, height, frames) == size, f"{edition}/{name}: {size[2]} frames of {size[0]} x {size[1]}")
    for empty in [f"MULTI{md}.MIX"] + (["VANQMD.MIX", "CAMEOMD.MIX", "NTRLMD.MIX"] if qm else []):
        check(contents[empty] == set(), f"{edition}: {empty} is empty")
    check(contents["CAMEO.MIX"] == cameos, f"{edition}: CAMEO.MIX contents")
    for name in sorted(cameos):
        _, width, height, frames = struct.unpack_from("<hhhh", names[name][1], 0)
        check((width, height, frames) == (60, 48, 1), f"{edition}/{name}: one 60 x 48 frame")
    # The movie archive: the base's VQA logo, and DEMODROP's briefing movie in both.
    movies = "MOVMD01.MIX" if qm else "MOVIES01.MIX"
    check(contents[movies] == ({"DEMOBRF.VQA"} if qm else {"LOGO.VQA", "DEMOBRF.VQA"}), f"{edition}: {movies} contents")
    if not qm:
        check_logo(loose["LOGO.BIK"], names["LOGO.VQA"][1], loose["BINKW32.DLL"], edition)
    check_briefing_movie(names["DEMOBRF.VQA"][1], edition)
    check(contents[f"MAPS{md}01.MIX"] == {"DEMO20.MAP", "DEMODROP", "DEMOALLY.MAP", "DEMOMP2.MAP", "DEMOMP8.MAP",
                                          "DEMOCO1.MAP", "DEMOCO2.MAP"} | campaign_maps,
          f"{edition}: maps archive")
    check(contents["HEATH.MIX"] == {f"HEATH{md}.INI", "HEATH.PAL"}, f"{edition}: HEATH.MIX contents")
    check(contents["HEA.MIX"] == {"UNITHEA.PAL"} | resource | set(pictures) | random_map_art,
          f"{edition}: HEA.MIX contents")
    check_random_maps(loose, edition)
    for name, size in sorted(pictures.items()):
        _, width, height, frames = struct.unpack_from("<hhhh", names[name][1], 0)
        check((width, height, frames) == size, f"{edition}/{name}: {size[2]} frames of {size[0]} x {size[1]}")
    for name in sorted(resource):
        _, width, height, frames = struct.unpack_from("<hhhh", names[name][1], 0)
        check((width, height, frames) == (60, 30, 12), f"{edition}/{name}: a 60 x 30 frame per growth stage")
    if qm:
        check(contents["TV2.MIX"] == {"TEMPERAT.PAL"}, f"{edition}: TV2.MIX holds the second palette")
        other = read_mix(loose["TV2.MIX"], "TV2.MIX")[mix_id("TEMPERAT.PAL")]
        check(other != names["TEMPERAT.PAL"][1], f"{edition}: the two TEMPERAT.PAL differ")
    one = read_mix(loose[f"EXPAND{md}01.MIX"], "1")[mix_id("DEMOEXP.TXT")]
    two = read_mix(loose[f"EXPAND{md}02.MIX"], "2")[mix_id("DEMOEXP.TXT")]
    check(one != two, f"{edition}: the expansion packs' file differs")

    # Palettes: 768 bytes of 0 to 63; the loading picture's colour.
    for pal in ["UNITSNO.PAL", "TEMPERAT.PAL", "WAYPOINT.PAL", "ANIM.PAL", "PALETTE.PAL", "CAMEO.PAL", "MOUSEPAL.PAL",
                f"GLS{md}.PAL"]:
        data = names[pal][1]
        check(len(data) == 768 and max(data) <= 63, f"{edition}/{pal}: 768 bytes of 0 to 63")
    for shp, size in ((f"GLSS{md}.SHP", (320, 200)), (f"GLSL{md}.SHP", (400, 300))):
        data = names[shp][1]
        _, width, height, frames = struct.unpack_from("<hhhh", data, 0)
        check((width, height, frames) == (*size, 1), f"{edition}/{shp}: one {size} frame")
        offset = struct.unpack_from("<I", data, 8 + 20)[0]
        pixels = data[offset:offset + size[0] * size[1]]
        check(len(set(pixels)) == 1, f"{edition}/{shp}: one palette index")
        index = pixels[0]
        colour = tuple(names[f"GLS{md}.PAL"][1][3 * index:3 * index + 3])
        check(colour == ((63, 32, 0) if qm else (0, 40, 63)), f"{edition}/{shp}: colour {colour}")

    # Every INI file reads with configparser; the digests hold.
    inis = {n: d for n, d in loose.items() if n.endswith(".INI")}
    inis.update({n: v[1] for n, v in names.items() if n.endswith(".INI") or n.endswith(".MAP") or n == "DEMODROP"})
    parsed = {}
    for name, data in sorted(inis.items()):
        text = ini_text(data)
        parser = parse_ini(text, f"{edition}/{name}")
        if parser is None:
            continue
        parsed[name] = parser
        check(text.endswith("\r\n") and "\n" not in text.replace("\r\n", ""), f"{edition}/{name}: CR LF lines")
        if name in ("LANGRULE.INI", "DEMO20.MAP", "DEMODROP", "DEMOALLY.MAP", "DEMOMP2.MAP", "DEMOMP8.MAP",
                    "DEMOCO1.MAP", "DEMOCO2.MAP", f"AI{md}.INI",
                    *campaign_maps):
            check_digest(text, parser, f"{edition}/{name}")
        else:
            check(not parser.has_section("Digest"), f"{edition}/{name}: no [Digest]")
    check_theater(parsed[f"HEATH{md}.INI"], contents["ISOHEA.MIX"], names, edition)
    battle = parsed[f"BATTLE{md}.INI"]
    check(battle.get("Battles", "1") == "DEMO", f"{edition}: [Battles] 1=DEMO")
    check(battle.get("DEMO", "Scenario") == "DEMO20.MAP", f"{edition}: [DEMO] Scenario")
    check(battle.has_option("DEMO", "Description"), f"{edition}: [DEMO] Description")
    # The campaign of three missions: each leads to the next through the side's file; the last ends it.
    check(battle.get("Battles", "2") == "DEMOCAMP" and battle.get("DEMOCAMP", "Scenario") == "DEMOC1.MAP",
          f"{edition}: [Battles] 2=DEMOCAMP, from DEMOC1.MAP")
    # The first side's start name in the campaign choice plays the same missions.
    check(battle.get("Battles", "3") == "all1" and battle.get("all1", "Scenario") == "DEMOC1.MAP",
          f"{edition}: [Battles] 3=all1, from DEMOC1.MAP")
    # The mission with dropships as a campaign of its own, after those; its briefing movie by name.
    check(battle.options("Battles") == ["1", "2", "3", "4", "5"] and battle.get("Battles", "4") == "DROPCAMP" and
          battle.get("DROPCAMP", "Scenario") == "DEMODROP", f"{edition}: [Battles] 4=DROPCAMP, from DEMODROP")
    # The mission in which the player also commands the allied rival, last.
    check(battle.get("Battles", "5") == "ALLYCAMP" and battle.get("ALLYCAMP", "Scenario") == "DEMOALLY.MAP",
          f"{edition}: [Battles] 5=ALLYCAMP, from DEMOALLY.MAP")
    ally = parsed.get("DEMOALLY.MAP")
    ally = ally if ally is not None else configparser.ConfigParser()
    check(ally.get("DemoRival", "PlayerControl", fallback="") == "yes" and
          ally.get("DemoHouse", "Allies", fallback="") == "DemoHouse,DemoRival" and
          ally.get("DemoRival", "Allies", fallback="") == "DemoHouse,DemoRival" and
          ally.get("Units", "3", fallback="").startswith("DemoRival,DTANK,256,12,17,"),
          f"{edition}/DEMOALLY.MAP: the rival is the player's to command, allied both ways, its tank at 12,17")
    drop = parsed.get("DEMODROP")
    drop = drop if drop is not None else configparser.ConfigParser()
    check(drop.get("Basic", "StartingDropships") == "2" and drop.get("Basic", "Action") == "DEMOBRF",
          f"{edition}/DEMODROP: two dropships and the briefing movie DEMOBRF")
    check(parsed[f"ART{md}.INI"].items("Movies") == [("1", "DEMOLOGO"), ("2", "DEMOEND"), ("3", "DEMOBRF")],
          f"{edition}: [Movies] 3=DEMOBRF after the two others")
    pack = loose.get(f"MISSIONS{md}.PKT")
    check(pack is not None and ini_text(pack).endswith("\r\n") and "\n" not in ini_text(pack).replace("\r\n", ""),
          f"{edition}/MISSIONS{md}.PKT: CR LF lines")
    check_multiplayer_maps(parsed, parse_ini(ini_text(pack), f"{edition}/MISSIONS{md}.PKT") if pack else None, edition)
    check_coop_campaign(loose, parsed, parse_ini(ini_text(pack), f"{edition}/MISSIONS{md}.PKT") if pack else None,
                        edition)
    selection = parsed[f"MAPSEL{md}.INI"]
    stages = [selection.get("DemoSide", str(n)) for n in (1, 2, 3)]
    check([selection.get(s, "Scenario") for s in stages] == ["DEMOC1.MAP", "DEMOC2.MAP", "DEMOC3.MAP"] and
          [selection.get(s, "1", fallback=None) for s in stages] == [stages[1], stages[2], None],
          f"{edition}: the side's stages lead from DEMOC1 to DEMOC3")
    for n, name in enumerate(sorted(campaign_maps)):
        mission_map = parsed[name]
        check(mission_map.get("Basic", "EndOfGame", fallback="no") == ("yes" if n == 2 else "no") and
              mission_map.get("Events", "DEMOWIN1") == "1,13,0,60" and
              mission_map.has_option("Ranking", "ParTimeHard"), f"{edition}/{name}: its end, win trigger and par times")
    mission = parsed[f"MISSION{md}.INI"]
    check(mission.has_option("DEMO20.MAP", "UIName") and mission.has_option("DEMO20.MAP", "Briefing"),
          f"{edition}: mission texts")
    demo = parsed["DEMO20.MAP"]
    check(demo.get("Basic", "Player") == "DemoHouse" and demo.get("Basic", "NewINIFormat") == "4", f"{edition}: [Basic]")
    check(demo.has_option("Basic", "Name"), f"{edition}: [Basic] Name")
    # All off but the resource's growth, which the skirmish turns on.
    check(len(demo.options("SpecialFlags")) == 13 and
          all(demo.get("SpecialFlags", k) == ("yes" if k == "VerditeGrows" else "no")
              for k in demo.options("SpecialFlags")), f"{edition}: flags off")
    check(demo.get("Waypoints", "0") == "20020", f"{edition}: waypoint 0")
    # Credits in hundreds: 3,000.
    check(demo.get("Houses", "0") == "DemoHouse" and demo.get("DemoHouse", "Country") == "DemoHouse" and
          demo.get("DemoHouse", "Credits") == "30", f"{edition}: houses")
    check(not demo.has_section("Lighting"), f"{edition}: no [Lighting]")
    check(demo.get("Map", "Size") == "0,0,20,20" and demo.get("Map", "LocalSize") == "1,1,18,18", f"{edition}: [Map]")
    # The map tests' ground without its raised patch: three entries.
    check(demo.options("IsoMapPack5") == ["1", "2", "3"], f"{edition}: the packed ground's three entries")
    rules = parsed[f"RULES{md}.INI"]
    art = parsed[f"ART{md}.INI"]
    check(all(art.get(n[:-4], "Theater", fallback="") == "yes" for n in sorted(names) if n.startswith("DVERD")),
          f"{edition}: the resource pictures are theater art")
    check(all(rules.has_section(s) for s in ("Colors", "Countries", "Sides", "Maximums")), f"{edition}: rules")
    check_vehicles(rules, art, names, edition)
    check_aircraft(rules, art, names, edition)
    check_soldiers(rules, art, names, edition, qm)
    check_combat(rules, art, names, edition)
    check_debris(rules, names, edition, qm)
    check_armed_buildings(rules, art, demo, edition)
    check_destruction(rules, edition)
    check_skirmish(demo, rules, edition)
    speech = parsed["EVAMD.INI" if qm else "VUZ.INI"]
    spoken = check_speech(speech, names, f"AUDIO{md}.MIX", edition, qm)
    check(contents[f"AUDIO{md}.MIX"] == {"audio.idx", "audio.bag"} | spoken, f"{edition}: AUDIO{md}.MIX contents")
    check_sound(rules, parsed[f"SOUND{md}.INI"], names, edition)
    check_themes(parsed[f"THEME{md}.INI"], names, f"THEME{md}.MIX", edition)
    check(contents[f"THEME{md}.MIX"] == set(THEME_FILES), f"{edition}: THEME{md}.MIX contents")

    # The string file: its header and the labels it holds.
    csf = loose["tv2md.csf" if qm else "tv2.csf"]
    magic, version, labels, values = struct.unpack_from("<4sIII", csf, 0)
    check(magic == b" FSC" and version == 3 and labels == values and labels > 20, f"{edition}: string file header")
    held = csf_labels(csf)
    absent = sorted(label for label in ENGINE_LABELS if label.upper() not in held)
    check(len(ENGINE_LABELS) > 900 and not absent, f"{edition}: the string file lacks the engine's labels {absent}")

    check_recording(loose["RECORD.BIN"], qm, demo_orders.FRAMES, 0x1234, edition)


def code_only(text):
    """C++ source without its comments; string and character literals kept whole."""
    out = []
    i = 0
    while i < len(text):
        c = text[i]
        if c in "\"'":
            j = i + 1
            while j < len(text) and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith("//", i):
            end = text.find("\n", i)
            i = len(text) if end < 0 else end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            i = len(text) if end < 0 else end + 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def engine_labels(root):
    """The labels the engine asks the string file for by name: each literal "TXT_..." or
    "Group:Name" of its code. The movies list makes "Name:All01" to "Name:All12" (and the same of
    "Name:Sov") from a stem it stringizes the number onto."""
    label = re.compile(r'"(TXT_[A-Z0-9_]+|[A-Za-z]+:[A-Za-z0-9_]+)"')
    found = set()
    for folder, _, files in os.walk(root):
        for name in files:
            if name.endswith((".cpp", ".h")):
                with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                    found.update(label.findall(code_only(f.read())))
    for stem in ("Name:All", "Name:Sov"):
        if stem in found:
            found.discard(stem)
            found.update(f"{stem}{n:02d}" for n in range(1, 13))
    return found


ENGINE_LABELS = engine_labels(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "engine"))


def csf_labels(csf):
    """The upper-cased names of a string file's labels (the engine looks them up blind to case)."""
    count = struct.unpack_from("<I", csf, 8)[0]
    at = 24
    names = set()
    for _ in range(count):
        _, values, length = struct.unpack_from("<III", csf, at)
        at += 12
        names.add(csf[at:at + length].decode("ascii").upper())
        at += length
        for _ in range(values):
            tag, units = struct.unpack_from("<II", csf, at)
            at += 8 + 2 * units
            if tag == 0x53545257:  # "WRTS": an extra narrow value follows
                at += 4 + struct.unpack_from("<I", csf, at)[0]
    return names


def check_logo(bink, vqa, library, edition):
    """The start-up logo: a Bink movie of 61 frames at 30 a second with one 22,050 Hz track, a VQA
    movie of 30 frames at 15 a second with 16-bit sound, both 640 x 400, and a codec library that
    holds the Bink code tables at 4,096."""
    check(bink[:4] == b"BIKi", f"{edition}/LOGO.BIK: a Bink movie")
    frames, _, _, width, height, rate, scale, _, tracks = struct.unpack_from("<9I", bink, 8)
    check((frames, width, height, rate, scale, tracks) == (61, 640, 400, 30, 1, 1),
          f"{edition}/LOGO.BIK: {frames} frames of {width} x {height} at {rate}/{scale}, {tracks} tracks")
    check(vqa[:4] == b"FORM" and vqa[8:16] == b"WVQAVQHD", f"{edition}/LOGO.VQA: a VQA movie")
    _, _, vframes, vwidth, vheight, _, _, fps = struct.unpack_from("<HHHHHBBB", vqa, 20)
    vrate, channels, bits = struct.unpack_from("<HBB", vqa, 20 + 24)
    check((vframes, vwidth, vheight, fps, vrate, channels, bits) == (30, 640, 400, 15, 22050, 1, 16),
          f"{edition}/LOGO.VQA: {vframes} frames of {vwidth} x {vheight} at {fps}, {vrate} Hz {bits}-bit")
    check(len(library) == 65536 and library[4096:4112] == bytes(range(16)),
          f"{edition}/BINKW32.DLL: the first code table at 4,096")


def check_briefing_movie(vqa, edition):
    """DEMODROP's briefing movie: a VQA movie of 30 frames at 15 a second, 640 x 400, in the 15-bit
    colour mode (1), without sound."""
    check(vqa[:4] == b"FORM" and vqa[8:16] == b"WVQAVQHD", f"{edition}/DEMOBRF.VQA: a VQA movie")
    _, flags, frames, width, height, _, _, fps = struct.unpack_from("<HHHHHBBB", vqa, 20)
    mode = vqa[20 + 32]
    check((frames, width, height, fps, flags & 1, mode) == (30, 640, 400, 15, 0, 1),
          f"{edition}/DEMOBRF.VQA: {frames} frames of {width} x {height} at {fps}, flags {flags}, mode {mode}")


def check_coop_campaign(loose, parsed, pack, edition):
    """The co-operative campaign: the modes file offers battle (number 1, the standard maps, the
    built-in mode's values) and the co-operative mode (7, the "coop" maps); the campaign list's one
    campaign DEMOCOOP plays DEMOCO1 then DEMOCO2, both listed for that mode with four starts."""
    md = "MD" if edition == "qm" else ""
    files = {}
    for name in (f"MPModes{md}.ini", f"CoopCamp{md}.ini"):
        text = ini_text(loose.get(name, b""))
        check(text.endswith("\r\n") and "\n" not in text.replace("\r\n", ""), f"{edition}/{name}: CR LF lines")
        files[name] = parse_ini(text, f"{edition}/{name}")
    modes, camps = files[f"MPModes{md}.ini"], files[f"CoopCamp{md}.ini"]
    if modes is None or camps is None or pack is None:
        check(False, f"{edition}: the modes file, the campaign list and the map list read")
        return
    check(modes.items("Battle") == [("1", "GUI:Battle,GUI:BattleDescription,MPBattle.ini,standard,true")],
          f"{edition}: [Battle] 1 is the built-in battle mode")
    check([k for k, _ in modes.items("Cooperative")] == ["7"] and
          modes.get("Cooperative", "7").split(",")[3] == "coop", f"{edition}: [Cooperative] 7 plays the coop maps")
    check(pack.items("MultiMaps")[2:] == [("3", "DEMOCO1"), ("4", "DEMOCO2")], f"{edition}: [MultiMaps] 3, 4")
    check(camps.items("Campaigns") == [("1", "DEMOCOOP")], f"{edition}: one campaign")
    check(camps.get("DEMOCOOP", "NumberOfCampaignMaps", fallback="") == "2" and
          [camps.get("DEMOCOOP", f"Map{k}", fallback="") for k in (1, 2)] == ["DEMOCO1", "DEMOCO2"],
          f"{edition}: DEMOCOOP plays DEMOCO1 then DEMOCO2")
    for name in ("DEMOCO1", "DEMOCO2"):
        check(pack.get(name, "GameMode", fallback="") == "coop", f"{edition}: {name} is a coop map")
        m = parsed.get(name + ".MAP")
        check(m is not None and m.options("Waypoints") == ["0", "1", "2", "3"], f"{edition}/{name}.MAP: four starts")
        # No type but the base vehicle starts there: a house's army could stand on another's yard.
        starting = [t for t in ("DEMOTANK", "DTANK", "DHARV", "DHEAVY", "DEMOINF", "DGI", "DENGI")
                    if m is None or m.get(t, "AllowedToStartInMultiplayer", fallback="yes") != "no"]
        check(not starting, f"{edition}/{name}.MAP: {starting} may start there")
    # The first map's trigger wins it at 13 seconds (action 1); the second's loses it at 20
    # (action 2) unless the players' first house has a yard (event 32, building type 0) before.
    for name, triggers in (("DEMOCO1", (("DEMOCOW1", "1,13,0,13", "1,1,0,0,0,0,0,0,A"),)),
                           ("DEMOCO2", (("DEMOCOL2", "1,13,0,20", "1,2,0,0,0,0,0,0,A"),
                                        ("DEMOCOW2", "1,32,0,0", "1,1,0,0,0,0,0,0,A")))):
        m = parsed.get(name + ".MAP")
        check(m is not None and m.options("Triggers") == [t[0] for t in triggers],
              f"{edition}/{name}.MAP: the triggers {[t[0] for t in triggers]}")
        for trigger, event, action in triggers:
            check(m is not None and m.get("Events", trigger, fallback="") == event and
                  m.get("Actions", trigger, fallback="") == action,
                  f"{edition}/{name}.MAP: the trigger {trigger} with event {event} and action {action}")
    rules = parsed.get(f"RULES{'MD' if edition == 'qm' else ''}.INI")
    check(rules is not None and rules.get("BuildingTypes", "1", fallback="") == "DEMOYARD",
          f"{edition}: building type 0 is DEMOYARD")


def check_multiplayer_maps(parsed, pack, edition):
    """The skirmish set-up's map list: DEMOMP2 of two starts first, then DEMOMP8 of eight, the same
    ground with the first two starts where DEMOMP2 has them and six more, all on different cells."""
    check(pack is not None and pack.items("MultiMaps")[:2] == [("1", "DEMOMP2"), ("2", "DEMOMP8")],
          f"{edition}: [MultiMaps] 1=DEMOMP2, 2=DEMOMP8")
    if pack is None:
        return
    for name, players in (("DEMOMP2", "2"), ("DEMOMP8", "8")):
        check(pack.get(name, "MinPlayers", fallback="") == "2" and pack.get(name, "MaxPlayers", fallback="") == players,
              f"{edition}: {name} for 2 to {players} players")
    two, eight = parsed.get("DEMOMP2.MAP"), parsed.get("DEMOMP8.MAP")
    check(two is not None and eight is not None, f"{edition}: DEMOMP2.MAP and DEMOMP8.MAP read")
    if two is None or eight is None:
        return
    starts = [eight.get("Waypoints", str(n), fallback="") for n in range(8)]
    check(eight.options("Waypoints") == [str(n) for n in range(8)] and len(set(starts)) == 8,
          f"{edition}/DEMOMP8.MAP: eight start waypoints on different cells ({starts})")
    check(starts[:2] == [two.get("Waypoints", "0"), two.get("Waypoints", "1")] == ["21011", "12020"],
          f"{edition}/DEMOMP8.MAP: the first two starts are DEMOMP2's")
    check(all(two.items(s) == eight.items(s) for s in ("Map", "IsoMapPack5", "General", "DMCV")),
          f"{edition}/DEMOMP8.MAP: DEMOMP2's ground and base vehicle")


def shape_frames(data):
    """The shape file's size and its frames as (x, y, width, height, flags, pixels or None)."""
    _, width, height, count = struct.unpack_from("<hhhh", data, 0)
    frames = []
    for f in range(count):
        x, y, w, h, flags = struct.unpack_from("<hhhhB", data, 8 + 24 * f)
        offset = struct.unpack_from("<I", data, 8 + 24 * f + 20)[0]
        plain = data[offset:offset + w * h] if offset and not flags & 2 else None
        frames.append((x, y, w, h, flags, plain))
    return width, height, frames


def check_beacon_shapes(names, cache, edition):
    """The map beacon's marker (an even frame count: plain, then selected) and the radar's pulse lie
    in the cache archive."""
    for name, frames, size in (("PBEACON.SHP", 16, 24), ("RDRBEACN.SHP", 6, 9)):
        archive, data = names.get(name, (None, b""))
        check(archive == cache, f"{edition}/{name}: in {cache}")
        if archive is None:
            continue
        width, height, table = shape_frames(data)
        check(len(table) == frames, f"{edition}/{name}: {frames} frames")
        check(name != "PBEACON.SHP" or len(table) % 2 == 0, f"{edition}/{name}: two halves")
        check(0 < width <= size and 0 < height <= size, f"{edition}/{name}: at most {size} pixels wide and high")


def check_interface_shapes(names, cache, edition):
    """The placement marker, the shroud and fog edges and the shadow lie in the cache archive, where
    the base edition's finder of loaded archives reaches them too: the
    marker's 23 frames (placeable, copy, one per ramp), 47 edge frames of the cell box in plain rows
    holding 254 (left alone) or an alpha value up to 127, frame 15 covering the diamond."""
    for name, frames, size in (("PLACE.SHP", 23, (60, 62)), ("SHROUD.SHP", 47, (60, 30)), ("FOG.SHP", 47, (60, 30)),
                               ("SHADOW.SHP", 1, (60, 30))):
        archive, data = names.get(name, (None, b""))
        check(archive == cache, f"{edition}/{name}: in {cache}")
        if archive is None:
            continue
        width, height, table = shape_frames(data)
        check((width, height, len(table)) == (*size, frames), f"{edition}/{name}: {frames} frames of {size}")
        if name in ("SHROUD.SHP", "FOG.SHP"):
            darkest = 48 if name == "FOG.SHP" else 0
            for f, (x, y, w, h, flags, plain) in enumerate(table):
                ok = (x, y, w, h) == (0, 0, 60, 30) and plain is not None and len(plain) == 1800
                check(ok, f"{edition}/{name}: frame {f} is a plain 60 x 30 box")
                if not ok:
                    continue
                check(all(v == 254 or v <= 127 for v in plain), f"{edition}/{name}: frame {f} values")
                inside = [v for v in plain if v != 254]
                check(len(inside) == 900, f"{edition}/{name}: frame {f} covers the 900 diamond pixels")
                if f == 0:
                    check(set(inside) == {127}, f"{edition}/{name}: frame 0 clears the diamond")
                elif f == 15:
                    check(set(inside) == {darkest}, f"{edition}/{name}: frame 15 covers the diamond")
                else:
                    check(min(inside) < darkest + 16 and max(inside) > min(inside) + 32,
                          f"{edition}/{name}: frame {f} fades")


def check_vehicles(rules, art, names, edition):
    """The tank and the harvester are listed by name, hold their keys and have a voxel model for
    each part they draw, each with its one-frame motion."""
    drive = "{4A582741-9839-11D1-B709-00A024DDAFD1}"
    check(rules.get("VehicleTypes", "DTANK", fallback="") == "DTANK" and
          rules.get("VehicleTypes", "DHARV", fallback="") == "DHARV", f"{edition}: the vehicles are listed")
    tank = {"Crusher": "yes", "Turret": "yes", "Strength": "300", "Speed": "8", "Primary": "DCANNON",
            "Locomotor": drive}
    harvester = {"Harvester": "yes", "Storage": "20", "Dock": "DEMOREFN", "Strength": "600", "Speed": "8",
                 "Locomotor": drive}
    for name, keys in (("DTANK", tank), ("DHARV", harvester)):
        check(all(rules.get(name, k, fallback="") == v for k, v in keys.items()), f"{edition}: [{name}] keys")
        check(art.get(name, "Voxel", fallback="") == "yes", f"{edition}: [{name}] is drawn as voxels")
    for stem in ("DTANK", "DTANKTUR", "DTANKBARL", "DHARV"):
        vxl = names[f"{stem}.VXL"][1]
        hva = names[f"{stem}.HVA"][1]
        check(vxl[:16] == b"Voxel Animation\0" and struct.unpack_from("<I", vxl, 20)[0] == 1,
              f"{edition}: {stem}.VXL is a one-section model")
        check(hva[:16].rstrip(b"\0") == b"MOTION" and struct.unpack_from("<II", hva, 16) == (1, 1)
              and len(hva) == 16 + 8 + 16 + 48, f"{edition}: {stem}.HVA holds one frame of one section")


def check_destruction(rules, edition):
    """Every demo building lets its crew out and leaves rubble; each side's survivor divisor is 250."""
    for name in ("DEMOYARD", "DEMOPOWR", "DEMOBARR", "DEMOWEAP", "DEMOREFN"):
        check(rules.get(name, "Crewed", fallback="") == "yes" and rules.get(name, "LeaveRubble", fallback="") == "yes",
              f"{edition}: [{name}] is crewed and leaves rubble")
    for key in ("AlliedSurvivorDivisor", "SovietSurvivorDivisor", "ThirdSurvivorDivisor"):
        check(rules.get("General", key, fallback="") == "250", f"{edition}: [General] {key}=250")


def check_aircraft(rules, art, names, edition):
    """The gunship is listed by name on the fly locomotor, holds its keys, writes its fly-by keys in
    both sections (the rules' values differ from the art's, so a reader of the wrong one shows), has
    its one-section model and both rotors' shapes, eight frames each."""
    fly = "{4A582746-9839-11D1-B709-00A024DDAFD1}"
    check(rules.get("AircraftTypes", "DHELI", fallback="") == "DHELI", f"{edition}: the gunship is listed")
    keys = {"Landable": "yes", "Primary": "DMISSILE", "Strength": "200", "Locomotor": fly, "FlyBy": "no",
            "FlyBack": "no"}
    check(all(rules.get("DHELI", k, fallback="") == v for k, v in keys.items()), f"{edition}: [DHELI] keys")
    check(art.get("DHELI", "Voxel", fallback="") == "yes" and art.get("DHELI", "FlyBy", fallback="") == "yes" and
          art.get("DHELI", "FlyBack", fallback="") == "yes", f"{edition}: [DHELI] art keys")
    vxl = names["DHELI.VXL"][1]
    hva = names["DHELI.HVA"][1]
    check(vxl[:16] == b"Voxel Animation\0" and struct.unpack_from("<I", vxl, 20)[0] == 1,
          f"{edition}: DHELI.VXL is a one-section model")
    check(hva[:16].rstrip(b"\0") == b"MOTION" and struct.unpack_from("<II", hva, 16) == (1, 1),
          f"{edition}: DHELI.HVA holds one frame of one section")
    for rotor in ("LROTOR.SHP", "RROTOR.SHP"):
        shp = names[rotor][1]
        check(struct.unpack_from("<hhhh", shp, 0) == (0, 40, 20, 8), f"{edition}: {rotor} is eight 40 x 20 frames")
    check(names["LROTOR.SHP"][1] != names["RROTOR.SHP"][1], f"{edition}: the rotors turn against each other")


SEQUENCE_KEYS = ["Ready", "Guard", "Prone", "Walk", "FireUp", "Down", "Crawl", "Up", "FireProne", "Idle1", "Idle2",
                 "Die1", "Die2", "Die3", "Die4", "Die5", "Tread", "Swim", "WetIdle1", "WetIdle2", "WetDie1",
                 "WetDie2", "WetAttack", "Hover", "Fly", "Tumble", "FireFly", "Deploy", "Deployed", "DeployedFire",
                 "DeployedIdle", "Undeploy", "Cheer", "Paradrop", "AirDeathStart", "AirDeathFalling",
                 "AirDeathFinish", "Panic"]
EXPANSION_SEQUENCE_KEYS = ["Shovel", "Carry", "SecondaryFire", "SecondaryProne"]


def check_soldiers(rules, art, names, edition, qm):
    """The rifleman and the engineer are listed by name and hold their keys; their sequence section
    names every sequence of the edition, and every frame it names, in every facing, lies in the
    shape they share."""
    walk = "{4A582744-9839-11D1-B709-00A024DDAFD1}"
    check(rules.get("InfantryTypes", "DGI", fallback="") == "DGI" and
          rules.get("InfantryTypes", "DENGI", fallback="") == "DENGI", f"{edition}: the soldiers are listed")
    gi = {"Primary": "DRIFLE", "Strength": "125", "Locomotor": walk}
    engineer = {"Engineer": "yes", "Image": "DGI", "Locomotor": walk}
    for name, keys in (("DGI", gi), ("DENGI", engineer)):
        check(all(rules.get(name, k, fallback="") == v for k, v in keys.items()), f"{edition}: [{name}] keys")
    check(art.get("DGI", "Sequence", fallback="") == "DGISequence", f"{edition}: the rifleman's sequences")
    keys = SEQUENCE_KEYS + (EXPANSION_SEQUENCE_KEYS if qm else [])
    section = art["DGISequence"] if art.has_section("DGISequence") else {}
    check(sorted(k.lower() for k in section) == sorted(k.lower() for k in keys),
          f"{edition}: the sequence section names the {len(keys)} sequences")
    frames = struct.unpack_from("<hhhh", names["DGI.SHP"][1], 0)[3]
    for key in keys:
        first, count, jump = (int(v) for v in section.get(key, "0,0,0").split(","))
        last = first + count - 1 + 7 * jump
        check(count > 0 and 0 <= first and last < frames, f"{edition}: {key} lies in DGI.SHP ({frames} frames)")


VOICE_LETTERS = "ARK"  # the file names' letter of the Allied, Russian and Kaldor voice sets
THEME_FILES = ["INTRO.WAV", "DEMOTHEME.WAV", "CREDITS.WAV", "SCORE.WAV"]
THEME_PEDAL_HZ = 1250  # the skirmish theme's tone, which tests/demo/demo_sound_check.py listens for
# Every line's pitch lies outside the theme's tone and its tune, and below the die sound's crack.
SPEECH_BAND = (300, 2200)
THEME_CLEAR_HZ = 100


def read_wav(data, where):
    """(rate, samples) of a mono 16-bit PCM file, through python's own WAV reader; None otherwise."""
    try:
        with wave.open(io.BytesIO(data)) as w:
            if (w.getnchannels(), w.getsampwidth(), w.getcomptype()) != (1, 2, "NONE"):
                FAILURES.append(f"{where}: not mono 16-bit PCM")
                return None
            frames = w.readframes(w.getnframes())
            return w.getframerate(), struct.unpack(f"<{len(frames) // 2}h", frames)
    except (wave.Error, EOFError) as error:
        FAILURES.append(f"{where}: {error}")
        return None


def beeps(samples, rate):
    """The beeps of a line: (count, pitch of the first in Hz by its zero crossings)."""
    runs, start, quiet = [], None, 0
    for i, v in enumerate(samples):
        if abs(v) > 1000:
            if start is None:
                start = i
            quiet = 0
        elif start is not None:
            quiet += 1
            if quiet > rate // 100:  # 10 ms of silence ends a beep
                runs.append((start, i - quiet))
                start, quiet = None, 0
    if start is not None:
        runs.append((start, len(samples)))
    if not runs:
        return 0, 0.0
    first, last = runs[0]
    crossings = sum(1 for i in range(first + 1, last) if (samples[i - 1] < 0) != (samples[i] < 0))
    return len(runs), crossings / 2 / ((last - first) / rate)


def goertzel(samples, rate, hz):
    """The power of one frequency in a run of samples, as a fraction of a full-scale sine's."""
    k = 2 * math.cos(2 * math.pi * hz / rate)
    s1 = s2 = 0.0
    for v in samples:
        s1, s2 = v / 32768 + k * s1 - s2, s1
    return (s1 * s1 + s2 * s2 - k * s1 * s2) / (len(samples) / 2) ** 2


def check_speech(speech, names, audio, edition, qm):
    """Every line of the VUZ INI names a file for each voice set of the edition (the base edition
    has no Kaldor key), eight characters at most, which lies in the audio archive as a mono PCM
    WAV file; each line and voice is told apart from every other by its count of beeps and their
    pitch, all clear of the theme's tone and tune and of the die sound. The files' names, for the
    archive's contents."""
    keys = ["Allied", "Russian"] + (["Kaldor"] if qm else [])
    lines = [speech.get("DialogList", k) for k in speech.options("DialogList")]
    check(len(lines) >= 2 and lines[0] == "DemoReady", f"{edition}: the announcer's lines {lines}")
    files, heard = set(), {}
    for line in lines:
        check(speech.get(line, "Type", fallback="") in ("STANDARD", "QUEUE", "INTERRUPT", "QUEUED_INTERRUPT") and
              speech.get(line, "Priority", fallback="") in ("LOW", "NORMAL", "IMPORTANT", "CRITICAL"),
              f"{edition}: [{line}] has a type and a priority")
        check(qm or not speech.has_option(line, "Kaldor"), f"{edition}: [{line}] has no Kaldor key in the base edition")
        for key in keys:
            stem = speech.get(line, key, fallback="")
            name = stem.upper() + ".WAV"
            check(0 < len(stem) <= 8 and names.get(name, ("",))[0] == audio,
                  f"{edition}: [{line}] {key}={stem} names a file of {audio}")
            if name not in names or name in files:
                check(name not in files, f"{edition}: [{line}] {key}: {name} serves another line")
                continue
            files.add(name)
            wav = read_wav(names[name][1], f"{edition}/{name}")
            if wav:
                heard[(line, key)] = beeps(wav[1], wav[0])
    for (line, key), (count, hz) in heard.items():
        check(count >= 1 and SPEECH_BAND[0] < hz < SPEECH_BAND[1] and abs(hz - THEME_PEDAL_HZ) > THEME_CLEAR_HZ,
              f"{edition}: [{line}] {key}: {count} beeps at {hz:.0f} Hz")
        alike = [k for k, (c, f) in heard.items() if k != (line, key) and c == count and abs(f - hz) < 20]
        check(not alike, f"{edition}: [{line}] {key} sounds like {alike}")
    return files


def check_themes(music, names, archive, edition):
    """The front end's INTRO outside the rotation and the skirmish's DEMOTHEME in it, each with its
    file in the theme archive; DEMOTHEME is 30 seconds long and holds its tone in every second,
    well above the level of the frequencies beside it."""
    listed = [music.get("Themes", k) for k in music.options("Themes")]
    # The credits' and the score screen's themes follow, outside the rotation.
    check(listed == ["INTRO", "DEMOTHEME", "CREDITS", "SCORE"], f"{edition}: the themes {listed}")
    for theme, normal in (("INTRO", "no"), ("DEMOTHEME", "yes")):
        check(music.get(theme, "Normal", fallback="") == normal, f"{edition}: [{theme}] Normal={normal}")
        name = music.get(theme, "Sound", fallback="").lstrip("#$").upper() + ".WAV"
        check(names.get(name, ("",))[0] == archive, f"{edition}: [{theme}] Sound names a file of {archive}")
    check(music.get("DEMOTHEME", "Side", fallback="") == "" and music.getint("DEMOTHEME", "Scenario", fallback=0) == 0,
          f"{edition}: DEMOTHEME plays for any side and scenario")
    wav = read_wav(names.get("DEMOTHEME.WAV", ("", b""))[1], f"{edition}/DEMOTHEME.WAV")
    if not wav:
        return
    rate, samples = wav
    check(len(samples) == 30 * rate, f"{edition}: DEMOTHEME.WAV lasts {len(samples) / rate:.2f} s, not 30")
    for second in range(len(samples) // rate):
        window = samples[second * rate:(second + 1) * rate]
        tone = goertzel(window, rate, THEME_PEDAL_HZ)
        beside = max(goertzel(window, rate, THEME_PEDAL_HZ + d) for d in (-150, 150))
        check(tone > 1e-3 and tone > 1000 * beside,
              f"{edition}: DEMOTHEME.WAV second {second}: the tone at {tone:.2e}, beside it {beside:.2e}")


def check_sound(rules, sound, names, edition):
    """The bank's index (version 2, 36-byte entries) lists every sample the sound INI names, PCM and
    IMA among them, each within the bag; the fight's sounds are GLOBAL with MinVolume 50; every
    sound key of the demo types names a listed sound."""
    idx, bag = names["audio.idx"][1], names["audio.bag"][1]
    magic, version, count = struct.unpack_from("<4sII", idx, 0)
    check(version == 2 and len(idx) == 12 + 36 * count, f"{edition}: audio.idx header")
    samples = {}
    for i in range(count if len(idx) == 12 + 36 * count else 0):
        raw, offset, size, rate, flags, block = struct.unpack_from("<16sIIIII", idx, 12 + 36 * i)
        samples[raw.split(b"\0")[0].decode()] = (offset, size, rate, flags)
        check(offset + size <= len(bag) and size > 0, f"{edition}: sample {raw!r} inside the bag")
    check(any(f & 8 for _, _, _, f in samples.values()) and any(not f & 8 for _, _, _, f in samples.values()),
          f"{edition}: the bank holds both PCM and IMA samples")
    listed = [sound.get("SoundList", k) for k in sound.options("SoundList")]
    check(len(listed) == 6 and listed[0] == "DemoBeep", f"{edition}: the sound list {listed}")
    for name in listed:
        for sample in sound.get(name, "Sounds", fallback="").split():
            check(sample in samples, f"{edition}: [{name}] sample {sample} is in the bank")
    for name in ("DemoGun", "DemoDie"):
        check(sound.get(name, "Type", fallback="") == "GLOBAL" and sound.get(name, "MinVolume", fallback="") == "50",
              f"{edition}: [{name}] is heard anywhere")
    keys = [(w, "Report") for w in ("DRIFLE", "DCANNON", "DMISSILE")]
    keys += [(t, k) for t in ("DGI", "DENGI", "DTANK", "DHARV", "DHELI") for k in ("VoiceSelect", "VoiceMove", "DieSound")]
    keys += [(t, "MoveSound") for t in ("DTANK", "DHARV")] + [(t, "CrushSound") for t in ("DGI", "DENGI")]
    keys += [("AudioVisual", "CreateUnitSound"), ("AudioVisual", "BuildingDieSound")]
    for section, key in keys:
        check(rules.get(section, key, fallback="") in listed, f"{edition}: [{section}] {key} names a listed sound")


def check_combat(rules, art, names, edition):
    """The warheads are listed by name; warheads, weapons and projectiles hold their keys; the shell
    has a shape of 32 facings in the cache archive and the rocket a one-section model."""
    check(all(rules.get("Warheads", n, fallback="") == n for n in ("DSA", "DAP", "DHE")),
          f"{edition}: the warheads are listed")
    sections = {
        "DSA": {"CellSpread": "0.5", "Verses": ",".join(["100%"] * 11), "AnimList": "DPIFF"},
        "DAP": {"CellSpread": "1", "PercentAtMax": "0.5", "AnimList": "DEXPS,DEXPM",
                "Verses": "25%,50%,100%,100%,90%,70%,100%,100%,25%,100%,100%"},
        "DHE": {"CellSpread": "1.5", "PercentAtMax": "0.25", "AnimList": "DEXPS,DEXPM,DEXPL"},
        "DRIFLE": {"Damage": "15", "ROF": "20", "Range": "4", "Projectile": "DINVISO", "Warhead": "DSA",
                   "Anim": "DMUZZLE"},
        "DCANNON": {"Damage": "60", "ROF": "50", "Range": "5.75", "Projectile": "DSHELL", "Warhead": "DAP",
                    "Anim": "DGUNFIRE"},
        "DMISSILE": {"Damage": "40", "ROF": "60", "Range": "6", "Speed": "30", "Burst": "2",
                     "Projectile": "DROCKET", "Warhead": "DHE"},
        "DINVISO": {"Inviso": "yes"},
        "DSHELL": {"Arcing": "yes", "Image": "DSHELL"},
        "DROCKET": {"ROT": "8", "Image": "DROCKET"},
    }
    for name, keys in sections.items():
        check(all(rules.get(name, k, fallback="") == v for k, v in keys.items()), f"{edition}: [{name}] keys")
    check(rules.get("AudioVisual", "Gravity", fallback="") == "6", f"{edition}: [AudioVisual] Gravity")
    check(art.get("DSHELL", "Rotates", fallback="") == "yes", f"{edition}: the shell's art")
    check(all(art.get("DROCKET", k, fallback="") == v for k, v in
              (("Voxel", "yes"), ("Trailer", "DSMOKE"), ("SpawnDelay", "3"))), f"{edition}: the rocket's art")
    archive, shell = names["DSHELL.SHP"]
    check(archive.startswith("CACHE") and struct.unpack_from("<hhhh", shell, 0)[3] == 32,
          f"{edition}: DSHELL.SHP holds 32 facings in the cache archive")
    vxl, hva = names["DROCKET.VXL"][1], names["DROCKET.HVA"][1]
    check(vxl[:16] == b"Voxel Animation\0" and struct.unpack_from("<I", vxl, 20)[0] == 1 and
          struct.unpack_from("<II", hva, 16) == (1, 1), f"{edition}: the rocket's one-section model")


def check_debris(rules, names, edition, qm):
    """The voxel debris is listed by name with its keys and its one-section model; the tank throws
    it, and in the expansion the high-explosive warhead as well."""
    check(rules.get("VoxelAnims", "DDEBRIS", fallback="") == "DDEBRIS", f"{edition}: the debris is listed")
    keys = {"Duration": "40", "Elasticity": "0.6", "MaxXYVel": "6", "MinZVel": "4", "MaxZVel": "9",
            "BounceAnim": "DPIFF", "TrailerAnim": "DSMOKE", "ExpireAnim": "DEXPS", "Damage": "10",
            "DamageRadius": "96", "Warhead": "DSA"}
    check(all(rules.get("DDEBRIS", k, fallback="") == v for k, v in keys.items()), f"{edition}: [DDEBRIS] keys")
    throws = {"DebrisTypes": "DDEBRIS", "MinDebris": "1", "MaxDebris": "3", "DebrisMaximums": "2"}
    for section, wanted in (("DTANK", True), ("DHE", qm)):
        held = all(rules.get(section, k, fallback="") == v for k, v in throws.items())
        check(held == wanted, f"{edition}: [{section}] debris keys {'missing' if wanted else 'present'}")
    vxl, hva = names["DDEBRIS.VXL"], names["DDEBRIS.HVA"]
    check(vxl[0] == "VANQUEL.MIX" and vxl[1][:16] == b"Voxel Animation\0" and
          struct.unpack_from("<I", vxl[1], 20)[0] == 1, f"{edition}: DDEBRIS.VXL is a one-section model")
    check(struct.unpack_from("<II", hva[1], 16) == (1, 1), f"{edition}: DDEBRIS.HVA holds one frame of one section")


def check_armed_buildings(rules, art, demo, edition):
    """The cannon tower and the prism tower are listed, armed with the cannon and never buildable;
    the prism keys of [General] name the prism tower; neither stands on the demo's map."""
    listed = [rules.get("BuildingTypes", k) for k in rules.options("BuildingTypes")]
    check("DEMOTOWR" in listed and "DEMOPRSM" in listed, f"{edition}: the armed buildings are listed")
    tower = {"Turret": "yes", "TurretAnimIsVoxel": "yes", "Primary": "DCANNON", "Power": "-20", "TechLevel": "-1"}
    prism = {"Primary": "DCANNON", "Secondary": "DCANNON", "TechLevel": "-1"}
    for name, keys in (("DEMOTOWR", tower), ("DEMOPRSM", prism)):
        check(all(rules.get(name, k, fallback="") == v for k, v in keys.items()), f"{edition}: [{name}] keys")
        check(art.get(name, "Foundation", fallback="") == "1x1", f"{edition}: [{name}] is 1x1")
    check(art.get("DEMOPRSM", "DelayedFireDelay", fallback="") == "6", f"{edition}: the prism's delay")
    general = {"PrismType": "DEMOPRSM", "PrismSupportMax": "2", "PrismSupportModifier": "1.5"}
    check(all(rules.get("General", k, fallback="") == v for k, v in general.items()), f"{edition}: prism keys")
    placed = " ".join(demo.get("Structures", k) for k in demo.options("Structures")) if demo.has_section(
        "Structures") else ""
    check("DEMOTOWR" not in placed and "DEMOPRSM" not in placed, f"{edition}: not on the demo's map")


# The two bases and armies of DEMO20, by house: buildings by top-left cell, soldiers with their spots.
SKIRMISH = {
    "DemoHouse": {"Structures": [("DEMOYARD", 10, 21), ("DEMOWEAP", 14, 21), ("DEMOPOWR", 13, 25),
                                 ("DEMOBARR", 16, 26)],
                  "Units": [("DTANK", 11, 19), ("DTANK", 13, 19), ("DHARV", 18, 18)],
                  "Infantry": [("DGI", 15, 29, 2), ("DGI", 15, 29, 3), ("DGI", 15, 29, 4), ("DGI", 17, 29, 2),
                               ("DGI", 17, 29, 3)],
                  "Aircraft": [("DHELI", 9, 19)]},
    "DemoRival": {"Structures": [("DEMOYARD", 21, 10), ("DEMOWEAP", 25, 14), ("DEMOPOWR", 18, 9),
                                 ("DEMOBARR", 22, 14)],
                  "Units": [("DTANK", 20, 15), ("DTANK", 24, 18), ("DHARV", 21, 21)],
                  "Infantry": [("DGI", 20, 14, 2), ("DGI", 20, 14, 3), ("DGI", 20, 14, 4), ("DGI", 20, 17, 2),
                               ("DGI", 20, 17, 3)],
                  "Aircraft": [("DHELI", 25, 10)]},
}


def lcw_decode(data):
    """One LCW block: literals, fills and copies from an absolute or a relative position."""
    out = bytearray()
    at = 0
    while at < len(data):
        command = data[at]
        at += 1
        if command == 0x80:
            break
        if command < 0x80:
            count, offset = ((command >> 4) & 7) + 3, ((command & 0x0F) << 8) | data[at]
            at += 1
            for _ in range(count):
                out.append(out[len(out) - offset])
        elif command < 0xC0:
            out += data[at:at + (command & 0x3F)]
            at += command & 0x3F
        elif command == 0xFE:
            count, value = int.from_bytes(data[at:at + 2], "little"), data[at + 2]
            at += 3
            out += bytes([value]) * count
        else:
            if command == 0xFF:
                count = int.from_bytes(data[at:at + 2], "little")
                at += 2
            else:
                count = (command & 0x3F) + 3
            position = int.from_bytes(data[at:at + 2], "little")
            at += 2
            for i in range(count):
                out.append(out[position + i])
    return bytes(out)


def unpack_section(parser, section):
    """A packed section's bytes: base64 entries 1, 2, ..., then blocks of packed and unpacked sizes."""
    packed = base64.b64decode("".join(parser.get(section, str(k)) for k in range(1, len(parser.options(section)) + 1)))
    out = bytearray()
    at = 0
    while at + 4 <= len(packed):
        size, plain = int.from_bytes(packed[at:at + 2], "little"), int.from_bytes(packed[at + 2:at + 4], "little")
        block = lcw_decode(packed[at + 4:at + 4 + size])
        if len(block) != plain:
            return None
        out += block
        at += 4 + size
    return bytes(out)


def check_skirmish(demo, rules, edition):
    """The rival house, both houses' objects as the layout places them, and the resource field."""
    check(rules.get("Countries", "2", fallback="") == "DemoRival", f"{edition}: the rival country")
    check(rules.get("Sides", "DemoSide", fallback="").split(",") == ["DemoHouse", "DemoRival"], f"{edition}: the side")
    check(demo.get("Houses", "1", fallback="") == "DemoRival" and demo.get("DemoRival", "Country", fallback="") ==
          "DemoRival" and demo.get("DemoRival", "Credits", fallback="") == "30", f"{edition}: the rival house")
    # Each house in a colour of its own, a third of the hue circle apart (hue of 256 steps).
    colours = {house: demo.get(house, "Color", fallback="") for house in ("DemoHouse", "DemoRival")}
    check(colours == {"DemoHouse": "DemoRed", "DemoRival": "DemoBlue"}, f"{edition}: the houses' colours {colours}")
    hues = [int(rules.get("Colors", c, fallback="-1,0,0").split(",")[0]) for c in colours.values()]
    check(min(hues) >= 0 and min(abs(hues[0] - hues[1]), 256 - abs(hues[0] - hues[1])) * 360 // 256 >= 60,
          f"{edition}: the houses' hues {hues} lie at least 60 degrees apart")
    # Every building reveals its base from the start; the power plants' light walls let the tanks'
    # shells through whole.
    for name in ("DEMOYARD", "DEMOPOWR", "DEMOBARR", "DEMOWEAP", "DEMOREFN"):
        check(int(rules.get(name, "Sight", fallback="0")) > 0, f"{edition}: [{name}] has a Sight")
    check(rules.get("DEMOPOWR", "Armor", fallback="") == "wood", f"{edition}: [DEMOPOWR] Armor=wood")
    found = {house: {section: [] for section in lists} for house, lists in SKIRMISH.items()}
    for section in ("Structures", "Units", "Infantry", "Aircraft"):
        for key in demo.options(section):
            fields = demo.get(section, key).split(",")
            spot = (int(fields[5]),) if section == "Infantry" else ()
            if fields[0] in found:
                found[fields[0]][section].append((fields[1], int(fields[3]), int(fields[4])) + spot)
            check(fields[2] == "256", f"{edition}: [{section}] {key} at full health")
    for house, lists in SKIRMISH.items():
        for section, expected in lists.items():
            check(found[house][section] == expected, f"{edition}: {house}'s [{section}] {found[house][section]}")
    overlays, stages = unpack_section(demo, "OverlayPack"), unpack_section(demo, "OverlayDataPack")
    # The two fields, five cells square: the player's from (17, 20), the rival's from (15, 12).
    field = {y * 512 + x for left, top in ((17, 20), (15, 12)) for y in range(top, top + 5)
             for x in range(left, left + 5)}
    check(overlays is not None and len(overlays) == 512 * 512 and
          all(overlays[i] == (27 if i in field else 0xFF) for i in range(len(overlays))),
          f"{edition}: overlay 27 on the two fields and none elsewhere")
    # A field cell's stage by its neighbours in the field, the base edition's table; none elsewhere.
    table = (0, 1, 3, 4, 6, 7, 8, 10, 11)

    def stage(i):
        if i not in field:
            return 0
        x, y = i % 512, i // 512
        return table[sum((y + dy) * 512 + x + dx in field for dy in (-1, 0, 1) for dx in (-1, 0, 1)
                         if (dx, dy) != (0, 0))]
    check(stages is not None and len(stages) == 512 * 512 and all(stages[i] == stage(i) for i in range(len(stages))),
          f"{edition}: the field's stages 4 at its corners, 7 on its edges, 11 inside, 0 elsewhere")
    check_harvest(rules, stages, edition)


def check_harvest(rules, stages, edition):
    """python3's estimate of a computer house's harvester from the generated values: sent on its
    house's first turn (frame 0) from the player's harvester's cell (18, 18) to the field's edge
    (18, 20), it drives at half its top speed (the rules' Speed as a percentage of 256 leptons x
    5 / 64, the drive's starts and turns), gathers a unit every 9 stages of the load rate plus the
    mission's frame, the cell's stage in units before it moves one cell on, drives back to a
    refinery of its base at most REFINERY_REACH cells from the field, turns (at most 4 looks 5
    frames apart) and unloads its whole hold of the one kind in one stage of the dump rate. It fills
    and unloads once within the first half of the recording."""
    general = {k: rules.get("General", k, fallback="") for k in
               ("HarvesterLoadRate", "HarvesterDumpRate", "VerditeShortScan", "VerditeLongScan",
                "HarvesterTooFarDistance")}
    check(general == {"HarvesterLoadRate": "1", "HarvesterDumpRate": "0.01", "VerditeShortScan": "1536",
                      "VerditeLongScan": "4096", "HarvesterTooFarDistance": "10"}, f"{edition}: [General] harvest keys")
    check(rules.get("DEMOREFN", "DockUnload", fallback="") == "yes", f"{edition}: the refinery takes harvesters")
    top = min(int(rules.get("DHARV", "Speed")) * 0x147B00 >> 19, 255)
    speed = top / 2
    storage = int(rules.get("DHARV", "Storage"))
    load = int(general["HarvesterLoadRate"])
    dump = int(float(general["HarvesterDumpRate"]) * 900)

    def drive(a, b):
        steps = max(abs(a[0] - b[0]), abs(a[1] - b[1]))
        straight = abs(abs(a[0] - b[0]) - abs(a[1] - b[1]))
        return ((steps - straight) * 362 + straight * 256) / speed

    frame = drive((18, 18), (18, 20))
    held, cell = 0, (18, 20)
    while held < storage:
        take = min(stages[cell[1] * 512 + cell[0]], storage - held)
        frame += take * (9 * load + 1)
        held += take
        if held < storage:
            cell = (cell[0], cell[1] + 1)
            frame += drive((0, 0), (0, 1))
    full = frame
    frame += drive(cell, (cell[0] - REFINERY_REACH, cell[1])) + 4 * 5 + dump + 1
    check(full < frame < demo_orders.FRAMES // 2, f"{edition}: the harvester fills by {full:.0f} and unloads by "
          f"{frame:.0f}, within the first half of the recording's {demo_orders.FRAMES} frames")


# The farthest a computer base's refinery stands from the field, in cells: the yard's reach on the
# demo map.
REFINERY_REACH = 15


def check_random_maps(loose, edition):
    """The generator's configuration and a seed file for each map type, as the seed file's writer
    lays it out: the settings record's keys in its order, two players, the demo's one theater."""
    md = "MD" if edition == "qm" else ""
    config = parse_ini(ini_text(loose[f"RMG{md}.INI"]), f"{edition}/RMG{md}.INI")
    lists = {"TemperateAmbientLight": 4, "SnowAmbientLight": 4, "RMGLevelLightSettings": 4,
             "TemperateAmbientRed": 4, "TemperateAmbientGreen": 4, "TemperateAmbientBlue": 4,
             "SnowAmbientRed": 4, "SnowAmbientGreen": 4, "SnowAmbientBlue": 4,
             "RMGVegetationMinimums": 5, "RMGVegetationMaximums": 5}
    for key, count in lists.items():
        check(len(config.get("General", key, fallback="").split(",")) == count, f"{edition}: RMG {key}")
    check(all(config.has_option("General", k) for k in ("MaxTrees", "RMGMinimumVerdite", "RMGMaximumVerdite")),
          f"{edition}: RMG counts")
    keys = ["Description", "Width", "Height", "NumPlayers", "Seed", "MapType", "Theater", "Time", "RegionSize",
            "Ruggedness", "Accessibility", "WaterAmount", "Verdite", "VerditeLayout", "Vegetation", "UrbanPresence",
            "Resources"]
    for kind, water in enumerate((80, 20, 70, 40, 30)):
        name = f"DEMORMG{kind}.SED"
        seed = parse_ini(ini_text(loose[name]), f"{edition}/{name}")
        check(seed.sections() == ["RandomMap"] and seed.options("RandomMap") == keys, f"{edition}/{name}: layout")
        values = {k: seed.get("RandomMap", k) for k in keys[1:]}
        check((values["MapType"], values["NumPlayers"], values["Width"], values["Theater"], values["WaterAmount"],
               values["Ruggedness"], values["Resources"], values["Verdite"], values["Vegetation"]) ==
              (str(kind), "2", "0", "0", str(water), "50", "1", "20", "40"), f"{edition}/{name}: settings")


def check_theater(control, tiles, names, edition):
    """Every tile the control file's sets name is in the tile archive with a sound header, every
    other tile file is a variant of one of them, and the theater's palette and shapes are there."""
    sets = sorted(s for s in control.sections() if s.startswith("TileSet"))
    check([s[7:] for s in sets] == [f"{n:04d}" for n in range(len(sets))] and len(sets) == 21,
          f"{edition}: twenty-one tile sets numbered from 0")
    main = set()
    for section in sets:
        stem = control.get(section, "FileName")
        for number in range(1, control.getint(section, "TilesInSet") + 1):
            main.add(f"{stem}{number:02d}.HEA")
    check(main <= tiles, f"{edition}: tiles missing {sorted(main - tiles)}")
    shapes = {"ISOHEA.PAL", "C_SHADOW.SHP"} | {f"SLOP0{n}Z.HEA" for n in range(1, 5)}
    check(shapes <= tiles, f"{edition}: theater palette and shapes")
    variants = tiles - main - shapes
    check(all(v[:-5] + ".HEA" in main for v in variants) and variants, f"{edition}: variants {sorted(variants)}")
    for name in sorted(main | variants):
        data = names[name][1]
        width, height, cell_width, cell_height = struct.unpack_from("<iiii", data, 0)
        table_end = 16 + 4 * width * height
        check(0 < width < 256 and 0 < height < 256 and (cell_width, cell_height) == (60, 30) and
              table_end <= len(data), f"{edition}/{name}: tile header")
        offsets = struct.unpack_from(f"<{width * height}I", data, 16)
        check(all(o == 0 or table_end <= o <= len(data) - 52 - 900 for o in offsets), f"{edition}/{name}: records")


def check_recording(data, qm, frames, seed, where):
    options = 176 if qm else 164
    head = 280 + options + 8
    check(head == (464 if qm else 452), f"{where}: header size")
    orders = {f: o for f, o in demo_orders.expected_orders().items() if f < frames}
    size = head + 28 * frames + demo_orders.EVENT_SIZE * sum(len(o) for o in orders.values())
    check(len(data) == size, f"{where}: RECORD.BIN is {len(data)} bytes, not {size}")
    build, seed_read, number = struct.unpack_from("<iIi", data, 0)
    check((build, seed_read, number) == (10, seed, 1), f"{where}: BuildLevel, Seed, ScenarioNumber")
    check(data[12:272] == b"DEMO20.MAP".ljust(260, b"\0"), f"{where}: FileName")
    whom, special = struct.unpack_from("<iI", data, 272)
    check((whom, special) == (0, 0x8088), f"{where}: Whom, Special")
    o = 280
    # The settings record at Windows 32-bit alignment.
    fields = {"GameSpeed": (0, "<i", 0), "Difficulty": (4, "<i", 2), "ScrollRate": (16 if qm else 12, "<i", 3),
              "ScreenWidth": (36 if qm else 32, "<i", 800 if qm else 640),
              "ScreenHeight": (40 if qm else 36, "<i", 600 if qm else 480),
              "SoundVolume": (56 if qm else 44, "<f", struct.unpack("<f", struct.pack("<f", 0.7))[0]),
              "VoiceVolume": (60 if qm else 48, "<f", struct.unpack("<f", struct.pack("<f", 0.7 if qm else 1.0))[0]),
              "SoundLatency": (72 if qm else 60, "<H", 9), "Socket": (74 if qm else 62, "<H", 0xFFFF),
              "SovietMovieLevel": (76 if qm else 64, "<i", -1)}
    if qm:
        fields.update({"CampDifficulty": (8, "<i", 0), "MenuWidth": (44, "<i", 800), "MenuHeight": (48, "<i", 600)})
    for field, (at, form, value) in fields.items():
        check(struct.unpack_from(form, data, o + at)[0] == value, f"{where}: {field} at {280 + at}")
    dest = 88 if qm else 76
    check(data[o + dest:o + dest + 64] == bytes(64), f"{where}: DestNet empty")
    keys = struct.unpack_from("<6i", data, o + dest + 64)
    check(keys == (0x12, 0x12, 0x11, 0x11, 0x10, 0x10), f"{where}: modifier keys at {280 + dest + 64}")
    check(dest + 64 + 24 == options, f"{where}: the record ends after the keys")
    check(data[o + options:head] == bytes(8), f"{where}: 8 zero bytes after the record")
    # Each frame keeps the view on the battlefield's middle (x 0, y 532), selects nothing and
    # carries DemoHouse's orders of that frame (none), as python works them out.
    records = demo_orders.read_frames(data, qm)
    check(records is not None and len(records) == frames, f"{where}: {frames} whole frame records")
    at = head
    for frame, events in enumerate(records or []):
        if data[at:at + 24] != struct.pack("<ii", 0, 532) + bytes(16):
            check(False, f"{where}: frame {frame} is not the middle of the map with nothing selected")
            break
        at += 28 + demo_orders.EVENT_SIZE * len(events)
        want = [(kind, 0, frame, fields) for kind, fields in orders.get(frame, [])]
        got = [(kind, house, stamped, fields[:4] if kind == demo_orders.MEGAMISSION else fields)
               for kind, house, stamped, fields, _ in events]
        check(got == want, f"{where}: frame {frame} carries {got}, not {want}")
        for kind, _, _, fields, _ in events:
            if kind == demo_orders.MEGAMISSION:
                check(fields[4:] == ((0, 0), 0, 0), f"{where}: frame {frame}: a follow target or flags")
    check(sum(len(events) for events in records or []) == 0, f"{where}: the recording carries orders")


def main():
    tool = os.path.abspath(sys.argv[1])
    with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
        first = run(tool, os.path.join(a, "demo"), a, "UTC")
        check(first.returncode == 0 and first.stderr == "", f"first run: {first.returncode} {first.stderr}")
        # Another working folder, a relative output path, another time zone and locale.
        second = run(tool, "demo", b, "NZST-12:45NZDT", ())
        check(second.returncode == 0, f"second run: {second.returncode} {second.stderr}")
        one, two = tree(os.path.join(a, "demo")), tree(os.path.join(b, "demo"))
        check(one == two and len(one) > 30, "two runs give identical trees")
        # The set the other checks copy, made once for the run (share_demo_data.py), perhaps by
        # the other build's generator: the same bytes as this one writes.
        if len(sys.argv) > 2:
            shared = os.path.realpath(sys.argv[2])
            check(tree(shared) == one, f"the shared set {shared} is what this generator writes")
        # Its own earlier output is written again, to the same bytes.
        again = run(tool, os.path.join(a, "demo"), b, "Asia/Kolkata")
        check(again.returncode == 0 and tree(os.path.join(a, "demo")) == one, "a run over its own output")
        for edition in ("tv2", "qm"):
            check_edition(os.path.join(a, "demo", edition), edition)

        # A shorter recording and another seed.
        short = run(tool, os.path.join(a, "short"), a, "UTC", ("--frames", "3", "--seed", "4661"))
        check(short.returncode == 0, f"--frames 3: {short.stderr}")
        for edition, qm in (("tv2", False), ("qm", True)):
            data = open(os.path.join(a, "short", edition, "RECORD.BIN"), "rb").read()
            check(len(data) == (464 if qm else 452) + 84, f"{edition}: --frames 3 size {len(data)}")
            check_recording(data, qm, 3, 4661, f"{edition} --frames 3")

        # Folders it did not write are refused with one line and left as they were.
        foreign = os.path.join(b, "foreign")
        os.makedirs(os.path.join(foreign, "qm"))
        with open(os.path.join(foreign, "qm", "save.sav"), "w") as f:
            f.write("mine")
        with open(os.path.join(b, "demo", "tv2", "note.txt"), "w") as f:
            f.write("mine")
        os.makedirs(os.path.join(b, "other", "maps"))
        for out in (foreign, os.path.join(b, "demo"), os.path.join(b, "other")):
            before = tree(out)
            refused = run(tool, out, b, "UTC")
            check(refused.returncode == 1, f"refusal of {out}: status {refused.returncode}")
            check(refused.stderr.count("\n") == 1 and refused.stderr.startswith("tv2_demodata: "),
                  f"refusal of {out}: one line, not {refused.stderr!r}")
            check(tree(out) == before, f"refusal of {out}: nothing changed")
        for bad in (("--frames",), ("--seed", "x"), ("--frames", "-1"), ("a", "b")):
            result = run(tool, os.path.join(b, "bad"), b, "UTC", bad)
            check(result.returncode == 64 and not os.path.exists(os.path.join(b, "bad")), f"arguments {bad}")
    return report("demo_check", FAILURES)


def report(program, failures):
    """Prints the failures; the status the test ends with."""
    for failure in failures:
        print("FAIL:", failure)
    print(f"{program}: {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
