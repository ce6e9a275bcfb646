// The small game that the event fuzz targets execute their records on: two houses, their factories
// and tanks, a bomb on a tank; each input starts it afresh and ends it whole.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <cstdlib>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bomb.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "frontend/options.h"
#include "game/scenario.h"
#include "game/scenflags.h"
#include "game/vanquel.h"
#include "houses/house.h"
#include "locomotion/drive.h"
#include "map/cell.h"
#include "objects/factory.h"
#include "objects/target.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "session/event.h"
#include "session/event_execute.h"
#include "session/queue.h"
#include "session/session.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fuzz/fuzz_map.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "winport/core/os.h"

namespace {

// The saved game's second of notice passes at the first turn of its wait.
uint64_t Fake_Now = 1'000'000'000'000ull;
// Reading the clock leaves it where it is. The second callback ignores the wait it is asked for
// and jumps 2,000,000,000, and the third moves 16,666,667, a sixtieth of 1,000,000,000, so no real
// time passes.
tv2port::os::Clock const Fake_Clock{[] { return Fake_Now; }, [](uint64_t) { Fake_Now += 2'000'000'000ull; },
                                    [] { Fake_Now += 16'666'667; }};

// These types outlive the single game: The_Types() builds them once on its first call, and
// End_Game leaves them alone. The packet target calls The_Types() before Start_Game so that the
// map and rules stand before any house is made.
struct Types {
    Types() {
        Make_Fuzz_Map();
        Map.Set_Local_Dimensions(TRect<int>(1, 1, 48, 48));
        Load_Demo_Rules();
        // Both are static because the exit handler below has no captures and still reads them long
        // after this constructor has returned.
        static DWORD drive = 0;
        static DWORD ship = 0;
        Register_Track_Locomotors(&drive, &ship);
        std::atexit([] {
            CoRevokeClassObject(drive);
            if (ship != 0) CoRevokeClassObject(ship);
            Clear_Rules_World();
        });
        Tank = new UnitTypeClass("FZTANK");
        Tank->Strength = 300;
        Tank->Cost = 500;
        Tank->Owner = -1;
        Tank->Locomotor = LocomotionClass::CLSIDs::Drive;
        Weap = BuildingTypeClass::Find_Or_Make("FZWEAP");
        Weap->Factory = RTTI_UNITTYPE;
        Weap->WeaponsFactory = true;
        Weap->Strength = 500;
        Weap->Owner = -1;
        Weap->PowerDrain = 20;
        Flash = new AnimTypeClass("FZFLASH");
        Rule->MoveFlash = Flash;
    }
    UnitTypeClass* Tank;
    BuildingTypeClass* Weap;
    AnimTypeClass* Flash;
};

Types& The_Types() {
    static Types types;
    return types;
}

// Puts a building down by setting its fields directly instead of calling Unlimbo as Drive_In does,
// so it also enters the building in the house's own list. A cell is 256 units wide and 128 reaches
// its middle: x = 30 gives 30 * 256 + 128 = 7808.
BuildingClass* Stand(HouseClass* house, int x, int y) {
    BuildingClass* building = new BuildingClass(The_Types().Weap, house);
    building->Location = Coord(x * 256 + 128, y * 256 + 128, 0);
    building->IsInLimbo = false;
    building->HasBuildup = true;
    house->Buildings.Add(building);
    return building;
}

UnitClass* Drive_In(HouseClass* house, int x, int y) {
    UnitClass* unit = new UnitClass(The_Types().Tank, house);
    unit->Unlimbo(Coord(x * 256 + 128, y * 256 + 128, 0), DirType{0, 0});
    return unit;
}

// The same game for every input, numbered the same way: a fresh scenario hands out the same ids.
void Start_Game() {
    tv2port::os::set_clock(&Fake_Clock);
    Scen = new ScenarioClass;
    // A fixed seed makes the game's random draws repeat, so an input that fails once fails again.
    Scen->RandomNumber = Random2Class(0x1234);
    GameActive = true;
    ScenarioInit = 0;
    // The packet target's records carry frame 115, which is this frame plus the 15 that End_Game
    // restores to MaxAhead.
    Frame = 100;
    Session.Type = GAME_NORMAL;
    HouseClass* own = new HouseClass(nullptr);
    own->IsHuman = own->PlayerControl = true;
    own->Balance = 5000;
    // Creation order matters: the player's house comes first and this one second, and the loop
    // below seats players at house indices 0 and 1 to match. End_Game has to empty Houses for that
    // to hold on the next input.
    HouseClass* other = new HouseClass(nullptr);
    other->IsHuman = true;
    PlayerPtr = own;
    Stand(own, 30, 30);
    Stand(own, 36, 24);
    Stand(other, 40, 40);
    Drive_In(own, 32, 26);
    Drive_In(other, 34, 28);
    // This tank is never unlimboed, so it carries its bomb off the map. Bomb and tank point at
    // each other, and both links are set by hand here.
    UnitClass* carrier = new UnitClass(The_Types().Tank, own);
    BombClass* bomb = new BombClass;
    bomb->Target = carrier;
    bomb->OwnerHouse = other;
    carrier->AttachedBomb = bomb;
    for (int house = 0; house < 2; house++) {
        NodeNameType* player = new NodeNameType;
        player->HouseIndex = house;
        Session.Players.Add(player);
    }
}

// The game's players named in house order, one more seated for each name past the two it has,
// each at its own node (0x10 plus its house).
inline void Name_Players(std::initializer_list<char16_t const*> names) {
    int house = 0;
    for (char16_t const* name : names) {
        if (house >= Session.Players.Count()) {
            NodeNameType* player = new NodeNameType;
            player->HouseIndex = house;
            Session.Players.Add(player);
        }
        NodeNameType* const player = Session.Players[house];
        for (int c = 0; name[c] != 0 && c < NodeNameType::NAME_LENGTH; c++) player->Name[c] = WCHAR(name[c]);
        player->Address.Node[0] = uint8_t(0x10 + house);
        house++;
    }
    // Taken from the list and not from the names given: a single name still leaves 2, the players
    // seated by Start_Game.
    Session.NumPlayers = Session.Players.Count();
}

// Undoes Start_Game and whatever the executed events changed. Each loop ends only because a
// deleted object leaves its global list. Houses go after the buildings, factories, units and
// bombs, which may still refer to their owner. DoList is not touched here; the packet target
// empties it in Release_Blocks beforehand.
void End_Game() {
    Process_Deferred_Deletion();
    while (Anims.Count() > 0) delete Anims[Anims.Count() - 1];
    while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
    while (Factories.Count() > 0) delete Factories[Factories.Count() - 1];
    while (Units.Count() > 0) delete Units[Units.Count() - 1];
    // A second pass, for anything the deletions above have queued in their turn.
    Process_Deferred_Deletion();
#if TV2_EDITION_QM
    BombListClass& bombs = BombListInstance;
#else
    BombListClass& bombs = BombList;
#endif
    while (bombs.Bombs.Count() > 0) delete bombs.Bombs[bombs.Bombs.Count() - 1];
    while (Houses.Count() > 0) delete Houses[0];
    PlayerPtr = nullptr;
    for (int i = 0; i < Session.Players.Count(); i++) delete Session.Players[i];
    Session.Players.Clear();
    delete Scen;
    Scen = nullptr;
    // From here on, globals that events can alter return to fixed values; one left out would carry
    // over from one input into the next and make a failure depend on the inputs before it.
    OutList.Clear();
    SpecialDialog = 0;
    PlayerAborts = false;
    Options.GameSpeed = 0;
    Special.Set_Word(0);
    Session.MaxAhead = Session.MaxMaxAhead = 15;
    Session.FrameSendRate = 5;
    Session.DesiredFrameRate = 0;
    Session.LatencyFudge = 1;
    Session.RouterMasterID = Session.HostID = -1;
    Session.ExitFirstFrame = Session.ExitLastFrame = 0;
    Session.ExitHouse = -1;
    NewMaxAheadFrame1 = NewMaxAheadFrame2 = 0;
    GameActive = false;
}

} // namespace
