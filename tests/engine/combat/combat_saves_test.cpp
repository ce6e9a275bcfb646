// The saved effects and managers of the weapons subsystem: each record comes back with its
// members and its pointers fixed up, timers that the load restarts, counts and kinds in range,
// and a record cut at any byte loads without fault.
#include <gtest/gtest.h>

#include <memory>

#include "combat/bomb.h"
#include "combat/capturemanager.h"
#include "combat/disklaser.h"
#include "combat/empulse.h"
#include "combat/parasite.h"
#include "combat/radsite.h"
#include "combat/slavemanager.h"
#include "combat/spawnmanager.h"
#include "combat/super.h"
#include "combat/suprtype.h"
#include "combat/temporal.h"
#include "combat/wave.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "objects/tracker.h"
#include "save/register.h"
#include "save/swizzle.h"
#include "tests/engine/map/test_maps.h"
#include "tests/fixtures/memory_stream.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Fake old addresses and the things that stand for them after the load.
template <class T> T* Old(int n) {
    // Old(3) is the address 0x30000, where no object of the test lives. It may be stored, saved
    // and compared but not followed, which is why the tests set these fields of the saved
    // originals back to null right after saving.
    return reinterpret_cast<T*>(uintptr_t(0x10000 * n));
}
int StandIns[16];
void Here_They_Are() {
    for (int n = 1; n < 16; n++) Swizzler.Here_I_Am(LONGLONG(0x10000 * n), &StandIns[n]);
    Swizzler.Process_Tables();
}
template <class T> bool Is(T const* field, int n) {
    return static_cast<void const*>(field) == static_cast<void const*>(&StandIns[n]);
}

// Returns the whole record as written, which the tests use both for a full load and as the source
// of the shortened ones.
template <class T> Bytes Saved(T& thing) {
    tv2test::MemoryStream stream;
    EXPECT_EQ(thing.Save(&stream, FALSE), S_OK);
    return stream.bytes();
}

template <class T> std::unique_ptr<T> Loaded(Bytes const& bytes) {
    auto thing = std::make_unique<T>();
    tv2test::MemoryStream in(bytes);
    EXPECT_EQ(thing->Load(&in), S_OK);
    // The load must consume exactly what the save wrote; in a longer stream, a byte more or less
    // would shift everything read after this record.
    EXPECT_EQ(in.position(), bytes.size());
    Here_They_Are();
    return thing;
}

// Every shorter record is refused and leaves no fix-up behind.
template <class T> void Expect_Cut_Records_Refused(Bytes const& bytes) {
    // The lengths run from an empty record to one byte short of the whole, so every field boundary
    // and every place inside a field is tried. The full length is left out because it must load.
    for (size_t length = 0; length < bytes.size(); length++) {
        // A fresh object for each length keeps members filled by one failed load from helping the
        // next.
        auto thing = std::make_unique<T>();
        tv2test::MemoryStream in(Bytes(bytes.begin(), bytes.begin() + long(length)));
        EXPECT_NE(thing->Load(&in), S_OK) << length;
        // A request left here would name a field of an object that is destroyed at the end of this
        // pass, and a later Process_Tables would write through it.
        EXPECT_EQ(Swizzler.Requests.Count(), 0) << length;
    }
}

class CombatSaves : public ::testing::Test {
protected:
    // The frame stands still unless a test moves it, so a frame timer set to 900 still reads 900
    // after the save and load, and ages of pulses and bombs can be worked out exactly.
    void SetUp() override { Frame = 500; }
    // The swizzler and the trackers are shared by all tests in the process and hold raw pointers
    // to objects that are gone by now, so they are emptied before the next test counts their
    // entries.
    void TearDown() override {
        Frame = 0;
        Swizzler.Requests.Clear();
        Swizzler.Registrations.Clear();
        AnimPtrTracker.Clear();
        AbstractTypePtrTracker.Clear();
        HousePtrTracker.Clear();
    }
};

