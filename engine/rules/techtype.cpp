// Techno types: the member table and what it drives (construction, the reading of the rules and
// art keys with the computed steps, the dropping of dying types, the saved lists and their
// pointer fix-ups, the CRC), the costs and build rules, placement, weapons, turrets and palettes.
#include "rules/techtype.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>
#include <type_traits>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bullet.h"
#include "combat/bullettype.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/animtype.h"
#include "effects/psystype.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/fastmath.h"
#include "foundation/fatal.h"
#include "foundation/globals.h"
#include "graphics/scheme.h"
#include "graphics/vanimtype.h"
#include "graphics/voxel.h"
#include "houses/house.h"
#include "locomotion/loco.h"
#include "map/cell.h"
#include "map/map.h"
#include "objects/tracker.h"
#include "rules/bound.h"
#include "rules/rules.h"
#include "save/savemap.h"
#include "save/swizzle.h"
#include "session/session.h"
#include "sound/voc.h"
#include "units/airctype.h"
#include "units/infatype.h"
#include "units/unittype.h"
#include "originalsave.h"
#include "winerror.h"

namespace {

// Room for a 24-character stem, a key suffix such as "BarrelThickness" or an extension.
constexpr size_t NAME_SIZE = 64;

// The table hands members about as bare addresses, so each reset, reader, feeder and list helper
// turns the address back into a type here. Nothing checks the match: T has to be the exact type of
// the member named in the row, or the call reads and writes the wrong bytes. When a member changes
// its type, its row must change its ops with it.
template <class T> T& As(void* place) {
    return *static_cast<T*>(place);
}
template <class T> T const& As(void const* place) {
    return *static_cast<T const*>(place);
}

// Copies at most size - 1 characters and then writes the terminator, so the result is a proper
// string even when it is cut. With size 8 and a nine-letter name, seven letters are copied and
// to[7] becomes the terminator. size counts the terminator and must be at least 1, since size - 1
// would wrap around at 0. The two buffers must not overlap because of memcpy.
void Copy_Text(char* to, size_t size, char const* from) {
    size_t const length = strnlen(from, size - 1);
    std::memcpy(to, from, length);
    to[length] = '\0';
}

// ---- numbers and flags ----

template <class T> void Reset_Number(TechnoMember const& row, void* place) {
    // A row keeps its default as a double whatever the kind, and it is converted here to the
    // member's own type. A 32-bit integer survives that exactly: BuildLimit's 2147483647 comes
    // back unchanged. For a bool any value but 0 gives true.
    As<T>(place) = T(row.Default);
}

// The member goes to the CRC engine under its own static type, which picks the engine's overload.
// Giving a row another T can therefore change the sum even when the value stays the same.
template <class T> void Feed_Number(void const* place, CRCEngine& crc) {
    crc(As<T>(place));
}

// Reads the enumeration as an int, which covers exactly its bytes because Enum_Ops refuses an
// enumeration of any other size.
void Feed_Enum(void const* place, CRCEngine& crc) {
    crc(As<int>(place));
}

void Read_Int(TechnoMember const& row, void* place, HXINIClass const& ini, char const* section) {
    int& value = As<int>(place);
    // The current value is passed as the default, so a key the section lacks leaves the member as
    // the constructor or an earlier reading set it. This is what lets a type be read several
    // times, each time changing just the keys given. Most readers below follow the same pattern;
    // those that cannot use a marker value instead.
    value = ini.Get_Int(section, row.Key, value);
}

void Read_Bool(TechnoMember const& row, void* place, HXINIClass const& ini, char const* section) {
    bool& value = As<bool>(place);
    value = ini.Get_Bool(section, row.Key, value);
}

void Read_Real(TechnoMember const& row, void* place, HXINIClass const& ini, char const* section) {
    double& value = As<double>(place);
    value = ini.Get_Float(section, row.Key, value);
}

void Read_Real32(TechnoMember const& row, void* place, HXINIClass const& ini, char const* section) {
    float& value = As<float>(place);
    // The float is widened for the default and narrowed again afterwards. That round trip is
    // exact, so an absent key leaves the member bit for bit as it was.
    value = float(ini.Get_Float(section, row.Key, value));
}

void Read_Sbyte(TechnoMember const& row, void* place, HXINIClass const& ini, char const* section) {
    signed char& value = As<signed char>(place);
    // Keeps the low eight bits and reads them as a signed number: 200 becomes -56 and 256 becomes
    // 0. A negative default survives the mask, since -3 turns into 0xFD and back into -3.
    value = static_cast<signed char>(ini.Get_Int(section, row.Key, value) & 0xFF);
}

void Feed_Sbyte(void const* place, CRCEngine& crc) {
    // The cast hands the value over as a plain char. A signed char left as it is would be promoted
    // to int when the overload is chosen, which is why this kind does not use Feed_Number.
    crc(static_cast<char>(As<signed char>(place)));
}

void Read_Lepton(TechnoMember const& row, void* place, HXINIClass const& ini, char const* section) {
    int& value = As<int>(place);
    value = ini.Get_Lepton(section, row.Key, value);
}

// Degrees in the file; -1 keeps the member.
void Read_Angle(TechnoMember const& row, void* place, HXINIClass const& ini, char const* section) {
    // The member holds radians and the file degrees, so the member cannot serve as the default
    // here: an absent key would convert it a second time and shrink it at each reading. Hence the
    // marker -1, which also means that an angle of exactly -1 degree cannot be given. A key of 20
    // is stored as about 0.349.
    double const degrees = ini.Get_Float(section, row.Key, -1.0);
    if (degrees != -1.0) As<double>(place) = degrees * (M_PI / 180.0);
}

void Reset_Angle(TechnoMember const& row, void* place) {
    // Rows state their default in degrees, as the file does. PitchAngle's 20 becomes about 0.349
    // and RollAngle's 30 about 0.524.
    As<double>(place) = row.Default * (M_PI / 180.0);
}

// A percentage of full speed, clamped to 0 to 100 and kept as 0 to 255; -1 keeps the member.
void Read_MPH(TechnoMember const& row, void* place, HXINIClass const& ini, char const* section) {
    // The member is on the 0 to 255 scale and the key is in percent, so the old value cannot be
    // the default; it would be scaled again at each reading. Just -1 keeps the member, while
    // another negative such as -5 is clamped to 0.
    int percent = ini.Get_Int(section, row.Key, -1);
    if (percent == -1) return;
    percent = std::clamp(percent, 0, 100);
    // Multiplies by about 2.56 in fixed point: 0x147B00 is 1342208, and the shift by 19 divides by
    // 524288. 50 gives 67110400 >> 19 = 128; 100 gives 256, which the minimum brings down to 255.
    // The clamp has to come first, for a percentage of 1600 would already overflow the 32-bit
    // product.
    As<int>(place) = std::min((percent * 0x147B00) >> 19, 255);
}

void Read_Speed_Type(TechnoMember const& row, void* place, HXINIClass const& ini, char const* section) {
    SpeedType& value = As<SpeedType>(place);
    value = ini.Get_SpeedType(section, row.Key, value);
}

void Read_Category(TechnoMember const& row, void* place, HXINIClass const& ini, char const* section) {
    CategoryType& value = As<CategoryType>(place);
    value = ini.Get_CategoryType(section, row.Key, value);
}

void Read_MZone(TechnoMember const& row, void* place, HXINIClass const& ini, char const* section) {
    MZoneType& value = As<MZoneType>(place);
    value = ini.Get_MZoneType(section, row.Key, value);
}

void Read_Pip_Scale(TechnoMember const& row, void* place, HXINIClass const& ini, char const* section) {
    PipScaleType& value = As<PipScaleType>(place);
    value = ini.Get_PipScaleType(section, row.Key, value);
}

void Read_Scan(TechnoMember const& row, void* place, HXINIClass const& ini, char const* section) {
    int& value = As<int>(place);
    value = ini.Get_VHPScan(section, row.Key, value);
}

void Read_Owners(TechnoMember const& row, void* place, HXINIClass const& ini, char const* section) {
    int& value = As<int>(place);
    value = ini.Get_Owners(section, row.Key, value);
}

// A sound the sound list lacks leaves the member as it was.
void Read_Sound(TechnoMember const& row, void* place, HXINIClass const& ini, char const* section) {
    char buffer[128];
    // An absent or empty key ends the reading here, and a name that is not found ends it below. So
    // this reader can replace a sound but cannot take one away.
    if (ini.Get_String(section, row.Key, "", buffer, sizeof buffer) == 0) return;
    int const sound = VocClass::FindIndex(buffer);
    if (sound != -1) As<int>(place) = sound;
}

// Builds the function table for a plain number, where only the reader and the type differ. Numbers
// hold no pointers and travel with the object's image, so their detach, fix-up and list columns
// stay null.
template <class T>
constexpr TechnoMemberOps Number_Ops(TechnoKind kind, decltype(TechnoMemberOps::Read) read) {
    // The columns are filled by position: kind, reset, read, detach, feed, fix-up, save, load,
    // size, empty, count, type-at. A column put in the middle of TechnoMemberOps shifts each of
    // these tables, and several neighbours could still compile with the wrong function in place,
    // so check them all after such a change.
    return {kind,    Reset_Number<T>, read,    nullptr, Feed_Number<T>,
            nullptr, nullptr,         nullptr, nullptr, nullptr};
}

constexpr TechnoMemberOps Int_Ops = Number_Ops<int>(TECHNO_INT, Read_Int);
constexpr TechnoMemberOps Bool_Ops = Number_Ops<bool>(TECHNO_BOOL, Read_Bool);
constexpr TechnoMemberOps Real_Ops = Number_Ops<double>(TECHNO_REAL, Read_Real);
constexpr TechnoMemberOps Real32_Ops = Number_Ops<float>(TECHNO_REAL32, Read_Real32);
// Written out rather than made by Number_Ops because its feeder is not the plain one; see
// Feed_Sbyte.
constexpr TechnoMemberOps Sbyte_Ops{TECHNO_SBYTE, Reset_Number<signed char>,
                                    Read_Sbyte,   nullptr,
                                    Feed_Sbyte,   nullptr,
                                    nullptr,      nullptr,
                                    nullptr,      nullptr};
constexpr TechnoMemberOps Lepton_Ops = Number_Ops<int>(TECHNO_LEPTON, Read_Lepton);
// Only the reset and the reader know about degrees. The CRC takes the stored radians as an
// ordinary double.
constexpr TechnoMemberOps Angle_Ops{TECHNO_ANGLE, Reset_Angle, Read_Angle, nullptr, Feed_Number<double>,
                                    nullptr,      nullptr,     nullptr,    nullptr, nullptr};
constexpr TechnoMemberOps MPH_Ops = Number_Ops<int>(TECHNO_MPH, Read_MPH);
constexpr TechnoMemberOps Owners_Ops = Number_Ops<int>(TECHNO_OWNERS, Read_Owners);
constexpr TechnoMemberOps Sound_Ops = Number_Ops<int>(TECHNO_SOUND, Read_Sound);
constexpr TechnoMemberOps Scan_Ops = Number_Ops<int>(TECHNO_SCAN, Read_Scan);

template <class E> void Reset_Enum(TechnoMember const& row, void* place) {
    // The default travelled through the table as a double; the int in between gives back the
    // enumerator's own number, for example for SPEED_NONE.
    As<E>(place) = E(int(row.Default));
}

template <class E> constexpr TechnoMemberOps Enum_Ops(TechnoKind kind, decltype(TechnoMemberOps::Read) read) {
    // Feed_Enum reads these members as an int. An enumeration with a smaller underlying type would
    // make it read past the member, so such a type is refused when compiling.
    static_assert(sizeof(E) == sizeof(int));
    return {kind, Reset_Enum<E>, read, nullptr, Feed_Enum, nullptr, nullptr, nullptr, nullptr, nullptr};
}

constexpr TechnoMemberOps Speed_Type_Ops = Enum_Ops<SpeedType>(TECHNO_SPEED_TYPE, Read_Speed_Type);
constexpr TechnoMemberOps Category_Ops = Enum_Ops<CategoryType>(TECHNO_CATEGORY, Read_Category);
constexpr TechnoMemberOps MZone_Ops = Enum_Ops<MZoneType>(TECHNO_MZONE, Read_MZone);
constexpr TechnoMemberOps Pip_Scale_Ops = Enum_Ops<PipScaleType>(TECHNO_PIP_SCALE, Read_Pip_Scale);

// ---- records ----

// Only the identifier of a registered locomotor class is taken: a mod or map must not make the
// game create some other class.
void Read_Locomotor(TechnoMember const& row, void* place, HXINIClass const& ini, char const* section) {
    char text[128];
    // The text is fetched before the identifier for two reasons: an absent or empty key leaves the
    // member alone without a message, and a refused value can be quoted in the message as it was
    // written.
    if (ini.Get_String(section, row.Key, "", text, sizeof text) == 0) return;
    CLSID& value = As<CLSID>(place);
    // Text that is no identifier reads as the null one, which no locomotor has.
    CLSID const read = ini.Get_CLSID(section, row.Key, CLSID{});
    if (LocomotionClass::Is_Locomotor_Class(read)) {
        value = read;
    } else {
        std::fprintf(stderr, "techno: %s: Locomotor %s is no locomotor class; the old one is kept\n", section,
                     text);
    }
}

void Reset_Locomotor(TechnoMember const&, void* place) {
    // An identifier does not fit the row's numeric default, so the 0 in the Locomotor row is
    // ignored and the default class is named here instead.
    As<CLSID>(place) = LocomotionClass::CLSIDs::Teleport;
}

void Feed_Locomotor(void const* place, CRCEngine& crc) {
    // Feeds the raw bytes of the whole identifier, not a number made from it.
    crc(place, int(sizeof(CLSID)));
}

void Read_Point(TechnoMember const& row, void* place, HXINIClass const& ini, char const* section) {
    TPoint3D<int>& value = As<TPoint3D<int>>(place);
    value = ini.Get_Point(section, row.Key, value);
}

void Read_Offset(TechnoMember const& row, void* place, HXINIClass const& ini, char const* section) {
    // Differs from Read_Point just in the INI call that parses the key. Both kinds share one
    // member type and one reset, so the row's ops decide how the text is understood.
    TPoint3D<int>& value = As<TPoint3D<int>>(place);
    value = ini.Get_Offset(section, row.Key, value);
}

void Reset_Point(TechnoMember const&, void* place) {
    // The row's default is not used for points; whatever stands there, the member starts at the
    // origin.
    As<TPoint3D<int>>(place) = TPoint3D<int>(0, 0, 0);
}

void Read_Abilities(TechnoMember const& row, void* place, HXINIClass const& ini, char const* section) {
    AbilityFlagsType& value = As<AbilityFlagsType>(place);
    value = ini.Get_Abilities(section, row.Key, value);
}

void Reset_Abilities(TechnoMember const&, void* place) {
    std::fill(std::begin(As<AbilityFlagsType>(place).Flag), std::end(As<AbilityFlagsType>(place).Flag),
              false);
}

// The travel and the three frame counts under one key prefix ("Turret", "Barrel").
void Read_Recoil(TechnoMember const& row, void* place, HXINIClass const& ini, char const* section) {
    // The row's key is a prefix and is never looked up by itself. For the row "Turret" the keys
    // read are TurretTravel, TurretCompressFrames, TurretHoldFrames and TurretRecoverFrames, each
    // with the present value as its fallback. The frame counts go in through their setters and the
    // travel is written directly.
    TurretControl& recoil = As<TurretControl>(place);
    char key[NAME_SIZE];
    std::snprintf(key, sizeof key, "%sTravel", row.Key);
    recoil.Travel = ini.Get_Int(section, key, recoil.Travel);
    std::snprintf(key, sizeof key, "%sCompressFrames", row.Key);
    recoil.Set_Compress_Frames(ini.Get_Int(section, key, recoil.CompressFrames));
    std::snprintf(key, sizeof key, "%sHoldFrames", row.Key);
    recoil.Set_Hold_Frames(ini.Get_Int(section, key, recoil.HoldFrames));
    std::snprintf(key, sizeof key, "%sRecoverFrames", row.Key);
    recoil.Set_Recover_Frames(ini.Get_Int(section, key, recoil.RecoverFrames));
}

void Reset_Recoil(TechnoMember const&, void* place) {
    // The constructor used for loading does not run the resets and writes these same values by
    // itself. Keep the two places equal.
    As<TurretControl>(place) = TurretControl{2, 1, 1, 1, false};
}

constexpr TechnoMemberOps Locomotor_Ops{TECHNO_LOCOMOTOR, Reset_Locomotor, Read_Locomotor, nullptr,
                                        Feed_Locomotor,   nullptr,         nullptr,        nullptr,
                                        nullptr,          nullptr};
// This kind has no feeder, and Compute_CRC calls the feeder without a test. A row with such ops
// must therefore keep its crc number at 0; the same holds for the other tables here whose feed
// column is null.
constexpr TechnoMemberOps Point_Ops{TECHNO_POINT, Reset_Point, Read_Point, nullptr, nullptr,
                                    nullptr,      nullptr,     nullptr,    nullptr, nullptr};
constexpr TechnoMemberOps Offset_Ops{TECHNO_OFFSET, Reset_Point, Read_Offset, nullptr, nullptr,
                                     nullptr,       nullptr,     nullptr,     nullptr, nullptr};
constexpr TechnoMemberOps Abilities_Ops{TECHNO_ABILITIES, Reset_Abilities, Read_Abilities, nullptr, nullptr,
                                        nullptr,          nullptr,         nullptr,        nullptr, nullptr};
constexpr TechnoMemberOps Recoil_Ops{TECHNO_RECOIL, Reset_Recoil, Read_Recoil, nullptr, nullptr,
                                     nullptr,       nullptr,      nullptr,     nullptr, nullptr};

// ---- arrays and art ----

// Each entry of an array of integers.
template <size_t N> void Reset_Ints(TechnoMember const& row, void* place) {
    // place is the address of the array and so of its first entry; N has to be the member's real
    // length. TurretWeapon starts as all -1 this way, the two stage arrays as all 0.
    std::fill_n(static_cast<int*>(place), N, int(row.Default));
}

template <size_t N> void Reset_Points(TechnoMember const&, void* place) {
    std::fill_n(static_cast<TPoint3D<int>*>(place), N, TPoint3D<int>(0, 0, 0));
}

template <size_t N> void Reset_Text(TechnoMember const&, void* place) {
    // Clears the whole buffer and not just its first character, so no indefinite bytes remain
    // behind the terminator.
    std::memset(place, 0, N);
}

template <class T> void Reset_Null(TechnoMember const&, void* place) {
    As<T*>(place) = nullptr;
}

// There is no reader here: a computed step or other code fills such arrays. Read_INI would call a
// null pointer if it took one of these rows for a plain key, so they are listed with SET, which
// gives them step 0.
template <size_t N>
constexpr TechnoMemberOps Ints_Ops{TECHNO_INTS, Reset_Ints<N>, nullptr, nullptr, nullptr,
                                   nullptr,     nullptr,       nullptr, nullptr, nullptr};
template <size_t N>
constexpr TechnoMemberOps Points_Ops{TECHNO_POINTS, Reset_Points<N>, nullptr, nullptr, nullptr,
                                     nullptr,       nullptr,         nullptr, nullptr, nullptr};
template <size_t N>
constexpr TechnoMemberOps Text_Ops{TECHNO_TEXT, Reset_Text<N>, nullptr, nullptr, nullptr,
                                   nullptr,     nullptr,       nullptr, nullptr, nullptr};
constexpr TechnoMemberOps Shape_Ops{
    TECHNO_SHAPE, Reset_Null<ShapeSet const>, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
    nullptr};
constexpr TechnoMemberOps Schemes_Ops{TECHNO_SCHEMES, Reset_Null<DynamicVectorClass<ColorScheme*>>,
                                      nullptr,        nullptr,
                                      nullptr,        nullptr,
                                      nullptr,        nullptr,
                                      nullptr,        nullptr};

// ---- weapon slots ----

template <size_t N> void Reset_Weapons(TechnoMember const&, void* place) {
    // An empty slot has no weapon, a firing offset at the origin, no barrel and an unlocked
    // turret.
    std::fill_n(static_cast<WeaponDataStruct*>(place), N, WeaponDataStruct{nullptr, {0, 0, 0}, 0, 0, false});
}

template <size_t N> void Detach_Weapons(void* place, AbstractClass const* object) {
    WeaponDataStruct* slots = static_cast<WeaponDataStruct*>(place);
    for (size_t i = 0; i < N; ++i) {
        // Both sides are compared as AbstractClass addresses, since the same object can have a
        // different address when seen through a derived class. The search goes on after a match
        // because one weapon may fill several slots. A matching slot is emptied in place and the
        // others do not move up, for the slot number has a meaning of its own.
        if (static_cast<AbstractClass const*>(slots[i].WeaponType) == object) slots[i].WeaponType = nullptr;
    }
}

template <size_t N> void Fix_Up_Weapons(AbstractClass const* owner, void* place) {
    WeaponDataStruct* slots = static_cast<WeaponDataStruct*>(place);
    // The slots lie inside the object itself, so the owner is passed along with each one. The list
    // kinds below differ in this: their elements come from the stream.
    for (size_t i = 0; i < N; ++i) Swizzle_Saved(owner, slots[i].WeaponType);
}

template <size_t N>
constexpr TechnoMemberOps Weapons_Ops{
    TECHNO_WEAPONS,    Reset_Weapons<N>, nullptr, Detach_Weapons<N>, nullptr,
    Fix_Up_Weapons<N>, nullptr,          nullptr, nullptr,           nullptr};

// ---- lists ----

template <class L> void Reset_List(TechnoMember const&, void* place) {
    As<L>(place).Clear();
}

template <class L> void Feed_Count(void const* place, CRCEngine& crc) {
    // Only the number of entries goes into the sum. Feeding the entries as well would change the
    // sum of each type that has such a list.
    crc(As<L>(place).Count());
}

template <class L> HRESULT Save_List(void const* place, IStream* stream) {
    return As<L>(place).Save(stream);
}

template <class L> bool Load_List(void* place, IStream* stream) {
    return As<L>(place).Load(stream);
}

// Four bytes of count, then four per number and eight per address.
template <class L> int List_Size(void const* place) {
    // A list of three numbers takes 4 + 3 * 4 = 16 bytes and a list of three pointers 4 + 3 * 8 =
    // 28. The size of an address is fixed at eight and does not follow the pointer size of the
    // build. The element's type comes from an unevaluated expression, so an empty list is not
    // indexed. GetSizeMax adds these figures up, and they must match what Save_List writes.
    L const& list = As<L>(place);
    int const element = std::is_pointer_v<std::remove_reference_t<decltype(list[0])>> ? 8 : 4;
    return 4 + list.Count() * element;
}

template <class L> void Empty_List(void* place) {
    As<L>(place).Clear();
}

void Read_Int_List(TechnoMember const& row, void* place, HXINIClass const& ini, char const* section) {
    TypeList<int>& list = As<TypeList<int>>(place);
    // The list is both the fallback and the target: without the key it is assigned its own
    // contents, and with the key the result takes the place of the whole list.
    list = ini.Get_IntList(section, row.Key, list);
}

void Read_Sound_List(TechnoMember const& row, void* place, HXINIClass const& ini, char const* section) {
    TypeList<int>& list = As<TypeList<int>>(place);
    list = HXINIClass::Get_VocType_List(ini, section, row.Key, list);
}

void Read_Prerequisites(TechnoMember const& row, void* place, HXINIClass const& ini, char const* section) {
    TypeList<int>& list = As<TypeList<int>>(place);
    // The entries are stored as numbers and not as pointers to the building types. That is why
    // prerequisites need no fix-up after a load and no detaching when a building type dies.
    list = HXINIClass::Get_BuildingType_List(ini, section, row.Key, list);
}

template <class L> int List_Count(void const* place) {
    return As<L>(place).Count();
}

// For lists of plain integers. All the stream columns are filled, since the entries live outside
// the object and must be written separately; detach, fix-up and type-at stay null because no entry
// is an address.
constexpr TechnoMemberOps Number_List_Ops(TechnoKind kind, decltype(TechnoMemberOps::Read) read) {
    using L = TypeList<int>;
    return {kind,         Reset_List<L>, read,         nullptr,       Feed_Count<L>, nullptr,
            Save_List<L>, Load_List<L>,  List_Size<L>, Empty_List<L>, List_Count<L>, nullptr};
}

constexpr TechnoMemberOps Int_List_Ops = Number_List_Ops(TECHNO_INT_LIST, Read_Int_List);
constexpr TechnoMemberOps Sound_List_Ops = Number_List_Ops(TECHNO_SOUND_LIST, Read_Sound_List);
constexpr TechnoMemberOps Prerequisite_Ops = Number_List_Ops(TECHNO_PREREQUISITES, Read_Prerequisites);

// ---- type references ----

template <class T> struct Reference {
    static void Read(TechnoMember const& row, void* place, HXINIClass const& ini, char const* section) {
        // The present pointer is the fallback, so a later reading without the key keeps the
        // reference.
        As<T*>(place) = TGet_Class(ini, section, row.Key, As<T*>(place));
    }
    static void Detach(void* place, AbstractClass const* object) {
        // Types may be destroyed while others still point at them. Clearing the pointer here keeps
        // a later use from reaching a dead object.
        if (static_cast<AbstractClass const*>(As<T*>(place)) == object) As<T*>(place) = nullptr;
    }
    // The pointer came back as part of the owner's image and holds an address of the run that
    // saved it, so it is handed over with its owner to be replaced.
    static void Fix_Up(AbstractClass const* owner, void* place) { Swizzle_Saved(owner, As<T*>(place)); }
    static constexpr TechnoMemberOps Table{TECHNO_TYPE, Reset_Null<T>, Read,    Detach,  nullptr,
                                           Fix_Up,      nullptr,       nullptr, nullptr, nullptr};
};

// Left undefined on purpose of the match: only lists of pointers to const types have a body below,
// so a REFS row on any other member type does not compile.
template <class L> struct Reference_List;
template <class T> struct Reference_List<TypeList<T const*>> {
    using L = TypeList<T const*>;
    static void Read(TechnoMember const& row, void* place, HXINIClass const& ini, char const* section) {
        L& list = As<L>(place);
        list = TGet_TypeList<T const>(ini, section, row.Key, list);
    }
    // A list may name a type more than once: every entry goes, the others keep their order.
    static void Detach(void* place, AbstractClass const* object) {
        L& list = As<L>(place);
        // The index moves on only when nothing was removed, because a removal brings the next
        // entry into the same place. With A B B C and B leaving: at 1 the first B goes and the
        // list is A B C, at 1 the second goes and it is A C, then C is passed and the loop ends.
        // Advancing each time would skip the second B.
        for (int i = 0; i < list.Count();) {
            if (static_cast<AbstractClass const*>(list[i]) == object) {
                list.Delete_Index(i);
            } else {
                ++i;
            }
        }
    }
    // Elements read from the stream hold the addresses they were saved under.
    static void Fix_Up(AbstractClass const*, void* place) {
        L& list = As<L>(place);
        // The addresses of the list's own elements are handed to the swizzler. The list must not
        // grow or move its storage until they have been resolved, or the new pointers would be
        // written to the old place.
        for (int i = 0; i < list.Count(); ++i)
            Swizzler.Swizzle(reinterpret_cast<void**>(const_cast<T**>(&list[i])));
    }
    // The index is not checked; it must lie between 0 and one less than the list's count.
    static AbstractTypeClass const* Type_At(void const* place, int index) { return As<L>(place)[index]; }
    static constexpr TechnoMemberOps Table{TECHNO_TYPE_LIST, Reset_List<L>, Read,          Detach,
                                           Feed_Count<L>,    Fix_Up,        Save_List<L>,  Load_List<L>,
                                           List_Size<L>,     Empty_List<L>, List_Count<L>, Type_At};
};

// A hook row has no member, so there is nothing to reset, detach, feed or save. The walks over the
// table skip it by its null Place, and Read_INI tests for its function before anything else.
constexpr TechnoMemberOps Hook_Ops{TECHNO_HOOK, nullptr, nullptr, nullptr, nullptr,
                                   nullptr,     nullptr, nullptr, nullptr, nullptr};

// ---- the computed steps ----

// One line per reading of a type whose numbers ask for more slots than the type has.
void Clamp_Count(TechnoTypeClass const& type, char const* key, int& value, int limit) {
    // Only the upper end is limited. A negative count passes, and the loops that run from 1 up to
    // the count then do nothing. The limit is written back into the member, so the loops and the
    // later steps that use it as a bound stay inside the arrays.
    if (value <= limit) return;
    std::fprintf(stderr, "techno: %s: %s %d is more than the %d the type holds; %d are used\n", type.IDName,
                 key, value, limit, limit);
    value = limit;
}

void Bound_Debris(TechnoTypeClass& type, HXINIClass& ini) {
    // The order of the four steps gives 0 <= MinDebris <= MaxDebris <= BOUND_MADE_AT_ONCE whatever
    // the file said. A minimum of 5 with a maximum of 3 raises the maximum to 5; a minimum of -2
    // with a maximum of -1 makes both 0.
    type.MinDebris = std::max(type.MinDebris, 0);
    type.MaxDebris = std::max(type.MaxDebris, type.MinDebris);
    type.MaxDebris =
        Bound_Int(ini, type.IDName, "MaxDebris", type.MaxDebris, 0, BOUND_MADE_AT_ONCE, "techno");
    // The upper bound may just have lowered the maximum below the minimum, so the minimum is
    // brought down once more.
    type.MinDebris = std::min(type.MinDebris, type.MaxDebris);
}

// Sight walks the cells around the object: beyond the largest map there is nothing to see, and
// below none it sees nothing.
void Bound_Sight(TechnoTypeClass& type, HXINIClass& ini) {
    type.Sight = Bound_Int(ini, type.IDName, "Sight", type.Sight, 0, MapClass::MAP_CELL_W, "techno");
}

void Bound_Spawns(TechnoTypeClass& type, HXINIClass& ini) {
    // A hook works on what the member holds at its place in the table, so this one has to stand
    // after the SpawnsNumber key. Placed earlier it would bound the previous value and let the new
    // one through.
    type.SpawnsNumber =
        Bound_Int(ini, type.IDName, "SpawnsNumber", type.SpawnsNumber, 0, BOUND_MADE_AT_ONCE, "techno");
}

void Read_Weapons(TechnoTypeClass& type, HXINIClass& ini) {
    // The clamps come before all else because WeaponCount is used as an index limit for Weapon and
    // EliteWeapon, here and again in Read_Firing_Offsets.
    Clamp_Count(type, "TurretCount", type.TurretCount, TechnoTypeClass::WEAPON_SLOTS);
    Clamp_Count(type, "WeaponCount", type.WeaponCount, TechnoTypeClass::WEAPON_SLOTS);
    char const* section = type.IDName;
    // A type with at least one turret names its weapons by number, and any other type has a
    // primary and a secondary. TurretCount only picks the scheme; WeaponCount says how many are
    // read. With TurretCount 1 and WeaponCount 3, Weapon1 to Weapon3 go into slots 0 to 2 and
    // EliteWeapon1 to EliteWeapon3 into the same slots of the elite set.
    if (type.TurretCount >= 1) {
        char key[NAME_SIZE];
        for (int i = 1; i <= type.WeaponCount; ++i) {
            WeaponTypeClass*& weapon = type.Weapon[i - 1].WeaponType;
            std::snprintf(key, sizeof key, "Weapon%d", i);
            weapon = TGet_Class(ini, section, key, weapon);
            WeaponTypeClass*& elite = type.EliteWeapon[i - 1].WeaponType;
            std::snprintf(key, sizeof key, "EliteWeapon%d", i);
            elite = TGet_Class(ini, section, key, elite);
        }
    } else if (!type.ClearAllWeapons) {
        // Primary is slot 0 and Secondary slot 1 in both sets. The rest of the class relies on
        // that: slot 0 decides HasDamagingPrimary, CanAttackMove and the mind control pips. An
        // elite weapon that is not given is not filled from the ordinary one here.
        type.Weapon[0].WeaponType = TGet_Class(ini, section, "Primary", type.Weapon[0].WeaponType);
        type.Weapon[1].WeaponType = TGet_Class(ini, section, "Secondary", type.Weapon[1].WeaponType);
        type.EliteWeapon[0].WeaponType =
            TGet_Class(ini, section, "ElitePrimary", type.EliteWeapon[0].WeaponType);
        type.EliteWeapon[1].WeaponType =
            TGet_Class(ini, section, "EliteSecondary", type.EliteWeapon[1].WeaponType);
    }
    // Runs after both schemes and empties slots 0 and 1 of each set. Slots from 2 upwards, which
    // the numbered keys may have filled, keep their weapons.
    if (type.ClearAllWeapons) {
        for (int i = 0; i < 2; ++i) {
            type.Weapon[i].WeaponType = nullptr;
            type.EliteWeapon[i].WeaponType = nullptr;
        }
    }
}

#if TV2_EDITION_QM
void Read_Stages(TechnoTypeClass& type, HXINIClass& ini) {
    Clamp_Count(type, "WeaponStages", type.WeaponStages, TechnoTypeClass::STAGE_COUNT);
    // The limit above is applied to each type, but the stage keys are read only for a gattling
    // type with two stages or more. With three stages, Stage1 to Stage3 land in entries 0 to 2 and
    // EliteStage1 to EliteStage3 likewise.
    if (!type.IsGattling || type.WeaponStages < 2) return;
    char key[NAME_SIZE];
    for (int i = 1; i <= type.WeaponStages; ++i) {
        std::snprintf(key, sizeof key, "Stage%d", i);
        type.Stage[i - 1] = ini.Get_Int(type.IDName, key, type.Stage[i - 1]);
        std::snprintf(key, sizeof key, "EliteStage%d", i);
        type.EliteStage[i - 1] = ini.Get_Int(type.IDName, key, type.EliteStage[i - 1]);
    }
}

// The elite values follow the ordinary ones at every reading unless given.
void Read_Elite_Airstrike(TechnoTypeClass& type, HXINIClass& ini) {
    char const* section = type.IDName;
    // The fallback is the ordinary value and not the elite one held so far. If the rules gave
    // EliteAirstrikeTeam=4 and a later file gives only AirstrikeTeam=2, the elite team is 2 after
    // that file. The hook must therefore stand after the three ordinary keys.
    type.EliteAirstrikeTeam = ini.Get_Int(section, "EliteAirstrikeTeam", type.AirstrikeTeam);
    type.EliteAirstrikeTeamType = TGet_Class(ini, section, "EliteAirstrikeTeamType", type.AirstrikeTeamType);
    type.EliteAirstrikeRechargeTime =
        ini.Get_Int(section, "EliteAirstrikeRechargeTime", type.AirstrikeRechargeTime);
}
#endif

void Copy_Points(TechnoTypeClass& type, HXINIClass&) {
    // PointsValue has no key of its own and is copied again at each reading, right after Points.
    // Both members go into the CRC, each at its own place.
    type.PointsValue = type.Points;
}

void Copy_Turret_Recoil(TechnoTypeClass& type, HXINIClass&) {
    // Stands between the "Turret" and the "Barrel" row, so the turret's numbers become the
    // fallbacks of the barrel's keys. With TurretTravel=5 and no BarrelTravel the barrel travels 5
    // too. Moved behind the "Barrel" row it would wipe out what those keys gave.
    type.BarrelRecoilControl = type.TurretRecoilControl;
}

// A coefficient of 0 takes the rules' default of the same name.
void Read_Coefficients(TechnoTypeClass& type, HXINIClass& ini) {
    // Ties a key to the member it sets and to the rules' member that holds its default, so one
    // loop can serve all five.
    struct Coefficient {
        char const* Key;
        double TechnoTypeClass::*Member;
        double RulesClass::*Default;
    };
    static constexpr Coefficient coefficients[] = {
        {"MyEffectivenessCoefficient", &TechnoTypeClass::MyEffectivenessCoefficient,
         &RulesClass::MyEffectivenessCoefficientDefault},
        {"TargetEffectivenessCoefficient", &TechnoTypeClass::TargetEffectivenessCoefficient,
         &RulesClass::TargetEffectivenessCoefficientDefault},
        {"TargetSpecialThreatCoefficient", &TechnoTypeClass::TargetSpecialThreatCoefficient,
         &RulesClass::TargetSpecialThreatCoefficientDefault},
        {"TargetStrengthCoefficient", &TechnoTypeClass::TargetStrengthCoefficient,
         &RulesClass::TargetStrengthCoefficientDefault},
        {"TargetDistanceCoefficient", &TechnoTypeClass::TargetDistanceCoefficient,
         &RulesClass::TargetDistanceCoefficientDefault},
    };
    for (Coefficient const& c : coefficients) {
        double& value = type.*c.Member;
        // A value other than 0 is its own fallback, like any plain key. With a rules default of
        // 200, a first reading without the key gives 200. A key of 0 is taken as 0 for that
        // reading, but the next reading without the key finds 0 and fills in 200 again. Without
        // rules the fallback is the 0 itself.
        double const fallback = value != 0.0 || Rule == nullptr ? value : Rule->*c.Default;
        value = ini.Get_Float(type.IDName, c.Key, fallback);
    }
}

// STEM.SHP through the cache the type's other art comes from.
ShapeSet const* Load_Stem_Shape(char const* stem) {
    // Shapes found this way belong to the cache. The callers leave the matching Allocated flag
    // false, which is what keeps the type from freeing them.
    char name[NAME_SIZE];
    std::snprintf(name, sizeof name, "%s.SHP", stem);
    return ObjectTypeClass::Load_Cached_Shape(name);
}

// An art value that names a file: a path of any kind is refused, with one line.
bool Art_Stem(TechnoTypeClass const& type, char const* key, char const* text) {
    if (ObjectTypeClass::Is_Bare_Stem(text)) return true;
    std::fprintf(stderr, "techno: %s: %s \"%s\" is not a file name; it is ignored\n", type.IDName, key, text);
    return false;
}

// The other palette's name, for the message that ends the game.
char const* Other_Palette(char const* palette) {
    // Looks through the scheme library's hash table for the first name that differs from the given
    // one, ignoring case. Among several others the one met first depends on the buckets. A
    // question mark stands in the message when there is no library or no such name.
    if (TheSchemeLibrary == nullptr) return "?";
    HashTableClass<HashString, SchemeNode*>& table = TheSchemeLibrary->Table;
    for (int b = 0; b < table.BucketCount; ++b) {
        for (int i = 0; i < table.Buckets[b].Count(); ++i) {
            char const* name = table.Buckets[b][i].Value->Name;
            if (strcasecmp(name, palette) != 0) return name;
        }
    }
    return "?";
}

void Read_Art(TechnoTypeClass& type, HXINIClass&) {
    // Needs slot 0 filled, so this step has to come after Read_Weapons. A weapon with a damage of
    // 0 or less does not count as a damaging one.
    WeaponTypeClass const* primary = type.Weapon[0].WeaponType;
    type.HasDamagingPrimary = primary != nullptr && primary->Damage >= 1;

    // Only a picture the type allocated itself is freed, and as the character array it was made
    // as. Pointer and flag are cleared together, so the same block cannot be freed twice. A
    // picture from the cache is simply replaced.
    if (type.ImageAllocated && type.ImageData != nullptr) {
        delete[] reinterpret_cast<char const*>(type.ImageData);
        type.ImageData = nullptr;
        type.ImageAllocated = false;
    }
#if TV2_EDITION_QM
    // Building types take their pictures from their own reader.
    if (type.Fetch_RTTI() != RTTI_BUILDINGTYPE) type.ImageData = Load_Stem_Shape(type.ImageName);
#else
    type.ImageData = Load_Stem_Shape(type.ImageName);
#endif

    char palette[TechnoTypeClass::PALETTE_NAME_SIZE];
    ArtINI.Get_String(type.ImageName, "Palette", "", palette, sizeof palette);
    // A refused name leaves PaletteName as it was, and Load_Palette then works with the earlier
    // name.
    if (Art_Stem(type, "Palette", palette)) Copy_Text(type.PaletteName, sizeof type.PaletteName, palette);
    type.Load_Palette();
    // Counted after Load_Palette, because that call may have just added the palette of this type.
    // One extra palette can be shared by any number of types; the second distinct one ends the
    // game here.
    if (Palette_Scheme_Count() >= 2) {
        Fatal_Status(
            -1,
            "techno: %s: the palette %s is a second extra palette beside %s; the types may name only "
            "one\nYou have violated the limit of having only one extra building palette.\n",
            type.IDName, type.PaletteName, Other_Palette(type.PaletteName));
    }
}

void Read_Cameos(TechnoTypeClass& type, HXINIClass&) {
    char text[TechnoTypeClass::CAMEO_NAME_SIZE];
    ArtINI.Get_String(type.ImageName, "Cameo", "", text, sizeof text);
    // The name follows each reading, but a shape is loaded only while the type holds none. The
    // first picture found, which may be the XXICON one from below, thus stays through later
    // readings.
    if (text[0] != '\0' && Art_Stem(type, "Cameo", text)) {
        Copy_Text(type.CameoName, sizeof type.CameoName, text);
        if (type.CameoData == nullptr) type.CameoData = Load_Stem_Shape(type.CameoName);
    }
    if (type.CameoData == nullptr) type.CameoData = ObjectTypeClass::Load_Cached_Shape("XXICON.SHP");

    ArtINI.Get_String(type.ImageName, "AltCameo", "", text, sizeof text);
    if (text[0] != '\0' && Art_Stem(type, "AltCameo", text)) {
        Copy_Text(type.AltCameoName, sizeof type.AltCameoName, text);
        // The alternate picture gets no fallback. A null pointer is how Get_Cameo_Data knows that
        // there is no alternate and uses the ordinary cameo.
        if (type.AltCameoData == nullptr) type.AltCameoData = Load_Stem_Shape(type.AltCameoName);
    }
}

// One slot's firing offset and barrel under four keys; `from` gives the fallbacks.
void Read_Slot_Art(HXINIClass const& art, char const* section, char const* flh, char const* length,
                   char const* thickness, char const* locked, WeaponDataStruct& slot,
                   WeaponDataStruct const& from) {
    // slot and from may be the same object. Each line reads its fallback and writes the same field
    // before the next one starts, so that does no harm.
    slot.FLH = art.Get_Point(section, flh, from.FLH);
    slot.BarrelLength = art.Get_Int(section, length, from.BarrelLength);
    slot.BarrelThickness = art.Get_Int(section, thickness, from.BarrelThickness);
    // The primary and secondary schemes pass no key for the lock. The slot then keeps its own
    // value and does not take over the one in from.
    if (locked != nullptr) slot.TurretLocked = art.Get_Bool(section, locked, from.TurretLocked);
}

void Read_Firing_Offsets(TechnoTypeClass& type, HXINIClass&) {
    char const* section = type.ImageName;
    if (type.TurretCount >= 1) {
        char flh[NAME_SIZE], length[NAME_SIZE], thickness[NAME_SIZE], locked[NAME_SIZE];
        for (int i = 1; i <= type.WeaponCount; ++i) {
            // The ordinary slot must be read before the elite one, for it supplies the elite
            // fallbacks. For i = 2, Weapon2FLH goes into Weapon[1], and EliteWeapon2FLH goes into
            // EliteWeapon[1] with the new Weapon[1].FLH as its default.
            for (char const* prefix : {"Weapon", "EliteWeapon"}) {
                bool const elite = prefix[0] == 'E';
                std::snprintf(flh, sizeof flh, "%s%dFLH", prefix, i);
                std::snprintf(length, sizeof length, "%s%dBarrelLength", prefix, i);
                std::snprintf(thickness, sizeof thickness, "%s%dBarrelThickness", prefix, i);
                std::snprintf(locked, sizeof locked, "%s%dTurretLocked", prefix, i);
                WeaponDataStruct& slot = elite ? type.EliteWeapon[i - 1] : type.Weapon[i - 1];
                Read_Slot_Art(ArtINI, section, flh, length, thickness, locked, slot,
                              elite ? type.Weapon[i - 1] : slot);
            }
        }
    } else {
        // The same order holds without numbered weapons: both ordinary slots are their own
        // fallback and come first, then each elite slot falls back on the ordinary slot of the
        // same number. An elite offset set by an earlier reading is replaced by the ordinary one
        // when the key is missing.
        Read_Slot_Art(ArtINI, section, "PrimaryFireFLH", "PBarrelLength", "PBarrelThickness", nullptr,
                      type.Weapon[0], type.Weapon[0]);
        Read_Slot_Art(ArtINI, section, "SecondaryFireFLH", "SBarrelLength", "SBarrelThickness", nullptr,
                      type.Weapon[1], type.Weapon[1]);
        Read_Slot_Art(ArtINI, section, "ElitePrimaryFireFLH", "ElitePBarrelLength", "ElitePBarrelThickness",
                      nullptr, type.EliteWeapon[0], type.Weapon[0]);
        Read_Slot_Art(ArtINI, section, "EliteSecondaryFireFLH", "EliteSBarrelLength", "EliteSBarrelThickness",
                      nullptr, type.EliteWeapon[1], type.Weapon[1]);
    }
#if TV2_EDITION_QM
    char key[NAME_SIZE];
    for (int i = 0; i < TechnoTypeClass::ALTERNATE_FLH_COUNT; ++i) {
        // These keys count from 0, unlike the weapon keys. An offset that is not given takes that
        // of slot 0, so the loop must run after the slots have been read.
        std::snprintf(key, sizeof key, "AlternateFLH%d", i);
        type.AlternateFLH[i] = ArtINI.Get_Point(section, key, type.Weapon[0].FLH);
    }
#endif
}

void Set_Subterranean(TechnoTypeClass& type, HXINIClass&) {
    // Derived again at each reading, directly behind the MovementZone key. The member has no key
    // of its own.
    type.IsSubterranean = type.MovementZone == MZONE_SUBTERRANEAN;
}

void Read_Voxels(TechnoTypeClass& type, HXINIClass&) {
    // A voxel type fetches its full image. A type drawn from shapes can still carry a voxel
    // turret, and for that only the auxiliary parts are fetched.
    if (type.Voxel) {
        type.Fetch_Voxel_Image();
    } else if (type.Turret) {
        type.Fetch_Aux_Voxel_Image();
    }
    VoxelLibrary const* body = type.BodyVoxel.VoxelLibrary;
    // Without a usable body library or layer the half sizes keep their earlier values, which are 0
    // for a new type.
    if (body == nullptr || body->LoadFailed) return;
    VoxelLibrary::LayerInfoStruct const* info = body->Get_Layer_Info(0, 0);
    if (info == nullptr) return;
    // Half of the layer's size, with half a unit more for Y only: a layer of 20 by 20 gives 10.5
    // for Y and 10 for X. Both numbers go into the CRC.
    type.VoxelHalfSizeY = info->SizeY * 0.5 + 0.5;
    type.VoxelHalfSizeX = info->SizeX * 0.5;
}

// ---- the table ----

#define TECHNO_ROW(step, source, key, member, ops, value, save, fixup, crc)                                  \
    TechnoMember {                                                                                           \
        key, #member, source, [](TechnoTypeClass& type) -> void* { return &type.member; }, &ops,             \
            double(value), step, save, fixup, crc, nullptr                                                   \
    }
// A key of the rules section, of the art section of the type's own name, of its image's art section.
#define KEY(step, ops, key, member, value, crc)                                                              \
    TECHNO_ROW(step, TECHNO_RULES, key, member, ops, value, 0, 0, crc)
#define ART_ID(step, ops, key, member, value)                                                                \
    TECHNO_ROW(step, TECHNO_ART_ID, key, member, ops, value, 0, 0, 0)
// The section is the type's ImageName, so these rows depend on the base class's reader having run
// first. ART_ID rows use the type's own identifier instead.
#define ART(step, ops, key, member, value, crc)                                                              \
    TECHNO_ROW(step, TECHNO_ART_IMAGE, key, member, ops, value, 0, 0, crc)
// A type reference or a saved list: its places among the fix-ups and the saved lists.
#define REF(step, key, member, fixup)                                                                        \
    TECHNO_ROW(step, TECHNO_RULES, key, member,                                                              \
               Reference<std::remove_pointer_t<decltype(TechnoTypeClass::member)>>::Table, 0, 0, fixup, 0)
#define REFS(step, key, member, save, fixup, crc)                                                            \
    TECHNO_ROW(step, TECHNO_RULES, key, member, Reference_List<decltype(TechnoTypeClass::member)>::Table, 0, \
               save, 0 + fixup, crc)
// The fix-up number is fixed at 0 because these lists hold plain integers. A list of pointers has
// to use REFS, or its saved addresses would stay in it after a load.
#define LIST(step, ops, key, member, save, crc)                                                              \
    TECHNO_ROW(step, TECHNO_RULES, key, member, ops, 0, save, 0, crc)
// A member that a computed step or a kind's own reader sets; `key` names its key or key pattern.
#define SET(ops, key, member, value, crc) TECHNO_ROW(0, TECHNO_RULES, key, member, ops, value, 0, 0, crc)
// Place and key are null and the function goes into the last column. The step number only groups
// the row; when it runs depends on where it stands in the table.
#define HOOK(step, function)                                                                                 \
    TechnoMember {                                                                                           \
        nullptr, #function, TECHNO_RULES, nullptr, &Hook_Ops, 0.0, step, 0, 0, 0, function                   \
    }

constexpr int SLOTS = TechnoTypeClass::WEAPON_SLOTS;

// In reading order; a hook stands where its step computes.
constexpr TechnoMember MEMBERS[] = {
    // 2.
    KEY(2, Int_Ops, "LandTargeting", LandTargeting, 0, 0),
    KEY(2, Int_Ops, "NavalTargeting", NavalTargeting, 0, 0),
    KEY(2, Speed_Type_Ops, "SpeedType", SpeedType, SPEED_NONE, 56),
#if TV2_EDITION_QM
    ART_ID(2, Bool_Ops, "CanBeHidden", CanBeHidden, true),
#endif
    // 3.
    KEY(3, Bool_Ops, "TypeImmune", TypeImmune, false, 0),
    KEY(3, Int_Ops, "WalkRate", WalkRate, 1, 0),
    KEY(3, Int_Ops, "IdleRate", IdleRate, 0, 0),
    KEY(3, Bool_Ops, "MoveToShroud", MoveToShroud, true, 0),
    KEY(3, Bool_Ops, "IsTrain", IsTrain, false, 69),
    KEY(3, Bool_Ops, "DoubleOwned", DoubleOwned, false, 74),
    KEY(3, Lepton_Ops, "GuardRange", GuardRange, 0, 43),
    KEY(3, Bool_Ops, "Explodes", Explodes, false, 92),
    REF(3, "DeathWeapon", DeathWeapon, 8),
    KEY(3, Real32_Ops, "DeathWeaponDamageModifier", DeathWeaponDamageModifier, 1.0, 0),
    KEY(3, Int_Ops, "FlightLevel", FlightLevel, -1, 25),
    KEY(3, Bool_Ops, "IsDropship", IsDropship, false, 70),
    KEY(3, Angle_Ops, "PitchAngle", PitchAngle, 20, 23),
    KEY(3, Angle_Ops, "RollAngle", RollAngle, 30, 22),
    KEY(3, Real_Ops, "PitchSpeed", PitchSpeed, 0.25, 24),
    KEY(3, Locomotor_Ops, "Locomotor", Locomotor, 0, 10),
    KEY(3, Int_Ops, "CloakingSpeed", CloakingSpeed, 7, 5),
    KEY(3, Real_Ops, "ThreatAvoidanceCoefficient", ThreatAvoidanceCoefficient, 0.0, 1),
    KEY(3, Int_Ops, "SlowdownDistance", SlowdownDistance, 500, 2),
    KEY(3, Real_Ops, "DeaccelerationFactor", DeaccelerationFactor, 0.002, 3),
    KEY(3, Real_Ops, "AccelerationFactor", AccelerationFactor, 0.03, 4),
    KEY(3, Real_Ops, "Weight", Weight, 1.0, 13),
    KEY(3, Real_Ops, "PhysicalSize", PhysicalSize, 2.0, 14),
    KEY(3, Real_Ops, "Size", Size, 1.0, 15),
    KEY(3, Real_Ops, "SizeLimit", SizeLimit, 0.0, 16),
    KEY(3, Bool_Ops, "HoverAttack", HoverAttack, false, 17),
    KEY(3, Scan_Ops, "VHPScan", VHPScan, 0, 0),
    // 4.
    KEY(4, Int_Ops, "MaxDebris", MaxDebris, 0, 44),
    KEY(4, Int_Ops, "MinDebris", MinDebris, 0, 45),
    HOOK(4, Bound_Debris),
    REFS(4, "DebrisTypes", DebrisTypes, 2, 16, 6),
    LIST(4, Int_List_Ops, "DebrisMaximums", DebrisMaximums, 16, 9),
    REFS(4, "DebrisAnims", DebrisAnims, 3, 17, 7),
    // 5.
    KEY(5, Bool_Ops, "HasTurretTooltips", HasTurretTooltips, false, 0),
    KEY(5, Int_Ops, "TurretCount", TurretCount, 0, 0),
    KEY(5, Int_Ops, "WeaponCount", WeaponCount, 0, 0),
    KEY(5, Bool_Ops, "IsChargeTurret", IsChargeTurret, false, 0),
    KEY(5, Bool_Ops, "ClearAllWeapons", ClearAllWeapons, false, 0),
    HOOK(5, Read_Weapons),
    TECHNO_ROW(0, TECHNO_RULES, nullptr, Weapon, Weapons_Ops<SLOTS>, 0, 0, 18, 0),
    TECHNO_ROW(0, TECHNO_RULES, nullptr, EliteWeapon, Weapons_Ops<SLOTS>, 0, 0, 19, 0),
    SET(Ints_Ops<SLOTS>, nullptr, TurretWeapon, -1, 0),
    // 6.
    LIST(6, Sound_List_Ops, "VoiceMove", VoiceMove, 7, 33),
    LIST(6, Sound_List_Ops, "VoiceSelect", VoiceSelect, 4, 31),
#if TV2_EDITION_QM
    LIST(6, Sound_List_Ops, "VoiceSelectEnslaved", VoiceSelectEnslaved, 5, 32),
    LIST(6, Sound_List_Ops, "VoiceSelectDeactivated", VoiceSelectDeactivated, 6, 0),
#endif
    LIST(6, Sound_List_Ops, "VoiceAttack", VoiceAttack, 8, 34),
    LIST(6, Sound_List_Ops, "VoiceSpecialAttack", VoiceSpecialAttack, 9, 35),
    LIST(6, Sound_List_Ops, "VoiceDie", VoiceDie, 10, 36),
    LIST(6, Sound_List_Ops, "VoiceFeedback", VoiceFeedback, 11, 37),
    // 7.
    KEY(7, Sound_Ops, "AuxSound1", AuxSound1, -1, 0),
    KEY(7, Sound_Ops, "AuxSound2", AuxSound2, -1, 0),
    KEY(7, Sound_Ops, "CreateSound", CreateSound, -1, 0),
    KEY(7, Sound_Ops, "DamageSound", DamageSound, -1, 0),
    KEY(7, Sound_Ops, "ImpactWaterSound", ImpactWaterSound, -1, 0),
    KEY(7, Sound_Ops, "ImpactLandSound", ImpactLandSound, -1, 0),
    KEY(7, Sound_Ops, "CrashingSound", CrashingSound, -1, 0),
    KEY(7, Sound_Ops, "SinkingSound", SinkingSound, -1, 0),
    KEY(7, Sound_Ops, "VoiceFalling", VoiceFalling, -1, 0),
    KEY(7, Sound_Ops, "VoiceCrashing", VoiceCrashing, -1, 0),
    KEY(7, Sound_Ops, "VoiceSinking", VoiceSinking, -1, 0),
    KEY(7, Sound_Ops, "VoiceEnter", VoiceEnter, -1, 0),
    KEY(7, Sound_Ops, "VoiceCapture", VoiceCapture, -1, 0),
    // 8.
    KEY(8, Bool_Ops, "CloakStop", CloakStop, false, 0),
    KEY(8, Int_Ops, "Storage", Storage, 0, 68),
    KEY(8, Int_Ops, "BuildLimit", BuildLimit, 2147483647, 26),
    KEY(8, Category_Ops, "Category", Category, CATEGORY_NONE, 27),
    REFS(8, "Dock", Dock, 1, 13, 8),
    REF(8, "DeploysInto", DeploysInto, 1),
    REF(8, "UndeploysInto", UndeploysInto, 2),
#if TV2_EDITION_QM
    REF(8, "PowersUnit", PowersUnit, 3),
    KEY(8, Bool_Ops, "PoweredUnit", PoweredUnit, false, 0),
#endif
    KEY(8, Bool_Ops, "LightningRod", LightningRod, false, 98),
    KEY(8, Bool_Ops, "ManualReload", ManualReload, false, 96),
    KEY(8, Bool_Ops, "TurretSpins", TurretSpins, false, 94),
#if TV2_EDITION_QM
    KEY(8, Bool_Ops, "TiltCrashJumpjet", TiltCrashJumpjet, false, 0),
#endif
    KEY(8, Bool_Ops, "Turret", Turret, false, 82),
    // 9.
    KEY(9, Sound_Ops, "TurretRotateSound", TurretRotateSound, -1, 0),
    KEY(9, Sound_Ops, "EnterTransportSound", EnterTransportSound, -1, 0),
    KEY(9, Sound_Ops, "LeaveTransportSound", LeaveTransportSound, -1, 0),
    LIST(9, Sound_List_Ops, "MoveSound", MoveSound, 12, 38),
    LIST(9, Sound_List_Ops, "DieSound", DieSound, 13, 39),
    KEY(9, Sound_Ops, "DeploySound", DeploySound, -1, 0),
    KEY(9, Sound_Ops, "UndeploySound", UndeploySound, -1, 0),
    KEY(9, Sound_Ops, "ChronoInSound", ChronoInSound, -1, 0),
    KEY(9, Sound_Ops, "ChronoOutSound", ChronoOutSound, -1, 0),
#if TV2_EDITION_QM
    KEY(9, Sound_Ops, "VoiceHarvest", VoiceHarvest, -1, 0),
    KEY(9, Sound_Ops, "VoicePrimaryWeaponAttack", VoicePrimaryWeaponAttack, -1, 0),
    KEY(9, Sound_Ops, "VoicePrimaryEliteWeaponAttack", VoicePrimaryEliteWeaponAttack, -1, 0),
    KEY(9, Sound_Ops, "VoiceSecondaryWeaponAttack", VoiceSecondaryWeaponAttack, -1, 0),
    KEY(9, Sound_Ops, "VoiceSecondaryEliteWeaponAttack", VoiceSecondaryEliteWeaponAttack, -1, 0),
    KEY(9, Sound_Ops, "VoiceDeploy", VoiceDeploy, -1, 0),
    KEY(9, Sound_Ops, "VoiceUndeploy", VoiceUndeploy, -1, 0),
    KEY(9, Sound_Ops, "EnterGrinderSound", EnterGrinderSound, -1, 0),
    KEY(9, Sound_Ops, "LeaveGrinderSound", LeaveGrinderSound, -1, 0),
    KEY(9, Sound_Ops, "EnterBioReactorSound", EnterBioReactorSound, -1, 0),
    KEY(9, Sound_Ops, "LeaveBioReactorSound", LeaveBioReactorSound, -1, 0),
    KEY(9, Sound_Ops, "ActivateSound", ActivateSound, -1, 0),
    KEY(9, Sound_Ops, "DeactivateSound", DeactivateSound, -1, 0),
    KEY(9, Sound_Ops, "MindClearedSound", MindClearedSound, -1, 0),
#endif
    // 10.
    REFS(10, "Explosion", Explosion, 14, 14, 65),
    REFS(10, "DestroyAnim", DestroyAnim, 15, 15, 66),
    REF(10, "NaturalParticleSystem", NaturalParticleSystem, 4),
#if TV2_EDITION_QM
    REF(10, "RefinerySmokeParticleSystem", RefinerySmokeParticleSystem, 5),
#endif
    KEY(10, Offset_Ops, "NaturalParticleLocation", NaturalParticleLocation, 0, 0),
    REFS(10, "DamageParticleSystems", DamageParticleSystems, 19, 20, 40),
    REFS(10, "DestroyParticleSystems", DestroyParticleSystems, 20, 21, 41),
    KEY(10, Offset_Ops, "DamageSmokeOffset", DamageSmokeOffset, 0, 0),
    KEY(10, Bool_Ops, "DamSmkOffScrnRel", DamSmkOffScrnRel, false, 0),
    KEY(10, Offset_Ops, "DestroySmokeOffset", DestroySmokeOffset, 0, 0),
#if TV2_EDITION_QM
    KEY(10, Offset_Ops, "RefinerySmokeOffsetOne", RefinerySmokeOffsetOne, 0, 0),
    KEY(10, Offset_Ops, "RefinerySmokeOffsetTwo", RefinerySmokeOffsetTwo, 0, 0),
    KEY(10, Offset_Ops, "RefinerySmokeOffsetThree", RefinerySmokeOffsetThree, 0, 0),
    KEY(10, Offset_Ops, "RefinerySmokeOffsetFour", RefinerySmokeOffsetFour, 0, 0),
#else
    KEY(10, Offset_Ops, "RefnSmokeOffsetOne", RefinerySmokeOffsetOne, 0, 0),
    KEY(10, Offset_Ops, "RefnSmokeOffsetTwo", RefinerySmokeOffsetTwo, 0, 0),
#endif
    // 11.
    KEY(11, Bool_Ops, "Nominal", Nominal, false, 79),
#if TV2_EDITION_QM
    KEY(11, Bool_Ops, "DontScore", DontScore, false, 80),
    KEY(11, Bool_Ops, "DamageSelf", DamageSelf, false, 81),
#endif
    KEY(11, Bool_Ops, "Cloakable", Cloakable, false, 86),
    KEY(11, Bool_Ops, "GapGenerator", GapGenerator, false, 87),
    KEY(11, Sbyte_Ops, "GapRadiusInCells", GapRadiusInCells, 0, 88),
    KEY(11, Sbyte_Ops, "SuperGapRadiusInCells", SuperGapRadiusInCells, 0, 89),
    KEY(11, Bool_Ops, "Teleporter", Teleporter, false, 90),
    KEY(11, Bool_Ops, "Sensors", Sensors, false, 78),
#if TV2_EDITION_QM
    // 12.
    KEY(12, Bool_Ops, "IsGattling", IsGattling, false, 0),
    KEY(12, Int_Ops, "WeaponStages", WeaponStages, 0, 0),
    KEY(12, Int_Ops, "RateUp", RateUp, 0, 0),
    KEY(12, Int_Ops, "RateDown", RateDown, 0, 0),
    HOOK(12, Read_Stages),
    SET(Ints_Ops<TechnoTypeClass::STAGE_COUNT>, "Stage", Stage, 0, 0),
    SET(Ints_Ops<TechnoTypeClass::STAGE_COUNT>, "EliteStage", EliteStage, 0, 0),
#endif
    // 13.
    KEY(13, Pip_Scale_Ops, "PipScale", PipScale, PIP_NONE, 30),
#if TV2_EDITION_QM
    KEY(13, Bool_Ops, "PipsDrawForAll", PipsDrawForAll, false, 0),
    KEY(13, Int_Ops, "LeptonMindControlOffset", LeptonMindControlOffset, 70, 0),
    KEY(13, Int_Ops, "PixelSelectionBracketDelta", PixelSelectionBracketDelta, 0, 0),
#endif
    KEY(13, Int_Ops, "PipWrap", PipWrap, 0, 0),
    LIST(13, Prerequisite_Ops, "Prerequisite", Prerequisite, 17, 51),
    LIST(13, Prerequisite_Ops, "PrerequisiteOverride", PrerequisiteOverride, 18, 52),
    KEY(13, Int_Ops, "Sight", Sight, 0, 47),
    HOOK(13, Bound_Sight),
    KEY(13, Bool_Ops, "ReselectIfLimboed", ReselectIfLimboed, false, 0),
    KEY(13, Bool_Ops, "RejoinTeamIfLimboed", RejoinTeamIfLimboed, false, 0),
    KEY(13, Int_Ops, "SensorsSight", SensorsSight, 0, 0),
    KEY(13, Int_Ops, "DetectDisguiseRange", DetectDisguiseRange, 0, 0),
    KEY(13, Int_Ops, "BombSight", BombSight, 0, 0),
    KEY(13, Int_Ops, "LeadershipRating", LeadershipRating, 5, 0),
#if TV2_EDITION_QM
    KEY(13, Int_Ops, "MindControlRingOffset", MindControlRingOffset, 140, 0),
    KEY(13, Real32_Ops, "BuildTimeMultiplier", BuildTimeMultiplier, 1.0, 0),
#endif
    KEY(13, Bool_Ops, "RevealToAll", RevealToAll, false, 0),
#if TV2_EDITION_QM
    KEY(13, Bool_Ops, "Drainable", Drainable, false, 0),
    KEY(13, Bool_Ops, "OpenTopped", OpenTopped, false, 0),
    KEY(13, Bool_Ops, "ResourceGatherer", ResourceGatherer, false, 0),
    KEY(13, Bool_Ops, "ResourceDestination", ResourceDestination, false, 0),
#endif
    KEY(13, Bool_Ops, "CanDisguise", CanDisguise, false, 0),
    KEY(13, Bool_Ops, "PermaDisguise", PermaDisguise, false, 0),
    KEY(13, Bool_Ops, "DetectDisguise", DetectDisguise, false, 0),
    KEY(13, Bool_Ops, "DisguiseWhenStill", DisguiseWhenStill, false, 0),
    KEY(13, Bool_Ops, "CanPassiveAquire", CanPassiveAquire, true, 0),
    KEY(13, Bool_Ops, "CanRetaliate", CanRetaliate, true, 0),
    KEY(13, Bool_Ops, "CanApproachTarget", CanApproachTarget, true, 0),
    KEY(13, Bool_Ops, "CanRecalcApproachTarget", CanRecalcApproachTarget, true, 0),
#if TV2_EDITION_QM
    KEY(13, Bool_Ops, "RequiresStolenThirdTech", RequiresStolenThirdTech, false, 0),
#endif
    KEY(13, Bool_Ops, "RequiresStolenSovietTech", RequiresStolenSovietTech, false, 0),
    KEY(13, Bool_Ops, "RequiresStolenAlliedTech", RequiresStolenAlliedTech, false, 0),
    KEY(13, Owners_Ops, "RequiredHouses", RequiredHouses, -1, 0),
#if TV2_EDITION_QM
    KEY(13, Owners_Ops, "SecretHouses", SecretHouses, -1, 0),
#endif
    KEY(13, Owners_Ops, "ForbiddenHouses", ForbiddenHouses, -1, 0),
    KEY(13, Int_Ops, "TechLevel", TechLevel, 255, 50),
#if TV2_EDITION_QM
    // 14.
    KEY(14, Int_Ops, "AirstrikeTeam", AirstrikeTeam, 0, 0),
    REF(14, "AirstrikeTeamType", AirstrikeTeamType, 9),
    KEY(14, Int_Ops, "AirstrikeRechargeTime", AirstrikeRechargeTime, 0, 0),
    HOOK(14, Read_Elite_Airstrike),
    SET(Int_Ops, "EliteAirstrikeTeam", EliteAirstrikeTeam, 0, 0),
    TECHNO_ROW(0, TECHNO_RULES, "EliteAirstrikeTeamType", EliteAirstrikeTeamType,
               Reference<AircraftTypeClass>::Table, 0, 0, 10, 0),
    SET(Int_Ops, "EliteAirstrikeRechargeTime", EliteAirstrikeRechargeTime, 0, 0),
#endif
    // 15.
    KEY(15, MPH_Ops, "Speed", Speed, 0, 55),
    KEY(15, Int_Ops, "Cost", Cost, 0, 48),
    KEY(15, Int_Ops, "Soylent", Soylent, 0, 49),
    REF(15, "UnloadingClass", UnloadingClass, 11),
#if TV2_EDITION_QM
    REF(15, "DeployingAnim", DeployingAnim, 12),
#endif
    KEY(15, Int_Ops, "InitialAmmo", InitialAmmo, -1, 0),
    KEY(15, Int_Ops, "Ammo", Ammo, -1, 57),
    KEY(15, Int_Ops, "IFVMode", IFVMode, 0, 0),
    KEY(15, Lepton_Ops, "AirRangeBonus", AirRangeBonus, 0, 58),
    KEY(15, Int_Ops, "RadialFireSegments", RadialFireSegments, 0, 0),
    KEY(15, Int_Ops, "DeployFireWeapon", DeployFireWeapon, 1, 0),
    KEY(15, Bool_Ops, "DeployFire", DeployFire, false, 0),
#if TV2_EDITION_QM
    KEY(15, Bool_Ops, "DeployToLand", DeployToLand, false, 0),
#endif
    KEY(15, Bool_Ops, "MobileFire", MobileFire, true, 101),
    KEY(15, Bool_Ops, "OpportunityFire", OpportunityFire, false, 102),
    KEY(15, Bool_Ops, "DistributedFire", DistributedFire, false, 103),
    KEY(15, Int_Ops, "Reload", Reload, 0, 0),
    KEY(15, Int_Ops, "EmptyReload", EmptyReload, -1, 0),
    KEY(15, Int_Ops, "ReloadIncrement", ReloadIncrement, 0, 0),
    KEY(15, Bool_Ops, "DamageReducesReadiness", DamageReducesReadiness, false, 0),
    KEY(15, Real32_Ops, "ReadinessReductionMultiplier", ReadinessReductionMultiplier, 0.0, 0),
#if TV2_EDITION_QM
    KEY(15, Bool_Ops, "BerserkFriendly", BerserkFriendly, false, 0),
    KEY(15, Bool_Ops, "SprayAttack", SprayAttack, false, 0),
    KEY(15, Bool_Ops, "Pushy", Pushy, false, 0),
    KEY(15, Bool_Ops, "Natural", Natural, false, 0),
    KEY(15, Bool_Ops, "Unnatural", Unnatural, false, 0),
    KEY(15, Bool_Ops, "CloseRange", CloseRange, false, 0),
#endif
    KEY(15, Bool_Ops, "PreventAttackMove", PreventAttackMove, false, 0),
    // 16.
    KEY(16, Int_Ops, "Points", Points, 0, 64),
    HOOK(16, Copy_Points),
    SET(Int_Ops, "Points", PointsValue, 0, 54),
    KEY(16, Int_Ops, "ThreatPosed", ThreatPosed, 0, 53),
    KEY(16, Owners_Ops, "Owner", Owner, 0, 59),
    KEY(16, Int_Ops, "AIBasePlanningSide", AIBasePlanningSide, -1, 60),
    KEY(16, Bool_Ops, "Trainable", Trainable, true, 0),
    KEY(16, Bool_Ops, "Crewed", Crewed, false, 84),
    KEY(16, Bool_Ops, "Gunner", Gunner, false, 0),
    KEY(16, Bool_Ops, "Naval", Naval, false, 0),
    KEY(16, Bool_Ops, "Repairable", Repairable, true, 83),
    KEY(16, Bool_Ops, "Invisible", Invisible, false, 75),
    KEY(16, Bool_Ops, "RadarVisible", RadarVisible, false, 76),
    KEY(16, Bool_Ops, "SelfHealing", SelfHealing, false, 91),
    KEY(16, Bool_Ops, "NoAutoFire", NoAutoFire, false, 93),
    KEY(16, Int_Ops, "ROT", ROT, 0, 62),
    KEY(16, Int_Ops, "Passengers", Passengers, 0, 46),
    KEY(16, Int_Ops, "FireAngle", FireAngle, 8, 29),
    KEY(16, Real_Ops, "DeployTime", DeployTime, 0.0, 28),
    KEY(16, Int_Ops, "UndeployDelay", UndeployDelay, -1, 0),
    KEY(16, Bool_Ops, "Disableable", Disableable, true, 72),
    KEY(16, Bool_Ops, "ToProtect", ToProtect, false, 71),
    KEY(16, Bool_Ops, "VerditeHeal", VerditeHeal, false, 20),
    KEY(16, Bool_Ops, "ImmuneToVeins", ImmuneToVeins, false, 19),
    KEY(16, Bool_Ops, "AllowedToStartInMultiplayer", AllowedToStartInMultiplayer, true, 0),
    KEY(16, Bool_Ops, "StupidHunt", StupidHunt, false, 0),
    KEY(16, Bool_Ops, "TargetLaser", TargetLaser, false, 21),
    KEY(16, Bool_Ops, "HunterSeeker", HunterSeeker, false, 0),
    KEY(16, Bool_Ops, "Crusher", Crusher, false, 0),
#if TV2_EDITION_QM
    KEY(16, Bool_Ops, "OmniCrusher", OmniCrusher, false, 0),
    KEY(16, Bool_Ops, "OmniCrushResistant", OmniCrushResistant, false, 0),
#endif
    KEY(16, Bool_Ops, "AutoCrush", AutoCrush, false, 0),
    KEY(16, Bool_Ops, "ImmuneToRadiation", ImmuneToRadiation, false, 0),
#if !TV2_EDITION_QM
    // The base edition reads "Spawned" here.
    KEY(16, Bool_Ops, "Spawned", Spawned, false, 0),
#endif
    KEY(16, Bool_Ops, "Underwater", Underwater, false, 0),
    KEY(16, Bool_Ops, "BalloonHover", BalloonHover, false, 0),
// 17.
#if TV2_EDITION_QM
    KEY(17, Bool_Ops, "Slaved", Slaved, false, 0),
    REF(17, "Enslaves", Enslaves, 7),
    KEY(17, Int_Ops, "SlaveRegenRate", SlaveRegenRate, 0, 0),
    KEY(17, Int_Ops, "SlavesNumber", SlavesNumber, 0, 0),
    KEY(17, Int_Ops, "SlaveReloadRate", SlaveReloadRate, 0, 0),
    KEY(17, Int_Ops, "OpenTransportWeapon", OpenTransportWeapon, -1, 0),
    KEY(17, Bool_Ops, "Spawned", Spawned, false, 0),
#endif
    REF(17, "Spawns", Spawns, 6),
    KEY(17, Int_Ops, "SpawnRegenRate", SpawnRegenRate, 0, 0),
    KEY(17, Int_Ops, "SpawnsNumber", SpawnsNumber, 0, 0),
    HOOK(17, Bound_Spawns),
    KEY(17, Int_Ops, "SpawnReloadRate", SpawnReloadRate, 0, 0),
    KEY(17, Bool_Ops, "MissileSpawn", MissileSpawn, false, 0),
    KEY(17, Bool_Ops, "DefaultToGuardArea", DefaultToGuardArea, false, 0),
    KEY(17, Bool_Ops, "Warpable", Warpable, true, 0),
    KEY(17, Bool_Ops, "Parasiteable", Parasiteable, false, 0),
    KEY(17, Bool_Ops, "ImmuneToPsionics", ImmuneToPsionics, false, 0),
#if TV2_EDITION_QM
    KEY(17, Bool_Ops, "ImmuneToPsionicWeapons", ImmuneToPsionicWeapons, false, 0),
#endif
    KEY(17, Bool_Ops, "ConsideredAircraft", ConsideredAircraft, false, 0),
#if TV2_EDITION_QM
    KEY(17, Bool_Ops, "Bunkerable", Bunkerable, false, 0),
#endif
    KEY(17, Bool_Ops, "Organic", Organic, false, 0),
#if TV2_EDITION_QM
    KEY(17, Bool_Ops, "ImmuneToPoison", ImmuneToPoison, false, 0),
#endif
    KEY(17, Int_Ops, "SuppressionThreshold", SuppressionThreshold, 0, 0),
    KEY(17, Bool_Ops, "NoShadow", NoShadow, false, 0),
    // 18.
    KEY(18, Int_Ops, "JumpjetTurnRate", JumpjetTurnRate, 4, 0),
    KEY(18, Int_Ops, "JumpjetSpeed", JumpjetSpeed, 14, 0),
    KEY(18, Real32_Ops, "JumpjetClimb", JumpjetClimb, 5.0, 0),
    KEY(18, Real32_Ops, "JumpjetCrash", JumpjetCrash, 5.0, 0),
    KEY(18, Int_Ops, "JumpjetHeight", JumpjetHeight, 500, 0),
    KEY(18, Real32_Ops, "JumpjetAccel", JumpjetAccel, 2.0, 0),
    KEY(18, Real32_Ops, "JumpjetWobbles", JumpjetWobbles, 0.15, 0),
    KEY(18, Bool_Ops, "JumpjetNoWobbles", JumpjetNoWobbles, false, 0),
    KEY(18, Int_Ops, "JumpjetDeviation", JumpjetDeviation, 40, 0),
    KEY(18, Bool_Ops, "JumpJet", JumpJet, false, 0),
    KEY(18, Bool_Ops, "Crashable", Crashable, false, 0),
    KEY(18, Bool_Ops, "AttackFriendlies", AttackFriendlies, false, 0),
    KEY(18, Bool_Ops, "AttackCursorOnFriendlies", AttackCursorOnFriendlies, false, 0),
    // 19.
    KEY(19, Bool_Ops, "TurretRecoil", TurretRecoil, !TV2_EDITION_QM, 0),
    KEY(19, Recoil_Ops, "Turret", TurretRecoilControl, 0, 0),
    HOOK(19, Copy_Turret_Recoil),
    KEY(19, Recoil_Ops, "Barrel", BarrelRecoilControl, 0, 0),
    // 20.
    KEY(20, Bool_Ops, "TiltsWhenCrushes", TiltsWhenCrushes, true, 0),
    KEY(20, Bool_Ops, "Accelerates", Accelerates, true, 0),
    KEY(20, Int_Ops, "ZFudgeCliff", ZFudgeCliff, 10, 0),
    KEY(20, Int_Ops, "ZFudgeColumn", ZFudgeColumn, 5, 0),
    KEY(20, Int_Ops, "ZFudgeTunnel", ZFudgeTunnel, 10, 0),
    KEY(20, Int_Ops, "ZFudgeBridge", ZFudgeBridge, 0, 0),
    KEY(20, Abilities_Ops, "VeteranAbilities", VeteranAbilities, 0, 0),
    KEY(20, Abilities_Ops, "EliteAbilities", EliteAbilities, 0, 0),
    // 21.
    HOOK(21, Read_Coefficients),
    SET(Real_Ops, "MyEffectivenessCoefficient", MyEffectivenessCoefficient, 0.0, 0),
    SET(Real_Ops, "TargetEffectivenessCoefficient", TargetEffectivenessCoefficient, 0.0, 0),
    SET(Real_Ops, "TargetSpecialThreatCoefficient", TargetSpecialThreatCoefficient, 0.0, 0),
    SET(Real_Ops, "TargetStrengthCoefficient", TargetStrengthCoefficient, 0.0, 0),
    SET(Real_Ops, "TargetDistanceCoefficient", TargetDistanceCoefficient, 0.0, 0),
    KEY(21, Real_Ops, "SpecialThreatValue", SpecialThreatValue, 0.0, 0),
    KEY(21, Bool_Ops, "IsSelectableCombatant", IsSelectableCombatant, false, 0),
// 22.
#if TV2_EDITION_QM
    ART_ID(22, Bool_Ops, "UseBuffer", UseBuffer, false),
#endif
    HOOK(22, Read_Art),
    SET(Bool_Ops, nullptr, HasDamagingPrimary, false, 77),
    SET(Text_Ops<TechnoTypeClass::PALETTE_NAME_SIZE>, "Palette", PaletteName, 0, 0),
    SET(Schemes_Ops, nullptr, PaletteSchemes, 0, 0),
    // 23.
    ART(23, Int_Ops, "TurretOffset", TurretOffset, 0, 63),
    ART(23, Int_Ops, "RotCount", RotCount, 0, 61),
    ART(23, Bool_Ops, "Remapable", Remapable, false, 85),
    ART(23, Bool_Ops, "Normalized", Normalized, false, 95),
    ART(23, Bool_Ops, "VisibleLoad", VisibleLoad, false, 97),
    ART(23, Int_Ops, "ShadowIndex", ShadowIndex, 0, 67),
    ART(23, Bool_Ops, "DisableVoxelCache", DisableVoxelCache, false, 99),
    ART(23, Bool_Ops, "DisableShadowCache", DisableShadowCache, false, 100),
    HOOK(23, Read_Cameos),
    SET(Text_Ops<TechnoTypeClass::CAMEO_NAME_SIZE>, "Cameo", CameoName, 0, 0),
    SET(Shape_Ops, nullptr, CameoData, 0, 0),
    SET(Bool_Ops, nullptr, CameoAllocated, false, 0),
    SET(Text_Ops<TechnoTypeClass::CAMEO_NAME_SIZE>, "AltCameo", AltCameoName, 0, 0),
    SET(Shape_Ops, nullptr, AltCameoData, 0, 0),
    SET(Bool_Ops, nullptr, AltCameoAllocated, false, 0),
    HOOK(23, Read_Firing_Offsets),
#if TV2_EDITION_QM
    SET(Points_Ops<TechnoTypeClass::ALTERNATE_FLH_COUNT>, "AlternateFLH", AlternateFLH, 0, 0),
#endif
    ART(23, Bool_Ops, "TurretNotExportedOnGround", TurretNotExportedOnGround, false, 0),
#if TV2_EDITION_QM
    ART(23, Point_Ops, "SecondSpawnOffset", SecondSpawnOffset, 0, 0),
#endif
    // 24.
    KEY(24, MZone_Ops, "MovementZone", MovementZone, MZONE_NORMAL, 42),
    HOOK(24, Set_Subterranean),
    SET(Bool_Ops, nullptr, IsSubterranean, false, 0),
    // 25.
    HOOK(25, Read_Voxels),
    SET(Real_Ops, nullptr, VoxelHalfSizeY, 0.0, 11),
    SET(Real_Ops, nullptr, VoxelHalfSizeX, 0.0, 12),
    // Set by no step of this reader.
    SET(Bool_Ops, nullptr, IsBuildForbidden, false, 73),
    SET(Int_Ops, nullptr, VehicleTypeValue, 15, 18),
    SET(Bool_Ops, "Cyborg", IsCyborg, false, 0),
};

#undef TECHNO_ROW
#undef KEY
#undef ART_ID
#undef ART
#undef REF
#undef REFS
#undef LIST
#undef SET
#undef HOOK

// The rows whose `Field` is not 0, ordered by it.
template <unsigned char TechnoMember::*Field> constexpr size_t Count_Rows() {
    // Runs at compile time to give Ordered_Rows the length of its array. A field of 0 means that
    // the row takes no part in that ordering.
    size_t count = 0;
    for (TechnoMember const& row : MEMBERS) count += row.*Field != 0;
    return count;
}

template <unsigned char TechnoMember::*Field> constexpr auto Ordered_Rows() {
    // Holds pointers into MEMBERS rather than copies, so a row is described in one place only.
    std::array<TechnoMember const*, Count_Rows<Field>()> rows{};
    size_t n = 0;
    for (TechnoMember const& row : MEMBERS) {
        if (row.*Field != 0) rows[n++] = &row;
    }
    // The sort does not keep equal rows in table order, so each number may be used once per field.
    // Gaps do no harm: with TV2_EDITION_QM off the saved lists 5 and 6 are absent and 7 simply
    // follows 4.
    std::sort(rows.begin(), rows.end(),
              [](TechnoMember const* a, TechnoMember const* b) { return a->*Field < b->*Field; });
    return rows;
}

// A CRC depends on the order in which values are fed, so the rows carry explicit numbers and the
// table itself is free to follow the reading order.
constexpr auto CRC_ORDER = Ordered_Rows<&TechnoMember::Crc>();
// The order of the lists in the save stream. Save and Load both walk it, and renumbering a row
// makes existing saves unreadable.
constexpr auto SAVED_LISTS = Ordered_Rows<&TechnoMember::SaveList>();
// Single references hold the low numbers, up to 12, and weapon slots and lists those from 13 on.
// Load handles them in two passes, and thanks to this numbering the passes together still follow
// the order.
constexpr auto FIXUPS = Ordered_Rows<&TechnoMember::Fixup>();

#if TV2_EDITION_QM
// Catches a row that was added, lost or left without its number. Only the counts are compared, so
// two rows with the same number would pass.
static_assert(CRC_ORDER.size() == TechnoTypeClass::CRC_ROWS && SAVED_LISTS.size() == 20 &&
              FIXUPS.size() == 21);
#else
// Three numbered CRC rows, two saved lists and six fix-ups exist only with TV2_EDITION_QM, which
// accounts for the smaller counts.
static_assert(CRC_ORDER.size() == TechnoTypeClass::CRC_ROWS - 3 && SAVED_LISTS.size() == 18 &&
              FIXUPS.size() == 15);
#endif

} // namespace

