// Warhead and weapon types from outside: rules sections read into the types a list names (and the
// projectiles, animations and particle systems their keys make), and saved warhead and weapon
// records loaded from a stream in either layout. Whatever they hold, the debris bounds and the
// infantry-only flag agree with the keys, flags are 0 or 1, names end within their arrays, list
// entries name live types, and a record's references are null unless announced.
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <originalsave.h>

#include "combat/bullettype.h"
#include "combat/warhead.h"
#include "combat/weapon.h"
#include "effects/animtype.h"
#include "effects/psystype.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "files/straw.h"
#include "foundation/globals.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_target.h"
#include "winport/original/original_save.h"

namespace {

// The flag comes by reference and is copied out as a raw byte. Using a bool whose byte is neither
// 0 nor 1 is undefined, and a compiler may assume it never happens, so a direct comparison could
// miss the fault.
void Check_Flag(bool const& flag) {
    unsigned char byte;
    std::memcpy(&byte, &flag, 1);
    if (byte > 1) __builtin_trap();
}

// The search stops at the array's size, so a name that fills its array without a terminator is
// caught without reading past the end.
void Check_Text(char const* text, size_t size) {
    if (std::memchr(text, 0, size) == nullptr) __builtin_trap();
}

// Null entries pass. Any other entry must be found in the live list, where a negative ID means it
// is absent. The const_cast is there only because the live list holds non-const pointers, and
// nothing is changed through it.
template <class T, class L> void Check_Entries(L const& list, DynamicVectorClass<T*>& live) {
    for (int i = 0; i < list.Count(); ++i) {
        if (list[i] != nullptr && live.ID(const_cast<T*>(list[i])) < 0) __builtin_trap();
    }
}

// The read argument is true for types filled from rules text, where the keys must agree with each
// other, and false for a saved record, whose numbers come straight from the stream. Only the name,
// the flags and the CRC walk are checked in both cases.
void Check_Warhead(WarheadTypeClass const& type, bool read) {
    Check_Text(type.IDName, sizeof type.IDName);
    // The list holds addresses, because a list of bools would copy the values and lose the raw
    // bytes Check_Flag looks at.
    for (bool const* flag : {&type.Wall, &type.Wood, &type.IsOrganicOnly, &type.Temporal, &type.Veinhole})
        Check_Flag(*flag);
    if (read) {
        // The flag must be set exactly when both verses are zero. If only one of them is zero, it
        // must be clear.
        if (type.IsOrganicOnly != (type.Verses[ARMOR_MEDIUM] == 0.0 && type.Verses[ARMOR_WOOD] == 0.0))
            __builtin_trap();
#if TV2_EDITION_QM
        // The seed's DSA section gives MinDebris=-3 and MaxDebris=2, so the lower bound can't
        // simply be taken over from the text: it must end up at 0 or more, with the upper bound no
        // smaller.
        if (type.MinDebris < 0 || type.MaxDebris < type.MinDebris) __builtin_trap();
#endif
        Check_Entries(type.AnimList, AnimTypes);
    }
    // The sum is thrown away; the call is made so that the type's fields are visited once more.
    CRCEngine crc;
    type.Compute_CRC(crc);
}

void Check_Weapon(WeaponTypeClass const& type, bool read) {
    Check_Text(type.IDName, sizeof type.IDName);
    for (bool const* flag : {&type.IsLaser, &type.Lobber, &type.DecloakToFire, &type.IsRadBeam})
        Check_Flag(*flag);
    if (read) {
        // A Speed key can hold any number, but after reading the value must lie in 0 to 255, both
        // ends included.
        if (type.Speed < 0 || type.Speed > 255) __builtin_trap();
        Check_Entries(type.Anim, AnimTypes);
    }
    CRCEngine crc;
    type.Compute_CRC(crc);
}

// Clearing comes first, so empty input leaves an empty set of sections rather than the previous
// contents.
void Load_Text(HXINIClass& ini, uint8_t const* data, size_t size) {
    ini.Clear();
    if (size == 0) return;
    BufferStraw straw(data, int(size));
    ini.Load(straw, false);
}

// The type is named by an entry's value, not its key: "1=DSA" makes DSA. Entries with an empty
// value are skipped, and longer names are limited by the 128-byte buffer.
template <class T> void Make_Listed(HXINIClass const& ini, char const* section) {
    int const count = ini.Entry_Count(section);
    for (int i = 0; i < count; ++i) {
        char name[128];
        if (ini.Get_String(section, ini.Get_Entry(section, i), "", name, sizeof name) > 0)
            T::Find_Or_Make(name);
    }
}

// A type read from the texts is saved and loads again.
template <class T> void Round_Trip(T& type) {
    // Anything but S_OK is a failure here, unlike in Read_Record, because this record was written
    // by the code itself and so must load.
    tv2test::MemoryStream out;
    if (type.Save(&out, FALSE) != S_OK) __builtin_trap();
    T again(nullptr);
    tv2test::MemoryStream in(out.bytes());
    if (again.Load(&in) != S_OK) __builtin_trap();
    // The load's pointer requests are dropped unresolved, since the copy they belong to ends with
    // this function.
    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
}

// All listed types are made before any section is read, and all sections are read before anything
// is checked, so the checks see the finished type lists.
void Read_Texts(uint8_t const* data, size_t size) {
    Rule = new RulesClass;
    HXINIClass rules;
    Load_Text(rules, data, size);
    Make_Listed<WarheadTypeClass>(rules, "Warheads");
    Make_Listed<WeaponTypeClass>(rules, "WeaponTypes");
    // Weapons are read before projectiles because their keys can make new ones. In the seed,
    // DSHELL is named only by DCANNON's Projectile key, yet its section is still read by the next
    // loop. Count() is asked again on each pass, so types added during a loop are reached too.
    for (int i = 0; i < Weapons.Count(); ++i) Weapons[i]->Read_INI(rules);
    for (int i = 0; i < BulletTypes.Count(); ++i) BulletTypes[i]->Read_INI(rules);
    for (int i = 0; i < Warheads.Count(); ++i) Warheads[i]->Read_INI(rules);
    for (int i = 0; i < Warheads.Count(); ++i) {
        Check_Warhead(*Warheads[i], true);
        // A long list can make very many types. Saving and reloading only the first four keeps the
        // time per input bounded.
        if (i < 4) Round_Trip(*Warheads[i]);
    }
    for (int i = 0; i < Weapons.Count(); ++i) {
        Check_Weapon(*Weapons[i], true);
        if (i < 4) Round_Trip(*Weapons[i]);
    }
    Clear_Rules_World();
}

// The type sits in an inner block so that its destructor runs before the pointer tables are
// cleared.
template <class T> void Read_Record(uint8_t const* data, size_t size, bool windows) {
    tv2test::MemoryStream stream(std::vector<unsigned char>(data, data + size));
    {
        T type("FuzzedType");
        // The layout switch is global, so it is set only around the load. Left at 1, it would
        // change how later records are read.
        tv2port_original_save_mode = windows ? 1 : 0;
        HRESULT const result = type.Load(&stream);
        tv2port_original_save_mode = 0;
        // Pointers are resolved even after a failed load, since the record may have made requests
        // before it was refused.
        Swizzler.Process_Tables();
        if (SUCCEEDED(result)) {
            if constexpr (std::is_same_v<T, WarheadTypeClass>) {
                Check_Warhead(type, false);
                // Nothing announced itself but the record: every type it names is null or itself.
                if (type.Particle != nullptr && static_cast<void*>(type.Particle) != &type) __builtin_trap();
            } else {
                Check_Weapon(type, false);
                // The four pointers have different types, so they are compared as plain addresses.
                // Pointing at the type itself is allowed, because a changed pointer in the input
                // can happen to match the record's own.
                for (void const* pointer :
                     {static_cast<void const*>(type.Warhead), static_cast<void const*>(type.Projectile),
                      static_cast<void const*>(type.AssaultAnim),
                      static_cast<void const*>(type.AttachedParticleSystem)}) {
                    if (pointer != nullptr && pointer != &type) __builtin_trap();
                }
            }
        } else {
            // A refused record leaves no list holding what the cut left of it.
            if constexpr (std::is_same_v<T, WarheadTypeClass>) {
                if (type.AnimList.Count() != 0) __builtin_trap();
            } else {
                // Counts aren't negative, so the sum is zero only if both lists are empty.
                if (type.Anim.Count() + type.Report.Count() != 0) __builtin_trap();
            }
        }
        tv2test::MemoryStream out;
        // The result doesn't matter here. Saving must simply run without a fault, even for a type
        // whose load was refused.
        type.Save(&out, FALSE);
    }
    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
    tv2port::reset_original_save();
}

} // namespace

