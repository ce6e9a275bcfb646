// Infantry types: their defaults and sequence table, their lookups and placement answers.
#include "units/infatype.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "combat/weapon.h"
#include "effects/animtype.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "map/cell.h"
#include "display/mouse.h"
#include "map/map.h"
#include "rules/rules.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "sound/voc.h"
#include "units/infantry.h"

// Builds, reads, saves and places infantry types. A new type enters the shared InfantryTypes list
// with a default sequence table, which it owns through DoControls. Read_INI then lays rules and
// art settings over the current values and ends with Read_Sequence_INI, which fills the table row
// by row from the art file. Save writes the base record, three lists and the table, and Load must
// read them back in that same order before queuing the stored pointers for fixing up.
// Create_And_Place and Create_One_Of turn a type into soldiers.
GUID CLSID_InfantryTypeClass = {0xAE8B33D8, 0x061C, 0x11D2, {0xAC, 0xA4, 0x00, 0x60, 0x08, 0x05, 0x5B, 0xB5}};

TYPE_CLASS_FIND_DEFINED(InfantryTypeClass, InfantryTypes)

// "none" names no type, even where one is called so.
int InfantryTypeClass::From_Name(char const* name) {
    // A null name is answered here too, so the case-blind comparisons and the lookup never receive
    // one.
    if (name == nullptr || strcasecmp(name, "<none>") == 0 || strcasecmp(name, "none") == 0) return -1;
    return TFrom_Name(InfantryTypes, InfantryTypeClass_Names, name);
}

namespace {

// Facing starts at -1 because 0 is a real answer, the "N" of Read_Sequence_Row; -1 marks a row for
// which no facing was given. The caller owns the array and must free it with delete[].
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
    // The index can only be asked for once the type stands in the list, so this follows
    // Enter_Type_List; until then ArrayIndex holds the -1 of the initialiser.
    ArrayIndex = Entered_Index(this, InfantryTypes);
}

// Owns nothing until the saved record is read: a load that fails first frees nothing.
InfantryTypeClass::InfantryTypeClass(NoInitClass const& noinit)
    : TechnoTypeClass(noinit), DoControls(nullptr) {}

// Also runs for an object made by the NoInitClass constructor whose load never got as far as a
// table; DoControls is null then, and delete[] accepts that.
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

// The order here is a file format: base record, VoiceComment, DeadBodies, DeathAnims, sequence
// table. Load reads the same order, so a change on one side needs the same change on the other.
// The first failure skips all later writes.
HRESULT InfantryTypeClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT result = TechnoTypeClass::Save(stream, clear_dirty);
    if (FAILED(result)) return result;
    result = VoiceComment.Save(stream);
    if (SUCCEEDED(result)) result = DeadBodies.Save(stream);
    if (SUCCEEDED(result)) result = DeathAnims.Save(stream);
    if (SUCCEEDED(result)) {
        DoInfoStruct const* const table = DoControls != nullptr ? DoControls : New_Sequence_Table();
        ULONG wrote = 0;
        result = tv2port::typed_write(stream, table, ULONG(sizeof(DoInfoStruct) * DO_COUNT), &wrote);
        // A stream may report success and yet take fewer bytes, so the count is compared as well.
        if (SUCCEEDED(result) && wrote != ULONG(sizeof(DoInfoStruct) * DO_COUNT)) result = E_FAIL;
        if (table != DoControls) delete[] table;
    }
    return FAILED(result) ? result : S_OK;
}