// ---- the table's users ----

std::span<TechnoMember const> TechnoTypeClass::Members() {
    // The span refers to the constant table, which lives as long as the program, so callers may
    // keep it.
    return MEMBERS;
}

std::span<TechnoMember const* const> TechnoTypeClass::Crc_Rows() {
    return CRC_ORDER;
}

std::span<TechnoMember const* const> TechnoTypeClass::Saved_Lists() {
    return SAVED_LISTS;
}

std::span<TechnoMember const* const> TechnoTypeClass::Fixups() {
    return FIXUPS;
}

TechnoTypeClass::TechnoTypeClass(char const* name, ::SpeedType speed) : ObjectTypeClass(name) {
    // Gives each member of the table its default, including those that are computed later. The
    // rows without a Place are hooks and have nothing to reset.
    for (TechnoMember const& row : MEMBERS) {
        if (row.Place != nullptr) row.Ops->Reset(row, row.At(*this));
    }
    // Must follow the loop, which has just set this member to SPEED_NONE from its row. The
    // parameter's type is written with a leading :: because the member of the same name hides it
    // inside the class.
    SpeedType = speed;
    JoinsLogicList = true;
    AbstractTypePtrTracker.Add(this);
    TechnoTypes.Add(this);
}

// The lists are built empty, so that the load's emptying never meets storage it did not make.
TechnoTypeClass::TechnoTypeClass(NoInitClass const& noinit)
    : ObjectTypeClass(noinit), CameoData(nullptr), CameoAllocated(false), AltCameoData(nullptr),
      AltCameoAllocated(false), PaletteSchemes(nullptr) {
    // The table's resets are not run here. Only members that need a definite value before or after
    // the image is read are set: the cameos and palettes point to things of this run and must not
    // hold leftovers.
    CameoName[0] = '\0';
    AltCameoName[0] = '\0';
    TurretRecoilControl = TurretControl{2, 1, 1, 1, false};
    BarrelRecoilControl = TurretControl{2, 1, 1, 1, false};
    // Added only if the list does not have it yet, so one object is not listed twice.
    if (TechnoTypes.ID(this) == -1) TechnoTypes.Add(this);
}

