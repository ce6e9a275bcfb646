// AI trigger types: their lines in the AI file and the scenario, the house's and its enemy's
// conditions, the weights' learning, the checksum and the save form.
#include "houses/aitrig.h"

#include <cctype>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "buildings/builtype.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/typenames.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "houses/side.h"
#include "display/mouse.h"
#include "map/map.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "session/session.h"
#include "triggers/taskforc.h"
#include "triggers/teamtype.h"
#include "units/airctype.h"
#include "units/infatype.h"
#include "units/unittype.h"
#include "originalglobals.h"
#include "winerror.h"

namespace {
// Turns text lines into AI triggers and decides when a house may act on one. Read_All finds or
// makes a trigger for each key and has Read_INI fill it, while Write_INI puts the same fields back
// in the same order. ConditionMet first checks the house's terms, then the trigger's own condition
// and its teams. An AITriggerTeamTestScope, while it lives, lets the triggers tested for one house
// and enemy share those terms and the answers per team through a static table. Record_Success and
// Record_Failure move the weight within its bounds.
char const BASE_INI_NAME[] = "AITriggerTypes";
} // namespace

char const* AITriggerTypeClass::INI_NAME = BASE_INI_NAME;
char const* AITriggerTypeClass::INI_NAME_ENABLE = "AITriggerTypesEnable";
char const* NONE_STRING = "<none>";
char const* ALL_STRING = "<all>";
#if TV2_EDITION_QM
// The expansion takes these texts from its executable, copied before the initialisers run.
TV2_ORIGINAL_GLOBAL(AITriggerTypeClass::INI_NAME, 4, 1)
TV2_ORIGINAL_GLOBAL(AITriggerTypeClass::INI_NAME_ENABLE, 4, 1)
TV2_ORIGINAL_GLOBAL(NONE_STRING, 4, 1)
TV2_ORIGINAL_GLOBAL(ALL_STRING, 4, 1)

namespace {
// Still the texts above after the copy: no identified executable named them, and the readers
// cannot run without section names.
struct SectionNameFallback {
    SectionNameFallback() {
        // Compares addresses, not text: the pointer still leads to the array above only if the
        // copy did not replace it.
        if (AITriggerTypeClass::INI_NAME == BASE_INI_NAME)
            std::fprintf(stderr,
                         "aitrig: the executable names no AI trigger, tag or trigger sections; the base "
                         "edition's names are used\n");
    }
} SectionNameFallbackAtStart;
} // namespace
#endif

// Shared by Find_Or_Make and the enable pass of Read_All; the destructor makes it forget, as a
// removal changes what the list holds.
static TypeNameIndex<AITriggerTypeClass> AITriggerTypeClass_Names;

