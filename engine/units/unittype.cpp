// Vehicle types: their rules and art keys, the shape frame layout, the multi-turret vehicle's
// turret table, the making and placing of vehicles, the saved record and the CRC.
#include "units/unittype.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "rules/rules.h"
#include "save/savemap.h"
#include "units/unit.h"

GUID CLSID_UnitTypeClass = {0xDCBD42EA, 0x0546, 0x11D2, {0xAC, 0xA4, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

TYPE_CLASS_LOOKUPS_DEFINED(UnitTypeClass, UnitTypes)

ShapeSet const* UnitTypeClass::SmallVisceroidShapes = nullptr;
ShapeSet const* UnitTypeClass::LargeVisceroidShapes = nullptr;
// Shared by all vehicle types. One_Time makes the surface and the drawer built on it once, and
// later calls reuse them.
BSurface* UnitTypeClass::EightBitSurface = nullptr;
ConvertClass* UnitTypeClass::EightBitDrawer = nullptr;

namespace {

// One row of the multi-turret vehicle's assignments: the turret a weapon fires from and shows.
struct TurretKeys {
    // Index and Weapon are keys in the vehicle's rules section. Default is the turret used when
    // the Index key is absent; a missing Weapon key leaves the row without effect.
    char const* Index;
    int Default;
    char const* Weapon;
};

// The row count is fixed by TURRET_KEY_ROWS, which must match the edition: a row too many does not
// compile, and a row too few leaves null keys that Read_INI would pass on.
TurretKeys const TURRET_KEYS[UnitTypeClass::TURRET_KEY_ROWS] = {
    {"NormalTurretIndex", 0, "NormalTurretWeapon"},
    {"RepairTurretIndex", 1, "RepairTurretWeapon"},
    {"MachineGunTurretIndex", 2, "MachineGunTurretWeapon"},
    {"FlakTurretIndex", 3, "FlakTurretWeapon"},
    {"PistolTurretIndex", 0, "PistolTurretWeapon"},
    {"SniperTurretIndex", 0, "SniperTurretWeapon"},
    {"ShockTurretIndex", 0, "ShockTurretWeapon"},
    {"ExplodeTurretIndex", 0, "ExplodeTurretWeapon"},
    {"BrainBlastTurretIndex", 0, "BrainBlastTurretWeapon"},
    {"RadCannonTurretIndex", 0, "RadCannonTurretWeapon"},
    {"ChronoTurretIndex", 0, "ChronoTurretWeapon"},
    {"TerroristExplodeTurretIndex", 0, "TerroristExplodeTurretWeapon"},
    {"CowTurretIndex", 0, "CowTurretWeapon"},
#if TV2_EDITION_QM
    {"InitiateTurretIndex", 0, "InitiateTurretWeapon"},
    {"VirusTurretIndex", 0, "VirusTurretWeapon"},
    {"KaldorPrimeTurretIndex", 0, "KaldorPrimeTurretWeapon"},
    {"GuardianTurretIndex", 0, "GuardianTurretWeapon"},
#endif
};

// The shape STEM.SHP, or none for an empty stem, one that is no bare file name, or a missing file.
ShapeSet const* Stem_Shape(UnitTypeClass const& type, char const* stem) {
    // An empty stem is the normal case of a type without a second image, so it is not reported,
    // unlike a malformed one.
    if (stem[0] == '\0') return nullptr;
    if (!ObjectTypeClass::Is_Bare_Stem(stem)) {
        std::fprintf(stderr, "units: %s: AltImage \"%s\" is not a file name; it has no shape\n", type.IDName,
                     stem);
        return nullptr;
    }
    // The 8 spare bytes hold ".SHP" and the terminator after the longest stem that AltImage can
    // store.
    char name[UnitTypeClass::ALT_IMAGE_SIZE + 8];
    std::snprintf(name, sizeof name, "%s.SHP", stem);
    return ObjectTypeClass::Load_Cached_Shape(name);
}

// Keeps the low eight bits and reads them as signed: 12 stays 12, 300 becomes 44 and 200 becomes
// -56.
signed char Low_Byte(int value) {
    return static_cast<signed char>(static_cast<unsigned char>(value & 0xFF));
}

} // namespace

// The start frames begin at -1, meaning unset, which is what lets Read_INI derive them once. The
// other values stand as defaults for keys that the rules and art leave out.
UnitTypeClass::UnitTypeClass(char const* name)
    : TechnoTypeClass(name, SPEED_NONE), ArrayIndex(-1), MovementRestrictedTo(LAND_NONE),
      HalfDamageSmokeLocation(0, 0, 0), Passive(false), CrateGoodie(false), Harvester(false), Weeder(false),
      SpareFlag(false), IsTurretless(false), DeployToFire(false), IsSimpleDeployer(false), IsTilter(true),
      UseTurretShadow(false), TooBigToFitUnderBridge(false), CanBeach(false), SmallVisceroid(false),
      LargeVisceroid(false), CarriesCrate(false), NonVehicle(false), StandingFrames(0), DeathFrames(0),
      DeathFrameRate(1), StartStandFrame(-1), StartWalkFrame(-1), StartFiringFrame(-1), StartDeathFrame(-1),
      MaxDeathCounter(-1), Facings(8), FiringSyncFrame{-1, -1}, BurstDelay{-1, -1, -1, -1},
      AltImageShape(nullptr), WalkFrames(12), FiringFrames(0), AltImage{} {
    Set_Kind_Flags(false, false, false, true, true, false, false);
    RotCount = 32;
    Enter_Type_List(this, UnitTypes);
    // Must follow the entry into the list, because the index is looked up there.
    ArrayIndex = Entered_Index(this, UnitTypes);
}

UnitTypeClass::UnitTypeClass(NoInitClass const& noinit) : TechnoTypeClass(noinit) {}

// The shapes belong to the shape cache and stay.
UnitTypeClass::~UnitTypeClass() {
    Leave_Type_List(this, UnitTypes, UnitTypeClass_Names);
}

HRESULT UnitTypeClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_UnitTypeClass);
}