TechnoTypeClass::~TechnoTypeClass() {
    // The flag tells an own block from a shape of the cache. Deleting a cached shape would leave
    // its other users with a dangling pointer.
    if (CameoAllocated && CameoData != nullptr) delete[] reinterpret_cast<char const*>(CameoData);
    CameoData = nullptr;
    CameoAllocated = false;
    if (AltCameoAllocated && AltCameoData != nullptr) delete[] reinterpret_cast<char const*>(AltCameoData);
    AltCameoData = nullptr;
    AltCameoAllocated = false;
    // A type already recorded as having left is not taken out again. Otherwise both registrations
    // made by the constructor are undone here.
    if (!AbstractTypesLeaving::Has_Left(this)) {
        AbstractTypePtrTracker.Delete(this);
        TechnoTypes.Delete(this);
    }
}

void TechnoTypeClass::Set_Kind_Flags(bool psionics, bool psionic_weapons, bool poison, bool parasiteable,
                                     bool bunkerable, bool organic, bool considered_aircraft) {
    // These assignments replace the false the table gave, so the call has to come after this
    // class's constructor. The keys of the same names can still change the flags when the rules
    // are read. With TV2_EDITION_QM off three arguments have no member to go to, and the casts
    // merely mark them as used.
    ImmuneToPsionics = psionics;
#if TV2_EDITION_QM
    ImmuneToPsionicWeapons = psionic_weapons;
    ImmuneToPoison = poison;
    Bunkerable = bunkerable;
#else
    (void)psionic_weapons;
    (void)poison;
    (void)bunkerable;
#endif
    Parasiteable = parasiteable;
    Organic = organic;
    ConsideredAircraft = considered_aircraft;
}

