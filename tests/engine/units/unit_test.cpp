// Vehicles: what a new one takes from its type, the [Units] lines read and written (old and new
// cell formats, health, the optional fields, followers joined by position, python3's configparser
// as an outside reader), trains changing sides, the checksum against a feed written out in the
// documented order, and the saved record in both layouts, cut anywhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "rules/rules.h"
#include "effects/anim.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "display/display.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "map/map.h"
#include "objects/holders.h"
#include "objects/target.h"
#include "objects/tracker.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "session/session.h"
#include "techno/foot.h"
#include "triggers/tag.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "tests/engine/units/units_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/temp_dir.h"

namespace {

using tv2test::Bytes;

// A map of the size with its whole area local, a scenario in play, and two countries' houses.
struct Vehicles : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        Map_Of(30, 30);
        tv2test::Clear_Land();
        scenario.Start();
        Session.Type = GAME_NORMAL;
        NewINIFormat = 4;
        Tank = new UnitTypeClass("VTANK");
        Tank->Strength = 300;
        Wagon = new UnitTypeClass("VWAGON");
        Wagon->Strength = 100;
        OwnCountry = new HouseTypeClass("Ownland");
        OtherCountry = new HouseTypeClass("Otherland");
        Own = new HouseClass(OwnCountry);
        Other = new HouseClass(OtherCountry);
    }
    void TearDown() override {
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        delete Own;
        delete Other;
        scenario.Stop();
        NewINIFormat = 4;
        UnitsWorld::TearDown();
    }
    void Map_Of(int width, int height) {
        tv2test::Make_Map(width, height);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, width, height));
        tv2test::Clear_Land();
    }
    static Coord Centre(int x, int y) { return Coord(x * 256 + 128, y * 256 + 128, 0); }
    UnitClass* Place(int x, int y, UnitTypeClass* type = nullptr, HouseClass* house = nullptr) {
        UnitClass* unit = new UnitClass(type != nullptr ? type : Tank, house != nullptr ? house : Own);
        EXPECT_TRUE(unit->Unlimbo(Centre(x, y), DirType{0, 0}));
        return unit;
    }
    // Reads the [Units] lines given, one "key=value" a line.
    void Read_Lines(std::string const& lines) {
        HXINIClass ini;
        Load_Rules_Text(ini, "[Units]\n" + lines);
        UnitClass::Read_INI(ini);
    }
    // The [Units] section as written, "key=value" lines.
    std::string Written() {
        HXINIClass ini;
        UnitClass::Write_INI(ini);
        return tv2test::Section_Lines(ini, "Units");
    }

    tv2test::ScenarioInPlay scenario;
    UnitTypeClass* Tank = nullptr;
    UnitTypeClass* Wagon = nullptr;
    HouseTypeClass* OwnCountry = nullptr;
    HouseTypeClass* OtherCountry = nullptr;
    HouseClass* Own = nullptr;
    HouseClass* Other = nullptr;
};

TEST_F(Vehicles, ANewVehicleTakesItsTypesValues) {
    Tank->ROT = 7;
    Tank->Ammo = 3;
    Tank->InitialAmmo = -1;
    Tank->Cloakable = true;
    UnitClass* unit = new UnitClass(Tank, Own);
    EXPECT_EQ(unit->Class, Tank);
    EXPECT_EQ(Units[Units.Count() - 1], unit);
    EXPECT_EQ(unit->Strength, 300);
    EXPECT_EQ(unit->PredictedStrength, 300);
    EXPECT_EQ(unit->Ammo, 3);
    EXPECT_TRUE(unit->IsCloakable);
    EXPECT_EQ(unit->SecondaryFacing.Current(), unit->PrimaryFacing.Current());
    EXPECT_EQ(unit->FireAnimCounter, -1);
    EXPECT_EQ(unit->FlagHouse, -1);
    EXPECT_EQ(unit->VisceroidDir, -1);
    EXPECT_EQ(unit->DeathCounter, -1);
    EXPECT_EQ(unit->Follower, nullptr);
    EXPECT_FALSE(unit->IsFollower);
    EXPECT_EQ(unit->PassengersToKeep, 0);
    EXPECT_TRUE(unit->IsInLimbo);

    Tank->InitialAmmo = 1;
    UnitClass* second = new UnitClass(Tank, Own);
    EXPECT_EQ(second->Ammo, 1);

    CLSID id{};
    EXPECT_EQ(unit->GetClassID(&id), S_OK);
    EXPECT_EQ(id, CLSID_UnitClass);
    EXPECT_EQ(unit->GetClassID(nullptr), E_POINTER);
}

TEST_F(Vehicles, AVehicleStartsAsAVeteranByItsCountrysListOrAStolenFactory) {
    struct Case {
        char const* what;
        bool listed, infiltrated, trainable, naval;
        bool veteran;
    } const cases[] = {
        {"neither", false, false, true, false, false},
        {"listed", true, false, false, false, true},
        {"listed and naval", true, false, false, true, true},
        {"stolen factory, trainable", false, true, true, false, true},
        {"stolen factory, naval", false, true, true, true, false},
        {"stolen factory, untrainable", false, true, false, false, false},
    };
    for (Case const& c : cases) {
        OwnCountry->VeteranUnits.Clear();
        OwnCountry->VeteranUnits.Add(Wagon);
        if (c.listed) OwnCountry->VeteranUnits.Add(Tank);
        Own->WarFactoryInfiltrated = c.infiltrated;
        Tank->Trainable = c.trainable;
        Tank->Naval = c.naval;
        UnitClass* unit = new UnitClass(Tank, Own);
        EXPECT_EQ(unit->Veterancy.Is_Veteran(), c.veteran) << c.what;
        EXPECT_EQ(unit->Veterancy.Is_Rookie(), !c.veteran) << c.what;
        delete unit;
    }
    // Without an owner nothing makes a veteran.
    UnitClass* stray = new UnitClass(Tank, nullptr);
    EXPECT_TRUE(stray->Veterancy.Is_Rookie());
    delete stray;
    Own->WarFactoryInfiltrated = false;
    OwnCountry->VeteranUnits.Clear();
}

// The jumpjet's notices: leaving a factory needs a radio contact and an airborne kind; a crash
// ends a crashable vehicle; other notices are not the vehicle's (unless it is held by a lift).
TEST_F(Vehicles, TheJumpjetNoticesNeedAContactOrACrashableType) {
    struct Case {
        char const* What;
        DWORD Notice;
        bool JumpJet;
        bool Crashable;
        LONG Answer;
        bool Alive;
    };
    Case const cases[] = {
        {"leaving without a contact", 4475, true, false, FALSE, true},
        {"a crash of a sturdy kind", 4476, true, false, FALSE, true},
        {"another notice", 17, true, true, FALSE, true},
        {"a crash of a crashable kind", 4476, false, true, TRUE, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.What);
        Tank->JumpJet = c.JumpJet;
        Tank->Crashable = c.Crashable;
        UnitClass* unit = Place(20, 20);
        unit->Set_Height_AGL(40);
        EXPECT_EQ(unit->INoticeSink_Unknown(c.Notice, 0), c.Answer);
        EXPECT_EQ(unit->IsAlive, c.Alive);
        if (!c.Alive) {
            EXPECT_EQ(unit->Get_Height_AGL(), 0);
        }
        Process_Deferred_Deletion();
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
    }
    Tank->JumpJet = false;
    Tank->Crashable = false;
}

// Leaving its factory in the air with a contact, a jumpjet vehicle heads for the place it was
// archived for; with none it stays and scatters.
TEST_F(Vehicles, AJumpjetVehicleLeavingItsContactHeadsForItsArchivedPlace) {
    Tank->JumpJet = true;
    for (bool const archived : {true, false}) {
        SCOPED_TRACE(archived);
        UnitClass* factory = Place(12, 12, Wagon);
        UnitClass* unit = Place(14, 12);
        if (unit->Links.Length() < 1) unit->SetLinkCount(1);
        unit->Links[0] = factory;
        CellClass* const place = &Map[Cell(18, 12)];
        unit->ArchiveTarget = archived ? place : nullptr;
        EXPECT_EQ(unit->INoticeSink_Unknown(4475, 0), TRUE);
        EXPECT_EQ(unit->Destination, archived ? static_cast<AbstractClass*>(place) : nullptr);
        unit->Links[0] = nullptr;
        unit->ArchiveTarget = nullptr;
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
    }
    Tank->JumpJet = false;
}