RTTIType UnitTypeClass::Fetch_RTTI() const {
    return RTTI_UNITTYPE;
}

int UnitTypeClass::Fetch_Object_Size() const {
    return int(sizeof(UnitTypeClass));
}

int UnitTypeClass::Fetch_Heap_ID() const {
    return ArrayIndex;
}

HRESULT UnitTypeClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT const result = TechnoTypeClass::Save(stream, clear_dirty);
    // A failure code is passed on unchanged, while any success code is reduced to S_OK.
    return FAILED(result) ? result : S_OK;
}

HRESULT UnitTypeClass::Load(IStream* stream) {
    // Raised before the record is read, so the generation changes even when loading fails.
    ++TypeNamesGeneration;
    HRESULT const result = TechnoTypeClass::Load(stream);
    if (FAILED(result)) return result;
    // The models and shapes are this run's, fetched again by name as the reading fetches them.
    if (Voxel) {
        Fetch_Voxel_Image();
    } else {
        Fetch_Normal_Image();
        // A type drawn from shapes can still have a turret made as a model, which is fetched
        // separately.
        if (Turret) Fetch_Aux_Voxel_Image();
    }
    // The saved pointer has no meaning in this run and serves only as a flag that there was a
    // shape. The shape itself is found again through AltImage, so the base load must have restored
    // that name first.
    AltImageShape =
        Saved_Pointer_Was_Set(this, reinterpret_cast<void* const*>(const_cast<ShapeSet**>(&AltImageShape)))
            ? Stem_Shape(*this, AltImage)
            : nullptr;
    return S_OK;
}

void UnitTypeClass::Compute_CRC(CRCEngine& crc) const {
    // The base fields go in first. A CRC depends on order, so moving, adding or dropping a field
    // changes the result for every type.
    TechnoTypeClass::Compute_CRC(crc);
    crc(int(MovementRestrictedTo));
    crc(Passive);
    crc(CrateGoodie);
    crc(Harvester);
    crc(Weeder);
    crc(SpareFlag);
    crc(IsTurretless);
    crc(IsTilter);
    crc(IsSimpleDeployer);
    crc(UseTurretShadow);
}

