// The skirmish set-up's remembered choices as the settings file may leave them: any value of every
// remembered field and any handle, then the dialog's initialisation over the demo rules and its
// template, and Start (Back when Start refuses). Every session value the dialog writes lies in its
// range and nothing faults.
#include <cstring>
#include <string>
#include <vector>

#include "files/hxini.h"
#include "files/straw.h"
#include "foundation/globals.h"
#include "frontend/gdlgsupp.h"
#include "frontend/ownerdraw.h"
#include "frontend/skirmish.h"
#include "lobby/multiplayer.h"
#include "rules/rules.h"
#include "session/session.h"
#include "tests/fixtures/demo_dialogs.h"
#include "tests/fixtures/dialog_fixtures.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/rules_texts.h"
#include "tests/fuzz/fuzz_folder.h"
#include "tests/fuzz/fuzz_target.h"
#include "windows.h"
#include "winport/user32/window.h"

// The leak checker's switch, in a build with the address sanitizer.
#if defined(__SANITIZE_ADDRESS__)
#define TV2_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TV2_LEAK_CHECKS 1
#endif
#endif

#ifndef TV2_FUZZ_SEED_WRITER
#ifdef TV2_LEAK_CHECKS
extern "C" void __lsan_disable();
extern "C" void __lsan_enable();
#endif

namespace skirmish_remembered_fuzz {

void Trap_Unless(bool holds) {
    if (!holds) __builtin_trap();
}

// The demo rules, the map list (one map of each room) and a mode with allies, made once.
void Set_Up_World() {
    static bool done = false;
    if (done) return;
    done = true;
    // The rules' types, the map list and the mode live for the whole run.
#ifdef TV2_LEAK_CHECKS
    __lsan_disable();
#endif
    static HXINIClass ini;
    std::string const text = fixtures::rules_demo(TV2_EDITION_QM != 0).rules.text();
    BufferStraw straw(text.data(), int(text.size()));
    ini.Load(straw, false);
    RuleINI = &ini;
    Rule = new RulesClass;
    Rule->Initialize(ini);
    // The maps' files give their starts: two and eight waypoints, and the generated map's four.
    fuzz_folder();
    static tv2test::GameTree* const tree = new tv2test::GameTree(false, false);
    std::string eight = "[Waypoints]\n";
    for (int i = 0; i < 8; i++) eight += std::to_string(i) + "=" + std::to_string(20020 + i) + "\n";
    tree->data_file("FZTWO.MAP", "[Waypoints]\n0=20020\n1=21021\n");
    tree->data_file("FZEIGHT.MAP", eight);
    tree->data_file("RandMap.Sed", "[RandomMap]\nNumPlayers=4\n");
    static WCHAR const name[] = {'M', 0};
    Session.Scenarios.Add(new MultiMission("FZTWO.MAP", name, "No Digest", true, nullptr, 2, 2));
    Session.Scenarios.Add(new MultiMission("FZEIGHT.MAP", name, "No Digest", true, nullptr, 2, 8));
    Session.Scenarios.Add(new MultiMission("RandMap.Sed", name, "No Digest", true, nullptr, 2, 4));
    Game_Modes().Add(new MultiplayerBattle("GUI:None", "GUI:None", "", "standard", true, 1));
    Session.Type = GAME_SKIRMISH;
#ifdef TV2_LEAK_CHECKS
    __lsan_enable();
#endif
}

int Next(uint8_t const*& at, uint8_t const* end) {
    int value = 0;
    for (int i = 0; i < 4; ++i) value = int(unsigned(value) << 8 | (at < end ? *at++ : 0u));
    return value;
}

} // namespace skirmish_remembered_fuzz

