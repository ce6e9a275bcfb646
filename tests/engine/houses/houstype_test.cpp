// Countries and sides: the country section's keys, the look-ups by name, the [Sides] section,
// which fields each feeds the CRC, and their save forms in both layouts.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "files/crc.h"
#include "foundation/globals.h"
#include "houses/houstype.h"
#include "houses/side.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "tests/engine/rules/record_stream.h"
#include "tests/engine/rules/rules_test_support.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/memory_stream.h"
#include "units/airctype.h"
#include "units/infatype.h"
#include "units/unittype.h"
#include "winerror.h"
#include "winport/original/original_save.h"

namespace {

using fixtures::RulesIni;

// Joins the identifiers with commas in list order, so one string comparison checks content, order
// and repeats together. An empty list gives an empty string.
template <class T> std::string Names_Of(TypeList<T const*> const& list) {
    std::string text;
    for (int i = 0; i < list.Count(); ++i) text += (i ? "," : "") + std::string(list[i]->IDName);
    return text;
}

// Prints the stored country numbers without looking them up in HouseTypes, so a number that stands
// for no country can be compared too.
std::string Countries_Of(SideClass const* side) {
    std::string text;
    for (int i = 0; i < side->Houses.Count(); ++i) text += (i ? "," : "") + std::to_string(side->Houses[i]);
    return text;
}

// Starts from a fresh engine on each call, so two results differ only through what the object
// itself fed in.
template <class T> unsigned Crc_Of(T const& thing) {
    CRCEngine crc;
    thing.Compute_CRC(crc);
    return unsigned(crc.Value());
}

// Ties the rules world to the save machinery: Read fills the type lists from a rules text, and the
// two static helpers finish a save and load trip by giving references their new addresses.
struct Countries : RulesWorld {
    void TearDown() override {
        // The swizzler and the save modes are globals that outlive the fixture. A test that stops
        // halfway at an ASSERT still comes through here, so its leftovers do not reach the next
        // test.
        Swizzler.Reset();
        tv2port_original_save_mode = 0;
        tv2port_original_write_mode = 0;
        tv2port::reset_original_save();
        RulesWorld::TearDown();
    }
    // The rules' registration steps over the text, what they say dropped.
    void Read(RulesIni const& text) {
        // Leaves the text in Ini and the messages of this one read in Said; a second call replaces
        // Said.
        Load_Rules_Text(Ini, text);
        testing::internal::CaptureStderr();
        // The order matters: sides name countries, so the countries are registered first, and a
        // country's own Side key can move it only once the sides exist.
        Rule->Do_HouseTypes(Ini);
        Rule->Do_Sides(Ini);
        for (int i = 0; i < HouseTypes.Count(); ++i) HouseTypes[i]->Read_INI(Ini);
        Said = testing::internal::GetCapturedStderr();
    }
    // The value that stands for a pointer in a record: an id from pointer_id in the Windows
    // layout, where references take four bytes, and the plain address in the native one.
    static LONGLONG Saved_Value(void const* thing, bool windows) {
        return windows ? LONGLONG(tv2port::pointer_id(thing)) : LONGLONG(reinterpret_cast<uintptr_t>(thing));
    }
    // Every type but the two of the trip announces the value it was saved under.
    static void Announce_And_Process(void const* saved, void const* loaded, bool windows) {
        // The types stay alive during the trip, so each one announced maps its old value to its
        // own present address. A loaded list therefore ends up pointing at the very objects the
        // saved list held.
        for (int i = 0; i < AbstractTypes.Count(); ++i) {
            if (AbstractTypes[i] == saved || AbstractTypes[i] == loaded) continue;
            Swizzler.Here_I_Am(Saved_Value(AbstractTypes[i], windows), AbstractTypes[i]);
        }
        // Runs after the announcements, because a reference can be resolved only when the value it
        // was saved under is known.
        Swizzler.Process_Tables();
    }

