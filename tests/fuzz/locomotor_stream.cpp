// Saved locomotors from outside: a locomotor's own record in both layouts, and the class record
// a saved vehicle ends with, where only a registered locomotor class may be built; the walk, mech
// and hover records with what they carry; and the drive and ship locomotors' records, which then
// drive a step along whatever track they name. Whatever
// the bytes, a loaded locomotor keeps its live count and names no object but the one it moves.
// The fly, rocket and jumpjet records load beside the walk's, their flight states checked; the
// tunnel's only with a known phase, the drop pod's with what it carries.
#include <cstring>
#include <initializer_list>
#include <vector>

#include "files/crc.h"
#include "locomotion/fly.h"
#include "locomotion/hover.h"
#include "locomotion/jumpjet.h"
#include "locomotion/rocket.h"
#include "locomotion/mech.h"
#include "locomotion/walk.h"
#include "locomotion/drive.h"
#include "locomotion/droppod.h"
#include "locomotion/ship.h"
#include "locomotion/teleport.h"
#include "locomotion/tunnel.h"
#include "objbase.h"
#include "save/register.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "tests/engine/techno/techno_things.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_target.h"
#include "units/unit.h"
#include "winport/original/original_save.h"

// The first byte of an input, modulo 9, picks a loader and a layout, and the rest is the record. A
// loader builds a locomotor or a whole vehicle, loads it from a memory stream, tests the reference
// count, settles or drops the pending pointer requests and hands the result to Check, which tests
// the common fields, saves it again and goes on to Check_Own for the fields of the concrete class.
// The saved maps, the layout modes and the swizzler are global, so whatever a loader switches it
// switches back before the next input. The seeds are written by the same classes' own save code.
extern const tv2port::OriginalTables techno_tables_tv2;

CLSID PlainLocomotor::ClassID{};