// Four bytes a field, big end first: mode, map, speed, credits, units, the five switches, seven
// slots of kind, side and colour, the player's side and colour and their kinds; the rest is the
// handle.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace skirmish_remembered_fuzz;
    Set_Up_World();
    uint8_t const* at = data;
    uint8_t const* const end = data + size;
    SessionOptionsClass& r = Session.SkirmishOptions;
    r.GameMode = Next(at, end);
    r.ScenIndex = Next(at, end);
    r.GameSpeed = Next(at, end);
    r.Credits = Next(at, end);
    r.UnitCount = Next(at, end);
    int const switches = Next(at, end);
    r.ShortGame = switches & 1;
    r.SuperWeaponsAllowed = switches & 2;
    r.BuildOffAlly = switches & 4;
    r.MCVRepacks = switches & 8;
    r.CratesAppear = switches & 16;
    for (auto& slot : r.Slots)
        for (int& field : slot) field = Next(at, end);
    Session.Side = {Next(at, end), Next(at, end)};
    Session.PrefColor = {Next(at, end), Next(at, end)};
    std::memset(Session.Handle, 0, sizeof Session.Handle);
    for (size_t i = 0; i + 1 < sizeof Session.Handle && at < end; ++i) Session.Handle[i] = char(*at++);
    bool const start = (switches & 32) != 0;

    tv2test::DialogResources resources;
    resources.dialogs = tv2demo::Demo_Dialog_Templates();
    // No message box: a refused Start answers at once.
    resources.dialogs.erase(206);
    HWND const dialog = OwnerDraw::Begin_Dialog(SKIRMISH_DIALOG, Skirmish_Dialog_Proc, 0);
    Trap_Unless(dialog != nullptr);
    GameOptionsType const& o = Session.Options;
    Trap_Unless(o.ScenarioIndex >= 0 && o.ScenarioIndex < Session.Scenarios.Count());
    Trap_Unless(r.GameSpeed >= 0 && r.GameSpeed <= 6);
    Trap_Unless(r.Credits >= Rule->MinMoney && r.Credits <= Rule->MaxMoney);
    Trap_Unless(r.UnitCount >= Rule->MinUnitCount && r.UnitCount <= Rule->MaxUnitCount);
    if (start) SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(SKIRMISH_START, 0), 0);
    if (tv2port_get_dialog_user(dialog) != SKIRMISH_START)
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(SKIRMISH_BACK, 0), 0);
    Trap_Unless(o.GameSpeed >= 0 && o.GameSpeed <= 6);
    Trap_Unless(o.Credits >= Rule->MinMoney && o.Credits <= Rule->MaxMoney);
    Trap_Unless(o.UnitCount >= Rule->MinUnitCount && o.UnitCount <= Rule->MaxUnitCount);
    Trap_Unless(o.AIPlayers >= 0 && o.AIPlayers <= 7);
    for (int slot = 1; slot < GameOptionsType::AI_SLOTS; ++slot) {
        int const kind = r.Slots[slot - 1][0];
        Trap_Unless(kind == 1 || (kind >= 4 && kind <= 6));
        if (o.AICountries[slot] == -1) continue;
        Trap_Unless(o.AIDifficulties[slot] >= 0 && o.AIDifficulties[slot] <= 2);
        Trap_Unless(o.AIColors[slot] >= -2 && o.AIColors[slot] <= 8);
    }
    if (tv2port_get_dialog_user(dialog) == SKIRMISH_START) {
        Trap_Unless(Session.Players.Count() == 1);
        Trap_Unless(Session.Players[0]->Color >= 0 && Session.Players[0]->Color <= 8);
        Trap_Unless(std::strlen(Session.Handle) < sizeof Session.Handle);
    }
    OwnerDraw::End_Dialog(dialog);
    Clear_Vector(Session.Players);
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    auto const put = [](std::vector<uint8_t>& out, int value) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(unsigned(value) >> shift));
    };
    FuzzSeeds seeds;
    // A sound set-up with a hard computer, started; the same with every field out of range.
    for (bool wild : {false, true}) {
        std::vector<uint8_t> seed;
        put(seed, wild ? 99 : 1);
        put(seed, wild ? -4 : 1);
        put(seed, wild ? 77 : 2);
        put(seed, wild ? 1 << 30 : 5000);
        put(seed, wild ? -9 : 10);
        put(seed, 32 | 7);
        for (int slot = 0; slot < 7; ++slot) {
            put(seed, slot == 0 ? 4 : wild ? 3 : 1);
            put(seed, wild ? 40 : -2);
            put(seed, wild ? -7 : -2);
        }
        put(seed, wild ? 12 : 0);
        put(seed, -1);
        put(seed, wild ? 9 : 2);
        put(seed, -1);
        for (char c : std::string(wild ? "\xff\xfe a very long handle beyond twenty" : "Commander"))
            seed.push_back(uint8_t(c));
        seeds.push_back(seed);
    }
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    // Only the first fields and 19 bytes of handle are read: a long input is the handle's tail.
    size_t const n = fuzz_growth::base_bytes * size_t(scale);
    return {{"sizes: handle", std::vector<uint8_t>(n, 'a')}};
}