namespace aitrig_steps {

// The next field of a line split with strtok's rules: commas in a row count as one, so an empty
// field is no field. Null at the end.
char* Next_Field(char*& at) {
    while (*at == ',') ++at;
    if (*at == '\0') return nullptr;
    // The field stays inside the caller's buffer, which is cut up in place. "A,,B" gives A and
    // then B, so a field left empty moves every later one a place forward.
    char* const start = at;
    while (*at != '\0' && *at != ',') ++at;
    if (*at == ',') *at++ = '\0';
    return start;
}

// A name field cut to the identifiers' 24 characters, blanks trimmed.
void Name_Field(char const* field, char (&name)[AbstractTypeClass::IDNAME_SIZE]) {
    // The cut comes before the trim, so leading blanks use up part of the length. strncpy writes
    // no terminator when the field fills the buffer, hence the next line.
    std::strncpy(name, field, sizeof name - 1);
    name[sizeof name - 1] = '\0';
    strtrim(name);
}

TeamTypeClass* Team_Field(char const* field) {
    char name[AbstractTypeClass::IDNAME_SIZE];
    Name_Field(field, name);
    if (strcasecmp(name, NONE_STRING) == 0) return nullptr;
    return TeamTypeClass::From_Name(name);
}

// Whole and not negative; a value past the int range is the range's top, as the cast would be
// undefined.
double Weight_Field(char const* field) {
    double const value = std::atof(field);
    // Written as a negation so that a NaN from atof also ends as 0. "-3" gives 0 and "50.9" gives
    // 50.
    if (!(value > 0)) return 0;
    if (value >= 2147483647.0) return 2147483647.0;
    return double(int(value));
}

int Hex_Digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Pair by pair into the leading bytes; the bytes the field does not reach keep their values.
void Comparator_Field(char const* field, unsigned char (&bytes)[AITriggerTypeClass::COMPARATOR_SIZE]) {
    // Blanks are skipped between pairs but not inside one, and a digit without a partner is a byte
    // by itself. "05000000 03" sets byte 0 to 5, bytes 1 to 3 to 0 and byte 4 to 3, which is value
    // 5 with operator 3, "at least 5". The first character that is no digit ends the reading.
    for (int i = 0; i < AITriggerTypeClass::COMPARATOR_SIZE; ++i) {
        while (*field != '\0' && std::isspace(static_cast<unsigned char>(*field))) ++field;
        int const high = Hex_Digit(*field);
        if (high < 0) return;
        ++field;
        int const low = Hex_Digit(*field);
        if (low < 0) {
            bytes[i] = static_cast<unsigned char>(high);
        } else {
            bytes[i] = static_cast<unsigned char>(high * 16 + low);
            ++field;
        }
    }
}

TechnoTypeClass* Object_Field(char const* field) {
    char name[AbstractTypeClass::IDNAME_SIZE];
    Name_Field(field, name);
    if (TechnoTypeClass* type = Type_Or_None(InfantryTypes, InfantryTypeClass::From_Name(name))) return type;
    if (TechnoTypeClass* type = Type_Or_None(UnitTypes, UnitTypeClass::From_Name(name))) return type;
    if (TechnoTypeClass* type = Type_Or_None(AircraftTypes, AircraftTypeClass::From_Name(name))) return type;
    return Type_Or_None(BuildingTypes, BuildingTypeClass::From_Name(name));
}

// A team type without a task force asks for no tech level.
int Needed_Tech_Level(TeamTypeClass const* team) {
    if (team == nullptr || team->TaskForce == nullptr) return 0;
    return team->TaskForce->Needed_Tech_Level();
}

// A list too short for the difficulty, or a difficulty out of range, gives 0, so the caller then
// asks for no minimum.
int By_Difficulty(TypeList<int> const& list, int difficulty) {
    return difficulty >= 0 && difficulty < list.Count() ? list[difficulty] : 0;
}

// The operator comes unchecked from the trigger's hex field, so an unknown one must have an
// answer: it never holds. With operator 3 and value 2, a count of 2 passes and 1 does not.
bool Compare(int count, int op, int value) {
    switch (op) {
    case 0:
        return count < value;
    case 1:
        return count <= value;
    case 2:
        return count == value;
    case 3:
        return count >= value;
    case 4:
        return count > value;
    case 5:
        return count != value;
    default:
        return false;
    }
}

// The house's active count of the type; none, or a type no counter keeps, counts 0.
int Active_Count(HouseClass const& house, TechnoTypeClass const* type) {
    if (type == nullptr) return 0;
    // An offset from COUNTER_ACTIVE: the house's active counters must stay in the order buildings,
    // units, infantry, aircraft.
    int kind;
    switch (type->Fetch_RTTI()) {
    case RTTI_BUILDINGTYPE:
        kind = 0;
        break;
    case RTTI_UNITTYPE:
        kind = 1;
        break;
    case RTTI_INFANTRYTYPE:
        kind = 2;
        break;
    case RTTI_AIRCRAFTTYPE:
        kind = 3;
        break;
    default:
        return 0;
    }
    int const index = type->Fetch_Heap_ID();
    return index < 0 ? 0 : house.Counters[HouseClass::COUNTER_ACTIVE + kind].Value(index);
}

HouseClass* Civilian_House() {
    int const side = SideClass::From_Name("Civilian");
    HouseClass* found = nullptr;
    for (int i = 0; i < Houses.Count(); ++i) {
        HouseClass* const house = Houses[i];
        if (house == nullptr || house->Class == nullptr || house->Class->Side != side) continue;
        // The editions differ when several houses are on the side: the expansion stops at the
        // first, the base edition runs on and keeps the last.
        found = house;
#if TV2_EDITION_QM
        break;
#endif
    }
#if !TV2_EDITION_QM
    if (found != nullptr) Debug_Line("Neutral house is %s\n", found->Class->Name);
#endif
    return found;
}

// The charge of the house's first super weapon of the kind is far enough along.
bool Charged(HouseClass const& house, SuperWeaponType kind) {
    SuperClass const* weapon = nullptr;
    for (int i = 0; i < house.Supers.Count(); ++i) {
        SuperClass const* const super = house.Supers[i];
        if (super != nullptr && super->Type != nullptr && super->Type->Type == kind) {
            weapon = super;
            break;
        }
    }
    // Only the first weapon of the kind is judged. If it is not granted the answer is no, even if
    // a later one of the same kind would be ready.
    if (weapon == nullptr || !weapon->IsGranted) return false;
    int const left = weapon->ChargeTimer.Value();
#if TV2_EDITION_QM
    int const recharge = weapon->GetRechargeTime();
#else
    int const recharge = weapon->Type->RechargeTime;
#endif
    // The share of the recharge time that may still be left. At 0.75 ready is 0.25, so a weapon
    // with a recharge of 1000 passes once 250 or less is left. Without rules ready is 1, and a
    // timer no longer than the full recharge passes.
    double const ready = 1.0 - (Rule != nullptr ? double(Rule->AIMinorSuperReadyPercent) : 0.0);
    // A weapon of no recharge time is as charged as its timer says: done or not at all.
    if (recharge <= 0) return left <= 0 && ready >= 0;
    return double(left) / double(recharge) <= ready;
}

bool Below_Max(HouseClass const& house, TeamTypeClass const* team) {
    // A negative Max means no limit, while a Max of 0 lets no team through, since no count is
    // below it.
    return team == nullptr || team->Max < 0 || house.Owned_Team_Count(team) < team->Max;
}

} // namespace aitrig_steps

