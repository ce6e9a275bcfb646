// Bullets: their start values, their lists, what they forget of a departing thing, the making
// through the class factory, and their saved record.
#include <gtest/gtest.h>

#include "combat/bullet.h"
#include "com/com.h"
#include "combat/bullettype.h"
#include "foundation/globals.h"
#include "objects/holders.h"
#include "objects/tracker.h"
#include "save/register.h"
#include "save/swizzle.h"
#include "tests/fixtures/memory_stream.h"

namespace {

using Bytes = std::vector<unsigned char>;

// A target that answers as a flyer.
class Flyer : public BulletClass {
public:
    bool In_Air() const override { return true; }
};

class Bullets_ : public ::testing::Test {
protected:
    void TearDown() override {
        ScenarioInit = 0;
        Swizzler.Requests.Clear();
        Swizzler.Registrations.Clear();
        AnimPtrTracker.Clear();
    }
};

TEST_F(Bullets_, ANewBulletIsListedWithItsStartValues) {
    int const before = Bullets.Count();
    {
        BulletClass bullet;
        EXPECT_EQ(Bullets.Count(), before + 1);
        EXPECT_EQ(Bullets[Bullets.Count() - 1], &bullet);
        EXPECT_EQ(bullet.Fetch_RTTI(), RTTI_BULLET);
        EXPECT_EQ(int(bullet.Fetch_RTTI()), 8);
        EXPECT_EQ(bullet.Fetch_Object_Size(), int(sizeof(BulletClass)));
        EXPECT_TRUE(bullet.IsCourseLocked);
        EXPECT_TRUE(bullet.ReservedFlag);
        EXPECT_FALSE(bullet.SkipsDamageEstimate);
        EXPECT_EQ(bullet.LastCell, Cell(-1, -1));
        EXPECT_EQ(bullet.DamageMultiplier, 256);
        EXPECT_EQ(bullet.ColorSchemeIndex, -1);
        EXPECT_EQ(bullet.Type, nullptr);
        EXPECT_EQ(bullet.Target, nullptr);
        EXPECT_EQ(bullet.NukeAnim, nullptr);
        EXPECT_EQ(bullet.Speed, 0);
        EXPECT_EQ(bullet.Fuse.Location, Coord(0, 0, 0));
        EXPECT_EQ(bullet.Fuse.Proximity, 0);
        EXPECT_EQ(bullet.Fuse.ArmTimer.Value(), 0);
        CLSID id{};
        ASSERT_EQ(bullet.GetClassID(&id), S_OK);
        EXPECT_EQ(id, CLSID_BulletClass);
        EXPECT_EQ(bullet.GetClassID(nullptr), E_POINTER);
        // A bullet occupies no cell: its list holds only the terminator.
        Cell const* list = bullet.Occupy_List();
        EXPECT_EQ(list[0], Cell(32767, 32767));
        EXPECT_EQ(bullet.Occupy_List(true), list);
    }
    EXPECT_EQ(Bullets.Count(), before);
}

TEST_F(Bullets_, ADyingBulletLeavesTheScaledOnes) {
    auto* bullet = new BulletClass;
    BulletClass::ScalableBullets.Add(bullet);
    delete bullet;
    EXPECT_EQ(BulletClass::ScalableBullets.Count(), 0);
}

TEST_F(Bullets_, ADepartingThingIsForgotten) {
    BulletClass bullet;
    BulletClass owner_stand_in;
    bullet.Owner = reinterpret_cast<TechnoClass*>(&owner_stand_in);
    bullet.Detach(&owner_stand_in, true);
    EXPECT_EQ(bullet.Owner, nullptr);

    struct Case {
        char const* Name;
        bool Flies;
        int SettingUp;
    };
    // Off the map, in the air or while the scenario is set up, a target leaves no cell behind.
    for (Case const& c :
         {Case{"off the map", false, 0}, Case{"in the air", true, 0}, Case{"set-up", false, 1}}) {
        SCOPED_TRACE(c.Name);
        ScenarioInit = c.SettingUp;
        BulletClass* target = c.Flies ? new Flyer : new BulletClass;
        target->Location = Coord(40000, 40000, 0);
        bullet.Assign_Target(target);
        EXPECT_EQ(bullet.Target, target);
        bullet.Detach(target, false);
        EXPECT_EQ(bullet.Target, nullptr);
        delete target;
    }
    ScenarioInit = 0;

    // A scaled bullet that goes away leaves the list only when every holder is told.
    auto* scaled = new BulletClass;
    BulletClass::ScalableBullets.Add(scaled);
    bullet.Detach(scaled, false);
    EXPECT_EQ(BulletClass::ScalableBullets.Count(), 1);
    bullet.Detach(scaled, true);
    EXPECT_EQ(BulletClass::ScalableBullets.Count(), 0);
    delete scaled;
}

// A bullet that counts the notices it is given.
class CountedBullet : public BulletClass {
public:
    void Detach(AbstractClass const* thing, bool all) override {
        ++Told;
        BulletClass::Detach(thing, all);
    }
    int Told = 0;
};

bool Listed(TrackerClass const& list, AbstractClass const* thing) {
    for (int i = 0; i < list.Count(); ++i)
        if (list[i] == thing) return true;
    return false;
}

TEST_F(Bullets_, AnEndReachesTheBulletsThatHoldTheThingAndOnlyThem) {
    auto* owning = new CountedBullet;
    auto* aiming = new CountedBullet;
    auto* other = new CountedBullet;
    auto* dying = new BulletClass;
    auto* elsewhere = new BulletClass;
    dying->Location = elsewhere->Location = Coord(40000, 40000, 0);
    for (BulletClass* b : {static_cast<BulletClass*>(owning), static_cast<BulletClass*>(aiming),
                           static_cast<BulletClass*>(other), dying}) {
        EXPECT_TRUE(Listed(BulletPtrTracker, b));
        EXPECT_FALSE(Listed(ObjectPtrTracker, b));
    }
    owning->Owner = reinterpret_cast<TechnoClass*>(dying);
    aiming->Assign_Target(dying);
    other->Assign_Target(elsewhere);
    delete dying;
    EXPECT_EQ(owning->Owner, nullptr);
    EXPECT_EQ(owning->Told, 1);
    // Off the map a target leaves no cell behind.
    EXPECT_EQ(aiming->Target, nullptr);
    EXPECT_EQ(aiming->Told, 1);
    EXPECT_EQ(other->Told, 0);
    EXPECT_EQ(other->Target, elsewhere);
    EXPECT_FALSE(Listed(BulletPtrTracker, dying));
    EXPECT_FALSE(Listed(ObjectPtrTracker, dying));

    // A scaled bullet's end reaches the bullets until the scaled list has let go of it.
    auto* scaled = new BulletClass;
    BulletClass::ScalableBullets.Add(scaled);
    Detach_This_From_All(scaled, true);
    EXPECT_EQ(BulletClass::ScalableBullets.Count(), 0);
    EXPECT_EQ(owning->Told, 2);
    scaled->IsAlive = false;
    delete scaled;

    delete elsewhere;
    EXPECT_EQ(other->Target, nullptr);
    EXPECT_EQ(other->Told, 1);
    for (BulletClass* b : {static_cast<BulletClass*>(owning), static_cast<BulletClass*>(aiming),
                           static_cast<BulletClass*>(other)}) {
        delete b;
        EXPECT_FALSE(Listed(BulletPtrTracker, b));
        EXPECT_FALSE(Listed(ObjectPtrTracker, b));
    }
}

// Where a bullet stands in the bullet list.
int Place_Of(AbstractClass const* thing) {
    for (int i = 0; i < BulletPtrTracker.Count(); ++i)
        if (BulletPtrTracker[i] == thing) return i;
    return -1;
}

TEST_F(Bullets_, AnEndIsToldToTheHoldersTheIndexFindsInTheListsOrder) {
    bool const was_checked = HolderIndex::Checked();
    HolderIndex::Checked() = false;
    auto* dying = new BulletClass;
    auto* other = new BulletClass;
    dying->Location = other->Location = Coord(40000, 40000, 0);
    CountedBullet* b[4];
    for (CountedBullet*& made : b) made = new CountedBullet;
    b[0]->Assign_Target(dying);
    b[1]->Owner = reinterpret_cast<TechnoClass*>(dying);
    b[3]->Assign_Target(dying);
    b[3]->Owner = reinterpret_cast<TechnoClass*>(dying);
    // Turned to the dying one and away again: filed under what it names now.
    b[2]->Assign_Target(dying);
    b[2]->Assign_Target(other);
    using Found = std::vector<void const*>;
    EXPECT_EQ(BulletClass::Listening().Holders(dying), (Found{b[0], b[1], b[3]}));
    EXPECT_EQ(BulletClass::Listening().Holders(other), (Found{b[2]}));

    delete dying;
    // Held twice, told once; off the map a target leaves no cell behind.
    int const told[] = {1, 1, 0, 1};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b[i]->Told, told[i]) << i;
    EXPECT_EQ(b[0]->Target, nullptr);
    EXPECT_EQ(b[1]->Owner, nullptr);
    EXPECT_EQ(b[3]->Target, nullptr);
    EXPECT_EQ(b[3]->Owner, nullptr);
    EXPECT_EQ(b[2]->Target, other);