bool TechnoTypeClass::Read_INI(HXINIClass& ini) {
#if TV2_EDITION_QM
    ini.Reset();
#endif
    // The base reader goes first since it decides whether there is anything to read, and the rows
    // of the image's art section need its ImageName. When it answers false, no row is read and no
    // hook runs, so all the table's members keep their values.
    bool const result = ObjectTypeClass::Read_INI(ini);
    if (!result) return result;
    // The table's order is the order of work. A hook may use any member read above it and its
    // result may be the fallback of a key below it, so moving a row can change what a type ends up
    // with even though each key is still read.
    for (TechnoMember const& row : MEMBERS) {
        if (row.Hook != nullptr) {
            row.Hook(*this, ini);
        } else if (row.Is_Plain_Key()) {
            // The source picks both the file and the section: the rules that were passed in under
            // the type's identifier, or the art INI under the identifier or the image's name. Two
            // types that share an image therefore share the values of the last kind.
            switch (row.Source) {
            case TECHNO_RULES:
                row.Ops->Read(row, row.At(*this), ini, IDName);
                break;
            case TECHNO_ART_ID:
                row.Ops->Read(row, row.At(*this), ArtINI, IDName);
                break;
            case TECHNO_ART_IMAGE:
                row.Ops->Read(row, row.At(*this), ArtINI, ImageName);
                break;
            }
        }
    }
    return result;
}