AITriggerTypeClass::AITriggerTypeClass(char const* name) : AbstractTypeClass(name) {
    // The plain constructor makes the ID and enters the trigger in the list; the NoInitClass one
    // below does neither in its own body.
    Create_ID();
    AITriggerTypes.Add(this);
}

AITriggerTypeClass::AITriggerTypeClass(NoInitClass const& noinit) : AbstractTypeClass(noinit) {}

// Nothing keeps a trigger but the list: no holder hears of its end. Triggers deleted last made
// first find themselves at the list's end without a search.
AITriggerTypeClass::~AITriggerTypeClass() {
    int const last = AITriggerTypes.Count() - 1;
    if (last >= 0 && AITriggerTypes[last] == this) {
        AITriggerTypes.Delete_Index(last);
    } else {
        AITriggerTypes.Delete(this);
    }
    AITriggerTypeClass_Names.Forget();
}

HRESULT AITriggerTypeClass::GetClassID(CLSID* clsid) {
    return Give_Class_ID(clsid, CLSID_AITriggerTypeClass);
}

RTTIType AITriggerTypeClass::Fetch_RTTI() const {
    return RTTI_AITRIGGERTYPE;
}

int AITriggerTypeClass::Fetch_Object_Size() const {
    return int(sizeof(AITriggerTypeClass));
}

AITriggerTypeClass* AITriggerTypeClass::Find_Or_Make(char const* name) {
    return TFind_Or_Make(AITriggerTypes, AITriggerTypeClass_Names, name);
}

int AITriggerTypeClass::Comparator_Value() const {
    // Lowest byte first, built by shifts so the result does not depend on the machine's byte
    // order. The bytes are widened to unsigned because a top byte of 128 or more would shift into
    // the sign of an int. 05 00 00 00 is 5, and ff ff ff ff comes out as -1.
    return int(unsigned(Comparator[0]) | unsigned(Comparator[1]) << 8 | unsigned(Comparator[2]) << 16 |
               unsigned(Comparator[3]) << 24);
}

int AITriggerTypeClass::Comparator_Operator() const {
    // The second half of the same eight bytes, in the same order; Compare knows the operators 0 to
    // 5.
    return int(unsigned(Comparator[4]) | unsigned(Comparator[5]) << 8 | unsigned(Comparator[6]) << 16 |
               unsigned(Comparator[7]) << 24);
}

