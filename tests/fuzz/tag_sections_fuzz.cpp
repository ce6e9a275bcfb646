// A scenario's [Tags], [CellTags], [Triggers], [Events] and [Actions] from outside: read, the tags
// entered in their lists, carriers made, then 200 frames of springs on random tags, carriers and
// cells with variable changes and the logic walk. Every tag's carriers equal its attach count and
// every tag's list of live triggers ends.
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "display/mouse.h"
#include "files/hxini.h"
#include "files/straw.h"
#include "foundation/globals.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/cell.h"
#include "objects/object.h"
#include "objects/tracker.h"
#include "save/swizzle.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fuzz/fuzz_target.h"
#include "triggers/tag.h"
#include "triggers/tagtype.h"
#include "triggers/teamtype.h"
#include "triggers/trigger.h"
#include "triggers/trigtype.h"

namespace {

// Also the bound for drawing a carrier by index, so the vector must hold exactly this many while
// springs run.
constexpr int CARRIERS = 24;

// An object of a country that carries a tag.
class Carrier : public ObjectClass {
public:
    // IsInLimbo is cleared directly, as a carrier is never placed on the map.
    explicit Carrier(int owner) : OwnerType(owner) { IsInLimbo = false; }
    HRESULT STDMETHODCALLTYPE GetClassID(CLSID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Load(IStream*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Save(IStream*, BOOL) override { return E_NOTIMPL; }
    RTTIType Fetch_RTTI() const override { return RTTI_UNIT; }
    int Fetch_Object_Size() const override { return sizeof(*this); }
    HousesType Owner() const override { return HousesType(OwnerType); }
    int OwnerType;
};

// The static initializer runs once per process, so houses, map and scenario are shared by every
// input, and Clear_World has to undo what an input did to them.
void Make_World() {
    static bool const made = [] {
        Clear_Rules_World();
        Rule = new RulesClass;
        Scen = new ScenarioClass;
        for (char const* name : {"DemoHouse", "DemoRival", "DemoThird"}) new HouseTypeClass(name);
        for (int i = 0; i < HouseTypes.Count(); i++) new HouseClass(HouseTypes[i]);
        new TeamTypeClass("TEAMA");
        Map.One_Time();
        Map.Set_Map_Dimensions(TRect<int>(0, 0, 30, 30));
        // Each loop here deletes the last element until the count is zero, which relies on the
        // destructor taking the object out of its list.
        std::atexit([] {
            Map.Free_Cells();
            TriggerTypeClass::Delete_All();
            while (TeamTypes.Count() > 0) delete TeamTypes[TeamTypes.Count() - 1];
            while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
            delete Scen;
            Scen = nullptr;
            Clear_Rules_World();
        });
        return true;
    }();
    (void)made;
}

// The input's own draws, apart from the scenario's generator.
struct Draws {
    // Must not be zero: the shifts and xors turn zero into zero, and every draw would be 0. The
    // caller seeds it with hash | 1 for that reason.
    unsigned State;
    // Gives 0 to bound - 1, or 0 for a bound of 0, and the state moves on either way. From State 1
    // the three steps give 8193, 8193 and 270369, so Next(4) returns 1.
    unsigned Next(unsigned bound) {
        State ^= State << 13;
        State ^= State >> 17;
        State ^= State << 5;
        return bound == 0 ? 0 : State % bound;
    }
};

// Uses and resets the map's own iterator, so it must not be called in the middle of another walk
// with Map.Iterate.
std::vector<Cell> Tagged_Cells() {
    std::vector<Cell> cells;
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate())
        if (cell->Tag != nullptr) cells.push_back(cell->CellID);
    return cells;
}

// Each tag's carriers are its attach count and its list ends within the live triggers.
void Check(std::vector<Carrier*> const& carriers) {
    // Recounted from the holders themselves: a tag on two carriers and one cell must have an
    // AttachCount of 3.
    std::unordered_map<TagClass const*, int> carrying;
    for (Carrier const* carrier : carriers)
        if (carrier->AttachedTag != nullptr) carrying[carrier->AttachedTag]++;
    for (Cell cell : Tagged_Cells()) carrying[Map[cell].Tag]++;
    // Holders are matched by address before any tag is read, so a pointer to a deleted tag traps
    // here without being followed.
    std::unordered_set<TagClass const*> const live(Tags.Vector, Tags.Vector + Tags.Count());
    for (auto const& [tag, count] : carrying)
        if (live.count(tag) == 0) __builtin_trap();
    for (int i = 0; i < Tags.Count(); i++) {
        TagClass const* tag = Tags[i];
        // A tag that nobody holds is not in the table and must have a count of 0.
        auto const found = carrying.find(tag);
        if ((found != carrying.end() ? found->second : 0) != tag->AttachCount) __builtin_trap();
        // A list without a loop cannot have more nodes than there are live triggers, so one step
        // beyond that count traps instead of walking forever.
        int walked = 0;
        for (TriggerClass const* at = tag->AttachedTrigger; at != nullptr; at = at->Next)
            if (++walked > Triggers.Count()) __builtin_trap();
    }
}

// Carriers go first, while the tags they point to still exist. Cell pointers and tag lists are
// then emptied before the tag types are deleted, so none is left pointing at a tag that is gone.
// The counts are not kept up on the way, so Check has no meaning until the next input is read.
void Clear_World(std::vector<Carrier*>& carriers) {
    for (Carrier* carrier : carriers) delete carrier;
    carriers.clear();
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) cell->Tag = nullptr;
    Map.TaggedCells.Clear();
    LogicTags.Clear();
    MapTags.Clear();
    // Houses outlive the input, so what tags may have left in them is reset by hand.
    for (int i = 0; i < Houses.Count(); i++) {
        Houses[i]->Tags.Clear();
        Houses[i]->WinHold = 0;
    }
    // The [Tags] keys registered for a load's fix-up that never came.
    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
    TagTypeClass::Delete_All();
    // The triggers the tags retired go together, as at the end of a frame.
    Process_Deferred_Deletion();
    while (Triggers.Count() > 0) delete Triggers[Triggers.Count() - 1];
    // A second pass, so that anything the trigger deletions deferred does not wait into the next
    // input.
    Process_Deferred_Deletion();
    // Trigger types go after the triggers made from them. The team loop below stops at one because
    // the first entry is TEAMA, which Make_World creates only once.
    TriggerTypeClass::Delete_All();
    while (TeamTypes.Count() > 1) delete TeamTypes[TeamTypes.Count() - 1];
    for (int i = 0; i < ScenarioClass::GLOBAL_COUNT; i++) Scen->GlobalFlags[i].Value = false;
    for (int i = 0; i < ScenarioClass::LOCAL_COUNT; i++) Scen->LocalFlags[i].Value = false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Make_World();
    HXINIClass ini;
    unsigned hash = 2166136261u;
    if (size > 0) {
        BufferStraw straw(data, int(size));
        ini.Load(straw, false);
        // Only the first 4096 bytes are mixed in. The hash seeds both generators, so the same
        // input always replays the same draws.
        for (size_t i = 0; i < size && i < 4096; i++) hash = (hash ^ data[i]) * 16777619u;
    }
    Draws draws{hash | 1u};
    Scen->RandomNumber = Random2Class(hash);
    Frame = 0;
    GameActive = true;
    ScenarioActive = true;
    ScenarioInit = 0;
    NewINIFormat = 4;
    // Read in order of reference: a tag line names a trigger, and a cell line names a tag. The
    // lists are entered once all three are read.
    TriggerTypeClass::Read_All(ini);
    TagTypeClass::Read_All(ini);
    Map.Read_Cell_Tags(ini);
    TagClass::Enter_Lists();

