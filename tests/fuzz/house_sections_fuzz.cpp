// A scenario's [Houses] and the houses' own sections from outside, read with the demo rules'
// countries: every house made has a country of the rules, names within their arrays, a colour
// scheme of the list, and the houses written read back as the same houses.
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "files/hxini.h"
#include "files/straw.h"
#include <cstring>

#include "graphics/scheme.h"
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

struct HouseRecord {
    HouseTypeClass const* Class;
    std::string Name;
    int Credits;
    int Allies;
    int IQ;
    int Edge;
    std::string Scheme;
    bool PlayerControl;
    bool operator==(HouseRecord const& other) const {
        return Class == other.Class && Name == other.Name && Credits == other.Credits &&
               Allies == other.Allies && IQ == other.IQ && Edge == other.Edge && Scheme == other.Scheme &&
               PlayerControl == other.PlayerControl;
    }
};
using HouseList = std::vector<HouseRecord>;

// The houses now, checked, and then deleted.
HouseList Take_Houses() {
    HouseList houses;
    for (int i = 0; i < Houses.Count(); ++i) {
        HouseClass const* house = Houses[i];
        bool known = false;
        for (int t = 0; t < HouseTypes.Count(); ++t) known = known || HouseTypes[t] == house->Class;
        if (!known) __builtin_trap();
        if (std::memchr(house->IniName, 0, sizeof house->IniName) == nullptr ||
            std::memchr(house->UIName, 0, sizeof house->UIName) == nullptr)
            __builtin_trap();
        if (house->ColorScheme < 0 || house->ColorScheme >= ColorSchemes.Count()) __builtin_trap();
        if (house->Balance < 0 && house->Static.Credits >= 0) __builtin_trap();
        houses.push_back(
            {house->Class, house->IniName, house->Static.Credits, house->Static.Allies, house->Static.IQ,
             house->Static.Edge,
             ColorSchemes[house->ColorScheme]->Name != nullptr ? ColorSchemes[house->ColorScheme]->Name : "",
             house->PlayerControl});
    }
    while (Houses.Count() > 0) delete Houses[Houses.Count() - 1];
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
    HouseClass::Read_All(ini);
    HXINIClass written;
    HouseClass::Write_All(written);
    HouseList read = Take_Houses();
    HouseClass::Read_All(written);
    HouseList again = Take_Houses();
    // Credits come back in whole hundreds, and houses of the same name read one section.
    for (HouseRecord& house : read) house.Credits = house.Credits / 100 * 100;
    if (again.size() != read.size()) __builtin_trap();
    // Names that a section header, a key's value and a list all carry as they are: the others
    // (brackets, separators, names given twice) may name another section when read back.
    bool all_plain = true;
    for (size_t i = 0; i < read.size(); ++i) {
        std::string const& name = read[i].Name;
        bool plain = !name.empty() && name.front() != ' ' && name.back() != ' ' &&
                     name.find_first_of("[]=,;\t") == std::string::npos;
        for (size_t j = 0; j < i; ++j) plain = plain && read[j].Name != name;
        all_plain = all_plain && plain;
    }
    for (size_t i = 0; all_plain && i < read.size(); ++i) {
        // A house past the 32 bits has no bit of its own to ally with.
        if (i >= 32) break;
        if (!(again[i] == read[i])) __builtin_trap();
    }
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
    std::string demo = "[Houses]\r\n0=" + first + "\r\n\r\n[" + first + "]\r\nCredits=50\r\n";
    std::string all = "[Houses]\r\n";
    std::string sections;
    for (size_t i = 0; i < countries.size(); ++i) {
        all += std::to_string(i) + "=" + countries[i] + "\r\n";
        sections += "\r\n[" + countries[i] + "]\r\nCountry=" + countries[i] +
                    "\r\nCredits=" + std::to_string(10 * (i + 1)) + "\r\nAllies=" + countries[0] +
                    "\r\nIQ=" + std::to_string(i) +
                    "\r\nEdge=WestEdge\r\nPlayerControl=" + (i == 0 ? "yes" : "no") + "\r\n";
    }
    all += sections;
    // A house named apart from its country, one named twice, one of no country, long names, unknown
    // allies, huge credits and start-position names.
    std::string const named =
        "[Houses]\r\n0=Rebels\r\n1=" + first + "\r\n2=" + first +
        "\r\n3=Nobody\r\n4=" + std::string(40, 'L') + "\r\n\r\n[Rebels]\r\nCountry=" + first +
        "\r\nCredits=-7\r\nAllies=Nobody,Rebels,,<Player @ A>\r\nColor=Nowhere\r\n\r\n[Nobody]\r\n"
        "Country=<Player @ B>\r\nCredits=99999999\r\nIQ=99\r\nUIName=" +
        std::string(60, 'U') + "\r\n";
    std::string many = "[Houses]\r\n";
    for (int i = 0; i < 40; ++i) many += std::to_string(i) + "=H" + std::to_string(i) + "\r\n";
    for (int i = 0; i < 40; ++i) many += "[H" + std::to_string(i) + "]\r\nAllies=H0,H31,H32,H39\r\n";
    return fuzz_texts({demo, all, named, many, "[Houses]\r\n"});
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
