// Warhead types: their keys and defaults, the armour multipliers, the dropping of dying types,
// the CRC and the saved record with its lists.
#include "combat/warhead.h"

#include <cfloat>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "effects/animtype.h"
#include "effects/psystype.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/safediv.h"
#include "graphics/vanimtype.h"
#include "locomotion/loco.h"
#include "objects/tracker.h"
#include "rules/bound.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "winerror.h"

// Builds warhead types from rules sections and carries them through saving, loading and the death
// of types they point at. The constructor sets the defaults and enters the object in Warheads;
// Read_INI then offers the present values as fallbacks, so a later section changes just what it
// names. Verses differ: without the key they return to full damage. They are read near the end
// because a flag is derived from them. Save and Load must treat the lists in the same order, and
// loaded pointers are translated only once all lists have been read.
GUID CLSID_WarheadTypeClass = {0xA8C54DA4, 0x0F7B, 0x11D2, {0x81, 0x72, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

TYPE_CLASS_LOOKUPS_DEFINED(WarheadTypeClass, Warheads)

namespace {

// What a section without the key gives: every armour takes the full damage. The doubled percent
// signs are the text's own and count as percent signs.
char const VERSES_DEFAULT[] = "100%%,100%%,100%%,100%%,100%%,100%%,100%%,100%%,100%%,100%%,100%%";

// A value beyond single precision becomes the infinity of its sign rather than a conversion the
// language leaves undefined.
float To_Single(double value) {
    if (value > double(FLT_MAX)) return std::numeric_limits<float>::infinity();
    if (value < -double(FLT_MAX)) return -std::numeric_limits<float>::infinity();
    // A NaN fails both comparisons above and is passed on as a NaN.
    return float(value);
}

// The present value is the fallback. Widening a float to double is exact, so a missing key gives
// back the very same number.
float Read_Single(HXINIClass const& ini, char const* section, char const* key, float current) {
    return To_Single(ini.Get_Float(section, key, current));
}

// The leading decimal integer, as 32 bits hold it: too large a number saturates.
long Leading_Integer(char const* text) {
    // Reading stops at the first character that is no digit, so "75%%" gives 75, and text without
    // a leading number gives 0. The clamp matters where long is wider than 32 bits.
    return Saturated_Int(std::strtol(text, nullptr, 10));
}

// Only the identifier of a registered locomotor class is taken: a mod or map must not make a hit
// create some other class on its victim.
[[maybe_unused]] void Read_Locomotor(HXINIClass const& ini, char const* section, CLSID& value) {
    char text[128];
    // The text is read first to tell a missing key from a bad one: a missing key keeps the old
    // value silently, a bad one keeps it with a message that quotes the text.
    if (ini.Get_String(section, "Locomotor", "", text, sizeof text) == 0) return;
    CLSID const read = ini.Get_CLSID(section, "Locomotor", CLSID{});
    if (LocomotionClass::Is_Locomotor_Class(read)) {
        value = read;
    } else {
        std::fprintf(stderr, "combat: %s: Locomotor %s is no locomotor class; the old one is kept\n", section,
                     text);
    }
}

template <class L> void Drop_First(L& list, AbstractClass const* thing) {
    for (int i = 0; i < list.Count(); ++i) {
        if (static_cast<AbstractClass const*>(list[i]) == thing) {
            list.Delete_Index(i);
            return;
        }
    }
}

// Entries read from the stream hold the addresses they were saved under.
template <class T> void Swizzle_Entries(TypeList<T const*>& list) {
    // What is handed over is the address of each slot in the list, so the list must not be resized
    // or destroyed until the pointers have been translated.
    for (int i = 0; i < list.Count(); ++i)
        Swizzler.Swizzle(reinterpret_cast<void**>(const_cast<T**>(&list[i])));
}

// Every entry goes: a list may name a type more than once.
template <class T> void Drop_All(TypeList<T const*>& list, AbstractClass const* thing) {
    for (int i = 0; i < list.Count();) {
        if (static_cast<AbstractClass const*>(list[i]) == thing) {
            // The index stays put because the next entry moves into the freed slot. Dropping A
            // from A, A, B deletes at index 0 twice and then steps past B.
            list.Delete_Index(i);
        } else {
            ++i;
        }
    }
}

} // namespace

WarheadTypeClass::WarheadTypeClass(char const* name)
    : AbstractTypeClass(name), Deform(0.0), ProneDamage(1.0), DeformThreshhold(0), InfDeath(0),
      CellSpread(0.0f), CellInset(0.0f), PercentAtMax(1.0f), CausesDelayKill(false), DelayKillFrames(5),
      DelayKillAtMax(1.0f), CombatLightSize(0.0f), Particle(nullptr), Wall(false),
      WallAbsoluteDestroyer(false),
#if TV2_EDITION_QM
      PenetratesBunker(false),
#endif
      Wood(false), Verdite(false), IsOrganicOnly(false), Sparky(false), Sonic(false), Fire(false),
      Conventional(false), Rocker(false),
#if TV2_EDITION_QM
      DirectRocker(false),
#endif
      Bright(false), CLDisableRed(false), CLDisableGreen(false), CLDisableBlue(false), EMEffect(false),
      MindControl(false),
#if TV2_EDITION_QM
      Poison(false),
#endif
      IvanBomb(false), ElectricAssault(false), Parasite(false), Temporal(false),
#if TV2_EDITION_QM
      IsLocomotor(false), Locomotor(LocomotionClass::CLSIDs::Teleport), Airstrike(false), Psychedelic(false),
#endif
      BombDisarm(false), Paralyzes(0), Culling(false), MakesDisguise(false), NukeMaker(false),
      Radiation(false), PsychicDamage(false),
#if TV2_EDITION_QM
      AffectsAllies(true),
#endif
      Bullets(false), Veinhole(false), ShakeXlo(0), ShakeXhi(0), ShakeYlo(0), ShakeYhi(0)
#if TV2_EDITION_QM
      ,
      MaxDebris(0), MinDebris(0)
#endif
{
    // Full damage against every armour, the same as the text default gives, so a type that never
    // reads a section behaves alike.
    for (double& verses : Verses) verses = 1.0;
    // The object is entered in both the warhead list and the pointer tracker; the destructor has
    // to undo both.
    Enter_Type_List(this, Warheads);
    AbstractTypePtrTracker.Add(this);
}

// The lists are passed the same marker as the base, and the object is entered in neither Warheads
// nor the tracker.
WarheadTypeClass::WarheadTypeClass(NoInitClass const& noinit)
    : AbstractTypeClass(noinit), AnimList(noinit)
#if TV2_EDITION_QM
      ,
      DebrisTypes(noinit), DebrisMaximums(noinit)
#endif
{
}

WarheadTypeClass::~WarheadTypeClass() {
    // A type that has already left the tracker must not be taken out again, hence the question
    // first.
    if (!AbstractTypesLeaving::Has_Left(this)) AbstractTypePtrTracker.Delete(this);
    Leave_Type_List(this, Warheads, WarheadTypeClass_Names);
}

HRESULT WarheadTypeClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_WarheadTypeClass);
}