// Accepts a table only if each row has a Count of zero or more and a Facing from -1 to 7. Frame
// and Jump are not tested. The sounds argument is the number of known sounds and matters only
// where rows carry sounds.
bool Sequence_Table_Is_Sound(DoInfoStruct const* table, int count, int sounds) {
    for (int row = 0; row < count; ++row) {
        DoInfoStruct const& info = table[row];
        if (info.Count < 0 || info.Facing < -1 || info.Facing > 7) return false;
#if TV2_EDITION_QM
        if (info.SoundCount < 0 || info.SoundCount > DoInfoStruct::SOUND_SLOTS) return false;
        for (int pair = 0; pair < DoInfoStruct::SOUND_SLOTS; ++pair) {
            DoInfoStruct::SoundStruct const& sound = info.Sounds[pair];
            // Slots in use may hold -1 or an index below sounds: with 100 known sounds, 99 passes
            // and 100 is refused. Slots past SoundCount must be all zero, as they are in a row
            // that was never given a sound there.
            if (pair < info.SoundCount) {
                if (sound.Sound < -1 || sound.Sound >= sounds) return false;
            } else if (sound.SoundFrame != 0 || sound.Sound != 0) {
                return false;
            }
        }
#else
        (void)sounds;
#endif
    }
    return true;
}

namespace {

int Known_Sounds() {
#if TV2_EDITION_QM
    return VocArray.Count();
#else
    return Vocs.Count();
#endif
}

// A stream that ends early or a row no reading could give fails the load; the table stays the
// defaults, as a type the rules never described.
bool Load_Sequence_Table(IStream* stream, DoInfoStruct* table, char const* name) {
    // Read into a local copy first, so that a short or refused table never leaves the caller's
    // rows half overwritten.
    DoInfoStruct read[DO_COUNT];
    ULONG got = 0;
    HRESULT const result = tv2port::typed_read(stream, read, ULONG(sizeof read), &got);
    if (FAILED(result) || got != ULONG(sizeof read)) {
        std::fprintf(stderr, "units: %s: the saved sequence table ends early\n", name);
        return false;
    }
    if (!Sequence_Table_Is_Sound(read, DO_COUNT, Known_Sounds())) {
        std::fprintf(stderr, "units: %s: a saved sequence row is out of range\n", name);
        return false;
    }
    std::memcpy(static_cast<void*>(table), read, sizeof read);
    return true;
}

} // namespace

// Replaces the whole type with a saved one. On failure the lists end up empty and the sequence
// table is one this object owns, so the type can still be destroyed normally.
HRESULT InfantryTypeClass::Load(IStream* stream) {
    // A refused record takes back what it queued for fixing up, its lists being emptied.
    SwizzleLoadScope scope;
    ++TypeNamesGeneration;
    // The image holds no storage of this run: what the record owns goes first or is kept aside.
    DoInfoStruct* const table = DoControls;
    // The pointer is kept in the local variable while the base load runs, because a pointer value
    // from a saved image means nothing in this run.
    DoControls = nullptr;
    DeadBodies.Clear();
    DeathAnims.Clear();
    VoiceComment.Clear();
    HRESULT const result = TechnoTypeClass::Load(stream);
    // Put back before the result is tested, so the failure path also leaves DoControls owning its
    // table and nothing leaks. An object from the NoInitClass constructor had none and gets a new
    // one here.
    DoControls = table != nullptr ? table : New_Sequence_Table();
    if (FAILED(result)) return scope.Keep(result);
    Fetch_Normal_Image();
    char const* const name = IDName;
    // The && chain stops at the first list that fails, since the stream position is of no use for
    // the ones after it.
    bool loaded = VoiceComment.Load(stream) && DeadBodies.Load(stream) && DeathAnims.Load(stream);
    DoInfoStruct defaults[DO_COUNT];
    for (DoInfoStruct& row : defaults) {
        row = DoInfoStruct{};
        row.Facing = -1;
    }
    // Rows from before the load are wiped even when a list has already failed, so a refused record
    // leaves default rows and not those of the former type.
    std::memcpy(static_cast<void*>(DoControls), defaults, sizeof defaults);
    if (loaded) loaded = Load_Sequence_Table(stream, DoControls, name);
    if (!loaded) {
        // A refused record leaves no list of the file behind, the techno type's included.
        VoiceComment.Clear();
        DeadBodies.Clear();
        DeathAnims.Clear();
        Empty_Saved_Lists();
        return scope.Keep(STG_E_READFAULT);
    }
    // The swizzler is given the address of each list slot, not a copy of the pointer, so this
    // waits until the lists are fully read; resizing them before the fix-up would move the slots.
    for (int i = 0; i < DeadBodies.Count(); ++i)
        Swizzler.Swizzle(reinterpret_cast<void**>(const_cast<AnimTypeClass**>(&DeadBodies[i])));
    for (int i = 0; i < DeathAnims.Count(); ++i)
        Swizzler.Swizzle(reinterpret_cast<void**>(const_cast<AnimTypeClass**>(&DeathAnims[i])));
#if TV2_EDITION_QM
    Swizzle_Saved(this, OccupyWeapon.WeaponType);
    Swizzle_Saved(this, EliteOccupyWeapon.WeaponType);
#endif
    return scope.Keep(S_OK);
}