    // Bytes written as a load writes them are found once filed again.
    b[0]->Target.Raw() = other;
    EXPECT_EQ(BulletClass::Listening().Holders(other), (Found{b[2]}));
    b[0]->Target.Refile();
    b[3]->Assign_Target(other);
    EXPECT_EQ(BulletClass::Listening().Holders(other), (Found{b[0], b[2], b[3]}));

    // The list reordered (as a load restores it) and its order taken again: the notices follow the
    // list, not the order of making.
    int const first = Place_Of(b[0]);
    int const last = Place_Of(b[3]);
    ASSERT_GE(first, 0);
    ASSERT_GE(last, 0);
    BulletPtrTracker[first] = b[3];
    BulletPtrTracker[last] = b[0];
    BulletClass::Relist();
    EXPECT_EQ(BulletClass::Listening().Holders(other), (Found{b[3], b[2], b[0]}));

    // A bullet naming a next object in a chain (only a saved one can) is asked of every end.
    b[1]->NextObject = b[2];
    BulletClass::Relist();
    EXPECT_EQ(BulletClass::Listening().Holders(other), (Found{b[3], b[1], b[2], b[0]}));
    b[1]->NextObject = nullptr;
    BulletClass::Relist();

    // This end is walked over the whole list too, and a bullet told otherwise ends the run.
    HolderIndex::Checked() = true;
    delete other;
    int const told_again[] = {2, 1, 1, 2};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(b[i]->Told, told_again[i]) << i;
    for (CountedBullet* made : b) EXPECT_EQ(made->Target, nullptr);

