// Saved disk lasers of the expansion from outside, run: records load against a firer, a target
// and a weapon announced under fixed addresses, keep their ring point and step in range, and then
// sweep and strike for a few frames on a 50 x 50 map without touching anything the load did not
// bring.
#include <cstdlib>
#include <vector>

#include "combat/disklaser.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "effects/anim.h"
#include "effects/spotlight.h"
#include "effects/worldfx.h"
#include "files/crc.h"
#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "sound/voc.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_map.h"
#include "tests/fuzz/fuzz_target.h"
#include "units/unit.h"
#include "units/unittype.h"

namespace disk_laser_load_fuzz {

// The saved addresses the records use.
enum : long long {
    // These values are tokens, not memory. Saved writes them into the pointer fields, Announce
    // registers a live object under each, and Process_Tables puts the one in place of the other.
    // They must differ from one another and be the same on both sides.
    SAVED_FIRER = 0x1000,
    SAVED_TARGET = 0x2000,
    SAVED_WEAPON = 0x3000,
};

// A trap, unlike an assert, also fires in builds that define NDEBUG.
void Trap_Unless(bool holds) {
    if (!holds) __builtin_trap();
}

// A vehicle that takes no harm, so that every input finds the same two standing.
struct Standing : UnitClass {
    Standing(UnitTypeClass* type, HouseClass* house, Coord const& at) : UnitClass(type, house) {
        Location = at;
        IsInLimbo = false;
    }
    // The damage passed by reference is left as it is, so a strike of whatever size a record asks
    // for cannot remove an object that later inputs still use.
    ResultType Take_Damage(int&, int, WarheadTypeClass const*, TechnoClass*, bool, bool,
                           HouseClass*) override {
        return RESULT_NONE;
    }
};

struct World {
    Standing* Firer;
    Standing* Target;
    WeaponTypeClass* Weapon;
};

// The static initializer runs once, on the first call. The objects are then shared by every input
// of the process and are not deleted between inputs.
World& The_World() {
    static World world = [] {
        Make_Fuzz_Map();
        if (Rule == nullptr) Rule = new RulesClass;
        Rule->DiskLaserChargeUp = 3;
        Scen = new ScenarioClass;
        GameActive = true;
        ScenarioInit = 0;
        World made{};
        UnitTypeClass* type = UnitTypeClass::Find_Or_Make("FUZZDISC");
        HouseClass* house = new HouseClass(nullptr);
        // The factor 256 turns cells into coordinate units. Firer and target stand 512 and 256
        // units apart on the two axes, about 572 in a straight line, which is below the weapon's
        // Range of 1200.
        made.Firer = new Standing(type, house, Coord(40 * 256, 25 * 256, 0));
        made.Target = new Standing(type, house, Coord(42 * 256, 26 * 256, 0));
        auto* warhead = new WarheadTypeClass("FUZZDISCWH");
        warhead->CellSpread = 1.0f;
        made.Weapon = new WeaponTypeClass("FUZZDISCGUN");
        made.Weapon->DiskLaser = true;
        made.Weapon->Warhead = warhead;
        made.Weapon->Range = 1200;
        made.Weapon->LaserDuration = 10;
        made.Weapon->Report.Add(4);
        return made;
    }();
    return world;
}

// Needed for every input, because each run ends by clearing the registrations, and before
// Process_Tables, which resolves the saved addresses against them.
void Announce(World const& world) {
    Swizzler.Here_I_Am(SAVED_FIRER, world.Firer);
    Swizzler.Here_I_Am(SAVED_TARGET, world.Target);
    Swizzler.Here_I_Am(SAVED_WEAPON, world.Weapon);
}

} // namespace disk_laser_load_fuzz