// The first byte picks texts (bit 0 set) or a record: bit 1 a weapon's rather than a warhead's,
// bit 2 the Windows release's layout. The rest is the rules text or the record.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint8_t const mode = data[0];
    // Bit 0 is tested first and overrides the others, so mode 7 reads rules text. Mode 4 is a
    // warhead and mode 6 a weapon, both in the Windows layout.
    if ((mode & 1) != 0) {
        Read_Texts(data + 1, size - 1);
    } else if ((mode & 2) != 0) {
        Read_Record<WeaponTypeClass>(data + 1, size - 1, (mode & 4) != 0);
    } else {
        Read_Record<WarheadTypeClass>(data + 1, size - 1, (mode & 4) != 0);
    }
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    // Several keys are deliberately uneven: DSA has two DebrisMaximums for one debris type, DAP
    // gives only three verses, and DHE and DSHELL have sections but appear in neither list.
    std::string const rules =
        "[Warheads]\n1=DSA\n2=DAP\n[WeaponTypes]\n1=DRIFLE\n2=DCANNON\n"
        "[DSA]\nCellSpread=0.5\nVerses=100%,100%,100%,100%,0%,100%,0%,100%,100%,100%,100%\nAnimList=DPIFF\n"
        "MinDebris=-3\nMaxDebris=2\nDebrisTypes=DVX\nDebrisMaximums=1,2\nParticle=DSPARK\n"
        "[DAP]\nCellSpread=1\nPercentAtMax=0.5\nVerses=25%,50%,7.5%\nLocomotor={4A582741-9839-11D1-B709-"
        "00A024DDAFD1}\n"
        "[DRIFLE]\nDamage=15\nROF=20\nRange=4\nProjectile=DINVISO\nWarhead=DSA\nAnim=DMUZZLE,DFLASH\n"
        "Report=SHOT\nLaserDuration=200\nSpeed=30\nAttachedParticleSystem=DSPARK\n"
        "[DCANNON]\nDamage=60\nRange=5.75\nProjectile=DSHELL\nWarhead=DHE\nLaserInnerColor=255,0,0\n"
        "[DSHELL]\nArcing=yes\n[DHE]\nCellSpread=1.5\n";
    std::vector<uint8_t> text{1};
    text.insert(text.end(), rules.begin(), rules.end());
    seeds.push_back(text);

    if (Rule == nullptr) Rule = new RulesClass;
    {
        // The block ends the lives of these two local types before Clear_Rules_World runs. The
        // warhead is declared first and so outlives the weapon that points at it.
        WarheadTypeClass warhead("DSEEDWH");
        warhead.AnimList.Add(AnimTypeClass::Find_Or_Make("DSEEDANIM"));
        warhead.Particle = ParticleSystemTypeClass::Find_Or_Make("DSEEDPSYS");
#if TV2_EDITION_QM
        warhead.DebrisMaximums.Add(3);
#endif
        WeaponTypeClass weapon("DSEEDWP");
        weapon.Warhead = &warhead;
        weapon.Anim.Add(warhead.AnimList[0]);
        weapon.Report.Add(2);
        for (bool windows : {false, true}) {
            // The same two objects are saved in both layouts. The write switch is global and goes
            // back to 0 straight after the saves.
            tv2port_original_write_mode = windows ? 1 : 0;
            std::vector<uint8_t> const warhead_bytes = tv2test::saved_bytes(warhead);
            std::vector<uint8_t> const weapon_bytes = tv2test::saved_bytes(weapon);
            tv2port_original_write_mode = 0;
            std::vector<uint8_t> one{uint8_t(windows ? 4 : 0)};
            one.insert(one.end(), warhead_bytes.begin(), warhead_bytes.end());
            seeds.push_back(one);
            // The mode byte must match the layout just written: 6 is the weapon bit 2 plus the
            // Windows bit 4.
            std::vector<uint8_t> two{uint8_t(windows ? 6 : 2)};
            two.insert(two.end(), weapon_bytes.begin(), weapon_bytes.end());
            seeds.push_back(two);
        }
        tv2port::reset_original_save();
    }
    Clear_Rules_World();
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    // A fresh warhead's record ends with its list counts: the animations' count far past the bytes.
    std::vector<uint8_t> head{0};
    {
        if (Rule == nullptr) Rule = new RulesClass;
        WarheadTypeClass grown("DGROWN");
        std::vector<uint8_t> const saved = tv2test::saved_bytes(grown);
#if TV2_EDITION_QM
        // An empty list is saved as its four-byte count alone. In this edition three counts close
        // the record, the animations' first, so 12 bytes are cut to put a new count in its place;
        // the other edition has one count and cuts 4.
        head.insert(head.end(), saved.begin(), saved.end() - 12);
#else
        head.insert(head.end(), saved.begin(), saved.end() - 4);
#endif
    }
    Clear_Rules_World();
    std::vector<uint8_t> counted = head;
    put32(counted, 0x7FFFFFFF);
    while (counted.size() < n) put32(counted, uint32_t(counted.size()));
    // Warheads whose animation lists and weapons whose animations name one new type after another.
    std::string body = "[Warheads]\n1=DW\n[WeaponTypes]\n1=DP\n[DW]\nAnimList=";
    // Each name is new (A0, A1, A2), so every entry asks for another type. The warhead's list
    // takes the first half of the size and the weapon's the rest, each overshooting by at most one
    // name.
    for (size_t i = 0; body.size() < n / 2; ++i) body += "A" + std::to_string(i) + ",";
    body += "\n[DP]\nAnim=";
    for (size_t i = 0; body.size() < n; ++i) body += "B" + std::to_string(i) + ",";
    std::vector<uint8_t> texts{1};
    texts.insert(texts.end(), body.begin(), body.end());
    return {{"counts: an animation count far past the record", counted},
            {"lists: type lists as long as the line can hold", texts}};
}