#if TV2_EDITION_QM
// A lifted vehicle let fall dies of the fall on any notice it does not answer otherwise.
TEST_F(Vehicles, ALiftedVehicleLetFallDiesOfTheFall) {
    WeaponTypeClass* death = WeaponTypeClass::Find_Or_Make("VDEATH");
    death->Projectile = BulletTypeClass::Find_Or_Make("VDEATHP");
    Rule->DeathWeapon = death;
    Rule->C4Warhead = new WarheadTypeClass("VC4");
    Rule->CrushWarhead = new WarheadTypeClass("VCRUSH");
    Rule->FallingDamageMultiplier = 1.0f;
    UnitClass* lifter = Place(12, 12, Wagon);
    UnitClass* unit = Place(10, 10);
    unit->Set_Height_AGL(200);
    EXPECT_EQ(unit->INoticeSink_Unknown(4476, 0), FALSE);
    EXPECT_TRUE(unit->IsAlive);
    unit->LocomotorImbued = true;
    unit->LocomotorSource = lifter;
    EXPECT_EQ(unit->INoticeSink_Unknown(4476, 0), TRUE);
    EXPECT_FALSE(unit->IsAlive);
    unit->LocomotorImbued = false;
    unit->LocomotorSource = nullptr;
    while (Bullets.Count() > 0) delete Bullets[Bullets.Count() - 1];
    Rule->DeathWeapon = nullptr;
    Process_Deferred_Deletion();
}
#endif

TEST_F(Vehicles, TheHouseCountsAVehicleFromItsMakingToItsEnd) {
    int const owned = Own->Units_Of(Tank);
    int const count = Own->UnitCount;
    UnitClass* unit = new UnitClass(Tank, Own);
    EXPECT_TRUE(unit->IsTrackedByHouse);
    EXPECT_EQ(Own->Units_Of(Tank), owned + 1);
    EXPECT_EQ(Own->UnitCount, count + 1);
    delete unit;
    EXPECT_EQ(Own->Units_Of(Tank), owned);
    EXPECT_EQ(Own->UnitCount, count);
    // Outside a game the end is not counted; a vehicle of no house is not counted at all.
    GameActive = false;
    unit = new UnitClass(Tank, Own);
    delete unit;
    GameActive = true;
    delete new UnitClass(Tank, nullptr);
    EXPECT_EQ(Own->Units_Of(Tank), owned + 1);
    EXPECT_EQ(Own->UnitCount, count + 1);
    Own->Counters[HouseClass::COUNTER_OWNED + 1].Decrement(Tank->Fetch_Heap_ID());
    Own->UnitCount--;
}

// Vehicles that end together leave the target index in one pass, which leaves the table that
// their leaving one by one would: the others in their places, sorted part and waiting tail alike.
TEST_F(Vehicles, VehiclesEndingTogetherLeaveTheTargetIndexAsOneByOne) {
    std::vector<AbstractClass*> made;
    for (int i = 0; i < 12; i++) made.push_back(new UnitClass(i % 2 ? Wagon : Tank, Own));
    ASSERT_EQ(TargetIndex[made[0]->ID], made[0]) << "a look-up sorts what was added";
    for (int i = 0; i < 4; i++) made.push_back(new UnitClass(Tank, Other));
    std::vector<AbstractClass*> dying;
    for (size_t i = 0; i < made.size(); i += 3) dying.push_back(made[i]);
    std::vector<std::pair<int, AbstractClass*>> expected;
    for (int i = 0; i < TargetIndex.Count(); i++) {
        auto const& node = TargetIndex.IndexTable[i];
        if (std::find(dying.begin(), dying.end(), node.Data) == dying.end())
            expected.emplace_back(node.ID, node.Data);
    }
    int const sorted_kept =
        TargetIndex.SortedCount - int(std::count_if(dying.begin(), dying.end(), [](AbstractClass* d) {
            for (int i = 0; i < TargetIndex.SortedCount; i++)
                if (TargetIndex.IndexTable[i].Data == d) return true;
            return false;
        }));
    std::vector<int> const dying_ids = [&] {
        std::vector<int> ids;
        for (AbstractClass* d : dying) ids.push_back(d->ID);
        return ids;
    }();
    Delete_Together(dying);
    ASSERT_EQ(TargetIndex.Count(), int(expected.size()));
    for (int i = 0; i < TargetIndex.Count(); i++) {
        EXPECT_EQ(TargetIndex.IndexTable[i].ID, expected[size_t(i)].first) << i;
        EXPECT_EQ(TargetIndex.IndexTable[i].Data, expected[size_t(i)].second) << i;
    }
    EXPECT_EQ(TargetIndex.SortedCount, sorted_kept);
    for (int id : dying_ids) EXPECT_FALSE(TargetIndex.Is_Present(id)) << id;
    for (auto const& [id, data] : expected) EXPECT_EQ(TargetIndex[id], data) << id;
}

// The house works out its buildables again only when the last vehicle it can no longer build goes.
TEST_F(Vehicles, TheEndOfAVehicleItsHouseCanNoLongerBuildAsksForNewBuildables) {
    // A human's house of the type's tech level: a limit of one with the vehicle owned answers -1,
    // no limit 1, a limit of 0 answers 0.
    struct Case {
        int limit;
        bool game_active;
        bool expected;
    } const cases[] = {{2147483647, true, false}, {0, true, false}, {1, true, true}, {1, false, false}};
    bool const human = Own->IsHuman;
    int const level = Tank->TechLevel;
    int const limit = Tank->BuildLimit;
    Own->IsHuman = true;
    Tank->TechLevel = Own->Static.TechLevel;
    for (Case const& c : cases) {
        UnitClass* unit = new UnitClass(Tank, Own);
        Own->IsRecalcNeeded = false;
        Tank->BuildLimit = c.limit;
        GameActive = c.game_active;
        delete unit;
        GameActive = true;
        EXPECT_EQ(Own->IsRecalcNeeded, c.expected) << "limit " << c.limit << " active " << c.game_active;
    }
    Own->IsHuman = human;
    Tank->TechLevel = level;
    Tank->BuildLimit = limit;
    Own->IsRecalcNeeded = true;
}

// A loaded animation field names whatever was saved at its address: the vehicle itself or another
// vehicle is no animation to end.
TEST_F(Vehicles, AnAnimationFieldNamingAVehicleEndsNothing) {
    UnitClass* other = new UnitClass(Tank, Own);
    UnitClass* unit = new UnitClass(Tank, Own);
    unit->BehindAnim = reinterpret_cast<AnimClass*>(other);
#if TV2_EDITION_QM
    unit->DeployAnim = reinterpret_cast<AnimClass*>(unit);
#endif
    delete unit;
    EXPECT_NE(Units.ID(other), -1);
    EXPECT_TRUE(other->IsAlive) << "not deleted as an animation";
    delete other;
}

// A vehicle is told of another's end only when a field of its own names the dying one: each
// field that may, set to it, makes the vehicle one to tell, and its Detach lets go of it; a
// vehicle holding nothing of it is passed over, and telling it would have changed not a byte.
bool Listed(DynamicVectorClass<AbstractClass*> const& list, AbstractClass const* thing) {
    for (int i = 0; i < list.Count(); ++i)
        if (list[i] == thing) return true;
    return false;
}

struct HeldField {
    char const* name;
    void (*hold)(UnitClass& holder, UnitClass* dying);
    bool (*still_held)(UnitClass const& holder, UnitClass const* dying);
};