    HXINIClass Ini;
    std::string Said;
};

// ---- the country's keys ----

TEST_F(Countries, KeysReadOverTheCurrentValuesAndTheParentComesBackOnEveryRead) {
    // Twenty names of six letters: 127 characters hold eighteen and the first letter of the next.
    std::string long_list;
    for (int i = 0; i < 20; ++i) long_list += (i ? "," : "") + std::string("PLN0") + char('A' + i) + "X";
    std::string cut_list;
    // Eighteen names with seventeen commas make 125 characters, and the \",P\" added below brings
    // them to 127. The cut piece still counts as a name, so a type called P is expected at the
    // end.
    for (int i = 0; i < 18; ++i) cut_list += (i ? "," : "") + std::string("PLN0") + char('A' + i) + "X";
    cut_list += ",P";
    Read(RulesIni()
             .set("Countries", "1", "Alba")
             .set("Countries", "2", "Bryn")
             .set("Alba", "Name", "Albion")
             .set("Alba", "ParentCountry", "Bryn")
             .set("Alba", "Suffix", "ABCDE")
             .set("Alba", "Prefix", "XYZ")
             .set("Alba", "Firepower", "1.5")
             .set("Alba", "Cost", "0.5")
             .set("Alba", "Multiplay", "yes")
             .set("Alba", "MultiplayPassive", "yes")
             .set("Alba", "WallOwner", "no")
             .set("Alba", "SmartAI", "yes")
             .set("Alba", "ArmorDefensesMult", "2.5")
             .set("Alba", "BuildTimeAircraftMult", "0.25")
             .set("Alba", "IncomeMult", "1.75")
             .set("Alba", "VeteranUnits", "VTANK,,VJEEP")
             .set("Alba", "VeteranInfantry", "none,E1,<none>")
             .set("Alba", "VeteranAircraft", long_list));
    HouseTypeClass const* alba = HouseTypes[0];
    HouseTypeClass const* bryn = HouseTypes[1];
    EXPECT_STREQ(alba->Name, "Albion");
    EXPECT_STREQ(alba->ParentCountry, "Bryn");
    // Five letters were given and three are kept; of the prefix XYZ the first letter alone is
    // kept.
    EXPECT_STREQ(alba->Suffix, "ABC");
    EXPECT_EQ(alba->Prefix, 'X');
    // The factors used here, such as 1.5, 0.5 and 0.25, are exact in binary, so they can be
    // compared for equality whether they are held as float or double.
    EXPECT_EQ(alba->Firepower, double(1.5f));
    EXPECT_EQ(alba->Cost, double(0.5f));
    // The section has no key for this one, so the default factor stands beside the ones that were
    // read.
    EXPECT_EQ(alba->Groundspeed, 1.0);
    EXPECT_TRUE(alba->Multiplay);
    EXPECT_TRUE(alba->MultiplayPassive);
    EXPECT_FALSE(alba->WallOwner);
    EXPECT_TRUE(alba->SmartAI);
    EXPECT_EQ(alba->ArmorDefensesMult, 2.5f);
    EXPECT_EQ(alba->BuildTimeAircraftMult, 0.25f);
    EXPECT_EQ(alba->IncomeMult, 1.75f);
    EXPECT_EQ(alba->ArmorUnitsMult, 1.0f);
    // Two entries from two names with an empty piece between; missing types are made.
    EXPECT_EQ(Names_Of(alba->VeteranUnits), "VTANK,VJEEP");
    EXPECT_EQ(UnitTypeClass::From_Name("VJEEP") >= 0, true);
    // Both spellings of none are skipped and make no infantry type, so one of the three pieces
    // remains.
    EXPECT_EQ(Names_Of(alba->VeteranInfantry), "E1");
    EXPECT_EQ(Names_Of(alba->VeteranAircraft), cut_list);
    // A country without keys keeps the defaults.
    EXPECT_STREQ(bryn->ParentCountry, "Bryn");
    EXPECT_STREQ(bryn->Suffix, "");
    EXPECT_EQ(bryn->Prefix, 'A');
    EXPECT_TRUE(bryn->WallOwner);
    EXPECT_FALSE(bryn->Multiplay);
    // No side lists this country and it has no Side key, which leaves the value for no side.
    EXPECT_EQ(bryn->Side, -1);

    // A later file changes only what it names, but the parent is the country's own again; empty
    // values keep the suffix and the lists, and a colour no scheme has keeps the index.
    const_cast<HouseTypeClass*>(alba)->Color = 5;
    // A separate database holding just these keys. Reading it into the same object shows which
    // fields fall back to the object's current values when a key is absent.
    HXINIClass later;
    Load_Rules_Text(later, RulesIni()
                               .set("Alba", "Suffix", "")
                               .set("Alba", "VeteranUnits", "")
                               .set("Alba", "Color", "NoSuchColour")
                               .set("Alba", "ROF", "2"));
    EXPECT_TRUE(const_cast<HouseTypeClass*>(alba)->Read_INI(later));
    // The parent is the exception to keeping values: the first read set it to Bryn, and a section
    // without ParentCountry puts the country's own identifier back.
    EXPECT_STREQ(alba->ParentCountry, "Alba");
    EXPECT_STREQ(alba->Suffix, "ABC");
    EXPECT_EQ(alba->Prefix, 'X');
    EXPECT_EQ(alba->Color, 5);
    EXPECT_EQ(alba->ROF, 2.0);
    EXPECT_EQ(alba->Firepower, double(1.5f));
    EXPECT_EQ(Names_Of(alba->VeteranUnits), "VTANK,VJEEP");
    EXPECT_STREQ(alba->Name, "Albion");
    // No section: nothing is read.
    HXINIClass none;
    EXPECT_FALSE(const_cast<HouseTypeClass*>(bryn)->Read_INI(none));
}

TEST_F(Countries, ASideKeyMovesTheCountryAndRandomMovesItNowhere) {
    // [Sides] first gives North 0,1 and South 2. Bryn's own key then takes 1 out of North and
    // appends it to South, which is why South reads 2,1 and not 1,2.
    Read(RulesIni()
             .set("Countries", "1", "Alba")
             .set("Countries", "2", "Bryn")
             .set("Countries", "3", "Cael")
             .set("Sides", "North", "Alba,Bryn")
             .set("Sides", "South", "Cael")
             .set("Bryn", "Side", "South")
             .set("Cael", "Side", "<Random>"));
    ASSERT_EQ(Sides.Count(), 2);
    EXPECT_EQ(Countries_Of(Sides[0]), "0");
    EXPECT_EQ(Countries_Of(Sides[1]), "2,1");
    EXPECT_EQ(HouseTypes[1]->Side, 1);
    EXPECT_EQ(HouseTypes[2]->Side, 1);
    // The message shows the name in lower case although the text spelled it \"<Random>\", so the
    // expected line must do so too.
    EXPECT_NE(Said.find("houses: country Cael: Side names \"<random>\", which is no side; kept\n"),
              std::string::npos)
        << Said;
}

TEST_F(Countries, LookUpsByNameKeepTheirConventions) {
    // Without any country, "<random>" is still the random choice.
    EXPECT_EQ(HouseTypeClass::From_Name("<RANDOM>"), HOUSE_RANDOM);
    Read(RulesIni().set("Countries", "1", "Alba").set("Countries", "2", "Bryn").set("Alba", "Name", "Bryn"));
    // One country's full name is a later one's identifier: the earlier country answers.
    EXPECT_EQ(HouseTypeClass::From_Name("bryn"), 0);
    EXPECT_EQ(HouseTypeClass::From_Name("<RANDOM>"), HOUSE_RANDOM);
    // Taken before the Find_Or_Make calls, so the check after them proves that neither the none
    // names nor a known name in other case added a country.
    int const count = HouseTypes.Count();
    EXPECT_EQ(HouseTypeClass::Find_Or_Make("None"), nullptr);
    EXPECT_EQ(HouseTypeClass::Find_Or_Make("<NONE>"), nullptr);
    EXPECT_EQ(HouseTypeClass::Find_Or_Make("ALBA"), HouseTypes[0]);
    EXPECT_EQ(HouseTypes.Count(), count);
    EXPECT_EQ(HouseTypes[1]->Fetch_Heap_ID(), 1);
    // For IPersistStream, S_OK means that the object has changed since it was last saved; S_FALSE
    // would mean unchanged.
    EXPECT_EQ(HouseTypes[1]->IsDirty(), S_OK);
    ULARGE_INTEGER size{};
    EXPECT_EQ(HouseTypes[1]->GetSizeMax(&size), S_OK);
    EXPECT_EQ(size.QuadPart, sizeof(HouseTypeClass) + 4);
    IUnknown* self = nullptr;
    EXPECT_EQ(HouseTypes[1]->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&self)), S_OK);
    EXPECT_NE(self, nullptr);
    // Starts as a non-null value so that the check below can tell that a refused interface clears
    // the caller's pointer and does not just leave it alone.
    void* other = reinterpret_cast<void*>(1);
    EXPECT_EQ(HouseTypes[1]->QueryInterface(IID_IHouse, &other), E_NOINTERFACE);
    EXPECT_EQ(other, nullptr);
    EXPECT_EQ(HouseTypes[1]->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
}