bool AITriggerTypeClass::Read_INI(HXINIClass& ini) {
    using namespace aitrig_steps;
#if TV2_EDITION_QM
    ini.Reset();
#endif
    char line[LINE_SIZE];
    // A key with no text leaves the trigger just as it was. From here to the comparator each field
    // is required: a line that ends sooner answers false, keeps what was already stored and does
    // not reach the tech level.
    if (ini.Get_String(INI_NAME, IDName, "", line, sizeof line) <= 0 || line[0] == '\0') return false;
    char* at = line;
    char* field = Next_Field(at);
    if (field == nullptr) return false;
    std::strncpy(Name, field, sizeof Name - 1);
    Name[sizeof Name - 1] = '\0';

    if ((field = Next_Field(at)) == nullptr) return false;
    FirstTeamType = Team_Field(field);

    if ((field = Next_Field(at)) == nullptr) return false;
    char owner[IDNAME_SIZE];
    Name_Field(field, owner);
    // OwnerKind is 2 for all houses, 1 for the one country in OwnerHouse and 0 for none. A country
    // name that is not found counts as none. For 2, OwnerHouse is left untouched, as Write_INI
    // looks at it only for kind 1.
    if (strcasecmp(owner, ALL_STRING) == 0) {
        OwnerKind = 2;
    } else {
        int const country = strcasecmp(owner, NONE_STRING) == 0 ? -1 : HouseTypeClass::From_Name(owner);
        if (Type_Or_None(HouseTypes, country) != nullptr) {
            OwnerKind = 1;
            OwnerHouse = country;
        } else {
            OwnerKind = 0;
            OwnerHouse = -1;
        }
    }

    // The tech level is the task forces', whatever the line says.
    if ((field = Next_Field(at)) == nullptr) return false;

    if ((field = Next_Field(at)) == nullptr) return false;
    ConditionType = std::atoi(field);

    if ((field = Next_Field(at)) == nullptr) return false;
    ConditionObject = Object_Field(field);

    if ((field = Next_Field(at)) == nullptr) return false;
    Comparator_Field(field, Comparator);

    // The rest is optional. Once the line ends, field stays null and stops each step below, so the
    // remaining members keep their earlier values; a trigger read a second time from a shorter
    // line keeps its old settings there.
    if ((field = Next_Field(at)) != nullptr) Weight = Weight_Field(field);
    if (field != nullptr && (field = Next_Field(at)) != nullptr) MinWeight = Weight_Field(field);
    if (field != nullptr && (field = Next_Field(at)) != nullptr) MaxWeight = Weight_Field(field);
    if (field != nullptr && (field = Next_Field(at)) != nullptr) IsForSkirmish = std::atoi(field) != 0;
    if (field != nullptr) field = Next_Field(at); // kept nowhere
    if (field != nullptr && (field = Next_Field(at)) != nullptr) Side = std::atoi(field);
    if (field != nullptr && (field = Next_Field(at)) != nullptr) IsBaseDefense = std::atoi(field) != 0;
    if (field != nullptr && (field = Next_Field(at)) != nullptr) SecondTeamType = Team_Field(field);
    if (field != nullptr && (field = Next_Field(at)) != nullptr) IsEasy = std::atoi(field) != 0;
    if (field != nullptr && (field = Next_Field(at)) != nullptr) IsNormal = std::atoi(field) != 0;
    if (field != nullptr && (field = Next_Field(at)) != nullptr) IsDifficult = std::atoi(field) != 0;

    // The higher of the two teams' needs, and not below 0: 4 and 7 give 7. It is worked out once,
    // here, so the team types and their task forces must have been read before the triggers.
    TechLevel = 0;
    int const first = Needed_Tech_Level(FirstTeamType);
    int const second = Needed_Tech_Level(SecondTeamType);
    if (first > TechLevel) TechLevel = first;
    if (second > TechLevel) TechLevel = second;
    return true;
}

bool AITriggerTypeClass::Write_INI(HXINIClass& ini) const {
    using namespace aitrig_steps;
    // Missing names must be written as this word and not left empty, because the reader takes two
    // commas as one and would shift every later field. A country index outside the list is written
    // this way too.
    char const* owner = NONE_STRING;
    if (OwnerKind == 2) {
        owner = ALL_STRING;
    } else if (OwnerKind == 1) {
        if (HouseTypeClass const* country = Type_Or_None(HouseTypes, OwnerHouse)) owner = country->IDName;
    }
    char digits[COMPARATOR_SIZE * 2 + 1];
    // Each step prints two digits and a terminator, which the next step overwrites; the array's
    // extra character holds the last one. Value 5 with operator 3 prints as 0500000003000000.
    for (int i = 0; i < COMPARATOR_SIZE; ++i) std::snprintf(digits + i * 2, 3, "%02x", Comparator[i]);
    // Weights a saved game brought may print hundreds of digits.
    char line[1024];
    // The order must match Read_INI field by field. The constant 0 fills the place the reader
    // steps over, so that Side stays in its own.
    std::snprintf(line, sizeof line, "%s,%s,%s,%d,%d,%s,%s,%lf,%lf,%lf,%d,%d,%d,%d,%s,%d,%d,%d", Name,
                  FirstTeamType != nullptr ? FirstTeamType->IDName : NONE_STRING, owner, TechLevel,
                  ConditionType, ConditionObject != nullptr ? ConditionObject->IDName : NONE_STRING, digits,
                  Weight, MinWeight, MaxWeight, int(IsForSkirmish), 0, Side, int(IsBaseDefense),
                  SecondTeamType != nullptr ? SecondTeamType->IDName : NONE_STRING, int(IsEasy),
                  int(IsNormal), int(IsDifficult));
    return ini.Put_String(INI_NAME, IDName, line);
}