HeldField const HELD_FIELDS[] = {
    {"Target", [](UnitClass& h, UnitClass* d) { h.Target = d; },
     [](UnitClass const& h, UnitClass const* d) { return h.Target == d; }},
    {"SuspendedTarget", [](UnitClass& h, UnitClass* d) { h.SuspendedTarget = d; },
     [](UnitClass const& h, UnitClass const* d) { return h.SuspendedTarget == d; }},
    {"Destination", [](UnitClass& h, UnitClass* d) { h.Destination = d; },
     [](UnitClass const& h, UnitClass const* d) { return h.Destination == d; }},
    {"ArchiveTarget", [](UnitClass& h, UnitClass* d) { h.ArchiveTarget = d; },
     [](UnitClass const& h, UnitClass const* d) { return h.ArchiveTarget == d; }},
    {"NextObject", [](UnitClass& h, UnitClass* d) { h.NextObject = d; },
     [](UnitClass const& h, UnitClass const* d) { return h.NextObject == d; }},
    {"EnterTarget", [](UnitClass& h, UnitClass* d) { h.EnterTarget = d; },
     [](UnitClass const& h, UnitClass const* d) { return h.EnterTarget == d; }},
    {"Follower", [](UnitClass& h, UnitClass* d) { h.Follower = d; },
     [](UnitClass const& h, UnitClass const* d) { return h.Follower == d; }},
    {"TeamNext", [](UnitClass& h, UnitClass* d) { h.TeamNext = d; },
     [](UnitClass const& h, UnitClass const* d) { return h.TeamNext == d; }},
    {"radio link",
     [](UnitClass& h, UnitClass* d) {
         ASSERT_TRUE(h.Links.Resize(1));
         h.Links[0] = d;
     },
     [](UnitClass const& h, UnitClass const* d) { return h.Links.Length() > 0 && h.Links[0] == d; }},
    {"current target", [](UnitClass& h, UnitClass* d) { h.CurrentTargets.Add(d); },
     [](UnitClass const& h, UnitClass const* d) { return Listed(h.CurrentTargets, d); }},
    {"attacked target", [](UnitClass& h, UnitClass* d) { h.AttackedTargets.Add(d); },
     [](UnitClass const& h, UnitClass const* d) { return Listed(h.AttackedTargets, d); }},
    {"navigation queue", [](UnitClass& h, UnitClass* d) { h.NavigationQueue.Add(d); },
     [](UnitClass const& h, UnitClass const* d) { return Listed(h.NavigationQueue, d); }},
};

TEST_F(Vehicles, AnEndIsToldToTheVehiclesWhoseFieldsNameTheDyingOneAndPassesTheOthers) {
    UnitClass* dying = new UnitClass(Tank, Other);
    for (HeldField const& field : HELD_FIELDS) {
        UnitClass* holder = new UnitClass(Tank, Own);
        EXPECT_FALSE(holder->Detach_Changes(dying, true)) << field.name;
        field.hold(*holder, dying);
        EXPECT_TRUE(holder->Detach_Changes(dying, true)) << field.name;
        holder->Detach(dying, true);
        EXPECT_FALSE(field.still_held(*holder, dying)) << field.name;
        delete holder;
    }

    // One that holds others, and not the dying one, keeps every byte through the notice.
    UnitClass* other = new UnitClass(Tank, Other);
    UnitClass* holder = new UnitClass(Tank, Own);
    for (HeldField const& field : HELD_FIELDS) field.hold(*holder, other);
    for (bool all : {false, true}) {
        EXPECT_FALSE(holder->Detach_Changes(dying, all));
        std::vector<unsigned char> before(sizeof(UnitClass));
        std::memcpy(before.data(), static_cast<void const*>(holder), before.size());
        holder->Detach(dying, all);
        EXPECT_EQ(std::memcmp(before.data(), static_cast<void const*>(holder), before.size()), 0) << all;
    }
    delete holder;
    delete other;
    delete dying;
}

// A vehicle's end is told to the listeners the index finds holding it, in the object list's
// order: a tracked field as it is written, an entry of a vehicle's own list once noted (as the
// engine notes each it adds, and a load all of them again), and a vehicle with a hold, which
// hands ends on to its passengers, whatever it holds. Weighed against the walk over the whole
// list, no answer differs.
TEST_F(Vehicles, AnEndIsToldToTheListenersTheIndexFindsInTheListsOrder) {
    bool const was_checked = HolderIndex::Checked();
    HolderIndex::Checked() = false;
    auto const found = [](AbstractClass const* thing) { return Object_Listening().Holders(thing); };
    using Found = std::vector<void const*>;
    UnitClass* const dying = new UnitClass(Tank, Other);
    // The houses, made first, are of a kind whose fields are not tracked: asked of every end.
    Found const houses = found(dying);
    ASSERT_EQ(houses, (Found{Own, Other}));
    std::vector<UnitClass*> holders;
    Found tracked = houses;
    Found every = houses;
    for (HeldField const& field : HELD_FIELDS) {
        UnitClass* const bystander = new UnitClass(Tank, Own);
        UnitClass* const holder = new UnitClass(Tank, Own);
        field.hold(*holder, dying);
        holders.push_back(bystander);
        holders.push_back(holder);
        std::string const name = field.name;
        bool const listed = name == "radio link" || name == "current target" || name == "attacked target" ||
                            name == "navigation queue";
        if (!listed) tracked.push_back(holder);
        every.push_back(holder);
    }
    // The lists were written raw, as a load writes them: found once noted again.
    EXPECT_EQ(found(dying), tracked);
    Refile_Object_Listeners();
    EXPECT_EQ(found(dying), every);

    // The list reordered, as a load restores it: the places follow the list.
    int const first = ObjectPtrTracker.ID(holders[1]);
    int const last = ObjectPtrTracker.ID(holders.back());
    ASSERT_GE(first, 0);
    ASSERT_GE(last, 0);
    std::swap(ObjectPtrTracker[first], ObjectPtrTracker[last]);
    Refile_Object_Listeners();
    Found swapped = every;
    std::swap(swapped[houses.size()], swapped.back());
    EXPECT_EQ(found(dying), swapped);

    // A vehicle with a passenger aboard is asked of every end while the hold is full.
    UnitClass* const rider = new UnitClass(Tank, Own);
    UnitClass* const carrier = holders[0];
    carrier->Cargo.Attach(rider);
    EXPECT_EQ(found(rider), (Found{Own, Other, carrier}));
    Found carried = swapped;
    carried.insert(carried.begin() + long(houses.size()), carrier);
    EXPECT_EQ(found(dying), carried);
    carrier->Cargo.Detach_Object();
    EXPECT_EQ(found(rider), houses);
    delete rider;

    // Told under the check, every holder lets go of it and no answer differs from the walk.
    HolderIndex::Checked() = true;
    delete dying;
    for (size_t i = 0; i < std::size(HELD_FIELDS); ++i)
        EXPECT_FALSE(HELD_FIELDS[i].still_held(*holders[2 * i + 1], dying)) << HELD_FIELDS[i].name;
    HolderIndex::Checked() = was_checked;
    for (UnitClass* unit : holders) delete unit;
}

