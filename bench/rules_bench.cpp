// Reading the rules: the game INI's load of a large rules text naming every key of the rules
// object's sections, followed by the rules object's Initialize (every type registered by name and
// reading its section), beside libinih parsing the same text into maps and making the same
// registrations and reads; the rules object's saved record written and read back; and the techno
// types' reads of their rules and art keys, their saved records and their CRCs; and a long
// campaign list read into campaigns. The world is emptied between runs, untimed.
#include <benchmark/benchmark.h>
#include <ini.h>
#include <strings.h>

#include <malloc.h>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "files/crc.h"
#include "files/hxini.h"
#include "files/straw.h"
#include "game/campaign.h"
#include "foundation/globals.h"
#include "rules/rules.h"
#include "rules/techtype.h"
#include "save/swizzle.h"
#include "bench/side_by_side.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/rules_texts.h"
#include "tests/fixtures/techno_texts.h"

namespace {

fixtures::RulesTexts const& Texts(int scale) {
    static std::map<int, fixtures::RulesTexts> made;
    auto found = made.find(scale);
    if (found == made.end()) found = made.emplace(scale, fixtures::rules_large(false, scale, 11)).first;
    return found->second;
}

std::string const& Rules_Text(int scale) {
    static std::map<int, std::string> texts;
    auto found = texts.find(scale);
    if (found == texts.end()) found = texts.emplace(scale, Texts(scale).rules.text()).first;
    return found->second;
}

std::string const& Art_Text(int scale) {
    static std::map<int, std::string> texts;
    auto found = texts.find(scale);
    if (found == texts.end()) found = texts.emplace(scale, Texts(scale).art.text()).first;
    return found->second;
}

// What the heap holds now, in MB.
double Heap_MB() {
    struct mallinfo2 const info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / 1e6;
}

void Load_Text(HXINIClass& ini, std::string const& text) {
    ini.Clear();
    BufferStraw straw(text.data(), int(text.size()));
    ini.Load(straw, false);
}

void Rules_Load(benchmark::State& state) {
    int const scale = int(state.range(0));
    std::string const& text = Rules_Text(scale);
    std::string const& art = Art_Text(scale);
    double ini_mb = 0, world_mb = 0;
    int types = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Load_Text(ArtINI, art);
        double const before = Heap_MB();
        state.ResumeTiming();
        HXINIClass ini;
        Load_Text(ini, text);
        double const loaded = Heap_MB();
        Rule = new RulesClass;
        Rule->Initialize(ini);
        state.PauseTiming();
        types = AbstractTypes.Count();
        ini_mb = loaded - before;
        world_mb = Heap_MB() - loaded;
        Clear_Rules_World();
        state.ResumeTiming();
    }
    Clear_Rules_World();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["types"] = types;
    state.counters["text_MB"] = double(text.size()) / 1e6;
    state.counters["ini_MB"] = ini_mb;
    state.counters["world_MB"] = world_mb;
}
BENCHMARK(Rules_Load)->Name("rules_load")->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

// The saved record of the rules the large text gave, with one integer list of range(0) entries:
// written, then read into a rules object of its own and its references fixed up.
void Rules_Record(benchmark::State& state) {
    int const entries = int(state.range(0));
    Load_Text(ArtINI, Art_Text(1));
    HXINIClass ini;
    Load_Text(ini, Rules_Text(1));
    Rule = new RulesClass;
    Rule->Initialize(ini);
    for (int i = 0; i < entries; ++i) Rule->TeamDelays.Add(i);
    size_t bytes = 0;
    for (auto _ : state) {
        tv2test::MemoryStream stream;
        Rule->Save(&stream);
        bytes = stream.bytes().size();
        stream.rewind();
        RulesClass loaded;
        loaded.Load(&stream);
        for (int i = 0; i < AbstractTypes.Count(); ++i)
            Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(AbstractTypes[i])), AbstractTypes[i]);
        Swizzler.Process_Tables();
        benchmark::DoNotOptimize(loaded.TeamDelays.Count());
    }
    Clear_Rules_World();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
    state.counters["record_KB"] = double(bytes) / 1e3;
}
BENCHMARK(Rules_Record)->Name("rules_record")->Arg(0)->Arg(100000)->Unit(benchmark::kMicrosecond);

// Generated techno types, range(0) of each kind, with their weapons and art sections.
fixtures::TechnoTypeTexts const& Techno_Texts(int per_kind) {
    static std::map<int, fixtures::TechnoTypeTexts> made;
    auto found = made.find(per_kind);
    if (found == made.end())
        found = made.emplace(per_kind, fixtures::techno_types(false, per_kind, 11)).first;
    return found->second;
}

// The rules load of a text of techno types: the INI's load, then Initialize, where every type reads
// its rules keys and its art section's.
void Techno_Read(benchmark::State& state) {
    fixtures::TechnoTypeTexts const& texts = Techno_Texts(int(state.range(0)));
    std::string const text = texts.texts.rules.text();
    std::string const art = texts.texts.art.text();
    int technos = 0;
    for (auto _ : state) {
        state.PauseTiming();
        Load_Text(ArtINI, art);
        state.ResumeTiming();
        HXINIClass ini;
        Load_Text(ini, text);
        Rule = new RulesClass;
        Rule->Initialize(ini);
        state.PauseTiming();
        technos = TechnoTypes.Count();
        Clear_Rules_World();
        state.ResumeTiming();
    }
    Clear_Rules_World();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * technos);
    state.counters["technos"] = technos;
}
BENCHMARK(Techno_Read)->Name("techno_read")->Arg(25)->Arg(100)->Unit(benchmark::kMillisecond);

