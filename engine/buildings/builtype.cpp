// Building types: their members and defaults, the lookups, the reading of the rules and art keys
// with the 21 animation slots, the build categories, the CRC and the saved record.
#include "buildings/builtype.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "buildings/building.h"
#include "combat/suprtype.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "files/ini.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "map/isotype.h"
#include "map/overtype.h"
#include "rules/rules.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "sound/voc.h"
#include "units/infatype.h"
#include "units/unittype.h"
#include "winerror.h"

// Holds what buildings of one type have in common and moves it between the rules and art files,
// memory and a save. The constructor sets defaults and enters the type in BuildingTypes; Read_INI
// then lays the keys over them, mostly with the current member as the default, so a later reading
// changes only what it names. Art pointers are paired with Allocated flags, and Free_Owned_Art
// releases what the type owns, both at destruction and before a load. Save writes the techno
// record, then the docking offsets; Load must read them in that same order and rebuilds the
// pointers a record cannot carry.
GUID CLSID_BuildingTypeClass = {0xAE8B33DB, 0x061C, 0x11D2, {0xAC, 0xA4, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

TYPE_CLASS_FIND_DEFINED(BuildingTypeClass, BuildingTypes)

int BuildingTypeClass::From_Name(char const* name) {
    // The lookup goes through BuildingTypeClass_Names, the same table the destructor hands to
    // Leave_Type_List. From_Given_Name below searches another member, the Name text, so the two
    // can give different answers for one string.
    return TFrom_Name(BuildingTypes, BuildingTypeClass_Names, name);
}

RTTIType BuildingTypeClass::Fetch_RTTI() const {
    return RTTI_BUILDINGTYPE;
}

int BuildingTypeClass::Fetch_Object_Size() const {
    return int(sizeof(BuildingTypeClass));
}

int BuildingTypeClass::Fetch_Heap_ID() const {
    // The index is looked up by address in BuildingTypes each time and not kept in the object, so
    // it follows the list when entries are removed. The cast only drops const for the lookup.
    return BuildingTypes.ID(const_cast<BuildingTypeClass*>(this));
}

HRESULT BuildingTypeClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_BuildingTypeClass);
}

namespace {

// The position of a name is its category value: Name_From_BuildCat indexes this table directly and
// BuildCat_From_Name compares against the same entries. A new category must be put at the place
// its enum value gives it, not simply at the end.
char const* const BUILD_CATS[BUILDCAT_COUNT] = {"DontCare", "Tech",           "Resource",
                                                "Power",    "Infrastructure", "Combat"};

// A text member: zero-filled, so that the bytes after the text feed every CRC alike.
void Set_Text(char* member, size_t size, char const* text) {
    // The member is wiped before the copy, so the text must not lie inside the member itself. At
    // most size - 1 bytes are copied, which leaves the last byte zero as the terminator: a 16-byte
    // member keeps 15 characters of a longer text.
    std::memset(member, 0, size);
    std::memcpy(member, text, strnlen(text, size - 1));
}

// A text key: the member takes the text only when one is read.
void Read_Text(INIClass const& ini, char const* section, char const* key, char* member, size_t size) {
    // The text goes through a local buffer so that the member stays untouched when the key is
    // absent or empty. The room is the smaller of the two sizes, so a member larger than 128 bytes
    // still receives at most what the buffer holds.
    char buffer[128];
    size_t const room = std::min(size, sizeof buffer);
    if (ini.Get_String(section, key, "", buffer, int(room)) > 0) Set_Text(member, size, buffer);
}

// An art key naming a file: a path of any kind is refused with one line.
bool Is_Art_Stem(BuildingTypeClass const& type, char const* key, char const* text) {
    // The test is on the text alone; whether such a file exists is not asked here. The caller
    // keeps the member's former text on a refusal, so reading goes on with the rest of the type.
    if (ObjectTypeClass::Is_Bare_Stem(text)) return true;
    std::fprintf(stderr, "buildings: %s: %s \"%s\" is not a file name; it is ignored\n", type.IDName, key,
                 text);
    return false;
}

void Read_Art_Text(BuildingTypeClass const& type, INIClass const& ini, char const* section, char const* key,
                   char* member, size_t size) {
    char buffer[128];
    size_t const room = std::min(size, sizeof buffer);
    // The order of the two tests matters: an absent key gives no text and must not reach
    // Is_Art_Stem, which could print a line about a key nobody wrote.
    if (ini.Get_String(section, key, "", buffer, int(room)) > 0 && Is_Art_Stem(type, key, buffer)) {
        Set_Text(member, size, buffer);
    }
}

Point2D Read_Point(INIClass const& ini, char const* section, char const* key, Point2D const& current) {
    // The current value is passed as the default, so an absent key gives it back. Callers use this
    // in two ways: with the member itself, to keep it, or with the 65535 pair, to find out whether
    // the key was there.
    TPoint2D<int> const read = ini.Get_Point(section, key, TPoint2D<int>{current.X, current.Y});
    return Point2D{read.X, read.Y};
}

Coord Read_Coord(INIClass const& ini, char const* section, char const* key, Coord const& current) {
    TPoint3D<int> const read = ini.Get_Point(section, key, TPoint3D<int>(current.X, current.Y, current.Z));
    return Coord(read.X, read.Y, read.Z);
}

int Read_Sound(INIClass const& ini, char const* section, char const* key, int current) {
    char buffer[128];
    // Two cases keep the current sound: a key with no text, and a name VocClass does not know. The
    // result is therefore never turned into -1 by a misspelt name; it is -1 only if the member
    // already was.
    if (ini.Get_String(section, key, "", buffer, sizeof buffer) == 0) return current;
    int const sound = VocClass::FindIndex(buffer);
    return sound != -1 ? sound : current;
}

// A count the type's arrays cannot hold: one line, and only what they hold is read.
int Bounded_Count(BuildingTypeClass const& type, char const* key, int count, int limit, char const* what) {
    // A negative count passes through unchanged, and the loops of the callers then run no turns.
    // The member the count came from is not altered here; only the number of entries read is
    // limited.
    if (count <= limit) return count;
    std::fprintf(stderr, "buildings: %s: %s %d is more than the %d %s a type holds; %d are read\n",
                 type.IDName, key, count, limit, what, limit);
    return limit;
}

// Minus a value that the negation cannot overflow.
int Negated(int value) {
    return value == INT_MIN ? INT_MAX : -value;
}

// A real kept in thousandths, read with the member as its default.
int Read_Thousandths(INIClass const& ini, char const* section, char const* key, int current) {
    // The default is brought back to the scale of the key before reading: a stored 1000000 is
    // offered as 1000.0 and comes back as 1000000. The 0.1 added before truncation makes up for
    // products that fall just under a whole number; a key of 0.5 gives 500.1 and is kept as 500.
    double const value = ini.Get_Float(section, key, double(current / 1000));
    return fastmath::Trunc32(value * 1000.0 + 0.1);
}

// A facing kept as the key's value times 32.
int Read_Facing(INIClass const& ini, char const* section, char const* key, int current) {
    // The stored value is shifted down by five bits to serve as the default and multiplied back
    // afterwards: 128 is offered as 4 and returns as 128, while a key of 2 is stored as 64. The
    // product is formed unsigned because a large key would overflow a signed int, which is
    // undefined.
    return int(unsigned(ini.Get_Int(section, key, current >> 5)) * 32u);
}

// The reading order of the slots, by key prefix.
struct SlotKey {
    // The stem of the key names. Suffixes such as Damaged, X or Powered are appended to it, and
    // the bare prefix is itself the key for the normal name.
    char const* Prefix;
    BAnimType Slot;
    // False for slots whose Powered keys are not read at all; such a slot keeps the Powered value
    // the constructor gave it.
    bool PowerKeys;
};

// The order is part of the result. The super slots take their default positions from active slots,
// so the active ones must come first, or a super slot would inherit the position from before this
// reading.
constexpr SlotKey SLOT_KEYS[] = {
    {"ActiveAnim", BANIM_ACTIVE_1, true},
    {"ActiveAnimTwo", BANIM_ACTIVE_2, true},
    {"ActiveAnimThree", BANIM_ACTIVE_3, true},
    {"ActiveAnimFour", BANIM_ACTIVE_4, true},
    {"SuperAnim", BANIM_SUPER_1, true},
    {"SuperAnimTwo", BANIM_SUPER_2, true},
    {"SuperAnimThree", BANIM_SUPER_3, true},
    {"SuperAnimFour", BANIM_SUPER_4, true},
    {"SpecialAnim", BANIM_SPECIAL_1, true},
    {"SpecialAnimTwo", BANIM_SPECIAL_2, true},
    {"SpecialAnimThree", BANIM_SPECIAL_3, true},
#if TV2_EDITION_QM
    {"SpecialAnimFour", BANIM_SPECIAL_4, true},
    {"LowPower", BANIM_LOW_POWER, true},
    {"SuperLowPower", BANIM_SUPER_LOW_POWER, true},
#endif
    {"ProductionAnim", BANIM_PRODUCTION, false},
    {"IdleAnim", BANIM_IDLE, true},
    {"PreProductionAnim", BANIM_PRE_PRODUCTION, false},
};

// The slot whose position a slot's position keys default to.
BAnimType Position_Source(BAnimType slot) {
    // Only X and Y are inherited this way. A slot that answers with itself falls back on its own
    // earlier position, which is how the active, special and idle slots behave.
    switch (slot) {
    case BANIM_SUPER_1:
        return BANIM_ACTIVE_4;
    case BANIM_SUPER_2:
        return BANIM_ACTIVE_2;
    case BANIM_SUPER_3:
    case BANIM_SUPER_4:
        return BANIM_ACTIVE_3;
    default:
        return slot;
    }
}

void Read_Slot_Names(INIClass const& ini, char const* section, char const* garrisoned_section,
                     char const* prefix, BuildingAnimData& slot) {
    char key[64];
    // The garrisoned name has its own section argument because the turret's comes from a different
    // section than its other two names. For the slots in SLOT_KEYS both arguments are the same.
    Read_Text(ini, section, prefix, slot.Name, sizeof slot.Name);
    std::snprintf(key, sizeof key, "%sDamaged", prefix);
    Read_Text(ini, section, key, slot.DamagedName, sizeof slot.DamagedName);
    std::snprintf(key, sizeof key, "%sGarrisoned", prefix);
    Read_Text(ini, garrisoned_section, key, slot.GarrisonedName, sizeof slot.GarrisonedName);
    // An empty damaged or garrisoned name takes the normal one, so code that picks a name by
    // condition still finds a picture. With ActiveAnim=FLAG and no other key, all three names
    // become FLAG. The copies take the whole array, zero bytes included, so the three name members
    // must be of equal size.
    if (slot.DamagedName[0] == '\0') std::memcpy(slot.DamagedName, slot.Name, sizeof slot.Name);
    if (slot.GarrisonedName[0] == '\0') std::memcpy(slot.GarrisonedName, slot.Name, sizeof slot.Name);
}

void Read_Slot_Position(INIClass const& ini, char const* section, char const* prefix, BuildingAnimData& slot,
                        BuildingAnimData const& from) {
    char key[64];
    std::snprintf(key, sizeof key, "%sX", prefix);
    // X and Y fall back on the slot passed as from, while ZAdjust and YSort below fall back on the
    // slot's own values. The two slots may be the same object; each value is read before it is
    // stored, so that does no harm.
    slot.X = ini.Get_Int(section, key, from.X);
    std::snprintf(key, sizeof key, "%sY", prefix);
    slot.Y = ini.Get_Int(section, key, from.Y);
    std::snprintf(key, sizeof key, "%sZAdjust", prefix);
    slot.ZAdjust = ini.Get_Int(section, key, slot.ZAdjust);
    std::snprintf(key, sizeof key, "%sYSort", prefix);
    slot.YSort = ini.Get_Int(section, key, slot.YSort);
}

void Read_Slot_Power(INIClass const& ini, char const* section, char const* prefix, BuildingAnimData& slot) {
    char key[64];
    std::snprintf(key, sizeof key, "%sPowered", prefix);
    slot.Powered = ini.Get_Bool(section, key, slot.Powered);
    std::snprintf(key, sizeof key, "%sPoweredLight", prefix);
    slot.PoweredLight = ini.Get_Bool(section, key, slot.PoweredLight);
#if TV2_EDITION_QM
    std::snprintf(key, sizeof key, "%sPoweredEffect", prefix);
    slot.PoweredEffect = ini.Get_Bool(section, key, slot.PoweredEffect);
    std::snprintf(key, sizeof key, "%sPoweredSpecial", prefix);
    slot.PoweredSpecial = ini.Get_Bool(section, key, slot.PoweredSpecial);
#endif
}

// "start,count,rate"; fields the text lacks keep their values.
void Read_State(INIClass const& ini, char const* section, char const* key, AnimControlType& state) {
    char current[48];
    // The present state is written out as text and used as the default, so an absent key parses
    // back to the same three numbers.
    std::snprintf(current, sizeof current, "%d,%d,%d", state.Start, state.Count, state.Rate);
    char text[128];
    if (ini.Get_String(section, key, current, text, sizeof text) == 0) return;
    // The array starts with the current values because sscanf writes only the fields it can parse.
    // From a state of 0,1,0 the text "5,8" gives 5,8,0, and a text that starts with no number
    // changes nothing.
    int values[3] = {state.Start, state.Count, state.Rate};
    std::sscanf(text, "%d,%d,%d", &values[0], &values[1], &values[2]);
    state = AnimControlType{values[0], values[1], values[2]};
}

} // namespace