TEST_F(CombatSaves, EveryClassNamesItsKindAndIdentifier) {
    struct Case {
        char const* Name;
        std::unique_ptr<AbstractClass> Thing;
        RTTIType Kind;
        // The expected value of the enumerator itself, written as a number so that inserting or
        // reordering kinds fails here even though the names still match.
        int Number;
    };
    Case cases[] = {
        {"wave", std::make_unique<WaveClass>(), RTTI_WAVE, 43},
        {"super weapon", std::make_unique<SuperClass>(), RTTI_SUPERWEAPON, 57},
        {"pulse", std::make_unique<EMPulseClass>(), RTTI_EMPULSE, 55},
        {"spawn manager", std::make_unique<SpawnManagerClass>(), RTTI_SPAWNMANAGER, 65},
        {"capture manager", std::make_unique<CaptureManagerClass>(), RTTI_CAPTUREMANAGER, 66},
        {"parasite", std::make_unique<ParasiteClass>(), RTTI_PARASITE, 67},
        {"bomb", std::make_unique<BombClass>(), RTTI_BOMB, 68},
        {"radiation site", std::make_unique<RadSiteClass>(), RTTI_RADSITE, 69},
        {"temporal link", std::make_unique<TemporalClass>(), RTTI_TEMPORAL, 70},
#if TV2_EDITION_QM
        {"slave manager", std::make_unique<SlaveManagerClass>(), RTTI_SLAVEMANAGER, 72},
        {"disk laser", std::make_unique<DiskLaserClass>(), RTTI_DISKLASER, 73},
#endif
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Thing->Fetch_RTTI(), c.Kind);
        EXPECT_EQ(int(c.Kind), c.Number);
        CLSID id{};
        EXPECT_EQ(c.Thing->GetClassID(&id), S_OK);
        // An identifier that is still all zeros would mean that GetClassID reported success
        // without filling it in.
        EXPECT_NE(id, GUID{});
        EXPECT_EQ(c.Thing->GetClassID(nullptr), E_POINTER);
    }
    CLSID id{};
    cases[0].Thing->GetClassID(&id);
    EXPECT_EQ(id, CLSID_WaveClass);
    // The first 32 bits of three identifiers are spelled out, so that changing a constant is
    // noticed even when the class and the constant still agree with each other.
    EXPECT_EQ(CLSID_WaveClass.Data1, 0x0E272DCDu);
    EXPECT_EQ(CLSID_SuperWeaponClass.Data1, 0xD7F754C6u);
    EXPECT_EQ(CLSID_EMPulseClass.Data1, 0xB825CB22u);
}

TEST_F(CombatSaves, TheFactoriesMakeListedObjects) {
    // Registration gives back the cookie that the revocation at the end needs; without that last
    // step the factory would stay registered for later tests.
    DWORD cookie = 0;
    ASSERT_EQ(Register_Class_Factory<TemporalClass>(CLSID_TemporalClass, &cookie), S_OK);
    void* made = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_TemporalClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &made),
              S_OK);
    ASSERT_EQ(Temporals.Count(), 1);
    // The object comes back as an untyped interface pointer. It is first read as IPersistStream
    // and then cast down, so that the compiler can adjust for where that base lies inside the
    // object; a direct cast from void* would make no such adjustment.
    auto* link = static_cast<TemporalClass*>(static_cast<IPersistStream*>(made));
    EXPECT_EQ(Temporals[0], link);
    // The test destroys the object directly instead of calling Release, and the destructor must
    // take it off the list.
    delete link;
    EXPECT_EQ(Temporals.Count(), 0);
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
}

TEST_F(CombatSaves, ASuperWeaponKeepsItsChargeStateAndForgetsItsBlinkTime) {
    SuperClass weapon;
    // Construction alone puts the weapon on the list.
    EXPECT_EQ(SuperWeapons.Count(), 1);
    EXPECT_EQ(weapon.LastStage, -1);
    EXPECT_EQ(weapon.DrainState, -1);
    EXPECT_TRUE(weapon.CanHold);
    EXPECT_EQ(weapon.ChronoCell, Cell(0, 0));
#if TV2_EDITION_QM
    EXPECT_EQ(weapon.RechargeOverride, -1);
    EXPECT_EQ(weapon.ReadyFrame, -100);
    EXPECT_EQ(weapon.SpecialSoundDelay, -1);
    weapon.RechargeOverride = 1234;
#endif
    // The three pointers get different numbers, so a load that mixed up two of them would fail.
    // The same is done for the other classes below.
    weapon.Type = Old<SuperWeaponTypeClass>(1);
    weapon.House = Old<HouseClass>(2);
    weapon.Animation = Old<AnimClass>(3);
    weapon.ChargeTimer = 900;
    // Any value but zero will do: the load must set the time back to 0, and a saved zero could not
    // show that.
    weapon.TimerBlinkTime = 77777;
    weapon.IsGranted = true;
    weapon.IsReady = true;
    weapon.LastStage = 31;
    weapon.DrainState = 2;
    weapon.ChronoCell = Cell(12, 34);
    Bytes const bytes = Saved(weapon);
    weapon.Type = nullptr;
    weapon.House = nullptr;
    weapon.Animation = nullptr;
    auto loaded = Loaded<SuperClass>(bytes);
    EXPECT_TRUE(Is(loaded->Type, 1));
    EXPECT_TRUE(Is(loaded->House, 2));
    EXPECT_TRUE(Is(loaded->Animation, 3));
    EXPECT_EQ(loaded->ChargeTimer.Value(), 900);
    EXPECT_EQ(loaded->TimerBlinkTime, 0u);
    EXPECT_TRUE(loaded->IsGranted);
    EXPECT_TRUE(loaded->IsReady);
    // This flag was left alone while its neighbours were set, so it shows that they do not spill
    // into it.
    EXPECT_FALSE(loaded->IsOnHold);
    EXPECT_EQ(loaded->LastStage, 31);
    EXPECT_EQ(loaded->DrainState, 2);
    EXPECT_EQ(loaded->ChronoCell, Cell(12, 34));
#if TV2_EDITION_QM
    EXPECT_EQ(loaded->RechargeOverride, 1234);
#endif
    loaded->Type = nullptr;
    loaded->House = nullptr;
    loaded->Animation = nullptr;
    Expect_Cut_Records_Refused<SuperClass>(bytes);

    // A detached animation is remembered as gone.
    SuperClass other;
    AnimClass* const anim = Old<AnimClass>(5);
    other.Animation = anim;
    // The address is a fake one, so this works only while Detach compares the pointer and does not
    // look behind it.
    other.Detach(reinterpret_cast<AbstractClass*>(anim), true);
    EXPECT_EQ(other.Animation, nullptr);
    EXPECT_TRUE(other.IsAnimationGone);
}