// Every pointer field of a vehicle whose naming the dying one makes the vehicle one to tell is
// filed again by a load: set raw, as a load's image sets it, and filed again, the index finds its
// holder. So a field that may name an object and is neither tracked nor filed by the load fails
// here. Fields naming what never ends through the object list (a house, a type, a tag, a team, an
// animation, a time warp) are passed over.
TEST_F(Vehicles, EveryFieldNamingADyingObjectIsFiledAgainByALoad) {
    SavedMapStruct const* const map = Saved_Map("UnitClass");
    ASSERT_NE(map, nullptr);
    SavedFieldStruct const* const fields = Saved_Fields(map);
    ASSERT_NE(fields, nullptr);
    UnitClass* const dying = new UnitClass(Tank, Other);
    UnitClass* const holder = new UnitClass(Tank, Own);
    unsigned char* const bytes = reinterpret_cast<unsigned char*>(holder);
    auto const at = [bytes](void const* field) { return size_t(static_cast<unsigned char const*>(field) - bytes); };
    std::vector<size_t> const passed = {
        at(&holder->House),     at(&holder->Class),     at(&holder->AttachedTag),      at(&holder->Team),
        at(&holder->OldTeam),   at(&holder->BehindAnim), at(&holder->DisguisedAsHouse), at(&holder->TemporalTargetOf),
#if TV2_EDITION_QM
        at(&holder->OwnerBeforeControl), at(&holder->ControllingHouse), at(&holder->DrainAnim),
        at(&holder->MindControlRingAnim), at(&holder->DeployAnim),      at(&holder->Parachute),
#endif
    };
    int checked = 0;
    for (unsigned i = 0; i < map->Count; ++i) {
        if (fields[i].Kind != SAVED_POINTER) continue;
        for (size_t offset = fields[i].Offset; offset + sizeof(void*) <= size_t(fields[i].Offset) + fields[i].Size;
             offset += sizeof(void*)) {
            if (std::find(passed.begin(), passed.end(), offset) != passed.end()) continue;
            unsigned char kept[sizeof(void*)];
            std::memcpy(kept, bytes + offset, sizeof kept);
            void const* const word = dying;
            std::memcpy(bytes + offset, &word, sizeof word);
            if (holder->Detach_Changes(dying, true)) {
                checked++;
                Refile_Object_Listeners();
                std::vector<void const*> const holders = Object_Listening().Holders(dying);
                EXPECT_NE(std::find(holders.begin(), holders.end(), holder), holders.end())
                    << "the field at +" << offset << " names the dying one unfiled";
            }
            std::memcpy(bytes + offset, kept, sizeof kept);
            Refile_Object_Listeners();
        }
    }
    // Among them the targets, destinations, links to others and the hold.
    EXPECT_GE(checked, 15);
    delete holder;
    delete dying;
}

TEST_F(Vehicles, TheSmallAnswers) {
    UnitClass* unit = Place(20, 20);
#if TV2_EDITION_QM
    // The expansion's vehicle question has a slot of its own.
    EXPECT_TRUE(unit->IsStrange());
    Tank->NonVehicle = true;
    EXPECT_FALSE(unit->IsStrange());
    EXPECT_TRUE(unit->Considered_Vehicle()) << "on the ground, not underground";
#else
    EXPECT_TRUE(unit->Considered_Vehicle());
    Tank->NonVehicle = true;
    EXPECT_FALSE(unit->Considered_Vehicle());
#endif
    EXPECT_FALSE(unit->IsUnderEMP());
    unit->DeathCounter = 0;
    EXPECT_TRUE(unit->IsUnderEMP());
    unit->PrimaryFacing.Set(DirType{0x4000, 0});
    unit->SecondaryFacing.Set(DirType{0x8000, 0});
    EXPECT_EQ(unit->Turret_Facing().Raw, 0x4000);
    Tank->Turret = true;
    EXPECT_EQ(unit->Turret_Facing().Raw, 0x8000);
    EXPECT_EQ(unit->Fetch_RTTI(), RTTI_UNIT);
    EXPECT_EQ(unit->Class_Of(), Tank);
    // Placing turns the turret to the given facing.
    UnitClass* other = new UnitClass(Tank, Own);
    ASSERT_TRUE(other->Unlimbo(Centre(22, 20), DirType{0x2000, 0}));
    EXPECT_EQ(other->SecondaryFacing.Current().Raw, 0x2000);
}

// A dying vehicle leaves Units, drops out of a holder's Follower and leaves its team.
TEST_F(Vehicles, ADeletedCarriageLeavesItsLeader) {
    UnitClass* lead = Place(20, 20);
    UnitClass* car = Place(21, 20);
    lead->Follower = car;
    car->IsFollower = true;
    TeamClass team;
    car->Team = &team;
    team.Member = car;
    team.Total = 1;
    delete car;
    EXPECT_EQ(lead->Follower, nullptr);
    EXPECT_EQ(Units.Count(), 1);
    EXPECT_EQ(team.Member, nullptr) << "out of its team";
    EXPECT_EQ(team.Total, 0);
}

TEST_F(Vehicles, ACarriedFlagGoesDownWhenTheVehicleLeavesTheMap) {
    UnitClass* unit = Place(20, 20);
    unit->FlagHouse = Houses.ID(Other);
    EXPECT_TRUE(unit->Limbo());
    EXPECT_EQ(unit->FlagHouse, -1);
    // The flag stands on the cell the vehicle left.
    EXPECT_EQ(Other->FlagHolder, &Map[Cell(20, 20)]);
    EXPECT_NE(Map[Cell(20, 20)].Flags & CellClass::FLAG_HOUSE_FLAG, 0u);
}

// ---- map lines ----

struct OldCell {
    int Number;
    int X, Y;
    int MapWidth, MapHeight;
};

TEST_F(Vehicles, AnOldFormatLineNamesOneCellNumber) {
    NewINIFormat = 3;
    for (OldCell const& c : {OldCell{4102, 6, 32, 30, 30}, OldCell{8300, 108, 64, 60, 60}}) {
        SCOPED_TRACE(c.Number);
        while (Units.Count() > 0) delete Units[0];
        Map_Of(c.MapWidth, c.MapHeight);
        Read_Lines("0=Ownland,VTANK,256," + std::to_string(c.Number) + ",64,Guard,None\n");
        ASSERT_EQ(Units.Count(), 1);
        EXPECT_EQ(Units[0]->Get_Cell(), Cell(short(c.X), short(c.Y)));
        EXPECT_EQ(Units[0]->Center_Coord().X, c.X * 256 + 128);
        EXPECT_EQ(Units[0]->PrimaryFacing.Current().Raw, 64 * 256);
    }
}

struct HealthCase {
    int Health;
    int Strength;
};

// 300 × h / 256, truncated; above 297 is full, 0 and 1 become 1.
TEST_F(Vehicles, TheHealthFieldScalesTheStrength) {
    for (HealthCase const& c : {HealthCase{256, 300}, HealthCase{255, 300}, HealthCase{254, 297},
                                HealthCase{128, 150}, HealthCase{1, 1}, HealthCase{0, 1}}) {
        SCOPED_TRACE(c.Health);
        while (Units.Count() > 0) delete Units[0];
        Read_Lines("0=Ownland,VTANK," + std::to_string(c.Health) + ",20,20,0,Guard,None,0,-1,0,-1,1,1\n");
        ASSERT_EQ(Units.Count(), 1);
        EXPECT_EQ(Units[0]->Strength, c.Health == 256 ? 300 : c.Strength);
        EXPECT_EQ(Units[0]->PredictedStrength, Units[0]->Strength);
    }
}

// An unknown house or type, a short line, or a cell off the map: nothing is placed. The lines
// off the map are said in one line, however many.
TEST_F(Vehicles, AnUnknownHouseOrTypeOrACellOffTheMapSkipsTheLine) {
    testing::internal::CaptureStderr();
    Read_Lines("0=Nowhere,VTANK,256,20,20,0,Guard,None\n"
               "1=Ownland,NOSUCH,256,20,21,0,Guard,None\n"
               "2=Otherland,VWAGON,256,20,22,0,Guard,None\n"
               "3=Ownland,VTANK\n"
               "4=Ownland,VTANK,256,0,0,0,Guard,None\n"
               "5=Ownland,VTANK,256,-5,40000,0,Guard,None\n");
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("map: [Units] 2 lines name no cell of the map (the first 4); skipped\n"),
              std::string::npos)
        << said;
    ASSERT_EQ(&Map[Cell(0, 0)], &MapClass::Invalid_Cell()) << "a cell off the map";
    ASSERT_EQ(Units.Count(), 1);
    EXPECT_EQ(Units[0]->Class, Wagon);
    EXPECT_EQ(Units[0]->House, Other);
}

