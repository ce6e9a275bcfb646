// Weapon types: their keys and defaults, the targets they engage, the CRC and the saved record
// with its lists.
#include "combat/weapon.h"

#include <cstring>

#include "combat/bullettype.h"
#include "combat/combat.h"
#include "combat/warhead.h"
#include "effects/animtype.h"
#include "effects/psystype.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "objects/tracker.h"
#include "rules/bound.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "winerror.h"

// Describes weapons as data: each type takes its fields from an INI section, answers questions
// that rest on its projectile and warhead, and goes into the CRC and the saved game. The named
// constructor sets defaults and enters the type in Weapons, and the destructor takes it out again.
// Read_INI passes the present values as defaults, so a later INI can override single keys of an
// earlier one. Save writes the base record and then the lists, and Load must read them back in
// that same order. Pointers that come out of a save are old addresses, so Load hands them to the
// swizzler before they can be used.
GUID CLSID_WeaponTypeClass = {0x9FD219CA, 0x0F7B, 0x11D2, {0x81, 0x72, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

TYPE_CLASS_LOOKUPS_DEFINED(WeaponTypeClass, Weapons)

WeaponTypeClass::WeaponTypeClass(char const* name)
    : AbstractTypeClass(name), AmbientDamage(0), Burst(1), Projectile(nullptr), Damage(0), Speed(0),
      Warhead(nullptr), ROF(0), Range(0), MinimumRange(0),
#if TV2_EDITION_QM
      OccupantAnim(nullptr),
#endif
      AssaultAnim(nullptr),
#if TV2_EDITION_QM
      OpenToppedAnim(nullptr),
#endif
      AttachedParticleSystem(nullptr), UseFireParticles(false), UseSparkParticles(false), OmniFire(false),
      DistributedWeaponFire(false), IsRailgun(false), Lobber(false), Bright(false), IsSonic(false),
      Spawner(false), LimboLaunch(false), DecloakToFire(true), CellRangefinding(false), FireOnce(false),
      NeverUse(false), RevealOnFire(true), TerrainFire(false), SabotageCursor(false),
#if TV2_EDITION_QM
      MigAttackCursor(false),
#endif
      DisguiseFireOnly(false), DisguiseFakeBlinkTime(0),
#if TV2_EDITION_QM
      InfiniteMindControl(false), FireWhileMoving(true), DrainWeapon(false), FireInTransport(true),
#endif
      Suicide(false), TurboBoost(false), Supress(false), Camera(false), Charges(false), IsLaser(false),
#if TV2_EDITION_QM
      DiskLaser(false), IsLine(false),
#endif
      IsBigLaser(false), IsHouseColor(false), LaserDuration(10), IonSensitive(false), AreaFire(false),
      IsElectricBolt(false), DrawBoltAsLaser(false), IsAlternateColor(false), IsRadBeam(false),
      IsRadEruption(false), RadLevel(0)
#if TV2_EDITION_QM
      ,
      IsMagBeam(false)
#endif
{
    // Runs after the initializers, so the type already holds its defaults when Weapons first shows
    // it. The destructor's Leave_Type_List is the counterpart.
    Enter_Type_List(this, Weapons);
}

// Unlike the named constructor, this one does not enter the type in Weapons and sets no weapon
// defaults here. The list members are handed the same marker, so their own no-init constructors
// run in place of the default ones.
WeaponTypeClass::WeaponTypeClass(NoInitClass const& noinit)
    : AbstractTypeClass(noinit), Report(noinit),
#if TV2_EDITION_QM
      DownReport(noinit),
#endif
      Anim(noinit) {
}

// Takes the type out of Weapons, then drops its pointers without deleting what they point to: a
// weapon refers to its projectile and warhead but does not own them.
WeaponTypeClass::~WeaponTypeClass() {
    Leave_Type_List(this, Weapons, WeaponTypeClass_Names);
    Projectile = nullptr;
    Warhead = nullptr;
}

HRESULT WeaponTypeClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_WeaponTypeClass);
}

RTTIType WeaponTypeClass::Fetch_RTTI() const {
    return RTTI_WEAPONTYPE;
}

int WeaponTypeClass::Fetch_Object_Size() const {
    return int(sizeof(WeaponTypeClass));
}

int WeaponTypeClass::Fetch_Heap_ID() const {
    // Weapons holds pointers to non-const types, so the cast is needed for the lookup alone.
    return Weapons.ID(const_cast<WeaponTypeClass*>(this));
}