TEST_F(CombatSaves, ASuperWeaponTypeHasItsDefaultsAndKeepsItsPointers) {
    // The name has more than 24 characters, and the sidebar image name must keep exactly the first
    // 24, "AVERYLONGSUPERWEAPONNAME".
    SuperWeaponTypeClass type("AVERYLONGSUPERWEAPONNAMEOFMORETHAN24");
    EXPECT_EQ(type.RechargeTime, 4500);
    EXPECT_EQ(type.Type, SPECIAL_NONE);
    EXPECT_EQ(type.PreDependent, SPECIAL_NONE);
    EXPECT_TRUE(type.IsPowered);
    // Types are numbered in the order they are made, so 0 here and 1 for the second also require
    // that no earlier test has left a type in the heap.
    EXPECT_EQ(type.HeapIndex, 0);
    EXPECT_STREQ(type.SidebarImage, "AVERYLONGSUPERWEAPONNAME");
    for (int reserved : type.Reserved) EXPECT_EQ(reserved, -1);
#if TV2_EDITION_QM
    EXPECT_EQ(type.FlashSidebarTabFrames, -1);
    EXPECT_EQ(type.SpecialSound, -1);
#endif
    EXPECT_EQ(type.Fetch_RTTI(), RTTI_SUPERWEAPONTYPE);
    EXPECT_EQ(int(RTTI_SUPERWEAPONTYPE), 32);
    SuperWeaponTypeClass second("SECOND");
    EXPECT_EQ(second.HeapIndex, 1);
    EXPECT_EQ(second.Fetch_Heap_ID(), 1);

    type.WeaponType = Old<WeaponTypeClass>(1);
    type.AuxBuilding = Old<BuildingTypeClass>(2);
    type.RechargeTime = 2250;
    type.Type = SPECIAL_CHRONO_WARP;
    type.ManualControl = true;
    Bytes const bytes = Saved(type);
    type.WeaponType = nullptr;
    type.AuxBuilding = nullptr;
    // This type is built from a name, so the steps of Loaded are written out here: load into an
    // object with other contents, then fix up the pointers.
    SuperWeaponTypeClass loaded("LOADED");
    tv2test::MemoryStream in(bytes);
    ASSERT_EQ(loaded.Load(&in), S_OK);
    Here_They_Are();
    EXPECT_TRUE(Is(loaded.WeaponType, 1));
    EXPECT_TRUE(Is(loaded.AuxBuilding, 2));
    EXPECT_EQ(loaded.RechargeTime, 2250);
    EXPECT_EQ(loaded.Type, SPECIAL_CHRONO_WARP);
    EXPECT_TRUE(loaded.ManualControl);
    EXPECT_EQ(loaded.SidebarIcon, nullptr);
    loaded.WeaponType = nullptr;
    loaded.AuxBuilding = nullptr;
}