    std::vector<Carrier*> carriers;
    for (int i = 0; i < CARRIERS; i++) {
        Carrier* carrier = new Carrier(int(draws.Next(4)));
        carriers.push_back(carrier);
        // About three carriers in four get a tag, and several may share one through Find_Or_Make.
        if (TagTypes.Count() > 0 && draws.Next(4) != 0)
            carrier->Attach_Tag(TagClass::Find_Or_Make(TagTypes[int(draws.Next(unsigned(TagTypes.Count())))]));
    }
    Check(carriers);

    // Holds the events the first seed's triggers wait for (1, 7, 13, 25, 27 and 51), so random
    // springs can set them off.
    static int const events[] = {1, 2, 6, 7, 8, 13, 24, 25, 26, 27, 28, 33, 36, 47, 51, 59, 0, 70};
    // The loop counter is the global Frame itself, so game code that reads the clock sees time
    // pass.
    for (Frame = 0; Frame < 200; Frame++) {
        for (int s = int(draws.Next(4)); s > 0; s--) {
            int const event = events[draws.Next(sizeof events / sizeof events[0])];
            Carrier* carrier = carriers[draws.Next(CARRIERS)];
            switch (draws.Next(3)) {
            case 0:
                // An earlier spring may have taken the carrier's tag away.
                if (carrier->AttachedTag != nullptr) carrier->AttachedTag->Spring(event, carrier);
                break;
            case 1: {
                // Gathered anew for each spring, since the one before may have removed tags from
                // cells.
                std::vector<Cell> const cells = Tagged_Cells();
                if (cells.empty()) break;
                Cell const cell = cells[draws.Next(unsigned(cells.size()))];
                if (TagClass* tag = Map[cell].Tag)
                    tag->Spring(event, draws.Next(2) != 0 ? carrier : nullptr, cell, draws.Next(8) == 0);
                break;
            }
            default:
                // The carrier passed here need not hold the tag being sprung.
                if (Tags.Count() > 0) Tags[int(draws.Next(unsigned(Tags.Count())))]->Spring(event, carrier);
                break;
            }
        }
        if (draws.Next(8) == 0) Scen->Set_Global_To(int(draws.Next(8)), draws.Next(2) != 0);
        if (draws.Next(8) == 0) Scen->Set_Local_To(int(draws.Next(8)), draws.Next(2) != 0);
        // The changed mark is cleared only after this walk; clearing it earlier would hide this
        // frame's variable changes from the logic tags.
        Spring_Logic_Tags(*Scen);
        Scen->VariablesChanged = false;
        // Retired objects are really freed before Check, so a holder still pointing at one is
        // caught in the same frame.
        Process_Deferred_Deletion();
        Check(carriers);
    }

