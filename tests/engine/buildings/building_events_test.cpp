// Every event code executed as a recording or a peer delivers it: what each order does to the
// building, unit, house or session it names, and the records that name nothing usable.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bomb.h"
#include "files/cstream.h"
#include "display/mouse.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "foundation/globals.h"
#include "frontend/options.h"
#include "game/scenario.h"
#include "game/scenflags.h"
#include "game/vanquel.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/msglist.h"
#include "locomotion/drive.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/factory.h"
#include "objects/tracker.h"
#include "objects/target.h"
#include "rules/rules.h"
#include "save/register.h"
#include "session/event.h"
#include "session/event_execute.h"
#include "session/queue.h"
#include "session/session.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "tests/engine/units/units_test_support.h"
#include "tests/engine/input/message_lines.h"

namespace building_events_test {

constexpr bool QM = TV2_EDITION_QM != 0;

// A vehicle that notes the scatter it was told to do instead of looking for a free cell.
struct Scatterer : UnitClass {
    using UnitClass::UnitClass;
    void Scatter(Coord const& threat, bool forced, bool nokidding) override {
        Scatters.push_back({threat, forced, nokidding});
    }
    struct Call {
        Coord Threat;
        bool Forced;
        bool NoKidding;
    };
    std::vector<Call> Scatters;
};

// What a row that must change nothing is checked by.
struct Snapshot {
    int Dialog, Speed, Ahead, Rate, Desired, MaxMax, Fudge, Master, HostID, Frame1, Frame2, Anims, Out;
    int ExitFirst, ExitHouse, Messages;
    unsigned Special, ScenSpecial;
    bool Aborts, ToDie, RivalToDie, PlantOn, PlantRepairing, Primary, Changing;
    int PlantMission, TankQueue, Balance;