TEST_F(CombatSaves, APulseAgesOutAndKeepsItsCellAndTimes) {
    // A saved pulse's cell must be on the map.
    tv2test::Make_Map(40, 40);
    auto* pulse = new EMPulseClass;
    // Unlike the other effects here, a new pulse does not list itself; it joins by being loaded
    // whole or by an explicit Add.
    EXPECT_EQ(EMPulseClass::EMPulses.Count(), 0);
    pulse->CenterCell = Cell(27, 19);
    pulse->Spread = 3;
    pulse->StartFrame = 480;
    pulse->Duration = 40;
    Bytes const bytes = Saved(*pulse);
    auto loaded = Loaded<EMPulseClass>(bytes);
    EXPECT_EQ(loaded->CenterCell, Cell(27, 19));
    EXPECT_EQ(loaded->Spread, 3);
    EXPECT_EQ(loaded->StartFrame, 480);
    EXPECT_EQ(loaded->Duration, 40);
    // A whole loaded pulse joins the pulses, as the game's vector of them is read back.
    ASSERT_EQ(EMPulseClass::EMPulses.Count(), 1);
    EXPECT_EQ(EMPulseClass::EMPulses[0], loaded.get());
    // Destroying a listed pulse must also take it off the list, or Update_All would later visit
    // freed memory.
    loaded.reset();
    EXPECT_EQ(EMPulseClass::EMPulses.Count(), 0);
    Expect_Cut_Records_Refused<EMPulseClass>(bytes);
    EXPECT_EQ(EMPulseClass::EMPulses.Count(), 0) << "a cut one does not";

    // Listed pulses live while the frame is before their end, and Reset ends them all.
    EMPulseClass::EMPulses.Add(pulse);
    auto* later = new EMPulseClass;
    // This one ends at 500 + 100 = 600, well after the first, which ends at 480 + 40 = 520. At
    // frame 519 both are alive; at 520 the first has reached its end and goes, leaving the second.
    later->StartFrame = 500;
    later->Duration = 100;
    EMPulseClass::EMPulses.Add(later);
    Frame = 519;
    EMPulseClass::Update_All();
    EXPECT_EQ(EMPulseClass::EMPulses.Count(), 2);
    Frame = 520;
    EMPulseClass::Update_All();
    ASSERT_EQ(EMPulseClass::EMPulses.Count(), 1);
    EXPECT_EQ(EMPulseClass::EMPulses[0], later);
    EMPulseClass::Reset();
    EXPECT_EQ(EMPulseClass::EMPulses.Count(), 0);
    Map.Free_Cells();
}

TEST_F(CombatSaves, ARadiationSiteKeepsItsLevelsAndStepsAtOnceAfterALoad) {
    RadSiteClass site;
    EXPECT_EQ(RadSites.Count(), 1);
    EXPECT_EQ(site.LevelTimer.Value(), 0);
    site.SetSpread(2);
    // The radius reaches from the middle of the base cell: two cells of 256 leptons and half a
    // cell more, 512 + 128 = 640.
    EXPECT_EQ(site.SpreadLeptons, 2 * 256 + 128);
    Cell const base(20, 21);
    site.SetBaseCell(&base);
    site.Level = 300;
    site.Duration = 1500;
    site.TimeLeft = 1200;
    site.TintGreen = 77;
    // Both timers are saved while still running, so the zeros after the load come from the load
    // itself and the site takes its next steps without waiting.
    site.LevelTimer = 60;
    site.LightTimer = 45;
    Bytes const bytes = Saved(site);
    auto loaded = Loaded<RadSiteClass>(bytes);
    // The loaded site lists itself beside the original. The count returns to 1 when it is
    // destroyed, so a site must leave the list in its destructor.
    EXPECT_EQ(RadSites.Count(), 2);
    EXPECT_EQ(loaded->BaseCell, Cell(20, 21));
    EXPECT_EQ(loaded->GetSpread(), 2);
    EXPECT_EQ(loaded->SpreadLeptons, 640);
    EXPECT_EQ(loaded->Level, 300);
    EXPECT_EQ(loaded->Duration, 1500);
    EXPECT_EQ(loaded->TimeLeft, 1200);
    EXPECT_EQ(loaded->TintGreen, 77);
    // The light belongs to the running game and is not brought back by the record; the loaded site
    // starts without one.
    EXPECT_EQ(loaded->Light, nullptr);
    EXPECT_EQ(loaded->LevelTimer.Value(), 0);
    EXPECT_EQ(loaded->LightTimer.Value(), 0);
    loaded.reset();
    EXPECT_EQ(RadSites.Count(), 1);
    Expect_Cut_Records_Refused<RadSiteClass>(bytes);
}

TEST_F(CombatSaves, ATemporalLinkKeepsItsChain) {
    TemporalClass link(Old<TechnoClass>(1));
    EXPECT_EQ(Temporals.Count(), 1);
    link.Target = Old<TechnoClass>(2);
    // The neighbours in the chain are saved as addresses like any other pointer, so next and
    // previous are told apart by their numbers after the load.
    link.NextTemporal = Old<TemporalClass>(3);
    link.PrevTemporal = Old<TemporalClass>(4);
    link.WarpRemaining = 9000;
    link.WarpPerStep = 25;
    Bytes const bytes = Saved(link);
    // All four links go back to null before the link is destroyed, as none of them leads to a real
    // object.
    link.Firer = link.Target = nullptr;
    link.NextTemporal = link.PrevTemporal = nullptr;
    auto loaded = Loaded<TemporalClass>(bytes);
    EXPECT_TRUE(Is(loaded->Firer, 1));
    EXPECT_TRUE(Is(loaded->Target, 2));
    EXPECT_TRUE(Is(loaded->NextTemporal, 3));
    EXPECT_TRUE(Is(loaded->PrevTemporal, 4));
    EXPECT_EQ(loaded->WarpRemaining, 9000);
    EXPECT_EQ(loaded->WarpPerStep, 25);
    Expect_Cut_Records_Refused<TemporalClass>(bytes);
}

