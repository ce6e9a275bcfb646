// A saved base plan and a saved threat-memory brain from outside, in our layout or (first byte odd)
// the Windows release's: whatever loads is sound, is hashed and saves again; nothing leaks.
#include <cstring>
#include <vector>

#include "files/crc.h"
#include "houses/base.h"
#include "houses/neuron.h"
#include "save/swizzle.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_target.h"

namespace base_plan_image_fuzz {

void Trap_Unless(bool holds) {
    if (!holds) __builtin_trap();
}

std::vector<uint8_t> Saved(bool windows, BaseClass const* plan, BrainClass* brain) {
    // The write mode is a global that the saves below depend on. It goes back to 0 before
    // returning, so that a later save does not inherit the Windows layout.
    tv2port_original_write_mode = windows ? 1 : 0;
    tv2test::MemoryStream stream;
    if (plan != nullptr) plan->Save(&stream);
    if (brain != nullptr) brain->Save(&stream);
    tv2port_original_write_mode = 0;
    std::vector<uint8_t> bytes = stream.bytes();
    // The leading byte is what the target tests with its low bit, so a seed is loaded in the
    // layout it was saved in.
    bytes.insert(bytes.begin(), uint8_t(windows ? 1 : 0));
    return bytes;
}

} // namespace base_plan_image_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace base_plan_image_fuzz;
    if (size == 0) return 0;
    bool const windows = (data[0] & 1) != 0;
    std::vector<unsigned char> const bytes(data + 1, data + size);
    // The load mode is global too and has to be set before the first Load.
    tv2port_original_save_mode = windows ? 1 : 0;
    {
        tv2test::MemoryStream stream(bytes);
        BaseClass plan;
        plan.Load(&stream);
        Trap_Unless(plan.Nodes.Count() >= 0 && plan.PlacementCells.Count() >= 0 &&
                    plan.DefenseCells.Count() >= 0);
        for (int i = 0; i < plan.Nodes.Count(); i++) {
            unsigned char flag;
            // The flag is copied out as a raw byte, since reading a bool that holds anything but 0
            // or 1 is undefined and the compiler could drop the check.
            std::memcpy(&flag, &plan.Nodes[i].Placed, 1);
            Trap_Unless(flag <= 1);
        }
        // The rest of the stream is a brain's.
        BrainClass brain;
        // The limit must be in place before Load, because the count is checked against it right
        // after.
        brain.Limit = 3;
        brain.Load(&stream);
        Trap_Unless(brain.Neurons.Count() <= 3);
        // Every neuron must point to this brain, not to an address taken from the stream.
        for (int i = 0; i < brain.Neurons.Count(); i++) Trap_Unless(brain.Neurons[i]->Brain == &brain);
        // The tables are processed while plan and brain, both locals of this block, are still
        // alive.
        Swizzler.Process_Tables();
        CRCEngine crc;
        plan.Compute_CRC(crc);
        for (int i = 0; i < brain.Neurons.Count(); i++) brain.Neurons[i]->Compute_CRC(crc);
        // Only the loads use the chosen layout. The saves below run with both modes at 0, whatever
        // layout came in.
        tv2port_original_save_mode = 0;
        tv2test::MemoryStream out;
        plan.Save(&out);
        brain.Save(&out);
        // Also a brain alone, from the start.
        tv2port_original_save_mode = windows ? 1 : 0;
        // Read from byte 0 as a brain, the input reaches the brain loader even when its bytes make
        // no usable plan.
        tv2test::MemoryStream again(bytes);
        BrainClass alone;
        alone.Limit = 1;
        alone.Load(&again);
        Swizzler.Process_Tables();
    }
    tv2port_original_save_mode = 0;
    // The swizzler outlives this call, so its lists are emptied to keep one input's entries from
    // reaching the next.
    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    using namespace base_plan_image_fuzz;
    FuzzSeeds seeds;
    BaseClass plan;
    plan.Nodes.Add(BaseNodeClass(2, Cell(10, 11)));
    plan.Nodes.Add(BaseNodeClass(-1, CELL_NONE));
    plan.Nodes[0].Placed = true;
    plan.PlacementCells.Add(Cell(3, 4));
    plan.DefenseCells.Add(Cell(5, 6));
    plan.Center = Cell(7, 8);
    BrainClass brain;
    // Four neurons are one more than the target's limit of 3, so the seeds with a brain go past
    // that limit from the start.
    for (int i = 0; i < 4; i++) brain.Neurons.Add(new NeuronClass);
    for (bool windows : {false, true}) {
        seeds.push_back(Saved(windows, &plan, &brain));
        // With no brain saved, the stream ends exactly where the target starts loading one.
        seeds.push_back(Saved(windows, &plan, nullptr));
        BaseClass empty;
        seeds.push_back(Saved(windows, &empty, &brain));
    }
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    using namespace base_plan_image_fuzz;
    size_t const n = base_bytes * size_t(scale);
    BaseClass empty;
    std::vector<uint8_t> head = Saved(false, &empty, nullptr);
    // The image, then a node count as large as the bytes, then nodes to the limit.
    std::vector<uint8_t> nodes(head.begin(), head.end() - 12);
    // An empty plan's image ends in three four-byte counts. Dropping 12 bytes removes all three,
    // so this value lands where the node count is read.
    put32(nodes, 0x7FFFFFFF);
    // Dropping only 8 bytes keeps the node count of zero, and the new value takes the place of the
    // placement cell count.
    std::vector<uint8_t> cells(head.begin(), head.end() - 8);
    put32(cells, 0x7FFFFFFF);
    // Nothing is dropped here: the plan stays whole and empty, and the count that follows is the
    // brain's.
    std::vector<uint8_t> brain(head);
    put32(brain, 0x7FFFFFFF);
    return {
        {"lists: a node count as large as the bytes, then nodes to the limit",
         repeated(nodes, {0x01, 0, 0, 0, 2, 0, 3, 0, 1, 0, 0, 0, 0, 0, 0, 0}, n)},
        {"lists: a placement cell count as large as the bytes, then cells to the limit",
         repeated(cells, {0x11, 0x22, 0x33, 0x44}, n)},
        {"lists: a neuron count as large as the bytes, then bytes to the limit", repeated(brain, {0x5A}, n)}};
}
