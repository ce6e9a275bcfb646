// Saved temporal links, bombs, the bomb list and capture managers from outside, loaded together
// so that their pointers may name each other: after the load and its checks every chain ends,
// every held unit, owner and bomb link is of its own kind, and all of it can be run, summed into
// the CRC and taken apart.
#include <cstring>
#include <vector>

#include "combat/bomb.h"
#include "combat/capturemanager.h"
#include "combat/temporal.h"
#include "files/crc.h"
#include "objects/target.h"
#include "objects/tracker.h"
#include "save/swizzle.h"
#include "techno/techno.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_target.h"

namespace temporal_capture_fuzz {

// The first input byte picks which records are read from the rest, always in the order links,
// bombs, managers, bomb list. Pointers in the records are saved addresses until
// Swizzler.Process_Tables has run, so the Post_Load_Game passes follow it and the traps follow
// them. The objects are locals of one run, while the bomb list, the swizzler and the trackers are
// globals, which each run empties before it returns. The seeds are written by the classes' own
// saving in the same order as the loader reads, and the growths build on them.
void Trap_Unless(bool holds) {
    if (!holds) __builtin_trap();
}

#if TV2_EDITION_QM
// Each edition has its own name for the global list; going through this function keeps the rest
// free of that difference.
BombListClass& Bomb_List() {
    return BombListInstance;
}
#else
BombListClass& Bomb_List() {
    return BombList;
}
#endif

// Walking toward the head ends within the number of links.
void Check_Chain(TemporalClass const* link) {
    // The count is compared before it is raised, so with 4 links the steps 0 to 4 pass and a sixth
    // visit traps. A chain without a loop cannot get that far, while a ring gets there however
    // small it is.
    int steps = 0;
    for (TemporalClass const* at = link; at != nullptr; at = at->NextTemporal) {
        Trap_Unless(steps++ <= Temporals.Count());
    }
    steps = 0;
    for (TemporalClass const* at = link; at != nullptr; at = at->PrevTemporal) {
        Trap_Unless(steps++ <= Temporals.Count());
    }
}

// The low two bits of the mode ask for up to 4 links, so a smaller LINKS would let the load run
// past the array. The managers have one mode bit each.
constexpr int LINKS = 4;
constexpr int MANAGERS = 2;

} // namespace temporal_capture_fuzz