TEST_F(CombatSaves, AParasiteKeepsItsGrappleAndIsToldOfItsAnimationAgain) {
    ParasiteClass parasite(Old<FootClass>(1));
    parasite.Victim = Old<FootClass>(2);
    parasite.GrappleAnim = Old<AnimClass>(3);
    parasite.GrappleState = GRAPPLE_ROLL_PLUS;
    parasite.GrappleFrame = 7;
    parasite.GrappleTick = 2;
    // What becomes of these two after the load depends on the edition, so they are given different
    // running values, 90 and 40, that cannot be mistaken for zero or for each other.
    parasite.DamageTimer = 90;
    parasite.LethalExitTimer = 40;
    Bytes bytes = Saved(parasite);
    parasite.Owner = parasite.Victim = nullptr;
    parasite.GrappleAnim = nullptr;
    auto loaded = Loaded<ParasiteClass>(bytes);
    EXPECT_TRUE(Is(loaded->Owner, 1));
    EXPECT_TRUE(Is(loaded->Victim, 2));
    EXPECT_TRUE(Is(loaded->GrappleAnim, 3));
    EXPECT_EQ(loaded->GrappleState, GRAPPLE_ROLL_PLUS);
    EXPECT_EQ(loaded->GrappleFrame, 7);
    EXPECT_EQ(loaded->GrappleTick, 2);
#if TV2_EDITION_QM
    // Both timers run out at once: the first step after the load acts.
    EXPECT_EQ(loaded->DamageTimer.Value(), 0);
    EXPECT_EQ(loaded->LethalExitTimer.Value(), 0);
#else
    // The base edition keeps the saved timers.
    EXPECT_EQ(loaded->DamageTimer.Value(), 90);
    EXPECT_EQ(loaded->LethalExitTimer.Value(), 40);
#endif
    // The original had its animation set directly and so is not in the tracker; the single entry
    // is the loaded parasite, which the load itself must enter so that it hears when the animation
    // goes away.
    EXPECT_EQ(AnimPtrTracker.Count(), 1);
    EXPECT_EQ(AnimPtrTracker[0], loaded.get());
    loaded->GrappleAnim = nullptr;
    loaded.reset();
    EXPECT_EQ(AnimPtrTracker.Count(), 0);
    Expect_Cut_Records_Refused<ParasiteClass>(bytes);
}

TEST_F(CombatSaves, ABombKeepsItsLinksAndStartsItsSoundAgain) {
    BombClass bomb;
#if TV2_EDITION_QM
    BombListClass& list = BombListInstance;
#else
    BombListClass& list = BombList;
#endif
    // The bomb enters the list when constructed. The list is a global one, so the counts below
    // also show whether loaded bombs leave it again.
    ASSERT_EQ(list.Bombs.Count(), 1);
    bomb.Owner = Old<TechnoClass>(1);
    bomb.OwnerHouse = Old<HouseClass>(2);
    bomb.Target = Old<ObjectClass>(3);
    bomb.PlantingFrame = 400;
    bomb.DetonationFrame = 850;
    // Saved as started, it must load as 0 with no sound event attached, since a sound playing at
    // the time of the save does not exist after the load.
    bomb.TickingStarted = 1;
    Bytes const bytes = Saved(bomb);
    bomb.Owner = nullptr;
    bomb.OwnerHouse = nullptr;
    bomb.Target = nullptr;
    {
        auto loaded = Loaded<BombClass>(bytes);
        EXPECT_TRUE(Is(loaded->Owner, 1));
        EXPECT_TRUE(Is(loaded->OwnerHouse, 2));
        EXPECT_TRUE(Is(loaded->Target, 3));
        EXPECT_EQ(loaded->PlantingFrame, 400);
        EXPECT_EQ(loaded->DetonationFrame, 850);
        EXPECT_EQ(loaded->TickingStarted, 0);
        EXPECT_EQ(loaded->Audio.Event, nullptr);
        // The frame is still 500 here, long before 850.
        EXPECT_FALSE(loaded->Time_To_Explode());
        // It goes off on the frame after its detonation frame.
        Frame = 850;
        EXPECT_FALSE(loaded->Time_To_Explode());
        Frame = 851;
        EXPECT_TRUE(loaded->Time_To_Explode());
        // A bomb of this type does not go off by time, even at frame 851, where the same bomb was
        // due a line earlier.
        loaded->BombType = BombClass::BOMB_DEATH;
        EXPECT_FALSE(loaded->Time_To_Explode());
        loaded->Owner = nullptr;
        loaded->OwnerHouse = nullptr;
        loaded->Target = nullptr;
    }
    Expect_Cut_Records_Refused<BombClass>(bytes);
    EXPECT_EQ(list.Bombs.Count(), 1);

    // The list writes its bombs and detectors and appends what it reads.
    list.Detectors.Add(Old<TechnoClass>(4));
    tv2test::MemoryStream stream;
    ASSERT_EQ(list.Save(&stream), S_OK);
    list.Clear();
    EXPECT_EQ(list.VisibilityCountdown, 45);
    tv2test::MemoryStream in(stream.bytes());
    ASSERT_EQ(list.Load(&in), S_OK);
    // The list saved the real address of the bomb, not one of the fake ones, so the bomb is
    // announced as having moved from its own address to itself. This has to come before
    // Here_They_Are, which resolves the requests.
    Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(&bomb)), &bomb);
    Here_They_Are();
    ASSERT_EQ(list.Bombs.Count(), 1);
    EXPECT_EQ(list.Bombs[0], &bomb);
    ASSERT_EQ(list.Detectors.Count(), 1);
    EXPECT_TRUE(Is(list.Detectors[0], 4));
    list.Detectors.Clear();
    Bytes const whole = stream.bytes();
    for (size_t length = 0; length < whole.size(); length++) {
        // Each shortened record is read into a list of its own, so the bomb in the global list is
        // not disturbed.
        BombListClass other;
        tv2test::MemoryStream cut(Bytes(whole.begin(), whole.begin() + long(length)));
        EXPECT_NE(other.Load(&cut), S_OK) << length;
    }
}

