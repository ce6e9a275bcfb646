// Every member of a warhead or weapon type as "ID.Member=value" lines, in declared order, ending
// with the type's CRC: what the combat dump program prints and the python model writes, and what
// a saved record must bring back.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "combat/bullettype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "effects/animtype.h"
#include "effects/psystype.h"
#include "files/crc.h"
#include "graphics/vanimtype.h"

namespace combat_values {

inline std::string Name_Of(AbstractTypeClass const* type) {
    return type != nullptr ? type->IDName : "<none>";
}

inline std::string Real(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

template <class L> std::string Names(L const& list) {
    std::string text;
    for (int i = 0; i < list.Count(); ++i) text += (i ? "," : "") + Name_Of(list[i]);
    return text;
}

// The same joining for plain numbers: 11, 12 and 13 give "11,12,13", with no comma before the
// first.
inline std::string Numbers(TypeList<int> const& list) {
    std::string text;
    for (int i = 0; i < list.Count(); ++i) text += (i ? "," : "") + std::to_string(list[i]);
    return text;
}

// std::to_string writes each part as a number even if it is stored as a character type:
// RGBClass(250, 40, 40) gives "250,40,40".
inline std::string Colour(RGBClass const& c) {
    return std::to_string(c.Red) + "," + std::to_string(c.Green) + "," + std::to_string(c.Blue);
}

// The usual braced GUID form, with fixed widths and leading zeros so that equal ids give equal
// text. It takes 38 characters and the closing null, which fits the 48.
inline std::string Class_Id(GUID const& g) {
    char text[48];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", unsigned(g.Data1),
                  unsigned(g.Data2), unsigned(g.Data3), g.Data4[0], g.Data4[1], g.Data4[2], g.Data4[3],
                  g.Data4[4], g.Data4[5], g.Data4[6], g.Data4[7]);
    return text;
}

// A new engine for each call keeps one type's sum from running into the next. The eight digits are
// padded with zeros.
inline std::string Crc_Of(AbstractClass const& type) {
    CRCEngine crc;
    type.Compute_CRC(crc);
    char text[16];
    std::snprintf(text, sizeof text, "%08X", unsigned(crc.Value()));
    return text;
}

// Collects the lines in the order of the calls, each led by the prefix "ID.". The macros below
// expect an object of this type named put, and the type being written under the name t.
struct Lines {
    std::string prefix;
    std::vector<std::string> out;
    void operator()(char const* name, std::string const& value) {
        out.push_back(prefix + name + "=" + value);
    }
    // Turns the number into text and hands it to the overload above, so the line format is kept in
    // one place.
    void operator()(char const* name, long long value) { (*this)(name, std::to_string(value)); }
};

// The member's name is both read and printed, so the two cannot drift apart: with Burst 2 on a
// weapon GUN, COMBAT_NUM(Burst) adds "GUN.Burst=2". The cast brings flags, enums and integers to
// the one number overload, so true is written as 1.
#define COMBAT_NUM(m) put(#m, (long long)(t.m))
// For fractions, which COMBAT_NUM would cut to whole numbers: 0.5 would become 0.
#define COMBAT_REAL(m) put(#m, Real(t.m))
#define COMBAT_NAME(m) put(#m, Name_Of(t.m))

// The order of the calls is the order of the output, and a comparison with other output depends on
// it. The members under TV2_EDITION_QM add lines in that edition only, so the length of the list
// differs between the editions.
inline std::vector<std::string> Warhead_Lines(WarheadTypeClass const& t) {
    Lines put{std::string(t.IDName) + ".", {}};
    COMBAT_REAL(Deform);
    std::string verses;
    // All the armours share one line, in index order, so the place of a value in the list tells
    // its armour.
    for (int i = 0; i < ARMOR_COUNT; ++i) verses += (i ? "," : "") + Real(t.Verses[i]);
    put("Verses", verses);
    COMBAT_REAL(ProneDamage);
    COMBAT_NUM(DeformThreshhold);
    put("AnimList", Names(t.AnimList));
    COMBAT_NUM(InfDeath);
    COMBAT_REAL(CellSpread);
    COMBAT_REAL(CellInset);
    COMBAT_REAL(PercentAtMax);
    COMBAT_NUM(CausesDelayKill);
    COMBAT_NUM(DelayKillFrames);
    COMBAT_REAL(DelayKillAtMax);
    COMBAT_REAL(CombatLightSize);
    COMBAT_NAME(Particle);
    COMBAT_NUM(Wall);
    COMBAT_NUM(WallAbsoluteDestroyer);
#if TV2_EDITION_QM
    COMBAT_NUM(PenetratesBunker);
#endif
    COMBAT_NUM(Wood);
    COMBAT_NUM(Verdite);
    COMBAT_NUM(IsOrganicOnly);
    COMBAT_NUM(Sparky);
    COMBAT_NUM(Sonic);
    COMBAT_NUM(Fire);
    COMBAT_NUM(Conventional);
    COMBAT_NUM(Rocker);
#if TV2_EDITION_QM
    COMBAT_NUM(DirectRocker);
#endif
    COMBAT_NUM(Bright);
    COMBAT_NUM(CLDisableRed);
    COMBAT_NUM(CLDisableGreen);
    COMBAT_NUM(CLDisableBlue);
    COMBAT_NUM(EMEffect);
    COMBAT_NUM(MindControl);
#if TV2_EDITION_QM
    COMBAT_NUM(Poison);
#endif
    COMBAT_NUM(IvanBomb);
    COMBAT_NUM(ElectricAssault);
    COMBAT_NUM(Parasite);
    COMBAT_NUM(Temporal);
#if TV2_EDITION_QM
    COMBAT_NUM(IsLocomotor);
    // An id is neither a number nor a named type, so it is put by hand.
    put("Locomotor", Class_Id(t.Locomotor));
    COMBAT_NUM(Airstrike);
    COMBAT_NUM(Psychedelic);
#endif
    COMBAT_NUM(BombDisarm);
    COMBAT_NUM(Paralyzes);
    COMBAT_NUM(Culling);
    COMBAT_NUM(MakesDisguise);
    COMBAT_NUM(NukeMaker);
    COMBAT_NUM(Radiation);
    COMBAT_NUM(PsychicDamage);
#if TV2_EDITION_QM
    COMBAT_NUM(AffectsAllies);
#endif
    COMBAT_NUM(Bullets);
    COMBAT_NUM(Veinhole);
    COMBAT_NUM(ShakeXlo);
    COMBAT_NUM(ShakeXhi);
    COMBAT_NUM(ShakeYlo);
    COMBAT_NUM(ShakeYhi);
#if TV2_EDITION_QM
    put("DebrisTypes", Names(t.DebrisTypes));
    put("DebrisMaximums", Numbers(t.DebrisMaximums));
    COMBAT_NUM(MaxDebris);
    COMBAT_NUM(MinDebris);
#endif
    // The sum comes last: when it differs, the lines before it show whether a listed member
    // differs too.
    put("CRC", Crc_Of(t));
    return put.out;
}

// Works as Warhead_Lines does. Types the weapon refers to appear by name alone, so a change inside
// its warhead shows in the warhead's own lines and not among the members here.
inline std::vector<std::string> Weapon_Lines(WeaponTypeClass const& t) {
    Lines put{std::string(t.IDName) + ".", {}};
    COMBAT_NUM(AmbientDamage);
    COMBAT_NUM(Burst);
    COMBAT_NAME(Projectile);
    COMBAT_NUM(Damage);
    COMBAT_NUM(Speed);
    COMBAT_NAME(Warhead);
    COMBAT_NUM(ROF);
    COMBAT_NUM(Range);
    COMBAT_NUM(MinimumRange);
    put("Report", Numbers(t.Report));
#if TV2_EDITION_QM
    put("DownReport", Numbers(t.DownReport));
#endif
    put("Anim", Names(t.Anim));
#if TV2_EDITION_QM
    COMBAT_NAME(OccupantAnim);
#endif
    COMBAT_NAME(AssaultAnim);
#if TV2_EDITION_QM
    COMBAT_NAME(OpenToppedAnim);
#endif
    COMBAT_NAME(AttachedParticleSystem);
    put("LaserInnerColor", Colour(t.LaserInnerColor));
    put("LaserOuterColor", Colour(t.LaserOuterColor));
    // The spread is held as a colour, so it too is written as three parts.
    put("LaserOuterSpread", Colour(t.LaserOuterSpread));
    COMBAT_NUM(UseFireParticles);
    COMBAT_NUM(UseSparkParticles);
    COMBAT_NUM(OmniFire);
    COMBAT_NUM(DistributedWeaponFire);
    COMBAT_NUM(IsRailgun);
    COMBAT_NUM(Lobber);
    COMBAT_NUM(Bright);
    COMBAT_NUM(IsSonic);
    COMBAT_NUM(Spawner);
    COMBAT_NUM(LimboLaunch);
    COMBAT_NUM(DecloakToFire);
    COMBAT_NUM(CellRangefinding);
    COMBAT_NUM(FireOnce);
    COMBAT_NUM(NeverUse);
    COMBAT_NUM(RevealOnFire);
    COMBAT_NUM(TerrainFire);
    COMBAT_NUM(SabotageCursor);
#if TV2_EDITION_QM
    COMBAT_NUM(MigAttackCursor);
#endif
    COMBAT_NUM(DisguiseFireOnly);
    COMBAT_NUM(DisguiseFakeBlinkTime);
#if TV2_EDITION_QM
    COMBAT_NUM(InfiniteMindControl);
    COMBAT_NUM(FireWhileMoving);
    COMBAT_NUM(DrainWeapon);
    COMBAT_NUM(FireInTransport);
#endif
    COMBAT_NUM(Suicide);
    COMBAT_NUM(TurboBoost);
    COMBAT_NUM(Supress);
    COMBAT_NUM(Camera);
    COMBAT_NUM(Charges);
    COMBAT_NUM(IsLaser);
#if TV2_EDITION_QM
    COMBAT_NUM(DiskLaser);
    COMBAT_NUM(IsLine);
#endif
    COMBAT_NUM(IsBigLaser);
    COMBAT_NUM(IsHouseColor);
    COMBAT_NUM(LaserDuration);
    COMBAT_NUM(IonSensitive);
    COMBAT_NUM(AreaFire);
    COMBAT_NUM(IsElectricBolt);
    COMBAT_NUM(DrawBoltAsLaser);
    COMBAT_NUM(IsAlternateColor);
    COMBAT_NUM(IsRadBeam);
    COMBAT_NUM(IsRadEruption);
    COMBAT_NUM(RadLevel);
#if TV2_EDITION_QM
    COMBAT_NUM(IsMagBeam);
#endif
    put("CRC", Crc_Of(t));
    return put.out;
}

#undef COMBAT_NUM
#undef COMBAT_REAL
#undef COMBAT_NAME

// Every line, the last included, ends with a newline; no lines at all give an empty string.
inline std::string Joined(std::vector<std::string> const& lines) {
    std::string text;
    for (std::string const& line : lines) text += line + "\n";
    return text;
}

} // namespace combat_values