// ---- sides ----

TEST_F(Countries, SidesTakeCountriesAndSidesAndLeaveRandomOut) {
    // Beta names a side among its entries, and that side's countries are taken over in its place:
    // Alpha gives 0,1 and C3 adds 2. Alpha must come earlier for its list to be there.
    Read(RulesIni()
             .set("Countries", "1", "C1")
             .set("Countries", "2", "C2")
             .set("Countries", "3", "C3")
             .set("Sides", "Alpha", "C1,C2")
             .set("Sides", "Beta", "Alpha,C3,<random>")
             .set("Sides", "Gamma", ","));
    ASSERT_EQ(Sides.Count(), 3);
    EXPECT_EQ(Countries_Of(Sides[0]), "0,1");
    EXPECT_EQ(Countries_Of(Sides[1]), "0,1,2");
    // A value of empty pieces makes the side with no countries (an empty value is no entry).
    EXPECT_EQ(Countries_Of(Sides[2]), "");
    // The last side to name a country decides its Side: Alpha set 0 for the first two, then Beta
    // set 1 for all three. Alpha's own list still holds its countries, so a list and the Side
    // fields need not agree.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(HouseTypes[i]->Side, 1) << i;
    EXPECT_NE(Said.find("rules: [Sides] Beta names \"<random>\", which is no country; left out\n"),
              std::string::npos)
        << Said;
    EXPECT_EQ(SideClass::From_Name("gAMMA"), 2);
}