using namespace temporal_capture_fuzz;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // Bits 0 and 1 give the number of links less one, 4 adds both bombs, 8 and 16 a manager each,
    // 32 the bomb list; the top two bits are ignored. Thus 24 reads one link and two managers, and
    // 63 reads everything.
    const uint8_t mode = data[0];
    tv2test::MemoryStream stream(std::vector<unsigned char>(data + 1, data + size));
    {
        // The inner block makes these objects die before the global tables below are cleared, so
        // whatever their destructors still do to those tables is cleared as well.
        TemporalClass links[LINKS];
        BombClass bombs[2];
        CaptureManagerClass managers[MANAGERS];
        BombListClass list;
        int const link_count = 1 + (mode & 3);
        // The results of the loads are not looked at: a stream that runs out midway still goes
        // through every check below. Links beyond link_count stay as constructed and are checked
        // too.
        for (int i = 0; i < link_count; i++) links[i].Load(&stream);
        if ((mode & 4) != 0) {
            bombs[0].Load(&stream);
            bombs[1].Load(&stream);
        }
        if ((mode & 8) != 0) managers[0].Load(&stream);
        if ((mode & 16) != 0) managers[1].Load(&stream);
        if ((mode & 32) != 0) Bomb_List().Load(&stream);
        // This has to wait for the last load, since a record may name one that is read after it.
        // The Post_Load_Game calls need the pointers it settles.
        Swizzler.Process_Tables();
        TemporalClass::Post_Load_Game();
        CaptureManagerClass::Post_Load_Game();
        Bomb_List().Post_Load_Game();

        CRCEngine crc;
        for (TemporalClass& link : links) {
            // Chains and kinds are checked before the link is used, so a bad pointer traps here
            // and not somewhere inside the calls that follow. All links are summed before AI may
            // change one.
            Check_Chain(&link);
            Trap_Unless(link.Firer == nullptr || link.Firer->Is_Techno_Kind());
            Trap_Unless(link.Target == nullptr || link.Target->Is_Techno_Kind());
            link.GetWarpPerStep(0);
            link.Compute_CRC(crc);
        }
        for (TemporalClass& link : links) {
            // Only a link with nothing at NextTemporal is run. The test is made as each link is
            // reached, so it sees what an earlier AI call did to the chain.
            if (link.NextTemporal == nullptr) link.AI();
        }
        for (TemporalClass& link : links) link.Detach();
        // This is a pass of its own because a link is only sure to be free of its neighbours once
        // they have all been detached.
        for (TemporalClass& link : links)
            Trap_Unless(link.NextTemporal == nullptr && link.PrevTemporal == nullptr);
        for (BombClass& bomb : bombs) {
            Trap_Unless(bomb.Target == nullptr || bomb.Target->Is_Object_Kind());
            Trap_Unless(bomb.Owner == nullptr || bomb.Owner->Is_Techno_Kind());
            bomb.Get_Current_Flicker_Frame();
            bomb.Time_To_Explode();
            bomb.Compute_CRC(crc);
            // Disarm comes last so that the queries and the CRC see the bomb as it was loaded.
            bomb.Disarm();
        }
        for (int i = 0; i < Bomb_List().Bombs.Count(); i++) {
            BombClass const* const entry = Bomb_List().Bombs[i];
            // No other bombs exist here, so a null entry or a leftover saved address traps. The
            // same bomb listed twice passes.
            Trap_Unless(entry == &bombs[0] || entry == &bombs[1]);
        }
        for (CaptureManagerClass& manager : managers) {
            Trap_Unless(manager.Owner == nullptr || manager.Owner->Is_Techno_Kind());
#if TV2_EDITION_QM
            // Unlike the owner, a node's unit may not be null: loading has to leave out a node
            // whose unit did not resolve.
            for (int i = 0; i < manager.ControlNodes.Count(); i++)
                Trap_Unless(manager.ControlNodes[i]->Unit != nullptr &&
                            manager.ControlNodes[i]->Unit->Is_Techno_Kind());
            manager.NeedsToDrawLinks();
            bool flashing = false;
            manager.IsOverloading(flashing);
#endif
            manager.CannotControlAnyMore();
            manager.Compute_CRC(crc);
        }
        // What a load brings from other records is no unit of a game; the managers let go of it.
#if TV2_EDITION_QM
        for (CaptureManagerClass& manager : managers) {
            // Counting down keeps the remaining indexes good when a call takes the node at i out
            // of the list.
            for (int i = manager.ControlNodes.Count() - 1; i >= 0; i--)
                manager.Detach_Target(manager.ControlNodes[i]->Unit);
        }
#else
        for (CaptureManagerClass& manager : managers) manager.Detach_Target(manager.ControlledUnit);
#endif
        // The entries point at the local bombs, so they must go before the block ends.
        Bomb_List().Bombs.Clear();
        Bomb_List().Detectors.Clear();
        (void)list;
    }
    Bomb_List().Bombs.Clear();
    // What stayed in these globals would reach the next input and could name objects that no
    // longer exist.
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
    // A ring of two links and a chain of three, pointing at each other by their saved addresses.
    TemporalClass a, b, c, d;
    a.NextTemporal = &b;
    a.PrevTemporal = &b;
    b.NextTemporal = &a;
    b.PrevTemporal = &a;
    // These two make an open chain that ends at c, the link whose NextTemporal is null.
    c.PrevTemporal = &d;
    d.NextTemporal = &c;
    c.WarpRemaining = 500;
    // The casts here and below put links where units, objects and houses belong, so the load meets
    // addresses that resolve to the wrong kind.
    a.Firer = reinterpret_cast<TechnoClass*>(&c);
    BombClass one;
    one.Target = reinterpret_cast<ObjectClass*>(&a);
    one.Owner = reinterpret_cast<TechnoClass*>(&b);
    BombClass two;
    two.BombType = BombClass::BOMB_DEATH;
