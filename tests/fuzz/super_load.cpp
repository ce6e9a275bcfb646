// Super weapon types and super weapons from outside: type sections read into the types their
// list names, and saved type and weapon records. Whatever they hold, flags are 0 or 1, names end
// within their arrays, kinds are in range or none, a loaded weapon's countdown and states are
// ones a weapon can reach, its references are null unless announced, and a weapon driven through
// its frames answers clock stages from 0 to 54.
#include <cstring>
#include <string>
#include <vector>

#include "combat/super.h"
#include "combat/suprtype.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "files/straw.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/swizzle.h"
#include "tests/engine/rules/rules_world.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

void Trap_Unless(bool holds) {
    if (!holds) __builtin_trap();
}

void Check_Flag(bool const& flag) {
    unsigned char byte;
    std::memcpy(&byte, &flag, 1);
    Trap_Unless(byte <= 1);
}

void Check_Type(SuperWeaponTypeClass const& type, bool read) {
    Trap_Unless(std::memchr(type.IDName, 0, sizeof type.IDName) != nullptr);
    Trap_Unless(std::memchr(type.SidebarImage, 0, sizeof type.SidebarImage) != nullptr);
    if (read) {
        for (bool const* flag : {&type.UseChargeDrain, &type.IsPowered, &type.PreClick, &type.PostClick,
                                 &type.ShowTimer, &type.ManualControl})
            Check_Flag(*flag);
        Trap_Unless(type.Type >= SPECIAL_NONE && type.Type < SPECIAL_COUNT);
        Trap_Unless(type.PreDependent >= SPECIAL_NONE && type.PreDependent < SPECIAL_COUNT);
        Trap_Unless(type.Action >= 0 && type.Action < ACTION_COUNT);
        Trap_Unless(std::strpbrk(type.SidebarImage, "/\\:") == nullptr);
    }
    CRCEngine crc;
    type.Compute_CRC(crc);
}

// A weapon of the type granted and run for some frames: its stage stays on the clock.
void Drive(SuperWeaponTypeClass* type, uint8_t steps) {
    int const saved = Frame;
    SuperClass weapon(type, nullptr);
#if TV2_EDITION_QM
    weapon.Grant((steps & 1) != 0, false, (steps & 2) != 0);
#else
    weapon.Enable((steps & 1) != 0, false, (steps & 2) != 0);
#endif
    for (int i = 0; i < 64; ++i) {
        Frame += 1 + (steps >> 2) * 37;
        weapon.AI(false);
        int const stage = weapon.Anim_Stage();
        Trap_Unless(stage >= 0 && stage <= 54);
    }
    Frame = saved;
}

void Read_Texts(uint8_t const* data, size_t size, uint8_t steps) {
    Rule = new RulesClass;
    HXINIClass rules;
    if (size > 0) {
        BufferStraw straw(data, int(size));
        rules.Load(straw, false);
    }
    int const count = rules.Entry_Count("SuperWeaponTypes");
    for (int i = 0; i < count; ++i) {
        char name[128];
        if (rules.Get_String("SuperWeaponTypes", rules.Get_Entry("SuperWeaponTypes", i), "", name,
                             sizeof name) > 0)
            SuperWeaponTypeClass::Find_Or_Make(name);
    }
    for (int i = 0; i < SuperWeaponTypes.Count(); ++i) SuperWeaponTypes[i]->Read_INI(rules);
    for (int i = 0; i < SuperWeaponTypes.Count(); ++i) {
        Check_Type(*SuperWeaponTypes[i], true);
        if (i < 4) Drive(SuperWeaponTypes[i], steps);
    }
    Clear_Rules_World();
}

void Read_Type_Record(uint8_t const* data, size_t size) {
    tv2test::MemoryStream stream(std::vector<unsigned char>(data, data + size));
    {
        SuperWeaponTypeClass type("FuzzedType");
        HRESULT const result = type.Load(&stream);
        Swizzler.Process_Tables();
        if (SUCCEEDED(result)) {
            Check_Type(type, false);
            for (void const* pointer :
                 {static_cast<void const*>(type.WeaponType), static_cast<void const*>(type.AuxBuilding)}) {
                Trap_Unless(pointer == nullptr || pointer == &type);
            }
        }
        type.WeaponType = nullptr;
        type.AuxBuilding = nullptr;
        std::strcpy(type.IDName, "FuzzedType");
    }
    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
}

