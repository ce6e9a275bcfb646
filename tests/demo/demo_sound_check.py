#!/usr/bin/env python3
"""The demo's skirmish is heard, in both editions: played at the game's own pace on SDL's disk
audio driver, as scripts/run.sh --demo plays it, the driver's file covers the run; sox finds sound
over the fighting seconds (from frame 40, by when the two houses' guards fire, to the end, RMS above
-40 dB) and the die sound's 2,400 Hz crack after frame 40 and never before it, while some of the
tanks and soldiers the step server lists at frame 40 are gone at frame 2,700 (units died). The theme's 1,250 Hz tone
starts within the first 10 s of the skirmish and holds in every half second to its end, but for
the pause of its repeat. At the settings' default volumes the mix stays below full scale: the
run's peak and its count of full-scale samples are measured, and no sample reaches full scale.
The announcer speaks for the player's house alone: its harvester under fire
("EVA_OreMinerUnderAttack") and a unit of its lost ("EVA_UnitLost"), in the player's voice set. With
both houses the computer's ("-DEMOAI") no house is the player's, and neither line is heard in either
voice set; played without "-DEMOAI" (the player's house human, the rival the computer's) at least
one of them is heard in the player's voice set after the attack, and none in the other set. The crc
lines are the golden file's and the same with -NOAUDIO (over QUIET_FRAMES: a device that would
change the game does so from its first sounds).

usage: demo_sound_check.py TV2_DEMODATA TV2_NATIVE
"""
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True  # nothing lands in the source tree
import demo_run_check as d  # noqa: E402
from demo_check import THEME_PEDAL_HZ, beeps, mix_id, read_mix, read_wav, report  # noqa: E402

RATE, CHANNELS, WIDTH = 44100, 2, 2  # what the game opens the device with, as the driver writes it
ATTACK_FRAME = 40
# The die sound's crack, and a band around it that no other sample of the bank reaches.
DIE_BAND = "2300-2500"
HEARD_DB = -40
QUIET_DB = -60
# The theme's tone, and when it must be heard from: seconds after the skirmish's first frame.
THEME_BAND = f"{THEME_PEDAL_HZ - 50}-{THEME_PEDAL_HZ + 50}"
THEME_START_SECONDS = 10
# The lines the skirmish asks for, in the order it asks, and the voice sets: the player's, then the
# one that must stay silent. A line's band reaches SPOKEN_DB while it plays; the bands of the other
# lines and the fight's sounds stay well below that (about -37 dB at worst).
ANNOUNCED = ["EVA_OreMinerUnderAttack", "EVA_UnitLost"]
PLAYER_VOICE, OTHER_VOICE = "Allied", "Russian"
SPOKEN_DB = -25
# The frames the -NOAUDIO run plays: the fight's sounds start at ATTACK_FRAME.
QUIET_FRAMES = 900
# Bands narrow enough to tell lines 25 Hz apart: sox's band-pass with a 10 Hz transition.
NARROW_HZ = 10


def db(amplitude):
    import math
    return -200.0 if amplitude <= 0 else 20 * math.log10(amplitude)


def sox_rms(raw, start, length, band=None, transition=None):
    """The RMS amplitude sox measures over [start, start + length) seconds of the driver's file,
    after a band-pass filter when a band is given (with that transition width in Hz, when given)."""
    command = ["sox", "-t", "raw", "-r", str(RATE), "-e", "signed", "-b", str(8 * WIDTH), "-c", str(CHANNELS), raw,
               "-n", "trim", f"{start:.3f}", f"{length:.3f}"]
    if band:
        command += ["sinc"] + (["-t", str(transition)] if transition else []) + [band]
    result = subprocess.run(command + ["stat"], capture_output=True, text=True)
    for line in result.stderr.splitlines():
        if line.startswith("RMS     amplitude:"):
            return float(line.split(":")[1])
    raise RuntimeError(f"sox gave no RMS: {result.stderr}")


def peak_and_clipped(raw):
    """The largest sample magnitude of the driver's file and the number of samples at full scale."""
    import array
    samples = array.array("h")
    with open(raw, "rb") as f:
        samples.frombytes(f.read())
    if sys.byteorder != "little":
        samples.byteswap()
    if not samples:
        return 0, 0
    return max(max(samples), -min(samples)), samples.count(32767) + samples.count(-32768)