// The two swapped entries must give the same sum, while a third entry must change it. Feeding the
// entries to the engine in list order would break the first check.
TEST_F(Countries, ASidesCrcCountsItsCountriesInAnyOrder) {
    SideClass side("Alpha");
    side.Houses.Add(0);
    side.Houses.Add(1);
    unsigned const two = Crc_Of(side);
    side.Houses[0] = 1;
    side.Houses[1] = 0;
    EXPECT_EQ(Crc_Of(side), two);
    side.Houses.Add(2);
    EXPECT_NE(Crc_Of(side), two);
}

#if !TV2_EDITION_QM
// The base edition's debug lines of [Sides], seen in a run of this program with the debug output
// on: the switch is read once per process.
TEST_F(Countries, TheBaseEditionWritesTheSidesToItsDebugOutput) {
    // The test runs in two roles. The outer run starts this same program again with the variable
    // set; the inner run finds it, does the work and returns before the part that starts a child,
    // which keeps it from starting further ones.
    if (std::getenv("TV2_TEST_SIDES_CHILD") != nullptr) {
        Load_Rules_Text(Ini, RulesIni()
                                 .set("Countries", "1", "C1")
                                 .set("Countries", "2", "C2")
                                 .set("Sides", "Alpha", "C1,C2"));
        Rule->Do_HouseTypes(Ini);
        Rule->Do_Sides(Ini);
        return;
    }
    // readlink writes no terminating zero. The zeroed buffer, with its last byte held back from
    // the call, makes sure that the path ends.
    char self[4096] = {};
    ASSERT_GT(readlink("/proc/self/exe", self, sizeof self - 1), 0);
    // The filter limits the child to this one test, and the second variable turns the debug output
    // on before the child reads its switch.
    tv2test::ChildResult const run =
        tv2test::run_child({self, "--gtest_filter=Countries.TheBaseEditionWritesTheSidesToItsDebugOutput"},
                           {{"TV2_TEST_SIDES_CHILD", "1"}, {"TV2_NATIVE_DEBUG_LOG", "1"}});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("Processing sides.\nSide 0: Alpha \n  C1\n  C2\n"), std::string::npos)
        << run.output;
}
#endif