void TechnoTypeClass::Detach(AbstractClass const* object, bool all) {
    ObjectTypeClass::Detach(object, all);
    // A null object would equal each empty pointer and each empty slot, so there is nothing
    // sensible to look for.
    if (object == nullptr) return;
    for (TechnoMember const& row : MEMBERS) {
        // Kinds that hold no pointers have no detach function. A new kind that does hold them must
        // fill this column, or its pointer outlives the object.
        if (row.Place != nullptr && row.Ops->Detach != nullptr) row.Ops->Detach(row.At(*this), object);
    }
}

void TechnoTypeClass::Compute_CRC(CRCEngine& crc) const {
    // The call names AbstractTypeClass and so passes over the direct base, ObjectTypeClass.
    // Changing it would change the sums.
    AbstractTypeClass::Compute_CRC(crc);
    // The feeder is called without a test, so a row with a crc number needs ops that have one.
    for (TechnoMember const* row : CRC_ORDER) row->Ops->Feed(row->At(*this), crc);
}

HRESULT TechnoTypeClass::Save(IStream* stream, BOOL clear_dirty) {
    // The base class writes first and the lists follow in their numbered order. Load expects
    // exactly this sequence.
    HRESULT result = ObjectTypeClass::Save(stream, clear_dirty);
    if (FAILED(result)) return result;
    // A list that could not be written leaves the save short: the caller must know.
    for (TechnoMember const* row : SAVED_LISTS) {
        HRESULT const wrote = row->Ops->Save(row->At(*this), stream);
        // The loop goes on after a failure, and the last failure is the one returned.
        if (FAILED(wrote)) result = wrote;
    }
    // Any success code of the base class, such as S_FALSE, is returned as plain S_OK.
    return FAILED(result) ? result : S_OK;
}