def paced_run(program, edition, demo, write, work, raw, switches, game_args="-ATTRACT -SPEEDCONTROL -DEMOAI"):
    """scripts/run.sh --demo's run on the disk driver: the status, the output, whether the device
    opened, and where in the device's output (in seconds of its samples, as the driver's file holds
    them) each frame with a crc line came. The device's thread can fall behind the clock on a loaded
    machine; the program's own count of the samples it handed over can not."""
    env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="disk", SDL_DISKAUDIOFILE=raw, HOME=work,
               TV2_NATIVE_SETTINGS=os.path.join(work, "settings-" + edition), TMPDIR=work)
    for key in ("TV2_NATIVE_UNCAPPED", "TV2_NATIVE_DEBUG_LOG", "TV2_NATIVE_CRC_LOG"):
        env.pop(key, None)
    env.update(switches)
    env["TV2_NATIVE_AUDIO_FRAMES"] = "1"
    command = [program, f"--game={edition}", "--data-dir", os.path.join(demo, edition), f"--write-dir={write}",
               "--run-seconds=600", f"--game-args={game_args}", "--run-to=menu-return"]
    done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                          errors="replace", timeout=900)
    output = done.stdout
    opened = "audio: playing on" in output
    times = {}
    for line in output.splitlines():
        if line.startswith("audio-frame "):
            _, frame, handed = line.split()
            times[int(frame)] = int(handed) / RATE
    return done.returncode, output, opened, times


def line_pitches(folder, edition):
    """Each announced line's pitch in Hz, by voice set, from its file in the demo tree: the VUZ INI in
    the cache archive names the file, the audio archive holds it."""
    qm = edition == "qm"
    md = "MD" if qm else ""

    def archive(name):
        with open(os.path.join(folder, name), "rb") as f:
            return read_mix(f.read(), name)
    cache, audio = archive(f"CACHE{md}.MIX"), archive(f"AUDIO{md}.MIX")
    import configparser
    speech = configparser.ConfigParser(interpolation=None)
    speech.optionxform = str
    speech.read_string(cache[mix_id("EVAMD.INI" if qm else "VUZ.INI")].decode("ascii"))
    pitches = {}
    for line in ANNOUNCED:
        for voice in (PLAYER_VOICE, OTHER_VOICE):
            name = speech.get(line, voice).upper() + ".WAV"
            rate, samples = read_wav(audio[mix_id(name)], name)
            pitches[(line, voice)] = round(beeps(samples, rate)[1])
    return pitches


def band_of(hz):
    return f"{hz - 10}-{hz + 10}"


def check_theme(raw, start, end, edition, expect):
    """The theme's tone in every half second from its first within THEME_START_SECONDS to the end, but
    for the pause of its repeat."""
    windows = [db(sox_rms(raw, start + 0.5 * i, 0.5, THEME_BAND, NARROW_HZ)) for i in range(int((end - start) / 0.5))]
    first = next((i for i, level in enumerate(windows) if level > HEARD_DB), None)
    expect(first is not None and 0.5 * first <= THEME_START_SECONDS,
           f"{edition}: the theme's tone is not heard within {THEME_START_SECONDS} s of the skirmish's start "
           f"(first at {None if first is None else 0.5 * first} s)")
    if first is None:
        return
    quiet = [i for i in range(first, len(windows)) if windows[i] <= HEARD_DB]
    # The theme repeats: between its end and its start again the tone may pause, under two
    # seconds, once a playing of the song (more than 20 s apart).
    runs = []
    for i in quiet:
        if runs and i == runs[-1][-1] + 1:
            runs[-1].append(i)
        else:
            runs.append([i])
    repeats = all(len(run) <= 4 for run in runs) and all(
        0.5 * (b[0] - a[-1]) > 20 for a, b in zip(runs, runs[1:])) and (not runs or 0.5 * (runs[0][0] - first) > 20)
    gaps = [f"{start + 0.5 * i:.1f} s at {windows[i]:.1f} dB" for i in quiet]
    expect(repeats, f"{edition}: the theme's tone is missing from {gaps}")
    print(f"{edition}: the theme's tone from {0.5 * first:.1f} s of the skirmish to its end, quietest "
          f"{min(windows[first:]):.1f} dB")


