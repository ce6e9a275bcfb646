// Infantry types: their defaults and sequence table, their lookups and placement answers.
#include "units/infatype.h"

#include "files/hxini.h"
#include "foundation/globals.h"
#include "rules/rules.h"

GUID CLSID_InfantryTypeClass = {0xAE8B33D8, 0x061C, 0x11D2, {0xAC, 0xA4, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

TYPE_CLASS_LOOKUPS_DEFINED(InfantryTypeClass, InfantryTypes)

namespace {

DoInfoStruct* New_Sequence_Table() {
    DoInfoStruct* table = new DoInfoStruct[DO_COUNT];
    for (int i = 0; i < DO_COUNT; ++i) {
        table[i] = DoInfoStruct{};
        table[i].Facing = -1;
    }
    return table;
}

} // namespace

InfantryTypeClass::InfantryTypeClass(char const* name)
    : TechnoTypeClass(name, SPEED_FOOT), ArrayIndex(-1), Pip(PIP_GREEN),
#if TV2_EDITION_QM
      OccupyPip(PIP_PERSON_GREEN), OccupyWeapon{}, EliteOccupyWeapon{},
#endif
      DoControls(New_Sequence_Table()), FireUp(0), FireProne(0),
#if TV2_EDITION_QM
      SecondaryFire(0), SecondaryProne(0),
#endif
      DeadBodies(), DeathAnims(), VoiceComment(), EnterWaterSound(-1), LeaveWaterSound(-1), Cyborg(false),
      NotHuman(false), Ivan(false), DetectionDistance(0), Occupier(false), Assaulter(false),
#if TV2_EDITION_QM
      HarvestRate(1),
#endif
      Fearless(false), Crawls(true), Infiltrate(false), Fraidycat(false), VerditeProof(false),
      Civilian(false), C4(false), Engineer(false), Agent(false), Thief(false), VehicleThief(false),
      Doggie(false), Deployer(false)
#if TV2_EDITION_QM
      ,
      DeployedCrushable(true), UseOwnName(false), JumpJetTurn(false)
#endif
{
    Set_Kind_Flags(false, false, false, true, false, true, false);
    RotCount = 8;
    RadarVisible = false;
    Crushable = true;
    Repairable = false;
    Crewed = false;
    Enter_Type_List(this, InfantryTypes);
    ArrayIndex = Entered_Index(this, InfantryTypes);
}

// Owns nothing until the saved record is read: a load that fails first frees nothing.
InfantryTypeClass::InfantryTypeClass(NoInitClass const& noinit)
    : TechnoTypeClass(noinit), DoControls(nullptr) {}

InfantryTypeClass::~InfantryTypeClass() {
    Leave_Type_List(this, InfantryTypes, InfantryTypeClass_Names);
    delete[] DoControls;
    DoControls = nullptr;
}

HRESULT InfantryTypeClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_InfantryTypeClass);
}

RTTIType InfantryTypeClass::Fetch_RTTI() const {
    return RTTI_INFANTRYTYPE;
}

int InfantryTypeClass::Fetch_Object_Size() const {
    return int(sizeof(InfantryTypeClass));
}

int InfantryTypeClass::Fetch_Heap_ID() const {
    return ArrayIndex;
}

HRESULT InfantryTypeClass::Save(IStream* stream, BOOL clear_dirty) {
    return TechnoTypeClass::Save(stream, clear_dirty);
}

HRESULT InfantryTypeClass::Load(IStream* stream) {
    ++TypeNamesGeneration;
    // The image holds no storage of this run: what the record owns goes first or is kept aside.
    DoInfoStruct* const table = DoControls;
    DoControls = nullptr;
    DeadBodies.Clear();
    DeathAnims.Clear();
    VoiceComment.Clear();
    HRESULT const result = TechnoTypeClass::Load(stream);
    DoControls = table != nullptr ? table : New_Sequence_Table();
    return result;
}

bool InfantryTypeClass::Create_And_Place(Cell const&, HouseClass*) const {
    NOT_CARRIED("InfantryTypeClass::Create_And_Place");
    return false;
}

ObjectClass* InfantryTypeClass::Create_One_Of(HouseClass*) const {
    NOT_CARRIED("InfantryTypeClass::Create_One_Of");
    return nullptr;
}

void InfantryTypeClass::Compute_CRC(CRCEngine& crc) const {
    TechnoTypeClass::Compute_CRC(crc);
}

bool InfantryTypeClass::Read_INI(HXINIClass& ini) {
    IsCyborg = false;
    if (!TechnoTypeClass::Read_INI(ini)) return false;
    IsCyborg = ini.Get_Bool(IDName, "Cyborg", false);
    Cyborg = IsCyborg;
    return true;
}

void InfantryTypeClass::Read_Sequence_INI() {
    NOT_CARRIED("InfantryTypeClass::Read_Sequence_INI");
}

Coord InfantryTypeClass::Coord_Fixup(Coord const& coord) const {
    return Raised_To_Ground(coord);
}

Coord InfantryTypeClass::Lepton_Dimensions() const {
    return Coord(85, 85, 2 * LEVEL_LEPTON_H);
}

Cell const* InfantryTypeClass::Occupy_List(bool) const {
    static Cell const list[] = {Cell(0, 0), Cell(0x7FFF, 0x7FFF)};
    return list;
}

bool InfantryTypeClass::CanUseWaypoint() const {
    return TechnoTypeClass::CanUseWaypoint();
}

bool InfantryTypeClass::CanAttackMove() const {
    return TechnoTypeClass::CanAttackMove();
}

int InfantryTypeClass::Repair_Cost() const {
    return 0;
}

int InfantryTypeClass::Repair_Step() const {
    return Rule != nullptr ? Rule->IRepairStep : 0;
}