void AITriggerTypeClass::Read_All(HXINIClass& ini, int scope) {
    int const count = ini.Entry_Count(INI_NAME);
    for (int i = 0; i < count; ++i) {
        char const* const key = ini.Get_Entry(INI_NAME, i);
        if (key == nullptr) continue;
        AITriggerTypeClass* const trigger = Find_Or_Make(key);
        if (trigger == nullptr) continue;
        // The result is not looked at: a trigger whose line could not be read stays in the list
        // and still gets its scope.
        trigger->Read_INI(ini);
        // A key already known from another scope finds the same trigger, which then belongs to the
        // scope read last, and Write_All puts it out there.
        trigger->Scope = scope;
        // Scope 1 triggers are on as soon as they are read; the list of enables is read only for
        // scope 0.
        if (scope == 1) trigger->IsEnabled = true;
    }
    if (scope != 0) return;
    int const enables = ini.Entry_Count(INI_NAME_ENABLE);
    for (int i = 0; i < enables; ++i) {
        char const* const key = ini.Get_Entry(INI_NAME_ENABLE, i);
        if (key == nullptr) continue;
        // Looks up without making: a name in the enable section that fits no trigger is dropped.
        // The search covers the whole list, so a trigger of either scope can be switched here.
        AITriggerTypeClass* const trigger =
            Type_Or_None(AITriggerTypes, TFrom_Name(AITriggerTypes, AITriggerTypeClass_Names, key));
        if (trigger == nullptr) continue;
        // Outside the normal game being listed is enough, even with a "no" beside the name. In the
        // normal game the value decides, and one that is absent means off.
        trigger->IsEnabled = Session.Type != GAME_NORMAL || ini.Get_Bool(INI_NAME_ENABLE, key, false);
    }
}

void AITriggerTypeClass::Write_All(HXINIClass& ini, int scope) {
    // Emptied first, so that triggers deleted or moved to another scope since the last write leave
    // no old lines behind.
    ini.Clear(INI_NAME);
    for (int i = 0; i < AITriggerTypes.Count(); ++i) {
        AITriggerTypeClass const* const trigger = AITriggerTypes[i];
        if (trigger != nullptr && trigger->Scope == scope) trigger->Write_INI(ini);
    }
    if (scope != 0) return;
    ini.Clear(INI_NAME_ENABLE);
    // Unlike the pass above, this one takes triggers of every scope, just as the enable pass of
    // Read_All may switch any of them.
    for (int i = 0; i < AITriggerTypes.Count(); ++i) {
        AITriggerTypeClass const* const trigger = AITriggerTypes[i];
        if (trigger != nullptr) ini.Put_Bool(INI_NAME_ENABLE, trigger->IDName, trigger->IsEnabled);
    }
}

AITriggerHouseTerms::AITriggerHouseTerms(HouseClass const* house, HouseClass const* enemy,
                                         bool too_many_defenders) {
    using namespace aitrig_steps;
    // Without a house the members keep their initial values and nothing below may touch the
    // pointer.
    if (house == nullptr) return;
    HasHouse = true;
    DefenceAllowed = !too_many_defenders;
    // Needs an enemy and, under the minimum defence rule, enough base defence teams first. With a
    // minimum of 2 for the house's difficulty and one such team, attacks are held back; with two
    // they are allowed.
    AttackAllowed =
        enemy != nullptr &&
        !(Rule != nullptr && Rule->UseMinDefenseRule &&
          house->BaseDefenseTeamCount < By_Difficulty(Rule->MinimumAIDefensiveTeams, house->Difficulty));
    IgnoreGlobal = Scen != nullptr && Scen->IgnoreGlobalAITriggers;
    if (Session.Type != GAME_NORMAL) {
        SkirmishOnly = true;
        // A house's difficulty runs the other way from the scenario's.
        switch (int(house->Difficulty)) {
        case 0:
            DifficultyFlag = 2;
            break;
        case 1:
            DifficultyFlag = 1;
            break;
        case 2:
            DifficultyFlag = 0;
            break;
        default:
            break;
        }
    } else {
        int const level = Scen != nullptr ? Scen->Difficulty : -1;
        // Here the scenario's level is taken as it stands, without the reversal above. With no
        // scenario, or a level outside 0 to 2, the flag keeps its initial value.
        if (level >= 0 && level <= 2) DifficultyFlag = level;
    }
    HasCountry = house->Class != nullptr;
    if (HasCountry) Country = int(house->Class->CountryIndex);
    Side = house->Side;
    TechLevel = house->Static.TechLevel;
}

