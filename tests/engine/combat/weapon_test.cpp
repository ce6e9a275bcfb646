// Weapon types: defaults, the keys in their units (speed, range, the 8-bit laser duration), the
// type references and the particle system that must exist, the targets and walls a weapon
// engages, and the saved record in both layouts, cut anywhere.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "combat/weapon.h"
#include "effects/animtype.h"
#include "effects/psystype.h"
#include "foundation/globals.h"
#include "save/swizzle.h"
#include "tests/engine/combat/combat_test_support.h"

namespace {

using Bytes = std::vector<unsigned char>;

struct Weapons_ : CombatWorld {
    // From_Name returns an index into Weapons, and -1 for an unknown name, so this may only be
    // asked for weapons that have been made.
    WeaponTypeClass& Weapon(char const* name) { return *Weapons[WeaponTypeClass::From_Name(name)]; }
};

// These values are what a weapon keeps for keys its section leaves out, so changing a default
// changes rules that never mention the key.
TEST_F(Weapons_, AFreshWeaponHoldsTheDefaults) {
    WeaponTypeClass* type = WeaponTypeClass::Find_Or_Make("DFRESH");
    EXPECT_EQ(type->Burst, 1);
    EXPECT_EQ(type->LaserDuration, 10);
    EXPECT_TRUE(type->DecloakToFire);
    EXPECT_TRUE(type->RevealOnFire);
#if TV2_EDITION_QM
    EXPECT_TRUE(type->FireWhileMoving);
    EXPECT_TRUE(type->FireInTransport);
    EXPECT_FALSE(type->DrainWeapon);
#endif
    EXPECT_EQ(type->Projectile, nullptr);
    EXPECT_EQ(type->Warhead, nullptr);
    EXPECT_EQ(type->LaserInnerColor, RGBClass(0, 0, 0));
    EXPECT_EQ(type->Fetch_RTTI(), RTTI_WEAPONTYPE);
    // Pins the number itself, so that an entry put in earlier in the enumeration shows up here.
    EXPECT_EQ(int(RTTI_WEAPONTYPE), 49);
    CLSID id{};
    ASSERT_EQ(type->GetClassID(&id), S_OK);
    EXPECT_EQ(id, CLSID_WeaponTypeClass);
    // The weapon has no warhead at this point, so the question must be answered without following
    // the null pointer.
    EXPECT_FALSE(type->Is_Wall_Destroyer());
}

// Each unit rounds or limits in its own way. Speed is a percentage of 256 held to 0..255, range is
// cells times 256 with the fraction dropped, and the laser duration wraps to a signed byte.
TEST_F(Weapons_, SpeedRangeAndLaserDurationTakeTheirUnits) {
    struct Case {
        char const* speed;
        // 30 * 256 / 100 = 76.8 is stored as 76; 100 would be 256 and is held to 255, as 150 is.
        // -5 is held to 0, but -1 means no change and leaves the 9 set below.
        int stored;
    } const speeds[] = {{"30", 76}, {"50", 128}, {"150", 255}, {"100", 255}, {"0", 0}, {"-5", 0}, {"-1", 9}};
    struct Range {
        char const* cells;
        // 5.75 * 256 = 1472, and 0.1 * 256 = 25.6 drops to 25.
        int leptons;
    } const ranges[] = {{"1.5", 384}, {"5.75", 1472}, {"4", 1024}, {"-1", 9}, {"0.1", 25}};
    struct Duration {
        char const* text;
        // The value wraps instead of being limited: 200 - 256 = -56, 128 becomes -128, and -129 +
        // 256 = 127.
        int stored;
    } const durations[] = {{"200", -56}, {"127", 127}, {"128", -128}, {"-129", 127}, {"10", 10}};
    std::string rules = "[WeaponTypes]\n";
    // One counter runs through all three loops, so that no key in the list section is used twice.
    int n = 0;
    // The letter in front keeps the names apart: "-1" is both a speed and a range, and "S-1" and
    // "R-1" are two weapons.
    for (Case const& c : speeds) rules += std::to_string(n++) + "=S" + c.speed + "\n";
    for (Range const& r : ranges) rules += std::to_string(n++) + "=R" + r.cells + "\n";
    for (Duration const& d : durations) rules += std::to_string(n++) + "=L" + d.text + "\n";
    for (Case const& c : speeds) rules += std::string("[S") + c.speed + "]\nSpeed=" + c.speed + "\n";
    for (Range const& r : ranges) rules += std::string("[R") + r.cells + "]\nRange=" + r.cells + "\n";
    for (Duration const& d : durations)
        rules += std::string("[L") + d.text + "]\nLaserDuration=" + d.text + "\n";
    Load_Rules_Text(ini, rules);
    // Making the weapons and reading them are separate steps here, which leaves room to plant the
    // 9 between them.
    Make_Listed<WeaponTypeClass>("WeaponTypes");
    // -1 keeps what the weapon held.
    for (int i = 0; i < Weapons.Count(); ++i) Weapons[i]->Speed = Weapons[i]->Range = 9;
    for (int i = 0; i < Weapons.Count(); ++i) Weapons[i]->Read_INI(ini);
    for (Case const& c : speeds)
        EXPECT_EQ(Weapon((std::string("S") + c.speed).c_str()).Speed, c.stored) << c.speed;
    for (Range const& r : ranges)
        EXPECT_EQ(Weapon((std::string("R") + r.cells).c_str()).Range, r.leptons) << r.cells;
    for (Duration const& d : durations)
        EXPECT_EQ(Weapon((std::string("L") + d.text).c_str()).LaserDuration, d.stored) << d.text;
}

// Warheads, projectiles and animations are made when first named, while a particle system is only
// looked up. "none" and "<NONE>" both give a null reference.
TEST_F(Weapons_, ReferencesAreFoundOrMadeAndNoneEmptiesThem) {
    Read_Rules(
        "[WeaponTypes]\n0=DGUN\n1=DCLEAR\n[DGUN]\nWarhead=DAP\nProjectile=DSHELL\nAnim=DFLASH,none,DFLASH\n"
        "AssaultAnim=DASSAULT\nLaserInnerColor=255,10,300\nAttachedParticleSystem=DUNKNOWN\n"
        "Name=Never Read\n[DCLEAR]\nWarhead=none\nProjectile=<NONE>\nAnim=DFLASH\n");
    WeaponTypeClass& gun = Weapon("DGUN");
    ASSERT_NE(gun.Warhead, nullptr);
    EXPECT_STREQ(gun.Warhead->IDName, "DAP");
    ASSERT_NE(gun.Projectile, nullptr);
    EXPECT_STREQ(gun.Projectile->IDName, "DSHELL");
    // The "none" between the two animations adds no entry, and the repeated name is kept, so three
    // words give two equal pointers.
    ASSERT_EQ(gun.Anim.Count(), 2);
    EXPECT_EQ(gun.Anim[0], gun.Anim[1]);
    EXPECT_STREQ(gun.AssaultAnim->IDName, "DASSAULT");
    // Colour parts wrap to a byte as well: 300 - 256 = 44.
    EXPECT_EQ(gun.LaserInnerColor, RGBClass(255, 10, 44));
    // An unknown particle system is passed over and no type of that name is made.
    EXPECT_EQ(gun.AttachedParticleSystem, nullptr);
    EXPECT_EQ(ParticleSystemTypes.Count(), 0);
    // The Name key in the section is not read; the name stays the one the weapon was made with.
    EXPECT_STREQ(gun.Name, "DGUN");
    WeaponTypeClass& clear = Weapon("DCLEAR");
    EXPECT_EQ(clear.Warhead, nullptr);
    EXPECT_EQ(clear.Projectile, nullptr);
    // Both weapons name DFLASH and share one type object.
    EXPECT_EQ(clear.Anim[0], gun.Anim[0]);
    EXPECT_FALSE(clear.Is_Wall_Destroyer());
    // The warhead made by name is the one a warhead list would name.
    EXPECT_EQ(WarheadTypeClass::Find_Or_Make("dap"), gun.Warhead);
    // A second read without the keys keeps what the first set.
    HXINIClass second;
    Load_Rules_Text(second, "[DGUN]\nDamage=5\n");
    // Read_INI reports that the section was found. Only Damage is in it, so the warhead and the
    // two animations must outlast the call.
    ASSERT_TRUE(gun.Read_INI(second));
    EXPECT_STREQ(gun.Warhead->IDName, "DAP");
    EXPECT_EQ(gun.Anim.Count(), 2);
    EXPECT_EQ(gun.Damage, 5);
}

// The systems are made before the rules are read, because reading does not create them. The lookup
// ignores case, and a longer name is cut to 19 characters: the 20 of DNINETEENCHARACTERSX lose the
// X and match the existing type.
TEST_F(Weapons_, AnAttachedParticleSystemMustExistAndItsNameFitsNineteenCharacters) {
    ParticleSystemTypeClass::Find_Or_Make("DSPARKSYSTEM");
    ParticleSystemTypeClass::Find_Or_Make("DNINETEENCHARACTERS");
    Read_Rules("[WeaponTypes]\n0=DA\n1=DB\n[DA]\nAttachedParticleSystem=dsparksystem\n"
               "[DB]\nAttachedParticleSystem=DNINETEENCHARACTERSX\n");
    ASSERT_NE(Weapon("DA").AttachedParticleSystem, nullptr);
    EXPECT_STREQ(Weapon("DA").AttachedParticleSystem->IDName, "DSPARKSYSTEM");
    ASSERT_NE(Weapon("DB").AttachedParticleSystem, nullptr);
    EXPECT_STREQ(Weapon("DB").AttachedParticleSystem->IDName, "DNINETEENCHARACTERS");
    // Still the two made above, so neither the lower-case name nor the long one added a type.
    EXPECT_EQ(ParticleSystemTypes.Count(), 2);
}

// The wall answer comes from the warhead's Wall key, the threats from the projectile. DWALL gives
// 184; AA on the other projectile adds 4, which makes 188.
TEST_F(Weapons_, WallsAndThreatsFollowTheWarheadAndTheProjectile) {
    Read_Rules("[WeaponTypes]\n0=DWALL\n1=DAIR\n[DWALL]\nWarhead=DBREAK\nProjectile=DGROUND\n"
               "[DAIR]\nProjectile=DFLAK\n[DBREAK]\nWall=yes\n");
    EXPECT_TRUE(Weapon("DWALL").Is_Wall_Destroyer());
    // Set on the projectile after reading, since the rules text has no section for DFLAK.
    Weapon("DAIR").Projectile->AA = true;
    testing::internal::CaptureStderr();
    // The projectile stand-in answers ground targets for every projectile.
    EXPECT_EQ(int(Weapon("DWALL").Allowed_Threats()), 184);
    EXPECT_EQ(int(Weapon("DAIR").Allowed_Threats()), 188);
    testing::internal::GetCapturedStderr();
}

// From_Name only looks and returns -1 on a miss; Find_Or_Make creates on a miss, except for
// "<NONE>", which gives null and adds nothing. Both ignore case, so DGun and DGUN are one weapon
// at index 0.
TEST_F(Weapons_, FromNameAndFindOrMake) {
    EXPECT_EQ(WeaponTypeClass::Find_Or_Make("<NONE>"), nullptr);
    EXPECT_EQ(WeaponTypeClass::From_Name("DMISSING"), -1);
    EXPECT_EQ(Weapons.Count(), 0);
    WeaponTypeClass* gun = WeaponTypeClass::Find_Or_Make("DGun");
    EXPECT_EQ(WeaponTypeClass::From_Name("dgun"), 0);
    EXPECT_EQ(WeaponTypeClass::Find_Or_Make("DGUN"), gun);
    // A name without a section keeps the defaults.
    Read_Rules("[Other]\nDamage=3\n");
    // False says the section is absent. The Damage under [Other] must not leak into the gun.
    EXPECT_FALSE(gun->Read_INI(ini));
    EXPECT_EQ(gun->Damage, 0);
}

// References enter the CRC only as present or absent and the animation list only by its length, so
// the sum does not depend on addresses.
TEST_F(Weapons_, TheCrcCountsTheListsAndTheReferencesPresence) {
    WeaponTypeClass* type = WeaponTypeClass::Find_Or_Make("DCRC");
    std::string const bare = combat_values::Crc_Of(*type);
    // A null entry still lengthens the list and so changes the sum.
    type->Anim.Add(nullptr);
    std::string const one = combat_values::Crc_Of(*type);
    EXPECT_NE(one, bare);
    type->Anim[0] = AnimTypeClass::Find_Or_Make("DANY");
    EXPECT_EQ(combat_values::Crc_Of(*type), one) << "only the count counts";
    type->Warhead = WarheadTypeClass::Find_Or_Make("DWH");
    EXPECT_NE(combat_values::Crc_Of(*type), one);
    // Taken again with the warhead in place, as the base for the members that must not count.
    std::string const with = combat_values::Crc_Of(*type);
    // What the CRC leaves out changes nothing.
    type->MinimumRange = 99;
    type->IsRadBeam = true;
    EXPECT_EQ(combat_values::Crc_Of(*type), with);
}

// ---- the record ----

struct WeaponRecord : CombatWorld, ::testing::WithParamInterface<bool> {
    // Gives the members values that mostly differ from a fresh weapon's, so that one lost on the
    // way shows. The list lengths matter too: two sounds, two animations and, in the QM edition,
    // one more sound are what the size check below counts.
    static void Fill(WeaponTypeClass& type) {
        type.AmbientDamage = 3;
        type.Burst = 2;
        type.Projectile = BulletTypeClass::Find_Or_Make("DSHELL");
        type.Damage = 60;
        type.Speed = 76;
        type.Warhead = WarheadTypeClass::Find_Or_Make("DAP");
        type.ROF = 50;
        type.Range = 1472;
        type.MinimumRange = 128;
        type.Report.Add(4);
        type.Report.Add(7);
        type.Anim.Add(AnimTypeClass::Find_Or_Make("DGUNFIRE"));
        // A null in the middle of the record's references has to come back as null and keep its
        // place.
        type.Anim.Add(nullptr);
        type.AssaultAnim = AnimTypeClass::Find_Or_Make("DASSAULT");
        type.AttachedParticleSystem = ParticleSystemTypeClass::Find_Or_Make("DTRAIL");
        type.LaserInnerColor = RGBClass(1, 2, 3);
        type.LaserOuterColor = RGBClass(4, 5, 6);
        type.LaserOuterSpread = RGBClass(7, 8, 9);
        type.Lobber = type.IsSonic = type.DecloakToFire = type.SabotageCursor = type.Suicide = true;
        // The default is true, so only a false here can prove that the flag was loaded.
        type.RevealOnFire = false;
        type.DisguiseFakeBlinkTime = 17;
        // The byte that a duration of 200 is stored as, which checks that the sign survives.
        type.LaserDuration = -56;
        type.IsRadBeam = type.AreaFire = true;
        type.RadLevel = 250;
#if TV2_EDITION_QM
        type.DownReport.Add(9);
        type.OccupantAnim = AnimTypeClass::Find_Or_Make("DOCCUPANT");
        // Two members refer to one object, and both must be led to it after loading.
        type.OpenToppedAnim = type.AssaultAnim;
        type.MigAttackCursor = type.DiskLaser = type.IsMagBeam = true;
        type.FireInTransport = false;
#endif
    }
};

// Loading has two stages. The record fills in plain values and leaves the references null with
// requests queued; announcing the objects and processing the queue then writes the real pointers.
// The comparison of all lines can only hold after the second stage.
TEST_P(WeaponRecord, ATripKeepsEveryMemberAndFixesEveryReferenceUp) {
    bool const windows = GetParam();
    WeaponTypeClass* saved = WeaponTypeClass::Find_Or_Make("DSAVED");
    Fill(*saved);
    std::string const before = combat_values::Joined(combat_values::Weapon_Lines(*saved));
    testing::internal::CaptureStderr();
    Bytes const bytes = Saved_Record(*saved, windows);
    WeaponTypeClass* loaded = new WeaponTypeClass("DLOADED");
    // An entry from before the load, which must be gone afterwards: the list is replaced, not
    // extended.
    loaded->Report.Add(99);
    ASSERT_EQ(Loaded_Record(*loaded, bytes, windows), S_OK);
    // Between the two stages the pointers are null, so the address stored in the record never
    // stands in the member as if it could be followed.
    EXPECT_EQ(loaded->Warhead, nullptr);
    EXPECT_EQ(loaded->Projectile, nullptr);
    Announce_And_Process(saved, loaded, windows);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(combat_values::Joined(combat_values::Weapon_Lines(*loaded)), before);
    EXPECT_EQ(loaded->Warhead, saved->Warhead);
    EXPECT_EQ(loaded->Projectile, saved->Projectile);
    EXPECT_EQ(loaded->AttachedParticleSystem, saved->AttachedParticleSystem);
    EXPECT_EQ(loaded->Anim[0], saved->Anim[0]);
    EXPECT_EQ(loaded->Anim[1], nullptr);
#if TV2_EDITION_QM
    EXPECT_EQ(loaded->OpenToppedAnim, saved->AssaultAnim);
#endif
    // The lists after the image: the animations' count and addresses, then the sounds'.
    size_t const pointer = windows ? 4 : 8;
    // Each list is a 4-byte count and its entries: addresses of 4 or 8 bytes for the animations,
    // 4-byte numbers for the sounds. For Fill's weapon that is 4 + 8 + 4 + 8 = 24 bytes in the
    // Windows layout and 4 + 16 + 4 + 8 = 32 in the native one.
    size_t lists = 4 + 2 * pointer + 4 + 2 * 4;
#if TV2_EDITION_QM
    // The one entry in DownReport and its count.
    lists += 4 + 4;
#endif
    OriginalLayout const* layout = tv2port::layout("WeaponTypeClass");
    ASSERT_NE(layout, nullptr);
    // An address-sized value leads the record, then comes the image at the layout's size, then the
    // lists. A member added to the class without its place in the layout would break this sum.
    EXPECT_EQ(bytes.size(), (windows ? 4 + layout->i686_size : sizeof(void*) + layout->native_size) + lists);
}

// One target takes all the failing loads in turn, from an empty stream to one that lacks only its
// last byte, so leftovers of one cut would show at the next.
TEST_P(WeaponRecord, ARecordCutAnywhereIsRefusedAndLeavesNothingBehind) {
    bool const windows = GetParam();
    WeaponTypeClass* saved = WeaponTypeClass::Find_Or_Make("DCUT");
    Fill(*saved);
    testing::internal::CaptureStderr();
    Bytes const bytes = Saved_Record(*saved, windows);
    WeaponTypeClass* target = new WeaponTypeClass("DTARGET");
    for (size_t cut = 0; cut < bytes.size(); ++cut) {
        // Gives the failed load something to clear, even where the stream ends before the lists
        // begin.
        target->Report.Add(1);
        HRESULT const result =
            Loaded_Record(*target, Bytes(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut)), windows);
        ASSERT_TRUE(FAILED(result)) << cut;
        // Counts are not negative, so a sum of 0 means that both lists are empty.
        ASSERT_EQ(target->Anim.Count() + target->Report.Count(), 0) << cut;
#if TV2_EDITION_QM
        ASSERT_EQ(target->DownReport.Count(), 0) << cut;
#endif
        // A request left queued would make a later pass write through a reference whose load was
        // refused.
        ASSERT_EQ(Swizzler.Requests.Count(), 0) << cut;
        ASSERT_EQ(Swizzler.Registrations.Count(), 0) << cut;
    }
    testing::internal::GetCapturedStderr();
    // The refused loads must not spoil the target: the whole record still loads, with its own two
    // sounds and none of those added in the loop.
    ASSERT_EQ(Loaded_Record(*target, bytes, windows), S_OK);
    EXPECT_EQ(target->Report.Count(), 2);
}

// Runs both record tests once per layout; false is the native one and true the Windows one, and
// the names replace the bare index in the test report.
INSTANTIATE_TEST_SUITE_P(Layouts, WeaponRecord, ::testing::Values(false, true),
                         [](auto const& info) { return info.param ? "Windows" : "Native"; });

} // namespace
