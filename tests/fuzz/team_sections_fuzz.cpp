// A scenario's [TaskForces], [ScriptTypes] and [TeamTypes] with their sections from outside, read
// in both scopes with the demo rules' types and houses: forces hold at most six lines of known
// types, scripts at most fifty steps, the force's zone row stays a row, and what is written reads
// back as the same sections. The computer's draw, recruiting and making teams run on the result,
// and teams act on the scripts for 300 ticks.
#include <cstdlib>
#include <string>
#include <unordered_set>
#include <vector>

#include "effects/anim.h"
#include "effects/ionstorm.h"
#include "files/hxini.h"
#include "game/scenario.h"
#include "files/pipe.h"
#include "files/straw.h"
#include "houses/aitrig.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/team_texts.h"
#include "tests/fuzz/fuzz_map.h"
#include "tests/fuzz/fuzz_target.h"
#include "triggers/script.h"
#include "triggers/tag.h"
#include "triggers/tagtype.h"
#include "triggers/taskforc.h"
#include "triggers/team.h"
#include "triggers/teamtype.h"
#include "units/infantry.h"
#include "units/infatype.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace {

void Make_World() {
    static bool const made = [] {
        Load_Demo_Rules();
        if (HouseTypes.Count() == 0) __builtin_trap();
        for (int i = 0; i < HouseTypes.Count() && i < 3; i++) new HouseClass(HouseTypes[i]);
        std::atexit([] { Clear_Rules_World(); });
        return true;
    }();
    (void)made;
}

// The three lists and the tag types they made, gone together.
void Clear_Teams() {
    while (Teams.Count() > 0) delete Teams[Teams.Count() - 1];
    while (AITriggerTypes.Count() > 0) delete AITriggerTypes[AITriggerTypes.Count() - 1];
    std::unordered_set<AbstractTypeClass const*> dying;
    for (int i = 0; i < TeamTypes.Count(); i++) dying.insert(TeamTypes[i]);
    for (int i = 0; i < TaskForces.Count(); i++) dying.insert(TaskForces[i]);
    for (int i = 0; i < ScriptTypes.Count(); i++) dying.insert(ScriptTypes[i]);
    std::vector<AbstractTypeClass*> doomed(dying.size());
    doomed.assign(TeamTypes.Vector, TeamTypes.Vector + TeamTypes.Count());
    doomed.insert(doomed.end(), TaskForces.Vector, TaskForces.Vector + TaskForces.Count());
    doomed.insert(doomed.end(), ScriptTypes.Vector, ScriptTypes.Vector + ScriptTypes.Count());
    {
        AbstractTypesLeaving const leaving(std::move(dying));
        TeamTypes.Reset_Active();
        TaskForces.Reset_Active();
        ScriptTypes.Reset_Active();
        // No survivor holds these (the draw's triggers and the teams went first), so the rules'
        // types and the rules object need not hear of each of tens of thousands dying.
        int const listeners = AbstractTypePtrTracker.Count();
        RulesClass* const rules = Rule;
        AbstractTypePtrTracker.Set_Active(0);
        Rule = nullptr;
        for (AbstractTypeClass* type : doomed) delete type;
        Rule = rules;
        AbstractTypePtrTracker.Set_Active(listeners);
    }
    TagTypeClass::Delete_All();
}