bool AITriggerTypeClass::ConditionMet(HouseClass* house, HouseClass* enemy, bool too_many_defenders) const {
    if (FirstTeamType == nullptr || house == nullptr) return false;
    AITriggerTeamTestScope const* const draw = AITriggerTeamTestScope::Active;
    // The terms kept by the active scope serve only if house, enemy and the defender flag are all
    // the same; otherwise they are built for this one call. Kept terms are those of the moment the
    // scope began, so changes to the house during it are not seen.
    bool const terms_met = draw != nullptr && draw->House == house && draw->Enemy == enemy &&
                                   draw->TooManyDefenders == too_many_defenders
                               ? draw->Terms.Passes(*this)
                               : AITriggerHouseTerms(house, enemy, too_many_defenders).Passes(*this);
    return terms_met && Condition_And_Team_Tests(house, enemy);
}

bool AITriggerTypeClass::Condition_Holds(HouseClass* house, HouseClass* enemy) const {
    using namespace aitrig_steps;
    bool met;
    switch (ConditionType) {
    case -1:
        met = true;
        break;
    case 0:
        met = EnemyHouseOwns(house, enemy);
        break;
    case 1:
        met = OwnerHouseOwns(house, enemy);
        break;
    case 2:
        met = Check_Enemy_Yellow_Power(house, enemy);
        break;
    case 3:
        met = Check_Enemy_Red_Power(house, enemy);
        break;
    case 4:
        met = HouseCredits(house, enemy);
        break;
    case 5:
        // The enemy is tested here in cases 5 to 7 because those methods ignore that argument. The
        // methods of cases 0, 2, 3 and 4 check it themselves, and case 1 needs none.
        met = enemy != nullptr && IronCurtainCharged(house, enemy);
        break;
    case 6:
        met = enemy != nullptr && RazezoZazevoCharged(house, enemy);
        break;
    case 7:
        met = enemy != nullptr && CivilianHouseOwns(house, enemy);
        break;
    default:
        met = false;
        break;
    }
    return met;
}

bool AITriggerTypeClass::Team_Tests_Asked(TeamTypeClass const* team, HouseClass* house,
                                          HouseClass* enemy) const {
    AITriggerTeamTestScope* const memo = AITriggerTeamTestScope::Active;
    // With no scope for this pair, or no team to use as a key, the tests run directly. The house
    // must not be null on either path; ConditionMet has checked that.
    if (memo == nullptr || memo->House != house || memo->Enemy != enemy || team == nullptr)
        return Can_Reach_Enemy(team, house, enemy) && house->Can_Create_Team(team) &&
               aitrig_steps::Below_Max(*house, team);
    AITriggerTeamTestScope::Entry* const table = AITriggerTeamTestScope::Table;
    unsigned long long const stamp = memo->Stamp;
    // Open addressing: the search starts at the team's slot and walks on until it meets the team
    // or a slot with another stamp. Such a slot counts as empty, which is how a new scope starts
    // with a clear table without wiping it.
    int slot = AITriggerTeamTestScope::Slot_Of(team);
    for (int probe = 0; probe < AITriggerTeamTestScope::SLOTS; probe++) {
        AITriggerTeamTestScope::Entry const& entry = table[slot];
        if (entry.Stamp != stamp) break;
        if (entry.Key == team) return entry.Answer;
        // The mask wraps the index round to 0 and works only while SLOTS is a power of two.
        slot = (slot + 1) & (AITriggerTeamTestScope::SLOTS - 1);
    }
    bool const answer = Can_Reach_Enemy(team, house, enemy) && house->Can_Create_Team(team) &&
                        aitrig_steps::Below_Max(*house, team);
    // A table three-quarters full keeps what it holds and answers the rest afresh.
    if (table[slot].Stamp != stamp && memo->Used < AITriggerTeamTestScope::SLOTS * 3 / 4) {
        table[slot] = AITriggerTeamTestScope::Entry{team, stamp, answer};
        memo->Used++;
    }
    return answer;
}