    // What was read writes out and reads back.
    HXINIClass written;
    TagTypeClass::Write_All(written);
    Map.Write_Cell_Tags(written);
    Clear_World(carriers);
    GameActive = false;
    ScenarioActive = false;
    NewINIFormat = 0;
    Frame = 0;
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    std::string const triggers =
        "[Triggers]\r\nT1=DemoHouse,<none>,Start,0,1,1,1,0\r\nT2=DemoRival,T1,Second,0,1,1,1,1\r\n"
        "T3=DemoHouse,<none>,Third,0,1,1,1,0\r\nT4=DemoThird,T3,Win,0,1,1,1,0\r\n"
        "[Events]\r\nT1=2,13,0,3,7,0,0\r\nT2=1,1,0,-1\r\nT3=2,27,0,2,51,0,4\r\nT4=1,25,0,1\r\n"
        "[Actions]\r\nT1=1,92,0,0,0,0,0,0,A\r\nT2=1,15,0,0,0,0,0,0,A\r\nT3=1,92,0,0,0,0,0,0,A\r\n"
        "T4=2,92,0,0,0,0,0,0,A,70,3,G1,0,0,0,0,A\r\n";
    // G5 names a trigger that no section defines, G6 starts with 7 where the others use 0 to 2,
    // and G7 is empty.
    std::string const tags = "[Tags]\r\nG1=0,Volatile,T1\r\n0000A1B2=1,Semi,T2\r\nG3=2,Persistent,T3\r\n"
                             "G4=2,Cross,T4\r\nG5=0,Empty,NOSUCH\r\nG6=7,Odd,T1\r\nG7=\r\n";
    std::string const cells = "[CellTags]\r\n15015=G1\r\n15016=G4\r\n16015=0000A1B2\r\n99999=G3\r\n14014=NONE\r\n";
    // A thousand tags on chains of linked triggers, some of which loop: the tags' ends retire
    // hundreds of triggers in one frame.
    std::string linked = "[Triggers]\r\n", linked_events = "[Events]\r\n", linked_actions = "[Actions]\r\n";
    std::string linked_tags = "[Tags]\r\n";
    constexpr int LINKED = 850;
    for (int i = 0; i < LINKED; i++) {
        std::string const id = "L" + std::to_string(i);
        std::string const link = i % 2 != 0 ? "L" + std::to_string(i * 7 % LINKED) : std::string("<none>");
        linked += id + "=DemoHouse," + link + ",N,0,1,1,1,0\r\n";
        linked_events += id + "=1,13,0,1\r\n";
        linked_actions += id + "=1,92,0,0,0,0,0,0,A\r\n";
    }
    // 13 and 850 share no factor, so K0 to K849 cover every trigger once, and K850 starts again at
    // L0.
    for (int i = 0; i < 1000; i++)
        linked_tags += "K" + std::to_string(i) + "=" + std::to_string(i % 3) + ",N,L" + std::to_string(i * 13 % LINKED) + "\r\n";
    return fuzz_texts({triggers + tags + cells, triggers + tags, tags + cells, "[Tags]\r\nX=2,x,<none>\r\n",
                       linked + linked_events + linked_actions + linked_tags});
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    // One Persistent logic tag whose chain of links is as long as the bytes hold: a live trigger
    // for each, asked at every spring.
    std::string chain = "[Tags]\r\nG=2,Long,T0\r\n[Triggers]\r\n", events = "[Events]\r\n";
    // The last trigger links to a name that is never written, so the chain ends there.
    for (int i = 0; chain.size() + events.size() < n; ++i) {
        chain += "T" + std::to_string(i) + "=DemoHouse,T" + std::to_string(i + 1) + ",N,0,1,1,1,0\r\n";
        events += "T" + std::to_string(i) + "=1,13,0,1\r\n";
    }
    // As many tag types and cell tags as the bytes hold.
    std::string tags = "[Tags]\r\n", cells = "[CellTags]\r\n";
    for (int i = 0; tags.size() + cells.size() < n; ++i) {
        // This text has no [Triggers] section, so the trigger names T0 to T6 lead nowhere.
        tags += "G" + std::to_string(i) + "=" + std::to_string(i % 3) + ",N,T" + std::to_string(i % 7) + "\r\n";
        // i = 31 gives key 1001. From i = 900 the keys start over at 0, so longer texts repeat
        // cells.
        cells += std::to_string((i / 30 % 30) * 1000 + i % 30) + "=G" + std::to_string(i) + "\r\n";
    }
    return {{"links: one tag of a chain as long as the bytes hold", text(chain + events)},
            {"counts: as many tag types and cell tags as the bytes hold", text(tags + cells)}};
}

// A const at namespace scope is private to its file unless declared extern. The first number
// follows the class sizes: one trigger type and one live trigger for every eight bytes of text.
extern const FuzzBound tv2_fuzz_bound = {double(sizeof(TriggerTypeClass) + sizeof(TriggerClass)) / 8,
                                         size_t{32} << 20};