// Makes a soldier and puts it on the map at a free spot near the middle of the cell. Returns false
// when there is no free spot, and otherwise whatever Unlimbo answers.
bool InfantryTypeClass::Create_And_Place(Cell const& cell, HouseClass* house) const {
    InfantryClass* soldier = new InfantryClass(const_cast<InfantryTypeClass*>(this), house);
    // A cell is 256 units wide and 128 is half of that: cell X 10 gives 10 * 256 + 128 = 2688.
    Coord const centre(cell.X * 256 + 128, cell.Y * 256 + 128, 0);
    Coord const spot = Map[centre].Closest_Free_Spot(centre, false, false, false);
    if (spot == COORD_NONE) {
        // The soldier was made before the spot was known, so it has to be destroyed again when
        // there is nowhere to stand.
        delete soldier;
        return false;
    }
    return soldier->Unlimbo(spot, DirType::From_Dir256(Dir256(64)));
}

// Only creates the object; placing it is left to the caller, unlike Create_And_Place.
ObjectClass* InfantryTypeClass::Create_One_Of(HouseClass* house) const {
    return new InfantryClass(const_cast<InfantryTypeClass*>(this), house);
}

// The checksum depends on the order of these calls as well as on the values, so moving or adding a
// line changes the result for the same type.
void InfantryTypeClass::Compute_CRC(CRCEngine& crc) const {
    TechnoTypeClass::Compute_CRC(crc);
    crc(int(Pip));
    if (DoControls != nullptr) crc(DoControls, int(sizeof(DoInfoStruct) * DO_COUNT));
    crc(FireUp);
    crc(FireProne);
    // The lists enter by length only. Their entries are not fed in, which for the two animation
    // lists keeps pointer values, different from run to run, out of the sum.
    crc(VoiceComment.Count());
    crc(DeadBodies.Count());
    crc(DeathAnims.Count());
    crc(Fearless);
    crc(Crawls);
    crc(Infiltrate);
    crc(Fraidycat);
    crc(VerditeProof);
    crc(Civilian);
    crc(C4);
    crc(Engineer);
    crc(Agent);
    crc(Thief);
    crc(VehicleThief);
}