// ---- the CRC ----

TEST_F(Countries, TheCountrysCrcTakesItsIdentityHandicapsAndCodesOnly) {
    // The first country made, so its index is 0; the sum built by hand at the end relies on that.
    HouseTypeClass* country = new HouseTypeClass("Alba");
    HouseTypeClass* spare = new HouseTypeClass("Bryn");
    (void)spare;
    // One change to one field, with Moves telling whether the sum must differ afterwards. The
    // values set must differ from the defaults, or a field that is counted would look as if it
    // were not.
    struct Case {
        char const* What;
        std::function<void(HouseTypeClass&)> Change;
        bool Moves;
    };
    std::vector<Case> const cases = {
        {"country index", [](HouseTypeClass& c) { c.CountryIndex = HousesType(1); }, true},
        {"Side", [](HouseTypeClass& c) { c.Side = 3; }, true},
        {"Color", [](HouseTypeClass& c) { c.Color = 3; }, true},
        {"Firepower", [](HouseTypeClass& c) { c.Firepower = 2; }, true},
        {"Groundspeed", [](HouseTypeClass& c) { c.Groundspeed = 2; }, true},
        {"Airspeed", [](HouseTypeClass& c) { c.Airspeed = 2; }, true},
        {"Armor", [](HouseTypeClass& c) { c.Armor = 2; }, true},
        {"ROF", [](HouseTypeClass& c) { c.ROF = 2; }, true},
        {"Cost", [](HouseTypeClass& c) { c.Cost = 2; }, true},
        {"BuildTime", [](HouseTypeClass& c) { c.BuildTime = 2; }, true},
        {"Suffix", [](HouseTypeClass& c) { std::strcpy(c.Suffix, "GB"); }, true},
        {"Prefix", [](HouseTypeClass& c) { c.Prefix = 'Q'; }, true},
        {"Multiplay", [](HouseTypeClass& c) { c.Multiplay = true; }, true},
        {"ParentCountry", [](HouseTypeClass& c) { std::strcpy(c.ParentCountry, "Bryn"); }, false},
        {"a kind's factor", [](HouseTypeClass& c) { c.CostUnitsMult = 2; }, false},
        {"IncomeMult", [](HouseTypeClass& c) { c.IncomeMult = 2; }, false},
        {"SmartAI", [](HouseTypeClass& c) { c.SmartAI = true; }, false},
        {"a veteran list", [](HouseTypeClass& c) { c.VeteranUnits.Add(UnitTypeClass::Find_Or_Make("V")); },
         false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.What);
        // A new country for each case keeps changes from adding up. Its index is pinned to 0
        // because it would otherwise depend on the countries already made, and the first case
        // needs a start other than 1.
        HouseTypeClass* fresh = new HouseTypeClass("Cael");
        fresh->CountryIndex = HousesType(0);
        unsigned const before = Crc_Of(*fresh);
        c.Change(*fresh);
        EXPECT_EQ(Crc_Of(*fresh) != before, c.Moves);
        delete fresh;
    }
    // The order: the named part, the three integers, the seven doubles, the suffix's letters, the
    // prefix and the flag.
    country->Side = 1;
    country->Color = 4;
    std::strcpy(country->Suffix, "AB");
    CRCEngine expected;
    // The qualified call bypasses the country's own override, so just the base part is fed in here
    // and the rest follows by hand.
    static_cast<AbstractTypeClass const*>(country)->AbstractTypeClass::Compute_CRC(expected);
    // Country index 0, then Side 1 and Color 4 as set above. Each value is passed in the type that
    // the country feeds, since an int, a double, a char and a bool are different input to the
    // engine.
    expected(0);
    expected(1);
    expected(4);
    // The seven factors still have their default of 1.0. This fixes their number and their place
    // in the sequence, but not their order among themselves.
    for (int i = 0; i < 7; ++i) expected(1.0);
    // Two letters and a length of two: neither the terminating zero nor the rest of the suffix
    // buffer enters the sum.
    expected("AB", 2);
    expected('A');
    expected(false);
    EXPECT_EQ(Crc_Of(*country), unsigned(expected.Value()));
}