RTTIType WarheadTypeClass::Fetch_RTTI() const {
    return RTTI_WARHEADTYPE;
}

int WarheadTypeClass::Fetch_Object_Size() const {
    return int(sizeof(WarheadTypeClass));
}

int WarheadTypeClass::Fetch_Heap_ID() const {
    // The identifier is the type's position in Warheads. The cast is there because the list holds
    // pointers to non-const types; nothing is changed through it.
    return Warheads.ID(const_cast<WarheadTypeClass*>(this));
}

void WarheadTypeClass::Detach(AbstractClass const* thing, bool all) {
    AbstractTypeClass::Detach(thing, all);
    // Without this return a null argument would match an empty Particle and send the lists looking
    // for null entries.
    if (thing == nullptr) return;
    if (static_cast<AbstractClass const*>(Particle) == thing) Particle = nullptr;
    Drop_First(AnimList, thing);
#if TV2_EDITION_QM
    // A dying debris type would otherwise stay behind as a dangling entry.
    Drop_All(DebrisTypes, thing);
#endif
}

float WarheadTypeClass::_Parse_Percentage(char const* text) {
    if (text == nullptr) return 0.0f;
    if (std::strchr(text, '%') != nullptr) return To_Single(double(Leading_Integer(text)) / 100.0);
    return To_Single(std::strtod(text, nullptr));
}