::BuildCat BuildCat_From_Name(char const* name) {
    // A null name, like one that matches no category, gives BUILDCAT_DONTCARE. A caller cannot
    // tell an unknown word from a written DontCare. Case is ignored.
    if (name == nullptr) return BUILDCAT_DONTCARE;
    // The names are compared in the game's order, which puts "Power" before "Resource".
    static ::BuildCat const ORDER[] = {BUILDCAT_DONTCARE, BUILDCAT_TECH,           BUILDCAT_POWER,
                                       BUILDCAT_RESOURCE, BUILDCAT_INFRASTRUCTURE, BUILDCAT_COMBAT};
    for (::BuildCat cat : ORDER) {
        if (strcasecmp(name, BUILD_CATS[cat]) == 0) return cat;
    }
    return BUILDCAT_DONTCARE;
}

char const* Name_From_BuildCat(int value) {
    // The value comes in as a plain int, so it is checked before it indexes the table; -1 or
    // BUILDCAT_COUNT gives the name DontCare.
    if (value < 0 || value >= BUILDCAT_COUNT) return BUILD_CATS[BUILDCAT_DONTCARE];
    return BUILD_CATS[value];
}

// ---- construction ----

BuildingTypeClass::BuildingTypeClass(char const* name)
    : TechnoTypeClass(name, SPEED_FOOT), OccupyList(nullptr), BuildupData(nullptr), BuildupAllocated(false),
      BuildCat(BUILDCAT_DONTCARE), HalfDamageSmokeLocation1(0, 0, 0), HalfDamageSmokeLocation2(0, 0, 0),
      GateCloseDelay(0.0), LightVisibility(5000), LightIntensity(0), LightRedTint(1000000),
      LightGreenTint(1000000),
      LightBlueTint(1000000), PrimaryFirePixelOffset{65535, 65535}, SecondaryFirePixelOffset{65535, 65535},
      ToOverlay(nullptr), ToTile(nullptr), Buildup{}, BuildupSound(-1), PackupSound(-1), CreateUnitSound(-1),
      UnitEnterSound(-1), UnitExitSound(-1), WorkingSound(-1), NotWorkingSound(-1), PowersUpBuilding{},
      FreeUnit(nullptr),
#if TV2_EDITION_QM
      SecretInfantry(nullptr), SecretUnit(nullptr), SecretBuilding(nullptr),
#endif
      Adjacent(3), Factory(RTTI_NONE), TargetCoordOffset(0, 0, 0), ExitCoord(0, 0, 0), ExitList(nullptr),
      ConstructionFacing(0),
#if TV2_EDITION_QM
      DeployFacing(128),