// The first byte sets the number of frames and the rest is the record stream. Pointers are
// resolved and sorted by kind before a laser runs, and the lists are emptied at the end so that
// the next input meets the same world.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace disk_laser_load_fuzz;
    if (size < 1) return 0;
    World const& world = The_World();
    int const frames = data[0] & 31;
    Frame = 0;
    tv2test::MemoryStream stream(std::vector<unsigned char>(data + 1, data + size));
    // Records follow one another until one fails.
    for (int n = 0; n < 8; ++n) {
        // A laser that loads is not deleted here: the loops below reach it through DiskLasers, and
        // the cleanup deletes it from there.
        auto* laser = new DiskLaserClass;
        if (FAILED(laser->Load(&stream))) {
            delete laser;
            break;
        }
    }
    Announce(world);
    Swizzler.Process_Tables();
    // A pointer names the world's firer, target or weapon, a record of this load, or nothing.
    auto known = [&](void const* p, void const* a, void const* b) {
        // True lets the caller keep the pointer. False means a live object of another kind, which
        // the caller replaces with null: a Firer saved as SAVED_WEAPON resolves to the weapon and
        // is dropped.
        if (p == nullptr || p == a || p == b) return true;
        if (p == world.Firer || p == world.Target || p == world.Weapon) return false;
        for (int i = 0; i < DiskLasers.Count(); ++i)
            if (p == static_cast<void const*>(DiskLasers[i])) return false;
        // What gets here is neither null nor a live object, such as a saved address that was left
        // unresolved.
        __builtin_trap();
    };
    for (int i = 0; i < DiskLasers.Count(); ++i) {
        DiskLaserClass* laser = DiskLasers[i];
        Trap_Unless(laser->Facing >= 0 && laser->Facing <= 15);
        Trap_Unless(laser->Step >= 0 && laser->Step <= 8);
        // Kinds are the save's to keep: a thing named in another kind's place is not run.
        if (!known(laser->Firer, world.Firer, world.Target)) laser->Firer = nullptr;
        if (!known(laser->Target, world.Firer, world.Target)) laser->Target = nullptr;
        if (!known(laser->Weapon, world.Weapon, nullptr)) laser->Weapon = nullptr;
        // The sum itself is not used; computing it makes the laser read its loaded fields.
        CRCEngine crc;
        laser->Compute_CRC(crc);
    }
    for (int f = 0; f < frames; ++f) {
        Frame = f;
        // Going from the end keeps the remaining indexes valid if a laser leaves the list during
        // its own AI call.
        for (int i = DiskLasers.Count() - 1; i >= 0; i--) DiskLasers[i]->AI();
        LaserDrawClass::Update_All();
        Process_Deferred_Deletion();
    }
    // With a frame count of 0 the loop above never runs, so this call stands outside it.
    Process_Deferred_Deletion();
    while (DiskLasers.Count() > 0) delete DiskLasers[DiskLasers.Count() - 1];
    LaserDrawClass::All_Clear();
    while (Anims.Count() > 0) delete Anims[Anims.Count() - 1];
    while (SpotLights.Count() > 0) delete SpotLights[SpotLights.Count() - 1];
    // Requests or registrations left over here would be matched against the next input's records.
    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
    AnimPtrTracker.Clear();
    return 0;
}

namespace disk_laser_load_fuzz {

std::vector<uint8_t> Saved(int timer, int facing, int step, int damage) {
    DiskLaserClass laser;
    laser.Firer = reinterpret_cast<TechnoClass*>(SAVED_FIRER);
    laser.Target = reinterpret_cast<TechnoClass*>(SAVED_TARGET);
    laser.Weapon = reinterpret_cast<WeaponTypeClass*>(SAVED_WEAPON);
    laser.Timer = timer;
    laser.Facing = facing;
    laser.Step = step;
    laser.Damage = damage;
    std::vector<uint8_t> bytes = tv2test::saved_bytes(laser);
    // The fields still hold tokens that point at no object, so they are cleared before the local
    // laser is destroyed.
    laser.Firer = laser.Target = nullptr;
    laser.Weapon = nullptr;
    return bytes;
}

// The records take Step to both of its bounds, 0 and 8, and include a negative timer, so mutation
// starts close to the limits checked after a load.
std::vector<uint8_t> Sweeps() {
    std::vector<uint8_t> seed{20};
    for (std::vector<uint8_t> const& bytes :
         {Saved(0, 12, 0, 50), Saved(1, 3, 5, 80), Saved(0, 7, 8, 120), Saved(-1, 0, 2, 10)}) {
        seed.insert(seed.end(), bytes.begin(), bytes.end());
    }
    return seed;
}

} // namespace disk_laser_load_fuzz

FuzzSeeds tv2_fuzz_seeds() {
    using namespace disk_laser_load_fuzz;
    FuzzSeeds seeds;
    // The frame byte: 18 & 31 gives 18 frames.
    std::vector<uint8_t> one{18};
    std::vector<uint8_t> const first = Saved(0, 12, 0, 90);
    one.insert(one.end(), first.begin(), first.end());
    seeds.push_back(one);
    seeds.push_back(Sweeps());
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    return {{"sizes: eight sweeping records, then bytes to the limit",
             repeated(disk_laser_load_fuzz::Sweeps(), {0x5A}, n)}};
}