// Pieces are matched to armours by position alone, so their order in the text is the order of the
// armour numbers. A short list such as "50%,25%" sets the first two to 0.5 and 0.25 and reports
// the shortfall.
void WarheadTypeClass::Read_Verses(HXINIClass const& ini) {
    char text[128];
    // An empty result leaves the present multipliers alone, which is not the same as a missing
    // key, for which the default text is used.
    if (ini.Get_String(IDName, "Verses", VERSES_DEFAULT, text, sizeof text) == 0) return;
    char* rest = text;
    int armor = 0;
    for (; armor < ARMOR_COUNT; ++armor) {
        char const* piece = INI_Token(rest);
        if (piece == nullptr) break;
        // The value goes through single precision before it is stored as a double, so 70% becomes
        // the float nearest to 0.7. Exact comparisons work for values such as 0, 0.5 and 1, not
        // for that one.
        Verses[armor] = double(_Parse_Percentage(piece));
    }
    if (armor < ARMOR_COUNT) {
        std::fprintf(stderr, "combat: %s: Verses gives %d of the %d armours; the others keep theirs\n",
                     IDName, armor, int(ARMOR_COUNT));
    }
}

// Answers false, with the fields untouched, when no section bears this type's name. Otherwise keys
// may be missing or come from several readings, since each read falls back on what the field
// already holds.
bool WarheadTypeClass::Read_INI(HXINIClass& ini) {
#if TV2_EDITION_QM
    ini.Reset();
#endif
    // The section's Name and UIName are no warhead keys.
    if (ini.Find_Section(IDName) == nullptr) return false;
    char const* const section = IDName;

    CellSpread = Read_Single(ini, section, "CellSpread", CellSpread);
    CellInset = Read_Single(ini, section, "CellInset", CellInset);
    PercentAtMax = Read_Single(ini, section, "PercentAtMax", PercentAtMax);
    CausesDelayKill = ini.Get_Bool(section, "CausesDelayKill", CausesDelayKill);
    DelayKillFrames = ini.Get_Int(section, "DelayKillFrames", DelayKillFrames);
    DelayKillAtMax = Read_Single(ini, section, "DelayKillAtMax", DelayKillAtMax);
    CombatLightSize = Read_Single(ini, section, "CombatLightSize", CombatLightSize);
    Particle = TGet_Class(ini, section, "Particle", Particle);
    Conventional = ini.Get_Bool(section, "Conventional", Conventional);
    Wall = ini.Get_Bool(section, "Wall", Wall);
    WallAbsoluteDestroyer = ini.Get_Bool(section, "WallAbsoluteDestroyer", WallAbsoluteDestroyer);
#if TV2_EDITION_QM
    PenetratesBunker = ini.Get_Bool(section, "PenetratesBunker", PenetratesBunker);
#endif
    Wood = ini.Get_Bool(section, "Wood", Wood);
    Verdite = ini.Get_Bool(section, "Verdite", Verdite);
    Sparky = ini.Get_Bool(section, "Sparky", Sparky);
    Sonic = ini.Get_Bool(section, "Sonic", Sonic);
    Rocker = ini.Get_Bool(section, "Rocker", Rocker);
#if TV2_EDITION_QM
    DirectRocker = ini.Get_Bool(section, "DirectRocker", DirectRocker);
#endif
    Fire = ini.Get_Bool(section, "Fire", Fire);
    Bright = ini.Get_Bool(section, "Bright", Bright);
    CLDisableRed = ini.Get_Bool(section, "CLDisableRed", CLDisableRed);
    CLDisableGreen = ini.Get_Bool(section, "CLDisableGreen", CLDisableGreen);
    CLDisableBlue = ini.Get_Bool(section, "CLDisableBlue", CLDisableBlue);
    // The present list is the fallback here as well.
    AnimList = TGet_TypeList<AnimTypeClass const>(ini, section, "AnimList", AnimList);
    InfDeath = ini.Get_Int(section, "InfDeath", InfDeath);
    Deform = ini.Get_Float(section, "Deform", Deform);
    DeformThreshhold = ini.Get_Int(section, "DeformThreshhold", DeformThreshhold);
    EMEffect = ini.Get_Bool(section, "EMEffect", EMEffect);
    MindControl = ini.Get_Bool(section, "MindControl", MindControl);
#if TV2_EDITION_QM
    Poison = ini.Get_Bool(section, "Poison", Poison);
#endif
    IvanBomb = ini.Get_Bool(section, "IvanBomb", IvanBomb);
    ElectricAssault = ini.Get_Bool(section, "ElectricAssault", ElectricAssault);
    Parasite = ini.Get_Bool(section, "Parasite", Parasite);
    Temporal = ini.Get_Bool(section, "Temporal", Temporal);
#if TV2_EDITION_QM
    IsLocomotor = ini.Get_Bool(section, "IsLocomotor", IsLocomotor);
    Read_Locomotor(ini, section, Locomotor);
    Airstrike = ini.Get_Bool(section, "Airstrike", Airstrike);
    Psychedelic = ini.Get_Bool(section, "Psychedelic", Psychedelic);
#endif
    BombDisarm = ini.Get_Bool(section, "BombDisarm", BombDisarm);
    Paralyzes = ini.Get_Int(section, "Paralyzes", Paralyzes);
    Culling = ini.Get_Bool(section, "Culling", Culling);
    MakesDisguise = ini.Get_Bool(section, "MakesDisguise", MakesDisguise);
    NukeMaker = ini.Get_Bool(section, "NukeMaker", NukeMaker);
    ProneDamage = ini.Get_Float(section, "ProneDamage", ProneDamage);
    Radiation = ini.Get_Bool(section, "Radiation", Radiation);
    PsychicDamage = ini.Get_Bool(section, "PsychicDamage", PsychicDamage);
#if TV2_EDITION_QM
    AffectsAllies = ini.Get_Bool(section, "AffectsAllies", AffectsAllies);
#endif
    Bullets = ini.Get_Bool(section, "Bullets", Bullets);
    Veinhole = ini.Get_Bool(section, "Veinhole", Veinhole);
    ShakeXlo = ini.Get_Int(section, "ShakeXlo", ShakeXlo);
    ShakeXhi = ini.Get_Int(section, "ShakeXhi", ShakeXhi);
    ShakeYlo = ini.Get_Int(section, "ShakeYlo", ShakeYlo);
    ShakeYhi = ini.Get_Int(section, "ShakeYhi", ShakeYhi);
#if TV2_EDITION_QM
    MaxDebris = ini.Get_Int(section, "MaxDebris", MaxDebris);
    MinDebris = ini.Get_Int(section, "MinDebris", MinDebris);
    // These steps end with 0 <= MinDebris <= MaxDebris. A minimum of 5 with a maximum of 0 first
    // raises the maximum to 5, and -2 with 3 becomes 0 with 3.
    if (MinDebris < 0) MinDebris = 0;
    if (MaxDebris < MinDebris) MaxDebris = MinDebris;
    MaxDebris = Bound_Int(ini, section, "MaxDebris", MaxDebris, 0, BOUND_MADE_AT_ONCE, "combat");
    // The bound above may have pushed the maximum below the minimum again, so the minimum has to
    // follow it down.
    if (MinDebris > MaxDebris) MinDebris = MaxDebris;
    DebrisTypes = TGet_TypeList<VoxelAnimTypeClass const>(ini, section, "DebrisTypes", DebrisTypes);
    DebrisMaximums = ini.Get_IntList(section, "DebrisMaximums", DebrisMaximums);
#endif
    Read_Verses(ini);
    // This must come after Read_Verses. Comparing with 0.0 exactly is sound because 0% parses to
    // exactly zero; a multiplier of even 1% on either armour clears the flag.
    IsOrganicOnly = Verses[ARMOR_MEDIUM] == 0.0 && Verses[ARMOR_WOOD] == 0.0;
    return true;
}