// ---- the save forms ----

struct CountryLayouts : Countries, ::testing::WithParamInterface<bool> {};

// Runs once per layout. The country goes through saving, loading and resolving its references; the
// side holds plain numbers and needs no resolving.
TEST_P(CountryLayouts, ACountryAndASideComeBackWithTheirListsInOrder) {
    bool const windows = GetParam();
    HouseTypeClass* saved = new HouseTypeClass("Alba");
    std::strcpy(saved->ParentCountry, "Bryn");
    std::strcpy(saved->Suffix, "ABC");
    saved->Prefix = 'Q';
    saved->Side = 1;
    saved->Color = 7;
    saved->Armor = 1.25;
    saved->SpeedAircraftMult = 0.5f;
    saved->IncomeMult = 2.0f;
    saved->WallOwner = false;
    saved->SmartAI = true;
    // The three lists differ on purpose: one ascending, one with U1 twice, one descending. A load
    // that sorted, reversed or dropped repeats would fail at least one of them.
    for (char const* name : {"I1", "I2", "I3"})
        saved->VeteranInfantry.Add(InfantryTypeClass::Find_Or_Make(name));
    for (char const* name : {"U1", "U2", "U1"}) saved->VeteranUnits.Add(UnitTypeClass::Find_Or_Make(name));
    for (char const* name : {"A3", "A2", "A1"})
        saved->VeteranAircraft.Add(AircraftTypeClass::Find_Or_Make(name));
    unsigned const crc = Crc_Of(*saved);

    std::vector<uint8_t> const bytes = Saved_Record(*saved, windows);
    // The image after its saved address, then three counts and nine references.
    OriginalLayout const* layout = tv2port::layout("HouseTypeClass");
    ASSERT_NE(layout, nullptr);
    size_t const image = windows ? 4 + layout->i686_size : sizeof(void*) + layout->native_size;
    // The tail comes to 12 + 36 = 48 bytes in the Windows layout, and to 12 + 72 = 84 in the
    // native one where pointers take eight bytes.
    EXPECT_EQ(bytes.size(), image + 3 * 4 + 9 * (windows ? 4 : sizeof(void*)));

    // The cast gives the null a type, so that the constructor taking a name is chosen. The result
    // is a blank country to load into.
    HouseTypeClass* loaded = new HouseTypeClass(static_cast<char const*>(nullptr));
    // An entry already in the list must be gone after the load; if loading appended, STALE would
    // show up in the names below.
    loaded->VeteranUnits.Add(UnitTypeClass::Find_Or_Make("STALE"));
    testing::internal::CaptureStderr();
    ASSERT_EQ(Loaded_Record(*loaded, bytes, windows), S_OK);
    // Has to come before the lists are looked into, because the loaded references become usable
    // pointers only here.
    Announce_And_Process(saved, loaded, windows);
    testing::internal::GetCapturedStderr();
    EXPECT_STREQ(loaded->IDName, "Alba");
    EXPECT_STREQ(loaded->ParentCountry, "Bryn");
    EXPECT_STREQ(loaded->Suffix, "ABC");
    EXPECT_EQ(loaded->Prefix, 'Q');
    EXPECT_EQ(loaded->Side, 1);
    EXPECT_EQ(loaded->Color, 7);
    EXPECT_EQ(loaded->CountryIndex, saved->CountryIndex);
    EXPECT_EQ(loaded->HeapIndex, saved->HeapIndex);
    EXPECT_EQ(loaded->Armor, 1.25);
    EXPECT_EQ(loaded->SpeedAircraftMult, 0.5f);
    EXPECT_EQ(loaded->IncomeMult, 2.0f);
    EXPECT_FALSE(loaded->WallOwner);
    EXPECT_TRUE(loaded->SmartAI);
    EXPECT_EQ(Names_Of(loaded->VeteranInfantry), "I1,I2,I3");
    EXPECT_EQ(Names_Of(loaded->VeteranUnits), "U1,U2,U1");
    EXPECT_EQ(Names_Of(loaded->VeteranAircraft), "A3,A2,A1");
    // Compares addresses, not names: the references must lead to the same type objects, both times
    // for the repeated U1.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(loaded->VeteranUnits[i], saved->VeteranUnits[i]);
    EXPECT_EQ(Crc_Of(*loaded), crc);
    // Clears the ids and tables of the country's trip so that the side's trip starts from nothing.
    Swizzler.Reset();
    tv2port::reset_original_save();

    SideClass* side = new SideClass("Alpha");
    for (int country : {2, 0, 7}) side->Houses.Add(country);
    std::vector<uint8_t> const side_bytes = Saved_Record(*side, windows);
    SideClass* back = new SideClass(static_cast<char const*>(nullptr));
    // As with STALE above, this 9 must be replaced by the loaded numbers and not kept in front of
    // them.
    back->Houses.Add(9);
    ASSERT_EQ(Loaded_Record(*back, side_bytes, windows), S_OK);
    EXPECT_STREQ(back->IDName, "Alpha");
    // Kept as read, one naming no country included.
    EXPECT_EQ(Countries_Of(back), "2,0,7");
    EXPECT_EQ(Crc_Of(*back), Crc_Of(*side));
}

