// A saved team from outside, loaded apart from the map objects with its running script, over a
// world of the demo rules whose houses, types and two foot objects the image may name; the two
// were its members when it was saved, so their team links are fixed up with it. Whatever it holds,
// the loaded team names only what the load or the world has, of each field's kind, its member list
// runs through those two once each, its flags read 0 or 1; then it ticks 50 times (or until it
// goes) and is let go.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <climits>
#include <cstring>
#include <vector>

#include "files/crc.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_map.h"
#include "tests/fuzz/fuzz_target.h"
#include "triggers/script.h"
#include "triggers/taskforc.h"
#include "triggers/team.h"
#include "triggers/teamtype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace {

struct World {
    HouseClass* Own = nullptr;
    HouseClass* Rival = nullptr;
    UnitTypeClass* Tank = nullptr;
    InfantryTypeClass* Soldier = nullptr;
    ScriptTypeClass* Script = nullptr;
    TeamTypeClass* Type = nullptr;
    UnitClass* Car = nullptr;
    InfantryClass* Man = nullptr;
};

// The demo rules' first vehicle and soldier in a force of two lines, a script that moves, guards
// and attacks, and two houses, on the fuzz map with its waypoints.
World& The_World() {
    static World world = [] {
        World made;
        Make_Fuzz_Map();
        Load_Demo_Rules();
        if (HouseTypes.Count() < 2 || UnitTypes.Count() == 0 || InfantryTypes.Count() == 0) __builtin_trap();
        Scen = new ScenarioClass;
        for (int w = 0; w < 4; w++) Scen->Set_Waypoint(w, Cell(short(20 + 3 * w), short(25)));
        made.Own = new HouseClass(HouseTypes[0]);
        made.Rival = new HouseClass(HouseTypes[1]);
        made.Tank = UnitTypes[0];
        made.Soldier = InfantryTypes[0];
        TaskForceClass* force = TaskForceClass::Find_Or_Make("FUZZTEAMFORCE");
        force->Count = 2;
        force->Members[0] = EnlistedMemberClass(2, made.Tank);
        force->Members[1] = EnlistedMemberClass(1, made.Soldier);
        made.Script = ScriptTypeClass::Find_Or_Make("FUZZTEAMSCRIPT");
        made.Script->MissionCount = 0;
        made.Script->Add_Mission(3, 1);
        made.Script->Add_Mission(5, 1);
        made.Script->Add_Mission(0, 2);
        made.Script->Add_Mission(3, 3);
        made.Type = TeamTypeClass::Find_Or_Make("FUZZTEAM");
        made.Type->TaskForce = force;
        made.Type->Script = made.Script;
        made.Car = new UnitClass(made.Tank, made.Own);
        made.Man = new InfantryClass(made.Soldier, made.Own);
        std::atexit([] {
            while (Teams.Count() > 0) delete Teams[Teams.Count() - 1];
            while (Scripts.Count() > 0) delete Scripts[Scripts.Count() - 1];
            delete Scen;
            Scen = nullptr;
            Clear_Rules_World();
        });
        return made;
    }();
    return world;
}

// The two members as the world keeps them between inputs: standing apart from the cells' lists
// (nothing here needs them there), in no team, with nothing to do.
void Reset_Feet(World& world) {
    int x = 22;
    for (FootClass* foot : {static_cast<FootClass*>(world.Car), static_cast<FootClass*>(world.Man)}) {
        foot->Team = nullptr;
        foot->TeamNext = nullptr;
        foot->TeamJoined = false;
        foot->Target = nullptr;
        foot->Destination = nullptr;
        foot->NavigationQueue.Clear();
        foot->Mission = MISSION_NONE;
        foot->MissionQueue = MISSION_NONE;
        foot->RecruitableA = foot->RecruitableB = true;
        foot->Location = Cell_Centre(Cell(short(x++), short(26)));
        foot->IsInLimbo = false;
        if (foot->Strength <= 0) foot->Strength = 1;
    }
}

// The world's things an image may name, under the addresses they have in this run.
std::vector<AbstractClass*> Announced(World& world) {
    return {world.Own, world.Rival, world.Tank, world.Soldier, world.Script, world.Type};
}

bool Flag_Byte_Ok(bool const& flag) {
    unsigned char byte;
    std::memcpy(&byte, &flag, 1);
    return byte <= 1;
}

