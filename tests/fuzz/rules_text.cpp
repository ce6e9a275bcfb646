// Rules and art texts from outside (the player's files, mods, scenarios): reading them into the
// rules object must stay inside its buffers, every type must be found again by its name, the
// techno types' counts stay within their slots, and resetting the rules must leave no reference
// to a deleted type.
#include <cstring>
#include <string>

#include "files/hxini.h"
#include "files/straw.h"
#include "buildings/builtype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "effects/animtype.h"
#include "foundation/globals.h"
#include "houses/houstype.h"
#include "houses/side.h"
#include "locomotion/loco.h"
#include "rules/rules.h"
#include "units/airctype.h"
#include "units/infatype.h"
#include "units/unittype.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/rules_texts.h"
#include "tests/fixtures/techno_texts.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// Clearing comes before the test for empty text because ArtINI is a global that outlives a run: an
// input without art would otherwise be read with the art of the input before it.
void Load_Text(HXINIClass& ini, std::string const& text, bool with_digest) {
    ini.Clear();
    if (text.empty()) return;
    BufferStraw straw(text.data(), int(text.size()));
    ini.Load(straw, with_digest);
}

// Looking a name up must give back the record's own index, which also proves the names unique. If
// records 2 and 5 were both called E1, the one index returned for E1 would be wrong for at least
// one of them.
template <class T> void Check_Names(DynamicVectorClass<T*> const& list) {
    for (int i = 0; i < list.Count(); ++i) {
        T* type = list[i];
        if (type == nullptr || type->IDName[0] == '\0') __builtin_trap();
        // Names are made once each, so every record is found by its own.
        if (T::From_Name(type->IDName) != i) __builtin_trap();
    }
}

// The counts a techno type reads stay within its slots, and its locomotor is a registered one.
void Check_Technos() {
    for (int i = 0; i < TechnoTypes.Count(); ++i) {
        TechnoTypeClass const* type = TechnoTypes[i];
        if (type->TurretCount > TechnoTypeClass::WEAPON_SLOTS ||
            type->WeaponCount > TechnoTypeClass::WEAPON_SLOTS)
            __builtin_trap();
        if (!LocomotionClass::Is_Locomotor_Class(type->Locomotor)) __builtin_trap();
        // The search is limited to the array's size, so a name that fills its array without a
        // terminator is caught without reading past the end.
        if (std::memchr(type->PaletteName, 0, sizeof type->PaletteName) == nullptr) __builtin_trap();
        if (std::memchr(type->CameoName, 0, sizeof type->CameoName) == nullptr) __builtin_trap();
    }
}

// Runs while the types still exist, so before the reset over the empty file. It only reads the
// global lists, and each broken rule ends the run in a trap.
void Check_World() {
    Check_Names(BuildingTypes);
    Check_Names(UnitTypes);
    Check_Names(InfantryTypes);
    Check_Names(AircraftTypes);
    Check_Technos();
    Check_Names(Warheads);
    Check_Names(Weapons);
    Check_Names(AnimTypes);
    for (int i = 0; i < HouseTypes.Count(); ++i) {
        HouseTypeClass const* country = HouseTypes[i];
        int const side = country->Side;
        // Side is an index into Sides, and -1 is the one value outside the list that passes. With
        // three sides, -1 to 2 are accepted.
        if (side < -1 || side >= Sides.Count()) __builtin_trap();
        if (std::memchr(country->ParentCountry, 0, sizeof country->ParentCountry) == nullptr ||
            std::memchr(country->Suffix, 0, sizeof country->Suffix) == nullptr)
            __builtin_trap();
        // A name in the text that matches no unit must not leave a null entry in the list.
        for (int v = 0; v < country->VeteranUnits.Count(); ++v) {
            if (country->VeteranUnits[v] == nullptr) __builtin_trap();
        }
    }
    for (int s = 0; s < Sides.Count(); ++s) {
        for (int i = 0; i < Sides[s]->Houses.Count(); ++i) {
            // Houses holds indexes into HouseTypes, not pointers, so the range is what has to be
            // checked.
            int const house = Sides[s]->Houses[i];
            // "<random>" joins no side.
            if (house < HOUSE_NONE || house >= HouseTypes.Count()) __builtin_trap();
        }
    }
}