#endif
      PowerBonus(0), PowerDrain(0), ExtraPowerBonus(0), ExtraPowerDrain(0), Foundation(BSIZE_11),
      BuildingHeight(2), OccupyHeight(2), MidPoint(0), DoorStages(0), Anims{}, BuildingAnim{}, Upgrades(0),
      DeployingAnim(nullptr), DeployingAnimAllocated(false), UnderDoorAnim(nullptr),
      UnderDoorAnimAllocated(false),
#if TV2_EDITION_QM
      Rubble(nullptr), RubbleAllocated(false),
#endif
      RoofDeployingAnim(nullptr), RoofDeployingAnimAllocated(false), UnderRoofDoorAnim(nullptr),
      UnderRoofDoorAnimAllocated(false), DoorAnim(nullptr), SpecialZOverlay(nullptr),
      SpecialZOverlayZAdjust(0), BibShape(nullptr), BibShapeAllocated(false), NormalZAdjust(0),
      AntiAirValue(0), AntiArmorValue(0), AntiInfantryValue(0), ZShapePointMove{0, 0}, DrawRect(0, 0, 0, 0),
      ExtraLight(0), TogglePower(true), HasSpotlight(false), IsTemple(false), IsPlug(false), HoverPad(false),
      BaseNormal(true), EligibileForAllyBuilding(false), EligibleForDelayKill(false), NeedsEngineer(false),
#if TV2_EDITION_QM
      CaptureEvaEvent(-1),
#endif
      ProduceCashStartup(0), ProduceCashAmount(0), ProduceCashDelay(0),
#if TV2_EDITION_QM
      InfantryGainSelfHeal(0), UnitsGainSelfHeal(0), RefinerySmokeFrames(25),
#endif
      Bib(false), Wall(false), Capturable(false), Powered(false),
#if TV2_EDITION_QM
      PoweredSpecial(false),
#endif
      Overpowerable(false), Spyable(false), CanC4(true), WantsExtraSpace(false), Unsellable(false),
      ClickRepairable(true), CanBeOccupied(false),
#if TV2_EDITION_QM
      CanOccupyFire(false),
#endif
      MaxNumberOccupants(0), ShowOccupantPips(true), MuzzleFlash{}, DamageFireOffsets{}, QueueingCell{0, 0},
      NumberImpassableRows(-1), Radar(false), SpySat(false), ChargeAnim(false), IsAnimDelayedFire(false),
      SiloDamage(false), UnitRepair(false), UnitReload(false),
#if TV2_EDITION_QM
      Bunker(false),
#endif
      Cloning(false),
#if TV2_EDITION_QM
      Grinding(false), UnitAbsorb(false), InfantryAbsorb(false), SecretLab(false), DoubleThick(false),
#endif
      Flat(false), DockUnload(false), Recoilless(false), HasStupidGuardMode(true), BridgeRepairHut(false),
      Gate(false), SAM(false), ConstructionYard(false), NukeSilo(false), Refinery(false), Weeder(false),
      WeaponsFactory(false), LaserFencePost(false), LaserFence(false), FirestormWall(false), Hospital(false),
      Armory(false), EMPulseCannon(false), TickTank(false), TurretAnimIsVoxel(false),
      BarrelAnimIsVoxel(false), CloakGenerator(false), SensorArray(false), ICBMLauncher(false),
      Artillary(false), Helipad(false), OrePurifier(false),
#if TV2_EDITION_QM
      FactoryPlant(false), InfantryCostBonus(1.0f), UnitsCostBonus(1.0f), AircraftCostBonus(1.0f),
      BuildingsCostBonus(1.0f), DefensesCostBonus(1.0f),
#endif
      AegisBarracks(false), VEILBarracks(false),
#if TV2_EDITION_QM
      KaldorBarracks(false),
#endif
      ChargedAnimTime(999.0f), DelayedFireDelay(0), SuperWeapon(-1), SuperWeapon2(-1), GateStages(9),
      PowersUpToLevel(-1), DamagedDoor(false), InvisibleInGame(false), TerrainPalette(false),
      PlaceAnywhere(false), ExtraDamageStage(true), AIBuildThis(false), IsBaseDefense(false),
      CloakRadiusInCells(20), ConcentricRadialIndicator(false), PsychicDetectionRadius(0),
      BarrelStartPitch(64), VoxelBarrelFile{}, BarrelScale(1.0), VoxelBarrelOffsetToPitchPivotPoint(0, 0, 0),
      VoxelBarrelOffsetToRotatePivotPoint(0, 0, 0), VoxelBarrelOffsetToBuildingPivotPoint(0, 0, 0),
      VoxelBarrelOffsetToBarrelEnd(0, 0, 0), DemandLoad(false), DemandLoadBuildup(false), FreeBuildup(false),
      IsThreatRatingNode(false), PrimaryFireDualOffset(false), ProtectWithWall(false), CanHideThings(true),
#if !TV2_EDITION_QM
      CanBeHidden(true),
#endif
      CrateBeneath(false), LeaveRubble(false), CrateBeneathIsMoney(false), ImageFile{}, NumberOfDocks(1) {
    // The 65535 pair means that no cell is given. It cannot be (0, 0), since that is a usable
    // offset. Read_INI passes the same pair as the default for these keys.
    for (Point2D& cell : AddOccupy) cell = Point2D{65535, 65535};
    for (Point2D& cell : RemoveOccupy) cell = Point2D{65535, 65535};
    // These five states get a count of one stage; the states not listed keep the zeroes from the
    // initializer list. Read_INI later offers four of them keys of their own, and Init_Anim can
    // set any state.
    for (int state : {BSTATE_CONSTRUCTION, BSTATE_IDLE, BSTATE_ACTIVE, BSTATE_AUX1, BSTATE_AUX2})
        Anims[state] = AnimControlType{0, 1, 0};
    // The initializer list leaves every slot zeroed, which would mean unpowered. Since
    // Read_Slot_Power uses the current value as its default, this is what makes an animation
    // powered unless the art says otherwise.
    for (BuildingAnimData& slot : BuildingAnim) slot.Powered = true;
    // One offset is made to agree with NumberOfDocks, which starts at 1. The length is tested
    // afterwards because a Resize that fails would leave no element to write to.
    DockingOffsets.Resize(1);
    if (DockingOffsets.Length() > 0) DockingOffsets[0] = TPoint3D<int>(0, 0, 0);
#if TV2_EDITION_QM
    Set_Kind_Flags(true, true, false, false, false, false, false);
#else
    Set_Kind_Flags(true, false, false, false, false, false, false);
#endif
    Trainable = false;
    // Needs Foundation, which the initializer list has set, and gives OccupyList and ExitList
    // usable tables even for a type whose keys are never read.
    Set_Foundation_Lists();
    // Comes last, so the type is in the list only when its members hold their defaults.
    Enter_Type_List(this, BuildingTypes);
}

// The offsets are built empty, so that the load's emptying never meets storage it did not make.
BuildingTypeClass::BuildingTypeClass(NoInitClass const& noinit)
    : TechnoTypeClass(noinit), BuildupData(nullptr), BuildupAllocated(false), DockingOffsets() {}

BuildingTypeClass::~BuildingTypeClass() {
    // The art is released while the members are still intact; the base destructor runs only after
    // this body and knows nothing of the building's pointers.
    Free_Owned_Art();
    Leave_Type_List(this, BuildingTypes, BuildingTypeClass_Names);
}

void BuildingTypeClass::Free_Owned_Art() {
    // BuildupData is deleted only when the flag says this type allocated it; otherwise it is
    // borrowed and merely forgotten. The cast restores the char array type that delete[] needs.
    // Pointer and flag are cleared together, so a second call, as when a loaded type is later
    // destroyed, does not free the block again.
    if (BuildupAllocated && BuildupData != nullptr) delete[] reinterpret_cast<char const*>(BuildupData);
    BuildupData = nullptr;
    BuildupAllocated = false;
    Free_Deploying_Anim();
    Free_Roof_Deploying_Anim();
    Free_Under_Door_Anim();
    Free_Under_Roof_Door_Anim();
#if TV2_EDITION_QM
    Free_Rubble();
#endif
    Free_Bib_Shape();
}