// The parameter is the windows flag, so false runs the native layout; the lambda turns it into a
// readable test name.
INSTANTIATE_TEST_SUITE_P(Layouts, CountryLayouts, ::testing::Values(false, true),
                         [](auto const& info) { return info.param ? "Windows" : "Native"; });

// Outside input: a list cut short, a count past the bound or below zero is a failed load, which
// leaves no list behind.
TEST_F(Countries, CutAndSwollenListsAreRefused) {
    // One unit, one aircraft and no infantry. After the image the record holds the infantry count
    // at +0, the unit count at +4, the unit reference at +8, then the aircraft count and its
    // reference.
    HouseTypeClass* saved = new HouseTypeClass("Alba");
    saved->VeteranUnits.Add(UnitTypeClass::Find_Or_Make("U1"));
    saved->VeteranAircraft.Add(AircraftTypeClass::Find_Or_Make("A1"));
    std::vector<uint8_t> const bytes = Saved_Record(*saved);
    size_t const lists = 3 * 4 + 2 * sizeof(void*);
    // Worked out from the end of the record, so it stays right when the size of the image changes.
    size_t const image = bytes.size() - lists;
    // Changes a copy and leaves bytes whole, as the later cases and the null entry test start from
    // it again.
    auto with_count = [&](size_t at, int32_t count) {
        std::vector<uint8_t> changed = bytes;
        std::memcpy(changed.data() + at, &count, 4);
        return changed;
    };
    struct Case {
        char const* What;
        std::vector<uint8_t> Bytes;
    };
    // With eight-byte pointers the last case claims three units, so their references would run
    // from +8 to +32, while the record ends at +28. The count itself is within the bound, so the
    // load has to fail on the missing bytes.
    std::vector<Case> const cases = {
        {"cut in the image", std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(image / 2))},
        {"cut before a count", std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(image + 4))},
        {"cut in the last list", std::vector<uint8_t>(bytes.begin(), bytes.end() - 2)},
        {"a negative count", with_count(image, -1)},
        {"a count past the bound", with_count(image, HouseTypeClass::VETERANS_MAX + 1)},
        {"a count past the stream", with_count(image + 4, 3)},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.What);
        HouseTypeClass* loaded = new HouseTypeClass(static_cast<char const*>(nullptr));
        testing::internal::CaptureStderr();
        EXPECT_NE(Loaded_Record(*loaded, c.Bytes), S_OK);
        testing::internal::GetCapturedStderr();
        // The lists must be empty even where the failure comes late: in the case cut in the last
        // list, the unit reference had already been read in full.
        EXPECT_EQ(loaded->VeteranInfantry.Count(), 0);
        EXPECT_EQ(loaded->VeteranUnits.Count(), 0);
        EXPECT_EQ(loaded->VeteranAircraft.Count(), 0);
        // A request left waiting would outlive the list it was made for, since the country is
        // deleted just below.
        EXPECT_EQ(Swizzler.Requests.Count(), 0);
        delete loaded;
        Swizzler.Reset();
    }
    // A null entry stands for nothing.
    std::vector<uint8_t> nulled = bytes;
    // Skips the infantry and unit counts, four bytes each, and blanks the unit reference. The unit
    // count in the record still says 1.
    std::memset(nulled.data() + image + 8, 0, sizeof(void*));
    HouseTypeClass* loaded = new HouseTypeClass(static_cast<char const*>(nullptr));
    ASSERT_EQ(Loaded_Record(*loaded, nulled), S_OK);
    EXPECT_EQ(loaded->VeteranUnits.Count(), 0);
    // The reading goes on after the dropped entry, so the list behind it still arrives.
    EXPECT_EQ(loaded->VeteranAircraft.Count(), 1);

    SideClass* side = new SideClass("Alpha");
    side->Houses.Add(1);
    std::vector<uint8_t> const side_bytes = Saved_Record(*side);
    SideClass* back = new SideClass(static_cast<char const*>(nullptr));
    testing::internal::CaptureStderr();
    // One byte short is enough to fail, as the last country number is then incomplete.
    EXPECT_NE(Loaded_Record(*back, std::vector<uint8_t>(side_bytes.begin(), side_bytes.end() - 1)), S_OK);
    // The side's record ends with a four-byte count and one four-byte country number, so the count
    // lies eight bytes before the end.
    size_t const side_image = side_bytes.size() - 8;
    std::vector<uint8_t> swollen = side_bytes;
    int32_t const many = SideClass::COUNTRIES_MAX + 1;
    std::memcpy(swollen.data() + side_image, &many, 4);
    EXPECT_NE(Loaded_Record(*back, swollen), S_OK);
    testing::internal::GetCapturedStderr();
    // The same side took both failed loads, and neither may leave countries in it.
    EXPECT_EQ(back->Houses.Count(), 0);
}

} // namespace
