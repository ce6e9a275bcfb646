// The techno and foot records: the synchronisation checksum against a feed written out step by
// step, and a save and load with the destination lists and the locomotor, whose class a saved
// game names and only a registered locomotor class may answer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "files/crc.h"
#include "foundation/fastmath.h"
#include "save/register.h"
#include "tests/engine/techno/battlefield.h"
#include "tests/fixtures/memory_stream.h"
#include "triggers/tag.h"

namespace {

using Bytes = std::vector<unsigned char>;

// The bytes of the checksum feed, as the steps name them.
struct Feed {
    template <class T> void Put(T value) {
        unsigned char bytes[sizeof(T)];
        std::memcpy(bytes, &value, sizeof(T));
        Data.insert(Data.end(), bytes, bytes + sizeof(T));
    }
    void Int(int value) { Put(value); }
    void Byte(int value) { Data.push_back(static_cast<unsigned char>(value)); }
    Bytes Data;
};

// The techno's steps after its radio part, then the foot object's.
Bytes Techno_Feed(UnitClass const& u, bool network) {
    Feed f;
    f.Int(u.GroupNumber);
#if !TV2_EDITION_QM
    f.Int(u.InitialSide);
#endif
    f.Put(u.ArmorMultiplier);
    f.Put(u.FirepowerMultiplier);
    f.Int(u.IdleActionTimer.Value());
    f.Int(u.SpiedByHouses);
    f.Int(u.CloakState);
    f.Int(u.CloakDelayTimer.Value());
    f.Put(u.PredatorPhase);
    f.Byte(u.SightApplied);
    f.Int(u.LastSightRange);
    f.Put(u.PitchAngle);
    f.Int(u.RearmTimer.Value());
    f.Int(u.Ammo);
    f.Int(u.ReloadTimer.Value());
    f.Int(u.PurchasePrice);
    f.Put(u.RockAngleSideways);
    f.Put(u.RockAngleForwards);
    f.Put(u.RockRateSideways);
    f.Put(u.RockRateForwards);
    for (bool flag : {u.IsSinking, u.ReservedFlag1, u.HarvestReturnFlag, u.HasBeenAttacked, u.IsCloakable,
                      u.IsPrimaryFactory, u.IsScriptedFlight, u.IsInsideMap, u.IsTethered, u.IsHeldByLink})
        f.Byte(flag);
    if (!network) {
        f.Byte(u.IsOwnedByPlayer);
        f.Byte(u.IsDiscoveredByPlayer);
        f.Byte(u.IsDiscoveredByComputer);
    }
    f.Byte(u.ReservedFlag2);
    f.Int(u.EmpRemaining);
    f.Int(u.ReservedCounter);
    f.Int(u.ReservedFlag3);
    f.Byte(u.SightIncrease);
    f.Int(u.CurrentTargets.Count());
    for (int i = 0; i < u.CurrentTargets.Count(); i++) {
        f.Int(u.CurrentTargets[i]->Fetch_ID());
        f.Int(u.CurrentTargetThreatValues[i]);
    }
    f.Int(u.AttackedTargets.Count());
    for (int i = 0; i < u.AttackedTargets.Count(); i++) f.Int(u.AttackedTargets[i]->Fetch_ID());

    f.Put(u.ThreatAvoidance);
    // Each length read as a vector, through the engine's table square root, truncated.
    Cell const start = u.PathStartCell;
    f.Put(short(fastmath::sqrt(double(start.X) * start.X + double(start.Y) * start.Y)));
    Coord const tube = u.TubeCoord;
    double const tube_length =
        fastmath::sqrt(double(tube.X) * tube.X + double(tube.Y) * tube.Y + double(tube.Z) * tube.Z);
    // Past 32 bits the processor's conversion gives the integer indefinite.
    f.Int(tube_length < 2147483648.0 ? int(tube_length) : int(0x80000000u));
    f.Put(u.Speed);
    f.Put(u.SpeedMultiplier);
    if (u.Destination != nullptr) f.Int(u.Destination->Fetch_ID());
    if (u.SuspendedDestination != nullptr) f.Int(u.SuspendedDestination->Fetch_ID());
    if (u.TeamNext != nullptr) f.Int(u.TeamNext->Fetch_ID());
    f.Int(u.PathDelay.Value());
    f.Int(u.PathRetries);
    f.Int(u.BaseDefenseDelayTimer.Value());
    for (int value : {int(u.TubeIndex), int(u.TubeStep), int(u.ScanLimited), int(u.TeamJoined),
                      int(u.Deploying), int(u.Firing), int(u.RotatingToTarget), int(u.NavigationQueueLoops),
                      int(u.IdleEntered), int(u.IonRippleOffset)})
        f.Byte(value);
    return f.Data;
}

int Expected_CRC(UnitClass const& unit, bool network) {
    CRCEngine crc;
    unit.RadioClass::Compute_CRC(crc);
    Bytes const bytes = Techno_Feed(unit, network);
    crc(bytes.data(), int(bytes.size()));
    return crc.Value();
}

// The foot object's part; the vehicle's own rows after it are the units suite's.
int Actual_CRC(UnitClass const& unit) {
    CRCEngine crc;
    unit.FootClass::Compute_CRC(crc);
    return crc.Value();
}

TEST_F(Battlefield, TheChecksumFeedsEveryStepInOrder) {
    UnitClass* unit = Place(30, 30);
    UnitClass* a = Place(32, 30, Enemy);
    UnitClass* b = Place(34, 30, Enemy);
    // Values that no two steps share, so a step out of place shows.
    unit->GroupNumber = 3;
    unit->ArmorMultiplier = 1.25;
    unit->FirepowerMultiplier = 0.75;
    unit->IdleActionTimer = 17;
    unit->SpiedByHouses = 0x5;
    unit->CloakState = 2;
    unit->CloakDelayTimer = 23;
    unit->PredatorPhase = 0.5f;
    unit->SightApplied = true;
    unit->LastSightRange = 6;
    unit->PitchAngle = 0.125f;
    unit->RearmTimer = 31;
    unit->Ammo = 4;
    unit->ReloadTimer = 37;
    unit->PurchasePrice = 750;
    unit->RockAngleSideways = 0.01f;
    unit->RockAngleForwards = 0.02f;
    unit->RockRateSideways = 0.03f;
    unit->RockRateForwards = 0.04f;
    unit->HasBeenAttacked = true;
    unit->IsPrimaryFactory = true;
    unit->IsHeldByLink = true;
    unit->IsOwnedByPlayer = true;
    unit->IsDiscoveredByComputer = true;
    unit->EmpRemaining = 41;
    unit->ReservedCounter = 200;
    unit->SightIncrease = -3;
    unit->CurrentTargets.Add(a);
    unit->CurrentTargets.Add(b);
    unit->CurrentTargetThreatValues.Add(43);
    unit->CurrentTargetThreatValues.Add(47);
    unit->AttackedTargets.Add(b);
    unit->ThreatAvoidance = 0.3;
    unit->PathStartCell = Cell(30, 40);     // 50
    unit->TubeCoord = Coord(200, 300, 600); // 700
    unit->Speed = 0.6;
    unit->SpeedMultiplier = 1.5;
    unit->Destination = a;
    unit->TeamNext = b;
    unit->PathDelay = 53;
    unit->PathRetries = 7;
    unit->BaseDefenseDelayTimer = 59;
    unit->TubeIndex = -2;
    unit->TubeStep = 5;
    unit->Firing = true;
    unit->IonRippleOffset = -7;

    EXPECT_EQ(Actual_CRC(*unit), Expected_CRC(*unit, false));
    // A game of several machines leaves out exactly what only this screen knows.
    Session.Type = GAME_INTERNET;
    EXPECT_EQ(Actual_CRC(*unit), Expected_CRC(*unit, true));
    int const network = Actual_CRC(*unit);
    unit->IsOwnedByPlayer = false;
    unit->IsDiscoveredByPlayer = true;
    unit->IsDiscoveredByComputer = false;
    EXPECT_EQ(Actual_CRC(*unit), network);
    Session.Type = GAME_SKIRMISH;
    EXPECT_NE(Actual_CRC(*unit), network);
    EXPECT_EQ(Actual_CRC(*unit), Expected_CRC(*unit, false));

    // Null links add nothing; a suspended destination adds its number.
    unit->Destination = nullptr;
    unit->TeamNext = nullptr;
    unit->SuspendedDestination = b;
    EXPECT_EQ(Actual_CRC(*unit), Expected_CRC(*unit, false));
    // A loaded tube point far out: its length passes 32 bits and is fed as the processor gives it.
    unit->TubeCoord = Coord(2000000000, 2000000000, 2000000000);
    EXPECT_EQ(Actual_CRC(*unit), Expected_CRC(*unit, false));
    unit->CurrentTargets.Clear();
    unit->CurrentTargetThreatValues.Clear();
    unit->AttackedTargets.Clear();
}

// Saves `unit` and loads the record into a new object made as a saved game makes one.
UnitClass* Save_And_Load(UnitClass& unit, Bytes* record = nullptr, bool loads = true) {
    tv2test::MemoryStream stream;
    EXPECT_EQ(unit.Save(&stream, FALSE), S_OK);
    if (record != nullptr) *record = stream.bytes();
    stream.rewind();
    // As the class factory makes it for a load.
    UnitClass* loaded = new UnitClass();
    HRESULT const result = loaded->Load(&stream);
    if (loads) {
        EXPECT_EQ(result, S_OK);
        EXPECT_EQ(stream.position(), stream.bytes().size());
    } else {
        EXPECT_TRUE(FAILED(result));
    }
    return loaded;
}

TEST_F(Battlefield, ASavedFootObjectComesBackWithItsQueueInOrder) {
    UnitClass* unit = Place(30, 30);
    UnitClass* a = Place(32, 30, Enemy);
    UnitClass* b = Place(34, 30, Enemy);
    UnitClass* c = Place(36, 30, Enemy);
    for (UnitClass* stop : {b, a, c}) unit->NavigationQueue.Add(stop);
    unit->PlannedRoute.Add(c);
    unit->Destination = a;
    unit->FollowTarget = b;
    unit->Target = c;
    unit->CurrentTargets.Add(a);
    unit->CurrentTargetThreatValues.Add(5);
    unit->AttackedTargets.Add(b);
    unit->Path[0] = FACING_E;
    unit->Path[1] = FacingType(FootClass::PATH_TUBE);
    unit->Path[2] = FACING_NONE;
#if TV2_EDITION_QM
    unit->QueuedVoice = 12;
#endif
    UnitClass* loaded = Save_And_Load(*unit);
    // Every other object is where it was saved.
    for (void* thing : {static_cast<void*>(a), static_cast<void*>(b), static_cast<void*>(c),
                        static_cast<void*>(Own), static_cast<void*>(Tank)})
        Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(thing)), thing);
    Swizzler.Process_Tables();

    ASSERT_EQ(loaded->NavigationQueue.Count(), 3);
    EXPECT_EQ(loaded->NavigationQueue[0], b);
    EXPECT_EQ(loaded->NavigationQueue[1], a);
    EXPECT_EQ(loaded->NavigationQueue[2], c);
    ASSERT_EQ(loaded->PlannedRoute.Count(), 1);
    EXPECT_EQ(loaded->PlannedRoute[0], c);
    EXPECT_EQ(loaded->Destination, a);
    EXPECT_EQ(loaded->Target, c);
    EXPECT_EQ(loaded->FollowTarget, nullptr);
    EXPECT_EQ(loaded->Class, Tank);
    EXPECT_EQ(loaded->House, Own);
    EXPECT_EQ(loaded->Path[0], FACING_E);
    EXPECT_EQ(loaded->Path[1], FootClass::PATH_TUBE);
    EXPECT_EQ(loaded->Path[2], FACING_NONE);
    // What a load starts afresh.
    EXPECT_EQ(loaded->PlanningToken, nullptr);
    EXPECT_EQ(loaded->CurrentTargets.Count(), 0);
    EXPECT_EQ(loaded->CurrentTargetThreatValues.Count(), 0);
    EXPECT_EQ(loaded->AttackedTargets.Count(), 0);