void BuildingTypeClass::Detach(AbstractClass const* object, bool all) {
    TechnoTypeClass::Detach(object, all);
    if (object == nullptr) return;
    // The member is taken by reference so that the type's own pointer is cleared, not a copy. It
    // is converted to AbstractClass first, so both sides of the comparison are addresses of the
    // same base. A pointer member naming another game object belongs in the list below, or it
    // would dangle once that object goes.
    auto drop = [object](auto*& member) {
        if (static_cast<AbstractClass const*>(member) == object) member = nullptr;
    };
    drop(ToOverlay);
    drop(ToTile);
    drop(FreeUnit);
#if TV2_EDITION_QM
    drop(SecretInfantry);
    drop(SecretUnit);
    drop(SecretBuilding);
#endif
}

void BuildingTypeClass::Set_Foundation_Lists() {
    // A foundation outside the table, which a record or key could bring, uses the lists of
    // BSIZE_11. Foundation itself keeps its value. Whoever changes Foundation must call this
    // again, as the constructor, Read_INI and the load do, or the lists describe the old shape.
    int const size = (Foundation >= 0 && Foundation < BSIZE_COUNT) ? Foundation : BSIZE_11;
    OccupyList = OccupyLists[size];
    ExitList = ExitLists[size];
}

void BuildingTypeClass::Init_Anim(BStateType state, int start, int count, int rate) {
    // A state outside the array is ignored without a message, so the call needs no check of its
    // own.
    if (state < 0 || state >= BSTATE_COUNT) return;
    Anims[state] = AnimControlType{start, count, rate};
}

int BuildingTypeClass::From_Given_Name(char const* name) {
    if (name == nullptr) return -1;
    for (int i = 0; i < BuildingTypes.Count(); ++i) {
        // Compares the Name member without regard to case and returns the index of the first
        // match, so with two types of the same name the one entered earlier wins. -1 stands for
        // both a null argument and no match.
        if (strcasecmp(BuildingTypes[i]->Name, name) == 0) return i;
    }
    return -1;
}

Dir256 BuildingTypeClass::Deploy_Facing() const {
#if TV2_EDITION_QM
    return Dir256(DeployFacing);
#else
    // The order decides for a type with several flags: Artillary is tested first, so a type that
    // is also a TickTank gets 0, not 64. With none of the four flags the result is 128.
    if (Artillary) return 0;
    if (SensorArray || TickTank || ICBMLauncher) return 64;
    return 128;
#endif
}

#if TV2_EDITION_QM
bool BuildingTypeClass::IsVehicle() const {
    // Both conditions count: the type must turn back into a unit and its foundation must cover a
    // single cell. A larger building that undeploys is not treated as a vehicle.
    return UndeploysInto != nullptr && Width() == 1 && Height(false) == 1;
}
#else
bool BuildingTypeClass::Is_Mobile_Deployer() const {
    return SensorArray || TickTank || ICBMLauncher || Artillary;
}
#endif

bool BuildingTypeClass::CanUseWaypoint() const {
    return false;
}

bool BuildingTypeClass::CanAttackMove() const {
    return false;
}

// ---- reading ----

