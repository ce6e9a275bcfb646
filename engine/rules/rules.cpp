// The rules object: its member table, its construction, the reading order of the rules files,
// the type-list sections, countries, sides, colour schemes, difficulties and movies, the dropping
// of dying types and the digests peers compare.
#include "rules/difficulty.h"
#include "rules/rules.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <strings.h>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "buildings/builtype.h"
#include "combat/bullettype.h"
#include "combat/suprtype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "effects/animtype.h"
#include "effects/psystype.h"
#include "effects/ptype.h"
#include "files/hxfile.h"
#include "files/hxini.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "graphics/scheme.h"
#include "graphics/vanimtype.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "houses/side.h"
#include "lobby/multiplayer.h"
#include "map/overtype.h"
#include "map/smudtype.h"
#include "map/terrtype.h"
#include "map/verdite.h"
#include "movies/movies.h"
#include "objects/mission.h"
#include "objects/tracker.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "session/session.h"
#include "sound/voc.h"
#include "triggers/script.h"
#include "triggers/taskforc.h"
#include "triggers/teamtype.h"
#include "units/airctype.h"
#include "units/infatype.h"
#include "units/unittype.h"

// Fills the rules object from INI files by way of a table: a row of MEMBERS ties a section and key
// to a member's address and to the functions that read, reset, detach, count, save, load or
// re-link it. Initialize tears down the old types, then runs Addition over the main file and the
// overlays after it. Addition registers the names in the type-list sections first and reads the
// keys afterwards, so that names can resolve. Read_Section walks the table for one section; Detach
// walks the same table when an object goes away. The Unique_ID functions return digests of the
// loaded files.
RulesClass* Rule = nullptr;

// An optional overlay on the main rules, applied by Initialize. It is the one file in this code
// that is loaded with its digest checked, and a failed check ends Initialize early, so the game
// mode's overlay is skipped as well.
static char const LANGUAGE_RULES[] = "LANGRULE.INI";
#if TV2_EDITION_QM
static char const ART_FILE[] = "ARTMD.INI";
// Read here for its digest alone: Coop_Camp_Unique_ID loads it into a temporary INI object and
// keeps the number, not the contents.
static char const COOP_CAMPAIGN_FILE[] = "CoopCampMD.ini";
#else
static char const ART_FILE[] = "ART.INI";
static char const COOP_CAMPAIGN_FILE[] = "CoopCamp.ini";
#endif

// Says that CoopCampDigest holds its final answer. A separate flag is needed because 0 is a
// legitimate cached result: it is what stays when the file does not load.
bool CoopCampDigestDone = false;
unsigned CoopCampDigest = 0;

// In each row exactly one of the two member pointers is set, and the code that walks the table
// tests Real to choose between them. A new row with both null would write through a null Flag.
// Flags keep their default as a number, 1.0 for true and 0.0 for false, so one column serves both
// kinds. The array size is also fixed in the header, so a thirteenth row needs a change there.
DifficultyField const DifficultyFields[12] = {
    {"FirePower", &DifficultyClass::FirePower, nullptr, 1.0},
    {"Groundspeed", &DifficultyClass::Groundspeed, nullptr, 1.0},
    {"Airspeed", &DifficultyClass::Airspeed, nullptr, 1.0},
    {"Armor", &DifficultyClass::Armor, nullptr, 1.0},
    {"ROF", &DifficultyClass::ROF, nullptr, 1.0},
    {"Cost", &DifficultyClass::Cost, nullptr, 1.0},
    {"RepairDelay", &DifficultyClass::RepairDelay, nullptr, 0.02},
    {"BuildDelay", &DifficultyClass::BuildDelay, nullptr, 0.03},
    {"BuildSlowdown", nullptr, &DifficultyClass::BuildSlowdown, 0.0},
    {"BuildTime", &DifficultyClass::BuildTime, nullptr, 1.0},
    {"DestroyWalls", nullptr, &DifficultyClass::DestroyWalls, 1.0},
    {"ContentScan", nullptr, &DifficultyClass::ContentScan, 0.0},
};