AITriggerTeamTestScope* AITriggerTeamTestScope::Active = nullptr;
AITriggerTeamTestScope::Entry AITriggerTeamTestScope::Table[SLOTS] = {};
// Raised before use, so the first scope has stamp 1 and no scope ever shares the 0 of an entry not
// yet written.
unsigned long long AITriggerTeamTestScope::LastStamp = 0;

AITriggerTeamTestScope::AITriggerTeamTestScope(HouseClass const* house, HouseClass const* enemy,
                                               bool too_many_defenders)
    : House(house), Enemy(enemy), TooManyDefenders(too_many_defenders),
      Terms(house, enemy, too_many_defenders), Stamp(++LastStamp), Outer(Active) {
    Active = this;
}

AITriggerTeamTestScope::~AITriggerTeamTestScope() {
    Active = Outer;
}

bool AITriggerTypeClass::EnemyHouseOwns(HouseClass*, HouseClass* enemy) const {
    if (enemy == nullptr) return false;
    // Without a condition object the count is 0, which is still compared: "less than 1" then holds
    // and "at least 1" does not.
    return aitrig_steps::Compare(aitrig_steps::Active_Count(*enemy, ConditionObject), Comparator_Operator(),
                                 Comparator_Value());
}

bool AITriggerTypeClass::OwnerHouseOwns(HouseClass* house, HouseClass*) const {
    if (house == nullptr) return false;
    return aitrig_steps::Compare(aitrig_steps::Active_Count(*house, ConditionObject), Comparator_Operator(),
                                 Comparator_Value());
}

bool AITriggerTypeClass::Check_Enemy_Yellow_Power(HouseClass*, HouseClass* enemy) const {
    if (enemy == nullptr) return false;
    // Output less drain, below 100: 150 against 60 leaves 90 and passes, and so does any shortage.
    // The subtraction is unsigned because a signed overflow would be undefined.
    return int(unsigned(enemy->Power_Output()) - unsigned(enemy->Power_Drain())) < 100;
}

bool AITriggerTypeClass::Check_Enemy_Red_Power(HouseClass*, HouseClass* enemy) const {
    if (enemy == nullptr) return false;
    // Strictly below zero: output equal to drain does not pass. Whatever passes here also passes
    // the yellow test.
    return int(unsigned(enemy->Power_Output()) - unsigned(enemy->Power_Drain())) < 0;
}

bool AITriggerTypeClass::HouseCredits(HouseClass*, HouseClass* enemy) const {
    if (enemy == nullptr) return false;
    // The money compared is the enemy's, not that of the house that owns the trigger.
    return aitrig_steps::Compare(enemy->Available_Money(), Comparator_Operator(), Comparator_Value());
}

bool AITriggerTypeClass::IronCurtainCharged(HouseClass* house, HouseClass*) const {
    // The weapon looked at is the house's own, here and in the next method; the enemy matters only
    // to the caller.
    return house != nullptr && aitrig_steps::Charged(*house, SPECIAL_IRON_CURTAIN);
}

bool AITriggerTypeClass::RazezoZazevoCharged(HouseClass* house, HouseClass*) const {
    return house != nullptr && aitrig_steps::Charged(*house, SPECIAL_RAZEZO_ZAZEVO);
}

bool AITriggerTypeClass::CivilianHouseOwns(HouseClass*, HouseClass*) const {
    // Both houses passed in are ignored. The civilian house is searched for on each call, and
    // without one the condition fails whatever the operator.
    HouseClass const* const civilian = aitrig_steps::Civilian_House();
    if (civilian == nullptr) return false;
    return aitrig_steps::Compare(aitrig_steps::Active_Count(*civilian, ConditionObject),
                                 Comparator_Operator(), Comparator_Value());
}