TEST_F(CombatSaves, ASpawnManagerKeepsItsRecordsWithStatesInRange) {
    SpawnManagerClass manager;
    EXPECT_EQ(SpawnManagers.Count(), 1);
    manager.Owner = Old<TechnoClass>(1);
    manager.SpawnType = Old<AircraftTypeClass>(2);
    manager.Target = Old<AbstractClass>(3);
    manager.SpawnCount = 3;
    manager.RegenRate = 400;
    manager.ReloadRate = 90;
    manager.Status = SPAWNMGR_ATTACKING;
    manager.UpdateTimer = 10;
    // One ordinary state, one dead, and 99, a value the loader does not know and must not pass on.
    SpawnStatusType const states[3] = {SPAWN_ATTACKING, SPAWN_DEAD, SpawnStatusType(99)};
    // Record 0 gets address 5 and timer 0, record 1 address 6, timer 30 and the missile flag, and
    // record 2 a null spawn and timer 60, so the records can be told apart after the load.
    for (int i = 0; i < 3; i++) {
        manager.SpawnNodes.Add(
            new SpawnManagerClass::SpawnControl{i == 2 ? nullptr : Old<AircraftClass>(5 + i), states[i],
                                                CDTimerClass<FrameTimerClass>(30 * i), i % 2});
    }
    EXPECT_EQ(manager.CountAliveSpawns(), 2);
    Bytes const bytes = Saved(manager);
    // The image, the count and three records of 32 bytes.
    EXPECT_EQ(bytes.size(), sizeof(long) + sizeof(SpawnManagerClass) + 4 + 3 * 32);
    manager.Owner = nullptr;
    manager.SpawnType = nullptr;
    manager.Target = nullptr;
    // The records hold fake addresses too, and have to be cleared as well as the manager's own
    // fields.
    for (int i = 0; i < 3; i++) manager.SpawnNodes[i]->Spawn = nullptr;
    auto loaded = Loaded<SpawnManagerClass>(bytes);
    EXPECT_EQ(SpawnManagers.Count(), 2);
    EXPECT_TRUE(Is(loaded->Owner, 1));
    EXPECT_TRUE(Is(loaded->SpawnType, 2));
    EXPECT_TRUE(Is(loaded->Target, 3));
    EXPECT_EQ(loaded->NewTarget, nullptr);
    EXPECT_EQ(loaded->SpawnCount, 3);
    EXPECT_EQ(loaded->RegenRate, 400);
    EXPECT_EQ(loaded->ReloadRate, 90);
    EXPECT_EQ(loaded->Status, SPAWNMGR_ATTACKING);
    // The manager's own timer was saved at 10 and restarts at 0, whereas the timers in the records
    // are kept, as the 30 of record 1 shows below.
    EXPECT_EQ(loaded->UpdateTimer.Value(), 0);
    ASSERT_EQ(loaded->SpawnNodes.Count(), 3);
    EXPECT_TRUE(Is(loaded->SpawnNodes[0]->Spawn, 5));
    EXPECT_TRUE(Is(loaded->SpawnNodes[1]->Spawn, 6));
    EXPECT_EQ(loaded->SpawnNodes[2]->Spawn, nullptr);
    EXPECT_EQ(loaded->SpawnNodes[0]->Status, SPAWN_ATTACKING);
    EXPECT_EQ(loaded->SpawnNodes[1]->IsSpawnMissile, 1);
    EXPECT_EQ(loaded->SpawnNodes[1]->Timer.Value(), 30);
    // A state the manager does not know waits to be rebuilt.
    EXPECT_EQ(loaded->SpawnNodes[2]->Status, SPAWN_DEAD);
    // Record 2 was saved with a null spawn, so just the first two need clearing.
    for (auto* node : {loaded->SpawnNodes[0], loaded->SpawnNodes[1]}) node->Spawn = nullptr;
    loaded->Owner = nullptr;
    loaded->SpawnType = nullptr;
    loaded->Target = nullptr;
    Expect_Cut_Records_Refused<SpawnManagerClass>(bytes);
}