bool BuildingTypeClass::Read_INI(HXINIClass& ini) {
#if TV2_EDITION_QM
    ini.Reset();
#endif
    // The techno keys must come first, because several steps below deliberately overwrite what
    // they set, among them SpeedType, Sight, Invisible and RotCount. When this part fails, none of
    // the building keys are read.
    if (!TechnoTypeClass::Read_INI(ini)) return false;
    char const* const id = IDName;
    // Two section names are in use from here on: id for the rules and, with few exceptions, image
    // for ArtINI. Types that share an image therefore share the art keys but not the rules.
    char const* const image = ImageName;
    char key[64];

    // 2.
    BuildCat = ::BuildCat(ini.Get_BuildCat(id, "BuildCat", BuildCat));
#if TV2_EDITION_QM
    AntiInfantryValue = ini.Get_Int(id, "AntiInfantryValue", AntiInfantryValue);
    AntiArmorValue = ini.Get_Int(id, "AntiArmorValue", AntiArmorValue);
    AntiAirValue = ini.Get_Int(id, "AntiAirValue", AntiAirValue);
#endif
    HasSpotlight = ini.Get_Bool(id, "HasSpotlight", HasSpotlight);
    HalfDamageSmokeLocation1 = Read_Coord(ini, id, "HalfDamageSmokeLocation1", HalfDamageSmokeLocation1);
    HalfDamageSmokeLocation2 = Read_Coord(ini, id, "HalfDamageSmokeLocation2", HalfDamageSmokeLocation2);
    Radar = ini.Get_Bool(id, "Radar", Radar);
    SpySat = ini.Get_Bool(id, "SpySat", SpySat);

    // 3. Whatever the techno keys said, a building floats or has no speed type.
    SpeedType = ini.Get_Bool(id, "WaterBound", SpeedType == SPEED_FLOAT) ? SPEED_FLOAT : SPEED_NONE;

    // 4.
    Adjacent = ini.Get_Int(id, "Adjacent", Adjacent);
    Capturable = ini.Get_Bool(id, "Capturable", Capturable);
    Powered = ini.Get_Bool(id, "Powered", Powered);
#if TV2_EDITION_QM
    PoweredSpecial = ini.Get_Bool(id, "PoweredSpecial", PoweredSpecial);
#endif
    Overpowerable = ini.Get_Bool(id, "Overpowerable", Overpowerable);
    Spyable = ini.Get_Bool(id, "Spyable", Spyable);
    CanC4 = ini.Get_Bool(id, "CanC4", CanC4);
    WantsExtraSpace = ini.Get_Bool(id, "WantsExtraSpace", WantsExtraSpace);
    Bib = ini.Get_Bool(id, "Bib", Bib);
    Unsellable = ini.Get_Bool(id, "Unsellable", Unsellable);
    ClickRepairable = ini.Get_Bool(id, "ClickRepairable", ClickRepairable);
    CanBeOccupied = ini.Get_Bool(id, "CanBeOccupied", CanBeOccupied);
#if TV2_EDITION_QM
    CanOccupyFire = ini.Get_Bool(id, "CanOccupyFire", CanOccupyFire);
#endif
    ShowOccupantPips = ini.Get_Bool(id, "ShowOccupantPips", ShowOccupantPips);
    MaxNumberOccupants = ini.Get_Int(id, "MaxNumberOccupants", MaxNumberOccupants);
    NumberImpassableRows = ini.Get_Int(id, "NumberImpassableRows", NumberImpassableRows);
    ProduceCashStartup = ini.Get_Int(id, "ProduceCashStartup", ProduceCashStartup);
    ProduceCashAmount = ini.Get_Int(id, "ProduceCashAmount", ProduceCashAmount);
    ProduceCashDelay = ini.Get_Int(id, "ProduceCashDelay", ProduceCashDelay);
#if TV2_EDITION_QM
    InfantryGainSelfHeal = ini.Get_Int(id, "InfantryGainSelfHeal", InfantryGainSelfHeal);
    UnitsGainSelfHeal = ini.Get_Int(id, "UnitsGainSelfHeal", UnitsGainSelfHeal);
    RefinerySmokeFrames = ini.Get_Int(id, "RefinerySmokeFrames", RefinerySmokeFrames);
#endif
    BaseNormal = ini.Get_Bool(id, "BaseNormal", BaseNormal);
    EligibileForAllyBuilding = ini.Get_Bool(id, "EligibileForAllyBuilding", EligibileForAllyBuilding);
    EligibleForDelayKill = ini.Get_Bool(id, "EligibleForDelayKill", EligibleForDelayKill);
    NeedsEngineer = ini.Get_Bool(id, "NeedsEngineer", NeedsEngineer);
#if TV2_EDITION_QM
    CaptureEvaEvent = ini.Get_VoxType(id, "CaptureEvaEvent", VoxType(CaptureEvaEvent));
#else
    // Replaces whatever Sight the techno keys gave, so in this edition a Sight key has no effect
    // on a type with NeedsEngineer.
    if (NeedsEngineer) Sight = 6;
#endif
    ProtectWithWall = ini.Get_Bool(id, "ProtectWithWall", ProtectWithWall);

    // 5. A muzzle flash the art does not give is (0, 0).
    Point2D const unset{65535, 65535};
    // Only the reading is limited; MaxNumberOccupants keeps its full value. Fire_Coord and
    // Turret_Coord check the occupant index against MUZZLE_FLASH_COUNT themselves and use the
    // first flash for an occupant beyond it.
    int const flashes =
        Bounded_Count(*this, "MaxNumberOccupants", MaxNumberOccupants, MUZZLE_FLASH_COUNT, "muzzle flashes");
    for (int i = 0; i < flashes; ++i) {
        std::snprintf(key, sizeof key, "MuzzleFlash%d", i);
        Point2D const read = Read_Point(ArtINI, image, key, unset);
        MuzzleFlash[i] = read == unset ? Point2D{0, 0} : read;
    }

    // 6. The first missing damage fire ends the list.
    for (int i = 0; i < DAMAGE_FIRE_COUNT; ++i) {
        std::snprintf(key, sizeof key, "DamageFireOffset%d", i);
        Point2D const read = Read_Point(ArtINI, image, key, unset);
        // The list is closed with (0, 0) and reading stops at the first gap. If the art gives
        // offsets 0, 1 and 3, the first two are stored, entry 2 becomes (0, 0) and
        // DamageFireOffset3 is not looked at; entries past the gap keep what they held.
        if (read == unset) {
            DamageFireOffsets[i] = Point2D{0, 0};
            break;
        }
        DamageFireOffsets[i] = read;
    }

    // 7.
    Wall = ini.Get_Bool(id, "Wall", Wall);
    Weeder = ini.Get_Bool(id, "Weeder", Weeder);
    Helipad = ini.Get_Bool(id, "Helipad", Helipad);
    OrePurifier = ini.Get_Bool(id, "OrePurifier", OrePurifier);
#if TV2_EDITION_QM
    FactoryPlant = ini.Get_Bool(id, "FactoryPlant", FactoryPlant);
#endif
    Factory = ini.Get_RTTIType(id, "Factory", Factory);
    FreeUnit = TGet_Class(ini, id, "FreeUnit", FreeUnit);
    HoverPad = ini.Get_Bool(id, "HoverPad", HoverPad);
    IsTemple = ini.Get_Bool(id, "IsTemple", IsTemple);
    IsPlug = ini.Get_Bool(id, "IsPlug", IsPlug);
#if TV2_EDITION_QM
    SecretInfantry = TGet_Class(ini, id, "SecretInfantry", SecretInfantry);
    SecretUnit = TGet_Class(ini, id, "SecretUnit", SecretUnit);
    SecretBuilding = TGet_Class(ini, id, "SecretBuilding", SecretBuilding);
    InfantryCostBonus = float(ini.Get_Float(id, "InfantryCostBonus", InfantryCostBonus));
    UnitsCostBonus = float(ini.Get_Float(id, "UnitsCostBonus", UnitsCostBonus));
    AircraftCostBonus = float(ini.Get_Float(id, "AircraftCostBonus", AircraftCostBonus));
    BuildingsCostBonus = float(ini.Get_Float(id, "BuildingsCostBonus", BuildingsCostBonus));
    DefensesCostBonus = float(ini.Get_Float(id, "DefensesCostBonus", DefensesCostBonus));
#endif
    TogglePower = ini.Get_Bool(id, "TogglePower", TogglePower);

    // 8.
    BuildupSound = Read_Sound(ini, id, "BuildupSound", BuildupSound);
    PackupSound = Read_Sound(ini, id, "PackupSound", PackupSound);
    CreateUnitSound = Read_Sound(ini, id, "CreateUnitSound", CreateUnitSound);
    UnitExitSound = Read_Sound(ini, id, "UnitExitSound", UnitExitSound);
    UnitEnterSound = Read_Sound(ini, id, "UnitEnterSound", UnitEnterSound);
    WorkingSound = Read_Sound(ini, id, "WorkingSound", WorkingSound);
    NotWorkingSound = Read_Sound(ini, id, "NotWorkingSound", NotWorkingSound);

    // 9.
    UnitRepair = ini.Get_Bool(id, "UnitRepair", UnitRepair);
    UnitReload = ini.Get_Bool(id, "UnitReload", UnitReload);
#if TV2_EDITION_QM
    Bunker = ini.Get_Bool(id, "Bunker", Bunker);
#endif
    Cloning = ini.Get_Bool(id, "Cloning", Cloning);
#if TV2_EDITION_QM
    Grinding = ini.Get_Bool(id, "Grinding", Grinding);
    UnitAbsorb = ini.Get_Bool(id, "UnitAbsorb", UnitAbsorb);
    InfantryAbsorb = ini.Get_Bool(id, "InfantryAbsorb", InfantryAbsorb);
    SecretLab = ini.Get_Bool(id, "SecretLab", SecretLab);
#endif
    DockUnload = ini.Get_Bool(id, "DockUnload", DockUnload);
    Gate = ini.Get_Bool(id, "Gate", Gate);
    SAM = ini.Get_Bool(id, "SAM", SAM);
    ConstructionYard = ini.Get_Bool(id, "ConstructionYard", ConstructionYard);
    NukeSilo = ini.Get_Bool(id, "NukeSilo", NukeSilo);
    Refinery = ini.Get_Bool(id, "Refinery", Refinery);
    WeaponsFactory = ini.Get_Bool(id, "WeaponsFactory", WeaponsFactory);
    LaserFencePost = ini.Get_Bool(id, "LaserFencePost", LaserFencePost);
    LaserFence = ini.Get_Bool(id, "LaserFence", LaserFence);
    FirestormWall = ini.Get_Bool(id, "FirestormWall", FirestormWall);
    Hospital = ini.Get_Bool(id, "Hospital", Hospital);
    Armory = ini.Get_Bool(id, "Armory", Armory);
    AegisBarracks = ini.Get_Bool(id, "AegisBarracks", AegisBarracks);
    VEILBarracks = ini.Get_Bool(id, "VEILBarracks", VEILBarracks);
#if TV2_EDITION_QM
    KaldorBarracks = ini.Get_Bool(id, "KaldorBarracks", KaldorBarracks);
#endif
    EMPulseCannon = ini.Get_Bool(id, "EMPulseCannon", EMPulseCannon);
    TickTank = ini.Get_Bool(id, "TickTank", TickTank);
    ChargedAnimTime = float(ini.Get_Float(id, "ChargedAnimTime", ChargedAnimTime));
    SuperWeapon = ini.Get_SuperWeaponType(id, "SuperWeapon", SuperWeapon);
    SuperWeapon2 = ini.Get_SuperWeaponType(id, "SuperWeapon2", SuperWeapon2);
    CloakGenerator = ini.Get_Bool(id, "CloakGenerator", CloakGenerator);
    SensorArray = ini.Get_Bool(id, "SensorArray", SensorArray);
    // Only the low byte is kept, and it is taken as signed, so the range is -128 to 127: a key of
    // 20 stays 20, while 200 becomes -56. GetRadialIndicatorRange returns this number for sensor
    // arrays and cloak generators.
    CloakRadiusInCells =
        static_cast<signed char>(ini.Get_Int(id, "CloakRadiusInCells", CloakRadiusInCells) & 0xFF);
    PsychicDetectionRadius = ini.Get_Int(id, "PsychicDetectionRadius", PsychicDetectionRadius);

    // 10.
    BarrelStartPitch = Read_Facing(ini, id, "BarrelStartPitch", BarrelStartPitch);
#if TV2_EDITION_QM
    DeployFacing = Read_Facing(ini, id, "DeployFacing", DeployFacing);
#endif

    // 11.
    LightVisibility = ini.Get_Int(id, "LightVisibility", LightVisibility);
    LightIntensity = Read_Thousandths(ini, id, "LightIntensity", LightIntensity);
    LightRedTint = Read_Thousandths(ini, id, "LightRedTint", LightRedTint);
    LightGreenTint = Read_Thousandths(ini, id, "LightGreenTint", LightGreenTint);
    LightBlueTint = Read_Thousandths(ini, id, "LightBlueTint", LightBlueTint);
    GateCloseDelay = ini.Get_Float(id, "GateCloseDelay", GateCloseDelay);

    // 12.
    InvisibleInGame = ini.Get_Bool(id, "InvisibleInGame", InvisibleInGame);
    // Overrides the two members after the techno part has read them. It works in one direction
    // only: a later reading that turns InvisibleInGame off does not restore them here.
    if (InvisibleInGame) {
        Invisible = true;
        RadarVisible = false;
    }

    // 13.
    Read_Text(ini, id, "PowersUpBuilding", PowersUpBuilding, sizeof PowersUpBuilding);
    // Install_Upgrade reads -1 as one further level and any other value as the number of levels to
    // add. Level_Accepts takes 1 to 3 only on a host with no upgrade yet, and refuses the
    // remaining values.
    PowersUpToLevel = ini.Get_Int(id, "PowersUpToLevel", PowersUpToLevel);
    BridgeRepairHut = ini.Get_Bool(id, "BridgeRepairHut", BridgeRepairHut);
    HasStupidGuardMode = ini.Get_Bool(id, "HasStupidGuardMode", HasStupidGuardMode);
    CrateBeneath = ini.Get_Bool(id, "CrateBeneath", CrateBeneath);
    CrateBeneathIsMoney = ini.Get_Bool(id, "CrateBeneathIsMoney", CrateBeneathIsMoney);
    LeaveRubble = ini.Get_Bool(id, "LeaveRubble", LeaveRubble);
    PlaceAnywhere = ini.Get_Bool(id, "PlaceAnywhere", PlaceAnywhere);
    ICBMLauncher = ini.Get_Bool(id, "ICBMLauncher", ICBMLauncher);
    Artillary = ini.Get_Bool(id, "Artillary", Artillary);
    TargetCoordOffset = Read_Coord(ini, id, "TargetCoordOffset", TargetCoordOffset);
    ExitCoord = Read_Coord(ini, id, "ExitCoord", ExitCoord);
    AIBuildThis = ini.Get_Bool(id, "AIBuildThis", AIBuildThis);
    IsBaseDefense = ini.Get_Bool(id, "IsBaseDefense", IsBaseDefense);
    IsThreatRatingNode = ini.Get_Bool(id, "IsThreatRatingNode", IsThreatRatingNode);
    ConcentricRadialIndicator = ini.Get_Bool(id, "ConcentricRadialIndicator", ConcentricRadialIndicator);

    // 14. The art's rotation count gives way to the turret's.
    RotCount = Turret ? 32 : 1;

    // 15. One signed key each for output and drain.
    int const power = ini.Get_Int(id, "Power", PowerBonus >= 1 ? PowerBonus : Negated(PowerDrain));
    // The sign decides which member gets the value, and the other becomes 0: Power=100 gives a
    // bonus of 100 and no drain, Power=-50 no bonus and a drain of 50. The default above joins the
    // two back into one signed number, so an absent key leaves both as they were. Negated keeps
    // the lowest int from overflowing.
    PowerBonus = std::max(power, 0);
    PowerDrain = std::max(Negated(power), 0);
    int const extra =
        ini.Get_Int(id, "ExtraPower", ExtraPowerBonus >= 1 ? ExtraPowerBonus : Negated(ExtraPowerDrain));
    if (extra >= 0) {
        ExtraPowerBonus = extra;
    } else {
        ExtraPowerBonus = 0;
        ExtraPowerDrain = Negated(extra);
    }

    // 16.
    BuildingHeight = ArtINI.Get_Int(image, "Height", BuildingHeight);
    // The default is the Height just read, not the former OccupyHeight, so this line must stay
    // below the one above. An art section with Height=5 and no OccupyHeight gets 5 for both.
    OccupyHeight = ArtINI.Get_Int(image, "OccupyHeight", BuildingHeight);
    Recoilless = ArtINI.Get_Bool(image, "Recoilless", Recoilless);
#if TV2_EDITION_QM
    DoubleThick = ArtINI.Get_Bool(image, "DoubleThick", DoubleThick);
#endif
    Flat = ArtINI.Get_Bool(image, "Flat", Flat);
    SiloDamage = ArtINI.Get_Bool(image, "SiloDamage", SiloDamage);
    ChargeAnim = ArtINI.Get_Bool(image, "ChargeAnim", ChargeAnim);
    IsAnimDelayedFire = ArtINI.Get_Bool(image, "IsAnimDelayedFire", IsAnimDelayedFire);
    DelayedFireDelay = ArtINI.Get_Int(image, "DelayedFireDelay", DelayedFireDelay);
    ToOverlay = TGet_Class(ArtINI, image, "ToOverlay", ToOverlay);

    // 17. The type's own art section may name a foundation over the image's.
    BSizeType const foundation = ArtINI.Get_BSizeType(image, "Foundation", Foundation);
    // The image's foundation is the default here, so a type without its own key gets that one.
    // BSIZE_11 also counts as no answer on the next line: a type's own section cannot use it to
    // override a different foundation of the image.
    BSizeType const own = ArtINI.Get_BSizeType(id, "Foundation", foundation);
    Foundation = own != BSIZE_11 ? own : foundation;

    // 18.
    MidPoint = ArtINI.Get_Int(image, "MidPoint", MidPoint);
    DoorStages = ArtINI.Get_Int(image, "DoorStages", DoorStages);
    DamagedDoor = ArtINI.Get_Bool(image, "DamagedDoor", DamagedDoor);
    TerrainPalette = ArtINI.Get_Bool(image, "TerrainPalette", TerrainPalette);
    GateStages = ArtINI.Get_Int(image, "GateStages", GateStages);
    PrimaryFirePixelOffset = Read_Point(ArtINI, image, "PrimaryFirePixelOffset", PrimaryFirePixelOffset);
    SecondaryFirePixelOffset =
        Read_Point(ArtINI, image, "SecondaryFirePixelOffset", SecondaryFirePixelOffset);
    PrimaryFireDualOffset = ArtINI.Get_Bool(image, "PrimaryFireDualOffset", PrimaryFireDualOffset);
    ExtraDamageStage = ArtINI.Get_Bool(image, "ExtraDamageStage", ExtraDamageStage);
    SpecialZOverlayZAdjust = ArtINI.Get_Int(image, "SpecialZOverlayZAdjust", SpecialZOverlayZAdjust);
    NormalZAdjust = ArtINI.Get_Int(image, "NormalZAdjust", NormalZAdjust);
    ZShapePointMove = Read_Point(ArtINI, image, "ZShapePointMove", ZShapePointMove);
    ExtraLight = static_cast<short>(ArtINI.Get_Int(image, "ExtraLight", ExtraLight));
#if !TV2_EDITION_QM
    DemandLoad = ArtINI.Get_Bool(image, "DemandLoad", DemandLoad);
    DemandLoadBuildup = ArtINI.Get_Bool(image, "DemandLoadBuildup", DemandLoadBuildup);
    FreeBuildup = ArtINI.Get_Bool(image, "FreeBuildup", FreeBuildup);
#endif
    // Read from the section of the type's own id in the art, not from the image's, so two types
    // sharing one image can differ in this.
    CanHideThings = ArtINI.Get_Bool(id, "CanHideThings", CanHideThings);
#if !TV2_EDITION_QM
    CanBeHidden = ArtINI.Get_Bool(id, "CanBeHidden", CanBeHidden);
#endif

    // 19. Each reading starts the occupancy changes afresh.
    for (int n = 1; n <= OCCUPY_CHANGE_COUNT; ++n) {
        std::snprintf(key, sizeof key, "AddOccupy%d", n);
        // The default is the unset pair and not the member, so a cell given by an earlier reading
        // disappears when the key is no longer there. The keys count from 1 and the arrays from 0,
        // hence n - 1.
        AddOccupy[n - 1] = Read_Point(ArtINI, image, key, unset);
        std::snprintf(key, sizeof key, "RemoveOccupy%d", n);
        RemoveOccupy[n - 1] = Read_Point(ArtINI, image, key, unset);
    }

    // 20.
    QueueingCell = Read_Point(ArtINI, image, "QueueingCell", Point2D{0, 0});

    // 21.
    Set_Foundation_Lists();

    // 22.
    Read_Art_Text(*this, ArtINI, image, "Buildup", Buildup, sizeof Buildup);
    // The image is fetched for the theater of the current scenario; when rules are read before
    // there is a scenario, THEATER_NONE is passed instead of following a null pointer.
    Fetch_Building_Normal_Image(Scen != nullptr ? Scen->Theater : THEATER_NONE);

    // 23.
    Read_State(ArtINI, image, "AnimIdle", Anims[BSTATE_IDLE]);
    Read_State(ArtINI, image, "AnimActive", Anims[BSTATE_ACTIVE]);
    Read_State(ArtINI, image, "AnimAux1", Anims[BSTATE_AUX1]);
    Read_State(ArtINI, image, "AnimAux2", Anims[BSTATE_AUX2]);

    // 24. A slot without any name keeps its position and power.
    for (SlotKey const& slot_key : SLOT_KEYS) {
        BuildingAnimData& slot = BuildingAnim[slot_key.Slot];
        Read_Slot_Names(ArtINI, image, image, slot_key.Prefix, slot);
        // The test comes after the names are read, so a name kept from an earlier reading also
        // lets the position keys be read again. Since an empty damaged or garrisoned name has
        // already been filled from Name, all three are empty only when no name was given at all.
        if (slot.Name[0] == '\0' && slot.DamagedName[0] == '\0' && slot.GarrisonedName[0] == '\0') continue;
        Read_Slot_Position(ArtINI, image, slot_key.Prefix, slot,
                           BuildingAnim[Position_Source(slot_key.Slot)]);
        if (slot_key.PowerKeys) Read_Slot_Power(ArtINI, image, slot_key.Prefix, slot);
    }
    BuildingAnimData& turret = BuildingAnim[BANIM_TURRET];
    // The turret differs from the other slots: its keys stand in the rules, under the type's id,
    // and only the garrisoned name is looked up under the image's section of that same file.
    Read_Slot_Names(ini, id, image, "TurretAnim", turret);
    // Read without asking for a name, because the position matters without a shape too:
    // Turret_Offset turns this X and Y into leptons and shifts voxel turrets and barrels by them
    // when shots are aimed and fired. The slot is its own source of defaults.
    Read_Slot_Position(ini, id, "TurretAnim", turret, turret);

    // 25.
    TurretAnimIsVoxel = ini.Get_Bool(id, "TurretAnimIsVoxel", TurretAnimIsVoxel);
    BarrelAnimIsVoxel = ini.Get_Bool(id, "BarrelAnimIsVoxel", BarrelAnimIsVoxel);
    Read_Art_Text(*this, ini, id, "VoxelBarrelFile", VoxelBarrelFile, sizeof VoxelBarrelFile);
    VoxelBarrelOffsetToPitchPivotPoint =
        ini.Get_Point(id, "VoxelBarrelOffsetToPitchPivotPoint", VoxelBarrelOffsetToPitchPivotPoint);
    VoxelBarrelOffsetToRotatePivotPoint =
        ini.Get_Point(id, "VoxelBarrelOffsetToRotatePivotPoint", VoxelBarrelOffsetToRotatePivotPoint);
    VoxelBarrelOffsetToBuildingPivotPoint =
        ini.Get_Point(id, "VoxelBarrelOffsetToBuildingPivotPoint", VoxelBarrelOffsetToBuildingPivotPoint);
    // Voxel_Fire_Coord sends this point through the barrel matrix to find the muzzle. Its Y is
    // used with either sign for the first two burst indices, so for a double barrel it is half the
    // distance between the muzzles.
    VoxelBarrelOffsetToBarrelEnd =
        ini.Get_Point(id, "VoxelBarrelOffsetToBarrelEnd", VoxelBarrelOffsetToBarrelEnd);
    // Kept as written, even above the number of slots, because Can_Upgrade and Add_Upgrade compare
    // a building's UpgradeCount with it. Only the picture keys below are limited to the slots
    // there are.
    Upgrades = ini.Get_Int(id, "Upgrades", Upgrades);

    // 26. Only the three upgrade slots there are.
    int const upgrades = Bounded_Count(*this, "Upgrades", Upgrades, UPGRADE_SLOTS, "upgrade slots");
    for (int j = 1; j <= upgrades; ++j) {
        // Number j belongs to the building's j-th level: Add_Upgrade plays slot BANIM_UPGRADE_1 +
        // UpgradeCount - 1, so PowerUp2Anim is shown when the count reaches 2. The upgrade slots
        // must therefore stay consecutive in the enum.
        BuildingAnimData& slot = BuildingAnim[BANIM_UPGRADE_1 + j - 1];
        std::snprintf(key, sizeof key, "PowerUp%01dAnim", j);
        Read_Text(ArtINI, image, key, slot.Name, sizeof slot.Name);
        std::snprintf(key, sizeof key, "PowerUp%01dDamagedAnim", j);
        // Here an empty damaged name is not filled from the normal one, unlike in Read_Slot_Names.
        // Add_Upgrade plays no animation for an empty name.
        Read_Text(ArtINI, image, key, slot.DamagedName, sizeof slot.DamagedName);
        std::snprintf(key, sizeof key, "PowerUp%01dLocXX", j);
        slot.X = ArtINI.Get_Int(image, key, slot.X);
        std::snprintf(key, sizeof key, "PowerUp%01dLocYY", j);
        slot.Y = ArtINI.Get_Int(image, key, slot.Y);
        std::snprintf(key, sizeof key, "PowerUp%01dLocZZ", j);
        slot.ZAdjust = ArtINI.Get_Int(image, key, slot.ZAdjust);
        std::snprintf(key, sizeof key, "PowerUp%01dYSort", j);
        slot.YSort = ArtINI.Get_Int(image, key, slot.YSort);
    }

    // 27. The docks size the radio slots and the offsets: at most 64; the offsets never shrink.
    NumberOfDocks = ini.Get_Int(id, "NumberOfDocks", NumberOfDocks);
    // Limited to DOCK_LIMIT because the load refuses a record with a higher count; a larger value
    // kept here would make saves that cannot be read back.
    if (NumberOfDocks > DOCK_LIMIT) {
        std::fprintf(stderr, "buildings: %s: NumberOfDocks %d is more than %d; %d are kept\n", id,
                     NumberOfDocks, int(DOCK_LIMIT), int(DOCK_LIMIT));
        NumberOfDocks = DOCK_LIMIT;
    }
    // No count of slots is below none.
    if (NumberOfDocks < 0) {
        std::fprintf(stderr, "buildings: %s: NumberOfDocks %d is below 0; none are kept\n", id,
                     NumberOfDocks);
        NumberOfDocks = 0;
    }
    // The old length is noted before resizing so that only the new elements are zeroed. Going from
    // 1 dock to 3 clears entries 1 and 2 and leaves entry 0, whose value then serves as the
    // default of DockingOffset0.
    int const had = DockingOffsets.Length();
    if (NumberOfDocks > had && DockingOffsets.Resize(NumberOfDocks)) {
        for (int j = had; j < NumberOfDocks; ++j) DockingOffsets[j] = TPoint3D<int>(0, 0, 0);
    }
    // The smaller of the two numbers is used since either can be the lower: the array is longer
    // after the dock count drops, and shorter if Resize failed.
    int const docks = std::min(NumberOfDocks, DockingOffsets.Length());
    for (int j = 0; j < docks; ++j) {
        std::snprintf(key, sizeof key, "DockingOffset%d", j);
        DockingOffsets[j] = ArtINI.Get_Point(image, key, DockingOffsets[j]);
    }
    return true;
}