// Without its last six fields the line keeps what the vehicle was made with and adds no follower.
TEST_F(Vehicles, AShortLineKeepsTheMadeValues) {
    Read_Lines("0=Ownland,VTANK,256,20,20,0,Guard,None\n"
               "1=Ownland,VTANK,256,21,20,0,Guard,None,0,3,0,-1,0,0\n");
    ASSERT_EQ(Units.Count(), 2);
    UnitClass const fresh(Tank, Own);
    EXPECT_EQ(Units[0]->Veterancy.To_Integer(), fresh.Veterancy.To_Integer());
    EXPECT_EQ(Units[0]->GroupNumber, fresh.GroupNumber);
    EXPECT_FALSE(Units[0]->OnBridge);
    EXPECT_EQ(Units[0]->RecruitableA, fresh.RecruitableA);
    EXPECT_EQ(Units[0]->RecruitableB, fresh.RecruitableB);
    EXPECT_EQ(Units[0]->Follower, nullptr);
    EXPECT_EQ(Units[1]->GroupNumber, 3);
    EXPECT_FALSE(Units[1]->RecruitableA);
}

// Values are collected per line that has the field and handed out by position in Units.
TEST_F(Vehicles, FollowersAreJoinedByPosition) {
    std::string lines = "0=Ownland,VTANK,256,20,20,0,Guard,None\n"
                        "1=Ownland,VTANK,256,21,20,0,Guard,None,0,-1,0,5,1,1\n";
    for (int i = 2; i < 6; ++i)
        lines += std::to_string(i) + "=Ownland,VWAGON,256," + std::to_string(20 + i) + ",20,0,Guard,None\n";
    Read_Lines(lines);
    ASSERT_EQ(Units.Count(), 6);
    EXPECT_EQ(Units[0]->Follower, Units[5]);
    EXPECT_TRUE(Units[5]->IsFollower);
    for (int i = 1; i < 6; ++i) EXPECT_EQ(Units[i]->Follower, nullptr) << i;
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(Units[i]->IsFollower) << i;
}

TEST_F(Vehicles, AnOutOfRangeFollowerAndNoFollowerFieldsLinkNothing) {
    Read_Lines("0=Ownland,VTANK,256,20,20,0,Guard,None,0,-1,0,9,1,1\n"
               "1=Ownland,VTANK,256,21,20,0,Guard,None,0,-1,0,-1,1,1\n"
               "2=Ownland,VTANK,256,22,20,0,Guard,None\n");
    ASSERT_EQ(Units.Count(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Units[i]->Follower, nullptr) << i;
        EXPECT_FALSE(Units[i]->IsFollower) << i;
    }
}

// A line whose placement fails still hands its follower value on, so the positions line up.
TEST_F(Vehicles, AFailedPlacementKeepsItsFollowerValue) {
    Read_Lines("0=Ownland,VTANK,256,20,20,0,Guard,None,0,-1,0,2,1,1\n"
               "1=Ownland,VTANK,256,20,20,0,Guard,None,0,-1,0,1,1,1\n"
               "2=Ownland,VTANK,256,22,20,0,Guard,None,0,-1,0,-1,1,1\n");
    // The second line's cell is taken: two vehicles stand, and the values are 2, 1, -1.
    ASSERT_EQ(Units.Count(), 2);
    EXPECT_EQ(Units[0]->Follower, nullptr); // 2 is past the last position
    EXPECT_EQ(Units[1]->Follower, Units[1]);
}

// Two lines naming each other, or a longer ring: the link that closes it is cut with a line, so
// the train's walks end. A vehicle following itself stays as the lines say.
TEST_F(Vehicles, FollowersThatLoopAreCutWhereTheLoopCloses) {
    testing::internal::CaptureStderr();
    Read_Lines("0=Ownland,VTANK,256,20,20,0,Guard,None,0,-1,0,1,1,1\n"
               "1=Ownland,VTANK,256,22,20,0,Guard,None,0,-1,0,0,1,1\n"
               "2=Ownland,VTANK,256,24,20,0,Guard,None,0,-1,0,3,1,1\n"
               "3=Ownland,VTANK,256,26,20,0,Guard,None,0,-1,0,4,1,1\n"
               "4=Ownland,VTANK,256,28,20,0,Guard,None,0,-1,0,2,1,1\n");
    std::string const log = testing::internal::GetCapturedStderr();
    ASSERT_EQ(Units.Count(), 5);
    EXPECT_EQ(Units[0]->Follower, Units[1]);
    EXPECT_EQ(Units[1]->Follower, nullptr);
    EXPECT_EQ(Units[2]->Follower, Units[3]);
    EXPECT_EQ(Units[3]->Follower, Units[4]);
    EXPECT_EQ(Units[4]->Follower, nullptr);
    EXPECT_NE(log.find("[Units] the follower 0 of position 1 leads back to it; not linked"),
              std::string::npos)
        << log;
    EXPECT_NE(log.find("[Units] the follower 2 of position 4 leads back to it; not linked"),
              std::string::npos)
        << log;
    // Every chain now ends within the vehicles there are.
    for (int i = 0; i < Units.Count(); ++i) {
        int length = 0;
        for (UnitClass const* at = Units[i]; at != nullptr; at = at->Follower)
            ASSERT_LE(++length, Units.Count());
    }
}

// The follower field counts the vehicles written, as the reader joins them by position: a
// vehicle out of play before the follower does not shift it.
TEST_F(Vehicles, AWrittenTrainReadsBackAsTheSameTrain) {
    new UnitClass(Tank, Own); // never placed, so never written
    UnitClass* a = Place(20, 20);
    UnitClass* b = Place(22, 20, Wagon);
    a->Follower = b;
    b->IsFollower = true;
    std::string const first = Written();
    EXPECT_NE(first.find("1=Ownland,VTANK,256,20,20,0,"), std::string::npos) << first;
    EXPECT_NE(first.find(",0,-1,0,1,1,1\n2=Ownland,VWAGON"), std::string::npos) << first;
    while (Units.Count() > 0) delete Units[Units.Count() - 1];
    Read_Lines(first);
    ASSERT_EQ(Units.Count(), 2);
    EXPECT_EQ(Units[0]->Follower, Units[1]);
    EXPECT_TRUE(Units[1]->IsFollower);
    EXPECT_EQ(Units[1]->Class, Wagon);
}

TEST_F(Vehicles, WrittenLinesSkipVehiclesInLimboAndKeepTheirListIndex) {
    UnitClass* a = Place(20, 20);
    new UnitClass(Tank, Own); // never placed
    UnitClass* c = Place(22, 21, Wagon, Other);
    a->Mission = MISSION_GUARD;
    c->Mission = MISSION_GUARD;
    a->Follower = c;
    c->IsFollower = true;
    c->GroupNumber = 4;
    c->PrimaryFacing.Set(DirType{0x4000, 0});
    c->Strength = 50;
    // The follower field gives the follower's place among the lines written.
    EXPECT_EQ(Written(), "0=Ownland,VTANK,256,20,20,0,Guard,None,0,-1,0,1,1,1\n"
                         "2=Otherland,VWAGON,128,22,21,64,Guard,None,0,4,0,-1,1,1\n");
}