// Each field is passed as the default for its own key, so the order of INI files matters: the last
// one to name a key wins. Without a section of this name the method returns false before any field
// is touched, and a caller can tell that from a section that was read.
bool WeaponTypeClass::Read_INI(HXINIClass& ini) {
#if TV2_EDITION_QM
    ini.Reset();
#endif
    // The section's Name and UIName are no weapon keys.
    if (ini.Find_Section(IDName) == nullptr) return false;
    char const* const section = IDName;

    AmbientDamage = ini.Get_Int(section, "AmbientDamage", AmbientDamage);
    IsSonic = ini.Get_Bool(section, "IsSonic", IsSonic);
    Spawner = ini.Get_Bool(section, "Spawner", Spawner);
    LimboLaunch = ini.Get_Bool(section, "LimboLaunch", LimboLaunch);
    DecloakToFire = ini.Get_Bool(section, "DecloakToFire", DecloakToFire);
    CellRangefinding = ini.Get_Bool(section, "CellRangefinding", CellRangefinding);
    FireOnce = ini.Get_Bool(section, "FireOnce", FireOnce);
    NeverUse = ini.Get_Bool(section, "NeverUse", NeverUse);
    RevealOnFire = ini.Get_Bool(section, "RevealOnFire", RevealOnFire);
    TerrainFire = ini.Get_Bool(section, "TerrainFire", TerrainFire);
    SabotageCursor = ini.Get_Bool(section, "SabotageCursor", SabotageCursor);
#if TV2_EDITION_QM
    MigAttackCursor = ini.Get_Bool(section, "MigAttackCursor", MigAttackCursor);
#endif
    DisguiseFireOnly = ini.Get_Bool(section, "DisguiseFireOnly", DisguiseFireOnly);
#if TV2_EDITION_QM
    InfiniteMindControl = ini.Get_Bool(section, "InfiniteMindControl", InfiniteMindControl);
    FireWhileMoving = ini.Get_Bool(section, "FireWhileMoving", FireWhileMoving);
    DrainWeapon = ini.Get_Bool(section, "DrainWeapon", DrainWeapon);
    FireInTransport = ini.Get_Bool(section, "FireInTransport", FireInTransport);
#endif
    DisguiseFakeBlinkTime = ini.Get_Int(section, "DisguiseFakeBlinkTime", DisguiseFakeBlinkTime);
    Suicide = ini.Get_Bool(section, "Suicide", Suicide);
    Supress = ini.Get_Bool(section, "Supress", Supress);
    // -1 is a burst of its own kind to the firing code.
    Burst = Bound_Int(ini, section, "Burst", ini.Get_Int(section, "Burst", Burst), -1, BOUND_MADE_AT_ONCE,
                      "combat");
    // Unlike Burst above, no bounds are applied here to the number read.
    Damage = ini.Get_Int(section, "Damage", Damage);
    // The field is a plain int, so it is wrapped in MPHType to serve as the default.
    Speed = ini.Get_MPHType(section, "Speed", MPHType(Speed));
    ROF = ini.Get_Int(section, "ROF", ROF);
    // Both distances go through Get_Lepton, since the fields hold leptons and not the unit of a
    // plain integer key such as ROF.
    Range = ini.Get_Lepton(section, "Range", Range);
    MinimumRange = ini.Get_Lepton(section, "MinimumRange", MinimumRange);
    // The list read is assigned over the present one, not appended to it. The present list goes in
    // as the default.
    Report = HXINIClass::Get_VocType_List(ini, section, "Report", Report);
#if TV2_EDITION_QM
    DownReport = HXINIClass::Get_VocType_List(ini, section, "DownReport", DownReport);
#endif
    Anim = TGet_TypeList<AnimTypeClass const>(ini, section, "Anim", Anim);
    // No template argument is written: the class to look up follows from the field passed as the
    // default. The Anim list above has to name its element type.
    AssaultAnim = TGet_Class(ini, section, "AssaultAnim", AssaultAnim);
#if TV2_EDITION_QM
    OccupantAnim = TGet_Class(ini, section, "OccupantAnim", OccupantAnim);
    OpenToppedAnim = TGet_Class(ini, section, "OpenToppedAnim", OpenToppedAnim);
#endif
    Camera = ini.Get_Bool(section, "Camera", Camera);
    IsLaser = ini.Get_Bool(section, "IsLaser", IsLaser);
#if TV2_EDITION_QM
    DiskLaser = ini.Get_Bool(section, "DiskLaser", DiskLaser);
    IsLine = ini.Get_Bool(section, "IsLine", IsLine);
#endif
    IsHouseColor = ini.Get_Bool(section, "IsHouseColor", IsHouseColor);
    Charges = ini.Get_Bool(section, "Charges", Charges);
    TurboBoost = ini.Get_Bool(section, "TurboBoost", TurboBoost);
    UseFireParticles = ini.Get_Bool(section, "UseFireParticles", UseFireParticles);
    UseSparkParticles = ini.Get_Bool(section, "UseSparkParticles", UseSparkParticles);
    OmniFire = ini.Get_Bool(section, "OmniFire", OmniFire);
    DistributedWeaponFire = ini.Get_Bool(section, "DistributedWeaponFire", DistributedWeaponFire);
    IsRailgun = ini.Get_Bool(section, "IsRailgun", IsRailgun);
    Lobber = ini.Get_Bool(section, "Lobber", Lobber);
    LaserInnerColor = ini.Get_RGBClass(section, "LaserInnerColor", LaserInnerColor);
    LaserOuterColor = ini.Get_RGBClass(section, "LaserOuterColor", LaserOuterColor);
    LaserOuterSpread = ini.Get_RGBClass(section, "LaserOuterSpread", LaserOuterSpread);
    // Values outside -128 to 127 wrap, as 8 bits hold them.
    LaserDuration = static_cast<signed char>(ini.Get_Int(section, "LaserDuration", LaserDuration) & 0xFF);
    IsBigLaser = ini.Get_Bool(section, "IsBigLaser", IsBigLaser);
    Bright = ini.Get_Bool(section, "Bright", Bright);
    IonSensitive = ini.Get_Bool(section, "IonSensitive", IonSensitive);
    AreaFire = ini.Get_Bool(section, "AreaFire", AreaFire);
    IsElectricBolt = ini.Get_Bool(section, "IsElectricBolt", IsElectricBolt);
    DrawBoltAsLaser = ini.Get_Bool(section, "DrawBoltAsLaser", DrawBoltAsLaser);
    IsAlternateColor = ini.Get_Bool(section, "IsAlternateColor", IsAlternateColor);
    IsRadBeam = ini.Get_Bool(section, "IsRadBeam", IsRadBeam);
    IsRadEruption = ini.Get_Bool(section, "IsRadEruption", IsRadEruption);
    RadLevel = ini.Get_Int(section, "RadLevel", RadLevel);
#if TV2_EDITION_QM
    IsMagBeam = ini.Get_Bool(section, "IsMagBeam", IsMagBeam);
#endif
    // Only a particle system the rules already made: an unknown name changes nothing.
    char system[20];
    // The buffer holds 19 characters and the terminator, so a longer name cannot arrive whole. A
    // length of 0 or less skips the lookup and keeps the present system.
    if (ini.Get_String(section, "AttachedParticleSystem", "", system, sizeof system) > 0) {
        int const index = ParticleSystemTypeClass::Index_Of(system);
        // The index goes straight into the list, so both ends are checked: a negative result and
        // one past the last entry are both passed over.
        if (index >= 0 && index < ParticleSystemTypes.Count())
            AttachedParticleSystem = ParticleSystemTypes[index];
    }
    Warhead = TGet_Class(ini, section, "Warhead", Warhead);
    Projectile = TGet_Class(ini, section, "Projectile", Projectile);
    return true;
}