namespace {

// The position in names is the enum value, so the array must follow the order of PipEnum. Case is
// ignored: "PersonRed" matches index 10. A missing entry, an unknown word, "empty" or
// "personempty" all keep the current value.
PipEnum Read_Pip(HXINIClass const& ini, char const* section, char const* entry, PipEnum current) {
    static char const* const names[] = {
        "empty",       "green",        "yellow",      "white",     "red",        "blue",        "personempty",
        "persongreen", "personyellow", "personwhite", "personred", "personblue", "personpurple"};
    char buffer[32];
    if (ini.Get_String(section, entry, "", buffer, sizeof buffer) <= 0) return current;
    // "empty" is the no-pip value, not a keyword the reader takes.
    for (int i = 1; i < PIP_ENUM_COUNT; ++i) {
        if (i == PIP_PERSON_EMPTY) continue;
        if (strcasecmp(buffer, names[i]) == 0) return PipEnum(i);
    }
    return current;
}

// An absent entry or a name that matches no known sound keeps the current index, so a misspelt
// name does not silence a sound set earlier.
int Read_Sound(HXINIClass const& ini, char const* section, char const* entry, int current) {
    char buffer[128];
    if (ini.Get_String(section, entry, "", buffer, sizeof buffer) <= 0) return current;
    int const index = VocClass::FindIndex(buffer);
    return index != -1 ? index : current;
}

#if TV2_EDITION_QM
// Touches only WeaponType, and only when the entry is present; the other members of data stay as
// they were.
void Read_Weapon(HXINIClass const& ini, char const* section, char const* entry, WeaponDataStruct& data) {
    char buffer[128];
    if (ini.Get_String(section, entry, "", buffer, sizeof buffer) <= 0) return;
    data.WeaponType = WeaponTypeClass::Find_Or_Make(buffer);
}
#endif

} // namespace

// Each entry is read with the present value as its fallback, so a second file changes only what it
// mentions. Returns false, with the infantry entries unread, when the base class reading does.
bool InfantryTypeClass::Read_INI(HXINIClass& ini) {
#if TV2_EDITION_QM
    ini.Reset();
#endif
    // Cleared on each reading and raised again below only if Cyborg holds, so the flag follows a
    // later file that turns Cyborg off.
    IsCyborg = false;
    if (!TechnoTypeClass::Read_INI(ini)) return false;
    char const* const section = IDName;
    char const* const art = ImageName;
    Pip = Read_Pip(ini, section, "Pip", Pip);
#if TV2_EDITION_QM
    OccupyPip = Read_Pip(ini, section, "OccupyPip", OccupyPip);
    Read_Weapon(ini, section, "OccupyWeapon", OccupyWeapon);
    Read_Weapon(ini, section, "EliteOccupyWeapon", EliteOccupyWeapon);
#endif
    VoiceComment = HXINIClass::Get_VocType_List(ini, section, "VoiceComment", VoiceComment);
    DeadBodies = TGet_TypeList<AnimTypeClass const>(ini, section, "DeadBodies", DeadBodies);
    DeathAnims = TGet_TypeList<AnimTypeClass const>(ini, section, "DeathAnims", DeathAnims);
    Cyborg = ini.Get_Bool(section, "Cyborg", Cyborg);
    NotHuman = ini.Get_Bool(section, "NotHuman", NotHuman);
    if (Cyborg) IsCyborg = true;
    EnterWaterSound = Read_Sound(ini, section, "EnterWaterSound", EnterWaterSound);
    LeaveWaterSound = Read_Sound(ini, section, "LeaveWaterSound", LeaveWaterSound);
    Fearless = ini.Get_Bool(section, "Fearless", Fearless);
    Fraidycat = ini.Get_Bool(section, "Fraidycat", Fraidycat);
    Infiltrate = ini.Get_Bool(section, "Infiltrate", Infiltrate);
    Ivan = ini.Get_Bool(section, "Ivan", Ivan);
    Occupier = ini.Get_Bool(section, "Occupier", Occupier);
    Assaulter = ini.Get_Bool(section, "Assaulter", Assaulter);
    DetectionDistance = ini.Get_Int(section, "DetectionDistance", DetectionDistance);
#if TV2_EDITION_QM
    HarvestRate = ini.Get_Int(section, "HarvestRate", HarvestRate);
#endif
    C4 = ini.Get_Bool(section, "C4", C4);
    Civilian = ini.Get_Bool(section, "Civilian", Civilian);
    Engineer = ini.Get_Bool(section, "Engineer", Engineer);
    VerditeProof = ini.Get_Bool(section, "VerditeProof", VerditeProof);
    Agent = ini.Get_Bool(section, "Agent", Agent);
    Thief = ini.Get_Bool(section, "Thief", Thief);
    VehicleThief = ini.Get_Bool(section, "VehicleThief", VehicleThief);
    Doggie = ini.Get_Bool(section, "Doggie", Doggie);
    Deployer = ini.Get_Bool(section, "Deployer", Deployer);
#if TV2_EDITION_QM
    DeployedCrushable = ini.Get_Bool(section, "DeployedCrushable", DeployedCrushable);
    UseOwnName = ini.Get_Bool(section, "UseOwnName", UseOwnName);
    JumpJetTurn = ini.Get_Bool(section, "JumpJetTurn", JumpJetTurn);
#endif
    // Must come after all four flags are read. It can only switch Infiltrate on: a type with
    // C4=yes and Infiltrate=no ends with Infiltrate true.
    if (C4 || Engineer || Agent) Infiltrate = true;
    // From here on the values come from the art file, under the section named by ImageName instead
    // of the type's own name.
    Crawls = ArtINI.Get_Bool(art, "Crawls", Crawls);
    FireUp = ArtINI.Get_Int(art, "FireUp", FireUp);
    FireProne = ArtINI.Get_Int(art, "FireProne", FireProne);
#if TV2_EDITION_QM
    SecondaryFire = ArtINI.Get_Int(art, "SecondaryFire", SecondaryFire);
    SecondaryProne = ArtINI.Get_Int(art, "SecondaryProne", SecondaryProne);
#endif
    Read_Sequence_INI();
    return true;
}