// Written, read into a fresh game and written again, the lines come back byte for byte, and an
// outside reader splits each into the fourteen fields.
TEST_F(Vehicles, WriteReadWriteGivesEqualLinesThatConfigparserSplitsInFourteen) {
    UnitClass* a = Place(20, 20);
    UnitClass* b = Place(21, 22, Wagon, Other);
    UnitClass* c = Place(23, 20);
    for (UnitClass* u : {a, b, c}) u->Mission = MISSION_GUARD;
    a->Follower = b;
    b->IsFollower = true;
    // Half of 100 is 128 in 256ths and back: a strength the lines carry without loss.
    b->Strength = 50;
    b->GroupNumber = 2;
    b->RecruitableB = false;
    b->PrimaryFacing.Set(DirType{0xC000, 0});
    std::string const first = Written();
    while (Units.Count() > 0) delete Units[0];
    Read_Lines(first);
    ASSERT_EQ(Units.Count(), 3);
    EXPECT_EQ(Units[0]->Follower, Units[1]);
    EXPECT_TRUE(Units[1]->IsFollower);
    EXPECT_EQ(Written(), first);

    tv2test::TempDir dir;
    std::string const file = dir.write("units.ini", "[Units]\n" + first);
    tv2test::ChildResult const run =
        tv2test::run_child({"/usr/bin/python3", "-c",
                            "import configparser,sys\n"
                            "c=configparser.ConfigParser()\n"
                            "c.read(sys.argv[1])\n"
                            "print(' '.join(str(len(v.split(','))) for k,v in c['Units'].items()))",
                            file});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "14 14 14\n");
}

// A line longer than 127 characters is read as its first 127.
TEST_F(Vehicles, ALineIsReadAsItsFirst127Characters) {
    std::string line = "0=Ownland,VTANK,256,20,20,0,Guard,None,0,7,0,-1,1,1";
    line += std::string(200, '9');
    Read_Lines(line + "\n");
    ASSERT_EQ(Units.Count(), 1);
    EXPECT_EQ(Units[0]->GroupNumber, 7);
}

// ---- trains change sides together ----

TEST_F(Vehicles, CapturingTheLeaderCapturesItsFollowerWhichKeepsFollowing) {
    UnitClass* lead = Place(20, 20);
    UnitClass* car = Place(21, 20);
    lead->Follower = car;
    car->IsFollower = true;
    EXPECT_FALSE(lead->Captured(Own, false));
    lead->Captured(Other, false);
    EXPECT_EQ(lead->Follower, car);
    EXPECT_TRUE(car->IsFollower);
    EXPECT_FALSE(lead->IsFollower);
}

// ---- the checksum ----

TEST_F(Vehicles, TheChecksumFeedsTheFootPartThenTheVehicleRowsInOrder) {
    UnitClass* unit = Place(20, 20);
    UnitClass* car = Place(21, 20);
    auto expected = [](UnitClass const& u, bool follower) {
        CRCEngine crc;
        u.FootClass::Compute_CRC(crc);
        crc(int(RTTI_UNITTYPE));
        crc(u.Class->Fetch_ID());
        if (follower) crc(u.Follower->Fetch_ID());
        crc(u.FlagHouse);
        crc(u.IsFollower);
        crc(u.IsDumping);
        crc(u.IsHarvesting);
#if TV2_EDITION_QM
        crc(u.LocomotorImbued);
#endif
        return crc.Value();
    };
    auto actual = [](UnitClass const& u) {
        CRCEngine crc;
        u.Compute_CRC(crc);
        return crc.Value();
    };
    EXPECT_EQ(actual(*unit), expected(*unit, false));
    unit->Follower = car;
    unit->FlagHouse = 1;
    unit->IsHarvesting = true;
    EXPECT_EQ(actual(*unit), expected(*unit, true));
    // Members outside the rows leave it as it is.
    unsigned const before = actual(*unit);
    unit->VisceroidDir = 3;
    unit->PassengersToKeep = 2;
    EXPECT_EQ(actual(*unit), before);
    unit->IsDumping = true;
    EXPECT_NE(actual(*unit), before);
}

// ---- the saved record ----

struct VehicleRecord : Vehicles, ::testing::WithParamInterface<bool> {};

void Set_Vehicle_Members(UnitClass& unit, UnitClass* follower) {
    unit.FireAnimCounter = 3;
    unit.Follower = follower;
    unit.FlagHouse = 1;
    unit.IsFollower = true;
    unit.IsDumping = true;
    unit.IsHarvesting = true;
    unit.IsDrawingVoxel = true;
    unit.VisceroidDir = 5;
    unit.DeathCounter = 12;
    unit.IsDeployed = true;
#if TV2_EDITION_QM
    unit.IsDeploying = true;
    unit.IsUndeploying = true;
#endif
    unit.PassengersToKeep = 2;
    unit.IsForcedDestination = true;
    unit.EnterTarget = follower;
    unit.DockSlot = 4;
    std::snprintf(unit.NameBuffer, sizeof unit.NameBuffer, "%s", "Named Vehicle");
}

TEST_P(VehicleRecord, ATripKeepsEveryMember) {
    UnitClass* unit = Place(20, 20);
    UnitClass* car = Place(21, 20);
    Set_Vehicle_Members(*unit, car);
    bool const windows = GetParam();
    Bytes const bytes = tv2test::Saved_In(windows, [&](IStream* s) { return unit->Save(s, FALSE); });
    UnitClass* loaded = new UnitClass();
    EXPECT_EQ(loaded->Follower, nullptr);
    ASSERT_EQ(tv2test::Loaded_In(bytes, windows, [&](IStream* s) { return loaded->Load(s); }), S_OK);
    // The Windows layout names a pointer by a 32-bit id.
    auto const old = [&](void const* pointer) {
        return windows ? LONGLONG(tv2port::pointer_id(pointer))
                       : LONGLONG(reinterpret_cast<uintptr_t>(pointer));
    };
    for (void* thing : {static_cast<void*>(car), static_cast<void*>(Own), static_cast<void*>(Tank)})
        Swizzler.Here_I_Am(old(thing), thing);
    Swizzler.Process_Tables();
    EXPECT_EQ(loaded->Class, Tank);
    EXPECT_EQ(loaded->Follower, car);
    EXPECT_EQ(loaded->House, Own);
    EXPECT_EQ(loaded->FireAnimCounter, 3);
    EXPECT_EQ(loaded->FlagHouse, 1);
    EXPECT_TRUE(loaded->IsFollower);
    EXPECT_TRUE(loaded->IsDumping);
    EXPECT_TRUE(loaded->IsHarvesting);
    EXPECT_TRUE(loaded->IsDrawingVoxel);
    EXPECT_EQ(loaded->VisceroidDir, 5);
    EXPECT_EQ(loaded->DeathCounter, 12);
    EXPECT_TRUE(loaded->IsDeployed);
#if TV2_EDITION_QM
    EXPECT_TRUE(loaded->IsDeploying);
    EXPECT_TRUE(loaded->IsUndeploying);
#endif
    EXPECT_EQ(loaded->PassengersToKeep, 2);
    EXPECT_TRUE(loaded->IsForcedDestination);
    EXPECT_EQ(loaded->EnterTarget, car);
    EXPECT_EQ(loaded->DockSlot, 4);
    EXPECT_STREQ(loaded->NameBuffer, "Named Vehicle");
    EXPECT_EQ(loaded->Bolt, nullptr);
    EXPECT_EQ(loaded->Strength, 300);
    unit->Follower = nullptr;
    loaded->Follower = nullptr;
    unit->EnterTarget = nullptr;
    loaded->EnterTarget = nullptr;
}

INSTANTIATE_TEST_SUITE_P(Layouts, VehicleRecord, ::testing::Values(false, true),
                         [](::testing::TestParamInfo<bool> const& info) {
                             return info.param ? std::string("Windows") : std::string("Native");
                         });

// Every prefix of a record fails cleanly (or, whole, loads), and leaves no fix-up behind.
// The route and the queue name another vehicle, which this load never meets: a cut load keeps no
// address of the saving run in either list.
TEST_F(Vehicles, ARecordCutAnywhereLoadsWithoutFault) {
    UnitClass* unit = Place(20, 20);
    UnitClass* other = Place(21, 20);
    Set_Vehicle_Members(*unit, nullptr);
    unit->PlannedRoute.Add(other);
    unit->NavigationQueue.Add(other);
    unit->NavigationQueue.Add(other);
    Bytes const bytes = tv2test::Saved_In(false, [&](IStream* s) { return unit->Save(s, FALSE); });
    ASSERT_GT(bytes.size(), 100u);
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        Bytes const part(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
        UnitClass* loaded = new UnitClass();
        HRESULT const result = tv2test::Loaded_In(part, false, [&](IStream* s) { return loaded->Load(s); });
        EXPECT_TRUE(FAILED(result)) << cut;
        Swizzler.Process_Tables();
        for (int i = 0; i < loaded->PlannedRoute.Count(); ++i)
            EXPECT_EQ(loaded->PlannedRoute[i], nullptr) << cut;
        for (int i = 0; i < loaded->NavigationQueue.Count(); ++i)
            EXPECT_EQ(loaded->NavigationQueue[i], nullptr) << cut;
        Swizzler.Reset();
        delete loaded;
    }
    unit->PlannedRoute.Clear();
    unit->NavigationQueue.Clear();
}