// The sum depends on the order of these calls as well as on the values, so moving a line changes
// it for the same rules. Fields that are not listed, such as CellSpread, can differ without
// showing up.
void WarheadTypeClass::Compute_CRC(CRCEngine& crc) const {
    AbstractTypeClass::Compute_CRC(crc);
    crc(Wall);
    crc(Wood);
    crc(Verdite);
    crc(IsOrganicOnly);
    crc(Sparky);
    crc(Sonic);
    crc(Fire);
    crc(Conventional);
    crc(Rocker);
#if TV2_EDITION_QM
    crc(DirectRocker);
#endif
    crc(Bright);
    crc(CLDisableRed);
    crc(CLDisableGreen);
    crc(CLDisableBlue);
    crc(Deform);
    crc(DeformThreshhold);
    crc(ProneDamage);
    crc(Veinhole);
    crc(ShakeXlo);
    crc(ShakeXhi);
    crc(ShakeYlo);
    crc(ShakeYhi);
#if TV2_EDITION_QM
    crc(&Locomotor, int(sizeof Locomotor));
#endif
    for (double verses : Verses) crc(verses);
    // Only the number of animations counts, not which ones they are.
    crc(AnimList.Count());
    crc(InfDeath);
}

// The base writes its part first and the lists follow. After a failure the remaining lists are
// skipped and that first error is returned; any success code comes back as S_OK.
HRESULT WarheadTypeClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT result = AbstractTypeClass::Save(stream, clear_dirty);
    if (FAILED(result)) return result;
    result = AnimList.Save(stream);