#if TV2_EDITION_QM
    EXPECT_EQ(loaded->QueuedVoice, -1);
    EXPECT_EQ(loaded->LastVoice, -1);
#endif
    EXPECT_FALSE(loaded->MoveSoundPlaying);
    EXPECT_FALSE(loaded->Has_Locomotor());
    unit->CurrentTargets.Clear();
    unit->CurrentTargetThreatValues.Clear();
    unit->AttackedTargets.Clear();
    unit->NavigationQueue.Clear();
    unit->PlannedRoute.Clear();
    loaded->NavigationQueue.Clear();
    loaded->PlannedRoute.Clear();
}

TEST_F(Battlefield, ALoadedRecordWhoseFieldsLieOutsideTheirRangesIsMended) {
    UnitClass* unit = Place(30, 30);
    unit->TurretRecoil.State = RecoilData::HOLDING;
    Bytes record;
    delete Save_And_Load(*unit, &record);
    // A path step beyond the tube step, a recoil state beyond its last.
    size_t const path = size_t(reinterpret_cast<char*>(&unit->Path[3]) - reinterpret_cast<char*>(unit));
    size_t const state =
        size_t(reinterpret_cast<char*>(&unit->TurretRecoil.State) - reinterpret_cast<char*>(unit));
    int const wild = 77;
    std::memcpy(&record[8 + path], &wild, 4);
    std::memcpy(&record[8 + state], &wild, 4);
    tv2test::MemoryStream stream(record);
    UnitClass* loaded = new UnitClass();
    ASSERT_EQ(loaded->Load(&stream), S_OK);
    EXPECT_EQ(loaded->Path[3], FACING_NONE);
    EXPECT_EQ(loaded->TurretRecoil.State, RecoilData::INACTIVE);

    // A record cut inside its lists is refused.
    Bytes cut(record.begin(), record.begin() + long(record.size()) - 20);
    tv2test::MemoryStream short_stream(cut);
    UnitClass* refused = new UnitClass();
    EXPECT_NE(refused->Load(&short_stream), S_OK);
}