// Ends the things together, as a scenario's clearing does, or as the end of a frame ends the
// ones killed in it.
void End_Together(std::vector<AbstractClass*> const& dying, bool clearing) {
    if (clearing) {
        ++ScenarioInit;
        Delete_Together(dying);
        --ScenarioInit;
        return;
    }
    for (AbstractClass* thing : dying) {
        static_cast<UnitClass*>(thing)->IsAlive = false;
        ObjectsToDelete.Add(thing);
    }
    Process_Deferred_Deletion();
}

// A vehicle that writes down each end it is told of that it holds as its target, "name:ended".
// Names go by address: an ending vehicle is a plain vehicle by the time it is heard of.
class NoticingVehicle : public UnitClass {
public:
    NoticingVehicle(UnitTypeClass* type, HouseClass* house, char name, std::string& notes,
                    std::map<void const*, char>& names)
        : UnitClass(type, house), Notes(notes), Names(names) {
        Names[this] = name;
    }
    void Detach(AbstractClass const* thing, bool all) override {
        if (Target == thing && thing != nullptr) {
            if (!Notes.empty()) Notes += ' ';
            Notes += Names[this];
            Notes += ':';
            Notes += Names[thing];
        }
        UnitClass::Detach(thing, all);
    }
    std::string& Notes;
    std::map<void const*, char>& Names;
};

// Twenty thousand vehicles ended together, as a scenario's clearing and the end of a frame end
// them, leave every list in one pass: the list entries looked at, the holders looked over and
// told, stay a small multiple of their number (one by one, each would walk the object lists the
// others are still on and tell each of the others, some 200 million entries).
TEST_F(Vehicles, ManyVehiclesEndedTogetherLeaveInWorkLinearInTheirNumber) {
    constexpr int COUNT = 20000;
    for (bool clearing : {true, false}) {
        int const objects = Objects.Count();
        int const units = Units.Count();
        // The houses listen on the objects' list too.
        int const listeners = ObjectPtrTracker.Count();
        std::vector<AbstractClass*> made;
        made.reserve(COUNT);
        for (int i = 0; i < COUNT; ++i) made.push_back(new UnitClass(i % 2 == 0 ? Tank : Wagon, Own));
        // Each the next one's target, as vehicles in a fight hold each other.
        for (int i = 0; i + 1 < COUNT; ++i)
            static_cast<UnitClass*>(made[size_t(i)])->Target = made[size_t(i) + 1];
        unsigned long long const before = ObjectsLeaving::Entries_Visited;
        if (clearing) {
            ++ScenarioInit;
            Delete_Together(made);
            --ScenarioInit;
        } else {
            // What a frame's deletions leave to its end; each one's own notice went with its kill.
            for (AbstractClass* thing : made) {
                static_cast<UnitClass*>(thing)->IsAlive = false;
                ObjectsToDelete.Add(thing);
            }
            Process_Deferred_Deletion();
        }
        unsigned long long const visited = ObjectsLeaving::Entries_Visited - before;
        EXPECT_LE(visited, 512ull * COUNT) << (clearing ? "clearing" : "end of frame");
        EXPECT_EQ(Units.Count(), units);
        EXPECT_EQ(Objects.Count(), objects);
        EXPECT_EQ(Feet.Count(), units);
        EXPECT_EQ(Technos.Count(), units);
        EXPECT_EQ(ObjectsToDelete.Count(), 0);
        EXPECT_EQ(ObjectPtrTracker.Count(), listeners);
    }
}

// A map file's lines whose vehicles cannot be placed (cells off the map) among lines that place
// hundreds: the vehicles made for them go together after the section, so the work stays a small
// multiple of the lines (one by one, each would have told every placed vehicle of its end: some
// two million notices here). The placed ones keep their lines' order.
TEST_F(Vehicles, RefusedLinesAmongManyPlacedOnesCostWorkLinearInTheLines) {
    constexpr int PLACED = 600, REFUSED = 3000;
    std::vector<Cell> cells;
    for (int y = 0; y < 64 && int(cells.size()) < PLACED; ++y)
        for (int x = 0; x < 64 && int(cells.size()) < PLACED; ++x)
            if (&Map[Cell(short(x), short(y))] != &MapClass::Invalid_Cell())
                cells.emplace_back(short(x), short(y));
    ASSERT_EQ(int(cells.size()), PLACED);
    std::string lines;
    for (int i = 0; i < PLACED + REFUSED; ++i) {
        bool const placed = i % 6 == 0;
        Cell const at = placed ? cells[size_t(i / 6)] : Cell(short(600 + i % 200), 700);
        lines += std::to_string(i) + "=Ownland,VTANK,256," + std::to_string(at.X) + "," +
                 std::to_string(at.Y) + ",0,Guard,None,0,-1,0,-1,1,1\n";
    }
    unsigned long long const before = ObjectsLeaving::Entries_Visited;
    testing::internal::CaptureStderr();
    Read_Lines(lines);
    testing::internal::GetCapturedStderr();
    unsigned long long const visited = ObjectsLeaving::Entries_Visited - before;
    EXPECT_LE(visited, 64ull * (PLACED + REFUSED));
    ASSERT_EQ(Units.Count(), PLACED);
    for (int i = 0; i < PLACED; ++i) {
        ASSERT_FALSE(Units[i]->IsInLimbo) << i;
        EXPECT_EQ(Units[i]->Get_Cell(), cells[size_t(i)]) << i;
    }
}

// Vehicles that end together are told of the ends of what they hold as they would have been one
// by one: one that ends first hears of nothing after it, one that ends later hears of an earlier
// end in its turn among the vehicles that stay.
TEST_F(Vehicles, VehiclesEndingTogetherHearOfWhatTheyHoldInTheOrderOneByOneGives) {
    for (bool clearing : {true, false}) {
        std::string notes;
        std::map<void const*, char> names;
        // The object list's order: a, s, c, t, b.
        auto* a = new NoticingVehicle(Tank, Own, 'a', notes, names);
        auto* s = new NoticingVehicle(Tank, Other, 's', notes, names);
        auto* c = new NoticingVehicle(Tank, Own, 'c', notes, names);
        auto* t = new NoticingVehicle(Tank, Other, 't', notes, names);
        auto* b = new NoticingVehicle(Wagon, Own, 'b', notes, names);
        a->Target = c;
        c->Target = a;
        s->Target = a;
        t->Target = c;
        b->Target = b;
        std::vector<AbstractClass*> const dying{a, b, c};
        End_Together(dying, clearing);
        // a ends: s and then c, in the list's order; b ends unheard; c ends: t, not a, gone already.
        EXPECT_EQ(notes, "s:a c:a t:c") << (clearing ? "clearing" : "end of frame");
        EXPECT_EQ(s->Target, nullptr);
        EXPECT_EQ(t->Target, nullptr);
        EXPECT_EQ(Units.Count(), 2);
        delete s;
        delete t;
    }
}

// A vehicle made in a block that held another vehicle's address in every word, as a reused
// block may: what its constructor never writes (the padding between fields) still names the other.
// It counts the notices of that other's end it is given.
void const* Stale_Word = nullptr;
int Stale_Told = 0;

