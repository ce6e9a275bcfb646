// Saved spawn managers, parasite links, slave-miner managers and kamikaze entries from outside:
// each load from mutated bytes must leave records with states in range and counts within their
// carrier's, that can be stepped, summed into the CRC and freed, with pointers only to what the
// same load brought.
#include <cstring>
#include <vector>

#include "combat/parasite.h"
#include "combat/slavemanager.h"
#include "combat/spawnmanager.h"
#include "effects/kamikaze.h"
#include "files/crc.h"
#include "objects/target.h"
#include "objects/tracker.h"
#include "save/swizzle.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_target.h"

namespace manager_load_fuzz {

void Trap_Unless(bool holds) {
    if (!holds) __builtin_trap();
}

#if TV2_EDITION_QM
using Tracker = Kamikaze;
#else
using Tracker = KamikazeClass;
#endif

} // namespace manager_load_fuzz

using namespace manager_load_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    tv2test::MemoryStream stream(std::vector<unsigned char>(data + 1, data + size));
    {
        SpawnManagerClass spawns;
        ParasiteClass parasite;
        Tracker tracker;
#if TV2_EDITION_QM
        SlaveManagerClass slaves;
#endif
        bool spawns_read = false;
        if ((mode & 1) != 0) spawns_read = SUCCEEDED(spawns.Load(&stream));
        if ((mode & 2) != 0) parasite.Load(&stream);
        if ((mode & 4) != 0) tracker.Load(&stream);
#if TV2_EDITION_QM
        bool slaves_read = false;
        if ((mode & 8) != 0) slaves_read = SUCCEEDED(slaves.Load(&stream));
#endif
        Swizzler.Process_Tables();

        // A failed load keeps no record; a good one no more than its carrier's spawns.
        if (!spawns_read) Trap_Unless(spawns.SpawnNodes.Count() == 0);
        Trap_Unless(spawns.SpawnNodes.Count() <= (spawns.SpawnCount > 0 ? spawns.SpawnCount : 0));
        for (int i = 0; i < spawns.SpawnNodes.Count(); i++) {
            int const status = int(spawns.SpawnNodes[i]->Status);
            Trap_Unless(status >= SPAWN_DOCKED && status <= SPAWN_DEAD);
            Trap_Unless(spawns.SpawnNodes[i]->IsSpawnMissile == 0 ||
                        spawns.SpawnNodes[i]->IsSpawnMissile == 1);
        }
        Trap_Unless(int(parasite.GrappleState) >= GRAPPLE_START &&
                    int(parasite.GrappleState) <= GRAPPLE_STRIKE);
#if TV2_EDITION_QM
        if (!slaves_read) Trap_Unless(slaves.SlaveNodes.Count() == 0);
        Trap_Unless(slaves.SlaveNodes.Count() <= (slaves.SlaveCount > 0 ? slaves.SlaveCount : 0));
        for (int i = 0; i < slaves.SlaveNodes.Count(); i++) {
            int const state = int(slaves.SlaveNodes[i]->State);
            Trap_Unless(state >= SLAVE_READY && state <= SLAVE_DEAD);
        }
#endif
        // The first frame after the load: every manager acts, with only the kinds it may use.
        spawns.AI();
        spawns.CountAliveSpawns();
        spawns.CountDockedSpawns();
        spawns.CountLaunchingSpawns();
        spawns.ResetTarget();
        tracker.UpdateTimer = 0;
        tracker.Update();
        for (int i = 0; i < tracker.Nodes.Count(); i++) Trap_Unless(tracker.Nodes[i]->Aircraft == nullptr);
        CRCEngine crc;
        spawns.Compute_CRC(crc);
        parasite.Compute_CRC(crc);
        // An animation could only be another record of this load, which is no animation.
        parasite.GrappleAnim = nullptr;
        // Nothing of this load is an aircraft; the records are freed without the game.
        spawns.KillNodes();
    }
    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
    AnimPtrTracker.Clear();
    AbstractTypePtrTracker.Clear();
    HousePtrTracker.Clear();
    TargetIndex.Clear();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    SpawnManagerClass spawns;
    spawns.SpawnCount = 2;
    spawns.Status = SPAWNMGR_LAUNCHING;
    spawns.SpawnNodes.Add(
        new SpawnManagerClass::SpawnControl{nullptr, SPAWN_RELOADING, CDTimerClass<FrameTimerClass>(5), 1});
    spawns.SpawnNodes.Add(new SpawnManagerClass::SpawnControl{
        reinterpret_cast<AircraftClass*>(&spawns), SPAWN_ATTACKING, CDTimerClass<FrameTimerClass>(0), 0});
    spawns.Owner = reinterpret_cast<TechnoClass*>(&spawns);
    spawns.Target = &spawns;
    ParasiteClass parasite;
    parasite.GrappleState = GRAPPLE_ROLL_PLUS;
    parasite.Victim = reinterpret_cast<FootClass*>(&spawns);
    Tracker tracker;
    tracker.Nodes.Add(new KamikazeControl{reinterpret_cast<AircraftClass*>(&spawns), &parasite});
    tracker.Nodes.Add(new KamikazeControl{nullptr, nullptr});
    tv2test::MemoryStream tracker_stream;
    tracker.Save(&tracker_stream);