// Teams of the first types for the house and units of their lines near the waypoints:
// the teams recruit them,
// go into action at once and run their scripts for 300 ticks, each tick as the logic walks them.
void Run_Teams(HouseClass* house) {
    Make_Fuzz_Map();
    delete Scen;
    Scen = new ScenarioClass;
    for (int w = 0; w < 8; w++) Scen->Set_Waypoint(w, Cell(short(28 + w), short(30)));
    // A type whose force names nothing this world has gets two vehicles, so its script runs.
    TaskForceClass* spare = nullptr;
    for (int i = 0; i < TeamTypes.Count() && i < 8; i++) {
        TeamTypeClass* const type = TeamTypes[i];
        if ((type->TaskForce == nullptr || type->TaskForce->Count == 0) && UnitTypes.Count() > 0) {
            if (spare == nullptr) {
                spare = TaskForceClass::Find_Or_Make("FUZZSPAREFORCE");
                spare->Count = 1;
                spare->Members[0] = EnlistedMemberClass(2, UnitTypes[0]);
            }
            type->TaskForce = spare;
        }
        new TeamClass(type, house, nullptr);
    }
    int made = 0;
    for (int i = 0; i < Teams.Count() && i < 16; i++) {
        TeamClass* const team = Teams[i];
        TeamTypeClass const* const type = team->Class;
        if (type == nullptr || type->TaskForce == nullptr || team->House != house) continue;
        TaskForceClass const* const force = type->TaskForce;
        for (int line = 0; line < force->Count && made < 48; line++) {
            TechnoTypeClass const* const kind = force->Members[line].Type;
            if (kind == nullptr) continue;
            FootClass* unit = nullptr;
            if (kind->What_Am_I() == RTTI_UNITTYPE)
                unit = new UnitClass(static_cast<UnitTypeClass*>(const_cast<TechnoTypeClass*>(kind)), house);
            else if (kind->What_Am_I() == RTTI_INFANTRYTYPE)
                unit = new InfantryClass(static_cast<InfantryTypeClass*>(const_cast<TechnoTypeClass*>(kind)),
                                         house);
            if (unit == nullptr) continue;
            made++;
            // Standing where the waypoints are, outside the cells' lists: nothing here needs them.
            unit->Location = Cell_Centre(Cell(short(28 + made % 8), short(31 + made / 8)));
            unit->IsInLimbo = false;
            if (unit->Strength <= 0) unit->Strength = 1;
        }
    }
    for (int tick = 0; tick < 300; tick++) {
        DynamicVectorClass<TeamClass*> teams;
        DynamicVectorClass<int> ids;
        for (int i = 0; i < Teams.Count(); i++) {
            // Once they have recruited, the teams go into action however many joined.
            if (tick == 1) Teams[i]->IsForcedActive = true;
            teams.Add(Teams[i]);
            ids.Add(Teams[i]->Fetch_ID());
        }
        for (int i = 0; i < teams.Count(); i++) {
            int const at = Teams.ID(teams[i]);
            if (at == -1 || Teams[at]->Fetch_ID() != ids[i]) continue;
            teams[i]->AI();
        }
        ++Frame;
    }
    if (IonStormClass::Is_Ion_Storm_Active()) IonStormClass::Ion_Storm_End();
    ++ScenarioInit;
    while (Teams.Count() > 0) delete Teams[Teams.Count() - 1];
    for (int i = Infantry.Count() - 1; i >= 0; --i) delete Infantry[i];
    for (int i = Units.Count() - 1; i >= 0; --i) delete Units[i];
    while (Anims.Count() > 0) delete Anims[Anims.Count() - 1];
    --ScenarioInit;
    Frame = 0;
}

void Read(HXINIClass& ini, int scope) {
    ScriptTypeClass::Read_All(ini, scope);
    TaskForceClass::Read_All(ini, scope);
    TeamTypeClass::Read_All(ini, scope);
    // The numbers the forces announce serve a saved game loaded with the scenario; kept, every
    // later end of an object would walk them.
    Swizzler.Registrations.Clear();
}

void Check() {
    for (int i = 0; i < TaskForces.Count(); i++) {
        TaskForceClass const* force = TaskForces[i];
        if (force->Count < 0 || force->Count > TaskForceClass::MAX_MEMBERS) __builtin_trap();
        for (int k = 0; k < force->Count; k++)
            if (force->Members[k].Type == nullptr) __builtin_trap();
    }
    for (int i = 0; i < ScriptTypes.Count(); i++)
        if (ScriptTypes[i]->MissionCount < 0 || ScriptTypes[i]->MissionCount > ScriptTypeClass::MAX_MISSIONS)
            __builtin_trap();
    for (int i = 0; i < TeamTypes.Count(); i++)
        if (TeamTypes[i]->ZoneRow < -1 || TeamTypes[i]->ZoneRow >= MZONE_COUNT) __builtin_trap();
}

void Read_Text(std::string const& text, int scope) {
    HXINIClass ini;
    // A straw over no length reads without an end.
    if (!text.empty()) {
        BufferStraw straw(text.data(), int(text.size()));
        ini.Load(straw, false);
    }
    Read(ini, scope);
    TeamTypeClass::Process_All_Task_Forces();
    Check();
}