TEST_F(CombatSaves, ACaptureManagerKeepsWhatItHolds) {
#if TV2_EDITION_QM
    // This edition holds captures in a list of nodes with a limit, here 3, while the other holds a
    // single unit and its former owner directly in the manager; the test therefore fills, checks
    // and clears different members in each.
    CaptureManagerClass manager(Old<TechnoClass>(1), 3, true);
    EXPECT_EQ(manager.OverloadDamageDelay, 30);
    manager.ControlNodes.Add(new CaptureManagerClass::ControlNode{Old<TechnoClass>(2), Old<HouseClass>(3),
                                                                  CDTimerClass<FrameTimerClass>(15)});
    manager.ControlNodes.Add(new CaptureManagerClass::ControlNode{Old<TechnoClass>(4), Old<HouseClass>(5),
                                                                  CDTimerClass<FrameTimerClass>(15)});
    manager.OverloadFlashFrames = 6;
#else
    CaptureManagerClass manager(Old<TechnoClass>(1));
    manager.ControlledUnit = Old<TechnoClass>(2);
    manager.OriginalOwner = Old<HouseClass>(3);
#endif
    EXPECT_EQ(CaptureManagerArray.Count(), 1);
    Bytes const bytes = Saved(manager);
    manager.Owner = nullptr;
#if TV2_EDITION_QM
    for (auto* node : {manager.ControlNodes[0], manager.ControlNodes[1]}) {
        node->Unit = nullptr;
        node->OriginalOwner = nullptr;
    }
#else
    manager.ControlledUnit = nullptr;
    manager.OriginalOwner = nullptr;
#endif
    auto loaded = Loaded<CaptureManagerClass>(bytes);
    EXPECT_TRUE(Is(loaded->Owner, 1));
#if TV2_EDITION_QM
    // The limit and the flag were given to the constructor, so a manager built without arguments
    // has to get them from the record.
    EXPECT_EQ(loaded->MaxControlNodes, 3);
    EXPECT_TRUE(loaded->InfiniteMindControl);
    EXPECT_EQ(loaded->OverloadFlashFrames, 6);
    // Two nodes under a limit of 3: the record must carry the number in use, not the limit.
    ASSERT_EQ(loaded->GetControlledCount(), 2);
    EXPECT_TRUE(Is(loaded->ControlNodes[0]->Unit, 2));
    EXPECT_TRUE(Is(loaded->ControlNodes[0]->OriginalOwner, 3));
    EXPECT_TRUE(Is(loaded->ControlNodes[1]->Unit, 4));
    EXPECT_TRUE(Is(loaded->ControlNodes[1]->OriginalOwner, 5));
    // The links are drawn again only when a new capture asks.
    EXPECT_EQ(loaded->ControlNodes[0]->LinkDrawTimer.Value(), 0);
    for (auto* node : {loaded->ControlNodes[0], loaded->ControlNodes[1]}) {
        node->Unit = nullptr;
        node->OriginalOwner = nullptr;
    }
#else
    EXPECT_TRUE(Is(loaded->ControlledUnit, 2));
    EXPECT_TRUE(Is(loaded->OriginalOwner, 3));
    EXPECT_TRUE(loaded->IsControllingSomething());
    loaded->ControlledUnit = nullptr;
    loaded->OriginalOwner = nullptr;
#endif
    loaded->Owner = nullptr;
    Expect_Cut_Records_Refused<CaptureManagerClass>(bytes);
}

TEST_F(CombatSaves, AWaveKeepsItsShapeAndCells) {
    WaveClass wave;
    wave.Firer = Old<TechnoClass>(1);
    wave.Target = Old<TechnoClass>(2);
    wave.Type = WAVE_BIG_LASER;
    wave.Counter = 61;
    // 0.75 has an exact binary form, so the comparison after the load does not depend on rounding.
    wave.FrontProgress = 0.75;
    wave.LaserIntensity = 100;
    wave.HexPoints[2] = Point2D{33, 44};
    // The cells are a list of pointers, each of which needs its own fix-up, and their order must
    // survive.
    wave.Cells.Add(Old<CellClass>(3));
    wave.Cells.Add(Old<CellClass>(4));
    Bytes const bytes = Saved(wave);
    wave.Firer = wave.Target = nullptr;
    // Clearing the list drops the fake cell addresses before the wave is destroyed.
    wave.Cells.Clear();
    auto loaded = Loaded<WaveClass>(bytes);
    EXPECT_TRUE(Is(loaded->Firer, 1));
    EXPECT_TRUE(Is(loaded->Target, 2));
    EXPECT_EQ(loaded->Type, WAVE_BIG_LASER);
    EXPECT_EQ(loaded->Counter, 61);
    EXPECT_DOUBLE_EQ(loaded->FrontProgress, 0.75);
    EXPECT_EQ(loaded->LaserIntensity, 100);
    // The extra parentheses keep the macro from taking the comma inside the braces as the end of
    // its argument.
    EXPECT_EQ(loaded->HexPoints[2], (Point2D{33, 44}));
    // The shape must point at the corner array inside the loaded wave. The address in the saved
    // image is that of the original's array, and keeping it would tie the loaded wave to another
    // object.
    EXPECT_EQ(loaded->Shape.Vertices, loaded->HexPoints);
    EXPECT_EQ(loaded->Shape.VertexCount, 6);
    // A span buffer from before the save cannot be reached through a saved address, so the loaded
    // wave starts with none.
    EXPECT_EQ(loaded->Raster.Spans, nullptr);
    ASSERT_EQ(loaded->Cells.Count(), 2);
    EXPECT_TRUE(Is(loaded->Cells[0], 3));
    EXPECT_TRUE(Is(loaded->Cells[1], 4));
    loaded->Firer = loaded->Target = nullptr;
    loaded->Cells.Clear();
    Expect_Cut_Records_Refused<WaveClass>(bytes);
}