// Walks the rules object's own member table, so a type reference is covered as soon as it has a
// row there. Rows without the Type_At or Count operation hold no types to ask for and are skipped.
// A pointer left behind by a deleted type would show up here as not null.
void Check_No_Types_Held() {
    for (RulesMember const& row : RulesClass::Members()) {
        if (row.Ops->Type_At == nullptr || row.Ops->Count == nullptr) continue;
        void const* place = row.At(*Rule);
        for (int i = 0; i < row.Ops->Count(place); ++i) {
            if (row.Ops->Type_At(place, i) != nullptr) __builtin_trap();
        }
    }
}

} // namespace

// The first byte picks the modes; the rest is the rules text, then after a NUL the art text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint8_t const mode = data[0];
    // Built with an explicit length, so the NUL between the two texts survives.
    std::string const input(reinterpret_cast<const char*>(data + 1), size - 1);
    size_t const cut = input.find('\0');
    std::string const rules_text = input.substr(0, cut);
    // For the bytes 6, A, 0, B the mode is 6, the rules text is A and the art text is B. The test
    // for npos is needed: npos + 1 wraps to 0, and the whole rules text would then be taken as art
    // as well.
    std::string const art_text = cut == std::string::npos ? std::string() : input.substr(cut + 1);

    Rule = new RulesClass;
    HXINIClass rules;
    Load_Text(rules, rules_text, (mode & 1) != 0);
    Load_Text(ArtINI, art_text, false);
    // RuleINI points at a local object, so whatever reads through it has to run before this
    // function returns.
    RuleINI = &rules;
    Rule->Initialize(rules);
    // The same text goes in a second time, over types that already exist. A second record made for
    // a known name would be trapped by Check_Names.
    if ((mode & 2) != 0) Rule->Addition(rules);
    // The movies are taken from the art text, not from the rules text.
    if ((mode & 4) != 0) Rule->Do_Movies(ArtINI);
    Check_World();
    RulesClass::Get_Rule_Unique_ID();

    // A reset over an empty file deletes every type; the rules then hold none of them.
    HXINIClass empty;
    // Must follow Check_World, which needs the types this call deletes.
    Rule->Initialize(empty);
    Check_No_Types_Held();
    Clear_Rules_World();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    std::vector<fixtures::RulesTexts> texts;
    texts.push_back(fixtures::rules_demo(false));
    texts.push_back(fixtures::rules_demo(true));
    texts.push_back(fixtures::rules_full(false, 1));
    texts.push_back(fixtures::rules_full(true, 2));
    fixtures::TechnoTypeTexts const technos = fixtures::techno_types(false, 4, 1);
    texts.push_back(technos.texts);
    FuzzSeeds seeds;
    uint8_t mode = 0;
    for (fixtures::RulesTexts const& t : texts) {
        std::string const body = t.rules.text() + '\0' + t.art.text();
        std::vector<uint8_t> seed{mode};
        seed.insert(seed.end(), body.begin(), body.end());
        seeds.push_back(seed);
        // The five texts get the modes 0, 3, 6, 1 and 4, so each of the three bits is on in two
        // seeds and off in the others.
        mode = uint8_t((mode + 3) & 7);
    }
    // Values that size work at the ends of the integers, and types that name themselves.
    {
        fixtures::RulesTexts bounded = fixtures::rules_demo(false);
        fixtures::RulesIni& r = bounded.rules;
        r.set("VehicleTypes", "900", "BOUNDSTANK");
        r.set("AircraftTypes", "900", "BOUNDSSHIP");
        r.set("WeaponTypes", "900", "BOUNDSGUN");
        r.set("Projectiles", "900", "BOUNDSSHELL");
        r.set("ParticleSystems", "900", "BOUNDSSPARK");
        r.set("Animations", "900", "BOUNDSANIM");
        // Both ends of a 32-bit int: one step further, or negating the lower one, overflows.
        r.set("BOUNDSTANK", "Sight", "-2147483648").set("BOUNDSTANK", "SpawnsNumber", "2147483647");
        r.set("BOUNDSTANK", "Spawns", "BOUNDSSHIP").set("BOUNDSTANK", "MaxDebris", "2147483647");
        r.set("BOUNDSTANK", "GuardRange", "2147483647").set("BOUNDSTANK", "Primary", "BOUNDSGUN");
        // The aircraft spawns itself, so code that follows Spawns from type to type meets a loop
        // of length one.
        r.set("BOUNDSSHIP", "Spawns", "BOUNDSSHIP").set("BOUNDSSHIP", "SpawnsNumber", "1");
        r.set("BOUNDSSHIP", "Sight", "2147483647");
        r.set("BOUNDSGUN", "Burst", "2147483647").set("BOUNDSGUN", "Range", "2147483647");
        r.set("BOUNDSGUN", "Projectile", "BOUNDSSHELL");
        // This closes a loop of two: the weapon fires the projectile, whose shrapnel is the same
        // weapon.
        r.set("BOUNDSSHELL", "Cluster", "2147483647").set("BOUNDSSHELL", "ShrapnelWeapon", "BOUNDSGUN");
        r.set("BOUNDSSHELL", "ShrapnelCount", "-2147483648");
        // 1e300 fits a double but not a float.
        r.set("BOUNDSSPARK", "ParticleCap", "2147483647").set("BOUNDSSPARK", "ParticlesPerCoord", "1e300");
        r.set("AI", "AIBaseSpacing", "-2147483648");
        bounded.art.set("BOUNDSANIM", "BounceAnim", "BOUNDSANIM")
            .set("BOUNDSANIM", "ExpireAnim", "BOUNDSANIM");
        std::string const whole = bounded.rules.text() + '\0' + bounded.art.text();
        // Mode 3 loads with the digest flag and reads the additions, but not the movies.
        std::vector<uint8_t> seed{3};
        seed.insert(seed.end(), whole.begin(), whole.end());
        seeds.push_back(seed);
    }
    // Countries and sides with long, empty and random values.
    {
        fixtures::RulesTexts lands = fixtures::rules_demo(true);
        fixtures::RulesIni& r = lands.rules;
        r.set("Countries", "900", "FUZZLAND").set("Countries", "901", "FUZZMOOR");
        // FuzzSouth lists a side where a country belongs, followed by empty items.
        r.set("Sides", "FuzzNorth", "FUZZLAND,<random>,FUZZMOOR").set("Sides", "FuzzSouth", "FuzzNorth,,");
        r.set("Sides", "FuzzEmpty", ",,,");
        r.set("FUZZLAND", "Side", "<Random>").set("FUZZLAND", "Suffix", std::string(300, 'S'));
        // Longer than a name is likely to be; Check_World then looks for the terminator inside
        // ParentCountry and Suffix.
        r.set("FUZZLAND", "ParentCountry", std::string(200, 'P')).set("FUZZLAND", "Prefix", "");
        r.set("FUZZLAND", "VeteranUnits", std::string(60, 'V') + ",,none," + std::string(90, 'W'));
        r.set("FUZZLAND", "VeteranInfantry", ",").set("FUZZLAND", "Color", std::string(100, 'C'));
        r.set("FUZZMOOR", "Side", "FuzzSouth").set("FUZZMOOR", "Cost", "1e308");
        // -1e39 lies just beyond the range of a float, whose largest value is about 3.4e38.
        r.set("FUZZMOOR", "IncomeMult", "-1e39").set("FUZZMOOR", "VeteranAircraft", "<none>,A,A,A");
        std::string const whole = lands.rules.text() + '\0' + lands.art.text();
        std::vector<uint8_t> seed{2};
        seed.insert(seed.end(), whole.begin(), whole.end());
        seeds.push_back(seed);
    }
    // A cut of a large text: thousands of types.
    std::string large = fixtures::rules_large(false, 1, 3).rules.text();
    // The cut falls wherever the 40000th character is, so the last line or section may be
    // incomplete.
    large.resize(40000);
    std::vector<uint8_t> seed{6};
    seed.insert(seed.end(), large.begin(), large.end());
    seeds.push_back(seed);
    return seeds;
}