TEST_F(Battlefield, OnlyARegisteredLocomotorClassComesBackWithAFootObject) {
    DWORD cookie = 0;
    ASSERT_EQ(Register_Class_Factory<PlainLocomotor>(LocomotionClass::CLSIDs::Drive, &cookie), S_OK);
    DWORD foreign_cookie = 0;
    ASSERT_EQ(Register_Class_Factory<UnitClass>(CLSID_UnitClass, &foreign_cookie), S_OK);
    Tank->Locomotor = LocomotionClass::CLSIDs::Drive;
    UnitClass* unit = Place(30, 30);
    ASSERT_TRUE(unit->Has_Locomotor());
    static_cast<PlainLocomotor*>(unit->Locomotor.Get())->Track = 9;

    struct Case {
        char const* name;
        CLSID saved_as;
        bool comes_back;
        bool said;
    };
    CLSID const unknown = {0x0BADF00D, 0x1, 0x2, {3, 4, 5, 6, 7, 8, 9, 10}};
    for (Case const& c :
         {Case{"registered", LocomotionClass::CLSIDs::Drive, true, false},
          Case{"unregistered", unknown, false, true}, Case{"foreign", CLSID_UnitClass, false, true}}) {
        SCOPED_TRACE(c.name);
        PlainLocomotor::ClassID = c.saved_as;
        int const units = Units.Count();
        testing::internal::CaptureStderr();
        UnitClass* loaded = Save_And_Load(*unit, nullptr, c.comes_back);
        std::string const said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(said.find("cannot read its locomotor") != std::string::npos, c.said) << said;
        // A foreign class is never built for it.
        EXPECT_EQ(Units.Count(), units + 1);
        ASSERT_EQ(loaded->Has_Locomotor(), c.comes_back);
        if (c.comes_back) {
            PlainLocomotor* locomotor = static_cast<PlainLocomotor*>(loaded->Locomotor.Get());
            EXPECT_EQ(locomotor->Track, 9);
            EXPECT_EQ(locomotor->RefCount, 1);
            // The loaded object was announced under the saved one's address.
            Swizzler.Process_Tables();
            EXPECT_EQ(locomotor->DrivenObject, loaded);
        }
        Swizzler.Requests.Clear();
        Swizzler.Registrations.Clear();
        delete loaded;
    }
    // A record cut inside the locomotor's is refused, and leaves the object without one.
    PlainLocomotor::ClassID = LocomotionClass::CLSIDs::Drive;
    Bytes record;
    delete Save_And_Load(*unit, &record);
    Bytes cut(record.begin(), record.end() - 6);
    tv2test::MemoryStream stream(cut);
    UnitClass* loaded = new UnitClass();
    testing::internal::CaptureStderr();
    EXPECT_TRUE(FAILED(loaded->Load(&stream)));
    EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot read its locomotor"), std::string::npos);
    EXPECT_FALSE(loaded->Has_Locomotor());
    delete loaded;
    // An object without a locomotor saves the null class, which loads as none and is not said.
    unit->Locomotor.Release();
    testing::internal::CaptureStderr();
    UnitClass* bare = Save_And_Load(*unit);
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("cannot read its locomotor"), std::string::npos);
    EXPECT_FALSE(bare->Has_Locomotor());
    CoRevokeClassObject(cookie);
    CoRevokeClassObject(foreign_cookie);
}

} // namespace