// What the team's fields may name: null, the load's own objects or the world's.
void Check_Team(TeamClass& team, World& world, std::vector<AbstractClass const*> const& feet,
                ScriptClass const* script) {
    if (team.Class != nullptr && team.Class != world.Type) __builtin_trap();
    if (team.House != nullptr && team.House != world.Own && team.House != world.Rival) __builtin_trap();
    if (team.Script != nullptr && team.Script != script) __builtin_trap();
    if (script != nullptr && script->Type != nullptr && script->Type != world.Script) __builtin_trap();
    if (team.Tag != nullptr) __builtin_trap();
    if (team.ScoutedHouse != nullptr && team.ScoutedHouse != world.Own && team.ScoutedHouse != world.Rival)
        __builtin_trap();
    std::vector<AbstractClass const*> walked;
    for (FootClass* at = team.Member; at != nullptr; at = at->TeamNext) {
        if (std::find(feet.begin(), feet.end(), at) == feet.end()) __builtin_trap();
        if (std::find(walked.begin(), walked.end(), at) != walked.end()) __builtin_trap();
        if (at->Team != &team) __builtin_trap();
        walked.push_back(at);
    }
    if (team.ClosestMember != nullptr &&
        std::find(walked.begin(), walked.end(), team.ClosestMember) == walked.end())
        __builtin_trap();
    bool const* const flags[] = {
        &team.IsOwnsType,
        &team.IsUnderAttack,
        &team.IsSlowGuard,
        &team.IsForcedActive,
        &team.IsActivated,
        &team.IsFullStrength,
        &team.IsUnderStrength,
        &team.IsRegrouping,
        &team.IsLagging,
        &team.IsAltered,
        &team.JustAltered,
        &team.IsInAction,
        &team.IsNextMission,
#if TV2_EDITION_QM
        &team.IsRestartStep,
#endif
        &team.IsLeavingMap,
        &team.IsSuspended,
        &team.IsSuccess,
        &team.IsCountedDefense
    };
    for (bool const* flag : flags)
        if (!Flag_Byte_Ok(*flag)) __builtin_trap();
    if (team.IsOwnsType) __builtin_trap();
    CRCEngine crc;
    team.Compute_CRC(crc);
    team.Has_Entered_Map();
    team.Is_Leaving_Map();
    team.Has_Ammo();
    DynamicVectorClass<TechnoTypeClass const*> missing;
    team.Team_Members(missing);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    World& world = The_World();
    Reset_Feet(world);
    uint8_t const mode = data[0];
    tv2test::MemoryStream stream(std::vector<unsigned char>(data + 1, data + size));
    for (AbstractClass* thing : Announced(world)) Swizzler.Here_I_Am(LONGLONG(uintptr_t(thing)), thing);
    // The image starts with the address the team had: the members' links named it.
    if ((mode & 2) != 0 && size >= 1 + sizeof(LONGLONG)) {
        LONGLONG old = 0;
        std::memcpy(&old, data + 1, sizeof old);
        for (FootClass* foot : {static_cast<FootClass*>(world.Car), static_cast<FootClass*>(world.Man)}) {
            foot->Team = reinterpret_cast<TeamClass*>(uintptr_t(old));
            Swizzle_Saved(foot, foot->Team);
        }
        world.Car->TeamNext = world.Man;
        if ((mode & 4) != 0) world.Man->TeamNext = world.Car;
    }
    // The team as the saved-game factory makes it.
    TeamClass* team = new TeamClass(nullptr, nullptr, nullptr);
    if (FAILED(team->Load(&stream))) {
        delete team;
        team = nullptr;
    }
    ScriptClass* script = nullptr;
    if ((mode & 1) != 0) {
        script = new ScriptClass(nullptr);
        if (FAILED(script->Load(&stream))) {
            delete script;
            script = nullptr;
        }
    }
    Swizzler.Process_Tables();
    TeamClass::Post_Load_Game();
    if (team != nullptr) {
        Check_Team(*team, world, {world.Car, world.Man}, script);
        int const serial = team->Fetch_Serial();
        for (int tick = 0; tick < 50; tick++) {
            bool listed = false;
            for (int i = 0; i < Teams.Count(); i++) listed |= Teams[i]->Fetch_Serial() == serial;
            if (!listed) break;
            team->AI();
            ++Frame;
        }
    }
    while (Teams.Count() > 0) delete Teams[Teams.Count() - 1];
    // A member named the loaded team or nothing: with the team gone, nothing.
    for (FootClass const* foot :
         {static_cast<FootClass const*>(world.Car), static_cast<FootClass const*>(world.Man)})
        if (foot->Team != nullptr && (mode & 2) == 0) __builtin_trap();
    while (Scripts.Count() > 0) delete Scripts[Scripts.Count() - 1];
    // The world's counts as they were: the loaded team was no team the type or house made.
    world.Type->LiveTeams = 0;
    world.Own->BaseDefenseTeamCount = 0;
    world.Rival->BaseDefenseTeamCount = 0;
    Swizzler.Reset();
    Reset_Feet(world);
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    World& world = The_World();
    Reset_Feet(world);
    FuzzSeeds seeds;
    UnitClass* tank = world.Car;
    InfantryClass* walker = world.Man;
    TeamClass* team = new TeamClass(world.Type, world.Own, nullptr);
    team->Member = tank;
    tank->TeamNext = walker;
    tank->Team = walker->Team = team;
    tank->TeamJoined = true;
    team->Total = 2;
    team->Quantity[0] = team->Quantity[1] = 1;
    team->Risk = tank->Risk() + walker->Risk();
    team->ClosestMember = walker;
    team->Zone = tank;
    team->Target = walker;
    team->ArchiveTarget = tank;
    ScriptClass* script = team->Script;
    for (int state = 0; state < 3; state++) {
        team->IsInAction = state >= 1;
        team->IsActivated = state >= 1;
        team->IsUnderStrength = state == 0;
        team->IsRegrouping = state == 2;
        if (script != nullptr) script->CurrentMission = state - 1;
        for (uint8_t mode : {uint8_t(3), uint8_t(7)}) {
            std::vector<uint8_t> seed{mode};
            for (std::vector<uint8_t> const& bytes :
                 {tv2test::saved_bytes(*team),
                  script != nullptr ? tv2test::saved_bytes(*script) : std::vector<uint8_t>()})
                seed.insert(seed.end(), bytes.begin(), bytes.end());
            seeds.push_back(seed);
        }
    }
    // Counts at the ends of their range, as a forged image has them: the next member to join
    // would count past the largest number.
    {
        int const total = team->Total;
        int const first = team->Quantity[0];
        int const second = team->Quantity[1];
        // No member linked: the team recruits the world's.
        team->Member = nullptr;
        team->Total = INT_MAX;
        team->Quantity[0] = INT_MAX;
        team->Quantity[1] = INT_MIN;
        for (uint8_t mode : {uint8_t(3), uint8_t(7)}) {
            std::vector<uint8_t> seed{mode};
            for (std::vector<uint8_t> const& bytes :
                 {tv2test::saved_bytes(*team),
                  script != nullptr ? tv2test::saved_bytes(*script) : std::vector<uint8_t>()})
                seed.insert(seed.end(), bytes.begin(), bytes.end());
            seeds.push_back(seed);
        }
        team->Member = tank;
        team->Total = total;
        team->Quantity[0] = first;
        team->Quantity[1] = second;
    }
    // The team alone, naming members the world does not link to it.
    {
        std::vector<uint8_t> alone{0};
        std::vector<uint8_t> const bytes = tv2test::saved_bytes(*team);
        alone.insert(alone.end(), bytes.begin(), bytes.end());
        seeds.push_back(alone);
    }
    team->Member = nullptr;
    team->ClosestMember = nullptr;
    team->Zone = nullptr;
    team->Target = nullptr;
    team->ArchiveTarget = nullptr;
    delete team;
    world.Type->LiveTeams = 0;
    Reset_Feet(world);
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    // A team image holds no count: the growth is a long tail after a team alone.
    World& world = The_World();
    TeamClass* team = new TeamClass(world.Type, world.Own, nullptr);
    std::vector<uint8_t> bytes{0};
    std::vector<uint8_t> const image = tv2test::saved_bytes(*team);
    bytes.insert(bytes.end(), image.begin(), image.end());
    delete team;
    world.Type->LiveTeams = 0;
    size_t const n = base_bytes * size_t(scale);
    while (bytes.size() < n) bytes.push_back(0x5A);
    return {{"tail: a team alone followed by filler", bytes}};
}

const FuzzBound tv2_fuzz_bound = {64.0, size_t(256) << 20};