    // An order that no longer matches the list (as while a load is under way) leaves the end to
    // the walk over every bullet; taken again, the order answers once more.
    HolderIndex::Checked() = false;
    auto* third = new BulletClass;
    third->Location = Coord(40000, 40000, 0);
    b[2]->Target.Raw() = third;
    BulletClass::Listening().Clear();
    delete third;
    EXPECT_EQ(b[2]->Told, 2);
    EXPECT_EQ(b[2]->Target, nullptr);
    BulletClass::Relist();
    EXPECT_EQ(BulletClass::Listening().Count(), size_t(BulletPtrTracker.Count()));
    for (CountedBullet* made : b) delete made;
    EXPECT_EQ(BulletClass::Listening().Count(), size_t(BulletPtrTracker.Count()));
    HolderIndex::Checked() = was_checked;
}

TEST_F(Bullets_, BulletsComeFromTheClassFactoryOnly) {
    BulletTypeClass type("DSHELLTEST");
    BulletClass target;
    // No factory registered: no bullet.
    int const before = Bullets.Count();
    EXPECT_EQ(type.Create_Bullet(&target, nullptr, 60, nullptr, 12, true), nullptr);
    EXPECT_EQ(Bullets.Count(), before);

    // The factory makes a listed bullet with one reference, which the caller owns.
    DWORD cookie = 0;
    ASSERT_EQ(Register_Class_Factory<BulletClass>(CLSID_BulletClass, &cookie), S_OK);
    void* made = nullptr;
    ASSERT_EQ(CoCreateInstance(CLSID_BulletClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &made), S_OK);
    auto* bullet = static_cast<BulletClass*>(static_cast<IPersistStream*>(made));
    EXPECT_EQ(Bullets.Count(), before + 1);
    EXPECT_EQ(bullet->DamageMultiplier, 256);
    EXPECT_EQ(bullet->AddRef(), 2u);
    EXPECT_EQ(bullet->Release(), 1u);
    EXPECT_EQ(bullet->Release(), 0u);
    EXPECT_EQ(Bullets.Count(), before);
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
}