#if TV2_EDITION_QM
    SlaveManagerClass slaves;
    slaves.SlaveCount = 1;
    slaves.SlaveNodes.Add(
        new SlaveManagerClass::SlaveControl{nullptr, SLAVE_HARVESTING, CDTimerClass<FrameTimerClass>(9)});
    std::vector<uint8_t> const slave_bytes = tv2test::saved_bytes(slaves);
#else
    std::vector<uint8_t> const slave_bytes;
#endif

    auto with = [](uint8_t mode, std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> seed{mode};
        for (auto const& part : parts) seed.insert(seed.end(), part.begin(), part.end());
        return seed;
    };
    seeds.push_back(with(1, {tv2test::saved_bytes(spawns)}));
    seeds.push_back(with(2, {tv2test::saved_bytes(parasite)}));
    seeds.push_back(with(4, {tracker_stream.bytes()}));
    seeds.push_back(with(8, {slave_bytes}));
    seeds.push_back(with(15, {tv2test::saved_bytes(spawns), tv2test::saved_bytes(parasite),
                              tracker_stream.bytes(), slave_bytes}));
    for (int i = spawns.SpawnNodes.Count() - 1; i >= 0; i--) delete spawns.SpawnNodes[i];
    spawns.SpawnNodes.Clear();
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    // Kamikaze entries take 16 bytes each: as many as the bytes hold.
    std::vector<uint8_t> entries{4};
    put32(entries, uint32_t(n / 16));
    entries.resize(1 + 4 + (n / 16) * 16, 0);
    // Spawn records beyond the carrier's count, and a count the stream cannot hold.
    std::vector<uint8_t> records{1};
    {
        SpawnManagerClass spawns;
        spawns.SpawnCount = 0x7FFFFFFF;
        for (size_t i = 0; i < n / 32; i++) {
            spawns.SpawnNodes.Add(new SpawnManagerClass::SpawnControl{nullptr, SPAWN_DOCKED,
                                                                      CDTimerClass<FrameTimerClass>(0), 0});
        }
        std::vector<uint8_t> const bytes = tv2test::saved_bytes(spawns);
        records.insert(records.end(), bytes.begin(), bytes.end());
        for (int i = spawns.SpawnNodes.Count() - 1; i >= 0; i--) delete spawns.SpawnNodes[i];
        spawns.SpawnNodes.Clear();
    }
    std::vector<uint8_t> all = tv2_fuzz_seeds().back();
    return {{"counts: kamikaze entries as many as the bytes hold", entries},
            {"counts: spawn records as many as the bytes hold", records},
            {"sizes: every record, then bytes to the limit", repeated(all, {0x5A}, n)}};
}
