#!/usr/bin/env python3
"""Independent answers for the scenario record's suites, from python's own INI parser.

crc FIXTURE EXPANSION MOVIES EXTRAS  the bytes the record's CRC share feeds, as hex
roundtrip FIXTURE WRITTEN           every record key of the fixture, compared with the written file
diskfree FOLDER                      free kilobytes of the folder's drive
"""
import configparser
import shutil
import struct
import sys


def parse(path):
    ini = configparser.RawConfigParser(strict=False, interpolation=None, comment_prefixes=(";",),
                                       inline_comment_prefixes=None)
    ini.optionxform = str
    ini.read(path, encoding="latin-1")
    return ini


def as_bool(text):
    return text.strip()[:1].upper() in ("Y", "T", "1")


def as_f32(text):
    return struct.unpack("<f", struct.pack("<f", float(text)))[0]


def crc(fixture, expansion, movies, extras):
    ini = parse(fixture)
    basic = ini["Basic"]
    light = ini["Lighting"]
    names = [m.upper() for m in movies.split(",")]
    extra = dict(item.split("=") for item in extras.split(","))
    out = b""

    def i32(v):
        return struct.pack("<i", v)

    def flag(key):
        return struct.pack("<B", 1 if as_bool(basic.get(key, "no")) else 0)

    def hundredths(key, scale):
        value = as_f32(light[key]) * scale
        return int(value + 0.01) if expansion else int(value)

    out += basic.get("UIName", "").encode("latin-1")
    for key in MOVIE_KEYS:
        out += i32(names.index(basic[key].upper()))
    out += i32(int(extra["player"]))
    out += i32(int(basic["Percent"]))
    out += i32(int(extra["theme"]))
    out += struct.pack("<d", min(as_f32(basic["CarryOverMoney"]), 1.0))
    out += flag("MultiplayerOnly") + flag("TimerInherit")
    out += i32(int(int(basic["CarryOverCap"]) / 100))
    out += flag("EndOfGame")
    out += i32(int(extra["campaign"]))
    for key in ("SkipScore", "OneTimeOnly", "SkipMapSelect", "FillSilos", "IgnoreGlobalAITriggers", "TruckCrate"):
        out += flag(key)
    out += i32(int(basic["Percent"])) + i32(int(basic["StartingDropships"]))
    for key in ("mission", "shroud", "fog", "elapsed", "difficulty", "computer", "theater"):
        out += i32(int(extra[key]))
    out += i32(hundredths("Ground", 1000)) + i32(hundredths("Level", 1000))
    out += flag("FreeRadar")
    out += i32(hundredths("IonAmbient", 100))
    for key, scale in (("IonRed", 100), ("IonGreen", 100), ("IonBlue", 100), ("IonGround", 1000), ("IonLevel", 1000)):
        out += i32(hundredths(key, scale))
    ambient = hundredths("Ambient", 100)
    out += i32(ambient) * 3
    print(out.hex())


def same(a, b):
    if a == b:
        return True
    if a.lower() in ("yes", "no", "true", "false") or b.lower() in ("yes", "no", "true", "false"):
        return as_bool(a) == as_bool(b)
    try:
        return abs(float(a) - float(b)) < 0.0015
    except ValueError:
        return False


# Movie names are written as the movie list spells them.
MOVIE_KEYS = ("Intro", "Brief", "Win", "Lose", "Action", "PostScore", "PreMapSelect")


def roundtrip(fixture, written):
    source, result = parse(fixture), parse(written)
    # Keys the reader does not take into the record, and the start points the writer makes anew.
    skipped = {("Basic", "Name"), ("Basic", "NewINIFormat"), ("Lighting", "NukeAmbientChangeRate")}
    wrong = []
    for section in source.sections():
        if section == "Header":
            continue
        for key, value in source[section].items():
            if (section, key) in skipped:
                continue
            if not result.has_option(section, key):
                wrong.append("%s.%s missing" % (section, key))
                continue
            got = result[section][key]
            if section == "VariableNames":
                value = value if "," in value else value + ",0"
                name, _, number = value.partition(",")
                got_name, _, got_number = got.partition(",")
                if name != got_name or (int(number or 0) != 0) != (int(got_number or 0) != 0):
                    wrong.append("%s.%s %r != %r" % (section, key, value, got))
            elif section == "Basic" and key in MOVIE_KEYS:
                if value.upper() != got.upper():
                    wrong.append("%s.%s %r != %r" % (section, key, value, got))
            elif not same(value, got):
                wrong.append("%s.%s %r != %r" % (section, key, value, got))
    print("\n".join(wrong) if wrong else "same")


def main():
    command = sys.argv[1]
    if command == "crc":
        crc(sys.argv[2], sys.argv[3] == "1", sys.argv[4], sys.argv[5])
    elif command == "roundtrip":
        roundtrip(sys.argv[2], sys.argv[3])
    elif command == "diskfree":
        print(shutil.disk_usage(sys.argv[2]).free // 1024)
    else:
        sys.exit("unknown command " + command)


if __name__ == "__main__":
    main()