class StaleVehicle : public UnitClass {
public:
    using UnitClass::UnitClass;
    static void* operator new(size_t size);
    static void operator delete(void* block) { ::operator delete(block); }
    void Detach(AbstractClass const* thing, bool all) override {
        if (thing != nullptr && thing == Stale_Word) Stale_Told++;
        UnitClass::Detach(thing, all);
    }
};

// A vehicle at an address that is a multiple of 256.
class AlignedVehicle : public UnitClass {
public:
    using UnitClass::UnitClass;
    static void* operator new(size_t size) { return ::operator new(size, std::align_val_t(256)); }
    static void operator delete(void* block) { ::operator delete(block, std::align_val_t(256)); }
};

// Out of line, so that the block's words are really written before the constructor runs.
__attribute__((noinline)) void* StaleVehicle::operator new(size_t size) {
    void* const block = ::operator new(size);
    for (size_t at = 0; at + sizeof(void*) <= size; at += sizeof(void*))
        std::memcpy(static_cast<unsigned char*>(block) + at, &Stale_Word, sizeof(void*));
    return block;
}

// Ending together, a vehicle is told of another's end only when one of its fields names it:
// the padding of its image is never taken for a pointer.
TEST_F(Vehicles, AnEndIsToldOnlyToThoseWhoseFieldsNameIt) {
    for (bool clearing : {true, false}) {
        // The other vehicle at an address whose lowest byte is 0: a word of the image whose first
        // byte a constructor set to false and whose other bytes are padding then names it.
        UnitClass* const other = new AlignedVehicle(Tank, Own);
        ASSERT_EQ(reinterpret_cast<uintptr_t>(other) & 0xFF, 0u);
        Stale_Word = other;
        Stale_Told = 0;
        UnitClass* const stale = new StaleVehicle(Tank, Own);
        // Words of the image that its constructors only began to write still name the other.
        int naming = 0;
        for (size_t at = 0; at + sizeof(void*) <= sizeof(UnitClass); at += sizeof(void*)) {
            void const* word = nullptr;
            std::memcpy(&word, reinterpret_cast<unsigned char const*>(stale) + at, sizeof word);
            if (word == other) naming++;
        }
        ASSERT_GT(naming, 0);
        std::vector<AbstractClass*> const dying{other, stale};
        End_Together(dying, clearing);
        EXPECT_EQ(Stale_Told, 0) << (clearing ? "clearing" : "end of frame");
        Stale_Word = nullptr;
    }
}

// A frame that kills hundreds: each is told to all as it dies and all are freed at the frame's
// end. One of them is then on no list the notices cleared (the object lists, the logic layer, the
// ground layer, its cell, the deletion list, the listeners) and no survivor still names it.
TEST_F(Vehicles, AVehicleKilledAmongManyInOneFrameIsGoneFromEveryListItWasOn) {
    Map_Of(64, 64);
    std::vector<UnitClass*> placed;
    for (int y = 2; y < 62; y += 2)
        for (int x = 2; x < 62; x += 2) {
            UnitClass* unit = Place(x, y, nullptr, (x + y) % 4 == 0 ? Own : Other);
            Logic.Submit(unit, false);
            placed.push_back(unit);
        }
    ASSERT_GE(placed.size(), 800u);
    // Every third one dies; each survivor aims at a dying one, as the fight had it.
    std::vector<UnitClass*> dying, staying;
    for (size_t i = 0; i < placed.size(); ++i) (i % 3 == 0 ? dying : staying).push_back(placed[i]);
    UnitClass* const victim = dying[dying.size() / 2];
    Cell const victim_cell = victim->Get_Cell();
    for (size_t i = 0; i < staying.size(); ++i) {
        staying[i]->Target = dying[i % dying.size()];
        staying[i]->ArchiveTarget = victim;
    }
    int const listeners = ObjectPtrTracker.Count();
    for (UnitClass* unit : dying) unit->Delete_Me();
    EXPECT_EQ(ObjectsToDelete.Count(), int(dying.size()));
    Process_Deferred_Deletion();

    auto const absent = [victim](auto const& list) {
        for (int i = 0; i < list.Count(); ++i)
            if (static_cast<void const*>(list[i]) == static_cast<void const*>(victim)) return false;
        return true;
    };
    EXPECT_TRUE(absent(ObjectPtrTracker));
    EXPECT_TRUE(absent(AbstractTypePtrTracker));
    EXPECT_TRUE(absent(TagPtrTracker));
    EXPECT_TRUE(absent(ObjectsToDelete));
    EXPECT_TRUE(absent(Objects));
    EXPECT_TRUE(absent(Technos));
    EXPECT_TRUE(absent(Feet));
    EXPECT_TRUE(absent(Units));
    EXPECT_TRUE(absent(Logic));
    for (LayerClass const& layer : DisplayClass::Layer) EXPECT_TRUE(absent(layer));
    for (ObjectClass const* at = Map[victim_cell].OccupierPtr; at != nullptr; at = at->NextObject)
        EXPECT_NE(static_cast<void const*>(at), static_cast<void const*>(victim));
    EXPECT_EQ(ObjectPtrTracker.Count(), listeners - int(dying.size()));
    EXPECT_EQ(Units.Count(), int(staying.size()));
    for (UnitClass const* unit : staying) {
        EXPECT_EQ(unit->Target, nullptr);
        EXPECT_NE(static_cast<void const*>(unit->ArchiveTarget), static_cast<void const*>(victim));
        EXPECT_TRUE(Units.ID(const_cast<UnitClass*>(unit)) != -1);
    }
}

// Vehicles killed in a frame that survivors name again before its end (a new aim, a remembered
// one): the frame's end looks the survivors over once and tells each the ends of those it names,
// one or two of them, so none is left naming a freed vehicle; those naming none keep their aim.
TEST_F(Vehicles, SurvivorsNamingVehiclesKilledThisFrameLetGoOfThemAtItsEnd) {
    Map_Of(64, 64);
    constexpr int DYING = 12;
    std::vector<UnitClass*> dying, staying;
    for (int i = 0; i < DYING; ++i) {
        dying.push_back(Place(4 + 2 * i, 10, nullptr, Other));
        staying.push_back(Place(4 + 2 * i, 20, nullptr, Own));
    }
    UnitClass* const aim = Place(40, 40, nullptr, Other);
    for (UnitClass* unit : dying) unit->Delete_Me();
    for (int i = 0; i < DYING; ++i) {
        // Every third names none of them, every other one two.
        staying[size_t(i)]->Target = i % 3 == 0 ? aim : dying[size_t(i)];
        if (i % 2 == 0) staying[size_t(i)]->ArchiveTarget = dying[size_t(DYING - 1 - i)];
    }
    Process_Deferred_Deletion();
    EXPECT_EQ(ObjectsToDelete.Count(), 0);
    for (int i = 0; i < DYING; ++i) {
        EXPECT_EQ(staying[size_t(i)]->Target, i % 3 == 0 ? aim : nullptr) << i;
        EXPECT_EQ(staying[size_t(i)]->ArchiveTarget, nullptr) << i;
    }
}

// Two vehicles on the map in radio contact end together: the second signs off from no one, the
// first's slot in it emptied as the first ended (freed memory would be reached otherwise).
TEST_F(Vehicles, VehiclesInContactEndingTogetherReachNoEndedContact) {
    for (bool clearing : {true, false}) {
        UnitClass* first = Place(10, 10);
        UnitClass* second = Place(11, 10);
        UnitClass* stays = Place(12, 10);
        for (UnitClass* unit : {first, second, stays}) unit->SetLinkCount(2);
        first->Links[0] = second;
        second->Links[0] = first;
        second->Links[1] = stays;
        stays->Links[0] = second;
        std::vector<AbstractClass*> const dying{first, second};
        End_Together(dying, clearing);
        EXPECT_EQ(stays->Links[0], nullptr) << (clearing ? "clearing" : "end of frame");
        EXPECT_EQ(Units.Count(), 1);
        delete stays;
    }
}

} // namespace
