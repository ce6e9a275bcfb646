// Saved records of the weapons subsystem from outside: bullets, waves, super weapons, pulses,
// radiation sites, temporal links, parasites, bombs and the bomb list, spawn and capture
// managers. Each load from mutated bytes must leave a record that can be checked, summed into
// the CRC and freed, with kinds and counts in range and pointers only to what the same load
// brought.
#include <cstring>
#include <vector>

#include "combat/bomb.h"
#include "combat/bullet.h"
#include "combat/capturemanager.h"
#include "combat/empulse.h"
#include "combat/parasite.h"
#include "combat/radsite.h"
#include "combat/spawnmanager.h"
#include "combat/super.h"
#include "combat/temporal.h"
#include "combat/wave.h"
#include "files/crc.h"
#include "objects/target.h"
#include "objects/tracker.h"
#include "save/swizzle.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// __builtin_trap stops the process in any build, so a broken expectation counts as a crash even
// where assert would be compiled out.
void Trap_Unless(bool holds) {
    if (!holds) __builtin_trap();
}

// Each node is dereferenced here, so a null entry left by a load crashes just as a bad status
// does. Both status ranges include their two end values. The two counting calls run for their walk
// over the nodes alone, and their results are dropped.
void Check(SpawnManagerClass& manager) {
    for (int i = 0; i < manager.SpawnNodes.Count(); i++) {
        int const status = int(manager.SpawnNodes[i]->Status);
        Trap_Unless(status >= SPAWN_DOCKED && status <= SPAWN_DEAD);
        Trap_Unless(manager.SpawnNodes[i]->IsSpawnMissile == 0 || manager.SpawnNodes[i]->IsSpawnMissile == 1);
    }
    Trap_Unless(int(manager.Status) >= SPAWNMGR_IDLE && int(manager.Status) <= SPAWNMGR_ATTACKING);
    manager.CountAliveSpawns();
    manager.CountDockedSpawns();
}

} // namespace

// The first byte is a bit mask naming the records to load, and all the bytes after it form one
// stream that the chosen loads read in turn. A record whose bit is clear stays as constructed and
// must pass the same checks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    // An input of one byte gives an empty stream, so the chosen loads then start with nothing to
    // read.
    tv2test::MemoryStream stream(std::vector<unsigned char>(data + 1, data + size));
    {
        // The records live in an inner block so that their destructors have run before the global
        // tables are cleared at the end.
        BulletClass bullet;
        WaveClass wave;
        SuperClass weapon;
        EMPulseClass pulse;
        RadSiteClass site;
        TemporalClass link;
        ParasiteClass parasite;
        BombClass bomb;
        SpawnManagerClass spawns;
        CaptureManagerClass captures;
        BombListClass list;
        // Results are ignored on purpose: the checks below must hold after a failed load too. The
        // order of these lines is the input format. With mode 3 the bullet's bytes come first and
        // the wave's start where the bullet's load stopped.
        if ((mode & 1) != 0) bullet.Load(&stream);
        if ((mode & 2) != 0) wave.Load(&stream);
        if ((mode & 4) != 0) {
            weapon.Load(&stream);
            pulse.Load(&stream);
            site.Load(&stream);
        }
        if ((mode & 8) != 0) {
            link.Load(&stream);
            parasite.Load(&stream);
            bomb.Load(&stream);
        }
        if ((mode & 16) != 0) spawns.Load(&stream);
        if ((mode & 32) != 0) captures.Load(&stream);
        if ((mode & 64) != 0) list.Load(&stream);
        // Saved pointers are resolved only after the last load, so a record can refer to one that
        // comes later in the stream.
        Swizzler.Process_Tables();

        // The enum is compared as an int because a load may have put any number in it. WAVE_COUNT
        // itself is already out of range.
        Trap_Unless(int(wave.Type) >= WAVE_SONIC && int(wave.Type) < WAVE_COUNT);
        // These pointers belong to the running object. The shape must point at this wave's own
        // HexPoints, not at an address carried in from the stream.
        Trap_Unless(wave.Raster.Spans == nullptr && wave.Shape.Vertices == wave.HexPoints);
        Trap_Unless(int(parasite.GrappleState) >= GRAPPLE_START &&
                    int(parasite.GrappleState) <= GRAPPLE_STRIKE);
        Trap_Unless(bomb.BombType == BombClass::BOMB_TIMED || bomb.BombType == BombClass::BOMB_DEATH);
        Trap_Unless(bomb.Audio.Event == nullptr && bomb.TickingStarted == 0);
        Trap_Unless(bullet.Fuse.ArmTimer.Value() == 0);
        Check(spawns);
        CRCEngine crc;
        // The list type is spelled out because the addresses have different types, from which a
        // braced list can't deduce one. The super weapon and the bomb list take no part in this
        // walk.
        for (AbstractClass* thing : std::initializer_list<AbstractClass*>{
                 &bullet, &wave, &pulse, &site, &link, &parasite, &bomb, &spawns, &captures}) {
            thing->Compute_CRC(crc);
        }
        captures.GetControlledCount();
        // A light or animation could only be another record of this load, which is no light.
        site.Light = nullptr;
        // These pointers are dropped before the block ends, so no destructor can follow one to an
        // object of another type.
        parasite.GrappleAnim = nullptr;
        bullet.NukeAnim = nullptr;
        weapon.Animation = nullptr;
        // Entries may point at the local bomb, which its own scope destroys. The list is declared
        // last and so destroyed first, and it has to let go of them before that.
        list.Bombs.Clear();
        list.Detectors.Clear();
    }
    // These tables are global and the fuzzer calls this function again and again in one process.
    // Entries left behind would refer to the destroyed locals above and make the next input depend
    // on this one.
    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
    AnimPtrTracker.Clear();
    AbstractTypePtrTracker.Clear();
    HousePtrTracker.Clear();
    TargetIndex.Clear();
    return 0;
}