bool UnitTypeClass::Read_INI(HXINIClass& ini) {
#if TV2_EDITION_QM
    ini.Reset();
#endif
    // If the base class cannot read the type, the vehicle's own fields keep their old values.
    if (!TechnoTypeClass::Read_INI(ini)) return false;
    char const* section = IDName;
    // Rules keys are looked up under the type's own name, art keys under its image name, so types
    // that share an image share its frame layout.
    char const* art = ImageName;

    // Here and below the present value is passed as the default, so a file without the key leaves
    // the setting alone and several files can be read one over another.
    CrateGoodie = ini.Get_Bool(section, "CrateGoodie", CrateGoodie);
    DeployToFire = ini.Get_Bool(section, "DeployToFire", DeployToFire);
    IsSimpleDeployer = ini.Get_Bool(section, "IsSimpleDeployer", IsSimpleDeployer);
    Harvester = ini.Get_Bool(section, "Harvester", Harvester);
    Weeder = ini.Get_Bool(section, "Weeder", Weeder);

    // Crushers default to tracks and the rest to wheels, but only while no speed type is set; an
    // explicit SpeedType key then overrides the guess.
    if (SpeedType == SPEED_NONE) SpeedType = Crusher ? SPEED_TRACK : SPEED_WHEEL;
    SpeedType = ini.Get_SpeedType(section, "SpeedType", SpeedType);

    IsTilter = ini.Get_Bool(section, "IsTilter", IsTilter);
    CarriesCrate = ini.Get_Bool(section, "CarriesCrate", CarriesCrate);
    // Follows Turret and has no key of its own, so it is set again at each reading.
    IsTurretless = !Turret;
    TooBigToFitUnderBridge = ini.Get_Bool(section, "TooBigToFitUnderBridge", TooBigToFitUnderBridge);
    HalfDamageSmokeLocation = ini.Get_Point(section, "HalfDamageSmokeLocation", HalfDamageSmokeLocation);
    VehicleTypeValue = Harvester || Weeder ? 10 : 15;

    UseTurretShadow = ArtINI.Get_Bool(art, "UseTurretShadow", UseTurretShadow);
    // Passes through Low_Byte, so a count above 127 does not survive as written.
    WalkFrames = Low_Byte(ArtINI.Get_Int(art, "WalkFrames", WalkFrames));
    FiringFrames = Low_Byte(ArtINI.Get_Int(art, "FiringFrames", FiringFrames));

    Passive = ini.Get_Bool(section, "Passive", Passive);
    MovementRestrictedTo = ini.Get_LandType(section, "MovementRestrictedTo", MovementRestrictedTo);
    CanBeach = ini.Get_Bool(section, "CanBeach", CanBeach);
    SmallVisceroid = ini.Get_Bool(section, "SmallVisceroid", SmallVisceroid);
    LargeVisceroid = ini.Get_Bool(section, "LargeVisceroid", LargeVisceroid);
    NonVehicle = ini.Get_Bool(section, "NonVehicle", NonVehicle);

    // The frame layout: the starts are derived from the counts just read, and only while unset,
    // so a later file that changes the counts keeps the starts the first one gave.
    if (FiringFrames > 0) StandingFrames = 1;
    // A type with firing frames gets one standing frame per facing at each reading, unless this
    // key says otherwise.
    StandingFrames = ArtINI.Get_Int(art, "StandingFrames", StandingFrames);
    DeathFrames = ArtINI.Get_Int(art, "DeathFrames", DeathFrames);
    DeathFrameRate = ArtINI.Get_Int(art, "DeathFrameRate", DeathFrameRate);
    // Zero and negative rates are raised to 1.
    if (DeathFrameRate <= 1) DeathFrameRate = 1;
    // With neither firing frames nor a turret the type falls back to a single facing. This must
    // come before the start frames, which multiply by Facings.
    if (FiringFrames == 0 && !Turret) Facings = 1;
    Facings = ArtINI.Get_Int(art, "Facings", Facings);
    if (StartWalkFrame == -1) StartWalkFrame = 0;
    // The standing frames follow all the walking ones: 8 facings of 12 walk frames put them at 96.
    // Without standing frames the vehicle stands on its walk frames.
    if (StartStandFrame == -1) StartStandFrame = StandingFrames != 0 ? Facings * WalkFrames : StartWalkFrame;
    if (StartFiringFrame == -1)
        StartFiringFrame = FiringFrames != 0 ? Facings * (StandingFrames + WalkFrames) : StartStandFrame;
    if (StartDeathFrame == -1) {
        // Adding 4 firing frames to that example gives 8 * 16 + 8 = 136, the last 8 being one
        // standing frame per facing. With 10 death frames MaxDeathCounter is 146; with none both
        // values stay -1, and a later file may still set them.
        StartDeathFrame = DeathFrames != 0 ? Facings * (FiringFrames + WalkFrames) + Facings : -1;
        MaxDeathCounter = StartDeathFrame + DeathFrames;
    }
    // Explicit keys are read last, so they win over the derived starts.
    StartStandFrame = ArtINI.Get_Int(art, "StartStandFrame", StartStandFrame);
    StartWalkFrame = ArtINI.Get_Int(art, "StartWalkFrame", StartWalkFrame);
    StartFiringFrame = ArtINI.Get_Int(art, "StartFiringFrame", StartFiringFrame);
    StartDeathFrame = ArtINI.Get_Int(art, "StartDeathFrame", StartDeathFrame);
    MaxDeathCounter = ArtINI.Get_Int(art, "MaxDeathCounter", MaxDeathCounter);

    char key[32];
    for (int i = 0; i < FIRING_SYNC_COUNT; ++i) {
        std::snprintf(key, sizeof key, "FiringSyncFrame%d", i);
        // The sync frames come from the art file, whereas the burst delays below come from the
        // rules.
        FiringSyncFrame[i] = ArtINI.Get_Int(art, key, FiringSyncFrame[i]);
    }
    for (int i = 0; i < BURST_DELAY_COUNT; ++i) {
        std::snprintf(key, sizeof key, "BurstDelay%d", i);
        BurstDelay[i] = ini.Get_Int(section, key, BurstDelay[i]);
    }

    char alt[ALT_IMAGE_SIZE];
    // Reads into a separate buffer because AltImage is itself the default, and must not be source
    // and target at once.
    ini.Get_String(section, "AltImage", AltImage, alt, sizeof alt);
    std::memcpy(AltImage, alt, sizeof AltImage);
    // Guarantees a terminator before the name goes to Stem_Shape, whatever the copy brought.
    AltImage[ALT_IMAGE_SIZE - 1] = '\0';
    AltImageShape = Stem_Shape(*this, AltImage);

    // Only the one multi-turret vehicle maps its weapons to turrets.
    if (strcasecmp(IDName, "FV") == 0) {
        // Each row gives one weapon its turret. With only FlakTurretWeapon=3 present, weapon 3
        // gets turret 3 by default, and the other rows read -1 and are skipped.
        for (TurretKeys const& row : TURRET_KEYS) {
            int const turret = ini.Get_Int(section, row.Index, row.Default);
            int const weapon = ini.Get_Int(section, row.Weapon, -1);
            // The table has a slot per weapon; another number would write past it.
            if (weapon >= 0 && weapon < WEAPON_SLOTS) Set_Turret_Weapon(turret, weapon);
        }
    }
    return true;
}