// Every new name in a type list makes a type record of about a kilobyte, and such names take some
// ten bytes of text each: the types may hold about a hundred times their text.
extern const FuzzBound tv2_fuzz_bound = {double(sizeof(InfantryTypeClass)) / 8, size_t{32} << 20};

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    // The mode byte reads the additions and the movies too.
    auto rules = [](std::string const& body, std::string const& art = std::string()) {
        std::vector<uint8_t> bytes{6};
        bytes.insert(bytes.end(), body.begin(), body.end());
        // Without art no NUL is written, and the target then finds an empty art text.
        if (!art.empty()) {
            bytes.push_back(0);
            bytes.insert(bytes.end(), art.begin(), art.end());
        }
        return bytes;
    };
    // Writes a numbered list of made-up names and, when each is not empty, a section for every
    // name. The stem V gives 0=V0, 1=V1 and so on, then [V0], [V1] with their values.
    auto listed = [](std::string const& section, std::string const& stem, std::string const& each,
                     size_t size) {
        std::string body = "[" + section + "]\n";
        std::string sections;
        // The list and the sections grow in separate strings because the list lines must stay
        // together under their header. The result passes size by less than one round.
        for (size_t i = 0; body.size() + sections.size() < size; ++i) {
            const std::string id = stem + std::to_string(i);
            body += std::to_string(i) + "=" + id + "\n";
            if (!each.empty()) sections += "[" + id + "]\n" + each;
        }
        return body + sections;
    };
    // Half the bytes go to countries, half to sides such as S1=N1,N0. A side's line is longer than
    // a country's, so the countries reach higher numbers and every name used is listed, while N0
    // joins every side.
    std::string sides = listed("Countries", "N", "", n / 2);
    sides += "[Sides]\n";
    for (size_t i = 0; sides.size() < n; ++i)
        sides += "S" + std::to_string(i) + "=N" + std::to_string(i) + ",N0\n";
    // Passed below as the art text, since that is where the target reads movies.
    std::string movies = "[Movies]\n";
    for (size_t i = 0; movies.size() < n; ++i) movies += std::to_string(i) + "=M" + std::to_string(i) + "\n";
    std::string colours = "[Colors]\n";
    for (size_t i = 0; colours.size() < n; ++i)
        colours += "C" + std::to_string(i) + "=" + std::to_string(i % 256) + ",200,200\n";
    // One type with a single value of about n bytes, so the cost of splitting a list shows apart
    // from the cost of making types.
    std::string owners = "[InfantryTypes]\n1=E1\n[E1]\nOwner=";
    while (owners.size() < n) owners += "N,";
    return {{"counts: a type list of bare names", rules(listed("InfantryTypes", "E", "", n))},
            {"counts: types with sections of their own",
             rules(listed("VehicleTypes", "V", "Strength=9\nCost=5\n", n))},
            {"counts: warheads, weapons and animations",
             rules(listed("Warheads", "W", "", n / 2) + listed("Animations", "A", "", n / 2))},
            {"counts: countries and sides naming them", rules(sides)},
            {"counts: movies", rules("", movies)},
            {"counts: colours, two schemes each", rules(colours)},
            {"sizes: one long owner list", rules(owners)}};
}