    bool operator==(Snapshot const& o) const {
        return Dialog == o.Dialog && Speed == o.Speed && Ahead == o.Ahead && Rate == o.Rate &&
               Desired == o.Desired && MaxMax == o.MaxMax && Fudge == o.Fudge && Master == o.Master &&
               HostID == o.HostID && Frame1 == o.Frame1 && Frame2 == o.Frame2 && Anims == o.Anims &&
               Out == o.Out && ExitFirst == o.ExitFirst && ExitHouse == o.ExitHouse &&
               Messages == o.Messages && Special == o.Special && ScenSpecial == o.ScenSpecial &&
               Aborts == o.Aborts && ToDie == o.ToDie && RivalToDie == o.RivalToDie && PlantOn == o.PlantOn &&
               PlantRepairing == o.PlantRepairing && Primary == o.Primary && Changing == o.Changing &&
               PlantMission == o.PlantMission && TankQueue == o.TankQueue && Balance == o.Balance;
    }
};

struct Events : tv2test::UnitsWorld {
    // The notices are read back from the message list.
    std::unique_ptr<message_lines::Stage> messages;
    void SetUp() override {
        UnitsWorld::SetUp();
        tv2test::Make_Map(50, 50);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 50, 50));
        tv2test::Clear_Land();
        scenario.Start();
        Session.Type = GAME_NORMAL;
        ASSERT_TRUE(SUCCEEDED(Register_Track_Locomotors(&DriveCookie, &ShipCookie)));
        Tank = new UnitTypeClass("ETANK");
        Tank->SpeedType = SPEED_TRACK;
        Tank->Strength = 300;
        Tank->Cost = 540;
        Tank->Owner = -1;
        Tank->Locomotor = LocomotionClass::CLSIDs::Drive;
        Human = new HouseClass(new HouseTypeClass("Eventland"));
        Human->IsHuman = true;
        Human->PlayerControl = true;
        Copy_Name(Human, u"Ann");
        Rival = new HouseClass(new HouseTypeClass("Rivaland"));
        Copy_Name(Rival, u"Bob");
        Rival->ColorScheme = 5;
        PlayerPtr = Human;
        Weap = Type("EWEAP", RTTI_UNITTYPE);
        Weap->WeaponsFactory = true;
        Weap->PowerDrain = 20;
        Plant = Type("EPOWR", RTTI_NONE);
        Flash = new AnimTypeClass("EFLASH");
        Rule->MoveFlash = Flash;
        Rule->MessageDelay = 0.5;
        message_lines::Stage::Clear();
        OutList.Clear();
        SpecialDialog = 0;
        PlayerAborts = false;
        Session.RecordingFlag = 0;
        Session.MaxAhead = Session.MaxMaxAhead = 15;
        Session.FrameSendRate = 5;
        Session.DesiredFrameRate = 0;
        Session.LatencyFudge = 1;
        Session.RouterMasterID = -1;
        NewMaxAheadFrame1 = NewMaxAheadFrame2 = 0;
        saved_speed = Options.GameSpeed;
        saved_special = Special.Word();
        Frame = 5000;
        messages = std::make_unique<message_lines::Stage>();
        ASSERT_TRUE(messages->loaded);
    }
    void TearDown() override {
        messages.reset();
        Options.GameSpeed = saved_speed;
        Special.Set_Word(saved_special);
        SpecialDialog = 0;
        PlayerAborts = false;
        Session.RecordingFlag = 0;
        Session.MaxAhead = Session.MaxMaxAhead = 15;
        Session.FrameSendRate = 5;
        Session.DesiredFrameRate = 0;
        Session.LatencyFudge = 1;
        Session.RouterMasterID = -1;
        for (int i = 0; i < Session.Players.Count(); i++) delete Session.Players[i];
        Session.Players.Clear();
        NewMaxAheadFrame1 = NewMaxAheadFrame2 = 0;
        message_lines::Stage::Clear();
        OutList.Clear();
        Process_Deferred_Deletion();
        while (Anims.Count() > 0) delete Anims[Anims.Count() - 1];
        while (Buildings.Count() > 0) delete Buildings[Buildings.Count() - 1];
        while (::Factories.Count() > 0) delete ::Factories[::Factories.Count() - 1];
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        Process_Deferred_Deletion();
        delete Outsider;
        Outsider = nullptr;
        delete Human;
        delete Rival;
        PlayerPtr = nullptr;
        CoRevokeClassObject(DriveCookie);
        if (ShipCookie != 0) CoRevokeClassObject(ShipCookie);
        scenario.Stop();
        Map.Free_Cells();
        UnitsWorld::TearDown();
    }

    static void Copy_Name(HouseClass* house, char16_t const* name) {
        for (int i = 0; name[i] != 0 && i < HouseClass::NAME_LENGTH - 1; i++)
            house->UINameText[i] = WCHAR(name[i]);
    }
    static BuildingTypeClass* Type(char const* id, RTTIType makes) {
        BuildingTypeClass* type = BuildingTypeClass::Find_Or_Make(id);
        type->Factory = makes;
        type->Strength = 500;
        type->Owner = -1;
        return type;
    }
    // A building of the house standing at the cell, as far as the owner's lists know.
    BuildingClass* Stand(BuildingTypeClass* type, HouseClass* house, int x, int y) {
        BuildingClass* building = new BuildingClass(type, house);
        building->Location = Coord(x * 256 + 128, y * 256 + 128, 0);
        building->IsInLimbo = false;
        building->HasBuildup = true;
        house->Buildings.Add(building);
        return building;
    }
    template <class T = UnitClass> T* Drive_In(int x, int y, HouseClass* house = nullptr) {
        T* unit = new T(Tank, house != nullptr ? house : Human);
        EXPECT_TRUE(unit->Unlimbo(Coord(x * 256 + 128, y * 256 + 128, 0), DirType{0, 0}));
        return unit;
    }

    // The building stands in the cell too, ahead of whatever the cell holds; Lift takes it out.
    static void Under(BuildingClass* building, Cell const& cell) {
        building->NextObject = Map[cell].OccupierPtr;
        Map[cell].OccupierPtr = building;
    }
    static void Lift(BuildingClass* building, Cell const& cell) {
        Map[cell].OccupierPtr = building->NextObject;
        building->NextObject = nullptr;
    }

    Snapshot Take() const {
        Snapshot s{};
        s.Dialog = SpecialDialog;
        s.Speed = Options.GameSpeed;
        s.Ahead = Session.MaxAhead;
        s.Rate = Session.FrameSendRate;
        s.Desired = Session.DesiredFrameRate;
        s.MaxMax = Session.MaxMaxAhead;
        s.Fudge = Session.LatencyFudge;
        s.Master = Session.RouterMasterID;
        s.HostID = Session.HostID;
        s.Frame1 = NewMaxAheadFrame1;
        s.Frame2 = NewMaxAheadFrame2;
        s.Anims = Anims.Count();
        s.Out = OutList.Count;
        s.ExitFirst = Session.ExitFirstFrame;
        s.ExitHouse = Session.ExitHouse;
        s.Messages = int(message_lines::Stage::Lines().size());
        s.Special = Special.Word();
        s.ScenSpecial = Scen->Special.Word();
        s.Aborts = PlayerAborts;
        s.ToDie = Human->IsToDie;
        s.RivalToDie = Rival->IsToDie;
        s.PlantOn = power->IsOn;
        s.PlantRepairing = plant->IsRepairing;
        s.Primary = weap->IsPrimaryFactory;
        s.Changing = Session.HostChanging != 0;
        s.PlantMission = plant->Get_Mission();
        s.TankQueue = tank->MissionQueue;
        s.Balance = Human->Balance;
        return s;
    }

    std::string Text(WCHAR const* text) {
        std::string out;
        for (; text != nullptr && *text != 0; text++) out += char(*text);
        return out;
    }

    // The stage of every row: the player's factory, a power plant, a powered factory, a tank.
    void Stage() {
        weap = Stand(Weap, Human, 30, 30);
        plant = Stand(Plant, Human, 28, 28);
        BuildingTypeClass* radar = Type("ERADR", RTTI_NONE);
        radar->PowerDrain = 30;
        power = Stand(radar, Human, 36, 24);
        tank = Drive_In(32, 26);
        Human->Balance = 5000;
    }

    tv2test::ScenarioInPlay scenario;
    DWORD DriveCookie = 0;
    DWORD ShipCookie = 0;
    UnitTypeClass* Tank = nullptr;
    HouseClass* Human = nullptr;
    HouseClass* Rival = nullptr;
    // A third live house: with only two, an alliance would leave the last live house outside,
    // which the houses refuse.
    HouseClass* Outsider = nullptr;
    BuildingTypeClass* Weap = nullptr;
    BuildingTypeClass* Plant = nullptr;
    AnimTypeClass* Flash = nullptr;
    BuildingClass* weap = nullptr;
    BuildingClass* plant = nullptr;
    BuildingClass* power = nullptr;
    UnitClass* tank = nullptr;
    int saved_speed = 0;
    unsigned saved_special = 0;
};