std::string Written(int scope) {
    HXINIClass out;
    TeamTypeClass::Write_All(out, scope);
    ScriptTypeClass::Write_All(out, scope);
    TaskForceClass::Write_All(out, scope);
    std::string text;
    struct Sink : Pipe {
        std::string* to;
        int Put(void const* source, int length) override {
            to->append(static_cast<char const*>(source), size_t(length));
            return length;
        }
    } sink;
    sink.to = &text;
    out.Save(sink);
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Make_World();
    // The first byte picks the scope, the scenario's (0) or the global AI file's (1): every input
    // is read once, as a type written back carries thirty keys and outgrows its input many times.
    {
        int const scope = size > 0 ? data[0] & 1 : 0;
        HXINIClass ini;
        if (size > 0) {
            BufferStraw straw(data, int(size));
            ini.Load(straw, false);
        }
        Read(ini, scope);
        TeamTypeClass::Process_All_Task_Forces();
        Check();
        // The expansion gives a type without force or script the first one listed when it is
        // read, which the order of reading decides: once written, the sections read back the same.
        std::string const first = Written(scope);
        Clear_Teams();
        Read_Text(first, scope);
        std::string const second = Written(scope);
#if TV2_EDITION_QM
        Clear_Teams();
        Read_Text(second, scope);
        if (Written(scope) != second) __builtin_trap();
#else
        if (second != first) __builtin_trap();
#endif

        HouseClass* house = Houses.Count() > 0 ? Houses[0] : nullptr;
        if (house != nullptr && TeamTypes.Count() > 0) {
            house->AITriggersActive = true;
            AITriggerTypeClass* trigger = new AITriggerTypeClass(nullptr);
            trigger->IsEnabled = true;
            trigger->Weight = 10;
            trigger->FirstTeamType = TeamTypes[0];
            trigger->SecondTeamType = TeamTypes[TeamTypes.Count() - 1];
            TypeList<TeamTypeClass*> const picked = TeamTypeClass::Suggested_New_Team(house, false);
            for (int i = 0; i < picked.Count(); i++) picked[i]->Create_One_Of(house);
            for (int i = 0; i < TeamTypes.Count() && i < 64; i++) {
                TeamTypes[i]->Create_One_Of(nullptr);
                if (TeamTypes[i]->Can_Recruit(nullptr, house)) __builtin_trap();
            }
            Run_Teams(house);
        }
        Clear_Teams();
    }
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    fixtures::TeamTextOptions options;
    options.Forces = 6;
    options.Scripts = 6;
    options.Teams = 8;
    for (int i = 0; i < InfantryTypes.Count() && i < 4; i++)
        options.MemberTypes.push_back(InfantryTypes[i]->IDName);
    for (int i = 0; i < UnitTypes.Count() && i < 4; i++) options.MemberTypes.push_back(UnitTypes[i]->IDName);
    if (options.MemberTypes.empty()) options.MemberTypes = {"E1", "MTNK"};
    for (int i = 0; i < HouseTypes.Count() && i < 3; i++) options.Houses.push_back(HouseTypes[i]->IDName);
    std::string const generated = fixtures::Team_Texts(options);
    options.Seed = 9;
    std::string const other = fixtures::Team_Texts(options);
    std::string const odd =
        "[TaskForces]\n0=none\n1=TFX\n[TFX]\n0=x\n9=1,E1\n[ScriptTypes]\n0=<none>\n1=SX\n[SX]\n"
        "49=18,99999999999\n0=,\n[TeamTypes]\n0=TX\n[TX]\nHouse=<Player @ A>\nWaypoint=ZZZ\n"
        "Script=none\nTaskForce=TFX\nTag=TX\nMax=0\n";
    // A text starting with "[" reads in scope 1; a blank first line makes it scope 0.
    return fuzz_texts({generated, "\n" + generated, other, "\n" + other, odd, "\n" + odd, "[TeamTypes]\n"});
}

// A team type's line and section can name a task force and a script that are made with it: a
// few bytes of text hold all three records, as a few bytes hold a rules type.
extern const FuzzBound tv2_fuzz_bound = {
    double(sizeof(TeamTypeClass) + sizeof(TaskForceClass) + sizeof(ScriptTypeClass)) / 8, size_t{32} << 20};

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    // Index entries as many as the bytes hold, each naming a team type with a force and script.
    std::string index = "[TeamTypes]\n", sections;
    for (int i = 0; index.size() + sections.size() < n; ++i) {
        index += std::to_string(i) + "=T" + std::to_string(i) + "\n";
        sections += "[T" + std::to_string(i) + "]\nTaskForce=F" + std::to_string(i) + "\nScript=S" +
                    std::to_string(i) + "\n";
    }
    std::string steps = "[ScriptTypes]\n0=S\n[S]\n";
    for (int i = 0; steps.size() < n; ++i) steps += std::to_string(i % 60) + "=" + std::to_string(i) + ",1\n";
    return {{"counts: as many team types as the bytes hold", text(index + sections)},
            {"counts: step keys beyond fifty", text(steps)}};
}