void TechnoTypeClass::Empty_Saved_Lists() {
    // Used before a load and again when one fails halfway, so that in both cases all saved lists
    // are empty together.
    for (TechnoMember const* row : SAVED_LISTS) row->Ops->Empty(row->At(*this));
}

HRESULT TechnoTypeClass::Load(IStream* stream) {
    // Every list lets go of its storage first: the image read next holds none, and the two
    // particle-system lists would otherwise lose theirs as well.
    Empty_Saved_Lists();
    // Opened before the base class reads the image, so that whatever it registers falls inside the
    // scope. Each return that does not go through Keep gives that up again.
    SwizzleLoadScope scope;
    HRESULT const result = ObjectTypeClass::Load(stream);
    if (FAILED(result)) return result;

    // The cameos fetched again below, and whether the file had them: a type the rules never read
    // (one only named by another, without a section) was saved without.
    ShapeSet const** const cameos[] = {&CameoData, &AltCameoData};
    // Has to be worked out before the pointers are cleared below, for it describes what the file
    // held in them. It is used at the very end of the load.
    bool cameo_saved[std::size(cameos)];
    for (size_t i = 0; i < std::size(cameos); ++i)
        cameo_saved[i] =
            Saved_Pointer_Was_Set(this, reinterpret_cast<void* const*>(const_cast<ShapeSet**>(cameos[i])));

    // The cameos and the palette set are fetched again below; what the record said is no
    // allocation of this run.
    CameoData = nullptr;
    // If the flag came back true from the file, the destructor would delete a shape that belongs
    // to the cache. The same goes for the alternate cameo.
    CameoAllocated = false;
    AltCameoData = nullptr;
    AltCameoAllocated = false;
    PaletteSchemes = nullptr;

    // First pass: the single references. They lie in the image that has just been read and need
    // nothing from the lists.
    for (TechnoMember const* row : FIXUPS) {
        if (row->Kind() == TECHNO_TYPE) row->Ops->Fix_Up(this, row->At(*this));
    }
    // A record cut inside its lists is refused: no list keeps what the cut left of it, and the
    // scope takes back what the image announced and queued.
    for (TechnoMember const* row : SAVED_LISTS) {
        // The lists must be read in the order Save wrote them, since the stream has no marks that
        // tell one from another. After a failure the position is lost, so even the lists already
        // read are dropped.
        if (row->Ops->Load(row->At(*this), stream)) continue;
        Empty_Saved_Lists();
        return STG_E_READFAULT;
    }
    // Second pass: weapon slots and lists. The lists could not be done earlier because their
    // elements did not exist until the loop above had read them.
    for (TechnoMember const* row : FIXUPS) {
        if (row->Kind() != TECHNO_TYPE) row->Ops->Fix_Up(this, row->At(*this));
    }

    // The art the record cannot carry, from the art INI section of the image.
    if (Is_Bare_Stem(ImageName)) ImageData = Load_Stem_Shape(ImageName);
    char text[CAMEO_NAME_SIZE];
    ArtINI.Get_String(ImageName, "Cameo", "XXICON", text, sizeof text);
    // When the image's section has no cameo, or names XXICON itself, the section of the type's own
    // identifier is tried. Read_Cameos looks only in the image's section.
    if (strcasecmp(text, "XXICON") == 0) ArtINI.Get_String(IDName, "Cameo", "XXICON", text, sizeof text);
    if (Art_Stem(*this, "Cameo", text)) CameoData = Load_Stem_Shape(text);
    // Covers both a refused name and a file that could not be found. The alternate cameo below has
    // no such fallback and stays null.
    if (CameoData == nullptr) CameoData = Load_Cached_Shape("XXICON.SHP");
    ArtINI.Get_String(ImageName, "AltCameo", "", text, sizeof text);
    if (text[0] != '\0' && Art_Stem(*this, "AltCameo", text)) AltCameoData = Load_Stem_Shape(text);
    char palette[PALETTE_NAME_SIZE];
    ArtINI.Get_String(ImageName, "Palette", "", palette, sizeof palette);
    // The name is written anew from the art INI, and a refused one becomes empty. This differs
    // from Read_Art, where a refusal keeps the earlier name.
    Copy_Text(PaletteName, sizeof PaletteName, Art_Stem(*this, "Palette", palette) ? palette : "");
    // Does nothing for an empty name; PaletteSchemes was set to null above, so such a type is left
    // without a palette of its own.
    Load_Palette();
    // Such a type now has a cameo, the missing cameo's stand-in at least. Until the game changes
    // it, a save in the Windows layout writes it as the file had it, so that a game loaded and
    // saved at once is the file.
    ShapeSet const* const none = nullptr;
    // Touches only a cameo the file did not have and this load has just supplied. The value noted
    // for it is a null pointer.
    for (size_t i = 0; i < std::size(cameos); ++i) {
        if (!cameo_saved[i] && *cameos[i] != nullptr)
            tv2port_original_keep_read_value(cameos[i], &none, sizeof none);
    }
    // The one successful way out. Keep is what makes the scope's registrations last.
    return scope.Keep(S_OK);
}