// Builds the mask from the projectile alone. AG gives 8 + 16 + 32 + 128 = 184, AA by itself gives
// 4, both together give 188, and a weapon without a projectile gives 0.
ThreatType WeaponTypeClass::Allowed_Threats() const {
    int threats = 0;
    if (Projectile != nullptr && Projectile->AG) threats = 8 | 16 | 32 | 128;
    if (Projectile != nullptr && Projectile->AA) threats |= 4;
    return ThreatType(threats);
}

// The wall property belongs to the warhead, so a weapon without one reports false.
bool WeaponTypeClass::Is_Wall_Destroyer() const {
    return Warhead != nullptr && Warhead->Wall;
}

// Feeds the base fields and then a selection of the weapon's own into the engine. Both the
// selection and its order shape the sum, so moving, adding or removing a line changes the result
// for unchanged rules. MinimumRange and RadLevel, for example, are not part of it.
void WeaponTypeClass::Compute_CRC(CRCEngine& crc) const {
    AbstractTypeClass::Compute_CRC(crc);
    crc(AmbientDamage);
    crc(IsSonic);
    crc(TurboBoost);
    crc(Supress);
    crc(Camera);
    crc(IsLaser);
    crc(IsHouseColor);
    crc(Burst);
    // The projectile's ID goes in, not its address, which may differ between runs. A null
    // projectile adds nothing at all to the sum, and the warhead below is treated the same way.
    if (Projectile != nullptr) crc(Projectile->Fetch_ID());
    crc(Damage);
    crc(Speed);
    if (Warhead != nullptr) crc(Warhead->Fetch_ID());
    crc(ROF);
    crc(Range);
    // Of the lists just the lengths count: swapping one sound for another leaves the sum as it
    // was, while adding one changes it.
    crc(Report.Count());
#if TV2_EDITION_QM
    crc(DownReport.Count());
#endif
    crc(Anim.Count());
    crc(UseFireParticles);
    crc(Lobber);
    // Narrowed to one byte before it goes in. Passing the field in another width could feed the
    // engine different data.
    crc(static_cast<char>(LaserDuration));
    crc(IsBigLaser);
    crc(IsRailgun);
    crc(Charges);
    crc(Bright);
    crc(UseSparkParticles);
    crc(OmniFire);
    crc(DistributedWeaponFire);
}

