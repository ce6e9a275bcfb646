// The test harness's soak runs: a digest of the game every so many game frames that two runs of
// the same missions with the same seed must match, with the missions, triggers, timer, defeated
// houses and the end of the run around it. Main thread only.
#pragma once

#include <cstdint>

#include "foundation/coord.h"

class Random2Class;

// The seed a soak run fixes for the next game's random generators; 0 when none is fixed.
extern unsigned CustomSeed;
#if TV2_EDITION_QM
// Takes the soak run's seed from the environment, once at the edition's start.
void Soak_Seed();
#else
// Takes the soak run's seed from the environment when it is not empty.
void RB_Soak_Seed();
// The base build's soak step.
void RB_Harness_Soak(int loop);
#endif

// The soak step of one main-loop pass; acts only on passes where the game frame moved.
void Soak(int loop);
// The digest line of the game frame, or (with `dump`) its object lines.
void Soak_Digest(int frame, bool dump);

namespace harness {

// A decimal read with strtol, clamped to the int range; a non-number is 0. `end` (when given)
// gets where the number stopped.
int Read_Number(char const* text, char const** end = nullptr);

// FNV-1a over 32 bits.
struct Fnv {
    uint32_t Hash = 0x811C9DC5u;
    void Byte(unsigned char byte) { Hash = (Hash ^ byte) * 16777619u; }
    void Word(uint32_t value) {
        for (int shift = 0; shift < 32; shift += 8) Byte(static_cast<unsigned char>(value >> shift));
    }
};

// One techno's fields as the digest folds them: each character of the type name as a word of its
// own, the owner's number, the centre, the strength and the mission.
void Fold_Techno(Fnv& fold, char const* name, int owner, Coord const& at, int strength, int mission);
// The generator's state byte by byte: the flag, (the base build's three zero filler bytes,) the
// two indices and the table.
uint32_t Fold_Generator(Random2Class const& random);

// The generator hash and the game hash the digest line carries, with the counts it prints.
struct SoakFold {
    uint32_t Hash;
    uint32_t Rng;
    int Technos;
    int Player;
};
SoakFold Soak_Fold();

// What the soak settings read from the environment; the period is -1 with the soak off.
struct SoakSettings {
    int Period = -1;
    int Speed = -1;
    int DumpFrom = -1;
    int DumpTo = -2;
    int EndFrame = -1;
    int EndMission = 1;
};
SoakSettings Read_Soak_Settings(char const* soak, char const* speed, char const* dump, char const* end);
// The soak as it was before its first pass: the settings are read again at the next.
void Soak_Reset();

} // namespace harness
