// Saved bullets from outside, flown: a record loads against the target's own projectile types,
// warhead, weapon and target cell (announced under fixed addresses), passes the after-load check,
// then flies, detonates and throws its fragments for a few frames on a 50 x 50 map.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/combat.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "com/com.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/spotlight.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "map/cell.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/register.h"
#include "save/swizzle.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_map.h"
#include "tests/fuzz/fuzz_target.h"

namespace bullet_load_fuzz {

// The saved addresses the records use: types, warhead, weapon, target.
enum : long long {
    // Keys only, never followed as pointers: Saved writes these numbers into the records and
    // Announce ties them to live objects. Stored inputs hold the numbers too, so a changed value
    // leaves their references without a match.
    SAVED_SHELL = 0x1000,
    SAVED_ROCKET = 0x2000,
    SAVED_HIT = 0x3000,
    SAVED_BURST = 0x4000,
    SAVED_WARHEAD = 0x5000,
    SAVED_WEAPON = 0x6000,
    SAVED_TARGET = 0x7000,
};

// The live objects that the saved addresses stand for. They are made once, shared by every input
// and left in place by the cleanup, so a run must not alter them.
struct World {
    BulletTypeClass* Shell;
    BulletTypeClass* Rocket;
    BulletTypeClass* Hit;
    BulletTypeClass* Burst;
    WarheadTypeClass* Warhead;
    WeaponTypeClass* Weapon;
};

// Builds the world on the first call and returns the same one afterwards. The map, rules and
// scenario come first, then the types, each set up to send a bullet down a different path of
// flight or detonation.
World& The_World() {
    static World world = [] {
        Make_Fuzz_Map();
        if (Rule == nullptr) Rule = new RulesClass;
        Rule->Gravity = 6;
        Rule->MissileSafetyAltitude = 400;
        Scen = new ScenarioClass;
        GameActive = true;
        ScenarioInit = 0;
        // Static, so that the exit handler, a lambda without captures, can still reach it once
        // this initializer has returned.
        static DWORD cookie = 0;
        Register_Class_Factory<BulletClass>(CLSID_BulletClass, &cookie);
        std::atexit([] { CoRevokeClassObject(cookie); });
        World made{};
        made.Shell = new BulletTypeClass("FUZZSHELL");
        made.Shell->Arcing = true;
        made.Shell->SubjectToWalls = true;
        made.Shell->SubjectToCliffs = true;
        made.Shell->Cluster = 2;
        made.Rocket = new BulletTypeClass("FUZZROCKET");
        made.Rocket->ROT = 12;
        made.Rocket->Acceleration = 3;
        made.Rocket->Ranged = true;
        made.Hit = new BulletTypeClass("FUZZHIT");
        made.Hit->Inviso = true;
        made.Hit->FlakScatter = true;
        made.Warhead = new WarheadTypeClass("FUZZWH");
        made.Warhead->CellSpread = 1.5f;
        made.Warhead->AnimList.Add(AnimTypeClass::Find_Or_Make("FUZZBOOM"));
        made.Weapon = new WeaponTypeClass("FUZZWEAPON");
        // The weapon fires the plain hit type, which is given no airburst or shrapnel weapon here.
        // Pointing it at the bursting type instead would let fragments throw fragments of their
        // own.
        made.Weapon->Projectile = made.Hit;
        made.Weapon->Warhead = made.Warhead;
        made.Weapon->Damage = 10;
        made.Weapon->Speed = 100;
        made.Weapon->Range = 512;
        made.Burst = new BulletTypeClass("FUZZBURST");
        made.Burst->Airburst = true;
        // The weapon has to exist by now: both the airburst and the shrapnel take their fragments
        // from it.
        made.Burst->AirburstWeapon = made.Weapon;
        made.Burst->ShrapnelWeapon = made.Weapon;
        made.Burst->ShrapnelCount = 4;
        return made;
    }();
    return world;
}

// Has to run for every input, because the end of each run clears the registrations.
void Announce(World const& world) {
    Swizzler.Here_I_Am(SAVED_SHELL, world.Shell);
    Swizzler.Here_I_Am(SAVED_ROCKET, world.Rocket);
    Swizzler.Here_I_Am(SAVED_HIT, world.Hit);
    Swizzler.Here_I_Am(SAVED_BURST, world.Burst);
    Swizzler.Here_I_Am(SAVED_WARHEAD, world.Warhead);
    Swizzler.Here_I_Am(SAVED_WEAPON, world.Weapon);
    Swizzler.Here_I_Am(SAVED_TARGET, &Map[Cell(30, 30)]);
}

} // namespace bullet_load_fuzz