// Entry names of the sequence section, in table order: the name at position i fills row i of
// DoControls. Inserting or moving a name without the matching change to the enum would send
// settings to the wrong row.
char const* const DoTypeNames[DO_COUNT] = {
    "Ready",
    "Guard",
    "Prone",
    "Walk",
    "FireUp",
    "Down",
    "Crawl",
    "Up",
    "FireProne",
    "Idle1",
    "Idle2",
    "Die1",
    "Die2",
    "Die3",
    "Die4",
    "Die5",
    "Tread",
    "Swim",
    "WetIdle1",
    "WetIdle2",
    "WetDie1",
    "WetDie2",
    "WetAttack",
    "Hover",
    "Fly",
    "Tumble",
    "FireFly",
    "Deploy",
    "Deployed",
    "DeployedFire",
    "DeployedIdle",
    "Undeploy",
    "Cheer",
    "Paradrop",
    "AirDeathStart",
    "AirDeathFalling",
    "AirDeathFinish",
    "Panic",
#if TV2_EDITION_QM
    "Shovel",
    "Carry",
    "SecondaryFire",
    "SecondaryProne",
#endif
};

// Reads "frame,count,jump,facing". "12,6,8,SE" gives Frame 12, Count 6, Jump 8 and Facing 3.
// Parsing stops at the first missing part and leaves the rest of the row alone, so "12,6,8" keeps
// the old Facing. Text past 31 characters is cut off.
void Read_Sequence_Row(char const* value, DoInfoStruct& row) {
    static char const* const facings[] = {"N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    char text[32];
    std::snprintf(text, sizeof text, "%s", value);
    char* rest = text;
    int* const numbers[] = {&row.Frame, &row.Count, &row.Jump};
    for (int* number : numbers) {
        char* end = nullptr;
        long const read = std::strtol(rest, &end, 10);
        // strtol leaves end at its starting point when it finds no digits, which tells a missing
        // number from a real 0.
        if (end == rest) return;
        *number = int(read);
        rest = end;
        // The comma must follow the digits directly: "12 ,6" sets Frame and then stops at the
        // space.
        if (*rest != ',') return;
        ++rest;
    }
    // The token runs to the first white space, as a "%s" conversion takes it.
    while (*rest == ' ' || *rest == '\t') ++rest;
    char* end = rest;
    while (*end != '\0' && *end != ' ' && *end != '\t' && *end != '\r' && *end != '\n') ++end;
    *end = '\0';
    for (int i = 0; i < 8; ++i) {
        // The comparison is case-sensitive and exact, so "se" or an unknown word leaves Facing
        // unchanged.
        if (std::strcmp(rest, facings[i]) == 0) row.Facing = i;
    }
}

#if TV2_EDITION_QM
// Takes pairs of frame and sound name split by spaces, commas or tabs: "3,StepA,9,StepB" gives
// StepA at frame 3 and StepB at frame 9. The lookup is passed in as find; when it is null no name
// is known and no pair is stored.
void Read_Sequence_Sounds(char const* value, DoInfoStruct& row, int (*find)(char const* name)) {
    char text[32];
    std::snprintf(text, sizeof text, "%s", value);
    char* save = nullptr;
    for (char* frame = strtok_r(text, " ,\t", &save); frame != nullptr;
         frame = strtok_r(nullptr, " ,\t", &save)) {
        // strtok_r cuts up text in place and remembers its position in save, so this call takes
        // the word right after the frame number. A last frame without a name ends the reading.
        char* const sound = strtok_r(nullptr, " ,\t", &save);
        if (sound == nullptr) return;
        int const index = find != nullptr ? find(sound) : -1;
        // An unknown name drops only its own pair; both words are already consumed, so the next
        // round starts on a frame number again.
        if (index == -1) continue;
        // Keeps the index below at 0 or 1 whatever count the row arrived with; further pairs are
        // read and dropped.
        if (row.SoundCount < 0 || row.SoundCount > 1) continue;
        row.Sounds[row.SoundCount].SoundFrame = std::atoi(frame);
        row.Sounds[row.SoundCount].Sound = index;
        ++row.SoundCount;
    }
}
#endif

// Goes from the type's art section to the section its Sequence entry names, and looks there for
// one entry per table row. Rows without an entry keep their values, and without a Sequence entry
// the whole table stays as it is.
void InfantryTypeClass::Read_Sequence_INI() {
    if (DoControls == nullptr) DoControls = New_Sequence_Table();
    char sequence[32];
    if (ArtINI.Get_String(ImageName, "Sequence", "", sequence, sizeof sequence) <= 0) return;
    for (int row = 0; row < DO_COUNT; ++row) {
        char value[32];
        if (ArtINI.Get_String(sequence, DoTypeNames[row], "", value, sizeof value) > 0)
            Read_Sequence_Row(value, DoControls[row]);
#if TV2_EDITION_QM
        char key[48];
        // The sounds of a row sit beside it under a longer key: the row "Walk" has its sounds in
        // "WalkSounds".
        std::snprintf(key, sizeof key, "%sSounds", DoTypeNames[row]);
        if (ArtINI.Get_String(sequence, key, "", value, sizeof value) > 0)
            Read_Sequence_Sounds(value, DoControls[row], VocClass::FindIndex);
#endif
    }
}

Coord InfantryTypeClass::Coord_Fixup(Coord const& coord) const {
    return Raised_To_Ground(coord);
}

// 85 is a third of the 256-unit cell width, rounded down, so three such widths (255) fit side by
// side in a cell. The height is two map levels.
Coord InfantryTypeClass::Lepton_Dimensions() const {
    return Coord(85, 85, 2 * LEVEL_LEPTON_H);
}

// Offsets from the soldier's own cell: just that cell, then the 0x7FFF pair that closes the list.
// The array is static, so the returned pointer stays valid and the caller must not free it.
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

// Agrees with the constructor, which sets Repairable to false.
int InfantryTypeClass::Repair_Cost() const {
    return 0;
}

// Answers 0 while no rules object exists, so it can be asked before the rules are set up.
int InfantryTypeClass::Repair_Step() const {
    return Rule != nullptr ? Rule->IRepairStep : 0;
}