def speech_levels(raw, fight, end, pitches):
    """Each announced line's band by voice set, half second by half second after the attack."""
    count = int((end - fight) / 0.5)
    return {(line, voice): [db(sox_rms(raw, fight + 0.5 * i, 0.5, band_of(pitches[(line, voice)]), NARROW_HZ))
                            for i in range(count)]
            for line in ANNOUNCED for voice in (PLAYER_VOICE, OTHER_VOICE)}


def check_speech(raw, fight, end, pitches, edition, expect, player):
    """With no player's house ("-DEMOAI") none of the lines the fight would ask for is heard after
    the attack, in either voice set; with the player's house human at least one is heard, in the
    player's set only."""
    levels = speech_levels(raw, fight, end, pitches)
    spoken = []
    for (line, voice), windows in levels.items():
        loudest = max(windows, default=-200)
        at = [fight + 0.5 * i for i, level in enumerate(windows) if level >= SPOKEN_DB]
        if not player or voice == OTHER_VOICE:
            why = "with no player's house" if not player else "though the player speaks the other set"
            expect(loudest < SPOKEN_DB, f"{edition}: {line}'s {voice} file is heard {why} "
                   f"({loudest:.1f} dB at {pitches[(line, voice)]} Hz)")
        elif at:
            spoken.append(f"{line} from {at[0]:.1f} s")
        print(f"{edition}{'' if player else ' -DEMOAI'}: {line} ({voice}) at {pitches[(line, voice)]} Hz, "
              f"loudest {loudest:.1f} dB")
    if player:
        expect(spoken, f"{edition}: without -DEMOAI the player's house hears none of {ANNOUNCED}")
        print(f"{edition}: without -DEMOAI the announcer says {', '.join(spoken) or 'nothing'}")


def fighters_at(program, edition, demo, work, frames):
    """The numbers of the tanks and soldiers standing at each of the frames, from the step server's
    object lists."""
    import step_driver  # noqa: E402
    sock = os.path.join(work, f"{edition}-fighters.sock")
    process, log = step_driver.start(program, edition, demo, work, "fighters", {"TV2_NATIVE_STEP": sock})
    found, at = [], 0
    try:
        driver = step_driver.Driver(sock, process)
        for frame in frames:
            # In steps that each answer well within the driver's wait, also under the sanitizers.
            while at < frame:
                step = min(frame - at, 200)
                driver.ask(f"advance {step}")
                at += step
            found.append({line.split()[1] for line in driver.ask("objects")
                          if line.startswith("obj ") and line.split()[3] in ("DTANK", "DGI")})
        driver.ask("quit")
        driver.close()
    except (OSError, RuntimeError):
        process.kill()
    step_driver.finish(process, log)
    return found