#if TV2_EDITION_QM
    if (SUCCEEDED(result)) result = DebrisTypes.Save(stream);
    if (SUCCEEDED(result)) result = DebrisMaximums.Save(stream);
#endif
    return FAILED(result) ? result : S_OK;
}

HRESULT WarheadTypeClass::Load(IStream* stream) {
    // The counter moves before anything is read, so it changes even when the load then fails.
    ++TypeNamesGeneration;
    // The lists are emptied before the stream is touched, so entries from before the load cannot
    // mix with those read from it.
    AnimList.Clear();
#if TV2_EDITION_QM
    DebrisTypes.Clear();
    DebrisMaximums.Clear();
#endif
    SwizzleLoadScope scope;
    HRESULT const result = AbstractTypeClass::Load(stream);
    if (FAILED(result)) return result;
    // The order must match Save, as the lists lie one after another in the stream. The chain of
    // tests stops at the first list that cannot be read.
    bool const whole = AnimList.Load(stream)
#if TV2_EDITION_QM
                       && DebrisTypes.Load(stream) && DebrisMaximums.Load(stream)
#endif
        ;
    if (!whole) {
        // No list keeps what the cut left of it, and the scope takes back what was queued.
        AnimList.Clear();
#if TV2_EDITION_QM
        DebrisTypes.Clear();
        DebrisMaximums.Clear();
#endif
        return scope.Keep(STG_E_READFAULT);
    }
    // Translation is queued only now that every list is complete. DebrisMaximums needs none, since
    // it holds plain numbers and no pointers.
    Swizzle_Entries(AnimList);
#if TV2_EDITION_QM
    Swizzle_Entries(DebrisTypes);
#endif
    Swizzle_Saved(this, Particle);
    return scope.Keep(S_OK);
}