// Input: a frame count in the low four bits of the first byte, a random seed in the second, then
// saved records back to back. Loading, fixing up pointers, the after-load check and flight must
// keep this order, as each step uses what the one before it left.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace bullet_load_fuzz;
    if (size < 2) return 0;
    World const& world = The_World();
    int const frames = data[0] & 15;
    // The scenario and the frame counter outlive an input. Setting both from scratch makes the
    // same bytes fly the same way each time.
    Scen->RandomNumber = Random2Class(data[1]);
    Frame = 0;
    tv2test::MemoryStream stream(std::vector<unsigned char>(data + 2, data + size));
    // Records follow one another until one fails.
    for (int n = 0; n < 8; ++n) {
        // No pointer is kept here: the flight and the cleanup below find the loaded bullets
        // through the Bullets list.
        auto* bullet = new BulletClass;
        // After a failure the stream may stand in the middle of a record, so nothing behind it is
        // tried. The half-loaded bullet goes at once and never flies.
        if (FAILED(bullet->Load(&stream))) {
            delete bullet;
            break;
        }
    }
    // Until the tables are processed, the loaded pointers are still unresolved saved values. The
    // announcements must therefore come first, and nothing may use a bullet's type or target
    // before both calls are done.
    Announce(world);
    Swizzler.Process_Tables();
    BulletClass::Post_Load_Game();
    for (int f = 0; f < frames; ++f) {
        Frame = f;
        // Detonations add fragments behind the walk; the bound keeps one input's work small.
        int const count = Bullets.Count() < 256 ? Bullets.Count() : 256;
        // The count is taken before the walk, so fragments appended behind it wait for a later
        // frame. The list is measured again at each step in case it shrinks: with a count of 5 and
        // 3 bullets left, the walk stops after index 2.
        for (int i = 0; i < count && i < Bullets.Count(); ++i) {
            BulletClass* bullet = Bullets[i];
            bullet->AI();
            bullet->Shape_Number();
        }
        // Runs after the walk, not inside it: Shape_Number is called on a bullet whose AI may just
        // have ended its flight, so the object has to last until here.
        Process_Deferred_Deletion();
    }
    // Covers a frame count of 0 too, when the loop never ran. The loops below delete from the back
    // and end only because each destructor takes its object off its list.
    Process_Deferred_Deletion();
    while (Bullets.Count() > 0) delete Bullets[Bullets.Count() - 1];
    while (Anims.Count() > 0) delete Anims[Anims.Count() - 1];
    while (SpotLights.Count() > 0) delete SpotLights[SpotLights.Count() - 1];
    // These tables are global. Entries left behind would carry this input's addresses and freed
    // objects into the next one.
    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
    AnimPtrTracker.Clear();
    BulletClass::ScalableBullets.Clear();
    return 0;
}