namespace {

// The cast is unchecked. The table hands every function an untyped address, and the T named here
// must be the member's real type, or the write covers the wrong bytes. The pairing is made by the
// ops named in a MEMBERS row, so changing a member's type in the header means changing its row's
// ops too.
template <class T> T& As(void* place) {
    return *static_cast<T*>(place);
}
template <class T> T const& As(void const* place) {
    return *static_cast<T const*>(place);
}

// The count for members that hold a single value. Code that walks a member's elements by Count and
// Type_At can then treat a lone reference like a list of length one.
int Count_One(void const*) {
    return 1;
}

// Unpacks the 0xRRGGBB form that colour rows use for their default. The number passes through the
// table's double column without loss, as a double holds 24-bit integers exactly: 0x102030 arrives
// as 1056816.0 and gives red 16, green 32, blue 48.
RGBClass Colour_Of(double packed) {
    unsigned const value = unsigned(packed);
    return RGBClass((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

// ---- scalars ----

template <class T> void Reset_Number(RulesMember const& row, void* place) {
    // The default is written in the unit the member keeps, with no conversion. For bool a non-zero
    // default becomes true. INT_MAX, the default of SlaveMinerKickFrameDelay, survives the trip
    // because a double holds 32-bit integers exactly.
    As<T>(place) = T(row.Default);
}

void Read_Int(RulesMember const& row, void* place, HXINIClass const& ini) {
    int& value = As<int>(place);
    // The member's current value goes in as the fallback, so a key that is absent keeps what an
    // earlier file or the reset gave. This is what lets Addition run over several files in turn,
    // with the later ones naming only the keys they change. The other scalar readers work the same
    // way.
    value = ini.Get_Int(row.Section, row.Key, value);
}

void Read_Lepton(RulesMember const& row, void* place, HXINIClass const& ini) {
    int& value = As<int>(place);
    // Differs from Read_Int only in how the text is understood: Get_Lepton turns the file's
    // distance into the unit the member keeps, while the fallback is already in that unit.
    value = ini.Get_Lepton(row.Section, row.Key, value);
}

void Read_Real(RulesMember const& row, void* place, HXINIClass const& ini) {
    double& value = As<double>(place);
    value = ini.Get_Float(row.Section, row.Key, value);
}

void Read_Real32(RulesMember const& row, void* place, HXINIClass const& ini) {
    float& value = As<float>(place);
    // The member is a four-byte float, so it is widened for the call and narrowed again
    // afterwards. Reading it with Real_Ops instead would write eight bytes over the member and its
    // neighbour.
    value = float(ini.Get_Float(row.Section, row.Key, value));
}

void Read_Bool(RulesMember const& row, void* place, HXINIClass const& ini) {
    bool& value = As<bool>(place);
    value = ini.Get_Bool(row.Section, row.Key, value);
}

// A sound the list lacks leaves the member as it was.
void Read_Sound(RulesMember const& row, void* place, HXINIClass const& ini) {
    char buffer[128];
    // An absent key or an empty value ends here, before the lookup, and the member keeps its
    // earlier sound.
    if (ini.Get_String(row.Section, row.Key, "", buffer, sizeof buffer) == 0) return;
    int const sound = VocClass::FindIndex(buffer);
    // -1 means the sound list has no such name. It is also the default of the sound rows, so
    // writing it would wipe out a sound that an earlier file set correctly. The sound list must
    // therefore be loaded before the rules are read, or the names would not be found.
    if (sound != -1) As<int>(place) = sound;
}

void Read_RGB(RulesMember const& row, void* place, HXINIClass const& ini) {
    RGBClass& value = As<RGBClass>(place);
    value = ini.Get_RGBClass(row.Section, row.Key, value);
}

// Colours need a reset of their own, because Reset_Number's plain conversion from double cannot
// build an RGBClass.
void Reset_RGB(RulesMember const& row, void* place) {
    As<RGBClass>(place) = Colour_Of(row.Default);
}

// The fields are, in order, the kind, read, reset, detach, count and type-at, followed by save,
// load and swizzle. Kinds that hold no type leave detach null, and RulesClass::Detach tests for
// that before calling. The trailing three are omitted for members that are not lists and hold no
// pointer.
constexpr RulesMemberOps Int_Ops{RULES_INT, Read_Int, Reset_Number<int>, nullptr, Count_One, nullptr};
constexpr RulesMemberOps Lepton_Ops{RULES_LEPTON, Read_Lepton, Reset_Number<int>,
                                    nullptr,      Count_One,   nullptr};
constexpr RulesMemberOps Real_Ops{RULES_REAL, Read_Real, Reset_Number<double>, nullptr, Count_One, nullptr};
constexpr RulesMemberOps Real32_Ops{RULES_REAL32, Read_Real32, Reset_Number<float>,
                                    nullptr,      Count_One,   nullptr};
constexpr RulesMemberOps Bool_Ops{RULES_BOOL, Read_Bool, Reset_Number<bool>, nullptr, Count_One, nullptr};
// Stored as an int like a plain number, but under its own kind, since the value is an index into
// the sound list and the text in the file is a name.
constexpr RulesMemberOps Sound_Ops{RULES_SOUND, Read_Sound, Reset_Number<int>, nullptr, Count_One, nullptr};
constexpr RulesMemberOps RGB_Ops{RULES_RGB, Read_RGB, Reset_RGB, nullptr, Count_One, nullptr};

// Goes through int first because the table's default is a double: CRATE_MONEY, for instance,
// becomes a double in the row and comes back here as its enumerator.
template <class T> void Reset_Enum(RulesMember const& row, void* place) {
    As<T>(place) = T(int(row.Default));
}

// Get_CrateType turns the text into an enumerator, with the current one as the fallback. Read_Int
// would not do, as the key's value is not a plain number.
void Read_Crate(RulesMember const& row, void* place, HXINIClass const& ini) {
    CrateType& value = As<CrateType>(place);
    value = ini.Get_CrateType(row.Section, row.Key, value);
}

void Read_MPH(RulesMember const& row, void* place, HXINIClass const& ini) {
    MPHType& value = As<MPHType>(place);
    value = ini.Get_MPHType(row.Section, row.Key, value);
}

constexpr RulesMemberOps Crate_Ops{RULES_CRATE, Read_Crate, Reset_Enum<CrateType>,
                                   nullptr,     Count_One,  nullptr};
constexpr RulesMemberOps MPH_Ops{RULES_MPH, Read_MPH, Reset_Enum<MPHType>, nullptr, Count_One, nullptr};

// Has its own reader because the member is one byte wide: Read_Int would write four and spill into
// the members after it. The value is fetched as an int and then narrowed.
void Read_Byte(RulesMember const& row, void* place, HXINIClass const& ini) {
    signed char& value = As<signed char>(place);
    value = static_cast<signed char>(ini.Get_Int(row.Section, row.Key, value));
}

// CliffBackImpassability is the row that uses this.
constexpr RulesMemberOps Byte_Ops{RULES_BYTE, Read_Byte, Reset_Number<signed char>,
                                  nullptr,    Count_One, nullptr};

// ---- reals kept in other units ----

// Toward zero, the ends of the integer range for what lies beyond them.
int Saturated(double value) {
    // The limits are tested before the cast, because converting a double outside the range of int
    // is undefined behaviour in C++. Both limits are exactly representable as doubles, so the
    // comparisons are exact. NaN fails both tests and would reach the cast, which is why the
    // callers filter it out first.
    if (value >= 2147483647.0) return INT_MAX;
    if (value <= -2147483648.0) return INT_MIN;
    // The fraction is dropped, not rounded: 2.9 gives 2 and -2.9 gives -2.
    return int(value);
}

// The real a converted key gives, or NaN when it is absent or does not read: the member then
// stays, where a default converted back from it would drift.
double Given_Real(RulesMember const& row, HXINIClass const& ini) {
    // NaN serves as the fallback because no usable setting equals it, so the callers can tell
    // "nothing given" from a given 0. They must test with std::isnan, since NaN compares unequal
    // even to itself.
    return ini.Get_Float(row.Section, row.Key, std::numeric_limits<double>::quiet_NaN());
}

// Reads a real and keeps it as an integer count of 1/Factor. With Factor 100 the text 1.25 is
// stored as 125; with 1000, 0.2 is stored as 200. The default in the row is not scaled:
// PrismSupportModifier's 100 stands for 1.0 in the file.
template <int Factor> void Read_Scaled(RulesMember const& row, void* place, HXINIClass const& ini) {
    double const value = Given_Real(row, ini);
    // The multiplication is done in double, and the limits are applied to the product, so a large
    // setting ends at the largest int and does not wrap.
    if (!std::isnan(value)) As<int>(place) = Saturated(value * Factor);
}

// Seconds to frames, kept unsigned: negative seconds give 0.
void Read_Frames(RulesMember const& row, void* place, HXINIClass const& ini) {
    double const value = Given_Real(row, ini);
    // At 60 frames to the second, 2.5 becomes 150. TalkBubbleTime's default of 300 is already in
    // frames and matches 5 seconds in the file.
    if (!std::isnan(value)) As<int>(place) = value <= 0.0 ? 0 : Saturated(value * 60.0);
}

// Eighths of a circle in the file.
void Read_Facing(RulesMember const& row, void* place, HXINIClass const& ini) {
    // The early return protects the member's low five bits. The fallback below is the member
    // divided by 32, so a stored 45 would come back as 1 and be written as 32 if the key were
    // absent.
    if (ini.Find_Entry(row.Section, row.Key) == nullptr) return;
    int& value = As<int>(place);
    // A step in the file is 32 units in the member, eight steps making 256: a setting of 3 is
    // stored as 96. The multiplication is done in long long because an int setting times 32 can
    // exceed int.
    long long const steps = 32LL * ini.Get_Int(row.Section, row.Key, value >> 5);
    // The clamp brings the wide product back into the range of int before the narrowing cast. It
    // does not wrap the value into one circle.
    value = int(std::clamp<long long>(steps, INT_MIN, INT_MAX));
}

// The ops for these converted kinds share Reset_Number<int>, as the row's default is already in
// the member's unit; the kind tells other users of the table how the number relates to the file's.
constexpr RulesMemberOps Percent_Ops{RULES_PERCENT, Read_Scaled<100>, Reset_Number<int>,
                                     nullptr,       Count_One,        nullptr};
// Factor 1 still goes through Get_Float: a file may write 1.7 for such a key, and 1 is stored.
constexpr RulesMemberOps Whole_Ops{RULES_WHOLE, Read_Scaled<1>, Reset_Number<int>,
                                   nullptr,     Count_One,      nullptr};
constexpr RulesMemberOps Frames_Ops{RULES_FRAMES, Read_Frames, Reset_Number<int>,
                                    nullptr,      Count_One,   nullptr};
// Used by the extra light settings of units, infantry and aircraft: 0.2 in the file is kept as
// 200.
constexpr RulesMemberOps Thousandths_Ops{RULES_THOUSANDTHS, Read_Scaled<1000>, Reset_Number<int>,
                                         nullptr,           Count_One,         nullptr};
constexpr RulesMemberOps Facing_Ops{RULES_FACING, Read_Facing, Reset_Number<int>,
                                    nullptr,      Count_One,   nullptr};

// The drop-pod angle is limited to 22.5 to 67.5 degrees whenever [General] is read; the
// comparisons send NaN to the upper end.
constexpr double DROP_POD_ANGLE_HIGH = 1.1780972450961724;
// The value is in radians, like the upper limit: 0.3927 is an eighth of pi, or 22.5 degrees, and
// 1.1781 is three eighths, or 67.5.
constexpr double DROP_POD_ANGLE_LOW = 0.39269908169872414;

// Reads like a plain real and then limits the result, so the limit also falls on a value that came
// from the default. The row's default is 1.5708, or 90 degrees: if [General] is present without
// the key, the member ends at 1.1781. If the section is absent this reader does not run, and
// 1.5708 stays.
void Read_Drop_Pod_Angle(RulesMember const& row, void* place, HXINIClass const& ini) {
    double& value = As<double>(place);
    value = ini.Get_Float(row.Section, row.Key, value);
    // Written as a negated "less or equal" on purpose: NaN fails the comparison, so the negation
    // is true and NaN takes the upper limit. A plain "greater than" would let it through.
    if (!(value <= DROP_POD_ANGLE_HIGH)) {
        value = DROP_POD_ANGLE_HIGH;
    } else if (value < DROP_POD_ANGLE_LOW) {
        value = DROP_POD_ANGLE_LOW;
    }
}

// Keeps the kind of an ordinary real, so other users of the table see no difference; the reader
// alone is special.
constexpr RulesMemberOps Drop_Pod_Angle_Ops{RULES_REAL, Read_Drop_Pod_Angle, Reset_Number<double>,
                                            nullptr,    Count_One,           nullptr};

// Members without a key: one that takes its default again whenever its section is read, and one
// that its section's reader counts once the section is read.
void Read_Fixed(RulesMember const& row, void* place, HXINIClass const&) {
    // ConditionGreen uses this. It has no key, so no file can change it, yet reading [AudioVisual]
    // sets it to 1.0 again in case other code has altered it.
    As<double>(place) = row.Default;
}

// Gives a keyless row a reader that may be called. Read_Section calls Read on the matching rows
// without a null test, so SecretTotal, which has [General] as its section, needs a function here
// and not a null pointer.
void Read_Nothing(RulesMember const&, void*, HXINIClass const&) {}

constexpr RulesMemberOps Fixed_Ops{RULES_REAL, Read_Fixed, Reset_Number<double>, nullptr, Count_One, nullptr};
// The row still takes part in the reset, which starts the count at 0.
constexpr RulesMemberOps Counted_Ops{RULES_INT, Read_Nothing, Reset_Number<int>, nullptr, Count_One, nullptr};

// ---- lists of numbers ----

void Reset_List(RulesMember const&, void* place) {
    // Lists start empty whatever the row's default column says; the list macros put 0 there as a
    // filler. Code that wants an element from a list that no file has filled can go through
    // List_Entry, which answers 0.
    As<TypeList<int>>(place).Clear();
}

// Serves the sound and building lists too, because those keep indices in a TypeList<int> as well.
int Count_Int_List(void const* place) {
    return As<TypeList<int>>(place).Count();
}

void Read_Int_List(RulesMember const& row, void* place, HXINIClass const& ini) {
    TypeList<int>& list = As<TypeList<int>>(place);
    // The present list is passed as the fallback and the result is assigned over it, so a key
    // replaces the list as a whole. A later file cannot append to it: to add one entry, it must
    // repeat the others.
    list = ini.Get_IntList(row.Section, row.Key, list);
}

void Read_Sound_List(RulesMember const& row, void* place, HXINIClass const& ini) {
    TypeList<int>& list = As<TypeList<int>>(place);
    // Names in the file become indices into the sound list. The stored numbers hold good only as
    // long as that list keeps its order.
    list = HXINIClass::Get_VocType_List(ini, row.Section, row.Key, list);
}

void Read_Building_List(RulesMember const& row, void* place, HXINIClass const& ini) {
    TypeList<int>& list = As<TypeList<int>>(place);
    // Keeps building types as indices and not as pointers. These lists therefore need no detach,
    // and they carry no pointers to re-link after loading. The buildings must have been registered
    // before the key is read, which is why Addition handles [BuildingTypes] ahead of [General].
    list = HXINIClass::Get_BuildingType_List(ini, row.Section, row.Key, list);
}

// A list keeps its elements in storage of its own, outside the object, so the object's bytes alone
// would not bring them back. These two functions give each list kind a stream form, and the
// stream's error code goes back to the caller.
template <class L> HRESULT Save_List(void const* place, IStream* stream) {
    return As<L>(place).Save(stream);
}

// Reads what Save_List wrote for the same list type. The lists must be loaded in the order in
// which they were saved, as no name or number is written by these functions to tell them apart.
template <class L> bool Load_List(void* place, IStream* stream) {
    return As<L>(place).Load(stream);
}

// The sound and building tables that follow differ from this one in kind and reader alone; reset,
// count, save and load are shared, because the storage is the same.
constexpr RulesMemberOps Int_List_Ops{
    RULES_INT_LIST,           Read_Int_List,           Reset_List, nullptr, Count_Int_List, nullptr,
    Save_List<TypeList<int>>, Load_List<TypeList<int>>};
constexpr RulesMemberOps Sound_List_Ops{
    RULES_SOUND_LIST,         Read_Sound_List,         Reset_List, nullptr, Count_Int_List, nullptr,
    Save_List<TypeList<int>>, Load_List<TypeList<int>>};
constexpr RulesMemberOps Building_List_Ops{
    RULES_BUILDING_LIST,      Read_Building_List,      Reset_List, nullptr, Count_Int_List, nullptr,
    Save_List<TypeList<int>>, Load_List<TypeList<int>>};

// ---- type references ----

template <class T> struct Reference {
    // Returns the pointer variable itself by reference, so the functions below can assign to the
    // member and not to a copy of its value.
    static T*& Of(void* place) { return As<T*>(place); }
    static void Read(RulesMember const& row, void* place, HXINIClass const& ini) {
        // The current pointer is the fallback, so an absent key keeps the type set earlier. What a
        // given name resolves to depends on the types known by then, so Addition registers the
        // list sections before it reads the sections that hold references.
        Of(place) = TGet_Class(ini, row.Section, row.Key, Of(place));
    }
    static void Reset(RulesMember const&, void* place) { Of(place) = nullptr; }
    // Compares addresses after a conversion to the common base. The cast matters: with multiple
    // inheritance a derived pointer and its base pointer may differ in value, and an untyped
    // comparison would miss the match.
    static void Detach(void* place, AbstractClass const* object) {
        if (static_cast<AbstractClass const*>(Of(place)) == object) Of(place) = nullptr;
    }
    // The index is ignored, as Count_One reports one element. The result may be null, since a
    // reference stays null until a key sets it, so users must test it.
    static AbstractTypeClass const* Type_At(void const* place, int) { return As<T*>(place); }
    // The saved value lies in the image just loaded.
    static void Swizzle(void const* object, void* place) { Swizzle_Saved(object, Of(place)); }
    // Save and load are null because the pointer lies inside the object itself; it needs only the
    // swizzle step, which turns the saved value into a live address.
    static constexpr RulesMemberOps Table{RULES_TYPE, Read,    Reset,   Detach, Count_One,
                                          Type_At,    nullptr, nullptr, Swizzle};
};

// The primary template is declared without a body, so using RULE_REFS on a member that is not a
// TypeList of pointers to const fails at compile time and does not pick the wrong functions.
template <class L> struct Reference_List;
template <class T> struct Reference_List<TypeList<T const*>> {
    using ListType = TypeList<T const*>;
    static void Read(RulesMember const& row, void* place, HXINIClass const& ini) {
        ListType& list = As<ListType>(place);
        // As with the number lists, a present key replaces the whole list, and the old list is the
        // fallback. T const is the element type, so the result fits the list without a cast.
        list = TGet_TypeList<T const>(ini, row.Section, row.Key, list);
    }
    // Empties the list only; the types it named belong to the global type lists.
    static void Reset(RulesMember const&, void* place) { As<ListType>(place).Clear(); }
    // A list may name a type more than once: every entry goes, the others keep their order.
    static void Detach(void* place, AbstractClass const* object) {
        ListType& list = As<ListType>(place);
        // No increment in the loop header: after a deletion the next entry has moved into the same
        // slot and must be looked at too. With A, A, B and A going away, index 0 is deleted twice,
        // then B is kept and the index moves on.
        for (int i = 0; i < list.Count();) {
            if (static_cast<AbstractClass const*>(list[i]) == object) {
                list.Delete_Index(i);
            } else {
                ++i;
            }
        }
    }
    static int Count(void const* place) { return As<ListType>(place).Count(); }
    // No range test is made here: the index must be from 0 to Count - 1. An entry may be null.
    static AbstractTypeClass const* Type_At(void const* place, int index) {
        return As<ListType>(place)[index];
    }
    // Each saved element is queued; a null one stays null.
    static void Swizzle(void const*, void* place) {
        ListType& list = As<ListType>(place);
        for (int i = 0; i < list.Count(); ++i) {
            // Hands over the address of the slot inside the list, not the value, so that the slot
            // can be filled in later. Growing or clearing the list before that happens would leave
            // the address pointing at old storage. The const_cast strips the element's const,
            // because the slot itself has to be written.
            if (list[i] != nullptr) Swizzler.Swizzle(reinterpret_cast<void**>(const_cast<T**>(&list[i])));
        }
    }
    // Unlike the table for a single reference, this one needs save and load as well as swizzle:
    // the elements are restored by Load_List first and then re-linked one by one.
    static constexpr RulesMemberOps Table{
        RULES_TYPE_LIST,     Read,   Reset, Detach, Count, Type_At, Save_List<ListType>,
        Load_List<ListType>, Swizzle};
};

// ---- whole sections ----

void Read_Difficulty_Section(HXINIClass const& ini, DifficultyClass& out, char const* section) {
    // A missing section changes nothing, but a present one resets the keys it lacks: the fallbacks
    // below are the fixed defaults, not the record's current values. An overlay file whose [Easy]
    // holds just Cost=0.8 therefore puts FirePower back to 1.0, even if the main rules had set it.
    // The scalar readers behave the other way, so an overlay must give a difficulty section in
    // full.
    if (ini.Find_Section(section) == nullptr) return;
    for (DifficultyField const& field : DifficultyFields) {
        if (field.Real != nullptr) {
            // out.*field.Real selects the member named by the row, so one loop serves all twelve
            // settings and a new setting needs a row and no code.
            out.*field.Real = ini.Get_Float(section, field.Key, field.Default);
        } else {
            // The comparison with 0.0 turns the numeric column back into a flag: DestroyWalls
            // holds 1.0 and defaults to true.
            out.*field.Flag = ini.Get_Bool(section, field.Key, field.Default != 0.0);
        }
    }
}

// Fits the section reader to the table's signature. The three difficulty rows have no key, as the
// row's section names the whole record: "Easy", "Normal" or "Difficult".
void Read_Difficulty(RulesMember const& row, void* place, HXINIClass const& ini) {
    Read_Difficulty_Section(ini, As<DifficultyClass>(place), row.Section);
}

void Reset_Difficulty(RulesMember const&, void* place) {
    DifficultyClass& out = As<DifficultyClass>(place);
    // Applies the same defaults as the reader, so a record whose section never appears equals one
    // whose section is present but empty.
    for (DifficultyField const& field : DifficultyFields) {
        if (field.Real != nullptr) {
            out.*field.Real = field.Default;
        } else {
            out.*field.Flag = field.Default != 0.0;
        }
    }
}

// Must match the length of the ColorAdd array in the rules object. The table's functions receive a
// bare address and have no other way to know the bound.
constexpr int COLOR_TABLE_SIZE = 16;

// The table fills again from its first entry, in file order; entries past the table are left out.
void Read_Color_Table(RulesMember const& row, void* place, HXINIClass const& ini) {
    INIClass::INISection const* section = ini.Find_Section(row.Section);
    // Without the section the table keeps its colours, in keeping with the scalar readers.
    if (section == nullptr) return;
    RGBClass* table = static_cast<RGBClass*>(place);
    int index = 0;
    // The entries form a linked list that ends in a node for which Is_Valid is false, so the loop
    // tests the node and not a null pointer.
    for (INIClass::INIEntry const* entry = section->EntryList.First(); entry->Is_Valid();
         entry = entry->Next()) {
        // Tested before the write, so the seventeenth entry stops the loop with one message and
        // index 16 is not touched.
        if (index == COLOR_TABLE_SIZE) {
            std::fprintf(stderr, "rules: [%s] holds more than %d colours; the others are ignored\n",
                         row.Section, COLOR_TABLE_SIZE);
            break;
        }
        // The entry's name serves to fetch its value; its position in the file decides the slot. A
        // section with five entries fills slots 0 to 4 and leaves 5 to 15 as they were, so a clean
        // table needs the reset first. Initialize does this before it reads the section for the
        // last time.
        table[index++] = ini.Get_RGBClass(row.Section, entry->Name, RGBClass(0, 0, 0));
    }
}

void Reset_Color_Table(RulesMember const&, void* place) {
    RGBClass* table = static_cast<RGBClass*>(place);
    for (int i = 0; i < COLOR_TABLE_SIZE; ++i) table[i] = RGBClass(0, 0, 0);
}

// Reports all sixteen slots, filled or not, as the table keeps no count of the colours it was
// given.
int Count_Color_Table(void const*) {
    return COLOR_TABLE_SIZE;
}

constexpr RulesMemberOps Difficulty_Ops{RULES_DIFFICULTY, Read_Difficulty, Reset_Difficulty,
                                        nullptr,          Count_One,       nullptr};
// The detach and type-at columns are null, since the slots are colours and name no types.
constexpr RulesMemberOps Color_Table_Ops{RULES_COLOR_TABLE, Read_Color_Table,  Reset_Color_Table,
                                         nullptr,           Count_Color_Table, nullptr};

// Builds one table row. #member turns the member's expression into text, which also works for
// nested ones such as V3Rocket.PauseFrames or Diff[DIFF_EASY]. The lambda captures nothing, so it
// converts to a plain function pointer, and it yields the member's address in whichever rules
// object it is given; that keeps the table independent of one instance. A misspelt member fails to
// compile, but the type of ops is not checked against the member.
#define RULE_ROW(section, key, member, ops, value, editions, save)                                           \
    RulesMember {                                                                                            \
        section, key, #member, [](RulesClass& rules) -> void* { return &rules.member; }, &ops,               \
            double(value), editions, short(save)                                                             \
    }
// The last column is the save order, and 0 keeps the row out of Saved_Lists. That suits the
// members whose value lies inside the object; a list given a row through this macro would not be
// saved there.
#define RULE(ops, section, key, member, value, editions)                                                     \
    RULE_ROW(section, key, member, ops, value, editions, 0)
// A reference, a list of types or a list of numbers that a section's key sets.
#define RULE_REF(section, key, member, editions)                                                             \
    RULE_ROW(section, key, member, Reference<std::remove_pointer_t<decltype(RulesClass::member)>>::Table, 0, \
             editions, 0)
// Picks the functions from the member's own declared type, so a list of buildings and a list of
// animations get their own instances without being named in the row. The save number must be given
// by hand, and in the MEMBERS rows it is unique to the list: two rows that share one, such as
// those for TeamDelays, are the same member in different editions.
#define RULE_REFS(section, key, member, editions, save)                                                      \
    RULE_ROW(section, key, member, Reference_List<decltype(RulesClass::member)>::Table, 0, editions, save)
// Here the ops are named by hand, because number, sound and building lists share the type
// TypeList<int> and cannot be told apart by it. Naming the wrong one compiles, and then the text
// is read as the wrong kind of value.
#define RULE_LIST_AT(ops, section, key, member, editions, save)                                              \
    RULE_ROW(section, key, member, ops, 0, editions, save)

// In each section's reading order; a member read in another place, or in another order, by each
// edition has a row for each. The row without a section is a member no reader of this build sets.
RulesMember const MEMBERS[] = {
    RULE(Int_Ops, "Maximums", "Players", Players, 8, RULES_BOTH),
    RULE(Difficulty_Ops, "Easy", nullptr, Diff[DIFF_EASY], 0, RULES_BOTH),
    RULE(Difficulty_Ops, "Normal", nullptr, Diff[DIFF_NORMAL], 0, RULES_BOTH),
    RULE(Difficulty_Ops, "Difficult", nullptr, Diff[DIFF_HARD], 0, RULES_BOTH),
    RULE(Color_Table_Ops, "ColorAdd", nullptr, ColorAdd, 0, RULES_QM),
    // [JumpjetControls]
    RULE(Int_Ops, "JumpjetControls", "TurnRate", TurnRate, 3, RULES_BOTH),
    RULE(Int_Ops, "JumpjetControls", "Speed", Speed, 30, RULES_BOTH),
    RULE(Real_Ops, "JumpjetControls", "Climb", Climb, 5.0, RULES_BOTH),
    RULE(Int_Ops, "JumpjetControls", "CruiseHeight", CruiseHeight, 400, RULES_BOTH),
    RULE(Real_Ops, "JumpjetControls", "Acceleration", Acceleration, 0.25, RULES_BOTH),
    RULE(Real_Ops, "JumpjetControls", "WobblesPerSecond", WobblesPerSecond, 0.25, RULES_BOTH),
    RULE(Int_Ops, "JumpjetControls", "WobbleDeviation", WobbleDeviation, 40, RULES_BOTH),
    // [MultiplayerDialogSettings]
    RULE(Int_Ops, "MultiplayerDialogSettings", "MinMoney", MinMoney, 2500, RULES_BOTH),
    RULE(Int_Ops, "MultiplayerDialogSettings", "Money", Money, 10000, RULES_BOTH),
    RULE(Int_Ops, "MultiplayerDialogSettings", "MaxMoney", MaxMoney, 10000, RULES_BOTH),
    RULE(Int_Ops, "MultiplayerDialogSettings", "MoneyIncrement", MoneyIncrement, 100, RULES_BOTH),
    RULE(Int_Ops, "MultiplayerDialogSettings", "MinUnitCount", MinUnitCount, 1, RULES_BOTH),
    RULE(Int_Ops, "MultiplayerDialogSettings", "UnitCount", UnitCount, 10, RULES_BOTH),
    RULE(Int_Ops, "MultiplayerDialogSettings", "MaxUnitCount", MaxUnitCount, 20, RULES_BOTH),
    RULE(Int_Ops, "MultiplayerDialogSettings", "TechLevel", TechLevel, 10, RULES_BOTH),
    RULE(Int_Ops, "MultiplayerDialogSettings", "GameSpeed", GameSpeed, 6, RULES_BOTH),
    RULE(Int_Ops, "MultiplayerDialogSettings", "AIDifficulty", AIDifficulty, 1, RULES_BOTH),
    RULE(Int_Ops, "MultiplayerDialogSettings", "AIPlayers", AIPlayers, 1, RULES_BOTH),
    RULE(Bool_Ops, "MultiplayerDialogSettings", "BridgeDestruction", BridgeDestruction, true, RULES_BOTH),
    RULE(Bool_Ops, "MultiplayerDialogSettings", "ShadowGrow", ShadowGrow, false, RULES_BOTH),
    RULE(Bool_Ops, "MultiplayerDialogSettings", "Shroud", Shroud, true, RULES_BOTH),
    RULE(Bool_Ops, "MultiplayerDialogSettings", "Bases", Bases, true, RULES_BOTH),
    RULE(Bool_Ops, "MultiplayerDialogSettings", "VerditeGrows", VerditeGrows, true, RULES_BOTH),
    RULE(Bool_Ops, "MultiplayerDialogSettings", "Crates", Crates, true, RULES_BOTH),
    RULE(Bool_Ops, "MultiplayerDialogSettings", "CaptureTheFlag", CaptureTheFlag, false, RULES_BOTH),
    RULE(Bool_Ops, "MultiplayerDialogSettings", "HarvesterTruce", HarvesterTruce, false, RULES_BOTH),
    RULE(Bool_Ops, "MultiplayerDialogSettings", "MultiEngineer", MultiEngineer, false, RULES_BOTH),
    RULE(Bool_Ops, "MultiplayerDialogSettings", "AlliesAllowed", AlliesAllowed, false, RULES_BOTH),
    RULE(Bool_Ops, "MultiplayerDialogSettings", "AllyChangeAllowed", AllyChangeAllowed, true, RULES_QM),
    RULE(Bool_Ops, "MultiplayerDialogSettings", "ShortGame", ShortGame, false, RULES_BOTH),
    RULE(Bool_Ops, "MultiplayerDialogSettings", "SuperWeaponsAllowed", SuperWeaponsAllowed, true, RULES_BOTH),
    RULE(Bool_Ops, "MultiplayerDialogSettings", "BuildOffAlly", BuildOffAlly, true, RULES_BOTH),
    RULE(Bool_Ops, "MultiplayerDialogSettings", "FogOfWar", FogOfWar, false, RULES_BOTH),
    RULE(Bool_Ops, "MultiplayerDialogSettings", "MCVRedeploys", MCVRedeploys, true, RULES_BOTH),
    // [AI]
    RULE_REFS("AI", "BuildConst", BuildConst, RULES_BOTH, 120),
    RULE_REFS("AI", "BuildPower", BuildPower, RULES_BOTH, 122),
    RULE_REFS("AI", "BuildRefinery", BuildRefinery, RULES_BOTH, 124),
    RULE_REFS("AI", "BuildBarracks", BuildBarracks, RULES_BOTH, 126),
    RULE_REFS("AI", "BuildTech", BuildTech, RULES_BOTH, 128),
    RULE_REFS("AI", "BuildWeapons", BuildWeapons, RULES_BOTH, 130),
    RULE_REFS("AI", "AlliedBaseDefenses", AlliedBaseDefenses, RULES_QM, 132),
    RULE_REFS("AI", "SovietBaseDefenses", SovietBaseDefenses, RULES_QM, 134),
    RULE_REFS("AI", "ThirdBaseDefenses", ThirdBaseDefenses, RULES_QM, 136),
    RULE_LIST_AT(Int_List_Ops, "AI", "AIForcePredictionFudge", AIForcePredictionFudge, RULES_QM, 32),
    RULE_REFS("AI", "BuildDefense", BuildDefense, RULES_BOTH, 138),
    RULE_REFS("AI", "BuildPDefense", BuildPDefense, RULES_BOTH, 140),
    RULE_REFS("AI", "BuildAA", BuildAA, RULES_BOTH, 142),
    RULE_REFS("AI", "BuildHelipad", BuildHelipad, RULES_BOTH, 144),
    RULE_REFS("AI", "BuildRadar", BuildRadar, RULES_BOTH, 146),
    RULE_REFS("AI", "ConcreteWalls", ConcreteWalls, RULES_BOTH, 148),
    RULE_REFS("AI", "NSGates", NSGates, RULES_BOTH, 150),
    RULE_REFS("AI", "EWGates", EWGates, RULES_BOTH, 152),
    RULE_REFS("AI", "BuildNavalYard", BuildNavalYard, RULES_BOTH, 154),
    RULE_REFS("AI", "BuildDummy", BuildDummy, RULES_BOTH, 156),
    RULE_REFS("AI", "NeutralTechBuildings", NeutralTechBuildings, RULES_BOTH, 158),
    RULE(Real_Ops, "AI", "AttackInterval", AttackInterval, 3.0, RULES_BOTH),
    RULE(Real_Ops, "AI", "AttackDelay", AttackDelay, 5.0, RULES_BOTH),
    RULE(Real_Ops, "AI", "PatrolScan", PatrolScan, 0.016, RULES_BOTH),
    RULE(Int_Ops, "AI", "CreditReserve", CreditReserve, 1000, RULES_BOTH),
    RULE(Real_Ops, "AI", "PathDelay", PathDelay, 0.016, RULES_BOTH),
    RULE(Int_Ops, "AI", "BlockagePathDelay", BlockagePathDelay, 60, RULES_BOTH),
    RULE(Lepton_Ops, "AI", "VerditeNearScan", VerditeNearScan, 1536, RULES_TV2),
    RULE(Lepton_Ops, "AI", "VerditeFarScan", VerditeFarScan, 8192, RULES_TV2),
    RULE(Real_Ops, "AI", "AutocreateTime", AutocreateTime, 5.0, RULES_BOTH),
    RULE(Int_Ops, "AI", "InfantryReserve", InfantryReserve, 2000, RULES_BOTH),
    RULE(Int_Ops, "AI", "InfantryBaseMult", InfantryBaseMult, 2, RULES_BOTH),
    RULE(Int_Ops, "AI", "PowerSurplus", PowerSurplus, 50, RULES_BOTH),
    RULE(Int_Ops, "AI", "BaseSizeAdd", BaseSizeAdd, 3, RULES_BOTH),
    RULE(Real_Ops, "AI", "RefineryRatio", RefineryRatio, 0.16, RULES_BOTH),
    RULE(Int_Ops, "AI", "RefineryLimit", RefineryLimit, 4, RULES_BOTH),
    RULE(Real_Ops, "AI", "BarracksRatio", BarracksRatio, 0.16, RULES_BOTH),
    RULE(Int_Ops, "AI", "BarracksLimit", BarracksLimit, 2, RULES_BOTH),
    RULE(Real_Ops, "AI", "WarRatio", WarRatio, 0.1, RULES_BOTH),
    RULE(Int_Ops, "AI", "WarLimit", WarLimit, 2, RULES_BOTH),
    RULE(Real_Ops, "AI", "DefenseRatio", DefenseRatio, 0.5, RULES_BOTH),
    RULE(Int_Ops, "AI", "DefenseLimit", DefenseLimit, 40, RULES_BOTH),
    RULE(Real_Ops, "AI", "AARatio", AARatio, 0.14, RULES_BOTH),
    RULE(Int_Ops, "AI", "AALimit", AALimit, 10, RULES_BOTH),
    RULE(Real_Ops, "AI", "TeslaRatio", TeslaRatio, 0.16, RULES_BOTH),
    RULE(Int_Ops, "AI", "TeslaLimit", TeslaLimit, 10, RULES_BOTH),
    RULE(Real_Ops, "AI", "HelipadRatio", HelipadRatio, 0.12, RULES_BOTH),
    RULE(Int_Ops, "AI", "HelipadLimit", HelipadLimit, 5, RULES_BOTH),
    RULE(Real_Ops, "AI", "AirstripRatio", AirstripRatio, 0.12, RULES_BOTH),
    RULE(Int_Ops, "AI", "AirstripLimit", AirstripLimit, 5, RULES_BOTH),
    RULE(Bool_Ops, "AI", "CompEasyBonus", CompEasyBonus, true, RULES_BOTH),
    RULE(Bool_Ops, "AI", "Paranoid", Paranoid, true, RULES_BOTH),
    RULE(Real_Ops, "AI", "PowerEmergency", PowerEmergency, 0.75, RULES_BOTH),
    RULE(Int_Ops, "AI", "AIBaseSpacing", AIBaseSpacing, 1, RULES_BOTH),
    RULE(Real_Ops, "AI", "AegisWallDefense", AegisWallDefense, 6.0, RULES_BOTH),
    RULE(Real_Ops, "AI", "AegisWallDefenseCoefficient", AegisWallDefenseCoefficient, 3.0, RULES_BOTH),
    RULE(Real_Ops, "AI", "VeilBaseDefenseCoefficient", VeilBaseDefenseCoefficient, 1.0, RULES_BOTH),
    RULE(Real_Ops, "AI", "AegisBaseDefenseCoefficient", AegisBaseDefenseCoefficient, 1.0, RULES_BOTH),
    RULE(Int_Ops, "AI", "MaximumBaseDefenseValue", MaximumBaseDefenseValue, 60, RULES_BOTH),
    RULE(Int_Ops, "AI", "ComputerBaseDefenseResponse", ComputerBaseDefenseResponse, 3, RULES_BOTH),
    // [IQ]
    RULE(Int_Ops, "IQ", "MaxIQLevels", MaxIQLevels, 5, RULES_BOTH),
    RULE(Int_Ops, "IQ", "SuperWeapons", SuperWeapons, 4, RULES_BOTH),
    RULE(Int_Ops, "IQ", "Production", Production, 5, RULES_BOTH),
    RULE(Int_Ops, "IQ", "GuardArea", GuardArea, 4, RULES_BOTH),
    RULE(Int_Ops, "IQ", "RepairSell", RepairSell, 3, RULES_BOTH),
    RULE(Int_Ops, "IQ", "AutoCrush", AutoCrush, 2, RULES_BOTH),
    RULE(Int_Ops, "IQ", "Scatter", Scatter, 3, RULES_BOTH),
    RULE(Int_Ops, "IQ", "ContentScan", ContentScan, 4, RULES_BOTH),
    RULE(Int_Ops, "IQ", "Aircraft", Aircraft, 4, RULES_BOTH),
    RULE(Int_Ops, "IQ", "Harvester", Harvester, 3, RULES_BOTH),
    RULE(Int_Ops, "IQ", "SellBack", SellBack, 2, RULES_BOTH),
    // [General]: art, prerequisites, movement and physics; the computer players (each edition in
    // its own order); production, repair, timing and world effects.
    RULE_REFS("General", "DamageFireTypes", DamageFireTypes, RULES_QM, 208),
    RULE_REF("General", "OreTwinkle", OreTwinkle, RULES_QM),
    RULE_REF("General", "BarrelExplode", BarrelExplode, RULES_QM),
    RULE_REFS("General", "BarrelDebris", BarrelDebris, RULES_QM, 86),
    RULE_REF("General", "BarrelParticle", BarrelParticle, RULES_QM),
    RULE_REF("General", "NukeTakeOff", NukeTakeOff, RULES_QM),
    RULE_REF("General", "Wake", Wake, RULES_QM),
    RULE_REFS("General", "DropPod", DropPod, RULES_QM, 182),
    RULE_REFS("General", "DeadBodies", DeadBodies, RULES_QM, 180),
    RULE_REFS("General", "MetallicDebris", MetallicDebris, RULES_QM, 184),
    RULE_REFS("General", "BridgeExplosions", BridgeExplosions, RULES_QM, 186),
    RULE_REF("General", "IonBlast", IonBlast, RULES_QM),
    RULE_REF("General", "IonBeam", IonBeam, RULES_QM),
    RULE_REFS("General", "WeatherConClouds", WeatherConClouds, RULES_QM, 210),
    RULE_REFS("General", "WeatherConBolts", WeatherConBolts, RULES_QM, 212),
    RULE_REF("General", "WeatherConBoltExplosion", WeatherConBoltExplosion, RULES_QM),
    RULE_REF("General", "DominatorWarhead", DominatorWarhead, RULES_QM),
    RULE_REF("General", "DominatorFirstAnim", DominatorFirstAnim, RULES_QM),
    RULE_REF("General", "DominatorSecondAnim", DominatorSecondAnim, RULES_QM),
    RULE(Int_Ops, "General", "DominatorFireAtPercentage", DominatorFireAtPercentage, 50, RULES_QM),
    RULE(Int_Ops, "General", "DominatorCaptureRange", DominatorCaptureRange, 2, RULES_QM),
    RULE(Int_Ops, "General", "DominatorDamage", DominatorDamage, 50, RULES_QM),
    RULE_REF("General", "ChronoPlacement", ChronoPlacement, RULES_QM),
    RULE_REF("General", "ChronoBeam", ChronoBeam, RULES_QM),
    RULE_REF("General", "ChronoBlast", ChronoBlast, RULES_QM),
    RULE_REF("General", "ChronoBlastDest", ChronoBlastDest, RULES_QM),
    RULE_REF("General", "WarpIn", WarpIn, RULES_QM),
    RULE_REF("General", "WarpOut", WarpOut, RULES_QM),
    RULE_REF("General", "WarpAway", WarpAway, RULES_QM),
    RULE_REF("General", "IronCurtainInvokeAnim", IronCurtainInvokeAnim, RULES_QM),
    RULE_REF("General", "ForceShieldInvokeAnim", ForceShieldInvokeAnim, RULES_QM),
    RULE_REF("General", "WeaponNullifyAnim", WeaponNullifyAnim, RULES_QM),
    RULE_REF("General", "ChronoSparkle1", ChronoSparkle1, RULES_QM),
    RULE_REF("General", "InfantryExplode", InfantryExplode, RULES_QM),
    RULE_REF("General", "FlamingInfantry", FlamingInfantry, RULES_QM),
    RULE_REF("General", "InfantryHeadPop", InfantryHeadPop, RULES_QM),
    RULE_REF("General", "InfantryNuked", InfantryNuked, RULES_QM),
    RULE_REF("General", "InfantryVirus", InfantryVirus, RULES_QM),
    RULE_REF("General", "InfantryBrute", InfantryBrute, RULES_QM),
    RULE_REF("General", "InfantryMutate", InfantryMutate, RULES_QM),
    RULE_REF("General", "Behind", Behind, RULES_QM),
    RULE_REF("General", "MoveFlash", MoveFlash, RULES_QM),
    RULE_REF("General", "Parachute", Parachute, RULES_QM),
    RULE_REF("General", "BombParachute", BombParachute, RULES_QM),
    RULE_REF("General", "DropZoneAnim", DropZoneAnim, RULES_QM),
    RULE_REF("General", "EMPulseSparkles", EMPulseSparkles, RULES_QM),
    RULE_REF("General", "LargeVisceroid", LargeVisceroid, RULES_BOTH),
    RULE_REF("General", "SmallVisceroid", SmallVisceroid, RULES_BOTH),
    RULE(Real_Ops, "General", "VerditeHeal", VerditeHeal, 1.0 / 60, RULES_BOTH),
    RULE(Int_Ops, "General", "SelfHealInfantryFrames", SelfHealInfantryFrames, 1000, RULES_QM),
    RULE(Int_Ops, "General", "SelfHealInfantryAmount", SelfHealInfantryAmount, 1, RULES_QM),
    RULE(Int_Ops, "General", "SelfHealUnitFrames", SelfHealUnitFrames, 1000, RULES_QM),
    RULE(Int_Ops, "General", "SelfHealUnitAmount", SelfHealUnitAmount, 1, RULES_QM),
    RULE_LIST_AT(Building_List_Ops, "General", "PrerequisitePower", PrerequisitePower, RULES_BOTH, 90),
    RULE_LIST_AT(Building_List_Ops, "General", "PrerequisiteFactory", PrerequisiteFactory, RULES_BOTH, 92),
    RULE_LIST_AT(Building_List_Ops, "General", "PrerequisiteBarracks", PrerequisiteBarracks, RULES_BOTH, 94),
    RULE_LIST_AT(Building_List_Ops, "General", "PrerequisiteRadar", PrerequisiteRadar, RULES_BOTH, 96),
    RULE_LIST_AT(Building_List_Ops, "General", "PrerequisiteTech", PrerequisiteTech, RULES_BOTH, 98),
    RULE_LIST_AT(Building_List_Ops, "General", "PrerequisiteProc", PrerequisiteProc, RULES_BOTH, 100),
    RULE(Real_Ops, "General", "ZoomInFactor", ZoomInFactor, 2.0, RULES_BOTH),
    RULE(Bool_Ops, "General", "RevealByHeight", RevealByHeight, true, RULES_BOTH),
    RULE(Bool_Ops, "General", "AllowShroudedSubteranneanMoves", AllowShroudedSubteranneanMoves, false,
         RULES_BOTH),
    RULE(Int_Ops, "General", "AircraftFogReveal", AircraftFogReveal, 6, RULES_BOTH),
    RULE(Real32_Ops, "General", "MinLowPowerProductionSpeed", MinLowPowerProductionSpeed, 0.5, RULES_BOTH),
    RULE(Real32_Ops, "General", "MaxLowPowerProductionSpeed", MaxLowPowerProductionSpeed, 0.9, RULES_BOTH),
    RULE(Real32_Ops, "General", "LowPowerPenaltyModifier", LowPowerPenaltyModifier, 1.0, RULES_BOTH),
    RULE(Real32_Ops, "General", "MultipleFactory", MultipleFactory, 1.0, RULES_BOTH),
    RULE(Int_Ops, "General", "MaximumCheerRate", MaximumCheerRate, 1, RULES_BOTH),
    RULE(Real_Ops, "General", "TreeFlammability", TreeFlammability, 0.1, RULES_BOTH),
    RULE(Real_Ops, "General", "MissileROTVar", MissileROTVar, 0.25, RULES_BOTH),
    RULE(Int_Ops, "General", "MissileSafetyAltitude", MissileSafetyAltitude, 500, RULES_BOTH),
    RULE(Real_Ops, "General", "MissileSpeedVar", MissileSpeedVar, 0.25, RULES_BOTH),
    RULE_REF("General", "DropPodWeapon", DropPodWeapon, RULES_BOTH),
    RULE(Int_Ops, "General", "DropPodHeight", DropPodHeight, 1500, RULES_BOTH),
    RULE(Int_Ops, "General", "DropPodSpeed", DropPodSpeed, 40, RULES_BOTH),
    RULE(Drop_Pod_Angle_Ops, "General", "DropPodAngle", DropPodAngle, 1.5707963267948966, RULES_BOTH),
    RULE(Real_Ops, "General", "CrewEscape", CrewEscape, 0.5, RULES_BOTH),
    RULE(Real_Ops, "General", "TunnelSpeed", TunnelSpeed, 1.0, RULES_BOTH),
    RULE(Real_Ops, "General", "HoverDampen", HoverDampen, 0.8, RULES_BOTH),
    RULE(Real_Ops, "General", "HoverBob", HoverBob, 30.0, RULES_BOTH),
    RULE(Int_Ops, "General", "HoverHeight", HoverHeight, 120, RULES_BOTH),
    RULE(Real_Ops, "General", "HoverBoost", HoverBoost, 1.3, RULES_BOTH),
    RULE(Real_Ops, "General", "HoverAcceleration", HoverAcceleration, 0.03, RULES_BOTH),
    RULE(Real_Ops, "General", "HoverBrake", HoverBrake, 0.03, RULES_BOTH),
    RULE(Real_Ops, "General", "VeteranRatio", VeteranRatio, 10.0, RULES_BOTH),
    RULE(Real_Ops, "General", "VeteranCombat", VeteranCombat, 1.0, RULES_BOTH),
    RULE(Real_Ops, "General", "VeteranSpeed", VeteranSpeed, 1.0, RULES_BOTH),
    RULE(Real_Ops, "General", "VeteranSight", VeteranSight, 1.0, RULES_BOTH),
    RULE(Real_Ops, "General", "VeteranArmor", VeteranArmor, 1.0, RULES_BOTH),
    RULE(Real_Ops, "General", "VeteranROF", VeteranROF, 1.0, RULES_BOTH),
    RULE(Real_Ops, "General", "VeteranCap", VeteranCap, 1.0, RULES_BOTH),
    RULE_REFS("General", "ExplosiveVoxelDebris", ExplosiveVoxelDebris, RULES_BOTH, 88),
    RULE(Int_Ops, "General", "BridgeVoxelMax", BridgeVoxelMax, 3, RULES_BOTH),
    RULE_REF("General", "TireVoxelDebris", TireVoxelDebris, RULES_BOTH),
    RULE_REF("General", "ScrapVoxelDebris", ScrapVoxelDebris, RULES_BOTH),
    RULE(Int_Ops, "General", "CloakingStages", CloakingStages, 9, RULES_BOTH),
    RULE(Real_Ops, "General", "ShipSinkingWeight", ShipSinkingWeight, 3.0, RULES_BOTH),
    RULE(Real_Ops, "General", "IceCrackingWeight", IceCrackingWeight, 2.0, RULES_BOTH),
    RULE(Real_Ops, "General", "IceBreakingWeight", IceBreakingWeight, 4.0, RULES_BOTH),
    RULE(Byte_Ops, "General", "CliffBackImpassability", CliffBackImpassability, 0, RULES_BOTH),
    RULE(Real_Ops, "General", "PlacementDelay", PlacementDelay, 0.05, RULES_BOTH),
    RULE(Real_Ops, "General", "TrackedUphill", TrackedUphill, 1.0, RULES_BOTH),
    RULE(Real_Ops, "General", "TrackedDownhill", TrackedDownhill, 1.0, RULES_BOTH),
    RULE(Real_Ops, "General", "WheeledUphill", WheeledUphill, 1.0, RULES_BOTH),
    RULE(Real_Ops, "General", "WheeledDownhill", WheeledDownhill, 1.0, RULES_BOTH),
    RULE(Int_Ops, "General", "WindDirection", WindDirection, -1, RULES_BOTH),
    RULE(Lepton_Ops, "General", "CameraRange", CameraRange, 2304, RULES_BOTH),
    RULE(Int_Ops, "General", "FlightLevel", FlightLevel, 500, RULES_BOTH),
    RULE(Int_Ops, "General", "ParachuteMaxFallRate", ParachuteMaxFallRate, -3, RULES_BOTH),
    RULE(Int_Ops, "General", "NoParachuteMaxFallRate", NoParachuteMaxFallRate, -100, RULES_BOTH),
#if TV2_EDITION_QM
    RULE_REFS("General", "RepairBay", RepairBay, RULES_QM, 116),
#endif
#if !TV2_EDITION_QM
    RULE_REF("General", "RepairBay", RepairBay, RULES_TV2),
#endif
    RULE_REF("General", "AegisGateOne", AegisGateOne, RULES_BOTH),
    RULE_REF("General", "AegisGateTwo", AegisGateTwo, RULES_BOTH),
    RULE_REF("General", "VeilGateOne", VeilGateOne, RULES_BOTH),
    RULE_REF("General", "VeilGateTwo", VeilGateTwo, RULES_BOTH),
    RULE_REF("General", "WallTower", WallTower, RULES_BOTH),
    RULE_REFS("General", "Shipyard", Shipyard, RULES_BOTH, 118),
    RULE_REF("General", "AegisPowerPlant", AegisPowerPlant, RULES_BOTH),
    RULE_REF("General", "AegisPowerTurbine", AegisPowerTurbine, RULES_TV2),
    RULE_REF("General", "VeilRegularPower", VeilRegularPower, RULES_BOTH),
    RULE_REF("General", "VeilAdvancedPower", VeilAdvancedPower, RULES_BOTH),
    RULE_REF("General", "AegisFirestormGenerator", AegisFirestormGenerator, RULES_TV2),
    RULE_REF("General", "AegisHunterSeeker", AegisHunterSeeker, RULES_TV2),
    RULE_REF("General", "VeilHunterSeeker", VeilHunterSeeker, RULES_TV2),
    RULE_REF("General", "ThirdPowerPlant", ThirdPowerPlant, RULES_QM),
    RULE_REF("General", "PrerequisiteProcAlternate", PrerequisiteProcAlternate, RULES_QM),
    RULE_REFS("General", "BaseUnit", BaseUnit, RULES_BOTH, 168),
    RULE_REFS("General", "HarvesterUnit", HarvesterUnit, RULES_BOTH, 172),
    RULE_REFS("General", "PadAircraft", PadAircraft, RULES_BOTH, 160),
    RULE_REF("General", "Paratrooper", Paratrooper, RULES_BOTH),
    RULE_REFS("General", "SecretInfantry", SecretInfantry, RULES_QM, 174),
    RULE_REFS("General", "SecretUnits", SecretUnits, RULES_QM, 176),
    RULE_REFS("General", "SecretBuildings", SecretBuildings, RULES_QM, 178),
    RULE(Counted_Ops, "General", nullptr, SecretTotal, 0, RULES_QM),
    RULE(Int_Ops, "General", "ChronoDelay", ChronoDelay, 60, RULES_BOTH),
    RULE(Int_Ops, "General", "ChronoReinfDelay", ChronoReinfDelay, 60, RULES_BOTH),
    RULE(Int_Ops, "General", "ChronoDistanceFactor", ChronoDistanceFactor, 32, RULES_BOTH),
    RULE(Bool_Ops, "General", "ChronoTrigger", ChronoTrigger, true, RULES_BOTH),
    RULE(Int_Ops, "General", "ChronoMinimumDelay", ChronoMinimumDelay, 0, RULES_BOTH),
    RULE(Int_Ops, "General", "ChronoRangeMinimum", ChronoRangeMinimum, 0, RULES_BOTH),
    RULE_REF("General", "AlliedDisguise", AlliedDisguise, RULES_BOTH),
    RULE_REF("General", "SovietDisguise", SovietDisguise, RULES_BOTH),
    RULE_REF("General", "ThirdDisguise", ThirdDisguise, RULES_QM),
    RULE(Int_Ops, "General", "SpyPowerBlackout", SpyPowerBlackout, 0, RULES_BOTH),
    RULE(Real32_Ops, "General", "SpyMoneyStealPercent", SpyMoneyStealPercent, 0.5, RULES_BOTH),
    RULE(Bool_Ops, "General", "AttackCursorOnDisguise", AttackCursorOnDisguise, false, RULES_BOTH),
    RULE(Real32_Ops, "General", "AIMinorSuperReadyPercent", AIMinorSuperReadyPercent, 0.8, RULES_TV2),
    RULE(Int_Ops, "General", "AISafeDistance", AISafeDistance, 8, RULES_TV2),
    RULE(Int_Ops, "General", "AINavalYardAdjacency", AINavalYardAdjacency, 20, RULES_TV2),
    RULE(Int_Ops, "General", "MaximumBuildingPlacementFailures", MaximumBuildingPlacementFailures, 5,
         RULES_TV2),
    RULE(Int_Ops, "General", "HarvesterTooFarDistance", HarvesterTooFarDistance, 5, RULES_TV2),
    RULE(Int_Ops, "General", "ApproachTargetResetMultiplier", ApproachTargetResetMultiplier, 1, RULES_TV2),
    RULE(Int_Ops, "General", "CampaignMoneyDeltaEasy", CampaignMoneyDeltaEasy, 5000, RULES_TV2),
    RULE(Int_Ops, "General", "CampaignMoneyDeltaHard", CampaignMoneyDeltaHard, -5000, RULES_TV2),
    RULE(Int_Ops, "General", "GuardAreaTargetingDelay", GuardAreaTargetingDelay, 36, RULES_TV2),
    RULE(Int_Ops, "General", "NormalTargetingDelay", NormalTargetingDelay, 27, RULES_TV2),
    RULE(Int_Ops, "General", "ChronoHarvTooFarDistance", ChronoHarvTooFarDistance, 50, RULES_TV2),
    RULE(Int_Ops, "General", "AIRestrictReplaceTime", AIRestrictReplaceTime, 500, RULES_TV2),
    RULE(Int_Ops, "General", "ThreatPerOccupant", ThreatPerOccupant, 5, RULES_TV2),
    RULE(Real32_Ops, "General", "PurifierBonus", PurifierBonus, 0.25, RULES_BOTH),
    RULE_REF("General", "Engineer", Engineer, RULES_BOTH),
    RULE_REF("General", "Technician", Technician, RULES_BOTH),
    RULE_REF("General", "Pilot", Pilot, RULES_BOTH),
    RULE_REF("General", "AlliedCrew", AlliedCrew, RULES_BOTH),
    RULE_REF("General", "SovietCrew", SovietCrew, RULES_BOTH),
    RULE_REF("General", "ThirdCrew", ThirdCrew, RULES_QM),
    RULE(Bool_Ops, "General", "ZindleShuffle", ZindleShuffle, false, RULES_BOTH),
    RULE(Bool_Ops, "General", "FineDiffControl", FineDiffControl, false, RULES_BOTH),
    RULE_LIST_AT(Int_List_Ops, "General", "TeamDelays", TeamDelays, RULES_QM, 30),
    RULE_LIST_AT(Int_List_Ops, "General", "AIHateDelays", AIHateDelays, RULES_QM, 78),
    RULE(Int_Ops, "General", "AIAlternateProductionCreditCutoff", AIAlternateProductionCreditCutoff, 1000,
         RULES_QM),
    RULE(Real_Ops, "General", "AIUseTurbineUpgradeProbability", AIUseTurbineUpgradeProbability, 1.0,
         RULES_QM),
    RULE(Bool_Ops, "General", "VeilAIBuildsWalls", VeilAIBuildsWalls, true, RULES_QM),
    RULE(Bool_Ops, "General", "AIBuildsWalls", AIBuildsWalls, true, RULES_QM),
    RULE_LIST_AT(Int_List_Ops, "General", "FillEarliestTeamProbability", FillEarliestTeamProbability,
                 RULES_QM, 28),
    RULE_LIST_AT(Int_List_Ops, "General", "MinimumAIDefensiveTeams", MinimumAIDefensiveTeams, RULES_QM, 54),
    RULE_LIST_AT(Int_List_Ops, "General", "MaximumAIDefensiveTeams", MaximumAIDefensiveTeams, RULES_QM, 56),
    RULE_LIST_AT(Int_List_Ops, "General", "TotalAITeamCap", TotalAITeamCap, RULES_QM, 76),
    RULE(Bool_Ops, "General", "UseMinDefenseRule", UseMinDefenseRule, true, RULES_QM),
    RULE(Int_Ops, "General", "DissolveUnfilledTeamDelay", DissolveUnfilledTeamDelay, 5000, RULES_QM),
    RULE(Int_Ops, "General", "AISafeDistance", AISafeDistance, 8, RULES_QM),
    RULE(Real32_Ops, "General", "AIMinorSuperReadyPercent", AIMinorSuperReadyPercent, 0.8, RULES_QM),
    RULE(Int_Ops, "General", "HarvesterTooFarDistance", HarvesterTooFarDistance, 5, RULES_QM),
    RULE(Int_Ops, "General", "ChronoHarvTooFarDistance", ChronoHarvTooFarDistance, 50, RULES_QM),
    RULE_LIST_AT(Int_List_Ops, "General", "AlliedBaseDefenseCounts", AlliedBaseDefenseCounts, RULES_QM, 34),
    RULE_LIST_AT(Int_List_Ops, "General", "SovietBaseDefenseCounts", SovietBaseDefenseCounts, RULES_QM, 36),
    RULE_LIST_AT(Int_List_Ops, "General", "ThirdBaseDefenseCounts", ThirdBaseDefenseCounts, RULES_QM, 38),
    RULE_LIST_AT(Int_List_Ops, "General", "AIPickWallDefensePercent", AIPickWallDefensePercent, RULES_QM, 52),
    RULE(Int_Ops, "General", "AIRestrictReplaceTime", AIRestrictReplaceTime, 500, RULES_QM),
    RULE(Int_Ops, "General", "ThreatPerOccupant", ThreatPerOccupant, 5, RULES_QM),
    RULE(Int_Ops, "General", "ApproachTargetResetMultiplier", ApproachTargetResetMultiplier, 1, RULES_QM),
    RULE(Int_Ops, "General", "CampaignMoneyDeltaEasy", CampaignMoneyDeltaEasy, 5000, RULES_QM),
    RULE(Int_Ops, "General", "CampaignMoneyDeltaHard", CampaignMoneyDeltaHard, -5000, RULES_QM),
    RULE(Int_Ops, "General", "GuardAreaTargetingDelay", GuardAreaTargetingDelay, 36, RULES_QM),
    RULE(Int_Ops, "General", "NormalTargetingDelay", NormalTargetingDelay, 27, RULES_QM),
    RULE(Int_Ops, "General", "AINavalYardAdjacency", AINavalYardAdjacency, 20, RULES_QM),
    RULE_LIST_AT(Int_List_Ops, "General", "DisabledDisguiseDetectionPercent",
                 DisabledDisguiseDetectionPercent, RULES_QM, 46),
    RULE_LIST_AT(Int_List_Ops, "General", "AIAutoDeployFrameDelay", AIAutoDeployFrameDelay, RULES_QM, 50),
    RULE(Int_Ops, "General", "MaximumBuildingPlacementFailures", MaximumBuildingPlacementFailures, 5,
         RULES_QM),
    RULE(Lepton_Ops, "General", "VerditeShortScan", VerditeShortScan, 1536, RULES_QM),
    RULE(Lepton_Ops, "General", "VerditeLongScan", VerditeLongScan, 8192, RULES_QM),
    RULE(Lepton_Ops, "General", "SlaveMinerShortScan", SlaveMinerShortScan, 1280, RULES_QM),
    RULE(Lepton_Ops, "General", "SlaveMinerSlaveScan", SlaveMinerSlaveScan, 4096, RULES_QM),
    RULE(Lepton_Ops, "General", "SlaveMinerLongScan", SlaveMinerLongScan, 20480, RULES_QM),
    RULE(Lepton_Ops, "General", "SlaveMinerScanCorrection", SlaveMinerScanCorrection, 768, RULES_QM),
    RULE(Int_Ops, "General", "SlaveMinerKickFrameDelay", SlaveMinerKickFrameDelay, INT_MAX, RULES_QM),
    RULE_LIST_AT(Int_List_Ops, "General", "AISuperDefenseProbability", AISuperDefenseProbability, RULES_QM,
                 48),
    RULE(Int_Ops, "General", "AISuperDefenseFrames", AISuperDefenseFrames, 25, RULES_QM),
    RULE(Lepton_Ops, "General", "AISuperDefenseDistance", AISuperDefenseDistance, 10, RULES_QM),
    RULE_LIST_AT(Int_List_Ops, "General", "AICaptureNormal", AICaptureNormal, RULES_QM, 58),
    RULE_LIST_AT(Int_List_Ops, "General", "AICaptureWounded", AICaptureWounded, RULES_QM, 60),
    RULE_LIST_AT(Int_List_Ops, "General", "AICaptureLowPower", AICaptureLowPower, RULES_QM, 62),
    RULE_LIST_AT(Int_List_Ops, "General", "AICaptureLowMoney", AICaptureLowMoney, RULES_QM, 64),
    RULE(Int_Ops, "General", "AICaptureLowMoneyMark", AICaptureLowMoneyMark, 0, RULES_QM),
    RULE(Real32_Ops, "General", "AICaptureWoundedMark", AICaptureWoundedMark, 0.0, RULES_QM),
    RULE_LIST_AT(Int_List_Ops, "General", "MultiplayerAICM", MultiplayerAICM, RULES_QM, 66),
    RULE_LIST_AT(Int_List_Ops, "General", "AIVirtualPurifiers", AIVirtualPurifiers, RULES_QM, 68),
    RULE_LIST_AT(Int_List_Ops, "General", "AISlaveMinerNumber", AISlaveMinerNumber, RULES_QM, 70),
#if TV2_EDITION_QM
    RULE_LIST_AT(Int_List_Ops, "General", "HarvestersPerRefinery", HarvestersPerRefinery, RULES_QM, 72),
#endif
    RULE_LIST_AT(Int_List_Ops, "General", "AIExtraRefineries", AIExtraRefineries, RULES_QM, 74),
    RULE_REFS("General", "AmerParaDropInf", AmerParaDropInf, RULES_QM, 190),
    RULE_LIST_AT(Int_List_Ops, "General", "AmerParaDropNum", AmerParaDropNum, RULES_QM, 192),
    RULE_REFS("General", "AllyParaDropInf", AllyParaDropInf, RULES_QM, 194),
    RULE_LIST_AT(Int_List_Ops, "General", "AllyParaDropNum", AllyParaDropNum, RULES_QM, 196),
    RULE_REFS("General", "SovParaDropInf", SovParaDropInf, RULES_QM, 198),
    RULE_LIST_AT(Int_List_Ops, "General", "SovParaDropNum", SovParaDropNum, RULES_QM, 200),
    RULE_REFS("General", "KaldorParaDropInf", KaldorParaDropInf, RULES_QM, 202),
    RULE_LIST_AT(Int_List_Ops, "General", "KaldorParaDropNum", KaldorParaDropNum, RULES_QM, 204),
    RULE_REFS("General", "AnimToInfantry", AnimToInfantry, RULES_QM, 206),
    RULE_LIST_AT(Int_List_Ops, "General", "AIIonCannonConYardValue", AIIonCannonConYardValue, RULES_QM, 2),
    RULE_LIST_AT(Int_List_Ops, "General", "AIIonCannonWarFactoryValue", AIIonCannonWarFactoryValue, RULES_QM,
                 4),
    RULE_LIST_AT(Int_List_Ops, "General", "AIIonCannonPowerValue", AIIonCannonPowerValue, RULES_QM, 6),
    RULE_LIST_AT(Int_List_Ops, "General", "AIIonCannonTechCenterValue", AIIonCannonTechCenterValue, RULES_QM,
                 8),
    RULE_LIST_AT(Int_List_Ops, "General", "AIIonCannonEngineerValue", AIIonCannonEngineerValue, RULES_QM, 10),
    RULE_LIST_AT(Int_List_Ops, "General", "AIIonCannonThiefValue", AIIonCannonThiefValue, RULES_QM, 12),
    RULE_LIST_AT(Int_List_Ops, "General", "AIIonCannonHarvesterValue", AIIonCannonHarvesterValue, RULES_QM,
                 14),
    RULE_LIST_AT(Int_List_Ops, "General", "AIIonCannonMCVValue", AIIonCannonMCVValue, RULES_QM, 16),
    RULE_LIST_AT(Int_List_Ops, "General", "AIIonCannonAPCValue", AIIonCannonAPCValue, RULES_QM, 18),
    RULE_LIST_AT(Int_List_Ops, "General", "AIIonCannonBaseDefenseValue", AIIonCannonBaseDefenseValue,
                 RULES_QM, 20),
    RULE_LIST_AT(Int_List_Ops, "General", "AIIonCannonPlugValue", AIIonCannonPlugValue, RULES_QM, 22),
    RULE_LIST_AT(Int_List_Ops, "General", "AIIonCannonHelipadValue", AIIonCannonHelipadValue, RULES_QM, 24),
    RULE_LIST_AT(Int_List_Ops, "General", "AIIonCannonTempleValue", AIIonCannonTempleValue, RULES_QM, 26),
    RULE_LIST_AT(Int_List_Ops, "General", "TeamDelays", TeamDelays, RULES_TV2, 30),
    RULE_LIST_AT(Int_List_Ops, "General", "AlliedBaseDefenseCounts", AlliedBaseDefenseCounts, RULES_TV2, 34),
    RULE_LIST_AT(Int_List_Ops, "General", "SovietBaseDefenseCounts", SovietBaseDefenseCounts, RULES_TV2, 36),
    RULE_LIST_AT(Int_List_Ops, "General", "DisabledDisguiseDetectionPercent",
                 DisabledDisguiseDetectionPercent, RULES_TV2, 46),
    RULE_LIST_AT(Int_List_Ops, "General", "AIAutoDeployFrameDelay", AIAutoDeployFrameDelay, RULES_TV2, 50),
    RULE_LIST_AT(Int_List_Ops, "General", "AIPickWallDefensePercent", AIPickWallDefensePercent, RULES_TV2,
                 52),
    RULE_LIST_AT(Int_List_Ops, "General", "AIHateDelays", AIHateDelays, RULES_TV2, 78),
    RULE(Int_Ops, "General", "AIAlternateProductionCreditCutoff", AIAlternateProductionCreditCutoff, 1000,
         RULES_TV2),
    RULE(Real_Ops, "General", "AIUseTurbineUpgradeProbability", AIUseTurbineUpgradeProbability, 1.0,
         RULES_TV2),
    RULE(Bool_Ops, "General", "VeilAIBuildsWalls", VeilAIBuildsWalls, true, RULES_TV2),
    RULE(Bool_Ops, "General", "AIBuildsWalls", AIBuildsWalls, true, RULES_TV2),
    RULE_LIST_AT(Int_List_Ops, "General", "FillEarliestTeamProbability", FillEarliestTeamProbability,
                 RULES_TV2, 28),
    RULE_LIST_AT(Int_List_Ops, "General", "MinimumAIDefensiveTeams", MinimumAIDefensiveTeams, RULES_TV2, 54),
    RULE_LIST_AT(Int_List_Ops, "General", "MaximumAIDefensiveTeams", MaximumAIDefensiveTeams, RULES_TV2, 56),
    RULE_LIST_AT(Int_List_Ops, "General", "TotalAITeamCap", TotalAITeamCap, RULES_TV2, 76),
    RULE(Bool_Ops, "General", "UseMinDefenseRule", UseMinDefenseRule, true, RULES_TV2),
    RULE(Int_Ops, "General", "DissolveUnfilledTeamDelay", DissolveUnfilledTeamDelay, 5000, RULES_TV2),
    RULE_LIST_AT(Int_List_Ops, "General", "MultiplayerAICM", MultiplayerAICM, RULES_TV2, 66),
    RULE_LIST_AT(Int_List_Ops, "General", "AIVirtualPurifiers", AIVirtualPurifiers, RULES_TV2, 68),
    RULE_REFS("General", "AmerParaDropInf", AmerParaDropInf, RULES_TV2, 190),
    RULE_LIST_AT(Int_List_Ops, "General", "AmerParaDropNum", AmerParaDropNum, RULES_TV2, 192),
    RULE_REFS("General", "AllyParaDropInf", AllyParaDropInf, RULES_TV2, 194),
    RULE_LIST_AT(Int_List_Ops, "General", "AllyParaDropNum", AllyParaDropNum, RULES_TV2, 196),
    RULE_REFS("General", "SovParaDropInf", SovParaDropInf, RULES_TV2, 198),
    RULE_LIST_AT(Int_List_Ops, "General", "SovParaDropNum", SovParaDropNum, RULES_TV2, 200),
    RULE_LIST_AT(Int_List_Ops, "General", "AIIonCannonConYardValue", AIIonCannonConYardValue, RULES_TV2, 2),
    RULE_LIST_AT(Int_List_Ops, "General", "AIIonCannonWarFactoryValue", AIIonCannonWarFactoryValue, RULES_TV2,
                 4),
    RULE_LIST_AT(Int_List_Ops, "General", "AIIonCannonPowerValue", AIIonCannonPowerValue, RULES_TV2, 6),
    RULE_LIST_AT(Int_List_Ops, "General", "AIIonCannonEngineerValue", AIIonCannonEngineerValue, RULES_TV2,
                 10),
    RULE_LIST_AT(Int_List_Ops, "General", "AIIonCannonThiefValue", AIIonCannonThiefValue, RULES_TV2, 12),
    RULE_LIST_AT(Int_List_Ops, "General", "AIIonCannonHarvesterValue", AIIonCannonHarvesterValue, RULES_TV2,
                 14),
    RULE_LIST_AT(Int_List_Ops, "General", "AIIonCannonMCVValue", AIIonCannonMCVValue, RULES_TV2, 16),
    RULE_LIST_AT(Int_List_Ops, "General", "AIIonCannonAPCValue", AIIonCannonAPCValue, RULES_TV2, 18),
    RULE_LIST_AT(Int_List_Ops, "General", "AIIonCannonBaseDefenseValue", AIIonCannonBaseDefenseValue,
                 RULES_TV2, 20),
    RULE_LIST_AT(Int_List_Ops, "General", "AIIonCannonPlugValue", AIIonCannonPlugValue, RULES_TV2, 22),
    RULE_LIST_AT(Int_List_Ops, "General", "AIIonCannonHelipadValue", AIIonCannonHelipadValue, RULES_TV2, 24),
    RULE_LIST_AT(Int_List_Ops, "General", "AIIonCannonTempleValue", AIIonCannonTempleValue, RULES_TV2, 26),
    RULE(Real_Ops, "General", "CloakDelay", CloakDelay, 0.0, RULES_BOTH),
    RULE(Real_Ops, "General", "GameSpeedBias", GameSpeedBias, 1.0, RULES_BOTH),
    RULE(Real_Ops, "General", "BaseBias", BaseBias, 1.0, RULES_BOTH),
    RULE(Bool_Ops, "General", "SeparateAircraft", SeparateAircraft, false, RULES_BOTH),
    RULE(Real_Ops, "General", "BaseDefenseDelay", BaseDefenseDelay, 0.25, RULES_BOTH),
    RULE(Int_Ops, "General", "SuspendPriority", SuspendPriority, 20, RULES_BOTH),
    RULE(Real_Ops, "General", "SuspendDelay", SuspendDelay, 2.0, RULES_BOTH),
    RULE(Real_Ops, "General", "SurvivorRate", SurvivorRate, 0.5, RULES_BOTH),
    RULE(Int_Ops, "General", "AlliedSurvivorDivisor", AlliedSurvivorDivisor, 200, RULES_BOTH),
    RULE(Int_Ops, "General", "SovietSurvivorDivisor", SovietSurvivorDivisor, 100, RULES_BOTH),
    RULE(Int_Ops, "General", "ThirdSurvivorDivisor", ThirdSurvivorDivisor, 300, RULES_QM),
    RULE(Real_Ops, "General", "ReloadRate", ReloadRate, 0.05, RULES_BOTH),
    RULE(Real_Ops, "General", "BuildupTime", BuildupTime, 0.05, RULES_BOTH),
    RULE(Real_Ops, "General", "HarvesterDumpRate", HarvesterDumpRate, 0.016, RULES_BOTH),
    RULE(Int_Ops, "General", "HarvesterLoadRate", HarvesterLoadRate, 2, RULES_BOTH),
    RULE(Real_Ops, "General", "BuildSpeed", BuildSpeed, 1.0, RULES_BOTH),
    RULE(Real_Ops, "General", "DamageDelay", DamageDelay, 1.0, RULES_BOTH),
    RULE(Real_Ops, "General", "GrowthRate", GrowthRate, 2.0, RULES_BOTH),
    RULE(Real_Ops, "General", "RefundPercent", RefundPercent, 0.5, RULES_BOTH),
    RULE(Real_Ops, "General", "RepairPercent", RepairPercent, 0.25, RULES_BOTH),
    RULE(Int_Ops, "General", "RepairStep", RepairStep, 5, RULES_BOTH),
    RULE(Int_Ops, "General", "IRepairStep", IRepairStep, 1, RULES_BOTH),
    RULE(Real_Ops, "General", "RepairRate", RepairRate, 0.016, RULES_BOTH),
    RULE(Real_Ops, "General", "URepairRate", URepairRate, 0.016, RULES_BOTH),
    RULE(Real_Ops, "General", "IRepairRate", IRepairRate, 0.016, RULES_BOTH),
    RULE(Lepton_Ops, "General", "Stray", Stray, 512, RULES_BOTH),
    RULE(Lepton_Ops, "General", "RelaxedStray", RelaxedStray, 512, RULES_BOTH),
    RULE(Lepton_Ops, "General", "GuardModeStray", GuardModeStray, 0, RULES_BOTH),
    RULE(Lepton_Ops, "General", "CloseEnough", CloseEnough, 640, RULES_BOTH),
    RULE(Bool_Ops, "General", "BlendedFog", BlendedFog, true, RULES_BOTH),
    RULE(Int_Ops, "General", "AttackingAircraftSightRange", AttackingAircraftSightRange, 5, RULES_BOTH),
    RULE(Int_Ops, "General", "LeptonsPerSightIncrease", LeptonsPerSightIncrease, 50, RULES_BOTH),
    RULE(Int_Ops, "General", "VerditeTransmogrify", VerditeTransmogrify, 0, RULES_BOTH),
    RULE(Int_Ops, "General", "LightningDeferment", LightningDeferment, 250, RULES_BOTH),
    RULE(Int_Ops, "General", "LightningDamage", LightningDamage, 200, RULES_BOTH),
    RULE(Int_Ops, "General", "LightningStormDuration", LightningStormDuration, 900, RULES_BOTH),
    RULE(Int_Ops, "General", "LightningHitDelay", LightningHitDelay, 90, RULES_BOTH),
    RULE(Int_Ops, "General", "LightningScatterDelay", LightningScatterDelay, 10, RULES_BOTH),
    RULE(Int_Ops, "General", "LightningCellSpread", LightningCellSpread, 10, RULES_BOTH),
    RULE(Int_Ops, "General", "LightningSeparation", LightningSeparation, 3, RULES_BOTH),
    RULE_REF("General", "LightningWarhead", LightningWarhead, RULES_BOTH),
    RULE(Bool_Ops, "General", "LightningPrintText", LightningPrintText, true, RULES_BOTH),
    RULE(Int_Ops, "General", "ForceShieldRadius", ForceShieldRadius, 10, RULES_QM),
    RULE(Int_Ops, "General", "ForceShieldDuration", ForceShieldDuration, 400, RULES_QM),
    RULE(Int_Ops, "General", "ForceShieldBlackoutDuration", ForceShieldBlackoutDuration, 800, RULES_QM),
    RULE(Int_Ops, "General", "ForceShieldPlayFadeSoundTime", ForceShieldPlayFadeSoundTime, 50, RULES_QM),
    RULE(Bool_Ops, "General", "MutateExplosion", MutateExplosion, false, RULES_QM),
    RULE_REF("General", "PrismType", PrismType, RULES_BOTH),
    RULE(Percent_Ops, "General", "PrismSupportModifier", PrismSupportModifier, 100, RULES_BOTH),
    RULE(Int_Ops, "General", "PrismSupportMax", PrismSupportMax, 8, RULES_BOTH),
    RULE(Int_Ops, "General", "PrismSupportDelay", PrismSupportDelay, 100, RULES_BOTH),
    RULE(Int_Ops, "General", "PrismSupportDuration", PrismSupportDuration, 15, RULES_BOTH),
    RULE(Int_Ops, "General", "PrismSupportHeight", PrismSupportHeight, 300, RULES_BOTH),
    RULE(Int_Ops, "General", "V3RocketPauseFrames", V3Rocket.PauseFrames, 0, RULES_BOTH),
    RULE(Int_Ops, "General", "V3RocketTiltFrames", V3Rocket.TiltFrames, 60, RULES_BOTH),
    RULE(Real32_Ops, "General", "V3RocketPitchInitial", V3Rocket.PitchInitial, 0.0, RULES_BOTH),
    RULE(Real32_Ops, "General", "V3RocketPitchFinal", V3Rocket.PitchFinal, 1.0, RULES_BOTH),
    RULE(Real32_Ops, "General", "V3RocketTurnRate", V3Rocket.TurnRate, 0.05, RULES_BOTH),
#if TV2_EDITION_QM
    RULE(Whole_Ops, "General", "V3RocketRaiseRate", V3Rocket.RaiseRate, 1, RULES_QM),
#endif
    RULE(Real32_Ops, "General", "V3RocketAcceleration", V3Rocket.Acceleration, 0.4, RULES_BOTH),
    RULE(Int_Ops, "General", "V3RocketAltitude", V3Rocket.Altitude, 768, RULES_BOTH),
    RULE(Int_Ops, "General", "V3RocketDamage", V3Rocket.Damage, 1000, RULES_BOTH),
    RULE(Int_Ops, "General", "V3RocketEliteDamage", V3Rocket.EliteDamage, 1000, RULES_BOTH),
    RULE(Int_Ops, "General", "V3RocketBodyLength", V3Rocket.BodyLength, 256, RULES_BOTH),
    RULE(Bool_Ops, "General", "V3RocketLazyCurve", V3Rocket.LazyCurve, true, RULES_BOTH),
    RULE_REF("General", "V3RocketType", V3Rocket.Type, RULES_BOTH),
    RULE(Int_Ops, "General", "DMislPauseFrames", DMisl.PauseFrames, 10, RULES_BOTH),
    RULE(Int_Ops, "General", "DMislTiltFrames", DMisl.TiltFrames, 60, RULES_BOTH),
    RULE(Real32_Ops, "General", "DMislPitchInitial", DMisl.PitchInitial, 0.0, RULES_BOTH),
    RULE(Real32_Ops, "General", "DMislPitchFinal", DMisl.PitchFinal, 1.0, RULES_BOTH),
    RULE(Real32_Ops, "General", "DMislTurnRate", DMisl.TurnRate, 0.05, RULES_BOTH),
#if TV2_EDITION_QM
    RULE(Whole_Ops, "General", "DMislRaiseRate", DMisl.RaiseRate, 1, RULES_QM),
#endif
    RULE(Real32_Ops, "General", "DMislAcceleration", DMisl.Acceleration, 0.4, RULES_BOTH),
    RULE(Int_Ops, "General", "DMislAltitude", DMisl.Altitude, 768, RULES_BOTH),
    RULE(Int_Ops, "General", "DMislDamage", DMisl.Damage, 1000, RULES_BOTH),
    RULE(Int_Ops, "General", "DMislEliteDamage", DMisl.EliteDamage, 1000, RULES_BOTH),
    RULE(Int_Ops, "General", "DMislBodyLength", DMisl.BodyLength, 128, RULES_BOTH),
    RULE(Bool_Ops, "General", "DMislLazyCurve", DMisl.LazyCurve, false, RULES_BOTH),
    RULE_REF("General", "DMislType", DMisl.Type, RULES_BOTH),
#if TV2_EDITION_QM
    RULE(Int_Ops, "General", "CMislPauseFrames", CMisl.PauseFrames, 10, RULES_QM),
    RULE(Int_Ops, "General", "CMislTiltFrames", CMisl.TiltFrames, 30, RULES_QM),
    RULE(Real32_Ops, "General", "CMislPitchInitial", CMisl.PitchInitial, 1.0, RULES_QM),
    RULE(Real32_Ops, "General", "CMislPitchFinal", CMisl.PitchFinal, 1.0, RULES_QM),
    RULE(Real32_Ops, "General", "CMislTurnRate", CMisl.TurnRate, 1.0, RULES_QM),
    RULE(Whole_Ops, "General", "CMislRaiseRate", CMisl.RaiseRate, 1, RULES_QM),
    RULE(Real32_Ops, "General", "CMislAcceleration", CMisl.Acceleration, 0.6, RULES_QM),
    RULE(Int_Ops, "General", "CMislAltitude", CMisl.Altitude, 768, RULES_QM),
    RULE(Int_Ops, "General", "CMislDamage", CMisl.Damage, 500, RULES_QM),
    RULE(Int_Ops, "General", "CMislEliteDamage", CMisl.EliteDamage, 500, RULES_QM),
    RULE(Int_Ops, "General", "CMislBodyLength", CMisl.BodyLength, 128, RULES_QM),
    RULE(Bool_Ops, "General", "CMislLazyCurve", CMisl.LazyCurve, false, RULES_QM),
    RULE_REF("General", "CMislType", CMisl.Type, RULES_QM),
#endif
    RULE(Int_Ops, "General", "ParadropRadius", ParadropRadius, 1024, RULES_BOTH),
    RULE(Int_Ops, "General", "SpotlightMovementRadius", SpotlightMovementRadius, 2000, RULES_BOTH),
    RULE(Int_Ops, "General", "SpotlightLocationRadius", SpotlightLocationRadius, 1000, RULES_BOTH),
    RULE(Real_Ops, "General", "SpotlightSpeed", SpotlightSpeed, 0.05, RULES_BOTH),
    RULE(Real_Ops, "General", "SpotlightAcceleration", SpotlightAcceleration, 0.005, RULES_BOTH),
    RULE(Real_Ops, "General", "SpotlightAngle", SpotlightAngle, 20.0, RULES_BOTH),
    RULE(Int_Ops, "General", "SpotlightRadius", SpotlightRadius, 175, RULES_BOTH),
    RULE(Int_Ops, "General", "RevealTriggerRadius", RevealTriggerRadius, 5, RULES_BOTH),
    RULE(Real_Ops, "General", "ChargeToDrainRatio", ChargeToDrainRatio, 3.0, RULES_BOTH),
    RULE(Real_Ops, "General", "DamageToFirestormDamageCoefficient", DamageToFirestormDamageCoefficient, 0.1,
         RULES_TV2),
    RULE(Real_Ops, "General", "WallBuildSpeedCoefficient", WallBuildSpeedCoefficient, 0.5, RULES_BOTH),
    RULE(Real_Ops, "General", "ConditionYellowSparkingProbability", ConditionYellowSparkingProbability, 0.01,
         RULES_BOTH),
    RULE(Real_Ops, "General", "ConditionRedSparkingProbability", ConditionRedSparkingProbability, 0.02,
         RULES_BOTH),
    RULE(Real_Ops, "General", "AITriggerSuccessWeightDelta", AITriggerSuccessWeightDelta, 1.0, RULES_BOTH),
    RULE(Real_Ops, "General", "AITriggerFailureWeightDelta", AITriggerFailureWeightDelta, -1.0, RULES_BOTH),
    RULE(Real_Ops, "General", "AITriggerTrackRecordCoefficient", AITriggerTrackRecordCoefficient, 1.0,
         RULES_BOTH),
    RULE(Int_Ops, "General", "WeedCapacity", WeedCapacity, 0, RULES_BOTH),
#if !TV2_EDITION_QM
    RULE(Int_Ops, "General", "HarvestersPerRefinery", HarvestersPerRefinery, 2, RULES_TV2),
#endif
    RULE(Int_Ops, "General", "FlashFrameTime", FlashFrameTime, 7, RULES_BOTH),
    RULE(Int_Ops, "General", "RadarCombatFlashTime", RadarCombatFlashTime, 21, RULES_BOTH),
    RULE(Real32_Ops, "General", "RadarEventSpeed", RadarEventSpeed, 1.0, RULES_BOTH),
    RULE(Real32_Ops, "General", "RadarEventRotationSpeed", RadarEventRotationSpeed, 0.1, RULES_BOTH),
    RULE_LIST_AT(Int_List_Ops, "General", "RadarEventSuppressionDistances", RadarEventSuppressionDistances,
                 RULES_BOTH, 80),
    RULE_LIST_AT(Int_List_Ops, "General", "RadarEventVisibilityDurations", RadarEventVisibilityDurations,
                 RULES_BOTH, 82),
    RULE_LIST_AT(Int_List_Ops, "General", "RadarEventDurations", RadarEventDurations, RULES_BOTH, 84),
    RULE(Int_Ops, "General", "RadarEventMinRadius", RadarEventMinRadius, 5, RULES_BOTH),
    RULE(Real32_Ops, "General", "RadarEventColorSpeed", RadarEventColorSpeed, 0.05, RULES_BOTH),
    RULE(Int_Ops, "General", "HunterSeekerDetonateProximity", HunterSeekerDetonateProximity, 0, RULES_TV2),
    RULE(Int_Ops, "General", "HunterSeekerDescendProximity", HunterSeekerDescendProximity, 0, RULES_TV2),
    RULE(Int_Ops, "General", "HunterSeekerDescentSpeed", HunterSeekerDescentSpeed, 0, RULES_TV2),
    RULE(Int_Ops, "General", "HunterSeekerAscentSpeed", HunterSeekerAscentSpeed, 0, RULES_TV2),
    RULE(Int_Ops, "General", "HunterSeekerEmergeSpeed", HunterSeekerEmergeSpeed, 0, RULES_TV2),
    RULE(Real_Ops, "General", "MyEffectivenessCoefficientDefault", MyEffectivenessCoefficientDefault, 0.0,
         RULES_BOTH),
    RULE(Real_Ops, "General", "TargetEffectivenessCoefficientDefault", TargetEffectivenessCoefficientDefault,
         0.0, RULES_BOTH),
    RULE(Real_Ops, "General", "TargetSpecialThreatCoefficientDefault", TargetSpecialThreatCoefficientDefault,
         0.0, RULES_BOTH),
    RULE(Real_Ops, "General", "TargetStrengthCoefficientDefault", TargetStrengthCoefficientDefault, 0.0,
         RULES_BOTH),
    RULE(Real_Ops, "General", "TargetDistanceCoefficientDefault", TargetDistanceCoefficientDefault, 0.0,
         RULES_BOTH),
    RULE(Real_Ops, "General", "DumbMyEffectivenessCoefficient", DumbMyEffectivenessCoefficient, 0.0,
         RULES_BOTH),
    RULE(Real_Ops, "General", "DumbTargetEffectivenessCoefficient", DumbTargetEffectivenessCoefficient, 0.0,
         RULES_BOTH),
    RULE(Real_Ops, "General", "DumbTargetSpecialThreatCoefficient", DumbTargetSpecialThreatCoefficient, 0.0,
         RULES_BOTH),
    RULE(Real_Ops, "General", "DumbTargetStrengthCoefficient", DumbTargetStrengthCoefficient, 0.0,
         RULES_BOTH),
    RULE(Real_Ops, "General", "DumbTargetDistanceCoefficient", DumbTargetDistanceCoefficient, 0.0,
         RULES_BOTH),
    RULE(Real_Ops, "General", "EnemyHouseThreatBonus", EnemyHouseThreatBonus, 0.0, RULES_BOTH),
    RULE(Int_Ops, "General", "VeinholeMonsterStrength", VeinholeMonsterStrength, 10000, RULES_BOTH),
    RULE(Int_Ops, "General", "MaxVeinholeGrowth", MaxVeinholeGrowth, 1000, RULES_BOTH),
    RULE(Int_Ops, "General", "VeinholeGrowthRate", VeinholeGrowthRate, 100, RULES_BOTH),
    RULE(Int_Ops, "General", "VeinholeShrinkRate", VeinholeShrinkRate, 100, RULES_BOTH),
    RULE(Int_Ops, "General", "VeinDamage", VeinDamage, 2, RULES_BOTH),
    RULE_REF("General", "VeinholeTypeClass", VeinholeTypeClass, RULES_BOTH),
    RULE_REFS("General", "DefaultMirageDisguises", DefaultMirageDisguises, RULES_BOTH, 170),
    RULE(Int_Ops, "General", "InfantryBlinkDisguiseTime", InfantryBlinkDisguiseTime, 0, RULES_BOTH),
    RULE(Int_Ops, "General", "MaximumQueuedObjects", MaximumQueuedObjects, 5, RULES_BOTH),
    RULE(Int_Ops, "General", "MaxWaypointPathLength", MaxWaypointPathLength, 15, RULES_BOTH),
    RULE(Int_Ops, "General", "TreeStrength", TreeStrength, 25, RULES_BOTH),
    RULE(Real32_Ops, "General", "EngineerCaptureLevel", EngineerCaptureLevel, 1.0, RULES_BOTH),
    RULE(Frames_Ops, "General", "TalkBubbleTime", TalkBubbleTime, 300, RULES_BOTH),
    // [CrateRules]
    RULE(Bool_Ops, "CrateRules", "FreeMCV", FreeMCV, false, RULES_BOTH),
    RULE_REF("CrateRules", "WoodCrateImg", WoodCrateImg, RULES_BOTH),
    RULE_REF("CrateRules", "CrateImg", CrateImg, RULES_BOTH),
    RULE_REF("CrateRules", "WaterCrateImg", WaterCrateImg, RULES_BOTH),
    RULE(Sound_Ops, "CrateRules", "HealCrateSound", HealCrateSound, -1, RULES_BOTH),
    RULE(Int_Ops, "CrateRules", "CrateMinimum", CrateMinimum, 1, RULES_BOTH),
    RULE(Int_Ops, "CrateRules", "CrateMaximum", CrateMaximum, 255, RULES_BOTH),
    RULE(Lepton_Ops, "CrateRules", "CrateRadius", CrateRadius, 640, RULES_BOTH),
    RULE(Real_Ops, "CrateRules", "CrateRegen", CrateRegen, 10.0, RULES_BOTH),
    RULE_REF("CrateRules", "UnitCrateType", UnitCrateType, RULES_BOTH),
    RULE(Int_Ops, "CrateRules", "SoloCrateMoney", SoloCrateMoney, 2000, RULES_BOTH),
    RULE(Crate_Ops, "CrateRules", "SilverCrate", SilverCrate, CRATE_HEAL_BASE, RULES_BOTH),
    RULE(Crate_Ops, "CrateRules", "WoodCrate", WoodCrate, CRATE_MONEY, RULES_BOTH),
    RULE(Crate_Ops, "CrateRules", "WaterCrate", WaterCrate, CRATE_MONEY, RULES_BOTH),
    // [CombatDamage]; the two shapes are fetched between "IvanTimedDelay" and "IvanIconFlickerRate".
    RULE(Int_Ops, "CombatDamage", "AmmoCrateDamage", AmmoCrateDamage, 100, RULES_BOTH),
    RULE(Int_Ops, "CombatDamage", "IonCannonDamage", IonCannonDamage, 700, RULES_BOTH),
    RULE(Int_Ops, "CombatDamage", "RailgunDamageRadius", RailgunDamageRadius, 128, RULES_BOTH),
    RULE(Int_Ops, "CombatDamage", "VerditeExplosionDamage", VerditeExplosionDamage, 100, RULES_BOTH),
    RULE(Int_Ops, "CombatDamage", "VerditeStrength", VerditeStrength, 10, RULES_BOTH),
    RULE_REFS("CombatDamage", "Scorches", Scorches, RULES_BOTH, 106),
    RULE_REFS("CombatDamage", "Scorches1", Scorches1, RULES_BOTH, 108),
    RULE_REFS("CombatDamage", "Scorches2", Scorches2, RULES_BOTH, 110),
    RULE_REFS("CombatDamage", "Scorches3", Scorches3, RULES_BOTH, 112),
    RULE_REFS("CombatDamage", "Scorches4", Scorches4, RULES_BOTH, 114),
    RULE_REFS("CombatDamage", "SplashList", SplashList, RULES_BOTH, 166),
    RULE_REF("CombatDamage", "FlameDamage", FlameDamage, RULES_BOTH),
    RULE_REF("CombatDamage", "FlameDamage2", FlameDamage2, RULES_BOTH),
    RULE_REF("CombatDamage", "C4Warhead", C4Warhead, RULES_BOTH),
    RULE_REF("CombatDamage", "CrushWarhead", CrushWarhead, RULES_QM),
    RULE_REF("CombatDamage", "V3Warhead", V3Warhead, RULES_BOTH),
    RULE_REF("CombatDamage", "DMislWarhead", DMislWarhead, RULES_BOTH),
    RULE_REF("CombatDamage", "V3EliteWarhead", V3EliteWarhead, RULES_BOTH),
    RULE_REF("CombatDamage", "DMislEliteWarhead", DMislEliteWarhead, RULES_BOTH),
    RULE_REF("CombatDamage", "CMislWarhead", CMislWarhead, RULES_QM),
    RULE_REF("CombatDamage", "CMislEliteWarhead", CMislEliteWarhead, RULES_QM),
    RULE_REF("CombatDamage", "IvanWarhead", IvanWarhead, RULES_BOTH),
    RULE(Bool_Ops, "CombatDamage", "CanDetonateTimeBomb", CanDetonateTimeBomb, false, RULES_BOTH),
    RULE(Bool_Ops, "CombatDamage", "CanDetonateDeathBomb", CanDetonateDeathBomb, false, RULES_BOTH),
    RULE_REF("CombatDamage", "DeathWeapon", DeathWeapon, RULES_BOTH),
    RULE(Int_Ops, "CombatDamage", "IvanDamage", IvanDamage, 100, RULES_BOTH),
    RULE(Int_Ops, "CombatDamage", "IvanTimedDelay", IvanTimedDelay, 450, RULES_BOTH),
    RULE(Int_Ops, "CombatDamage", "IvanIconFlickerRate", IvanIconFlickerRate, 8, RULES_BOTH),
    RULE(Int_Ops, "CombatDamage", "IronCurtainDuration", IronCurtainDuration, 0, RULES_BOTH),
    RULE(Int_Ops, "CombatDamage", "PsychicRevealRadius", PsychicRevealRadius, 3, RULES_QM),
    RULE(Real32_Ops, "CombatDamage", "OccupyDamageMultiplier", OccupyDamageMultiplier, 1.0, RULES_QM),
    RULE(Real32_Ops, "CombatDamage", "OccupyROFMultiplier", OccupyROFMultiplier, 1.0, RULES_QM),
    RULE(Int_Ops, "CombatDamage", "OccupyWeaponRange", OccupyWeaponRange, 5, RULES_QM),
    RULE(Real32_Ops, "CombatDamage", "BunkerDamageMultiplier", BunkerDamageMultiplier, 1.0, RULES_QM),
    RULE(Real32_Ops, "CombatDamage", "BunkerROFMultiplier", BunkerROFMultiplier, 1.0, RULES_QM),
    RULE(Int_Ops, "CombatDamage", "BunkerWeaponRangeBonus", BunkerWeaponRangeBonus, 2, RULES_QM),
    RULE(Real32_Ops, "CombatDamage", "OpenToppedDamageMultiplier", OpenToppedDamageMultiplier, 1.0, RULES_QM),
    RULE(Int_Ops, "CombatDamage", "OpenToppedRangeBonus", OpenToppedRangeBonus, 2, RULES_QM),
    RULE(Int_Ops, "CombatDamage", "OpenToppedWarpDistance", OpenToppedWarpDistance, 5, RULES_QM),
    RULE_LIST_AT(Int_List_Ops, "CombatDamage", "OverloadCount", OverloadCount, RULES_QM, 40),
    RULE_LIST_AT(Int_List_Ops, "CombatDamage", "OverloadDamage", OverloadDamage, RULES_QM, 42),
    RULE_LIST_AT(Int_List_Ops, "CombatDamage", "OverloadFrames", OverloadFrames, RULES_QM, 44),
    RULE(Int_Ops, "CombatDamage", "MindControlAttackLineFrames", MindControlAttackLineFrames, 15, RULES_QM),
    RULE_REF("CombatDamage", "DrainAnimationType", DrainAnimationType, RULES_QM),
    RULE(Int_Ops, "CombatDamage", "DrainMoneyFrameDelay", DrainMoneyFrameDelay, 100, RULES_QM),
    RULE(Int_Ops, "CombatDamage", "DrainMoneyAmount", DrainMoneyAmount, 0, RULES_QM),
    RULE(Real32_Ops, "CombatDamage", "FallingDamageMultiplier", FallingDamageMultiplier, 1.0, RULES_QM),
    RULE(Bool_Ops, "CombatDamage", "CurrentStrengthDamage", CurrentStrengthDamage, true, RULES_QM),
    RULE_REF("CombatDamage", "ControlledAnimationType", ControlledAnimationType, RULES_QM),
    RULE_REF("CombatDamage", "PermaControlledAnimationType", PermaControlledAnimationType, RULES_QM),
    RULE_REF("CombatDamage", "IonCannonWarhead", IonCannonWarhead, RULES_BOTH),
    RULE_REF("CombatDamage", "FirestormWarhead", FirestormWarhead, RULES_TV2),
    RULE_REF("CombatDamage", "VeinholeWarhead", VeinholeWarhead, RULES_TV2),
    RULE_REF("CombatDamage", "DefaultFirestormExplosionSystem", DefaultFirestormExplosionSystem, RULES_TV2),
    RULE_REF("CombatDamage", "DefaultLargeGreySmokeSystem", DefaultLargeGreySmokeSystem, RULES_BOTH),
    RULE_REF("CombatDamage", "DefaultSmallGreySmokeSystem", DefaultSmallGreySmokeSystem, RULES_BOTH),
    RULE_REF("CombatDamage", "DefaultSparkSystem", DefaultSparkSystem, RULES_BOTH),
    RULE_REF("CombatDamage", "DefaultLargeRedSmokeSystem", DefaultLargeRedSmokeSystem, RULES_BOTH),
    RULE_REF("CombatDamage", "DefaultSmallRedSmokeSystem", DefaultSmallRedSmokeSystem, RULES_BOTH),
    RULE_REF("CombatDamage", "DefaultDebrisSmokeSystem", DefaultDebrisSmokeSystem, RULES_BOTH),
    RULE_REF("CombatDamage", "DefaultFireStreamSystem", DefaultFireStreamSystem, RULES_BOTH),
    RULE_REF("CombatDamage", "DefaultTestParticleSystem", DefaultTestParticleSystem, RULES_BOTH),
    RULE_REF("CombatDamage", "DefaultRepairParticleSystem", DefaultRepairParticleSystem, RULES_BOTH),
    RULE(Bool_Ops, "CombatDamage", "BerzerkAllowed", BerzerkAllowed, false, RULES_BOTH),
    RULE(Real_Ops, "CombatDamage", "TurboBoost", TurboBoost, 1.5, RULES_BOTH),
    RULE(Int_Ops, "CombatDamage", "AtomDamage", AtomDamage, 1000, RULES_BOTH),
    RULE(Lepton_Ops, "CombatDamage", "BallisticScatter", BallisticScatter, 256, RULES_BOTH),
    RULE(Int_Ops, "CombatDamage", "BridgeStrength", BridgeStrength, 1000, RULES_BOTH),
    RULE(Real_Ops, "CombatDamage", "C4Delay", C4Delay, 0.03, RULES_BOTH),
    RULE(Lepton_Ops, "CombatDamage", "Crush", Crush, 384, RULES_BOTH),
    RULE(Real_Ops, "CombatDamage", "ExpSpread", ExpSpread, 0.5, RULES_BOTH),
    RULE(Lepton_Ops, "CombatDamage", "FireSupress", FireSupress, 256, RULES_BOTH),
    RULE(Lepton_Ops, "CombatDamage", "HomingScatter", HomingScatter, 512, RULES_BOTH),
    RULE(Int_Ops, "CombatDamage", "MaxDamage", MaxDamage, 1000, RULES_BOTH),
    RULE(Int_Ops, "CombatDamage", "MinDamage", MinDamage, 1, RULES_BOTH),
    RULE(Bool_Ops, "CombatDamage", "VerditeExplosive", VerditeExplosive, false, RULES_BOTH),
    RULE(Bool_Ops, "CombatDamage", "PlayerAutoCrush", PlayerAutoCrush, false, RULES_BOTH),
    RULE(Bool_Ops, "CombatDamage", "PlayerReturnFire", PlayerReturnFire, false, RULES_BOTH),
    RULE(Bool_Ops, "CombatDamage", "PlayerScatter", PlayerScatter, false, RULES_BOTH),
    RULE(Bool_Ops, "CombatDamage", "TreeTargeting", TreeTargeting, false, RULES_BOTH),
    RULE(MPH_Ops, "CombatDamage", "Incoming", Incoming, 0, RULES_BOTH),
    RULE(Int_Ops, "CombatDamage", "CollapseChance", CollapseChance, 100, RULES_BOTH),
    // [Radiation]
    RULE(Int_Ops, "Radiation", "RadDurationMultiple", RadDurationMultiple, 0, RULES_BOTH),
    RULE(Int_Ops, "Radiation", "RadApplicationDelay", RadApplicationDelay, 0, RULES_BOTH),
    RULE(Int_Ops, "Radiation", "RadLevelMax", RadLevelMax, 0, RULES_BOTH),
    RULE(Int_Ops, "Radiation", "RadLevelDelay", RadLevelDelay, 0, RULES_BOTH),
    RULE(Int_Ops, "Radiation", "RadLightDelay", RadLightDelay, 0, RULES_BOTH),
    RULE(Real_Ops, "Radiation", "RadLevelFactor", RadLevelFactor, 0.0, RULES_BOTH),
    RULE(Real_Ops, "Radiation", "RadLightFactor", RadLightFactor, 0.0, RULES_BOTH),
    RULE(Real_Ops, "Radiation", "RadTintFactor", RadTintFactor, 0.0, RULES_BOTH),
    RULE(RGB_Ops, "Radiation", "RadColor", RadColor, 0x000000, RULES_BOTH),
    RULE_REF("Radiation", "RadSiteWarhead", RadSiteWarhead, RULES_BOTH),
    // [ElevationModel]
    RULE(Int_Ops, "ElevationModel", "ElevationIncrement", ElevationIncrement, 0, RULES_BOTH),
    RULE(Real_Ops, "ElevationModel", "ElevationIncrementBonus", ElevationIncrementBonus, 1.0, RULES_BOTH),
    RULE(Real_Ops, "ElevationModel", "ElevationBonusCap", ElevationBonusCap, 0.0, RULES_BOTH),
    // [WallModel]
    RULE(Bool_Ops, "WallModel", "AlliedWallTransparency", AlliedWallTransparency, false, RULES_BOTH),
    RULE(Real_Ops, "WallModel", "WallPenetratorThreshold", WallPenetratorThreshold, 0.5, RULES_BOTH),
    // [AudioVisual]; the base edition reads the art keys here that the expansion reads in [General].
    RULE(Int_Ops, "AudioVisual", "DetailMinFrameRateNormal", DetailMinFrameRateNormal, 15, RULES_BOTH),
    RULE(Int_Ops, "AudioVisual", "DetailMinFrameRateMovie", DetailMinFrameRateMovie, 20, RULES_BOTH),
    RULE(Int_Ops, "AudioVisual", "DetailBufferZoneWidth", DetailBufferZoneWidth, 5, RULES_BOTH),
    RULE_REF("AudioVisual", "UnloadingHarvester", UnloadingHarvester, RULES_TV2),
    RULE(Int_Ops, "AudioVisual", "PoseDir", PoseDir, 0, RULES_BOTH),
    RULE(Facing_Ops, "AudioVisual", "DeployDir", DeployDir, 0, RULES_QM),
    RULE_REF("AudioVisual", "DropPodPuff", DropPodPuff, RULES_BOTH),
    RULE(Int_Ops, "AudioVisual", "WaypointAnimationSpeed", WaypointAnimationSpeed, 12, RULES_BOTH),
    RULE_REF("AudioVisual", "BarrelExplode", BarrelExplode, RULES_TV2),
    RULE_REFS("AudioVisual", "BarrelDebris", BarrelDebris, RULES_TV2, 86),
    RULE_REF("AudioVisual", "BarrelParticle", BarrelParticle, RULES_TV2),
    RULE_REF("AudioVisual", "Wake", Wake, RULES_TV2),
    RULE_REF("AudioVisual", "FlamingInfantry", FlamingInfantry, RULES_TV2),
    RULE_REF("AudioVisual", "NukeTakeOff", NukeTakeOff, RULES_TV2),
    RULE_REF("AudioVisual", "InfantryHeadPop", InfantryHeadPop, RULES_TV2),
    RULE_REF("AudioVisual", "InfantryNuked", InfantryNuked, RULES_TV2),
    RULE_REF("AudioVisual", "Behind", Behind, RULES_TV2),
    RULE_REF("AudioVisual", "VeinAttack", VeinAttack, RULES_BOTH),
    RULE_REFS("AudioVisual", "DropPod", DropPod, RULES_TV2, 182),
    RULE(Sound_Ops, "AudioVisual", "DigSound", DigSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "GUIMainButtonSound", GUIMainButtonSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "GUIBuildSound", GUIBuildSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "GUITabSound", GUITabSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "GUIOpenSound", GUIOpenSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "GUICloseSound", GUICloseSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "GUIMoveOutSound", GUIMoveOutSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "GUIMoveInSound", GUIMoveInSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "GUIComboOpenSound", GUIComboOpenSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "GUIComboCloseSound", GUIComboCloseSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "GUICheckboxSound", GUICheckboxSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "ScoreAnimSound", ScoreAnimSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "CheerSound", CheerSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "DefaultChronoSound", DefaultChronoSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "StartPlanningModeSound", StartPlanningModeSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "EndPlanningModeSound", EndPlanningModeSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "CrateMoneySound", CrateMoneySound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "CrateRevealSound", CrateRevealSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "CrateFireSound", CrateFireSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "CrateArmourSound", CrateArmourSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "CrateSpeedSound", CrateSpeedSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "CrateUnitSound", CrateUnitSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "CratePromoteSound", CratePromoteSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "ImpactWaterSound", ImpactWaterSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "ImpactLandSound", ImpactLandSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "SinkingSound", SinkingSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "ChronoInSound", ChronoInSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "ChronoOutSound", ChronoOutSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "BombTickingSound", BombTickingSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "BombAttachSound", BombAttachSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "KaldorMindControlSound", KaldorMindControlSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "AddPlanningModeCommandSound", AddPlanningModeCommandSound, -1,
         RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "ExecutePlanSound", ExecutePlanSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "PlaceBeaconSound", PlaceBeaconSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "BuildingGarrisonedSound", BuildingGarrisonedSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "BuildingAbandonedSound", BuildingAbandonedSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "BuildingRepairedSound", BuildingRepairedSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "BaseUnderAttackSound", BaseUnderAttackSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "UpgradeVeteranSound", UpgradeVeteranSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "UpgradeEliteSound", UpgradeEliteSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "VoiceIFVRepair", VoiceIFVRepair, -1, RULES_QM),
    RULE(Sound_Ops, "AudioVisual", "SlavesFreeSound", SlavesFreeSound, -1, RULES_QM),
    RULE(Sound_Ops, "AudioVisual", "SlaveMinerDeploySound", SlaveMinerDeploySound, -1, RULES_QM),
    RULE(Sound_Ops, "AudioVisual", "SlaveMinerUndeploySound", SlaveMinerUndeploySound, -1, RULES_QM),
    RULE(Sound_Ops, "AudioVisual", "BunkerWallsUpSound", BunkerWallsUpSound, -1, RULES_QM),
    RULE(Sound_Ops, "AudioVisual", "BunkerWallsDownSound", BunkerWallsDownSound, -1, RULES_QM),
    RULE(Sound_Ops, "AudioVisual", "RepairBridgeSound", RepairBridgeSound, -1, RULES_QM),
    RULE(Sound_Ops, "AudioVisual", "PsychicDominatorActivateSound", PsychicDominatorActivateSound, -1,
         RULES_QM),
    RULE(Sound_Ops, "AudioVisual", "GeneticMutatorActivateSound", GeneticMutatorActivateSound, -1, RULES_QM),
    RULE(Sound_Ops, "AudioVisual", "PsychicRevealActivateSound", PsychicRevealActivateSound, -1, RULES_QM),
    RULE(Sound_Ops, "AudioVisual", "MasterMindOverloadDeathSound", MasterMindOverloadDeathSound, -1,
         RULES_QM),
    RULE(Sound_Ops, "AudioVisual", "AirstrikeAbortSound", AirstrikeAbortSound, -1, RULES_QM),
    RULE(Sound_Ops, "AudioVisual", "AirstrikeAttackVoice", AirstrikeAttackVoice, -1, RULES_QM),
    RULE(Sound_Ops, "AudioVisual", "MindClearedSound", MindClearedSound, -1, RULES_QM),
    RULE(Sound_Ops, "AudioVisual", "EnterGrinderSound", EnterGrinderSound, -1, RULES_QM),
    RULE(Sound_Ops, "AudioVisual", "LeaveGrinderSound", LeaveGrinderSound, -1, RULES_QM),
    RULE(Sound_Ops, "AudioVisual", "EnterBioReactorSound", EnterBioReactorSound, -1, RULES_QM),
    RULE(Sound_Ops, "AudioVisual", "LeaveBioReactorSound", LeaveBioReactorSound, -1, RULES_QM),
    RULE(Sound_Ops, "AudioVisual", "ActivateSound", ActivateSound, -1, RULES_QM),
    RULE(Sound_Ops, "AudioVisual", "DeactivateSound", DeactivateSound, -1, RULES_QM),
    RULE(Sound_Ops, "AudioVisual", "SpyPlaneCamera", SpyPlaneCamera, -1, RULES_QM),
    RULE(Sound_Ops, "AudioVisual", "LetsDoTheTimeWarpOutAgain", LetsDoTheTimeWarpOutAgain, -1, RULES_QM),
    RULE(Sound_Ops, "AudioVisual", "LetsDoTheTimeWarpInAgain", LetsDoTheTimeWarpInAgain, -1, RULES_QM),
    RULE(Sound_Ops, "AudioVisual", "DiskLaserChargeUp", DiskLaserChargeUp, -1, RULES_QM),
    RULE(Int_Ops, "AudioVisual", "SpyPlaneCameraFrames", SpyPlaneCameraFrames, 16, RULES_QM),
    RULE(Sound_Ops, "AudioVisual", "CreateUnitSound", CreateUnitSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "CreateInfantrySound", CreateInfantrySound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "CreateAircraftSound", CreateAircraftSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "IFVTransformSound", IFVTransformSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "PsychicSensorDetectSound", PsychicSensorDetectSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "SpySatActivationSound", SpySatActivationSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "SpySatDeactivationSound", SpySatDeactivationSound, -1, RULES_BOTH),
    RULE_REF("AudioVisual", "Dig", Dig, RULES_BOTH),
    RULE_REF("AudioVisual", "IonBlast", IonBlast, RULES_TV2),
    RULE_REF("AudioVisual", "IonBeam", IonBeam, RULES_TV2),
    RULE_REF("AudioVisual", "ChronoBeam", ChronoBeam, RULES_TV2),
    RULE_REF("AudioVisual", "ChronoBlast", ChronoBlast, RULES_TV2),
    RULE_REF("AudioVisual", "ChronoBlastDest", ChronoBlastDest, RULES_TV2),
    RULE_REF("AudioVisual", "ChronoPlacement", ChronoPlacement, RULES_TV2),
    RULE_REF("AudioVisual", "WarpIn", WarpIn, RULES_TV2),
    RULE_REF("AudioVisual", "WarpOut", WarpOut, RULES_TV2),
    RULE_REF("AudioVisual", "WarpAway", WarpAway, RULES_TV2),
    RULE_REF("AudioVisual", "ChronoSparkle1", ChronoSparkle1, RULES_TV2),
    RULE_REF("AudioVisual", "IronCurtainInvokeAnim", IronCurtainInvokeAnim, RULES_TV2),
    RULE_REF("AudioVisual", "WeaponNullifyAnim", WeaponNullifyAnim, RULES_TV2),
    RULE_REF("AudioVisual", "InfantryExplode", InfantryExplode, RULES_TV2),
    RULE_REF("AudioVisual", "AtmosphereEntry", AtmosphereEntry, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "GateUp", GateUp, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "GateDown", GateDown, -1, RULES_BOTH),
    RULE(Bool_Ops, "AudioVisual", "ShroudGrow", ShroudGrow, false, RULES_BOTH),
    RULE(Real_Ops, "AudioVisual", "ScrollMultiplier", ScrollMultiplier, 1.0, RULES_BOTH),
    RULE(Int_Ops, "AudioVisual", "ShakeScreen", ShakeScreen, 400, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "CloakSound", CloakSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "SellSound", SellSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "GameClosed", GameClosed, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "IncomingMessage", IncomingMessage, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "MessageCharTyped", MessageCharTyped, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "SystemError", SystemError, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "OptionsChanged", OptionsChanged, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "GameForming", GameForming, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "PlayerLeft", PlayerLeft, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "PlayerJoined", PlayerJoined, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "Construction", Construction, -1, RULES_BOTH),
    RULE_LIST_AT(Sound_List_Ops, "AudioVisual", "CreditTicks", CreditTicks, RULES_BOTH, 102),
    RULE(Sound_Ops, "AudioVisual", "BuildingDieSound", BuildingDieSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "BuildingSlam", BuildingSlam, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "RadarOn", RadarOn, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "RadarOff", RadarOff, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "MovieOn", MovieOn, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "MovieOff", MovieOff, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "ScoldSound", ScoldSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "TeslaCharge", TeslaCharge, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "TeslaZap", TeslaZap, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "BuildingDamageSound", BuildingDamageSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "ChuteSound", ChuteSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "GenericClick", GenericClick, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "GenericBeep", GenericBeep, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "BuildingDrop", BuildingDrop, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "StopSound", StopSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "GuardSound", GuardSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "ScatterSound", ScatterSound, -1, RULES_BOTH),
    RULE(Sound_Ops, "AudioVisual", "StormSound", StormSound, -1, RULES_BOTH),
    RULE_LIST_AT(Sound_List_Ops, "AudioVisual", "LightningSounds", LightningSounds, RULES_BOTH, 104),
    RULE(Sound_Ops, "AudioVisual", "ShellButtonSlideSound", ShellButtonSlideSound, -1, RULES_BOTH),
    RULE_REFS("AudioVisual", "TreeFire", TreeFire, RULES_BOTH, 164),
    RULE_REFS("AudioVisual", "DeadBodies", DeadBodies, RULES_TV2, 180),
    RULE_REFS("AudioVisual", "MetallicDebris", MetallicDebris, RULES_TV2, 184),
    RULE_REFS("AudioVisual", "BridgeExplosions", BridgeExplosions, RULES_TV2, 186),
    RULE_REFS("AudioVisual", "DamageFireTypes", DamageFireTypes, RULES_TV2, 208),
    RULE_REFS("AudioVisual", "WeatherConClouds", WeatherConClouds, RULES_TV2, 210),
    RULE_REFS("AudioVisual", "WeatherConBolts", WeatherConBolts, RULES_TV2, 212),
    RULE_REF("AudioVisual", "WeatherConBoltExplosion", WeatherConBoltExplosion, RULES_TV2),
    RULE_REFS("AudioVisual", "OnFire", OnFire, RULES_BOTH, 162),
    RULE_REF("AudioVisual", "Smoke", Smoke, RULES_BOTH),
    RULE_REF("AudioVisual", "Smoke", Smoke2, RULES_BOTH),
    RULE_REF("AudioVisual", "FirestormActiveAnim", FirestormActiveAnim, RULES_TV2),
    RULE_REF("AudioVisual", "FirestormIdleAnim", FirestormIdleAnim, RULES_TV2),
    RULE_REF("AudioVisual", "FirestormAirAnim", FirestormAirAnim, RULES_TV2),
    RULE_REF("AudioVisual", "FirestormGroundAnim", FirestormGroundAnim, RULES_TV2),
    RULE_REF("AudioVisual", "MoveFlash", MoveFlash, RULES_TV2),
    RULE(Int_Ops, "AudioVisual", "EliteFlashTimer", EliteFlashTimer, 100, RULES_BOTH),
    RULE_REF("AudioVisual", "Parachute", Parachute, RULES_TV2),
    RULE_REF("AudioVisual", "BombParachute", BombParachute, RULES_TV2),
    RULE_REF("AudioVisual", "SmallFire", SmallFire, RULES_BOTH),
    RULE_REF("AudioVisual", "LargeFire", LargeFire, RULES_BOTH),
    RULE(Bool_Ops, "AudioVisual", "AllyReveal", AllyReveal, true, RULES_BOTH),
    RULE(Fixed_Ops, "AudioVisual", nullptr, ConditionGreen, 1.0, RULES_BOTH),
    RULE(Real_Ops, "AudioVisual", "ConditionRed", ConditionRed, 0.5, RULES_BOTH),
    RULE(Real_Ops, "AudioVisual", "ConditionYellow", ConditionYellow, 0.5, RULES_BOTH),
    RULE(Lepton_Ops, "AudioVisual", "DropZoneRadius", DropZoneRadius, 1024, RULES_BOTH),
    RULE_REF("AudioVisual", "DropZoneAnim", DropZoneAnim, RULES_TV2),
    RULE(Bool_Ops, "AudioVisual", "EnemyHealth", EnemyHealth, true, RULES_BOTH),
    RULE(Int_Ops, "AudioVisual", "Gravity", Gravity, 3, RULES_BOTH),
    RULE(Real_Ops, "AudioVisual", "IdleActionFrequency", IdleActionFrequency, 0.083, RULES_BOTH),
    RULE(Real_Ops, "AudioVisual", "MessageDelay", MessageDelay, 0.6, RULES_BOTH),
    RULE(Real_Ops, "AudioVisual", "MovieTime", MovieTime, 0.25, RULES_BOTH),
    RULE(Bool_Ops, "AudioVisual", "NamedCivilians", NamedCivilians, false, RULES_BOTH),
    RULE(Real_Ops, "AudioVisual", "SavourDelay", SavourDelay, 0.03, RULES_BOTH),
    RULE(Real_Ops, "AudioVisual", "ShroudRate", ShroudRate, 4.0, RULES_BOTH),
    RULE(Real_Ops, "AudioVisual", "FogRate", FogRate, 0.05, RULES_BOTH),
    RULE(Real_Ops, "AudioVisual", "VeinGrowthRate", VeinGrowthRate, 1.0, RULES_BOTH),
    RULE(Real_Ops, "AudioVisual", "IceGrowthRate", IceGrowthRate, 1.0, RULES_BOTH),
    RULE(Int_Ops, "AudioVisual", "IceSolidifyFrameTime", IceSolidifyFrameTime, 500, RULES_BOTH),
    RULE_LIST_AT(Sound_List_Ops, "AudioVisual", "IceCrackSounds", IceCrackSounds, RULES_BOTH, 188),
    RULE(Real_Ops, "AudioVisual", "AmbientChangeRate", AmbientChangeRate, 0.2, RULES_BOTH),
    RULE(Real_Ops, "AudioVisual", "AmbientChangeStep", AmbientChangeStep, 0.1, RULES_BOTH),
    RULE(Real_Ops, "AudioVisual", "SpeakDelay", SpeakDelay, 2.0, RULES_BOTH),
    RULE(Real_Ops, "AudioVisual", "TimerWarning", TimerWarning, 2.0, RULES_BOTH),
    RULE(Thousandths_Ops, "AudioVisual", "ExtraUnitLight", ExtraUnitLight, 0, RULES_BOTH),
    RULE(Thousandths_Ops, "AudioVisual", "ExtraInfantryLight", ExtraInfantryLight, 0, RULES_BOTH),
    RULE(Thousandths_Ops, "AudioVisual", "ExtraAircraftLight", ExtraAircraftLight, 0, RULES_BOTH),
    RULE_REF("AudioVisual", "EMPulseSparkles", EMPulseSparkles, RULES_TV2),
    RULE(RGB_Ops, "AudioVisual", "LocalRadarColor", LocalRadarColor, 0xFFFFFF, RULES_BOTH),
    RULE(RGB_Ops, "AudioVisual", "LineTrailColorOverride", LineTrailColorOverride, 0x000000, RULES_BOTH),
    RULE(RGB_Ops, "AudioVisual", "ChronoBeamColor", ChronoBeamColor, 0x000000, RULES_BOTH),
    RULE(RGB_Ops, "AudioVisual", "MagnaBeamColor", MagnaBeamColor, 0x000000, RULES_QM),
    RULE(Int_Ops, "AudioVisual", "OreTwinkleChance", OreTwinkleChance, 50, RULES_BOTH),
    RULE_REF("AudioVisual", "OreTwinkle", OreTwinkle, RULES_TV2),
    RULE(Int_Ops, "AudioVisual", "LaserTargetColor", LaserTargetColor, 0, RULES_QM),
    RULE(Int_Ops, "AudioVisual", "IronCurtainColor", IronCurtainColor, 0, RULES_QM),
    RULE(Int_Ops, "AudioVisual", "BerserkColor", BerserkColor, 0, RULES_QM),
    RULE(Int_Ops, "AudioVisual", "ForceShieldColor", ForceShieldColor, 0, RULES_QM),
    RULE(Real32_Ops, "AudioVisual", "DirectRockingCoefficient", DirectRockingCoefficient, 1.0, RULES_QM),
    RULE(Real32_Ops, "AudioVisual", "FallBackCoefficient", FallBackCoefficient, 1.0, RULES_QM),
    // [SpecialWeapons]; every warhead then reads its own section again.
    RULE_REFS("SpecialWeapons", "HSBuilding", HSBuilding, RULES_TV2, 189),
    RULE_REF("SpecialWeapons", "NukeWarhead", NukeWarhead, RULES_BOTH),
    RULE_REF("SpecialWeapons", "NukeProjectile", NukeProjectile, RULES_BOTH),
    RULE_REF("SpecialWeapons", "NukeDown", NukeDown, RULES_BOTH),
    RULE_REF("SpecialWeapons", "MutateWarhead", MutateWarhead, RULES_QM),
    RULE_REF("SpecialWeapons", "MutateExplosionWarhead", MutateExplosionWarhead, RULES_QM),
    RULE_REF("SpecialWeapons", "EMPulseWarhead", EMPulseWarhead, RULES_BOTH),
    RULE_REF("SpecialWeapons", "EMPulseProjectile", EMPulseProjectile, RULES_BOTH),
    RULE(Lepton_Ops, nullptr, nullptr, LZSearchDistance, 8192, RULES_QM),
};

#if TV2_EDITION_QM
// One bit of the row's edition mask. Rows marked RULES_BOTH carry both bits and so pass In_Edition
// in either build.
constexpr unsigned char THIS_EDITION = RULES_QM;
#else
constexpr unsigned char THIS_EDITION = RULES_TV2;
#endif

#if TV2_EDITION_QM
// Returns the first row of a section for this edition, which is enough for [ColorAdd], as one row
// covers the whole section. For a section with many keys the answer would be just the first of
// them.
RulesMember const* Find_Row(char const* section) {
    for (RulesMember const& row : MEMBERS) {
        // The null test comes first because the row for LZSearchDistance has no section, and
        // strcmp must not be given a null pointer.
        if (row.Section != nullptr && row.In_Edition() && std::strcmp(row.Section, section) == 0) return &row;
    }
    // Initialize uses the result without a test, relying on the ColorAdd row being in the table
    // for this edition.
    return nullptr;
}
#endif

// The values of the entries of a type-list section, each up to `size` - 1 characters; the keys
// say nothing. True when the section has an entry.
// Room for `more` records at once: grown by its step alone, a list of thousands would be copied
// again every ten records.
template <class T> void Make_Room_For(DynamicVectorClass<T*>& list, int more) {
    // Compares the free slots with the need and grows once to the exact size: with 95 of 100 slots
    // used and 20 more expected, the list is resized to 115. A list with room enough is left
    // alone. The names may turn out to be known already, so the room is an upper bound and not a
    // promise.
    if (list.Length() - list.Count() < more) list.Resize(list.Count() + more);
}

// Creates the types a section names, without reading their settings; Objects does that later, when
// the other names are known too. `list` serves to reserve room here. The new records are not added
// to it by this function, as Find_Or_Make's result is dropped, so putting them on the global lists
// is left to T.
template <class T>
bool Register_Types(HXINIClass const& ini, char const* section, DynamicVectorClass<T*>& list, int size = 32) {
    INIClass::INISection const* found = ini.Find_Section(section);
    // Lets an overlay file leave out the list sections it does not extend.
    if (found == nullptr) return false;
    int const entries = ini.Entry_Count(section);
    Make_Room_For(list, entries);
    // A new type takes a place in the lists of its base classes as well as in its own, so these
    // are enlarged by the same number. The steps below do so according to what T derives from.
    Make_Room_For(AbstractTypes, entries);
    // if constexpr decides at compile time, so a type that is not an object type, such as a
    // warhead, costs nothing here.
    if constexpr (std::is_base_of_v<ObjectTypeClass, T>) Make_Room_For(ObjectTypeClass::ObjectTypes, entries);
    if constexpr (std::is_base_of_v<TechnoTypeClass, T>) Make_Room_For(TechnoTypes, entries);
    // Techno and animation types are also tracked for the pointers that name them.
    if constexpr (std::is_base_of_v<TechnoTypeClass, T> || std::is_same_v<T, AnimTypeClass>)
        Make_Room_For(AbstractTypePtrTracker, entries);
    bool any = false;
    for (INIClass::INIEntry const* entry = found->EntryList.First(); entry->Is_Valid();
         entry = entry->Next()) {
        any = true;
        char buffer[128];
        // The read is limited to the smaller of `size` and the buffer. With the default of 32, a
        // name of 40 characters is cut to 31 and a terminator, and the cut name is what gets
        // registered. An empty value is skipped, as it would make a type without a name.
        if (ini.Get_String(section, entry->Name, "", buffer, std::min(size, int(sizeof buffer))) > 0) {
            // Looks the name up first, so a name listed twice, or listed again in an overlay file,
            // gives one type and keeps its earlier position in the list.
            T::Find_Or_Make(buffer);
        }
    }
    // True as soon as one entry was met, even if its value was empty or named a type already
    // known.
    return any;
}

// Every record reads its section, from the first; records made meanwhile read theirs too.
template <class T> void Read_Each(DynamicVectorClass<T*>& list, HXINIClass& ini) {
    // Count is asked again on each turn and the list is indexed afresh, because Read_INI may make
    // further records of the same kind. Those are appended and reached later in this same loop. An
    // iterator or a saved count would miss them, or would break when the list's storage moves.
    for (int i = 0; i < list.Count(); ++i) list[i]->Read_INI(ini);
}

// Deletes every record, first to last. They leave the list together before they die: deleting the
// first of thousands one by one would move all the others each time.
template <class T> void Delete_All(DynamicVectorClass<T*>& list) {
    // The pointers are copied out because the list must be empty before the first destructor runs,
    // and after that nothing else here would still hold them.
    std::vector<T*> dying;
    dying.reserve(size_t(list.Count()));
    for (int i = 0; i < list.Count(); ++i) dying.push_back(list[i]);
    // Sets the list's count to zero without deleting the records. From here until the loop ends,
    // the list no longer shows records that are half gone.
    list.Reset_Active();
    // A destructor that looks for its own record in the list will not find it, so T's destructor
    // must tolerate that.
    for (T* record : dying) delete record;
}

template <class T>
void Collect_Types(std::unordered_set<AbstractTypeClass const*>& dying, DynamicVectorClass<T*> const& list) {
    // The derived pointer is converted to its base as it goes in, so later lookups must also be
    // made with a base pointer to match.
    for (int i = 0; i < list.Count(); ++i) dying.insert(list[i]);
}

// The types of the lists, about to die together.
template <class... L> std::unordered_set<AbstractTypeClass const*> Types_Of(L const&... lists) {
    // Must be called before any of the lists is emptied, as it reads them. It collects addresses
    // and leaves the records alone. Lists of different element types can be passed together, since
    // the set holds the common base.
    std::unordered_set<AbstractTypeClass const*> dying;
    (Collect_Types(dying, lists), ...);
    return dying;
}

} // namespace

// A row can belong to one edition or to both. Where the editions read a key in different places,
// MEMBERS has a row for each and this test picks one, so a member is not read twice.
bool RulesMember::In_Edition() const {
    return (Editions & THIS_EDITION) != 0;
}

// Gives the whole table, the other edition's rows included. Code that walks it must ask In_Edition
// itself where that matters, as Read_Section and Saved_Lists do.
std::span<RulesMember const> RulesClass::Members() {
    return std::span<RulesMember const>(MEMBERS);
}

// Lists the members that need a stream of their own, in the order of their save numbers. That
// order is independent of the table's, which follows the reading order of the files, so rows can
// be moved in MEMBERS without changing it. Changing a save number does change it.
DynamicVectorClass<RulesMember const*> RulesClass::Saved_Lists() {
    DynamicVectorClass<RulesMember const*> lists;
    for (RulesMember const& row : MEMBERS) {
        // The edition test matters for lists that have two rows, such as TeamDelays with number 30
        // in both: without it, the list would appear twice.
        if (row.SaveList != 0 && row.In_Edition()) lists.Add(&row);
    }
    // The vector's elements lie side by side, so plain pointers serve as iterators.
    // AIIonCannonConYardValue with number 2 comes out ahead of TotalAITeamCap with 76, although
    // the table has them the other way round.
    std::stable_sort(&lists[0], &lists[0] + lists.Count(),
                     [](RulesMember const* a, RulesMember const* b) { return a->SaveList < b->SaveList; });
    return lists;
}

// Reads a list whose entries stand for levels, such as one per difficulty, without trusting the
// file to give enough of them. The last entry stands in for those that are missing: with three
// entries, index 5 gives the third and index -1 the first.
int RulesClass::List_Entry(TypeList<int> const& list, int index) {
    // Must come before the clamp: with no entries the upper bound would be -1, below the lower
    // one, which std::clamp does not allow.
    if (list.Count() == 0) return 0;
    return list[std::clamp(index, 0, list.Count() - 1)];
}

// Rows of the other edition first, so that a member both editions carry takes this edition's default.
RulesClass::RulesClass() {
    // The first pass takes the rows for which In_Edition is false, the second those for which it
    // is true. The last write wins, so this edition's default stands. Resetting the other
    // edition's rows as well leaves no member of the table without a value, even if nothing in
    // this build reads it.
    for (int pass = 0; pass < 2; ++pass) {
        for (RulesMember const& row : MEMBERS) {
            if (row.In_Edition() == (pass == 1)) row.Ops->Reset(row, row.At(*this));
        }
    }
    // These three have no row in the table, so the loop above does not reach them. A new member
    // without a row must be set here as well, or it starts with an undefined value.
    BombCursor = nullptr;
    ChronoSpark = nullptr;
    DeployCommandSound = -1;
}

// Applies none of the table's defaults, unlike the constructor above, which writes through every
// row.
RulesClass::RulesClass(NoInitClass const&) {}

// Has no work of its own. The types that the references and lists name are not deleted here;
// Initialize deletes those through the global lists.
RulesClass::~RulesClass() {}

// Applies one section of one file. The matching rows run in table order, which is the section's
// reading order, so a row that depends on an earlier one must stay below it. Two rows may share a
// key: Smoke and Smoke2 both read "Smoke" and both get its type.
bool RulesClass::Read_Section(HXINIClass const& ini, char const* section) {
    // Decides whether the readers run at all. That matters for the ones that act even without
    // their key, such as the drop-pod angle with its limits or ConditionGreen with its fixed
    // value.
    if (ini.Find_Section(section) == nullptr) return false;
    for (RulesMember const& row : MEMBERS) {
        // Both texts come from this code and not from the file, so an exact comparison is enough.
        // The rows without a section are passed over and keep their default.
        if (row.Section != nullptr && row.In_Edition() && std::strcmp(row.Section, section) == 0) {
            // At turns the row into an address in this object, and the reader writes straight to
            // it.
            row.Ops->Read(row, row.At(*this), ini);
        }
    }
    // Means that the section was there, not that one of its keys was.
    return true;
}

// Starts the rules afresh from the main file: colour schemes and types are destroyed first, then
// the files are laid over one another, each able to override what came before. The order is the
// main file, the language file, the colour table of the main file again and last the game mode's
// file. The scalar members are not reset here, so a key that no file names keeps the value it had
// before the call.
void RulesClass::Initialize(HXINIClass& ini) {
    // 1. Colour schemes and the palette scheme library.
    while (ColorSchemes.Count() > 0) {
        // The loop copes with both kinds of destructor: one that takes the scheme off the list and
        // one that does not. If the count has not changed after the delete, the dead pointer is
        // removed by hand. Without that step, the second kind would be deleted again without end.
        int const count = ColorSchemes.Count();
        delete ColorSchemes[0];
        if (ColorSchemes.Count() == count) ColorSchemes.Delete_Index(0);
    }
    ColorSchemes.Clear();
    // The library must be emptied with the schemes, because Color_Schemes compares its count with
    // a fixed limit. Entries left from an earlier load would use up part of that allowance.
    SchemeLibrary_Free();

    // 2. Every type and house; the sides stay and are found again by name.
    {
        // Lives to the end of this block and so spans all the deletions below. It is given the
        // full set of dying types beforehand, while the lists are still intact; moving it below a
        // Delete_All would leave that list's types out of the set. A type list added to the
        // deletions belongs in this set too.
        AbstractTypesLeaving const leaving(Types_Of(
            TeamTypes, TaskForces, ScriptTypes, OverlayTypes, SmudgeTypes, TerrainTypes, InfantryTypes,
            UnitTypes, AircraftTypes, BulletTypes, BuildingTypes, SuperWeaponTypes, AnimTypes, Weapons,
            Warheads, VoxelAnimTypes, ParticleTypes, ParticleSystemTypes, HouseTypes, Verdites));
        // Team types go before the task forces and scripts, so the records that combine others are
        // gone before their parts.
        Delete_All(TeamTypes);
        Delete_All(TaskForces);
        Delete_All(ScriptTypes);
        Delete_All(OverlayTypes);
        Delete_All(SmudgeTypes);
        Delete_All(TerrainTypes);
        Delete_All(Verdites);
        Delete_All(InfantryTypes);
        Delete_All(UnitTypes);
        Delete_All(AircraftTypes);
        Delete_All(BulletTypes);
        Delete_All(BuildingTypes);
        Delete_All(SuperWeaponTypes);
        Delete_All(AnimTypes);
        Delete_All(Weapons);
        Delete_All(Warheads);
        Delete_All(VoxelAnimTypes);
        Delete_All(ParticleTypes);
        Delete_All(ParticleSystemTypes);
        // Houses go before the country types below. They are not in the set above, as that one
        // holds types and a house is not a type.
        Delete_All(Houses);
        Delete_All(HouseTypes);
    }

    // 3. to 5.
    Heap_Maximums(ini);
    // The main file has to be complete before the overlays: they may refer to types it registers,
    // and they give only the keys they change.
    Addition(ini);
#if TV2_EDITION_QM
    // Addition has just read [ColorAdd] from the main file, and this clears it again. The language
    // file may then set colours of its own, and the main file's section is read once more further
    // down, overwriting as many slots as it has entries. The reset is needed because the reader
    // does not clear the slots beyond its last entry.
    RulesMember const* color_add = Find_Row("ColorAdd");
    color_add->Ops->Reset(*color_add, color_add->At(*this));
#endif

    // 6. The language rules, when their digest holds; otherwise nothing more is read.
    HXFileClass language(LANGUAGE_RULES);
    // Having no such file is normal: the step is skipped and the later ones still run.
    if (language.Is_Available()) {
        HXINIClass language_ini;
        // The second argument asks for the digest to be checked, and a result of 2 or more is
        // treated as a failed check. Lower results go on to Addition.
        if (language_ini.Load(language, true) >= 2) {
            std::fprintf(stderr, "rules: %s: digest missing or wrong; the rest of the rules is not read\n",
                         LANGUAGE_RULES);
            return;
        }
        // The overlay goes through the same steps as the main file, so it can add types, sides and
        // colours as well as change single keys. Existing types read their sections again from it.
        Addition(language_ini);
    }

    // 7. and 8.
#if TV2_EDITION_QM
    Read_ColorAdd(ini);
#endif
    // Skirmish passes this test as well as the network games; the campaign alone is shut out.
    // Running last, the mode's file has the final say over the keys it names.
    if (Session.Type != GAME_NORMAL && Session.GameMode != nullptr) {
        // A mode may have no file of its own, and GetINI then gives null.
        if (HXINIClass* mode_ini = Session.GameMode->GetINI()) Addition(*mode_ini);
    }
}

// Applies one file in two halves. The first half registers names from the list sections, the
// second reads settings that refer to them, so a reference in [General] can find a building listed
// in the same file. Moving a reader above the registration of a type it names would break that.
// The function runs once per file, and a section that the file lacks leaves the earlier state in
// place.
bool RulesClass::Addition(HXINIClass& ini) {
    Color_Schemes(ini);
#if TV2_EDITION_QM
    Read_ColorAdd(ini);
#endif
    // Countries come before the sides, as Do_Sides turns country names into indices and then
    // writes the side back into each country.
    Do_HouseTypes(ini);
    Do_Sides(ini);
    Do_OverlayTypes(ini);
    Do_SuperWeaponTypes(ini);
    // Here and in the lines below, types are created without their settings; what a warhead or
    // building does is read later, in Objects.
    Do_WarheadTypes(ini);
    Do_SmudgeTypes(ini);
    Do_TerrainTypes(ini);
    Do_BuildingTypes(ini);
    Do_VehicleTypes(ini);
    Do_AircraftTypes(ini);
    Do_InfantryTypes(ini);
    Do_AnimTypes(ini);
    Do_VoxelAnimTypes(ini);
    Do_ParticleTypes(ini);
    Do_ParticleSystemTypes(ini);

    // From here on the settings are read. The types registered above exist by now, but their own
    // sections are still unread until Objects runs.
    Jumpjet_Controls(ini);
    MPlayer(ini);
    AI(ini);
    Powerups(ini);
    Land_Types(ini);
    IQ(ini);
    // Runs ahead of Objects, so the general settings are in place when the types read their own
    // sections. Code in this step must not rely on a type's settings from the same file.
    General(ini);
    // The types read their sections here. The readers after this line can look at finished types,
    // those before it at names only.
    Objects(ini);
    Difficulty(ini);
    Crate_Rules(ini);
    Combat_Damage(ini);
    Radiation(ini);
    Elevation_Model(ini);
    Wall_Model(ini);
    Audio_Visual_Rules(ini);
    // Stays behind Objects: the warheads have read their sections once by then, and they read them
    // again after this section.
    Special_Weapons(ini);

    VerditeClass::Process(ini);
    // The campaign and skirmish count as single-player here, in contrast to Initialize, where
    // skirmish takes the game mode's file.
    bool const multiplayer = Session.Type != GAME_NORMAL && Session.Type != GAME_SKIRMISH;
    // The result is that of the command bar alone. The results of the steps above are dropped, so
    // a false return does not mean that the rules went unread.
    return Read_AdvancedCommandBar(ini, multiplayer);
}

// Called from Initialize and not from Addition, so [Maximums] counts in the main file only; the
// language and game-mode files cannot change Players through it.
bool RulesClass::Heap_Maximums(HXINIClass const& ini) {
    Read_Section(ini, "Maximums");
    return true;
}

// Lets each known type read its own section. The order of the passes matters, since reading one
// type may create another: a record added to a list whose pass is still to come is read there,
// while one added to a list already finished is not read in this call.
bool RulesClass::Objects(HXINIClass& ini) {
    Read_Each(HouseTypes, ini);
    Read_Each(SuperWeaponTypes, ini);
    // Animations take their settings from the art file and not from the file passed in, so
    // Load_Art_INI must have run before the first Addition. Each overlay makes them read the same
    // art again.
    Read_Each(AnimTypes, ArtINI);
    // The four kinds that carry weapons come before the weapons, and the weapons before the
    // projectiles and warheads. A weapon that first appears while a unit reads its section is
    // therefore still reached by a later pass.
    Read_Each(BuildingTypes, ini);
    Read_Each(AircraftTypes, ini);
    Read_Each(UnitTypes, ini);
    Read_Each(InfantryTypes, ini);
    Read_Each(Weapons, ini);
    Read_Each(BulletTypes, ini);
    Read_Each(Warheads, ini);
    // Waits until weapons, projectiles and warheads have read their settings. Done inside the
    // weapons' pass, it would run while the projectiles still held old values.
    for (int i = 0; i < Weapons.Count(); ++i) Weapons[i]->Init_Max_Speed();
#if !TV2_EDITION_QM
    // Made in the base edition alone, and after the weapons are settled. It runs over all
    // buildings in a loop of its own, so no building is worked out while another is still unread.
    for (int i = 0; i < BuildingTypes.Count(); ++i) BuildingTypes[i]->Calculate_Base_Defense_Values();
#endif
    Read_Each(TerrainTypes, ini);
    Read_Each(SmudgeTypes, ini);
    Read_Each(OverlayTypes, ini);
    Read_Each(ParticleTypes, ini);
    Read_Each(ParticleSystemTypes, ini);
    Read_Each(VoxelAnimTypes, ini);
    // The mission controls form a fixed array and not a list, so there is nothing to register.
    // Each one gets its mission number before it reads, because a reader may use that number to
    // know which mission it stands for.
    for (int i = 0; i < MISSION_COUNT; ++i) {
        MissionControl[i].Mission = MissionType(i);
        MissionControl[i].Read_INI(ini);
    }
    return true;
}

// A country is a HouseTypeClass record: the section's name and the list's name differ. Like the
// functions below, it returns false when the section is missing or empty, and Addition does not
// look at the result.
bool RulesClass::Do_HouseTypes(HXINIClass const& ini) {
    return Register_Types(ini, "Countries", HouseTypes);
}
bool RulesClass::Do_OverlayTypes(HXINIClass const& ini) {
    return Register_Types(ini, "OverlayTypes", OverlayTypes);
}
bool RulesClass::Do_SuperWeaponTypes(HXINIClass const& ini) {
    return Register_Types(ini, "SuperWeaponTypes", SuperWeaponTypes);
}
// The section lists warheads so that they exist before the weapons are read. A warhead missing
// from it can still come into being when another type names it.
bool RulesClass::Do_WarheadTypes(HXINIClass const& ini) {
    return Register_Types(ini, "Warheads", Warheads);
}
bool RulesClass::Do_SmudgeTypes(HXINIClass const& ini) {
    return Register_Types(ini, "SmudgeTypes", SmudgeTypes);
}
bool RulesClass::Do_TerrainTypes(HXINIClass const& ini) {
    return Register_Types(ini, "TerrainTypes", TerrainTypes);
}
bool RulesClass::Do_BuildingTypes(HXINIClass const& ini) {
    return Register_Types(ini, "BuildingTypes", BuildingTypes);
}
// Vehicles live in UnitTypes; there is no separate list under the section's name.
bool RulesClass::Do_VehicleTypes(HXINIClass const& ini) {
    return Register_Types(ini, "VehicleTypes", UnitTypes);
}
bool RulesClass::Do_AircraftTypes(HXINIClass const& ini) {
    return Register_Types(ini, "AircraftTypes", AircraftTypes);
}
bool RulesClass::Do_InfantryTypes(HXINIClass const& ini) {
    return Register_Types(ini, "InfantryTypes", InfantryTypes);
}
// Takes the names from the rules file, while the settings of these animations come from the art
// file in Objects.
bool RulesClass::Do_AnimTypes(HXINIClass const& ini) {
    return Register_Types(ini, "Animations", AnimTypes);
}
bool RulesClass::Do_VoxelAnimTypes(HXINIClass const& ini) {
    return Register_Types(ini, "VoxelAnims", VoxelAnimTypes);
}
bool RulesClass::Do_ParticleTypes(HXINIClass const& ini) {
    return Register_Types(ini, "Particles", ParticleTypes);
}
// Runs after the particles are registered, so both sets of names are known when Objects reads
// their sections, particles first.
bool RulesClass::Do_ParticleSystemTypes(HXINIClass const& ini) {
    return Register_Types(ini, "ParticleSystems", ParticleSystemTypes);
}

// Unlike the registration functions above, this one lets each team read its settings at once, so
// whatever a team refers to must be known beforehand. Addition does not call it; team lists are
// read separately from the rules.
bool RulesClass::Do_TeamTypes(HXINIClass& ini) {
    static char const TEAMS[] = "Teams";
    INIClass::INISection const* found = ini.Find_Section(TEAMS);
    // False here means that the section is absent; the return at the end is also false when it is
    // present without entries.
    if (found == nullptr) return false;
    bool any = false;
    for (INIClass::INIEntry const* entry = found->EntryList.First(); entry->Is_Valid();
         entry = entry->Next()) {
        any = true;
        char buffer[128];
        // An entry with an empty value still counts for the result, but makes no team.
        if (ini.Get_String(TEAMS, entry->Name, "", buffer, sizeof buffer) == 0) continue;
        // A team that already exists is found by name and reads its section again, so a second
        // file can change it. The test skips names for which no team could be had.
        if (TeamTypeClass* team = TeamTypeClass::Find_Or_Make(buffer)) team->Read_INI(ini);
    }
    return any;
}

// In this section the key is the side's name and the value is its list of countries, the reverse
// of the type lists, where the keys say nothing. Each entry finds or makes its side, stores the
// cleaned list and then writes the side's index into each country, so both directions agree.
bool RulesClass::Do_Sides(HXINIClass const& ini) {
    static char const SIDES[] = "Sides";
    INIClass::INISection const* found = ini.Find_Section(SIDES);
    if (found == nullptr) return false;
    bool any = false;
    Debug_Line("Processing sides.\n");
    int position = 0;
    for (INIClass::INIEntry const* entry = found->EntryList.First(); entry->Is_Valid();
         entry = entry->Next(), ++position) {
        any = true;
        // A negative index means that the side is new. Initialize keeps old sides, so on a later
        // load the names are found again and their indices stay the same.
        int index = SideClass::From_Name(entry->Name);
        // The new side is not added to Sides here: its constructor has to do it, and the check
        // further down confirms that it did. If not, the index stays -1.
        SideClass* side = index >= 0 ? Sides[index] : new SideClass(entry->Name);
        // The side's present list is the fallback. It holds country indices, and Initialize makes
        // the countries anew, so such a list fits only if the countries come back in the same
        // order.
        TypeList<int> listed = ini.Get_House_List(SIDES, entry->Name, side->Houses);
        // "<random>" is the random choice of a country, none of them: it joins no side.
        for (int i = 0; i < listed.Count();) {
            // Negative entries are not positions in HouseTypes. They are taken out here so that
            // they are not stored in the side; the index moves on only when an entry is kept, as a
            // deletion pulls the next one into its place.
            if (listed[i] >= 0) {
                ++i;
                continue;
            }
            std::fprintf(stderr, "rules: [Sides] %s names \"<random>\", which is no country; left out\n",
                         entry->Name);
            listed.Delete_Index(i);
        }
        side->Houses = listed;
        // A new side is the last of the list; searching for it would make thousands quadratic.
        if (index < 0) index = Sides.Count() > 0 && Sides[Sides.Count() - 1] == side ? Sides.Count() - 1 : -1;
        // The number printed is the entry's place in this section, which may differ from the
        // side's index in Sides when an overlay file names just some of them.
        Debug_Line("Side %d: %s \n", position, side->IDName);
        for (int i = 0; i < side->Houses.Count(); ++i) {
            int const house = side->Houses[i];
            // Guards the array access below: an index from the list may lie beyond the countries
            // that exist now.
            if (house < 0 || house >= HouseTypes.Count()) continue;
            // A country holds a single side, so if two sides name it, the later entry wins. The
            // earlier side still keeps the country in its own list.
            HouseTypes[house]->Side = index;
            Debug_Line("  %s\n", HouseTypes[house]->IDName);
        }
    }
    return any;
}

// Passes over a section that is missing, so that level keeps what it had; true is returned either
// way. A section that is present is read in full, with fixed defaults for its missing keys.
bool RulesClass::Difficulty(HXINIClass const& ini) {
    Read_Section(ini, "Easy");
    Read_Section(ini, "Normal");
    Read_Section(ini, "Difficult");
    return true;
}

// Reads a section into a record the caller owns, outside the table and the rules object. The
// section can have any name, and if it is missing the record is left untouched, so the caller
// should fill it beforehand.
void RulesClass::Difficulty_Get(HXINIClass const& ini, DifficultyClass& out, char const* section) {
    Read_Difficulty_Section(ini, out, section);
}

// Adds the section's movie names to the global list, leaving out those it already has. It does not
// clear the list, so a second file adds to the first. Addition does not call it.
bool RulesClass::Do_Movies(HXINIClass const& ini) {
    static char const MOVIES[] = "Movies";
    INIClass::INISection const* found = ini.Find_Section(MOVIES);
    if (found == nullptr) return false;
    // The names listed so far, folded to one case: VQ_From_Name's answer for thousands of movies
    // without a search of the list for each.
    auto folded = [](char const* name) {
        std::string text(name);
        // The cast to unsigned char is needed because tolower is undefined for negative values,
        // which a plain char can hold for letters outside ASCII.
        for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    std::unordered_set<std::string> listed;
    for (int i = 0; i < Movies.Count(); ++i) {
        // Null slots in the list are stepped over, since building a std::string from a null
        // pointer is undefined.
        if (Movies[i] != nullptr) listed.insert(folded(Movies[i]));
    }
    for (INIClass::INIEntry const* entry = found->EntryList.First(); entry->Is_Valid();
         entry = entry->Next()) {
        // Names are cut to 31 characters. The comparison below works on the cut text, so two names
        // that agree in their first 31 characters count as one.
        char buffer[32];
        if (ini.Get_String(MOVIES, entry->Name, "<none>", buffer, sizeof buffer) == 0) continue;
        // "<none>" is never found, so each is listed.
        if (strcasecmp(buffer, "<none>") != 0 && !listed.insert(folded(buffer)).second) continue;
        // The buffer is reused on the next turn, so the list needs a copy of its own. It is
        // allocated with strdup and therefore has to be released with free and not delete.
        char* copy = strdup(buffer);
        // Ownership passes to the list when Add_Read succeeds; if it refuses, the copy is released
        // here. A failed strdup drops the name and the loop goes on.
        if (copy != nullptr && !Movies.Add_Read(copy)) std::free(copy);
    }
    return true;
}

// Registers each colour in the scheme library and makes the two schemes that belong to it.
// Addition calls it first, ahead of the countries, so a colour can be found by name once they are
// read.
bool RulesClass::Color_Schemes(HXINIClass const& ini) {
    static char const COLORS[] = "Colors";
    // Each colour costs two schemes with their drawers, tens of kilobytes: a file naming tens of
    // thousands would take gigabytes. Real files name a few dozen.
    constexpr int MAX_COLOURS = 512;
    INIClass::INISection const* found = ini.Find_Section(COLORS);
    if (found == nullptr) return false;
    for (INIClass::INIEntry const* entry = found->EntryList.First(); entry->Is_Valid();
         entry = entry->Next()) {
        // The count is that of the whole library and not of this section, so colours from the main
        // file use up room that a later overlay would need. The test sits at the head of the loop:
        // with 511 entries one more is taken, with 512 the loop stops, even if the next name is
        // one the library already holds.
        if (SchemeLibrary_Count() >= MAX_COLOURS) {
            std::fprintf(stderr, "rules: [%s] names more than %d colours: the rest are not read\n", COLORS,
                         MAX_COLOURS);
            break;
        }
        // A colour that cannot be read falls back to zero in all three parts and is still
        // registered under its name.
        HSVClass colour = ini.Get_HSVClass(COLORS, entry->Name, HSVClass(0, 0, 0));
        SchemeLibrary_Add(entry->Name, colour);
        // The two calls differ in their last argument alone, and a scheme that already exists for
        // the name is found again, so reading the section twice does not pile up schemes.
        ColorScheme::Find_Or_Make(entry->Name, colour, SchemePalette, GamePalette, 1);
        ColorScheme::Find_Or_Make(entry->Name, colour, SchemePalette, GamePalette, 53);
    }
    return true;
}

// A name for the table's row, so that Initialize can read this section once more without running
// Addition again. The colours fill the table from its first slot on each call.
bool RulesClass::Read_ColorAdd(HXINIClass const& ini) {
    return Read_Section(ini, "ColorAdd");
}

// Must be called before an object is destroyed, so that no reference in the rules outlives it. All
// rows are visited, those of the other edition too, because the test costs little and a pointer
// left anywhere would be just as dangling. A member with two rows is cleaned twice, which does no
// harm.
void RulesClass::Detach(AbstractClass const* object, bool) {
    // Without this, a null object would match the null entries of the type lists and delete them.
    if (object == nullptr) return;
    for (RulesMember const& row : MEMBERS) {
        // Plain numbers, colours and index lists have no detach function and are passed over.
        if (row.Ops->Detach != nullptr) row.Ops->Detach(row.At(*this), object);
    }
}

// Adds up the digests of the main rules, each game mode's file and the cooperative campaign file,
// so a difference in one of them changes the number that peers compare. The digests of art and
// computer players are separate, which lets a mismatch be traced to its file.
int RulesClass::Get_Rule_Unique_ID() {
    // Before a rules file has been chosen the pointer is null and counts as 0. The sum is kept
    // unsigned because it may overflow: unsigned arithmetic wraps in a defined way, signed does
    // not, and the peers have to arrive at the same bits.
    unsigned sum = RuleINI != nullptr ? unsigned(RuleINI->Get_Unique_ID()) : 0u;
    int const modes = MultiplayerGameMode::GetModeCount();
    // Modes are numbered from 1, so the loop includes the count itself. Gaps in the numbering and
    // modes without a file add nothing.
    for (int number = 1; number <= modes; ++number) {
        MultiplayerGameMode* mode = MultiplayerGameMode::Get(number);
        if (mode == nullptr) continue;
        if (HXINIClass* mode_ini = mode->GetINI()) sum += unsigned(mode_ini->Get_Unique_ID());
    }
    // A campaign file that cannot be loaded adds 0, which gives the same sum as leaving it out.
    sum += Coop_Camp_Unique_ID();
    return int(sum);
}

// Answers for what ArtINI holds at the moment of the call, so the art file has to be loaded before
// peers compare.
int RulesClass::Get_Art_Unique_ID() {
    return ArtINI.Get_Unique_ID();
}

int RulesClass::Get_AI_Unique_ID() {
    return AIINI.Get_Unique_ID();
}

// Objects reads the animations from ArtINI, so this has to come before the rules are applied.
void RulesClass::Load_Art_INI() {
    // Emptied first, so that a section missing from the new file does not live on from the old
    // one.
    ArtINI.Clear();
    HXFileClass file(ART_FILE);
    // Loaded without the digest check that the language file gets, and the result is not looked
    // at: if the file cannot be read, ArtINI stays as the failed load left it.
    ArtINI.Load(file, false, false);
}

// Works the digest out once per run and then answers from the cache, so the file is not read again
// each time peers compare. A change to the file after the first call goes unnoticed until the flag
// is cleared.
unsigned Coop_Camp_Unique_ID() {
    if (CoopCampDigestDone) return CoopCampDigest;
    HXINIClass ini;
    HXFileClass file(COOP_CAMPAIGN_FILE);
    // 0 means that nothing was loaded, and the digest then keeps its starting value of 0.
    if (ini.Load(file, false, false) != 0) CoopCampDigest = unsigned(ini.Get_Unique_ID());
    // Set after a failed load as well, so a missing file is looked for once and not on each call.
    CoopCampDigestDone = true;
    return CoopCampDigest;
}
