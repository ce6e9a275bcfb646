// A scenario's [Houses] and the houses' own sections from outside, read with the demo rules'
// countries: every house made has a country of the rules, one house a country, its balance its
// starting credits, and the houses written read back as the same houses.
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "files/hxini.h"
#include "files/straw.h"
#include "game/scensects.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "rules/rules.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/rules_texts.h"
#include "tests/fuzz/fuzz_map.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

void Make_World() {
    static bool const made = [] {
        Load_Demo_Rules();
        if (HouseTypes.Count() == 0) __builtin_trap();
        std::atexit([] { Clear_Rules_World(); });
        return true;
    }();
    (void)made;
}

using HouseList = std::vector<std::pair<HouseTypeClass const*, int>>;

// The houses now, checked, and then deleted.
HouseList Take_Houses() {
    HouseList houses;
    for (int i = 0; i < Houses.Count(); ++i) {
        HouseClass const* house = Houses[i];
        bool known = false;
        for (int t = 0; t < HouseTypes.Count(); ++t) known = known || HouseTypes[t] == house->Class;
        if (!known || house->Balance != house->Static.Credits) __builtin_trap();
        for (auto const& taken : houses) {
            if (taken.first == house->Class) __builtin_trap();
        }
        houses.emplace_back(house->Class, house->Static.Credits);
    }
    while (Houses.Count() > 0) delete Houses[0];
    return houses;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Make_World();
    HXINIClass ini;
    // A straw over no length reads without an end.
    if (size > 0) {
        BufferStraw straw(data, int(size));
        ini.Load(straw, false);
    }
    ScenarioSections::Read_Houses(ini);
    HXINIClass written;
    ScenarioSections::Write_Houses(written);
    HouseList const read = Take_Houses();
    ScenarioSections::Read_Houses(written);
    if (Take_Houses() != read) __builtin_trap();
    return 0;
}

namespace {

// Every country of the demo rules, in their order.
std::vector<std::string> Demo_Countries() {
    HXINIClass rules;
    std::string const text = fixtures::rules_demo(TV2_EDITION_QM != 0).rules.text();
    BufferStraw straw(text.data(), int(text.size()));
    rules.Load(straw, false);
    std::vector<std::string> names;
    for (int i = 0; i < rules.Entry_Count("Countries"); ++i) {
        char name[64] = {};
        rules.Get_String("Countries", rules.Get_Entry("Countries", i), "", name, int(sizeof name));
        names.emplace_back(name);
    }
    return names;
}

} // namespace

FuzzSeeds tv2_fuzz_seeds() {
    std::vector<std::string> const countries = Demo_Countries();
    // The demo map's one house, then every country with credits of its own.
    std::string const first = countries.empty() ? "DemoHouse" : countries[0];
    std::string demo = "[Houses]\r\n0=" + first + "\r\n\r\n[" + first + "]\r\nCredits=5000\r\n";
    std::string all = "[Houses]\r\n";
    std::string sections;
    for (size_t i = 0; i < countries.size(); ++i) {
        all += std::to_string(i) + "=" + countries[i] + "\r\n";
        sections += "\r\n[" + countries[i] + "]\r\nCredits=" + std::to_string(1000 * (i + 1)) + "\r\n";
    }
    all += sections;
    // A house named apart from its country, one named twice, and one of no country.
    std::string const named = "[Houses]\r\n0=Rebels\r\n1=" + first + "\r\n2=" + first +
                              "\r\n3=Nobody\r\n\r\n[Rebels]\r\nCountry=" + first + "\r\nCredits=-7\r\n";
    return fuzz_texts({demo, all, named, "[Houses]\r\n"});
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    // Entries as many as the bytes hold, each its own house name with a section naming a country.
    std::string entries = "[Houses]\r\n", sections;
    for (int i = 0; entries.size() + sections.size() < n; ++i) {
        entries += std::to_string(i) + "=H" + std::to_string(i) + "\r\n";
        sections +=
            "[H" + std::to_string(i) + "]\r\nCountry=DemoHouse\r\nCredits=" + std::to_string(i) + "\r\n";
    }
    return {{"counts: as many houses as the bytes hold", text(entries + sections)}};
}