namespace bullet_load_fuzz {

// Makes one record from a temporary bullet whose pointer fields hold the saved addresses as plain
// numbers. The type address comes from the caller; warhead, weapon and target are the same in
// every record.
std::vector<uint8_t> Saved(BulletTypeClass const* type_at, Coord const& at,
                           TVelocity3D<double> const& velocity, int speed, bool locked) {
    BulletClass bullet;
    bullet.Type = type_at;
    bullet.Warhead = reinterpret_cast<WarheadTypeClass const*>(SAVED_WARHEAD);
    bullet.WeaponType = reinterpret_cast<WeaponTypeClass const*>(SAVED_WEAPON);
    bullet.Target = reinterpret_cast<AbstractClass*>(SAVED_TARGET);
    bullet.Location = at;
    bullet.SourceCoord = at;
    // The centre of the cell announced as the target: 30 * 256 + 128 = 7808 on both axes.
    bullet.TargetCoord = Coord(30 * 256 + 128, 30 * 256 + 128, 0);
    bullet.Fuse.Location = bullet.TargetCoord;
    bullet.Fuse.Proximity = 2000;
    bullet.Velocity = velocity;
    bullet.Speed = speed;
    bullet.Strength = 50;
    bullet.IsCourseLocked = locked;
    bullet.IsInLimbo = false;
    bullet.IsOnMap = true;
    std::vector<uint8_t> bytes = tv2test::saved_bytes(bullet);
    // The bullet is destroyed on return, and its destructor must not meet numbers that point at no
    // object. The limbo and map flags go back as well, since the bullet was never really placed.
    bullet.Type = nullptr;
    bullet.Warhead = nullptr;
    bullet.WeaponType = nullptr;
    bullet.Target = nullptr;
    bullet.IsInLimbo = true;
    bullet.IsOnMap = false;
    return bytes;
}

// Twelve frames, random seed 7, then four records, within the eight that a run will load.
std::vector<uint8_t> All_Kinds() {
    std::vector<uint8_t> seed{12, 7};
    auto add = [&](std::vector<uint8_t> const& bytes) {
        seed.insert(seed.end(), bytes.begin(), bytes.end());
    };
    // Starts at x = 27 * 256 = 6912, which is 896 short of the target's centre, so it has ground
    // to cover before it can hit.
    add(Saved(reinterpret_cast<BulletTypeClass const*>(SAVED_SHELL), Coord(27 * 256, 30 * 256, 10),
              TVelocity3D<double>(60.0, 0.0, 30.0), 60, false));
    add(Saved(reinterpret_cast<BulletTypeClass const*>(SAVED_ROCKET), Coord(25 * 256, 29 * 256, 300),
              TVelocity3D<double>(1.0, 0.0, 0.0), 40, true));
    // Already on the target and without speed, unlike the others.
    add(Saved(reinterpret_cast<BulletTypeClass const*>(SAVED_HIT), Coord(30 * 256 + 128, 30 * 256 + 128, 0),
              TVelocity3D<double>(0.0, 0.0, 0.0), 0, false));
    // High above the target cell and falling, which leaves height for the airburst.
    add(Saved(reinterpret_cast<BulletTypeClass const*>(SAVED_BURST), Coord(30 * 256, 30 * 256, 700),
              TVelocity3D<double>(0.0, 0.0, -20.0), 20, false));
    return seed;
}

} // namespace bullet_load_fuzz

FuzzSeeds tv2_fuzz_seeds() {
    using namespace bullet_load_fuzz;
    FuzzSeeds seeds;
    // Fifteen frames, the most the four bits can ask for, and random seed 1.
    std::vector<uint8_t> one{15, 1};
    std::vector<uint8_t> const shell =
        Saved(reinterpret_cast<BulletTypeClass const*>(SAVED_SHELL), Coord(27 * 256, 30 * 256, 10),
              TVelocity3D<double>(60.0, 0.0, 30.0), 60, false);
    one.insert(one.end(), shell.begin(), shell.end());
    seeds.push_back(one);
    seeds.push_back(All_Kinds());
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    // Whole records come first so that a large input still flies bullets; the filler is met only
    // by the fifth load.
    size_t const n = base_bytes * size_t(scale);
    return {{"sizes: every kind of record, then bytes to the limit",
             repeated(bullet_load_fuzz::All_Kinds(), {0x5A}, n)}};
}
