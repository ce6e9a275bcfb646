// Arbitrary bytes as the side's map-selection file: it loads or is refused cleanly, every stage
// holds at most 256 targets, two overlays and selections under keys 0 to 255, and choosing the
// next mission from it, either way, changes at most the scenario's name and stage number.
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/houstype.h"
#include "houses/side.h"
#include "screens/mapchoice.h"
#include "screens/mapsel.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/core/paths.h"

namespace {

std::string const CAMPAIGN = "[DemoSide]\n1=StageOne\n2=StageTwo\n3=StageThree\nAnims=Screen\nSounds=Sfx\n"
                             "[Screen]\nTextRect=10,20,300\nPalette=MAP.PAL\n1=globe,1,2,3\n2=arrow\n"
                             "[Sfx]\nClick=click.wav,50\nMute=x.wav,0\n"
                             "[StageOne]\nScenario=DEMOC1.MAP\nDescription=DESC:One\nOverlays=a,b,c\n"
                             "Targets=2,100,50,7\nText1=1,2,3,Hello\n1=StageTwo\n3=StageThree\n"
                             "[StageTwo]\nScenario=DEMOC2.MAP\n1=StageThree\n"
                             "[StageThree]\nScenario=DEMOC3.MAP\n";

// The side and the house type stay reachable from here: the type lists let go of them at exit.
SideClass* FuzzSide = nullptr;
HouseTypeClass* FuzzHouse = nullptr;

tv2test::GameTree& Tree() {
    static tv2test::GameTree* const tree = [] {
        auto* t = new tv2test::GameTree(false, true);
        FuzzSide = new SideClass("DemoSide");
        FuzzHouse = new HouseTypeClass("DemoHouse");
        FuzzHouse->Side = 0;
        Scen = new ScenarioClass;
        return t;
    }();
    return *tree;
}

void Check(MapChoice& choices) {
    if (choices.Stages.Count() < 1 || choices.Stages.Count() > MapChoice::MAX_STAGES) std::abort();
    if (choices.Anims.Count() > MapChoice::MAX_ANIMS) std::abort();
    for (int i = 0; i < choices.Stages.Count(); ++i) {
        MapStage const& stage = *choices.Stages[i];
        if (stage.Targets.Count() > MapChoice::MAX_TARGETS) std::abort();
        if (stage.OverlayCount < 0 || stage.OverlayCount > 2) std::abort();
        if (stage.Texts.Count() > MapChoice::TEXT_KEYS) std::abort();
        int last = -1;
        for (int s = 0; s < stage.Selections.Count(); ++s) {
            int const index = stage.Selections[s]->Index;
            if (index <= last || index > MapChoice::MAX_SELECTION_KEY) std::abort();
            last = index;
        }
        if (choices.Get_Stage_ID(&stage) != i) std::abort();
    }
}

// The name stays terminated and the stage number names a stage the file could hold.
void Check_Scenario() {
    if (std::memchr(Scen->FileName, 0, sizeof Scen->FileName) == nullptr) std::abort();
    if (Scen->MapStageID >= MapChoice::MAX_STAGES) std::abort();
}

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Tree().data_file(Map_Selection_File_Name(), std::string(reinterpret_cast<char const*>(data), size));
    tv2port::paths_testing::forget_listings();
    {
        MapChoice choices;
        if (choices.Initialize(Wstring("DemoSide"))) Check(choices);
        choices.Deinit();
        if (choices.Stages.Count() != 0 || choices.Sounds.Count() != 0) std::abort();
    }
    Scen->PlayerHouseType = 0;
    Scen->Set_Scenario_Name("DEMOC1.MAP");
    Scen->MapStageID = 0;
    {
        MapSelect select;
        select.SetNextScenario(Scen);
        if (select.Choices.Stages.Count() != 0 || select.Font != nullptr) std::abort();
    }
    Check_Scenario();
    Scen->Set_Scenario_Name("DEMOC1.MAP");
    Scen->MapStageID = 0;
    {
        MapSelect select;
        bool const moved = select.Advance_Progression(Scen, Wstring("DEMOC2.MAP"));
        // Moved: to the successor's stage. Not moved: left as it was, or emptied when no
        // selection reached the successor.
        if (moved && strcasecmp(Scen->FileName, "DEMOC2.MAP") != 0) std::abort();
        if (!moved && Scen->FileName[0] != '\0' && std::strcmp(Scen->FileName, "DEMOC1.MAP") != 0)
            std::abort();
    }
    Check_Scenario();
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    return fuzz_texts({CAMPAIGN, "[DemoSide]\n1=S\n[S]\nTargets=100000,1,1\n0=S\n255=S\n256=S\n",
                       "[DemoSide]\n1=\n2=S\n", ""});
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    size_t const n = fuzz_growth::base_bytes * size_t(scale);
    // One stage whose target list claims more than it holds, then as many pairs as fit.
    std::vector<uint8_t> targets = fuzz_growth::repeated_text(
        "[DemoSide]\n1=S\n[S]\nScenario=DEMOC1.MAP\nTargets=2147483647", ",1,2", n);
    targets.push_back('\n');
    // As many stage sections as fit, each named by the side and leading to the next.
    std::string side = "[DemoSide]\n";
    for (int i = 1; i <= 100; ++i) side += std::to_string(i) + "=S" + std::to_string(i) + "\n";
    std::vector<uint8_t> stages =
        fuzz_growth::repeated_text(side, "[S]\n0=S\n1=S\n255=S\nText7=1,2,3,x\n", n);
    return {{"counts: targets", targets}, {"counts: stages and selections", stages}};
}