bool AITriggerTypeClass::Can_Reach_Enemy(TeamTypeClass const* team, HouseClass* house,
                                         HouseClass* enemy) const {
    // A team that asks for no reach check, or a missing team or house, counts as able to reach.
    if (team == nullptr || house == nullptr || enemy == nullptr || !team->ReachCheck) return true;
#if TV2_EDITION_QM
    Cell const own = house->Get_Base_Center();
    Cell const theirs = enemy->Get_Base_Center();
#else
    Cell const own = Cell_Of(house->BaseCenter);
    Cell const theirs = Cell_Of(enemy->BaseCenter);
#endif
    MZoneType const row = MZoneType(team->ZoneRow);
    // Two base centres in the same zone are joined for the movement row the team uses.
    bool const same = Map.Get_Cell_Zone(&own, row, false) == Map.Get_Cell_Zone(&theirs, row, false);
    if (!team->NavalTransport) return same;
    // A team with a naval transport is wanted only where its own row does not join the bases. It
    // then needs both centres in one amphibious zone.
    if (same) return false;
    return Map.Get_Cell_Zone(&own, MZONE_AMPHIBIOUS, false) ==
           Map.Get_Cell_Zone(&theirs, MZONE_AMPHIBIOUS, false);
}

void AITriggerTypeClass::Record_Success() {
    // How far the successes lie above half the tries, before this one is counted: 8 of 10 gives 10
    // * (0.8 - 0.5) = 3. Below half it adds nothing, so a success is not held down by a poor
    // record. The test for no tries avoids a division by zero.
    double const balance = TryCount < 1 ? 0.0 : TryCount * (double(SuccessCount) / TryCount - 0.5);
    Weight += (balance > 0 ? balance : 0.0) + (Rule != nullptr ? Rule->AITriggerSuccessWeightDelta : 0.0);
    if (Weight < MinWeight) Weight = MinWeight;
    // The upper bound comes last and wins if the two bounds cross.
    if (Weight > MaxWeight) Weight = MaxWeight;
    // A saved game may bring counts at the top of their range: they stay there.
    if (SuccessCount < INT_MAX) ++SuccessCount;
    if (TryCount < INT_MAX) ++TryCount;
}

void AITriggerTypeClass::Record_Failure() {
    double const balance = TryCount < 1 ? 0.0 : TryCount * (double(SuccessCount) / TryCount - 0.5);
    // Only failures use the coefficient. With 2 of 10 the balance is -3, and a coefficient of 2
    // makes it -6; a record above half takes nothing off, leaving just the fixed delta.
    double const record = balance * (Rule != nullptr ? Rule->AITriggerTrackRecordCoefficient : 1.0);
    Weight += (record < 0 ? record : 0.0) + (Rule != nullptr ? Rule->AITriggerFailureWeightDelta : 0.0);
    if (Weight < MinWeight) Weight = MinWeight;
    if (Weight > MaxWeight) Weight = MaxWeight;
    // SuccessCount stays as it is, so the share of successes falls with each failure.
    if (TryCount < INT_MAX) ++TryCount;
}

void AITriggerTypeClass::Compute_CRC(CRCEngine& crc) const {
    AbstractTypeClass::Compute_CRC(crc);
    crc(ConditionType);
    crc(Scope);
    crc(OwnerKind);
    crc(OwnerHouse);
    crc(TechLevel);
    // Only these conditions compare against the comparator. For the others its bytes have no
    // effect on the game and are kept out of the sum. The order of the calls is part of the
    // result.
    if (ConditionType == 0 || ConditionType == 1 || ConditionType == 4 || ConditionType == 7) {
        crc(Comparator_Value());
        crc(Comparator_Operator());
    }
    crc(Weight);
    crc(MinWeight);
    crc(MaxWeight);
    crc(IsForSkirmish);
    crc(IsEasy);
    crc(IsNormal);
    crc(IsDifficult);
    crc(Side);
    crc(IsBaseDefense);
}

HRESULT AITriggerTypeClass::Save(IStream* stream, BOOL clear_dirty) {
    HRESULT const result = AbstractClass::Save(stream, clear_dirty);
    return FAILED(result) ? result : S_OK;
}

HRESULT AITriggerTypeClass::Load(IStream* stream) {
    SwizzleLoadScope scope;
    ++TypeNamesGeneration;
    HRESULT const result = AbstractTypeClass::Load(stream);
    if (FAILED(result)) return result;
    // The base load has just brought the pointers as they were saved, so they have to be swizzled
    // after it. A new pointer member needs its own line here.
    Swizzle_Saved(this, ConditionObject);
    Swizzle_Saved(this, FirstTeamType);
    Swizzle_Saved(this, SecondTeamType);
    // Reached only when the load succeeded; a failed one returns above without Keep.
    return scope.Keep(S_OK);
}