// Each seed is a mode byte followed by saved records in the order the loads take them.
FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    BulletClass bullet;
    bullet.Speed = 40;
    // The bullet targets itself, so even the seed that holds nothing else has a pointer whose
    // object comes with the same load.
    bullet.Target = &bullet;
    WaveClass wave;
    wave.Cells.Add(nullptr);
    // The bullet is no TechnoClass; the cast only puts its address in the field. Seed 3 brings
    // bullet and wave together, so this pointer can find its object there.
    wave.Firer = reinterpret_cast<TechnoClass*>(&bullet);
    SuperClass weapon;
    weapon.IsGranted = true;
    EMPulseClass pulse;
    pulse.Duration = 30;
    RadSiteClass site;
    site.SetSpread(2);
    TemporalClass link;
    // Seed 8 carries no bullet, so this target has no match in it, while in seed 127 the bullet is
    // present. The two seeds cover both outcomes.
    link.Target = reinterpret_cast<TechnoClass*>(&bullet);
    ParasiteClass parasite;
    parasite.GrappleState = GRAPPLE_GRAB;
    BombClass bomb;
    bomb.Target = &bullet;
    SpawnManagerClass spawns;
    spawns.SpawnNodes.Add(
        new SpawnManagerClass::SpawnControl{nullptr, SPAWN_RELOADING, CDTimerClass<FrameTimerClass>(5), 1});
    spawns.Owner = reinterpret_cast<TechnoClass*>(&bullet);
    CaptureManagerClass captures;
    BombListClass list;
    list.Bombs.Add(&bomb);

    // Parts are joined without lengths or separators, so a part out of order would be read as
    // another kind of record.
    auto with = [](uint8_t mode, std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> seed{mode};
        for (auto const& part : parts) seed.insert(seed.end(), part.begin(), part.end());
        return seed;
    };
    tv2test::MemoryStream list_stream;
    list.Save(&list_stream);
    seeds.push_back(with(1, {tv2test::saved_bytes(bullet)}));
    seeds.push_back(with(3, {tv2test::saved_bytes(bullet), tv2test::saved_bytes(wave)}));
    seeds.push_back(
        with(4, {tv2test::saved_bytes(weapon), tv2test::saved_bytes(pulse), tv2test::saved_bytes(site)}));
    seeds.push_back(
        with(8, {tv2test::saved_bytes(link), tv2test::saved_bytes(parasite), tv2test::saved_bytes(bomb)}));
    seeds.push_back(with(16, {tv2test::saved_bytes(spawns)}));
    seeds.push_back(with(32, {tv2test::saved_bytes(captures)}));
    seeds.push_back(with(64, {list_stream.bytes()}));
    // 127 sets all seven bits the loads test (1+2+4+8+16+32+64), so the parts must be listed in
    // exactly the order of the loads. This seed also has to stay the last one, because the growth
    // inputs take it with back().
    seeds.push_back(
        with(127, {tv2test::saved_bytes(bullet), tv2test::saved_bytes(wave), tv2test::saved_bytes(weapon),
                   tv2test::saved_bytes(pulse), tv2test::saved_bytes(site), tv2test::saved_bytes(link),
                   tv2test::saved_bytes(parasite), tv2test::saved_bytes(bomb), tv2test::saved_bytes(spawns),
                   tv2test::saved_bytes(captures), list_stream.bytes()}));
    // The list still holds the address of the local bomb and must drop it before both go out of
    // scope.
    list.Bombs.Clear();
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    // A spawn record takes 32 bytes, a cell or bomb pointer 8: as many as the bytes hold.
    std::vector<uint8_t> records{16};
    {
        SpawnManagerClass spawns;
        // The node count follows the input size: an n of 3,200 gives 100 nodes. The leading byte
        // 16 selects the spawn manager alone.
        for (size_t i = 0; i < n / 32; i++) {
            spawns.SpawnNodes.Add(new SpawnManagerClass::SpawnControl{nullptr, SPAWN_DOCKED,
                                                                      CDTimerClass<FrameTimerClass>(0), 0});
        }
        std::vector<uint8_t> const bytes = tv2test::saved_bytes(spawns);
        records.insert(records.end(), bytes.begin(), bytes.end());
    }
    std::vector<uint8_t> cells{2};
    {
        WaveClass wave;
        for (size_t i = 0; i < n / 8; i++) wave.Cells.Add(nullptr);
        std::vector<uint8_t> const bytes = tv2test::saved_bytes(wave);
        cells.insert(cells.end(), bytes.begin(), bytes.end());
    }
    // A count far beyond the bytes behind it.
    std::vector<uint8_t> claimed{16};
    {
        SpawnManagerClass spawns;
        std::vector<uint8_t> bytes = tv2test::saved_bytes(spawns);
        // An empty manager's record ends with its four-byte node count. Cutting that off and
        // writing 0x7FFFFFFF claims 2,147,483,647 nodes with no bytes behind them.
        bytes.resize(bytes.size() - 4);
        put32(bytes, 0x7FFFFFFF);
        claimed.insert(claimed.end(), bytes.begin(), bytes.end());
    }
    std::vector<uint8_t> all = tv2_fuzz_seeds().back();
    return {{"counts: spawn records as many as the bytes hold", records},
            {"counts: a wave's cells as many as the bytes hold", cells},
            {"counts: a record count the stream cannot hold", claimed},
            {"sizes: every record, then bytes to the limit", repeated(all, {0x5A}, n)}};
}
