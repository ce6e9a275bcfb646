// What the lobby suites that draw share: the dialog world with the demo's templates over a memory
// display and the back surface the owner-drawn lobbies paint on, both lobbies' templates and
// procedures, and the generated maps of eight and four starts a host may switch between.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <string>
#include <utility>

#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "lobby/netdlg2.h"
#include "session/session.h"
#include "tests/engine/frontend/dialog_world.h"
#include "tests/fixtures/demo_dialogs.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/memory_display.h"
#include "winport/core/paths.h"

namespace lobbyscreen {

class LobbyScreenWorld : public dialog_world::DialogWorld {
protected:
    // The world, the display when none is up, and a back surface of width x height.
    void Start_Screen(int width, int height) {
        DialogWorld::SetUp();
        dialog_world::Templates() = tv2demo::Demo_Dialog_Templates();
        if (DirectDrawObject == nullptr) {
            tv2test::Start_Memory_Display();
            own_display = true;
        }
        alternate.reset(new DSurface(width, height, true));
        AlternateSurface = alternate.get();
    }
    void Stop_Screen() {
        DialogWorld::TearDown();
        AlternateSurface = nullptr;
        alternate.reset();
        if (own_display && DirectDrawObject != nullptr) DirectDrawObject->Release();
        if (own_display) DirectDrawObject = nullptr;
    }
    std::unique_ptr<DSurface> alternate;
    bool own_display = false;
};

struct LobbyDialog {
    int id;
    DLGPROC proc;
};

inline std::array<LobbyDialog, 2> Both_Lobbies() {
    return {{{LOBBY_HOST_DIALOG, MPlayer_Host_Dialog_Proc}, {LOBBY_GUEST_DIALOG, MPlayer_Guest_Dialog_Proc}}};
}

// EIGHT.MAP and FOUR.MAP, whose files give their starts, written to the tree and listed in the
// session, the first chosen.
inline void List_Eight_And_Four_Start_Maps(tv2test::GameTree& maps) {
    for (auto const& [name, starts] : {std::pair{"EIGHT.MAP", 8}, std::pair{"FOUR.MAP", 4}}) {
        std::string text = "[Waypoints]\n";
        for (int i = 0; i < starts; i++) text += std::to_string(i) + "=" + std::to_string(20020 + i) + "\n";
        maps.data_file(name, text);
    }
    tv2port::paths_testing::forget_listings();
    Session.Scenarios.Add(new MultiMission("EIGHT.MAP", u"Eight", "D8", false, "", 2, 8));
    Session.Scenarios.Add(new MultiMission("FOUR.MAP", u"Four", "D4", false, "", 2, 4));
    Session.Options.ScenarioIndex = 0;
}

} // namespace lobbyscreen