def main():
    demodata, program = sys.argv[1], sys.argv[2]
    failures = []

    def expect(condition, what, output=""):
        if not condition:
            failures.append(f"{what}\n--- output:\n{output[-4000:]}")

    with tempfile.TemporaryDirectory() as work:
        demo = os.path.join(work, "demo")
        subprocess.run([demodata, demo], check=True, stdout=subprocess.DEVNULL)
        for edition in d.EDITIONS:
            switches = d.demo_environment(edition)
            kept = d.golden(edition, d.SEEDS[0])
            write = os.path.join(work, "write", edition)
            os.makedirs(write)
            raw = os.path.join(work, f"{edition}.raw")
            status, output, opened, times = paced_run(program, edition, demo, write, work, raw, switches)
            expect(status == 0, f"{edition}: status {status}, not 0", output)
            expect(opened, f"{edition}: the audio device did not open on the disk driver", output)
            expect(d.crc_lines(output) == kept, f"{edition}: the crc lines with sound are not the golden file's", output)
            size = os.path.getsize(raw) if os.path.isfile(raw) else 0
            seconds = size / (RATE * CHANNELS * WIDTH)
            last = max(times.values()) if times else 0
            # The driver writes each block it is handed: the file holds all the run gave it, but
            # for the one block (1,024 samples) it may not have written when the program ended.
            expect(size > 0 and seconds >= last - 1024 / RATE,
                   f"{edition}: the driver's file holds {seconds:.2f} s, the run's last frame came at {last:.2f} s "
                   f"of its output", output)
            if failures or ATTACK_FRAME not in times:
                expect(ATTACK_FRAME in times, f"{edition}: no crc line of frame {ATTACK_FRAME}", output)
                continue
            fight = times[ATTACK_FRAME]
            length = min(seconds, last) - fight
            heard = db(sox_rms(raw, fight, length))
            expect(heard > HEARD_DB, f"{edition}: the fighting seconds {fight:.2f}-{fight + length:.2f} are at "
                   f"{heard:.1f} dB, not above {HEARD_DB} dB")
            before = db(sox_rms(raw, 0, fight, DIE_BAND))
            expect(before < QUIET_DB, f"{edition}: the die sound's band is at {before:.1f} dB before frame "
                   f"{ATTACK_FRAME}, not below {QUIET_DB} dB")
            windows = [db(sox_rms(raw, fight + 0.5 * i, 0.5, DIE_BAND)) for i in range(int(length / 0.5))]
            loud = [i for i, level in enumerate(windows) if level > HEARD_DB]
            expect(loud, f"{edition}: no half second of the fight carries the die sound's band above {HEARD_DB} dB "
                   f"(loudest {max(windows, default=-200):.1f} dB)")
            print(f"{edition}: {seconds:.2f} s written, fight from {fight:.2f} s at {heard:.1f} dB; die band "
                  f"{before:.1f} dB before, loudest {max(windows, default=-200):.1f} dB after, {len(loud)} loud windows")
            end = min(seconds, last)
            if 0 in times:
                check_theme(raw, times[0], end, edition, expect)
            else:
                expect(False, f"{edition}: no crc line of frame 0", output)
            pitches = line_pitches(os.path.join(demo, edition), edition)
            check_speech(raw, fight, end, pitches, edition, expect, player=False)
            peak, clipped = peak_and_clipped(raw)
            print(f"{edition}: peak {peak} of 32767 ({db(peak / 32768):.2f} dB), {clipped} samples at full scale")
            expect(peak < 32767 and clipped == 0, f"{edition}: at the default volumes the mix reaches full scale "
                   f"(peak {peak}, {clipped} samples at full scale)")
            # The player's house human: its announcer is heard at the fight's events.
            human_raw = os.path.join(work, f"{edition}-human.raw")
            human_write = os.path.join(work, "write-human", edition)
            os.makedirs(human_write)
            status, human, _, human_times = paced_run(program, edition, demo, human_write, work, human_raw, switches,
                                                      "-ATTRACT -SPEEDCONTROL")
            expect(status == 0 and ATTACK_FRAME in human_times, f"{edition}: the run without -DEMOAI ended with "
                   f"status {status} or without frame {ATTACK_FRAME}", human)
            if ATTACK_FRAME in human_times:
                human_end = min(os.path.getsize(human_raw) / (RATE * CHANNELS * WIDTH), max(human_times.values()))
                check_speech(human_raw, human_times[ATTACK_FRAME], human_end, pitches, edition, expect, player=True)
            os.remove(human_raw)
            # Something died: of the tanks and soldiers standing at the first attack, some are gone at
            # the end (the factories add others meanwhile).
            fighters = fighters_at(program, edition, demo, work, (ATTACK_FRAME, d.FRAMES))
            expect(len(fighters) == 2 and fighters[0] and fighters[0] - fighters[1],
                   f"{edition}: the tanks and soldiers of frame {ATTACK_FRAME} all stand at {d.FRAMES}: nothing died",
                   str(fighters))
            # Without sound the game is the same game.
            quiet_write = os.path.join(work, "write-quiet", edition)
            os.makedirs(quiet_write)
            status, quiet = d.run(program, edition, demo, quiet_write, work,
                                  ["--game-args=-ATTRACT -SPEEDCONTROL -DEMOAI -NOAUDIO"] + d.stop_after(QUIET_FRAMES),
                                  switches=switches)
            expect(status == 0 and d.crc_lines(quiet) == kept[:QUIET_FRAMES], f"{edition}: -NOAUDIO gave other crc lines", quiet)
            if "audio: playing on" in quiet:
                expect(False, f"{edition}: -NOAUDIO opened the audio device", quiet)
    return report("demo_sound_check", failures)


if __name__ == "__main__":
    sys.exit(main())