// ---- the CRC ----

void BuildingTypeClass::Compute_CRC(CRCEngine& crc) const {
    // The result depends on the order of the values as well as on the values, so two machines
    // agree only if they feed the same members in the same sequence. Adding, moving or dropping
    // one changes the CRC of every building type, and the edition switch below already gives the
    // two editions different ones.
    TechnoTypeClass::Compute_CRC(crc);
    crc(GateCloseDelay);
    for (int value : {LightVisibility, LightIntensity, LightRedTint, LightGreenTint, LightBlueTint})
        crc(value);
    crc(Buildup);
    crc(PowersUpBuilding);
    for (int value : {Adjacent, int(Factory), PowerBonus, PowerDrain, ExtraPowerBonus, ExtraPowerDrain,
                      int(Foundation), BuildingHeight, OccupyHeight, MidPoint, DoorStages})
        crc(value);
    // The arrays go in as raw bytes, so unused slots and the bytes behind each name count too.
    // That works only because the constructor zeroes them and Set_Text clears a member before
    // writing; a name written another way could leave old bytes and change the CRC.
    crc(Anims, int(sizeof Anims));
    crc(BuildingAnim, int(sizeof BuildingAnim));
    crc(Upgrades);
    crc(SpecialZOverlayZAdjust);
    for (bool flag :
         {HoverPad, IsPlug, IsTemple, HasSpotlight, BaseNormal, EligibileForAllyBuilding, NeedsEngineer, Bib,
          Wall, Capturable, Powered, Unsellable, Radar, SpySat, ChargeAnim, IsAnimDelayedFire})
        crc(flag);
    crc(DelayedFireDelay);
    for (bool flag : {
             SiloDamage, UnitRepair, UnitReload, Cloning,
#if TV2_EDITION_QM
                 Grinding, UnitAbsorb, InfantryAbsorb, SecretLab,
#endif
                 Flat, DockUnload, Recoilless, BridgeRepairHut, Gate, SAM, ConstructionYard, NukeSilo,
                 Refinery, WeaponsFactory, LaserFencePost, LaserFence, FirestormWall, Helipad, OrePurifier,
                 ExtraDamageStage, Hospital, Armory
         })
        crc(flag);
    crc(GateStages);
    crc(PowersUpToLevel);
    for (bool flag : {DamagedDoor, InvisibleInGame, TerrainPalette, TurretAnimIsVoxel, BarrelAnimIsVoxel})
        crc(flag);
    crc(VoxelBarrelFile);
    crc(BarrelScale);
    // Each offset is fed as the raw bytes of its three ints. The list holds copies, which is
    // enough as the CRC only reads them.
    for (TPoint3D<int> const& offset :
         {VoxelBarrelOffsetToPitchPivotPoint, VoxelBarrelOffsetToRotatePivotPoint,
          VoxelBarrelOffsetToBuildingPivotPoint, VoxelBarrelOffsetToBarrelEnd})
        crc(&offset, int(sizeof offset));
    for (bool flag : {CrateBeneath, LeaveRubble, CrateBeneathIsMoney}) crc(flag);
    crc(NumberOfDocks);
    crc(BarrelStartPitch);
    crc(ConcentricRadialIndicator);
}