HRESULT TechnoTypeClass::GetSizeMax(ULARGE_INTEGER* size) {
    // The base class fills in the size of its own part first, and the lists are added on top. The
    // sum covers the same rows Save writes, so a new saved list is counted without a change here.
    HRESULT const result = ObjectTypeClass::GetSizeMax(size);
    if (FAILED(result)) return result;
    unsigned lists = 0;
    for (TechnoMember const* row : SAVED_LISTS) lists += unsigned(row->Ops->Size(row->At(*this)));
    size->LowPart += lists;
    return S_OK;
}

// ---- ownership and costs ----

unsigned TechnoTypeClass::Get_Ownable() const {
    // A type marked DoubleOwned may be owned by anyone outside a GAME_NORMAL session: the value
    // sets bits 0 to 30. Otherwise the Owner mask read from the rules decides.
    if (DoubleOwned && Session.Type != GAME_NORMAL) return 0x7FFFFFFFu;
    return unsigned(Owner);
}

bool TechnoTypeClass::CanUseWaypoint() const {
    return true;
}

bool TechnoTypeClass::CanAttackMove() const {
    // Only slot 0 is looked at, so a type with just a secondary weapon cannot attack while moving.
    return Weapon[0].WeaponType != nullptr && !PreventAttackMove;
}

