// The key file from outside: whatever it holds, it loads or is refused without running a command,
// every binding names a command of the list, and a thousand key events of its own bytes then run
// the bound commands (whose operations are stand-ins or need no game) and the frame's own keys.
#include <cstdlib>
#include <string>
#include <vector>

#include "display/display.h"
#include "display/mouse.h"
#include "game/mainloop.h"
#include "input/command.h"
#include "input/keyboard.h"
#include "session/queue.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fuzz/fuzz_folder.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/core/paths.h"

namespace {

struct World {
    tv2test::GameTree* tree = nullptr;
    World() {
        fuzz_folder();
        tree = new tv2test::GameTree(false, false);
        Init_Commands();
    }
    ~World() { Free_Commands(); }
};

// Key numbers from the input's own bytes, so that its bindings are met.
int Key_At(const uint8_t* data, size_t size, size_t i) {
    if (size < 2) return int(i) & 0xFFF;
    size_t const at = (i * 2) % (size - 1);
    return (data[at] | (data[at + 1] << 8)) & 0x1FFF;
}

} // namespace

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static World world;
    world.tree->data_file("KEYBOARDMD.INI", std::string(reinterpret_cast<char const*>(data), size));
    // The start's look found no file; this one is seen at once.
    tv2port::paths_testing::forget_listings();
    OutList.Clear();
    bool const cursor = CursorCheat;
    bool const repair = Map.IsRepairMode;
    bool const sell = Map.IsSellMode;
    Init_Hotkeys();
    // Loading binds; it runs nothing.
    fuzz_check(OutList.Count == 0 && CursorCheat == cursor && Map.IsRepairMode == repair &&
               Map.IsSellMode == sell);

    BKKeyboardClass keyboard;
    Keyboard = &keyboard;
    for (size_t i = 0; i < 1000; i++) {
        if (i % 7 == 0) keyboard.Put_Element(static_cast<unsigned short>(Key_At(data, size, i + 1)));
        int key = Key_At(data, size, i);
        CommandClass const* const found = HotkeyCommands.Is_Present(key) ? HotkeyCommands[key] : nullptr;
        if (found != nullptr) {
            bool listed = false;
            for (int c = 0; c < AllCommands.Count() && !listed; c++) listed = AllCommands[c] == found;
            fuzz_check(listed);
        }
        Keyboard_Process(key);
    }
    while (!keyboard.Is_Buffer_Empty()) keyboard.Fetch_Element();
    Keyboard = nullptr;
    OutList.Clear();
    ScrollKeys = 0;
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    return fuzz_texts({
        "[Hotkey]\nTeamCreate_1=561\nTeamSelect_1=49\nFollow=70\nPlanningMode=80\nTypeSelect=84\n",
        "[Hotkey]\nTeamCreate_1=$231\nTeamCreate_2=232h\nfollow=70\nSidebarPageUp=33\nStopObject=stop\n",
        "[Hotkey]\nFollow=-1\nStopObject=4294967295\nGuardObject=2048\nDelete=46\nDelete=47\nOptions=0\n",
        "[Other]\nFollow=70\n",
        "Follow=70\n",
        "",
    });
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    std::vector<uint8_t> distinct = text("[Hotkey]\n");
    for (int i = 0; distinct.size() < n; i++) {
        std::string const line = "NoCommand" + std::to_string(i) + "=" + std::to_string(i + 1) + "\n";
        distinct.insert(distinct.end(), line.begin(), line.end());
    }
    std::vector<uint8_t> sections;
    for (int i = 0; sections.size() < n; i++) {
        std::string const line = "[Hotkey" + std::to_string(i) + "]\nFollow=70\n";
        sections.insert(sections.end(), line.begin(), line.end());
    }
    return {
        {"entries: as many entries as the bytes hold, none a command", distinct},
        {"bindings: one command bound again and again", repeated(text("[Hotkey]\n"), text("Follow=70\n"), n)},
        {"sections: as many sections as the bytes hold", sections},
    };
}

// The bindings and the file's text stay within a few times the input.
extern const FuzzBound tv2_fuzz_bound = {16.0, size_t{64} << 20};