// Every techno type of the generated text saved, loaded into a type of its own kind with its
// references fixed up (range(0) == 0), or fed to the CRC (range(0) == 1).
void Techno_Record_And_Crc(benchmark::State& state) {
    bool const crc_only = state.range(0) == 1;
    fixtures::TechnoTypeTexts const& texts = Techno_Texts(100);
    Load_Text(ArtINI, texts.texts.art.text());
    HXINIClass ini;
    Load_Text(ini, texts.texts.rules.text());
    Rule = new RulesClass;
    Rule->Initialize(ini);
    int const count = TechnoTypes.Count();
    size_t bytes = 0;
    for (auto _ : state) {
        if (crc_only) {
            CRCEngine crc;
            for (int i = 0; i < count; ++i) TechnoTypes[i]->Compute_CRC(crc);
            benchmark::DoNotOptimize(crc.Value());
            continue;
        }
        bytes = 0;
        for (int i = 0; i < count; ++i) {
            tv2test::MemoryStream stream;
            TechnoTypes[i]->Save(&stream, FALSE);
            bytes += stream.bytes().size();
            stream.rewind();
            // Loaded over itself: the record's own type object, as a load into the same world.
            TechnoTypes[i]->Load(&stream);
        }
        // The techno types announced themselves while loading; the others do so here.
        for (int i = 0; i < AbstractTypes.Count(); ++i) {
            RTTIType const kind = AbstractTypes[i]->Fetch_RTTI();
            if (kind == RTTI_UNITTYPE || kind == RTTI_INFANTRYTYPE || kind == RTTI_AIRCRAFTTYPE ||
                kind == RTTI_BUILDINGTYPE)
                continue;
            Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(AbstractTypes[i])), AbstractTypes[i]);
        }
        Swizzler.Process_Tables();
        Swizzler.Registrations.Clear();
    }
    Clear_Rules_World();
    state.SetItemsProcessed(int64_t(state.iterations()) * count);
    state.counters["technos"] = count;
    if (!crc_only) state.counters["records_KB"] = double(bytes) / 1e3;
}
BENCHMARK(Techno_Record_And_Crc)->Name("techno_record_crc")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// The reference: libinih's sections as maps of lower-case names, the same lists of types made by
// name, and each type's name read from its section.
struct Parsed {
    std::unordered_map<std::string, std::vector<std::pair<std::string, std::string>>> sections;
};

int Keep_Entry(void* user, char const* section, char const* key, char const* value) {
    std::string name = section;
    for (char& c : name) c = char(tolower(static_cast<unsigned char>(c)));
    static_cast<Parsed*>(user)->sections[name].emplace_back(key, value);
    return 1;
}

std::string const* Find_Key(Parsed const& parsed, std::string const& section, char const* key) {
    std::string name = section;
    for (char& c : name) c = char(tolower(static_cast<unsigned char>(c)));
    auto found = parsed.sections.find(name);
    if (found == parsed.sections.end()) return nullptr;
    for (auto const& [k, v] : found->second) {
        if (strcasecmp(k.c_str(), key) == 0) return &v;
    }
    return nullptr;
}

void Inih_Rules(benchmark::State& state) {
    int const scale = int(state.range(0));
    std::string const& text = Rules_Text(scale);
    static char const* const LISTS[] = {"Countries",     "OverlayTypes",   "SuperWeaponTypes", "Warheads",
                                        "SmudgeTypes",   "TerrainTypes",   "BuildingTypes",    "VehicleTypes",
                                        "AircraftTypes", "InfantryTypes",  "Animations",       "VoxelAnims",
                                        "Particles",     "ParticleSystems"};
    size_t types = 0;
    for (auto _ : state) {
        Parsed parsed;
        ini_parse_string(text.c_str(), Keep_Entry, &parsed);
        std::vector<std::unordered_map<std::string, std::string>> registered(std::size(LISTS));
        for (size_t l = 0; l < std::size(LISTS); ++l) {
            std::string section = LISTS[l];
            for (char& c : section) c = char(tolower(static_cast<unsigned char>(c)));
            auto found = parsed.sections.find(section);
            if (found == parsed.sections.end()) continue;
            for (auto const& entry : found->second) {
                std::string lower = entry.second;
                for (char& c : lower) c = char(tolower(static_cast<unsigned char>(c)));
                auto made = registered[l].emplace(lower, std::string());
                if (!made.second) continue;
                if (std::string const* name = Find_Key(parsed, entry.second, "Name"))
                    made.first->second = *name;
            }
        }
        types = 0;
        for (auto const& list : registered) types += list.size();
        benchmark::DoNotOptimize(types);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
    state.counters["types"] = double(types);
}
BENCHMARK(Inih_Rules)->Name("inih_rules")->Arg(1)->Arg(4)->Arg(16)->Unit(benchmark::kMillisecond);

} // namespace

// A campaign list of 25,000 campaigns a scale read into campaigns, beside loading its text alone:
// the ratio stays level as the list grows when each campaign costs the same.
void Campaign_List(benchmark::State& state) {
    int const count = 25000 * int(state.range(0));
    std::string text = "[Battles]\n";
    for (int i = 0; i < count; ++i) text += std::to_string(i) + "=C" + std::to_string(i) + "\n";
    for (int i = 0; i < count; ++i)
        text += "[C" + std::to_string(i) + "]\nCD=1\nScenario=M" + std::to_string(i) + "\n";
    auto clear = [] {
        while (Campaigns.Count() > 0) delete Campaigns[Campaigns.Count() - 1];
    };
    bench::Side_By_Side(
        state, double(count),
        [&] {
            HXINIClass ini;
            Load_Text(ini, text);
            Read_Battle_INI(ini);
            clear();
        },
        [&] {
            HXINIClass ini;
            Load_Text(ini, text);
        },
        "kcampaigns_s", 1e3);
}
BENCHMARK(Campaign_List)->Name("campaign_list")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