namespace {

using Bytes = std::vector<uint8_t>;

// What the class record of a saved vehicle is tried as: the locomotor the test registers, a
// class that is no locomotor, and one that nobody registered.
CLSID const Unregistered = {0x0BADF00D, 0x0001, 0x0002, {3, 4, 5, 6, 7, 8, 9, 10}};

// Registered once for the run and revoked at its end.
struct Registrations {
    // The test's own PlainLocomotor is registered under the drive's class ID, so a vehicle record
    // that names the drive builds a PlainLocomotor. UnitClass is registered too, so that a record
    // can name a class that exists but is no locomotor. Rocket, tunnel, drop pod and ship get no
    // factory here; their records are loaded into objects made directly.
    Registrations() {
        Install_Saved_Maps(&TECHNO_TEST_MAPS);
        PlainLocomotor::ClassID = LocomotionClass::CLSIDs::Drive;
        Register_Class_Factory<PlainLocomotor>(LocomotionClass::CLSIDs::Drive, &Cookies[0]);
        Register_Class_Factory<UnitClass>(CLSID_UnitClass, &Cookies[1]);
        WalkLocomotionClass::Register(&Cookies[2]);
        MechLocomotionClass::Register(&Cookies[3]);
        HoverLocomotionClass::Register(&Cookies[4]);
        FlyLocomotionClass::Register(&Cookies[5]);
        JumpjetLocomotionClass::Register(&Cookies[6]);
        TeleportLocomotionClass::Register(&Cookies[7]);
    }
    ~Registrations() {
        for (DWORD cookie : Cookies) CoRevokeClassObject(cookie);
    }
    // One cookie for each of the eight registrations above. The zeros are set before the
    // constructor's body fills them in, and the destructor walks the same array.
    DWORD Cookies[8] = {};
};

void Setup() {
    // A function's static is built on the first call and destroyed at exit. Both the fuzz entry
    // and the seed maker call Setup, so either may run first.
    static Registrations const registrations;
}

void Check(LocomotionClass& locomotor, FootClass const* driven);

// The flags are read as bytes through memcpy, because a bool loaded from foreign bytes may hold 2
// or 0xFF, and reading such a value as a bool is undefined: the compiler may assume 0 or 1 and
// drop the test.
void Check_Flags(std::initializer_list<bool const*> flags) {
    for (bool const* flag : flags) {
        unsigned char byte;
        std::memcpy(&byte, flag, 1);
        if (byte > 1) __builtin_trap();
    }
}

// What the walk, mech and hover locomotors keep of their own; a carried locomotor is checked as
// one of the record.
void Check_Own(LocomotionClass& locomotor, FootClass const* driven, int depth) {
    // The outer locomotor is depth 0 and each carried one adds 1, so eight nested carried
    // locomotors pass and a ninth traps. This also stops a chain that loops back on itself.
    if (depth > 8) __builtin_trap();
    // The answers are dropped here and in most calls below: the point is that the queries run on
    // loaded values without a crash. A class with no branch of its own below gets just these
    // three.
    locomotor.Is_Moving();
    locomotor.Destination();
    locomotor.Is_Moving_Here(Coord(300, 300, 0));
    if (auto* walk = dynamic_cast<WalkLocomotionClass*>(&locomotor)) {
        Check_Flags({&walk->IsMoving, &walk->IsProcessing, &walk->IsReallyMoving});
        walk->Is_Ok_To_End();
        GUID id{};
        walk->Piggyback_CLSID(&id);
        if (walk->Piggybacker != nullptr) {
            auto* carried = dynamic_cast<LocomotionClass*>(walk->Piggybacker);
            // The carrier holds the one reference to what it carries. A count other than 1 would
            // mean that the bytes overwrote the live count or that a reference was lost or taken
            // twice.
            if (carried == nullptr || carried->RefCount != 1) __builtin_trap();
            // A carried locomotor may name no object or the one its carrier moves; a pointer to
            // anything else would come from the bytes.
            if (carried->DrivenObject != nullptr && carried->DrivenObject != driven) __builtin_trap();
            Check_Own(*carried, driven, depth + 1);
        }
    } else if (auto* mech = dynamic_cast<MechLocomotionClass*>(&locomotor)) {
        Check_Flags({&mech->IsMoving});
        mech->Is_Moving_Now();
    } else if (auto* hover = dynamic_cast<HoverLocomotionClass*>(&locomotor)) {
        Check_Flags({&hover->IsSpinning, &hover->IsPushed});
        hover->Is_Moving_Now();
        int key = 3;
        hover->Draw_Matrix(&key);
        hover->Shadow_Matrix(&key);
    } else if (auto* fly = dynamic_cast<FlyLocomotionClass*>(&locomotor)) {
        // The flags are tested before the queries below use them. The speed test that follows is
        // written as a negated range so that a NaN traps as well: it fails both comparisons, which
        // a plain test for below 0 or above 1 would let through.
        Check_Flags({&fly->IsAirportBound, &fly->IsMoving, &fly->IsTakingOff, &fly->IsLanding,
                     &fly->LandingEffectsPlayed, &fly->IsTumbling, &fly->StayAloft});
        // A loaded flight is one the locomotor can fly.
        if (!(fly->CurrentSpeed >= 0.0 && fly->CurrentSpeed <= 1.0) || fly->FlightLevel < 0 ||
            fly->FallSpeed < 0)
            __builtin_trap();
        fly->Get_Status();
        fly->Apparent_Speed();
        int key = 3;
        fly->Draw_Matrix(&key);
        fly->Shadow_Matrix(&key);
        fly->Draw_Point();
    } else if (auto* rocket = dynamic_cast<RocketLocomotionClass*>(&locomotor)) {
        // -1 is a valid phase here, so the range starts one below zero.
        if (rocket->Phase < -1 || rocket->Phase > RocketLocomotionClass::PHASE_RISE) __builtin_trap();
        rocket->Is_Moving_Now();
        int key = 3;
        rocket->Draw_Matrix(&key);
    } else if (auto* tunnel = dynamic_cast<TunnelLocomotionClass*>(&locomotor)) {
        Check_Flags({&tunnel->IsDigInLate});
        if (tunnel->State < TUNNEL_IDLE || tunnel->State > TUNNEL_DUG_OUT) __builtin_trap();
        // A loaded tunnel must report its phase as complete, whatever duration the record held;
        // one seed saves a duration of 12. The comparison is exact, so 0.999 would trap.
        if (tunnel->Phase_Fraction() != 1.0) __builtin_trap();
        tunnel->Is_Moving_Now();
        tunnel->In_Which_Layer();
        int key = 3;
        tunnel->Draw_Matrix(&key);
    } else if (auto* pod = dynamic_cast<DropPodLocomotionClass*>(&locomotor)) {
        Check_Flags({&pod->IsReversed});
        // A freshly loaded pod must not report that it may end, whether it carries something or
        // not.
        if (pod->Is_Ok_To_End()) __builtin_trap();
        pod->Drawing_Code();
        GUID id{};
        pod->Piggyback_CLSID(&id);
        if (pod->Piggybacker != nullptr) {
            auto* carried = dynamic_cast<LocomotionClass*>(pod->Piggybacker);
            if (carried == nullptr || carried->RefCount != 1) __builtin_trap();
            if (carried->DrivenObject != nullptr && carried->DrivenObject != driven) __builtin_trap();
            Check_Own(*carried, driven, depth + 1);
        }
    } else if (auto* teleport = dynamic_cast<TeleportLocomotionClass*>(&locomotor)) {
        Check_Flags({&teleport->IsMoving, &teleport->ReservedFlag1, &teleport->ReservedFlag2});
        if (teleport->WarpStage < 0 || teleport->WarpStage > TeleportLocomotionClass::WARP_STAGE_LAST)
            __builtin_trap();
        // The warp timer must read 0 after a load even if it was running when saved: the teleport
        // seeds are written with 30 on it.
        if (teleport->WarpTimer.Value() != 0) __builtin_trap();
        teleport->Is_Ok_To_End();
        teleport->Is_Stationary();
        teleport->Destination();
        teleport->In_Which_Layer();
        GUID id{};
        teleport->Piggyback_CLSID(&id);
        if (teleport->Piggybacker != nullptr) {
            auto* carried = dynamic_cast<LocomotionClass*>(teleport->Piggybacker);
            if (carried == nullptr || carried->RefCount != 1) __builtin_trap();
            if (carried->DrivenObject != nullptr && carried->DrivenObject != driven) __builtin_trap();
            Check_Own(*carried, driven, depth + 1);
        }
    } else if (auto* jet = dynamic_cast<JumpjetLocomotionClass*>(&locomotor)) {
        Check_Flags({&jet->NoWobbles, &jet->IsMoving, &jet->IsOccupying});
        if (jet->State < JumpjetLocomotionClass::GROUNDED || jet->State > JumpjetLocomotionClass::CRASHED)
            __builtin_trap();
        jet->Is_Moving_Now();
        jet->Head_To_Coord();
        int key = 3;
        jet->Draw_Matrix(&key);
#if TV2_EDITION_QM
        // In this edition a jumpjet has one more flag and can carry a locomotor, so it gets the
        // same tests of the carried one as the walk.
        Check_Flags({&jet->EndBlocked});
        jet->Is_Ok_To_End();
        GUID id{};
        jet->Piggyback_CLSID(&id);
        if (jet->Piggybacker != nullptr) {
            auto* carried = dynamic_cast<LocomotionClass*>(jet->Piggybacker);
            if (carried == nullptr || carried->RefCount != 1) __builtin_trap();
            if (carried->DrivenObject != nullptr && carried->DrivenObject != driven) __builtin_trap();
            Check_Own(*carried, driven, depth + 1);
        }
#endif
    }
}

void Check(LocomotionClass& locomotor, FootClass const* driven) {
    // Copied out as bytes for the same reason as in Check_Flags.
    unsigned char flags[2];
    std::memcpy(&flags[0], &locomotor.Powered, 1);
    std::memcpy(&flags[1], &locomotor.Dirty, 1);
    for (unsigned char flag : flags) {
        if (flag > 1) __builtin_trap();
    }
    // With driven null, as for a record loaded alone, both pointers must be null. With a vehicle,
    // each may be null or that vehicle.
    if (locomotor.DrivenObject != nullptr && locomotor.DrivenObject != driven) __builtin_trap();
    if (locomotor.LinkObject != nullptr && locomotor.LinkObject != driven) __builtin_trap();
    int key = 5;
    locomotor.Draw_Matrix(&key);
    locomotor.Shadow_Point();
    locomotor.Head_To_Coord();
    locomotor.Apparent_Speed();
    tv2test::MemoryStream out;
    // Writing the loaded locomotor out again takes its fields through the save code as well. The
    // output is not compared with the input, since a damaged record need not come back the same.
    locomotor.Save(&out, TRUE);
    Check_Own(locomotor, driven, 0);
}

// The locomotor's own record, as a foot object's load hands it over after the class.
void Load_Alone(Bytes const& bytes, bool windows_layout) {
    tv2test::MemoryStream stream(bytes);
    PlainLocomotor* locomotor = new PlainLocomotor;
    // Takes the one reference that the count test after the load expects. A count read from the
    // record instead of kept from the live object would show up there.
    locomotor->AddRef();
    // The tables and the mode are global and act on the load alone. Both are reset straight after
    // it, so the save inside Check and the next input see the native layout.
    if (windows_layout) {
        tv2port::install_original_tables(&techno_tables_tv2);
        tv2port_original_save_mode = 1;
    }
    // The result is not looked at: a load that fails halfway must still leave an object that
    // passes the checks and can be released.
    locomotor->Load(&stream);
    tv2port_original_save_mode = 0;
    if (windows_layout) tv2port::install_original_tables(nullptr);
    if (locomotor->RefCount != 1) __builtin_trap();
    // Runs before Check, so that pointers the load asked the swizzler for are settled by the time
    // they are compared.
    Swizzler.Process_Tables();
    Check(*locomotor, nullptr);
    // Release returns the remaining count. Anything but 0 means that something still holds the
    // locomotor and it would never be freed.
    if (locomotor->Release() != 0) __builtin_trap();
}

// A walk, mech, hover, fly, rocket or jumpjet record alone, the class chosen by the first byte.
void Load_Own_Alone(Bytes const& bytes, bool windows_layout) {
    if (bytes.empty()) return;
    Bytes const record(bytes.begin() + 1, bytes.end());
    tv2test::MemoryStream stream(record);
    LocomotionClass* locomotor = nullptr;
    // This is the second selector of the input. For the bytes 3, 7, ... the entry point takes 3
    // for a native record and 7 % 9 = 7 picks the drop pod. The remainder 5 alone reaches the
    // default, the jumpjet.
    switch (bytes[0] % 9) {
    case 0:
        locomotor = new WalkLocomotionClass;
        break;
    case 1:
        locomotor = new MechLocomotionClass;
        break;
    case 2:
        locomotor = new HoverLocomotionClass;
        break;
    case 3:
        locomotor = new FlyLocomotionClass;
        break;
    case 4:
        locomotor = new RocketLocomotionClass;
        break;
    case 6:
        locomotor = new TunnelLocomotionClass;
        break;
    case 7:
        locomotor = new DropPodLocomotionClass;
        break;
    case 8:
        locomotor = new TeleportLocomotionClass;
        break;
    default:
        locomotor = new JumpjetLocomotionClass;
        break;
    }
    locomotor->AddRef();
    if (windows_layout) {
        tv2port::install_original_tables(&techno_tables_tv2);
        tv2port_original_save_mode = 1;
    }
    locomotor->Load(&stream);
    tv2port_original_save_mode = 0;
    if (windows_layout) tv2port::install_original_tables(nullptr);
    if (locomotor->RefCount != 1) __builtin_trap();
    Swizzler.Process_Tables();
    Check(*locomotor, nullptr);
    if (locomotor->Release() != 0) __builtin_trap();
}

// A saved vehicle without a locomotor ends in the null class: the bytes take its place.
Bytes const& Vehicle_Head() {
    // Built once and kept. Cutting sizeof(CLSID), 16 bytes, off the end removes the null class, so
    // that the bytes appended by Load_In_Vehicle are read as the locomotor's class and record.
    static Bytes const head = [] {
        UnitClass unit;
        Bytes bytes = tv2test::saved_bytes(unit);
        bytes.resize(bytes.size() - sizeof(CLSID));
        return bytes;
    }();
    return head;
}

void Load_In_Vehicle(Bytes const& bytes) {
    Bytes record = Vehicle_Head();
    record.insert(record.end(), bytes.begin(), bytes.end());
    tv2test::MemoryStream stream(record);
    UnitClass* unit = new UnitClass();
    HRESULT const result = unit->Load(&stream);
    Swizzler.Process_Tables();
    if (unit->Has_Locomotor()) {
        // A vehicle that ends up with a locomotor must come from a load that succeeded; after a
        // failure it must have none.
        if (FAILED(result)) __builtin_trap();
        LocomotionClass* locomotor = dynamic_cast<LocomotionClass*>(unit->Locomotor.Get());
        // A class record may name UnitClass, which has a factory here, so the cast proves that
        // what was built is a locomotor. The vehicle's pointer is its one reference.
        if (locomotor == nullptr || locomotor->RefCount != 1) __builtin_trap();
        Check(*locomotor, unit);
    }
    // With or without one, the foot object's operations that ask it still answer.
    unit->In_Which_Layer();
    unit->Is_Moving_Here(Coord(0, 0, 0));
    unit->Force_New_Slope(1);
    CRCEngine crc;
    unit->Compute_CRC(crc);
    delete unit;
}

// A drive or ship record alone, in either layout, through the engine's own maps; the loaded one
// then takes a step on a vehicle of no type, off the map.
void Load_Track_Locomotor(Bytes const& bytes, bool ship, bool windows_layout) {
    if (bytes.empty()) return;
    tv2test::MemoryStream stream(Bytes(bytes.begin(), bytes.end()));
    DriveLocomotionClass* locomotor = ship ? new ShipLocomotionClass : new DriveLocomotionClass;
    locomotor->AddRef();
    // Null selects the engine's own maps, which the real drive and ship classes need, where the
    // other loaders use the test's. The Windows layout therefore needs the mode alone and no
    // tables. The test's maps are put back before the vehicle is made.
    Install_Saved_Maps(nullptr);
    if (windows_layout) tv2port_original_save_mode = 1;
    locomotor->Load(&stream);
    tv2port_original_save_mode = 0;
    Install_Saved_Maps(&TECHNO_TEST_MAPS);
    if (locomotor->RefCount != 1) __builtin_trap();
    // The pending requests are dropped, not resolved: the fields they would fill belong to no
    // object of this input, and the link below supplies the vehicle.
    Swizzler.Requests.Clear();
    UnitClass* unit = new UnitClass();
    // Check is given this vehicle, so the link has to be made first; afterwards the locomotor may
    // name the vehicle or nothing.
    locomotor->Link_To_Object(unit);
    Check(*locomotor, unit);
    locomotor->Will_Jump_Tracks();
    locomotor->Is_Moving_Here(Coord(1000, 1000, 0));
    locomotor->Mark_All_Occupation_Bits(MARK_UP);
    locomotor->Is_Moving_Now();
    locomotor->Get_Slope_Ratio();
    int facing = 0;
    locomotor->Smooth_Turn(Point2D{3, 4}, facing);
    // The step itself, taken after the queries so that they see the state as loaded. The track
    // number and index may be whatever the bytes said.
    locomotor->While_Moving(true);
    ILocomotion* carried = nullptr;
    // A successful End_Piggyback hands the carried locomotor's reference to the caller, who must
    // release it or it leaks.
    if (locomotor->End_Piggyback(&carried) == S_OK && carried != nullptr) carried->Release();
    // Unlinked before the vehicle is deleted, so that the locomotor's release does not meet a
    // pointer to freed memory.
    locomotor->Link_To_Object(nullptr);
    delete unit;
    if (locomotor->Release() != 0) __builtin_trap();
}

// The form in which a vehicle's record ends: the class ID's 16 bytes as they lie in memory, then
// the record of that class.
Bytes Class_Record(CLSID const& clsid, Bytes const& record) {
    Bytes bytes(sizeof clsid);
    std::memcpy(bytes.data(), &clsid, sizeof clsid);
    bytes.insert(bytes.end(), record.begin(), record.end());
    return bytes;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup();
    if (size == 0) return 0;
    Bytes const bytes(data + 1, data + size);
    // Taking the remainder gives each byte value a path: 17 % 9 = 8 loads a ship's record in the
    // Windows layout, 12 % 9 = 3 a native record of a class chosen by the next byte.
    switch (data[0] % 9) {
    case 0:
        Load_Alone(bytes, false);
        break;
    case 1:
        Load_Alone(bytes, true);
        break;
    case 3:
        Load_Own_Alone(bytes, false);
        break;
    case 4:
        Load_Own_Alone(bytes, true);
        break;
    case 2:
        Load_In_Vehicle(bytes);
        break;
    default:
        // 5 and 6 the drive's record, 7 and 8 the ship's; the even ones in the Windows layout.
        Load_Track_Locomotor(bytes, data[0] % 9 >= 7, data[0] % 9 % 2 == 0);
        break;
    }
    // Both lists outlive an input. Left alone, they could keep addresses of objects deleted above,
    // and a later input's Process_Tables would work on them.
    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    Setup();
    FuzzSeeds seeds;
    PlainLocomotor locomotor;
    // Set by hand because the object lives on the stack: a pair of AddRef and Release starting
    // from 0 would bring the count back to 0, where Release deletes the object.
    locomotor.RefCount = 1;
    locomotor.Track = 7;
    locomotor.Lives = -1;
    Bytes const native = tv2test::saved_bytes(locomotor);
    Bytes alone{0};
    alone.insert(alone.end(), native.begin(), native.end());
    seeds.push_back(alone);

    tv2port::install_original_tables(&techno_tables_tv2);
    // The write mode governs saving, as the save mode in the loaders governs loading. It is
    // switched off, and the tables removed, before the native seeds that follow are written.
    tv2port_original_write_mode = 1;
    Bytes const windows = tv2test::saved_bytes(locomotor);
    tv2port_original_write_mode = 0;
    tv2port::install_original_tables(nullptr);
    Bytes windows_alone{1};
    windows_alone.insert(windows_alone.end(), windows.begin(), windows.end());
    seeds.push_back(windows_alone);

    // In a vehicle: registered, foreign, unregistered, cut and the null class.
    UnitClass foreign;
    Bytes const foreign_record = tv2test::saved_bytes(foreign);
    Bytes cut = native;
    cut.resize(cut.size() / 2);
    for (Bytes const& tail :
         {Class_Record(LocomotionClass::CLSIDs::Drive, native), Class_Record(CLSID_UnitClass, foreign_record),
          Class_Record(Unregistered, native), Class_Record(LocomotionClass::CLSIDs::Drive, cut),
          Class_Record(CLSID{}, Bytes{})}) {
        Bytes seed{2};
        seed.insert(seed.end(), tail.begin(), tail.end());
        seeds.push_back(seed);
    }
    // The walk, mech and hover records in both layouts; the walk's with nothing carried, with a
    // carried mech, with a flag byte of 2, with a carried class that is no locomotor and cut.
    {
        WalkLocomotionClass walk;
        walk.RefCount = 1;
        walk.DestinationCoord = Coord(700, 900, 0);
        walk.IsMoving = true;
        MechLocomotionClass mech;
        mech.RefCount = 1;
        mech.HeadToCoord = Coord(384, 640, 0);
        HoverLocomotionClass hover;
        hover.RefCount = 1;
        hover.CurrentSpeed = 0.5;
        hover.SpinCount = -7;
        // Prefixes the two selectors, layout then class: a hover in the Windows layout starts with
        // 4, 2. The kinds must agree with the switch in Load_Own_Alone.
        auto own = [&](int kind, Bytes const& record, bool windows) {
            Bytes seed{uint8_t(windows ? 4 : 3), uint8_t(kind)};
            seed.insert(seed.end(), record.begin(), record.end());
            seeds.push_back(seed);
        };
        for (bool windows : {false, true}) {
            if (windows) {
                tv2port::install_original_tables(&techno_tables_tv2);
                tv2port_original_write_mode = 1;
            }
            // Taken while the walk carries nothing, so its last byte is the flag that says whether
            // a carried record follows. The damaged variants below depend on that.
            Bytes const walk_bytes = tv2test::saved_bytes(walk);
            own(0, walk_bytes, windows);
            own(1, tv2test::saved_bytes(mech), windows);
            own(2, tv2test::saved_bytes(hover), windows);
            {
                FlyLocomotionClass fly;
                fly.RefCount = 1;
                fly.DestinationCoord = Coord(2000, 3000, 0);
                fly.IsMoving = true;
                fly.FlightLevel = 500;
                fly.CurrentSpeed = 0.7;
                fly.IsLanding = true;
                own(3, tv2test::saved_bytes(fly), windows);
                RocketLocomotionClass rocket;
                rocket.RefCount = 1;
                rocket.DestinationCoord = Coord(4000, 3000, 0);
                rocket.Phase = 4;
                rocket.CurrentSpeed = 30.0;
                rocket.CurrentPitch = 0.5f;
                own(4, tv2test::saved_bytes(rocket), windows);
                JumpjetLocomotionClass jet;
                jet.RefCount = 1;
                jet.HeadToCoord = Coord(1400, 1400, 0);
                jet.IsMoving = true;
                jet.State = 3;
                jet.CruiseHeight = 500;
                own(5, tv2test::saved_bytes(jet), windows);
            }
            MechLocomotionClass* carried = new MechLocomotionClass;
            carried->AddRef();
            walk.Begin_Piggyback(carried);
            // The walk holds its own reference by now, so giving up the maker's leaves a count of
            // 1, the value Check_Own asks of a carried locomotor.
            carried->Release();
            Bytes const carrying = tv2test::saved_bytes(walk);
            own(0, carrying, windows);
            ILocomotion* back = nullptr;
            // Takes the mech off again. Otherwise the second pass, in the Windows layout, would
            // begin with a walk that still carries one, and its plain record would not be plain.
            walk.End_Piggyback(&back);
            back->Release();
            if (windows) {
                tv2port_original_write_mode = 0;
                tv2port::install_original_tables(nullptr);
            }
            if (!windows) {
                Bytes two = walk_bytes;
                // The carried flag becomes 2, neither of the two values a bool may have.
                two.back() = 2;
                own(0, two, false);
                Bytes foreign = walk_bytes;
                // The flag says that something is carried, and the class ID that follows names a
                // vehicle. No record comes after it.
                foreign.back() = 1;
                foreign.insert(foreign.end(), reinterpret_cast<uint8_t const*>(&CLSID_UnitClass),
                               reinterpret_cast<uint8_t const*>(&CLSID_UnitClass) + sizeof(CLSID));
                own(0, foreign, false);
                Bytes cut = carrying;
                cut.resize(cut.size() - 20);
                own(0, cut, false);
                Bytes flagless = walk_bytes;
                // Removes the carried flag itself, so the stream ends exactly where the load would
                // read it.
                flagless.pop_back();
                own(0, flagless, false);
                Bytes seed{2};
                // The walk's ID is registered with its real class, so this vehicle gets a true
                // walk locomotor with a mech inside.
                Bytes const tail = Class_Record(LocomotionClass::CLSIDs::Walk, carrying);
                seed.insert(seed.end(), tail.begin(), tail.end());
                seeds.push_back(seed);
                Bytes hover_seed{2};
                Bytes const hover_tail =
                    Class_Record(LocomotionClass::CLSIDs::Hover, tv2test::saved_bytes(hover));
                hover_seed.insert(hover_seed.end(), hover_tail.begin(), hover_tail.end());
                seeds.push_back(hover_seed);
                // A tunnel underway, and one whose phase lies outside the states.
                TunnelLocomotionClass tunnel;
                tunnel.RefCount = 1;
                tunnel.State = TUNNEL_DIGGING;
                tunnel.DestinationCoord = Coord(2000, 1000, 0);
                tunnel.PhaseDuration = 12;
                own(6, tv2test::saved_bytes(tunnel), false);
                tunnel.State = TunnelStateType(9);
                own(6, tv2test::saved_bytes(tunnel), false);
                tunnel.State = TUNNEL_IDLE;
                // A falling pod with nothing carried, and one carrying a mech.
                DropPodLocomotionClass pod;
                pod.RefCount = 1;
                pod.IsReversed = true;
                pod.DestinationCoord = Coord(1500, 1500, 0);
                own(7, tv2test::saved_bytes(pod), false);
                MechLocomotionClass* inside = new MechLocomotionClass;
                inside->AddRef();
                pod.Begin_Piggyback(inside);
                inside->Release();
                own(7, tv2test::saved_bytes(pod), false);
                // A teleport frozen after a jump, one in the middle of a warp carrying a mech, one
                // whose stage lies outside the warp, one carrying a class that is no locomotor,
                // and one cut inside its carried record.
                TeleportLocomotionClass teleport;
                teleport.RefCount = 1;
                teleport.IsMoving = true;
                teleport.DestinationCoord = teleport.ArrivalCoord = Coord(2000, 1200, 0);
                // Saved as running on purpose: Check_Own demands that the timer reads 0 once
                // loaded.
                teleport.WarpTimer = 30;
                own(8, tv2test::saved_bytes(teleport), false);
                MechLocomotionClass* rider = new MechLocomotionClass;
                rider->AddRef();
                teleport.Begin_Piggyback(rider);
                rider->Release();
                teleport.WarpStage = 5;
                Bytes const warping = tv2test::saved_bytes(teleport);
                own(8, warping, false);
                teleport.WarpStage = 8;
                own(8, tv2test::saved_bytes(teleport), false);
                // Below the first stage, where the 8 above lies past the last: both ends of the
                // range test get a seed.
                teleport.WarpStage = -3;
                own(8, tv2test::saved_bytes(teleport), false);
                teleport.WarpStage = 0;
                // The warping record ends with the carried class ID and then the mech's record.
                // This cuts off the mech's record, measured by saving the rider again, and the
                // resize below cuts off its class ID. What is left ends with the flag that
                // announces a carried class, and the vehicle's ID goes in its place.
                Bytes stranger(warping.begin(), warping.end() - tv2test::saved_bytes(*rider).size());
                Bytes const unit_record = Class_Record(CLSID_UnitClass, tv2test::saved_bytes(*rider));
                stranger.resize(stranger.size() - sizeof(CLSID));
                stranger.insert(stranger.end(), unit_record.begin(), unit_record.end());
                own(8, stranger, false);
                Bytes cut_warp = warping;
                cut_warp.resize(cut_warp.size() - 9);
                own(8, cut_warp, false);
            }
        }
    }

    // Drive and ship records driving on a straight track, a two-cell turn and a special track.
    Install_Saved_Maps(nullptr);
    for (int kind = 0; kind < 2; ++kind) {
        // Two classes, three tracks and two layouts make twelve seeds. The track 16 alone also
        // carries a drive locomotor, so the step and the End_Piggyback in Load_Track_Locomotor
        // meet one.
        for (int const track : {18, 16, 66}) {
            DriveLocomotionClass* loco = kind == 0 ? new DriveLocomotionClass : new ShipLocomotionClass;
            loco->AddRef();
            loco->TrackNumber = track;
            loco->TrackIndex = 3;
            loco->HeadToCoord = Coord(2944, 2688, 0);
            loco->DestinationCoord = Coord(3456, 2688, 0);
            loco->SpeedAccum = 12;
            loco->Slope = 3;
            loco->IsDriving = true;
            if (track == 16) {
                DriveLocomotionClass* carried = new DriveLocomotionClass;
                carried->AddRef();
                loco->Begin_Piggyback(carried);
                carried->Release();
            }
            IPersistStream* persist = loco;
            tv2test::MemoryStream out;
            persist->Save(&out, FALSE);
            // 3 and 4 are the drive's two layouts, 5 and 6 the ship's (the Windows one on even bytes).
            Bytes seed{uint8_t(kind == 0 ? 5 : 7)};
            seed.insert(seed.end(), out.bytes().begin(), out.bytes().end());
            seeds.push_back(seed);
            // The mode without the tables, as in Load_Track_Locomotor: the engine's own maps are
            // installed during this loop.
            tv2port_original_write_mode = 1;
            tv2test::MemoryStream windows;
            persist->Save(&windows, FALSE);
            tv2port_original_write_mode = 0;
            // For the ship this gives 8, which the entry point takes as a ship, being at least 7,
            // in the Windows layout, being even.
            Bytes windows_seed{uint8_t(kind == 0 ? 6 : 8)};
            windows_seed.insert(windows_seed.end(), windows.bytes().begin(), windows.bytes().end());
            seeds.push_back(windows_seed);
            loco->Release();
        }
    }
    // Puts back the maps that Setup installed; the loads of PlainLocomotor and of whole vehicles
    // run with them.
    Install_Saved_Maps(&TECHNO_TEST_MAPS);
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    // The target length grows in step with the scale. The two cases below pick seeds by position:
    // 0 is the native PlainLocomotor record and 2 the vehicle whose drive record is complete. A
    // seed inserted before either would silently change what is measured.
    const size_t n = base_bytes * size_t(scale);
    // The records are of fixed size: what follows a locomotor's must stay unread.
    return {
        {"sizes: a locomotor's record, then bytes to the limit", repeated(tv2_fuzz_seeds()[0], {0xA5}, n)},
        {"sizes: a vehicle's locomotor, then bytes to the limit", repeated(tv2_fuzz_seeds()[2], {0x5A}, n)}};
}