Coord UnitTypeClass::Coord_Fixup(Coord const& coord) const {
    return Raised_To_Ground(coord);
}

TPoint3D<int> UnitTypeClass::Pixel_Dimensions() const {
    // Three quarters of the largest dimension, capped at 60: 40 gives 30, and 100 gives 75, cut to
    // 60. The same side serves all three axes.
    int side = MaxDimension - MaxDimension / 4;
    if (side > 60) side = 60;
    return TPoint3D<int>(side, side, side);
}

Coord UnitTypeClass::Lepton_Dimensions() const {
    // One cell, 256 leptons, in width and depth, and two ground levels in height, the same for
    // every vehicle type.
    return Coord(256, 256, 2 * LEVEL_LEPTON_H);
}

bool UnitTypeClass::CanUseWaypoint() const {
    return TechnoTypeClass::CanUseWaypoint();
}

bool UnitTypeClass::CanAttackMove() const {
    return TechnoTypeClass::CanAttackMove();
}

int UnitTypeClass::Repair_Step() const {
    // Gives 0 when the rules have not been set up yet.
    return Rule != nullptr ? Rule->RepairStep : 0;
}

#if !TV2_EDITION_QM
TPoint2D<int> UnitTypeClass::Turret_Adjust(Dir256, TPoint2D<int> const& point) const {
    // In this edition the turret needs no shift by direction, so the point comes back unchanged.
    return point;
}
#endif

ObjectClass* UnitTypeClass::Create_One_Of(HouseClass* house) const {
    // The vehicle is only constructed here; putting it on the map is left to the caller, unlike in
    // Create_And_Place.
    return new UnitClass(const_cast<UnitTypeClass*>(this), house);
}

// No free spot is looked for: a vehicle that cannot stand on the cell stays in limbo.
bool UnitTypeClass::Create_And_Place(Cell const& cell, HouseClass* house) const {
    UnitClass* unit = new UnitClass(const_cast<UnitTypeClass*>(this), house);
    // Takes one number from the scenario's generator and keeps its low byte, one of 256
    // directions. Each call therefore moves the random sequence on; without a scenario the facing
    // is 0.
    Dir256 const facing = Dir256(Scen != nullptr ? Scen->RandomNumber() & 0xFF : 0);
    // The middle of the cell in leptons: cell 10 gives 10 * 256 + 128 = 2688. The height is passed
    // as 0.
    Coord const centre(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
    // The result tells whether the vehicle really reached the map.
    return unit->Unlimbo(centre, DirType::From_Dir256(facing));
}

void UnitTypeClass::One_Time() {
    // The surface has to exist before the drawer below, whose constructor takes it by reference.
    // The null checks keep a second call from making either again.
    if (EightBitSurface == nullptr) {
        EightBitSurface = new BSurface(256, 256, 1);
        EightBitSurface->Fill(0);
    }
    if (EightBitDrawer == nullptr)
        EightBitDrawer = new ConvertClass(GamePalette, GamePalette, *EightBitSurface, 1, false);
    // Unlike the surface and drawer, the two shapes are fetched at each call; they come from the
    // shape cache, which owns them.
    SmallVisceroidShapes = Load_Cached_Shape("VISC_SML.SHP");
    LargeVisceroidShapes = Load_Cached_Shape("VISC_LRG.SHP");
}