#if TV2_EDITION_QM
    CaptureManagerClass first(reinterpret_cast<TechnoClass*>(&a), 2, true);
    first.ControlNodes.Add(new CaptureManagerClass::ControlNode{reinterpret_cast<TechnoClass*>(&b),
                                                                reinterpret_cast<HouseClass*>(&c),
                                                                CDTimerClass<FrameTimerClass>(0)});
    CaptureManagerClass second(nullptr, 1, false);
#else
    CaptureManagerClass first(reinterpret_cast<TechnoClass*>(&a));
    first.ControlledUnit = reinterpret_cast<TechnoClass*>(&b);
    CaptureManagerClass second(nullptr);
#endif
    BombListClass list;
    list.Bombs.Add(&one);
    list.Bombs.Add(&two);
    list.Detectors.Add(reinterpret_cast<TechnoClass*>(&d));
    tv2test::MemoryStream list_stream;
    list.Save(&list_stream);

    // The parts must stand in the loader's order and agree with the mode. Even a mode without link
    // bits needs one link first, which is why a leads the bomb and manager seeds.
    auto with = [](uint8_t mode, std::initializer_list<std::vector<uint8_t>> parts) {
        std::vector<uint8_t> seed{mode};
        for (auto const& part : parts) seed.insert(seed.end(), part.begin(), part.end());
        return seed;
    };
    seeds.push_back(with(1, {tv2test::saved_bytes(a), tv2test::saved_bytes(b)}));
    seeds.push_back(with(3, {tv2test::saved_bytes(a), tv2test::saved_bytes(b), tv2test::saved_bytes(c),
                             tv2test::saved_bytes(d)}));
    seeds.push_back(with(4, {tv2test::saved_bytes(a), tv2test::saved_bytes(one), tv2test::saved_bytes(two)}));
    seeds.push_back(
        with(8 | 16, {tv2test::saved_bytes(a), tv2test::saved_bytes(first), tv2test::saved_bytes(second)}));
    seeds.push_back(
        with(63, {tv2test::saved_bytes(a), tv2test::saved_bytes(b), tv2test::saved_bytes(c),
                  tv2test::saved_bytes(d), tv2test::saved_bytes(one), tv2test::saved_bytes(two),
                  tv2test::saved_bytes(first), tv2test::saved_bytes(second), list_stream.bytes()}));
#if TV2_EDITION_QM
    // The nodes were made with new above. They are freed and the list emptied before the manager's
    // destructor can come upon them.
    for (int i = first.ControlNodes.Count() - 1; i >= 0; i--) delete first.ControlNodes[i];
    first.ControlNodes.Clear();
#endif
    // The list's entries are locals of this function, so they are dropped and not deleted.
    list.Bombs.Clear();
    list.Detectors.Clear();
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    // A manager holding as many nodes as the bytes hold, 16 bytes each.
    std::vector<uint8_t> nodes{8};
    {
        // Mode 8 still reads one link before the manager, and this default link fills that place.
        TemporalClass link;
        std::vector<uint8_t> const head = tv2test::saved_bytes(link);
        nodes.insert(nodes.end(), head.begin(), head.end());
#if TV2_EDITION_QM
        CaptureManagerClass manager(nullptr, 1, true);
        for (size_t i = 0; i < n / 16; i++) {
            manager.ControlNodes.Add(
                new CaptureManagerClass::ControlNode{nullptr, nullptr, CDTimerClass<FrameTimerClass>(0)});
        }
#else
        CaptureManagerClass manager(nullptr);
#endif
        // The bytes are taken while the nodes still exist; the nodes are freed just after.
        std::vector<uint8_t> const bytes = tv2test::saved_bytes(manager);
        nodes.insert(nodes.end(), bytes.begin(), bytes.end());
#if TV2_EDITION_QM
        for (int i = manager.ControlNodes.Count() - 1; i >= 0; i--) delete manager.ControlNodes[i];
        manager.ControlNodes.Clear();
#endif
    }
    // This relies on the seed with every record being the last one in the list.
    std::vector<uint8_t> all = tv2_fuzz_seeds().back();
    return {{"counts: capture nodes as many as the bytes hold", nodes},
            {"sizes: every record, then bytes to the limit", repeated(all, {0x5A}, n)}};
}