TEST_F(Bullets_, ASavedBulletComesBackWithItsMembersAndAnArmedFuse) {
    BulletClass bullet;
    bullet.Type = reinterpret_cast<BulletTypeClass const*>(0x1000);
    bullet.Owner = reinterpret_cast<TechnoClass*>(0x2000);
    bullet.Warhead = reinterpret_cast<WarheadTypeClass const*>(0x3000);
    bullet.Target = reinterpret_cast<AbstractClass*>(0x4000);
    bullet.WeaponType = reinterpret_cast<WeaponTypeClass const*>(0x5000);
    bullet.Velocity = TVelocity3D<double>(1.5, -2.25, 3.0);
    bullet.Speed = 44;
    bullet.ClosingRate = 17.5;
    bullet.SourceCoord = Coord(100, 200, 30);
    bullet.TargetCoord = Coord(900, 800, 0);
    bullet.LastCell = Cell(3, 4);
    bullet.DamageMultiplier = 300;
    bullet.IsCourseLocked = false;
    bullet.AnimFrame = 6;
    bullet.Strength = 75;
    bullet.Fuse.ArmTimer = 40;
    bullet.Fuse.Location = Coord(5, 6, 7);
    bullet.Fuse.Proximity = 321;
    tv2test::MemoryStream stream;
    ASSERT_EQ(bullet.Save(&stream, FALSE), S_OK);
    Bytes const bytes = stream.bytes();
    bullet.Type = nullptr;
    bullet.Owner = nullptr;
    bullet.Warhead = nullptr;
    bullet.Target = nullptr;
    bullet.WeaponType = nullptr;

    int stand_ins[5];
    BulletClass loaded;
    tv2test::MemoryStream in(bytes);
    ASSERT_EQ(loaded.Load(&in), S_OK);
    EXPECT_EQ(in.position(), bytes.size());
    for (int i = 0; i < 5; i++) Swizzler.Here_I_Am(LONGLONG(0x1000 * (i + 1)), &stand_ins[i]);
    Swizzler.Process_Tables();
    EXPECT_EQ(static_cast<void const*>(loaded.Type), &stand_ins[0]);
    EXPECT_EQ(static_cast<void*>(loaded.Owner), &stand_ins[1]);
    EXPECT_EQ(static_cast<void const*>(loaded.Warhead), &stand_ins[2]);
    EXPECT_EQ(static_cast<void*>(loaded.Target), &stand_ins[3]);
    EXPECT_EQ(static_cast<void const*>(loaded.WeaponType), &stand_ins[4]);
    EXPECT_EQ(loaded.NukeAnim, nullptr);
    EXPECT_DOUBLE_EQ(loaded.Velocity.X, 1.5);
    EXPECT_DOUBLE_EQ(loaded.Velocity.Y, -2.25);
    EXPECT_DOUBLE_EQ(loaded.Velocity.Z, 3.0);
    EXPECT_EQ(loaded.Speed, 44);
    EXPECT_DOUBLE_EQ(loaded.ClosingRate, 17.5);
    EXPECT_EQ(loaded.SourceCoord, Coord(100, 200, 30));
    EXPECT_EQ(loaded.TargetCoord, Coord(900, 800, 0));
    EXPECT_EQ(loaded.LastCell, Cell(3, 4));
    EXPECT_EQ(loaded.DamageMultiplier, 300);
    EXPECT_FALSE(loaded.IsCourseLocked);
    EXPECT_EQ(loaded.AnimFrame, 6);
    EXPECT_EQ(loaded.Strength, 75);
    EXPECT_EQ(loaded.Fuse.Location, Coord(5, 6, 7));
    EXPECT_EQ(loaded.Fuse.Proximity, 321);
    // The arming delay does not survive the save.
    EXPECT_EQ(loaded.Fuse.ArmTimer.Value(), 0);
    EXPECT_EQ(loaded.Fuse.Timer.Value(), 0);
    loaded.Type = nullptr;
    loaded.Owner = nullptr;
    loaded.Warhead = nullptr;
    loaded.Target = nullptr;
    loaded.WeaponType = nullptr;
}

TEST_F(Bullets_, ACutBulletRecordLoadsWithoutFault) {
    BulletClass bullet;
    bullet.Target = reinterpret_cast<AbstractClass*>(0x4000);
    tv2test::MemoryStream stream;
    ASSERT_EQ(bullet.Save(&stream, FALSE), S_OK);
    bullet.Target = nullptr;
    Bytes const bytes = stream.bytes();
    for (size_t length = 0; length < bytes.size(); length++) {
        auto* loaded = new BulletClass;
        tv2test::MemoryStream in(Bytes(bytes.begin(), bytes.begin() + long(length)));
        EXPECT_NE(loaded->Load(&in), S_OK) << length;
        EXPECT_EQ(Swizzler.Requests.Count(), 0) << length;
        delete loaded;
    }
}

} // namespace