// ---- the saved record ----

HRESULT BuildingTypeClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT result = TechnoTypeClass::Save(stream, clear_dirty);
    if (FAILED(result)) return result;
    // The count is written in front of the offsets since it need not equal NumberOfDocks: the
    // array is not shortened when the dock count falls. Load_Building_Part reads in this order, so
    // a change here needs the same change there.
    int const count = DockingOffsets.Length();
    result = tv2port::typed_write(stream, &count, sizeof count, nullptr);
    if (FAILED(result)) return result;
    for (int i = 0; i < count; ++i) {
        result = tv2port::typed_write(stream, &DockingOffsets[i], sizeof(TPoint3D<int>), nullptr);
        if (FAILED(result)) return result;
    }
    return S_OK;
}

HRESULT BuildingTypeClass::GetSizeMax(ULARGE_INTEGER* size) {
    HRESULT const result = TechnoTypeClass::GetSizeMax(size);
    if (FAILED(result)) return result;
    // Must match what Save adds to the techno record: 4 bytes for the count and one point for each
    // offset. With two offsets of three 4-byte ints that is 4 + 24 = 28 bytes.
    size->QuadPart += 4 + ULONGLONG(DockingOffsets.Length()) * sizeof(TPoint3D<int>);
    return S_OK;
}