#if TV2_EDITION_QM
TEST_F(CombatSaves, TheExpansionsDiskLaserAndSlaveManagerKeepTheirMembers) {
    DiskLaserClass laser;
    EXPECT_EQ(DiskLasers.Count(), 1);
    laser.Firer = Old<TechnoClass>(1);
    laser.Target = Old<TechnoClass>(2);
    laser.Weapon = Old<WeaponTypeClass>(3);
    laser.Facing = 11;
    laser.Step = 4;
    laser.Damage = 250;
    Bytes const laser_bytes = Saved(laser);
    laser.Firer = laser.Target = nullptr;
    laser.Weapon = nullptr;
    {
        auto loaded = Loaded<DiskLaserClass>(laser_bytes);
        EXPECT_TRUE(Is(loaded->Firer, 1));
        EXPECT_TRUE(Is(loaded->Target, 2));
        EXPECT_TRUE(Is(loaded->Weapon, 3));
        EXPECT_EQ(loaded->Facing, 11);
        EXPECT_EQ(loaded->Step, 4);
        EXPECT_EQ(loaded->Damage, 250);
        loaded->Firer = loaded->Target = nullptr;
        loaded->Weapon = nullptr;
    }
    Expect_Cut_Records_Refused<DiskLaserClass>(laser_bytes);

    SlaveManagerClass manager;
    EXPECT_EQ(SlaveManagers.Count(), 1);
    manager.Owner = Old<TechnoClass>(1);
    manager.SlaveType = Old<InfantryTypeClass>(2);
    manager.SlaveCount = 2;
    manager.State = SLAVEMGR_DEPLOYED;
    // The largest 32-bit signed value has to come back unchanged, without being clipped or treated
    // as out of range.
    manager.IdleSinceFrame = 2147483647;
    manager.SlaveNodes.Add(new SlaveManagerClass::SlaveControl{Old<InfantryClass>(3), SLAVE_HARVESTING,
                                                               CDTimerClass<FrameTimerClass>(5)});
    // A state below the known range this time, where the spawn manager test uses one above it; it
    // must load as SLAVE_DEAD. The null slave must stay a valid record.
    manager.SlaveNodes.Add(
        new SlaveManagerClass::SlaveControl{nullptr, SlaveStateType(-4), CDTimerClass<FrameTimerClass>(0)});
    Bytes const bytes = Saved(manager);
    // The image, the count and two records of 24 bytes.
    EXPECT_EQ(bytes.size(), sizeof(long) + sizeof(SlaveManagerClass) + 4 + 2 * 24);
    manager.Owner = nullptr;
    manager.SlaveType = nullptr;
    // The second record has no slave, so the first is the only one holding a fake address.
    manager.SlaveNodes[0]->Slave = nullptr;
    auto loaded = Loaded<SlaveManagerClass>(bytes);
    EXPECT_TRUE(Is(loaded->Owner, 1));
    EXPECT_TRUE(Is(loaded->SlaveType, 2));
    EXPECT_EQ(loaded->SlaveCount, 2);
    EXPECT_EQ(loaded->State, SLAVEMGR_DEPLOYED);
    EXPECT_EQ(loaded->IdleSinceFrame, 2147483647);
    ASSERT_EQ(loaded->SlaveNodes.Count(), 2);
    EXPECT_TRUE(Is(loaded->SlaveNodes[0]->Slave, 3));
    EXPECT_EQ(loaded->SlaveNodes[0]->State, SLAVE_HARVESTING);
    EXPECT_EQ(loaded->SlaveNodes[1]->State, SLAVE_DEAD);
    loaded->SlaveNodes[0]->Slave = nullptr;
    loaded->Owner = nullptr;
    loaded->SlaveType = nullptr;
    Expect_Cut_Records_Refused<SlaveManagerClass>(bytes);
}
#endif

} // namespace