EventClass Make(int house, EventType type, void const* payload, size_t size) {
    EventClass event(house, type);
    std::memcpy(event.EventData.Raw, payload, size);
    return event;
}

// One row per code of the edition, each with a record the way its sender makes it and the state
// the row changes; the rows that change nothing are held to an unchanged world. Codes past the
// edition's last do nothing as well.
TEST_F(Events, EveryCodeOfTheEditionTakesItsEffect) {
    struct Row {
        int code;
        std::function<EventClass()> make;
        std::function<void()> check; // null: nothing may change
    };
    Stage();
    Outsider = new HouseClass(new HouseTypeClass("Outland"));
    int const own = Human->ID;
    int const rival = Rival->ID;
    FactoryClass* factory = nullptr;
    Scatterer* runner = Drive_In<Scatterer>(34, 28);
    UnitClass* carrier = new UnitClass(Tank, Rival);
    BombClass* bomb = new BombClass;
    bomb->Target = carrier;
    bomb->OwnerHouse = Human;
    carrier->AttachedBomb = bomb;
    unsigned char* block = New_Add_Player_Block(8);
    NodeNameType* ann = new NodeNameType;
    ann->HouseIndex = own;
    NodeNameType* bob = new NodeNameType;
    bob->HouseIndex = rival;
    Session.Players.Add(ann);
    Session.Players.Add(bob);

    DWORD save_cookie = 0;
    std::vector<Row> rows =
    { {EVENT_EMPTY, [&] { return EventClass(own, EVENT_EMPTY); }, nullptr},
      {EVENT_POWERON,
       [&] {
           power->IsOn = false;
           return EventClass(own, EVENT_POWERON, TargetClass(power));
       },
       [&] { EXPECT_TRUE(power->IsOn); }},
      {EVENT_POWEROFF, [&] { return EventClass(own, EVENT_POWEROFF, TargetClass(power)); },
       [&] { EXPECT_FALSE(power->IsOn); }},
      {EVENT_ALLY, [&] { return EventClass(own, EVENT_ALLY, rival); },
       [&] { EXPECT_TRUE(Human->Is_Ally(Rival)); }},
      {EVENT_MEGAMISSION,
       [&] {
           return EventClass(own, TargetClass(tank), MISSION_MOVE, TargetClass(), TargetClass(Cell(36, 30)),
                             TargetClass());
       },
       [&] {
           EXPECT_EQ(tank->MissionQueue, MISSION_MOVE);
           EXPECT_EQ(tank->Destination, &Map[Cell(36, 30)]);
       }},
      {EVENT_MEGAMISSION_F,
       [&] {
           EventClass event(own, TargetClass(tank), MISSION_MOVE, TargetClass(), TargetClass(Cell(38, 30)),
                            TargetClass());
           event.Type = EVENT_MEGAMISSION_F;
           return event;
       },
       [&] { EXPECT_EQ(tank->Destination, &Map[Cell(38, 30)]); }},
      {EVENT_IDLE, [&] { return EventClass(own, EVENT_IDLE, TargetClass(tank)); },
       [&] { EXPECT_EQ(tank->Destination, nullptr); }},
      {EVENT_SCATTER, [&] { return EventClass(own, EVENT_SCATTER, TargetClass(runner)); },
       [&] {
           EXPECT_TRUE(runner->IsScattering);
           ASSERT_EQ(runner->Scatters.size(), 1u);
           EXPECT_EQ(runner->Scatters[0].Threat, COORD_NONE);
           EXPECT_TRUE(runner->Scatters[0].Forced);
           EXPECT_FALSE(runner->Scatters[0].NoKidding);
       }},
      {EVENT_DESTRUCT, [&] { return EventClass(own, EVENT_DESTRUCT); }, [&] { EXPECT_TRUE(Human->IsToDie); }},
      {EVENT_DEPLOY, [&] { return EventClass(own, EVENT_DEPLOY, TargetClass(tank)); },
       [&] { EXPECT_EQ(tank->MissionQueue, MISSION_UNLOAD); }},
      {EVENT_DETONATE, [&] { return EventClass(own, EVENT_DETONATE, TargetClass(carrier)); },
       [&] {
           EXPECT_TRUE(bomb->Detonated);
           EXPECT_EQ(carrier->AttachedBomb, nullptr);
       }},
      // No line has finished anything: the house places nothing.
      {EVENT_PLACE, [&] { return EventClass(own, EVENT_PLACE, RTTI_UNITTYPE, -1, CELL_NONE); }, nullptr},
      {EVENT_OPTIONS, [&] { return EventClass(own, EVENT_OPTIONS); }, [&] { EXPECT_EQ(SpecialDialog, 1); }},
      {EVENT_GAMESPEED, [&] { return EventClass(rival, EVENT_GAMESPEED, 4); },
       [&] {
           EXPECT_EQ(Options.GameSpeed, 4);
           ASSERT_EQ(int(message_lines::Stage::Lines().size()), 1);
           EXPECT_EQ(message_lines::Stage::Lines()[0].Scheme, 5);
           EXPECT_EQ(message_lines::Stage::Lines()[0].Style, 0x4046u);
           EXPECT_EQ(message_lines::Stage::Lines()[0].Timeout, 450);
       }},
      {EVENT_PRODUCE, [&] { return EventClass(own, EVENT_PRODUCE, RTTI_UNITTYPE, Tank->Fetch_Heap_ID(), 0); },
       [&] {
           factory = Human->Fetch_Factory(RTTI_UNITTYPE, false, 0);
           ASSERT_NE(factory, nullptr);
           EXPECT_FALSE(factory->IsSuspended);
       }},
      {EVENT_SUSPEND, [&] { return EventClass(own, EVENT_SUSPEND, RTTI_UNITTYPE, Tank->Fetch_Heap_ID(), 0); },
       [&] {
           ASSERT_NE(factory, nullptr);
           EXPECT_TRUE(factory->IsSuspended);
           EXPECT_TRUE(factory->ManualHold);
       }},
      {EVENT_ABANDON, [&] { return EventClass(own, EVENT_ABANDON, RTTI_UNITTYPE, -1, 0); },
       [&] { EXPECT_EQ(Human->Fetch_Factory(RTTI_UNITTYPE, false, 0), nullptr); }},
      {EVENT_PRIMARY, [&] { return EventClass(own, EVENT_PRIMARY, TargetClass(weap)); },
       [&] { EXPECT_TRUE(weap->IsPrimaryFactory); }},
      // The house's list has no weapon at that place: nothing fires.
      {EVENT_SPECIAL_PLACE, [&] { return EventClass(own, EVENT_SPECIAL_PLACE, 9999, Cell(35, 35)); },
       nullptr},
      {EVENT_EXIT, [&] { return EventClass(own, EVENT_EXIT); }, [&] { EXPECT_TRUE(PlayerAborts); }},
      {EVENT_ANIMATION,
       [&] { return EventClass(own, AnimType(-1), HousesType(-1), Coord(35 * 256 + 40, 36 * 256 + 90, 0)); },
       [&] {
           ASSERT_EQ(Anims.Count(), 1);
           AnimClass const* anim = Anims[0];
           EXPECT_EQ(anim->Class_Of(), Flash);
           EXPECT_EQ(anim->Location.X, 35 * 256 + 40);
           EXPECT_EQ(anim->Location.Y, 36 * 256 + 90);
           EXPECT_FALSE(anim->IsInvisible);
       }},
      {EVENT_REPAIR, [&] { return EventClass(own, EVENT_REPAIR, TargetClass(plant)); },
       [&] { EXPECT_TRUE(plant->IsRepairing); }},
      {EVENT_SELL, [&] { return EventClass(own, EVENT_SELL, TargetClass(plant)); },
       [&] {
           EXPECT_TRUE(plant->Get_Mission() == MISSION_SELLING || plant->MissionQueue == MISSION_SELLING)
               << plant->Get_Mission();
       }},
      // No wall stands in the cell: nothing is sold or refunded.
      {EVENT_SELLCELL, [&] { return EventClass(own, EVENT_SELLCELL, Cell(31, 31)); }, nullptr},
      {EVENT_SPECIAL,
       [&] {
           SpecialClass flags = Special;
           flags.IsFogOfWar = 1;
           flags.IsVerditeGrows = 1;
           return EventClass(rival, flags);
       },
       [&] {
           EXPECT_TRUE(Special.IsFogOfWar);
           EXPECT_TRUE(Scen->Special.IsFogOfWar);
           EXPECT_EQ(Scen->Special.Word(), Special.Word());
           ASSERT_EQ(int(message_lines::Stage::Lines().size()), 1);
           EXPECT_EQ(message_lines::Stage::Lines()[0].Timeout, 1200);
           EXPECT_EQ(message_lines::Stage::Lines()[0].Scheme, 5);
       }},
      {EVENT_FRAMESYNC, [&] { return EventClass(own, EVENT_FRAMESYNC); }, nullptr},
      {EVENT_MESSAGE, [&] { return EventClass(own, EVENT_MESSAGE); }, nullptr},
      {EVENT_RESPONSE_TIME,
       [&] {
           EventClass event(own, EVENT_RESPONSE_TIME);
           event.EventData.Raw[6] = 40;
           return event;
       },
       [&] { EXPECT_EQ(Session.MaxAhead, 40); }},
      {EVENT_FRAMEINFO, [&] { return EventClass(own, EVENT_FRAMEINFO); }, nullptr},
      // With a dialog pending the game is saved at once, through the compressing stream the
      // start-up registers (without it the save, as the Windows release's, cannot go on).
      {EVENT_SAVEGAME,
       [&] {
           SpecialDialog = 1;
           EXPECT_EQ(Register_Class_Factory<CStreamClass>(CLSID_CompressStream, &save_cookie), S_OK);
           return EventClass(own, EVENT_SAVEGAME);
       },
       [&] {
           CoRevokeClassObject(save_cookie);
           EXPECT_EQ(SpecialDialog, 1);
       }},
      {EVENT_ARCHIVE,
       [&] { return EventClass(own, EVENT_ARCHIVE, TargetClass(weap), TargetClass(Cell(33, 30))); },
       [&] { EXPECT_EQ(weap->ArchiveTarget, &Map[Cell(33, 30)]); }},
      {EVENT_ADDPLAYER,
       [&] {
           EventClass event(rival, EVENT_ADDPLAYER);
           event.EventData.AddPlayer.Pointer = reinterpret_cast<unsigned long long>(block);
           event.EventData.AddPlayer.Length = 8;
           return event;
       },
       [&] { EXPECT_FALSE(Release_Add_Player_Block(reinterpret_cast<unsigned long long>(block))); }},
      {EVENT_TIMING,
       [&] {
           Scen->Special.IsFogOfWar = 0;
           Session.MaxAhead = 15;
           Session.FrameSendRate = 5;
           EventClass event(own, EVENT_TIMING);
           event.Frame = 101;
           event.EventData.Timing = {45, 30, 10};
           return event;
       },
       [&] {
           EXPECT_EQ(Session.MaxAhead, 30);
           EXPECT_EQ(Session.FrameSendRate, 10);
           EXPECT_EQ(Session.DesiredFrameRate, 45);
           EXPECT_EQ(Session.MaxMaxAhead, 30);
           EXPECT_EQ(NewMaxAheadFrame1, 101);
           EXPECT_EQ(NewMaxAheadFrame2, 140);
       }},
      {EVENT_PROCESS_TIME,
       [&] {
           EventClass event(rival, EVENT_PROCESS_TIME);
           event.EventData.ProcessTime = 33;
           return event;
       },
       [&] {
           EXPECT_EQ(bob->ProcessTime, 33);
           EXPECT_EQ(ann->ProcessTime, -1);
       }},
      {EVENT_PAGEUSER, [&] { return EventClass(own, EVENT_PAGEUSER); }, [&] { EXPECT_EQ(SpecialDialog, 7); }},
      {EVENT_REMOVEPLAYER,
       [&] {
           Rival->IsHuman = true;
           return EventClass(own, EVENT_REMOVEPLAYER, rival);
       },
       [&] {
           EXPECT_TRUE(Rival->IsToDie);
           Rival->IsHuman = false;
       }},
      {EVENT_LATENCYFUDGE, [&] { return EventClass(own, EVENT_LATENCYFUDGE, 3); },
       [&] {
           EXPECT_EQ(Session.LatencyFudge, 3);
           EXPECT_EQ(int(message_lines::Stage::Lines().size()), 0); // the local player's own change
       }},
      {EVENT_MEGAFRAMEINFO, [&] { return EventClass(own, EVENT_MEGAFRAMEINFO); }, nullptr},
      {EVENT_PACKETTIMING, [&] { return EventClass(own, EVENT_PACKETTIMING); }, nullptr},
      // The leaving host (the local player, the game's first human house) sends its own exit;
      // without a packet router no player takes over, and the hand-over stops at once.
      {EVENT_ABOUTTOEXIT,
       [&] {
           OutList.Clear();
           return EventClass(own, EVENT_ABOUTTOEXIT);
       },
       [&] {
           ASSERT_EQ(OutList.Count, 1);
           EXPECT_EQ(OutList[0].Type, EVENT_EXIT);
           EXPECT_EQ(int(OutList[0].ID), own);
           EXPECT_EQ(Session.HostChanging, 0);
           OutList.Clear();
       }},
      {EVENT_FALLBACKHOST, [&] { return EventClass(own, EVENT_FALLBACKHOST, 1); },
       [&] { EXPECT_EQ(Session.RouterMasterID, 1); }},
      {EVENT_ADDRESSCHANGE,
       [&] {
           unsigned char const network[4] = {};
           unsigned char const node[6] = {10, 0, 0, 7, 0x55, 0x66};
           IPXAddressClass address(network, node);
           return EventClass(own, address, static_cast<signed char>(rival));
       },
       [&] {
           unsigned char const expected[6] = {10, 0, 0, 7, 0, 0};
           EXPECT_EQ(std::memcmp(bob->Address.Node, expected, 6), 0);
       }},
      // Planning mode and the soldiers' cheer answer for themselves once they are built.
      {EVENT_PLANCONNECT, [&] { return EventClass(own, EVENT_PLANCONNECT); }, nullptr},
      {EVENT_PLANCOMMIT, [&] { return EventClass(own, EVENT_PLANCOMMIT); }, nullptr},
      {EVENT_PLANNODEDELETE, [&] { return EventClass(own, EVENT_PLANNODEDELETE); }, nullptr},
      {EVENT_ALLCHEER, [&] { return EventClass(own, EVENT_ALLCHEER); }, nullptr},
#if TV2_EDITION_QM
      {EVENT_ABANDON_ALL,
       [&] {
           EXPECT_EQ(Human->Begin_Production(RTTI_UNITTYPE, Tank->Fetch_Heap_ID(), false, false), 0);
           EXPECT_EQ(Human->Begin_Production(RTTI_UNITTYPE, Tank->Fetch_Heap_ID(), false, false), 0);
           EXPECT_EQ(Human->Begin_Production(RTTI_UNITTYPE, Tank->Fetch_Heap_ID(), false, false), 0);
           return EventClass(own, EVENT_ABANDON_ALL, RTTI_UNITTYPE, Tank->Fetch_Heap_ID(), 0);
       },
       // The queued copies and the one in production all go, and the line with them.
       [&] { EXPECT_EQ(Human->Fetch_Factory(RTTI_UNITTYPE, false, 0), nullptr); }},
#endif
    };
    // Past the edition's last code.
    for (int code : {int(EVENT_COUNT), int(EVENT_COUNT) + 1, 200, 255}) {
        rows.push_back({code,
                        [&, code] {
                            EventClass event(own, EVENT_EMPTY);
                            event.Type = static_cast<unsigned char>(code);
                            event.EventData.Value = unsigned(rival);
                            return event;
                        },
                        nullptr});
    }

    std::vector<bool> covered(EVENT_COUNT, false);
    for (Row const& row : rows) {
        SCOPED_TRACE(row.code < EVENT_COUNT ? EventClass::EventNames[row.code] : "past the last code");
        if (row.code < EVENT_COUNT) covered[size_t(row.code)] = true;
        message_lines::Stage::Clear();
        EventClass event = row.make();
        ASSERT_EQ(event.Type, row.code);
        Snapshot const before = Take();
        Frame++;
        testing::internal::CaptureStderr();
        event.Execute();
        std::string const log = testing::internal::GetCapturedStderr();
        if (row.check) {
            EXPECT_EQ(log.find("refused"), std::string::npos) << log;
            row.check();
        } else {
            EXPECT_TRUE(Take() == before);
        }
    }
    for (int code = 0; code < EVENT_COUNT; code++)
        EXPECT_TRUE(covered[size_t(code)]) << "no row for " << EventClass::EventNames[code];
    EXPECT_EQ(EVENT_COUNT, QM ? 47 : 46);
    delete bomb;
    delete carrier;
}