namespace {

// One value of the record after the image; a short read is a failed one.
template <class T> HRESULT Read_Value(IStream* stream, T* value) {
    // The number of bytes is checked besides the result, because a stream may report success at
    // its end after giving fewer bytes than asked. Without the check a cut-off record would leave
    // part of the value unset.
    ULONG got = 0;
    HRESULT const result = tv2port::typed_read(stream, value, sizeof(T), &got);
    if (FAILED(result)) return result;
    return got == sizeof(T) ? S_OK : STG_E_READFAULT;
}

} // namespace

HRESULT BuildingTypeClass::Load(IStream* stream) {
    // What the live type owns goes first: the image read next holds none of it.
    Free_Owned_Art();
    // The array gives up its storage before the techno part reads the record over this object;
    // afterwards its own pointer might no longer lead to that storage.
    DockingOffsets.Clear();
    ++TypeNamesGeneration;
    // A record refused after the techno part keeps none of that part's lists or fix-ups either.
    SwizzleLoadScope scope;
    HRESULT result = TechnoTypeClass::Load(stream);
    if (FAILED(result)) return result;
    result = Load_Building_Part(stream);
    // Runs only for a failure in the building part, when the techno part has already succeeded and
    // its lists are filled. The scope is then given the final result, so the fix-ups noted along
    // the way are kept or dropped with the record as a whole.
    if (FAILED(result)) Empty_Saved_Lists();
    return scope.Keep(result);
}

HRESULT BuildingTypeClass::Load_Building_Part(IStream* stream) {
    HRESULT result = S_OK;
    // The docks size the radio slots as the offsets do.
    if (NumberOfDocks < 0 || NumberOfDocks > DOCK_LIMIT) {
        std::fprintf(stderr, "buildings: %s: saved record holds NumberOfDocks %d; the record is refused\n",
                     IDName, NumberOfDocks);
        // The count goes back to the constructor's value before the refusal, so the object is not
        // left with a number of docks outside the limits that others might use as a size.
        NumberOfDocks = 1;
        return STG_E_READFAULT;
    }

    // The types it names are fixed up when the game is read; the tile waits for Post_Load_Game.
    Swizzle_Saved(this, ToOverlay);
    Swizzle_Saved(this, FreeUnit);
#if TV2_EDITION_QM
    Swizzle_Saved(this, SecretInfantry);
    Swizzle_Saved(this, SecretUnit);
    Swizzle_Saved(this, SecretBuilding);
#endif
    ToTile = nullptr;
    // OccupyList and ExitList point into tables of the running program, so addresses from a save
    // mean nothing. They are worked out again from Foundation, which the record does hold.
    Set_Foundation_Lists();
    // The art of the saving run is no art of this one.
    BuildupData = nullptr;
    BuildupAllocated = false;
    // Pointers and flags are cleared without freeing anything: the type's own art was released
    // before the record was read, and these values came from it. A flag left true would make
    // Free_Owned_Art release an address this run never allocated.
    DeployingAnim = UnderDoorAnim = RoofDeployingAnim = UnderRoofDoorAnim = BibShape = nullptr;
    DeployingAnimAllocated = UnderDoorAnimAllocated = RoofDeployingAnimAllocated =
        UnderRoofDoorAnimAllocated = BibShapeAllocated = false;
#if TV2_EDITION_QM
    Rubble = nullptr;
    RubbleAllocated = false;
#endif
    DoorAnim = SpecialZOverlay = nullptr;

    int count = 0;
    result = Read_Value(stream, &count);
    if (FAILED(result)) return result;
    // The count is checked before it is used, since it sets how far the loop below writes into a
    // local array of DOCK_LIMIT entries.
    if (count < 0 || count > DOCK_LIMIT) {
        std::fprintf(stderr, "buildings: %s: saved record holds %d docking offsets; the record is refused\n",
                     IDName, count);
        return STG_E_READFAULT;
    }
    // The offsets are collected here first and moved to the member only when all have been read. A
    // record that breaks off after the second of three leaves DockingOffsets empty, as Load made
    // it, not partly filled.
    TPoint3D<int> offsets[DOCK_LIMIT];
    for (int i = 0; i < count; ++i) {
        result = Read_Value(stream, &offsets[i]);
        if (FAILED(result)) return result;
    }
    if (count > 0 && DockingOffsets.Resize(count)) {
        for (int i = 0; i < count; ++i) DockingOffsets[i] = offsets[i];
    }

    // The images are fetched again last, after the saved pointers have been cleared, so that what
    // is fetched here is not wiped by those resets.
    Fetch_Building_Voxel_Image();
    Fetch_Normal_Image();
    Fetch_Building_Normal_Image(Scen != nullptr ? Scen->Theater : THEATER_NONE);
    return S_OK;
}
