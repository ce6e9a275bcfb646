// A house's base plan keys from outside, read with the demo rules' building types: whatever is read
// writes, reads back as the same nodes and writes again as the same text.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "buildings/builtype.h"
#include "files/hxini.h"
#include "files/pipe.h"
#include "files/straw.h"
#include "foundation/globals.h"
#include "houses/base.h"
#include "rules/rules.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fuzz/fuzz_map.h"
#include "tests/fuzz/fuzz_target.h"

namespace base_plan_ini_fuzz {

void Make_World() {
    // The static's initializer runs once per process, whichever of the target and the seed builder
    // calls first, and registers the cleanup for exit.
    static bool const made = [] {
        Load_Demo_Rules();
        std::atexit([] { Clear_Rules_World(); });
        return true;
    }();
    (void)made;
}

struct TextSink : Pipe {
    // Returning the full length tells the writer that all of it was taken.
    int Put(void const* source, int length) override {
        text.append(static_cast<char const*>(source), size_t(length));
        return length;
    }
    std::string text;
};

std::string Written(BaseClass const& plan) {
    // A fresh INI holds nothing but what the plan writes, so two results can be compared as plain
    // text.
    HXINIClass ini;
    plan.Write_INI(ini, "House");
    TextSink sink;
    ini.Save(sink);
    return sink.text;
}

bool Same_Nodes(BaseClass const& a, BaseClass const& b) {
    if (a.Nodes.Count() != b.Nodes.Count() || a.PercentBuilt != b.PercentBuilt) return false;
    for (int i = 0; i < a.Nodes.Count(); i++) {
        // The order of arguments matters: b is the plan read back, and only its nodes must have
        // Placed clear and no placement failures.
        if (a.Nodes[i] != b.Nodes[i] || b.Nodes[i].Placed || b.Nodes[i].PlacementFailures != 0) return false;
    }
    return true;
}

} // namespace base_plan_ini_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace base_plan_ini_fuzz;
    Make_World();
    HXINIClass ini;
    // Empty input skips the load, and the plan is then read from an INI without any section.
    if (size > 0) {
        BufferStraw straw(data, int(size));
        ini.Load(straw, false);
    }
    BaseClass plan;
    plan.Read_INI(ini, "House");
    std::string const first = Written(plan);
    HXINIClass written;
    // The straw reads from the bytes of first, which stays unchanged until the last comparison.
    BufferStraw back(first.data(), int(first.size()));
    written.Load(back, false);
    BaseClass again;
    again.Read_INI(written, "House");
    if (!Same_Nodes(plan, again)) __builtin_trap();
    // The text comparison catches a difference in anything the writer puts out, beyond the fields
    // Same_Nodes looks at.
    if (Written(again) != first) __builtin_trap();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    using namespace base_plan_ini_fuzz;
    Make_World();
    // The seeds need a type name that the loaded rules know, so the first building type is used;
    // the literal only stands in when the list is empty.
    std::string const name = BuildingTypes.Count() > 0 ? BuildingTypes[0]->ID_Name() : "GAPOWR";
    return fuzz_texts({
        "[House]\r\nPercentBuilt=50\r\nNodeCount=3\r\n000=" + name +
            ",10,12\r\n001=-1,0,0\r\n002=NOSUCH,3,4\r\n",
        "[House]\r\nNodeCount=4\r\n000=" + name + ",,12,,9\r\n001=" + name + ",1\r\n003=-3,-5,70000\r\n",
        "[House]\r\nNodeCount=-4\r\n000=" + name + ",1,1\r\n",
        "[House]\r\nNodeCount=1\r\n000=" + name + ",1," + std::string(300, '7') + "\r\n",
    });
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    std::string many = "[House]\r\nNodeCount=2000000000\r\n";
    // These keys are plain numbers, 0, 1, 2, unlike the padded ones of the next text.
    for (int i = 0; many.size() < n; i++) many += std::to_string(i) + "=-1,0,0\r\n";
    std::string nodes = "[House]\r\nNodeCount=99999\r\n";
    char key[16];
    for (int i = 0; nodes.size() < n; i++) {
        // Keys are padded to three digits, as in the seeds: 7 becomes 007, while 1000 simply grows
        // to four.
        std::snprintf(key, sizeof key, "%03d", i);
        nodes += std::string(key) + "=-2,1,1\r\n";
    }
    return {{"counts: a node count of two billion over keys to the limit", text(many)},
            {"lists: node keys to the limit", text(nodes)}};
}