// ---- records that name nothing usable: nothing happens, one line says so, the game goes on ----

TEST_F(Events, ARecordNamingNothingUsableDoesNothingAndSaysSoOnce) {
    Stage();
    BuildingClass* theirs = Stand(Weap, Rival, 40, 40);
    AnimTypeClass const* const anims_before = Flash;
    int const own = Human->ID;
    struct Case {
        char const* what;
        std::function<EventClass()> make;
        char const* line;
    };
    std::vector<Case> const cases = {
        {"a house outside Houses", [&] { return EventClass(40, EVENT_DESTRUCT); }, "names no house"},
        {"a negative house", [&] { return EventClass(own, EVENT_DESTRUCT); }, "names no house"},
        {"a kind without production", [&] { return EventClass(own, EVENT_PRODUCE, RTTIType(99), 0, 0); },
         "names a kind without production"},
        {"a type index past its list", [&] { return EventClass(own, EVENT_PRODUCE, RTTI_UNITTYPE, 9999, 0); },
         "names a type outside its list"},
        {"a cell off the map", [&] { return EventClass(own, EVENT_SELLCELL, Cell(-5, 900)); },
         "names a cell off the map"},
        {"a rally point off the map",
         [&] { return EventClass(own, EVENT_ARCHIVE, TargetClass(weap), TargetClass(Cell(400, 3))); },
         "names a cell off the map"},
        {"a target that is not in the game",
         [&] {
             EventClass event(own, EVENT_REPAIR, TargetClass(plant));
             event.EventData.Target.ID = 0x123456;
             return event;
         },
         "names no unit or building"},
        {"a unit where a building is needed",
         [&] { return EventClass(own, EVENT_PRIMARY, TargetClass(tank)); }, "names no building"},
        {"an animation past its list",
         [&] { return EventClass(own, AnimType(500), HousesType(-1), Coord(35 * 256, 35 * 256, 0)); },
         "names an animation outside its list"},
        {"an animation's owner outside Houses",
         [&] { return EventClass(own, AnimType(-1), HousesType(9), Coord(35 * 256, 35 * 256, 0)); },
         "names an owner that is not in the game"},
        {"another house's building", [&] { return EventClass(own, EVENT_POWEROFF, TargetClass(theirs)); },
         "names an object of another house"},
        {"another house's sale", [&] { return EventClass(own, EVENT_SELL, TargetClass(theirs)); },
         "names an object of another house"},
        {"a send rate of 0",
         [&] {
             EventClass event(own, EVENT_TIMING);
             event.EventData.Timing = {30, 40, 0};
             return event;
         },
         "carries a send rate of 0"},
        {"a block this game never made",
         [&] {
             EventClass event(Rival->ID, EVENT_ADDPLAYER);
             event.EventData.AddPlayer.Pointer = 0xDEADBEEF0ull;
             return event;
         },
         "refers to a block this game never received"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        EventClass event = c.make();
        if (std::string(c.what) == "a negative house") event.ID = -7;
        Snapshot const before = Take();
        bool const theirs_on = theirs->IsOn;
        int const theirs_mission = theirs->Get_Mission();
        Frame++;
        testing::internal::CaptureStderr();
        event.Execute();
        // The same record again in the same frame: lines stay few, the game goes on.
        for (int i = 0; i < 20; i++) event.Execute();
        std::string const log = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(Take() == before);
        EXPECT_EQ(theirs->IsOn, theirs_on);
        EXPECT_EQ(theirs->Get_Mission(), theirs_mission);
        EXPECT_EQ(theirs->MissionQueue, MISSION_NONE);
        EXPECT_NE(log.find(std::string("event: ") + EventClass::EventNames[event.Type]), std::string::npos)
            << log;
        EXPECT_NE(log.find(std::string(c.line) + "; refused"), std::string::npos) << log;
        size_t lines = 0;
        for (size_t at = log.find("event: "); at != std::string::npos; at = log.find("event: ", at + 1))
            lines++;
        EXPECT_EQ(lines, 8u) << log;
    }
    EXPECT_EQ(Flash, anims_before);
}

TEST_F(Events, ADetonationOfAnotherHousesBombIsRefused) {
    Stage();
    UnitClass* carrier = new UnitClass(Tank, Human);
    BombClass* bomb = new BombClass;
    bomb->Target = carrier;
    bomb->OwnerHouse = Rival;
    carrier->AttachedBomb = bomb;
    testing::internal::CaptureStderr();
    EventClass(Human->ID, EVENT_DETONATE, TargetClass(carrier)).Execute();
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(bomb->Detonated);
    EXPECT_EQ(carrier->AttachedBomb, bomb);
    EXPECT_NE(log.find("names a bomb of another house; refused"), std::string::npos) << log;
    EventClass(Rival->ID, EVENT_DETONATE, TargetClass(carrier)).Execute();
    EXPECT_TRUE(bomb->Detonated);
    delete bomb;
    delete carrier;
}

// ---- the orders' own checks ----

TEST_F(Events, ASecondSaleOfABuildingBeingSoldChangesNothing) {
    Stage();
    EventClass(Human->ID, EVENT_SELL, TargetClass(plant)).Execute();
    ASSERT_TRUE(plant->Get_Mission() == MISSION_SELLING || plant->MissionQueue == MISSION_SELLING);
    plant->Mission = MISSION_SELLING;
    plant->MissionQueue = MISSION_NONE;
    int const balance = Human->Balance;
    testing::internal::CaptureStderr();
    EventClass(Human->ID, EVENT_SELL, TargetClass(plant)).Execute();
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(plant->Get_Mission(), MISSION_SELLING);
    EXPECT_EQ(plant->MissionQueue, MISSION_NONE);
    EXPECT_EQ(Human->Balance, balance);
    EXPECT_EQ(log.find("refused"), std::string::npos) << log;
}

// A vehicle is sold only standing on a building's cell; a firestorm wall takes no power switch.
TEST_F(Events, AVehicleIsSoldOnlyOnABuildingsCell) {
    Stage();
    UnitClass* open = Drive_In(37, 33);
    EventClass(Human->ID, EVENT_SELL, TargetClass(open)).Execute();
    EXPECT_TRUE(open->IsAlive);
    EXPECT_FALSE(open->IsInLimbo);

    UnitClass* docked = Drive_In(30, 30);
    Under(weap, Cell(30, 30));
    int const balance = Human->Balance;
    EventClass(Human->ID, EVENT_SELL, TargetClass(docked)).Execute();
    Lift(weap, Cell(30, 30));
    EXPECT_TRUE(docked->IsInLimbo);
    EXPECT_GT(Human->Balance, balance);
}

TEST_F(Events, DeployAndStopLeaveBusyUnitsAndFactoryDoorwaysAlone) {
    Stage();
    struct Case {
        char const* what;
        EventType type;
        MissionType mission;
        bool in_factory;
        bool takes;
    };
    for (Case const c : {Case{"deploy on open ground", EVENT_DEPLOY, MISSION_GUARD, false, true},
                         Case{"deploy while built", EVENT_DEPLOY, MISSION_CONSTRUCTION, false, false},
                         Case{"deploy while sold", EVENT_DEPLOY, MISSION_SELLING, false, false},
                         Case{"deploy in a war factory", EVENT_DEPLOY, MISSION_GUARD, true, false},
                         Case{"stop while built", EVENT_IDLE, MISSION_CONSTRUCTION, false, false},
                         Case{"stop while sold", EVENT_IDLE, MISSION_SELLING, false, false}}) {
        SCOPED_TRACE(c.what);
        UnitClass* unit = Drive_In(34, 34);
        unit->Mission = c.mission;
        unit->MissionQueue = MISSION_NONE;
        unit->Assign_Destination(&Map[Cell(36, 36)], true);
        if (c.in_factory) Under(weap, Cell(34, 34));
        EventClass(Human->ID, c.type, TargetClass(unit)).Execute();
        if (c.in_factory) Lift(weap, Cell(34, 34));
        if (c.type == EVENT_DEPLOY) {
            EXPECT_EQ(unit->MissionQueue, c.takes ? MISSION_UNLOAD : MISSION_NONE);
        }
        EXPECT_EQ(unit->Destination, c.takes ? nullptr : &Map[Cell(36, 36)]);
        unit->Mission = MISSION_GUARD;
        delete unit;
    }
}

// An owner's flash is seen only where that owner plays; a flash of nobody's is everybody's.
TEST_F(Events, AnOwnedFlashIsSeenOnlyByItsOwner) {
    Stage();
    struct Case {
        int owner;
        bool invisible;
    };
    for (Case const c : {Case{-1, false}, Case{Human->ID, false}, Case{Rival->ID, true}}) {
        SCOPED_TRACE(c.owner);
        EventClass(Human->ID, AnimType(Flash->Fetch_Heap_ID()), HousesType(c.owner),
                   Coord(40 * 256, 42 * 256, 0))
            .Execute();
        ASSERT_GT(Anims.Count(), 0);
        AnimClass const* anim = Anims[Anims.Count() - 1];
        EXPECT_EQ(anim->Class_Of(), Flash);
        EXPECT_EQ(anim->IsInvisible, c.invisible);
    }
}

// The dialog requests are the local machine's own; a played-back game opens none.
TEST_F(Events, APlayedBackGameOpensNoDialog) {
    Stage();
    Session.RecordingFlag = 2;
    EventClass(Human->ID, EVENT_OPTIONS).Execute();
    EventClass(Human->ID, EVENT_PAGEUSER).Execute();
    EXPECT_EQ(SpecialDialog, 0);
    Session.RecordingFlag = 0;
    EventClass(Human->ID, EVENT_PAGEUSER).Execute();
    EXPECT_EQ(SpecialDialog, 7);
}

TEST_F(Events, OnlyAnotherPlayersChangeOfSpeedIsAnnounced) {
    Stage();
    EventClass(Human->ID, EVENT_GAMESPEED, 2).Execute();
    EXPECT_EQ(Options.GameSpeed, 2);
    EXPECT_EQ(int(message_lines::Stage::Lines().size()), 0);
    EventClass(Rival->ID, EVENT_LATENCYFUDGE, 2).Execute();
    EXPECT_EQ(Session.LatencyFudge, 2);
    ASSERT_EQ(int(message_lines::Stage::Lines().size()), 1);
    EXPECT_EQ(message_lines::Stage::Lines()[0].Scheme, Rival->ColorScheme);
}

// The local player's own ADDPLAYER keeps its block; anyone else's is released once.
TEST_F(Events, OnlyAPeersAddPlayerBlockIsReleased) {
    Stage();
    unsigned char* block = New_Add_Player_Block(16);
    EventClass event(Human->ID, EVENT_ADDPLAYER);
    event.EventData.AddPlayer.Pointer = reinterpret_cast<unsigned long long>(block);
    event.Execute();
    event.ID = static_cast<signed char>(Rival->ID);
    event.Execute();
    EXPECT_FALSE(Release_Add_Player_Block(reinterpret_cast<unsigned long long>(block)));
    testing::internal::CaptureStderr();
    event.Execute();
    std::string const log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("never received; refused"), std::string::npos) << log;
}

TEST_F(Events, AnAllyBecomesAnEnemyAgain) {
    Stage();
    Outsider = new HouseClass(new HouseTypeClass("Outland"));
    EventClass(Human->ID, EVENT_ALLY, Rival->ID).Execute();
    EXPECT_TRUE(Human->Is_Ally(Rival));
    EventClass(Human->ID, EVENT_ALLY, Rival->ID).Execute();
    EXPECT_FALSE(Human->Is_Ally(Rival));
}

} // namespace building_events_test
