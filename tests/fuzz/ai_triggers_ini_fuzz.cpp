// The AI file's and a scenario's [AITriggerTypes] and [AITriggerTypesEnable] from outside, with
// the team types, forces and scripts they name, read in both scopes against the demo rules'
// types and houses: owners, weights and comparators stay in their ranges, every condition is
// asked for each pair of houses, the weights learn, and what is written reads back the same.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_set>
#include <vector>

#include "files/crc.h"
#include "files/hxini.h"
#include "files/pipe.h"
#include "files/straw.h"
#include "houses/aitrig.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "session/session.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/team_texts.h"
#include "tests/fuzz/fuzz_map.h"
#include "tests/fuzz/fuzz_target.h"
#include "triggers/script.h"
#include "triggers/tagtype.h"
#include "triggers/taskforc.h"
#include "triggers/teamtype.h"
#include "units/infatype.h"
#include "units/unittype.h"

namespace {

void Trap_Unless(bool holds) {
    if (!holds) __builtin_trap();
}

// The static's initialiser runs on the first call alone, so rules and houses are built once and
// shared by the inputs that follow. Clear_Teams therefore has to take away what an input added
// without touching them.
void Make_World() {
    static bool const made = [] {
        Load_Demo_Rules();
        if (HouseTypes.Count() == 0) __builtin_trap();
        for (int i = 0; i < HouseTypes.Count() && i < 3; i++) new HouseClass(HouseTypes[i]);
        // Registered after the rules are loaded, so the world is torn down at normal exit and not
        // between inputs.
        std::atexit([] { Clear_Rules_World(); });
        return true;
    }();
    (void)made;
}

// Empties the trigger list first, since triggers point at team types, then deletes teams, forces
// and scripts together as one batch.
void Clear_Teams() {
    while (AITriggerTypes.Count() > 0) delete AITriggerTypes[AITriggerTypes.Count() - 1];
    // The pointers are copied out here because the three lists are emptied before the deletes;
    // afterwards this vector is the one place that still holds them.
    std::vector<AbstractTypeClass*> doomed(TeamTypes.Vector, TeamTypes.Vector + TeamTypes.Count());
    doomed.insert(doomed.end(), TaskForces.Vector, TaskForces.Vector + TaskForces.Count());
    doomed.insert(doomed.end(), ScriptTypes.Vector, ScriptTypes.Vector + ScriptTypes.Count());
    {
        AbstractTypesLeaving const leaving(
            std::unordered_set<AbstractTypeClass const*>(doomed.begin(), doomed.end()));
        TeamTypes.Reset_Active();
        TaskForces.Reset_Active();
        ScriptTypes.Reset_Active();
        // While the batch is deleted, the tracker counts no listeners and Rule is null, so
        // destructors find neither. Only the active count is lowered, so putting the saved number
        // back brings the same listeners back.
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

void Check() {
    for (int i = 0; i < AITriggerTypes.Count(); i++) {
        AITriggerTypeClass const* trigger = AITriggerTypes[i];
        Trap_Unless(trigger->OwnerKind >= 0 && trigger->OwnerKind <= 2);
        // OwnerHouse is an index into HouseTypes only when OwnerKind is 1; for kinds 0 and 2 its
        // value is not tested.
        Trap_Unless(trigger->OwnerKind != 1 ||
                    (trigger->OwnerHouse >= 0 && trigger->OwnerHouse < HouseTypes.Count()));
        Trap_Unless(trigger->TechLevel >= 0);
        // A weight must be a whole number from 0 to 2147483647: 51 passes, 51.5 traps. The range
        // tests come first so that a NaN or huge value stops there and never reaches the cast,
        // which would be undefined for it.
        for (double weight : {trigger->Weight, trigger->MinWeight, trigger->MaxWeight})
            Trap_Unless(weight >= 0 && weight <= 2147483647.0 &&
                        weight == double(static_cast<long long>(weight)));
        Trap_Unless(std::memchr(trigger->Name, 0, sizeof trigger->Name) != nullptr);
        Trap_Unless(trigger->Scope == 0 || trigger->Scope == 1);
    }
}

std::string Written() {
    HXINIClass out;
    AITriggerTypeClass::Write_All(out, 0);
    std::string text;
    // Collects what Save emits in the string; returning the full length reports each block as
    // taken whole.
    struct Sink : Pipe {
        std::string* To;
        int Put(void const* source, int length) override {
            To->append(static_cast<char const*>(source), size_t(length));
            return length;
        }
    } sink;
    sink.To = &text;
    out.Save(sink);
    return text;
}

// Replaces the trigger list with what the text yields. Team types stay, so the lines can still
// find the teams they name.
void Read_Triggers(std::string const& text) {
    while (AITriggerTypes.Count() > 0) delete AITriggerTypes[AITriggerTypes.Count() - 1];
    HXINIClass ini;
    // A straw over no bytes would read as one of unknown length, so empty text leaves the ini
    // empty.
    if (!text.empty()) {
        BufferStraw straw(text.data(), int(text.size()));
        ini.Load(straw, false);
    }
    AITriggerTypeClass::Read_All(ini, 0);
}

} // namespace

// The first byte: bit 0 a skirmish, bit 1 the rules' minimum-defence rule, bit 2 the full-defence
// flag. The rest is read as the AI file (scope 1) and then as the scenario (scope 0).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Make_World();
    if (size == 0) return 0;
    uint8_t const mode = data[0];
    Session.Type = (mode & 1) != 0 ? GAME_SKIRMISH : GAME_NORMAL;
    // Set from the mode byte on each run, because the rules object outlives the input.
    Rule->UseMinDefenseRule = (mode & 2) != 0;
    HXINIClass ini;
    if (size > 1) {
        BufferStraw straw(data + 1, int(size - 1));
        ini.Load(straw, false);
    }
    // Scripts and forces are read before the teams that name them, and teams before the triggers
    // that name teams.
    ScriptTypeClass::Read_All(ini, 1);
    TaskForceClass::Read_All(ini, 1);
    TeamTypeClass::Read_All(ini, 1);
    AITriggerTypeClass::Read_All(ini, 1);
    AITriggerTypeClass::Read_All(ini, 0);
    TeamTypeClass::Process_All_Task_Forces();
    Swizzler.Registrations.Clear();
    // Checked before the Record calls below, which change the weights.
    Check();

    int const houses = Houses.Count();
    for (int i = 0; i < AITriggerTypes.Count() && i < 256; i++) {
        AITriggerTypeClass* trigger = AITriggerTypes[i];
        // The enemy index starts at -1 to ask with no enemy as well: three houses give 3 x 4 = 12
        // calls for one trigger. The cap of 256 triggers bounds this work.
        for (int h = 0; h < houses; h++)
            for (int e = -1; e < houses; e++)
                trigger->ConditionMet(Houses[h], e < 0 ? nullptr : Houses[e], (mode & 4) != 0);
        CRCEngine crc;
        trigger->Compute_CRC(crc);
        if ((i & 1) != 0) {
            trigger->Record_Success();
        } else {
            trigger->Record_Failure();
        }
    }

    // Once written, the triggers read back as the same lines. A team type is found by its
    // identifier or else by its display name, which the input may make another's identifier:
    // the display names are their identifiers for the trip.
    for (int i = 0; i < TeamTypes.Count(); i++) std::strcpy(TeamTypes[i]->Name, TeamTypes[i]->IDName);
    // The first text is not compared with the second, as reading may still normalise it. From the
    // second on the text must be stable: reading it and writing again has to give the same bytes.
    std::string const first = Written();
    Read_Triggers(first);
    std::string const second = Written();
    Read_Triggers(second);
    Trap_Unless(Written() == second);
    Clear_Teams();
    Session.Type = GAME_NORMAL;
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    Make_World();
    fixtures::TeamTextOptions options;
    options.Forces = 4;
    options.Scripts = 4;
    options.Teams = 6;
    for (int i = 0; i < InfantryTypes.Count() && i < 3; i++)
        options.MemberTypes.push_back(InfantryTypes[i]->IDName);
    for (int i = 0; i < UnitTypes.Count() && i < 3; i++) options.MemberTypes.push_back(UnitTypes[i]->IDName);
    // Keeps the list from being empty, which MemberTypes[0] below relies on.
    if (options.MemberTypes.empty()) options.MemberTypes = {"E1", "MTNK"};
    std::string const teams = fixtures::Team_Texts(options);
    std::string const country = HouseTypes.Count() > 0 ? HouseTypes[0]->IDName : "Nobody";
    std::string const object = options.MemberTypes[0];
    std::string triggers = "[AITriggerTypes]\n";
    for (int i = 0; i < 8; i++) {
        char team_id[8];
        // Five characters and the terminator fit the array. Six teams serve eight triggers, so 6
        // and 7 name TT000 and TT001 again.
        std::snprintf(team_id, sizeof team_id, "TT%03d", i % 6);
        std::string const team = team_id;
        // For i = 1 the line is "AIT1=Trigger 1,TT001,", the country, ",1,0,", the object,
        // ",01000000 01000000,51.5,1,100,1,0,1,0,TT001,1,1,1". The field after the fixed 1 runs
        // from -1 to 6 over the eight lines.
        triggers += "AIT" + std::to_string(i) + "=Trigger " + std::to_string(i) + "," + team + "," +
                    (i % 3 == 0   ? "<all>"
                     : i % 3 == 1 ? country
                                  : "<none>") +
                    ",1," + std::to_string(i - 1) + "," + object + ",0" + std::to_string(i % 6) + "000000 0" +
                    std::to_string(i % 7) + "000000,5" + std::to_string(i) + ".5,1,100,1,0," +
                    std::to_string(i % 4) + ",0," + (i % 2 ? team : "<none>") + ",1,1,1\n";
    }
    // Odd shapes: a line that stops after its third field, one with empty fields, an enable value
    // that is neither yes nor no, and an enable key no trigger line has.
    triggers += "AISHORT=Short,TT000,<all>\nAIGAPS=Gaps,,TT001,,<all>,,0,,-1,,<none>,,00\n"
                "[AITriggerTypesEnable]\nAIT1=yes\nAIT2=no\nAISHORT=maybe\nNOSUCH=yes\n";
    std::vector<std::string> texts;
    // The one-character constructor keeps the zero mode byte, which a string literal would take as
    // its end.
    for (char mode : {'\0', '\1', '\3', '\7'}) texts.push_back(std::string(1, mode) + teams + triggers);
    // The same triggers with no team sections, so their team names have nothing in the text behind
    // them.
    texts.push_back(std::string(1, '\0') + triggers);
    return fuzz_texts(texts);
}

// Each line makes one trigger, which a few bytes of text hold.
extern const FuzzBound tv2_fuzz_bound = {double(sizeof(AITriggerTypeClass) + sizeof(TeamTypeClass)) / 4,
                                         size_t{32} << 20};

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    std::string lines = std::string(1, '\0') + "[AITriggerTypes]\n";
    std::string enables = "[AITriggerTypesEnable]\n";
    // Both sections grow together and the test counts both, so the text passes n by no more than
    // one line of each.
    for (int i = 0; lines.size() + enables.size() < n; ++i) {
        lines += "A" + std::to_string(i) + "=n,x,<all>,0,-1,<none>,0\n";
        enables += "A" + std::to_string(i) + "=yes\n";
    }
    return {{"counts: as many triggers as the bytes hold", text(lines + enables)}};
}