void Read_Weapon_Record(uint8_t const* data, size_t size) {
    tv2test::MemoryStream stream(std::vector<unsigned char>(data, data + size));
    {
        SuperClass weapon;
        HRESULT const result = weapon.Load(&stream);
        Swizzler.Process_Tables();
        if (SUCCEEDED(result)) {
            Trap_Unless(weapon.ChargeTimer.Delay >= 0 && weapon.ChargeTimer.StartedAt >= -1);
            Trap_Unless(weapon.DrainState >= -1 && weapon.DrainState <= 2);
            Trap_Unless(weapon.LastStage >= -1 && weapon.LastStage <= 54);
            for (bool const* flag : {&weapon.IsGranted, &weapon.IsReady, &weapon.IsOnHold, &weapon.IsOneTime})
                Check_Flag(*flag);
            for (void const* pointer :
                 {static_cast<void const*>(weapon.Type), static_cast<void const*>(weapon.House),
                  static_cast<void const*>(weapon.Animation)}) {
                Trap_Unless(pointer == nullptr || pointer == &weapon);
            }
        } else {
            Trap_Unless(weapon.Type == nullptr && weapon.House == nullptr && !weapon.IsGranted);
        }
        // Only the weapon itself could have announced itself, and it is no type, house or animation.
        weapon.Type = nullptr;
        weapon.House = nullptr;
        weapon.Animation = nullptr;
        weapon.IsAnimationGone = false;
        int const stage = weapon.Anim_Stage();
        Trap_Unless(stage >= 0 && stage <= 54);
        weapon.AI(false);
        CRCEngine crc;
        weapon.Compute_CRC(crc);
    }
    Swizzler.Requests.Clear();
    Swizzler.Registrations.Clear();
    AnimPtrTracker.Clear();
}

} // namespace

// The first byte picks texts (bit 0 set, the next bits how the first types' weapons are driven),
// else a type's record (bit 1) or a weapon's. The rest is the rules text or the record.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    uint8_t const mode = data[0];
    if ((mode & 1) != 0) {
        Read_Texts(data + 1, size - 1, uint8_t(mode >> 1));
    } else if ((mode & 2) != 0) {
        Read_Type_Record(data + 1, size - 1);
    } else {
        Read_Weapon_Record(data + 1, size - 1);
    }
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    std::string const rules =
        "[SuperWeaponTypes]\n1=DNUKE\n2=DDRAIN\n3=DWARP\n"
        "[DNUKE]\nType=MultiMissile\nAction=Nuke\nRechargeTime=0.5\nSidebarImage=NUKEICON\n"
        "ShowTimer=yes\n"
        "[DDRAIN]\nType=ForceShield\nUseChargeDrain=yes\nRechargeTime=0.01\n"
        "[DWARP]\nType=chronowarp\nPreDependent=RazezoZazevo\nPostClick=yes\nManualControl=yes\n"
        "SidebarImage=..\\ICON\nRechargeTime=0\n";
    for (uint8_t mode : {1, 3, 7, 0x41}) {
        std::vector<uint8_t> text{mode};
        text.insert(text.end(), rules.begin(), rules.end());
        seeds.push_back(text);
    }
    if (Rule == nullptr) Rule = new RulesClass;
    {
        SuperWeaponTypeClass type("DSEEDSW");
        type.RechargeTime = 2250;
        type.Type = SPECIAL_IRON_CURTAIN;
        std::vector<uint8_t> const type_bytes = tv2test::saved_bytes(type);
        std::vector<uint8_t> one{2};
        one.insert(one.end(), type_bytes.begin(), type_bytes.end());
        seeds.push_back(one);
        SuperClass weapon;
        weapon.IsGranted = true;
        weapon.ChargeTimer = 900;
        weapon.DrainState = 2;
        weapon.LastStage = 31;
        std::vector<uint8_t> const weapon_bytes = tv2test::saved_bytes(weapon);
        std::vector<uint8_t> two{0};
        two.insert(two.end(), weapon_bytes.begin(), weapon_bytes.end());
        seeds.push_back(two);
    }
    Clear_Rules_World();
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    // A type list as long as the bytes allow, each entry a new type.
    std::string body = "[SuperWeaponTypes]\n";
    for (size_t i = 0; body.size() < n; ++i) body += std::to_string(i) + "=S" + std::to_string(i) + "\n";
    std::vector<uint8_t> texts{1};
    texts.insert(texts.end(), body.begin(), body.end());
    return {{"lists: a type list as long as the bytes can hold", texts}};
}