int TechnoTypeClass::Raw_Cost() const {
    return Cost;
}

int TechnoTypeClass::Cost_Of(HouseClass* house) const {
    // Without a house there are no multipliers to apply and the price is the plain cost.
    if (house == nullptr) return Raw_Cost();
#if TV2_EDITION_QM
    float const price =
        float(Raw_Cost()) * house->Factory_Plant_Multiplier(this) * house->Cost_Multiplier(this);
#else
    float const price = house->Cost_Multiplier(this) * float(Raw_Cost());
#endif
    // Cut towards zero and not rounded. A cost of 250 with multipliers of 0.75 and 1.0 comes to
    // 187.5 and is charged as 187.
    return fastmath::Trunc32(price);
}

int TechnoTypeClass::Time_To_Build() const {
    double const speed = Rule != nullptr ? Rule->BuildSpeed : 0.0;
#if TV2_EDITION_QM
    // Uses the plain cost, without any house's multipliers. A cost of 1000 with a BuildSpeed of
    // 0.5 gives 1000 * 0.5 * 900 / 1000 = 450. The other branch multiplies by 0.9 at once; that is
    // the same in theory, but the steps round differently, and the cut at the end can turn this
    // into a difference of one. Without rules the result is 0.
    return fastmath::Trunc32(Cost * speed * 900.0 / 1000.0);
#else
    return fastmath::Trunc32(Cost * speed * 0.9);
#endif
}

int TechnoTypeClass::GetRefund(HouseClass* house, bool full) const {
    // The part of the price that is paid back: all of it when full is asked for, else the rules'
    // percentage, or nothing without rules.
    float const share = full ? 1.0f : float(Rule != nullptr ? Rule->RefundPercent : 0.0);
    if (house == nullptr) return fastmath::Trunc32(float(Raw_Cost()) * share);
    float const country = house->Cost_Multiplier(this);
    // A type with a Soylent value has a fixed refund. The house's cost multiplier applies to it,
    // but the share does not, whether full is set or not.
    if (Soylent != 0) return fastmath::Trunc32(float(Soylent) * country);
#if TV2_EDITION_QM
    int const price = fastmath::Trunc32(float(Raw_Cost()) * house->Factory_Plant_Multiplier(this) * country);
#else
    int const price = fastmath::Trunc32(country * float(Raw_Cost()));
#endif
    // Only a human player's refund is reduced. With a price of 1000 and a RefundPercent of 0.5, a
    // human house gets 500 and a computer house 1000.
    if (!house->Is_Human_Player()) return price;
    return fastmath::Trunc32(float(price) * share);
}

int TechnoTypeClass::Repair_Step() const {
    return Rule != nullptr ? Rule->RepairStep : 0;
}

int TechnoTypeClass::Repair_Cost() const {
    // The price of one repair step: the cost is spread over the steps a full repair takes and then
    // scaled. With Strength 400 and a step of 8 there are 50 steps; a cost of 1000 gives 20 for
    // each, and a RepairPercent of 0.25 makes that 5.
    int const step = Repair_Step();
    // In 64 bits: INT_MIN / -1 traps in 32.
    long long const steps = step != 0 ? (long long)Strength / step : 0;
    // A step larger than the strength, or a step of 0, gives no steps at all, and the test keeps
    // that from being a division by zero. The division drops the rest, so a cost of 30 over 50
    // steps is 0.
    long long const step_cost = steps != 0 ? Raw_Cost() / steps : 0;
    int const cost = fastmath::Trunc32(double(step_cost) * (Rule != nullptr ? Rule->RepairPercent : 0.0));
    // A repair step costs at least 1, which also covers the zero results from above and the case
    // without rules.
    return cost < 1 ? 1 : cost;
}

ShapeSet const* TechnoTypeClass::Get_Cameo_Data() const {
    // The alternate picture marks what the player's spies have won, so it needs a player, a
    // picture to show and a type that can be trained at all. Infantry depends on the barracks and
    // vehicles on the war factory.
    if (PlayerPtr != nullptr && AltCameoData != nullptr && Trainable) {
        RTTIType const kind = Fetch_RTTI();
        if (PlayerPtr->BarracksInfiltrated && kind == RTTI_INFANTRYTYPE) return AltCameoData;
#if TV2_EDITION_QM
        // A building that can turn back into a unit is treated as a vehicle here.
        bool const vehicle = kind == RTTI_UNITTYPE || (kind == RTTI_BUILDINGTYPE && UndeploysInto != nullptr);
#else
        bool const vehicle = kind == RTTI_UNITTYPE;
#endif
        if (PlayerPtr->WarFactoryInfiltrated && vehicle) return AltCameoData;
    }
    return CameoData;
}

bool TechnoTypeClass::Is_Two_Shooter() const {
    WeaponTypeClass const* first = Weapon[0].WeaponType;
    if (first == nullptr) return false;
    WeaponTypeClass const* second = Weapon[1].WeaponType;
    // Two shots come either from the same weapon in both slots or from a burst of more than one in
    // either of them. Without a weapon in slot 0 the answer is no, whatever slot 1 holds. The
    // elite slots are not considered.
    return second == first || first->Burst > 1 || (second != nullptr && second->Burst > 1);
}

// ---- placement, pips, flight and smoke ----

bool TechnoTypeClass::Legal_Placement(Cell const& cell, HouseClass* house) const {
    if (cell == CELL_NONE) return false;
    Cell const* list = Occupy_List(true);
    bool const building = Fetch_RTTI() == RTTI_BUILDINGTYPE;
    // Both outcomes are noted over the whole footprint, since the kind of type decides afterwards
    // which of them counts.
    bool any_clear = false;
    bool any_blocked = false;
    // The list of offsets ends with an entry whose X and Y are both 0x7FFF. A null or empty list
    // checks no cell, and then an ordinary type may be placed while one with a ToTile may not.
    for (Cell const* offset = list; offset != nullptr && !(offset->X == 0x7FFF && offset->Y == 0x7FFF);
         ++offset) {
        Cell const at(short(cell.X + offset->X), short(cell.Y + offset->Y));
        CellClass const& place = Map[at];
        bool const clear =
            building ? place.Is_Clear_To_Build(SpeedType, static_cast<BuildingTypeClass const*>(this), house)
                     : place.Is_Clear_To_Move(SpeedType, false, false, -1, MZONE_NORMAL, -1, true);
        (clear ? any_clear : any_blocked) = true;
    }
    // A building with a ToTile needs just one clear cell under it; any other type needs all of its
    // cells clear. The cast is valid because building is tested first.
    if (building && static_cast<BuildingTypeClass const*>(this)->ToTile != nullptr) return any_clear;
    return !any_blocked;
}

int TechnoTypeClass::Max_Pips() const {
    switch (PipScale) {
    case PIP_AMMO:
        // Ammo is returned as it stands, so a type that leaves the key out answers -1.
        return Ammo;
    case PIP_VERDITE:
#if TV2_EDITION_QM
        return Fetch_RTTI() == RTTI_INFANTRYTYPE ? 3 : 5;
#else
        return 5;
#endif
    case PIP_PASSENGERS:
        return Passengers;
    case PIP_POWER:
        return 10;
#if TV2_EDITION_QM
    case PIP_MIND_CONTROL:
        // No weapon, nothing to count.
        return Weapon[0].WeaponType != nullptr ? Weapon[0].WeaponType->Damage : 0;
#endif
    default:
        return 0;
    }
}

int TechnoTypeClass::GetFlightLevel() const {
    // -1 means that the type names no level of its own and the rules' general one applies. Without
    // rules the -1 itself is returned.
    if (FlightLevel != -1) return FlightLevel;
    return Rule != nullptr ? Rule->FlightLevel : FlightLevel;
}

Coord TechnoTypeClass::GetParticleSysOffset() const {
    // Without the flag the offset is already in map units. With it, X and Y are pixels on the
    // screen and have to be converted, and Z is worked into all three coordinates.
    if (!DamSmkOffScrnRel) return Coord(DamageSmokeOffset.X, DamageSmokeOffset.Y, DamageSmokeOffset.Z);
    TPoint2D<int> const leptons =
        Tactical::Pixel_To_Lepton(TPoint2D<int>{DamageSmokeOffset.X, DamageSmokeOffset.Y});
    // Wrapping as the 32-bit arithmetic does, without the overflow being undefined.
    int const height = int(unsigned(DamageSmokeOffset.Z) * 10u);
    // For Z = 10 the height is 100, the root of 2 * 100 * 100 is about 141.4, and times 0.58 that
    // is cut to 82. X and Y are each lowered by 100 and the result's Z is -82.
    int rise = fastmath::Trunc32(fastmath::sqrt(2.0 * double(height) * double(height)) * 0.58);
    // Squaring lost the sign, so it is put back from the offset: a Z of 0 or more gives a negative
    // rise and a negative Z a positive one. For Z = -10 the rise is 82, while X and Y grow by 100.
    rise = DamageSmokeOffset.Z >= 0 ? -rise : rise;
    return Coord(int(unsigned(leptons.X) - unsigned(height)), int(unsigned(leptons.Y) - unsigned(height)),
                 rise);
}

// ---- palettes ----

void TechnoTypeClass::Load_Palette() {
    // An empty name changes nothing, so schemes already set stay. A caller that wants none must
    // clear PaletteSchemes itself, as Load does.
    if (PaletteName[0] != '\0') PaletteSchemes = ColorScheme::GeneratePalette(PaletteName);
}

void TechnoTypeClass::Load_Techno_Palettes() {
    for (int i = 0; i < TechnoTypes.Count(); ++i) TechnoTypes[i]->Load_Palette();
}

#if TV2_EDITION_QM
bool TechnoTypeClass::Is_Voxel_Library_Loaded(VoxelLibrary const* library) {
    // The same test Read_Voxels makes before it uses the body: a library object can exist although
    // its file failed to load.
    return library != nullptr && !library->LoadFailed;
}
#else

// ---- the base edition's weapon slot and range check ----

void TechnoTypeClass::Set_Weapon(WeaponDataStruct const& slot, int n) {
    // Replaces the whole slot, its firing offset and barrel as well as the weapon. The index is
    // not checked and must be below WEAPON_SLOTS.
    Weapon[n] = slot;
}

bool TechnoTypeClass::In_Range(Coord const& from, AbstractClass const* target,
                               WeaponTypeClass const* weapon) const {
    if (target == nullptr || weapon == nullptr) return false;
    Coord const to = target->Center_Coord();
    double const dx = double(from.X - to.X);
    double const dy = double(from.Y - to.Y);
    double const dz = double(from.Z - to.Z);
    // Two distances are kept, one along the ground and one through the air. With differences of
    // 300, 400 and 1200 the flat one is 500 and the full one 1300. Both are cut to whole numbers
    // before they are compared.
    int const flat = int(fastmath::sqrt(dx * dx + dy * dy));
    int const full = int(fastmath::sqrt(dx * dx + dy * dy + dz * dz));
    // The minimum is measured through the air, and 0 means that there is none.
    if (weapon->MinimumRange != 0 && weapon->MinimumRange > full) return false;

    BulletTypeClass const* projectile = weapon->Projectile;
    CellClass const& from_cell = Map[from];
    // An arcing shot is judged by whether its speed can carry it over the flat distance and the
    // height difference under gravity. The weapon's Range is not looked at in this branch.
    if (projectile != nullptr && projectile->Arcing) {
        double const gravity =
            projectile->Floater ? Get_Floater_Gravity() : double(Rule != nullptr ? Rule->Gravity : 0);
        if (!Is_Projectile_Trajectory_Valid(weapon->Speed, flat, to.Z - from.Z, gravity)) return false;
        // A target on a bridge cell that lies three levels or more above the shooter cannot be hit
        // by an arcing shot.
        if (Map[to].Is_Bridge_Here() && to.Z - from.Z >= 3 * LEVEL_LEPTON_H) return false;
    } else {
        // For a direct shot the range is shortened by 85. A building adds 64 for each cell of its
        // width and height, as the distance is taken to its centre: with a range of 1280 and a
        // building of 3 by 2 the reach is 1280 - 85 + 320 = 1515.
        int reach = weapon->Range - 85;
        if (target->What_Am_I() == RTTI_BUILDING) {
            BuildingTypeClass const* type = static_cast<BuildingClass const*>(target)->Class;
            if (type != nullptr) reach += 64 * (type->Width() + type->Height(false));
        }
        // Aircraft are measured along the ground, so their own altitude does not use up the range.
        if (reach < (Fetch_RTTI() == RTTI_AIRCRAFTTYPE ? flat : full)) return false;
        // A shooter below a bridge deck cannot hit something on the deck or above it. The deck
        // lies BRIDGE_LEPTON_HEIGHT above the ground at the shooter's place.
        if (from_cell.Is_Bridge_Here()) {
            int const deck = Map.Get_Height_GL(from) + BRIDGE_LEPTON_HEIGHT;
            if (from.Z < deck && to.Z >= deck) return false;
        }
        // Without an anti-air projectile the shot may not rise at 45 degrees or more: at a flat
        // distance of 300, a target 300 higher is refused and one 299 higher is allowed.
        if ((projectile == nullptr || !projectile->AA) && to.Z - from.Z >= flat) return false;
    }
    // Shots that fall at less than 45 degrees are in range by now. A steeper one is left to the
    // test below.
    if (from.Z - to.Z < flat) return true;
    int ground = Map.Get_Height_GL(from);
    // On a bridge cell the deck counts as the ground. A steep downward shot is then allowed only
    // to a shooter that is above its footing, and not to one standing on the deck or beneath it.
    if (from_cell.Is_Bridge_Here()) ground += BRIDGE_LEPTON_HEIGHT;
    return from.Z > ground;
}
#endif