// Writes the base record, then Anim, Report and, in the QM edition, DownReport. Each list is
// written only if everything before it succeeded, so the first failure is the one returned.
HRESULT WeaponTypeClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT result = AbstractTypeClass::Save(stream, clear_dirty);
    if (FAILED(result)) return result;
    result = Anim.Save(stream);
    if (SUCCEEDED(result)) result = Report.Save(stream);
#if TV2_EDITION_QM
    if (SUCCEEDED(result)) result = DownReport.Save(stream);
#endif
    // Any success code, S_FALSE for instance, is reported as plain S_OK.
    return FAILED(result) ? result : S_OK;
}

HRESULT WeaponTypeClass::Load(IStream* stream) {
    // Raised before anything is read, so a load that fails part way has moved it on as well.
    ++TypeNamesGeneration;
    // The lists are emptied ahead of the base read, so their earlier entries are not mixed with
    // those the stream brings.
    Anim.Clear();
    Report.Clear();
#if TV2_EDITION_QM
    DownReport.Clear();
#endif
    // Opened before the base read, so that pointers queued from there on fall within the scope.
    // The early return below leaves it without a Keep.
    SwizzleLoadScope scope;
    HRESULT const result = AbstractTypeClass::Load(stream);
    if (FAILED(result)) return result;
    // The order must match Save, as the stream carries the lists one behind the other. The &&
    // stops at the first list that fails, because what follows it in the stream could no longer be
    // placed.
    bool const whole = Anim.Load(stream) && Report.Load(stream)
#if TV2_EDITION_QM
                       && DownReport.Load(stream)
#endif
        ;
    if (!whole) {
        // No list keeps what the cut left of it, and the scope takes back what was queued.
        Anim.Clear();
        Report.Clear();
#if TV2_EDITION_QM
        DownReport.Clear();
#endif
        return scope.Keep(STG_E_READFAULT);
    }
    // The entries just read are addresses from the session that saved them. The swizzler gets the
    // address of each slot, not its value, so Anim must not be resized until the slots have been
    // filled in.
    for (int i = 0; i < Anim.Count(); ++i)
        Swizzler.Swizzle(reinterpret_cast<void**>(const_cast<AnimTypeClass**>(&Anim[i])));
    // The single pointers follow once all lists are known to be whole. A new pointer field in the
    // saved record needs a line here too, or it keeps the address it had when it was saved.
    Swizzle_Saved(this, Warhead);
    Swizzle_Saved(this, Projectile);
    Swizzle_Saved(this, AttachedParticleSystem);
    Swizzle_Saved(this, AssaultAnim);
#if TV2_EDITION_QM
    Swizzle_Saved(this, OccupantAnim);
    Swizzle_Saved(this, OpenToppedAnim);
#endif
    return scope.Keep(S_OK);
}
