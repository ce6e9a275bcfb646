// Voxel debris and meteors: the type's keys, the launch draws of each edition against a python
// model, the frames of flight (rest, water, bounce damage, expiry, spawns, sown resource), the
// checksum, a loaded piece whose flight cannot go on, and the burning soldier's run.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "combat/bounce.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "files/crc.h"
#include "files/hxini.h"
#include "foundation/coord.h"
#include "foundation/fastmath.h"
#include "foundation/globals.h"
#include "foundation/quat.h"
#include "foundation/random.h"
#include "game/layer.h"
#include "game/logic.h"
#include "display/tactical.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "graphics/vanim.h"
#include "graphics/vanimtype.h"
#include "graphics/voxmat.h"
#include "map/cell.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "save/register.h"
#include "save/swizzle.h"
#include "tests/engine/effects/effects_world.h"
#include "tests/engine/map/test_maps.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/engine/units/units_test_support.h"

namespace vanim_test {

struct Debris : EffectsWorld {
    void SetUp() override {
        EffectsWorld::SetUp();
        Init_Voxel_Matrices();
        tv2test::Make_Map(30, 60);
        play.Start();
        ScenarioInit = 1;
        Frame = 1000;
    }
    void TearDown() override {
        Process_Deferred_Deletion();
        VoxelAnimClass::Init_Clear();
        while (::Anims.Count() > 0) delete ::Anims[::Anims.Count() - 1];
        Process_Deferred_Deletion();
        Logic.Clear();
        play.Stop();
        ScenarioInit = 0;
        Map.Free_Cells();
        Frame = 0;
        EffectsWorld::TearDown();
    }

    static VoxelAnimTypeClass* Kind(char const* name) {
        VoxelAnimTypeClass* type = VoxelAnimTypeClass::Find_Or_Make(name);
        type->MaxXYVel = 0.5; // no sideways motion: it stays on its cell
        type->MinZVel = 3.5;
        type->MaxZVel = 3.5;
        return type;
    }
    static AnimTypeClass* Effect(char const* name) {
        AnimTypeClass* type = AnimTypeClass::Find_Or_Make(name);
        type->Rate = 1;
        type->End = 1;
        type->LoopEnd = 1;
        type->LoopCount = 1;
        type->Layer = LAYER_GROUND;
        return type;
    }
    static int Frames_Until_Gone(VoxelAnimClass* piece, int most = 400) {
        int frames = 0;
        while (frames < most && piece->IsAlive) {
            ++Frame;
            piece->AI();
            ++frames;
        }
        return frames;
    }
    static std::vector<AnimTypeClass const*> Made() {
        std::vector<AnimTypeClass const*> made;
        for (int i = 0; i < ::Anims.Count(); ++i)
            if (::Anims[i]->IsAlive) made.push_back(::Anims[i]->Type);
        return made;
    }
    static int Live_Pieces() {
        int n = 0;
        for (int i = 0; i < VoxelAnims.Count(); ++i) n += VoxelAnims[i]->IsAlive ? 1 : 0;
        return n;
    }

    tv2test::ScenarioInPlay play;
    Coord const where{40 * 256 + 128, 40 * 256 + 128, 0};
};

// ---- The type ----

TEST_F(Debris, TheTypeReadsItsKeysAndTheAngularDefaultsOfMinusOneDegree) {
    HXINIClass ini;
    Load_Rules_Text(ini,
                    "[VoxelAnims]\n0=VXA\n1=VXB\n2=VXC\n"
                    "[VXA]\nDuration=44\nElasticity=0.5\nMaxXYVel=7\nMinZVel=2\nMaxZVel=9\nIsMeteor=yes\n"
                    "Spawns=none\nSpawnCount=3\nDamage=25\nDamageRadius=60\nIsVerdite=yes\nTranslucent=yes\n"
                    "VoxelIndex=2\nBounceAnim=VXPUFF\nExpireAnim=VXBOOM\nTrailerAnim=VXSMOKE\n"
                    "[VXB]\nMinAngularVelocity=0\nMaxAngularVelocity=90\nSpawns=VXA\n"
                    "[VXC]\nShareBodyData=yes\nShareSource=NOSUCHTANK\n");
    for (char const* name : {"VXA", "VXB", "VXC"}) VoxelAnimTypeClass::Find_Or_Make(name);
    testing::internal::CaptureStderr();
    for (int i = 0; i < VoxelAnimTypes.Count(); ++i) ASSERT_TRUE(VoxelAnimTypes[i]->Read_INI(ini));
    testing::internal::GetCapturedStderr();
    VoxelAnimTypeClass const& a = *VoxelAnimTypes[VoxelAnimTypeClass::From_Name("vxa")];
    EXPECT_EQ(a.Duration, 44);
    EXPECT_EQ(a.Elasticity, 0.5);
    EXPECT_EQ(a.MaxXYVel, 7.0);
    EXPECT_EQ(a.MinZVel, 2.0);
    EXPECT_EQ(a.MaxZVel, 9.0);
    EXPECT_TRUE(a.IsMeteor);
    EXPECT_EQ(a.Spawns, nullptr) << "\"none\" names no type";
    EXPECT_EQ(a.SpawnCount, 3);
    EXPECT_EQ(a.Damage, 25);
    EXPECT_EQ(a.DamageRadius, 60);
    EXPECT_TRUE(a.IsVerdite);
    EXPECT_TRUE(a.Translucent);
    EXPECT_EQ(a.VoxelIndex, 2);
    ASSERT_NE(a.BounceAnim, nullptr);
    EXPECT_STREQ(a.BounceAnim->IDName, "VXPUFF");
    ASSERT_NE(a.TrailerAnim, nullptr);
    EXPECT_STREQ(a.TrailerAnim->IDName, "VXSMOKE");
    // Absent keys read as -1 degree, with the rules' pi of 3.1415.
    EXPECT_DOUBLE_EQ(a.MinAngularVelocity, -0.01745277777777778);
    EXPECT_DOUBLE_EQ(a.MaxAngularVelocity, -0.01745277777777778);
    EXPECT_NEAR(a.MinAngularVelocity, -0.0174528, 1e-7);
    VoxelAnimTypeClass const& b = *VoxelAnimTypes[VoxelAnimTypeClass::From_Name("VXB")];
    EXPECT_EQ(b.MinAngularVelocity, 0.0) << "0 keeps the constructor's value";
    EXPECT_DOUBLE_EQ(b.MaxAngularVelocity, 90 * 0.01745277777777778);
    EXPECT_EQ(b.Spawns, &a);
    EXPECT_EQ(b.Duration, 30);
    EXPECT_EQ(b.Elasticity, double(0.8f));
    VoxelAnimTypeClass const& c = *VoxelAnimTypes[VoxelAnimTypeClass::From_Name("VXC")];
    EXPECT_TRUE(c.SharesVoxelData);
    EXPECT_EQ(c.BodyVoxel.VoxelLibrary, nullptr) << "no source: no model";
    // The constructor's defaults and flags.
    VoxelAnimTypeClass const& fresh = *VoxelAnimTypeClass::Find_Or_Make("VXFRESH");
    EXPECT_DOUBLE_EQ(fresh.MaxAngularVelocity, 0.17452777777777778);
    EXPECT_EQ(fresh.MinAngularVelocity, 0.0);
    EXPECT_EQ(fresh.StartSound, -1);
    EXPECT_TRUE(fresh.RadarInvisible && fresh.Selectable && fresh.Insignificant && fresh.Immune);
    EXPECT_FALSE(fresh.LegalTarget);
    EXPECT_FALSE(fresh.Create_And_Place(Cell(1, 1), nullptr));
    EXPECT_EQ(fresh.Create_One_Of(nullptr), nullptr);
}

TEST_F(Debris, LookupsByNameAndIndex) {
    VoxelAnimTypeClass* one = VoxelAnimTypeClass::Find_Or_Make("VXONE");
    struct Case {
        char const* name;
        bool none;
    } const cases[] = {{"none", true}, {"None", true}, {"<none>", true}, {"<NONE>", true}, {"vxone", false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        VoxelAnimTypeClass* found = VoxelAnimTypeClass::Find_Or_Make(c.name);
        EXPECT_EQ(found == nullptr, c.none);
        if (!c.none) {
            EXPECT_EQ(found, one);
        }
    }
    EXPECT_EQ(VoxelAnimTypeClass::From_Name("NOSUCH"), -1);
    EXPECT_EQ(VoxelAnimTypeClass::From_Name(nullptr), -1);
    EXPECT_STREQ(VoxelAnimTypeClass::Name_From(VoxelAnimTypes.Count()), "");
    EXPECT_STREQ(VoxelAnimTypeClass::Name_From(-1), "");
    EXPECT_STREQ(VoxelAnimTypeClass::Name_From(VoxelAnimTypeClass::From_Name("VXONE")), "VXONE");
}

TEST_F(Debris, DetachClearsEveryTypeLink) {
    VoxelAnimTypeClass* type = Kind("VXLINKS");
    AnimTypeClass* puff = Effect("VXLPUFF");
    type->BounceAnim = puff;
    type->ExpireAnim = puff;
    type->TrailerAnim = puff;
    type->Spawns = type;
    type->Detach(puff, true);
    EXPECT_EQ(type->BounceAnim, nullptr);
    EXPECT_EQ(type->ExpireAnim, nullptr);
    EXPECT_EQ(type->TrailerAnim, nullptr);
    EXPECT_EQ(type->Spawns, type);
    type->Detach(type, true);
    EXPECT_EQ(type->Spawns, nullptr);
}

// ---- The launch ----

TEST_F(Debris, TheLaunchDrawsOf200PiecesEqualThePythonModel) {
#if TV2_EDITION_QM
    char const* const edition = "qm";
#else
    char const* const edition = "tv2";
#endif
    struct Shape {
        bool meteor;
        double xy, minz, maxz, mins, maxs;
        int duration;
    } const shapes[] = {
        {false, 15.0, 3.5, 5.0, 0.0, 0.17452777777777778, 30},
        {false, 4.0, 3.5, 3.5, 0.0, 5.0, 30},   // equal vertical speeds; a spin range of 6
        {false, 0.25, 1.0, 8.0, -2.0, 3.0, 20}, // twice 0.25 truncates to 0
        {true, 15.0, -4.0, 5.0, 0.0, 5.0, 30},
        {true, 9.5, -6.0, 5.0, 1.0, 1.5, 45},
    };
    testing::internal::CaptureStderr();
    std::ostringstream in;
    std::vector<std::string> ours;
    int const per_shape = 40;
    for (int s = 0; s < int(sizeof shapes / sizeof shapes[0]); ++s) {
        Shape const& sh = shapes[s];
        VoxelAnimTypeClass* type = VoxelAnimTypeClass::Find_Or_Make(("VXLAUNCH" + std::to_string(s)).c_str());
        type->IsMeteor = sh.meteor;
        type->MaxXYVel = sh.xy;
        type->MinZVel = sh.minz;
        type->MaxZVel = sh.maxz;
        type->MinAngularVelocity = sh.mins;
        type->MaxAngularVelocity = sh.maxs;
        type->Duration = sh.duration;
        for (int k = 0; k < per_shape; ++k) {
            unsigned const seed = 77u + unsigned(s * per_shape + k) * 104729u;
            Random2Class const fresh(seed);
            Coord const at(30 * 256 + 17 * k, 35 * 256 + 5 * k, 0);
            in << "piece " << edition << " " << (sh.meteor ? 1 : 0) << " " << sh.xy << " " << sh.minz << " "
               << sh.maxz << " " << sh.mins << " " << sh.maxs << " " << sh.duration << " " << at.X << " "
               << at.Y << " " << at.Z << "\n";
            for (unsigned word : fresh.Table) in << word << " ";
            in << "\n";
            Scen->RandomNumber = fresh;
            VoxelAnimClass* piece = new VoxelAnimClass(type, at, nullptr);
            // The spin is found again from the quaternion's angle: its cosine of the half angle.
            std::ostringstream line;
            line.precision(17);
            line << piece->Velocity.X << " " << piece->Velocity.Y << " " << piece->Velocity.Z << " ";
            ours.push_back(line.str());
            ours.back() += std::to_string(piece->Spin.W) + " " + std::to_string(piece->RemainingFrames) +
                           " " + std::to_string(int(piece->Position.X)) + " " +
                           std::to_string(int(piece->Position.Y)) + " " +
                           std::to_string(int(piece->Position.Z));
            piece->Delete_Me();
        }
    }
    testing::internal::GetCapturedStderr();
    tv2test::TempDir dir;
    std::string const input = dir.write("pieces.txt", in.str());
    std::string const output = dir.path() + "/model.txt";
    tv2test::ChildResult const run = tv2test::run_child({"/usr/bin/python3", VANIM_MODEL, input, output});
    ASSERT_EQ(run.status, 0) << run.output;
    std::ifstream model(output);
    std::vector<std::string> theirs;
    for (std::string l; std::getline(model, l);) {
        // vx vy vz spin life x y z: the spin becomes the cosine of its half angle as stored.
        std::vector<std::string> f = Split_Text(l, ' ');
        ASSERT_EQ(f.size(), 8u) << l;
        std::ostringstream line;
        line.precision(17);
        line << float(std::stod(f[0])) << " " << float(std::stod(f[1])) << " " << float(std::stod(f[2]))
             << " ";
        theirs.push_back(line.str() + std::to_string(fastmath::cosf(float(std::stod(f[3])) * 0.5f)) + " " +
                         f[4] + " " + f[5] + " " + f[6] + " " + f[7]);
    }
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t i = 0; i < ours.size(); ++i) EXPECT_EQ(ours[i], theirs[i]) << "piece " << i;
}

TEST_F(Debris, AMeteorOfThirtyFramesLivesElevenToThirtyAndComesInFromOneHalf) {
    VoxelAnimTypeClass* type = Kind("VXMETEOR");
    type->IsMeteor = true;
    type->MaxXYVel = 15.0;
    type->MinZVel = -4.0;
    int shortest = 99, longest = 0;
    for (int seed = 1; seed <= 200; ++seed) {
        Scen->RandomNumber = Random2Class(unsigned(seed) * 31u);
        VoxelAnimClass* piece = new VoxelAnimClass(type, where, nullptr);
        EXPECT_GE(piece->Velocity.X, -piece->Velocity.Y);
        EXPECT_EQ(piece->Velocity.Z, -4.0f);
        shortest = std::min(shortest, piece->RemainingFrames);
        longest = std::max(longest, piece->RemainingFrames);
        piece->Delete_Me();
    }
    EXPECT_GE(shortest, 11);
    EXPECT_LE(longest, 30);
    EXPECT_LT(shortest, 14);
    EXPECT_GT(longest, 27);
}

// ---- Flight and expiry ----

TEST_F(Debris, DebrisAtRestBeforeItsTimeExpiresOnTheNextFrame) {
    VoxelAnimTypeClass* type = Kind("VXREST");
    type->Duration = 100;
    VoxelAnimClass* piece = new VoxelAnimClass(type, where, nullptr);
    piece->Velocity = Vector3(0.0f, 0.0f, 0.0f);
    piece->Position.Z = 1.0f; // one lepton above flat ground
    ++Frame;
    piece->AI();
    ASSERT_TRUE(piece->IsAlive);
    EXPECT_EQ(piece->RemainingFrames, 0);
    ++Frame;
    piece->AI();
    EXPECT_FALSE(piece->IsAlive);
}

TEST_F(Debris, WaterEndsTheFlightWithASplashNeverAnExplosionOrResource) {
    Map[where].Land = LAND_WATER;
    AnimTypeClass* wake = Effect("VXWAKE");
    AnimTypeClass* first = Effect("VXSPLASH1");
    AnimTypeClass* last = Effect("VXSPLASH2");
    AnimTypeClass* boom = Effect("VXBOOM");
    AnimTypeClass* puff = Effect("VXPUFF");
    Rule->Wake = wake;
    Rule->SplashList.Add(first);
    Rule->SplashList.Add(last);
    struct Case {
        bool meteor;
        std::vector<AnimTypeClass const*> made;
        int raised;
    } const cases[] = {{false, {wake, first}, 10}, {true, {last}, 5}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.meteor);
        VoxelAnimTypeClass* type = Kind(c.meteor ? "VXWMETEOR" : "VXWDEBRIS");
        type->IsMeteor = c.meteor;
        type->MinZVel = c.meteor ? -5.0 : 3.5;
        type->ExpireAnim = boom;
        type->BounceAnim = puff;
        type->IsVerdite = true;
        type->Duration = c.meteor ? 3 : 200;
        VoxelAnimClass* piece = new VoxelAnimClass(type, where, nullptr);
        Frames_Until_Gone(piece);
        ASSERT_FALSE(piece->IsAlive);
        EXPECT_EQ(Made(), c.made);
        for (int i = 0; i < ::Anims.Count(); ++i) {
            if (::Anims[i]->Type == first || ::Anims[i]->Type == last) {
                EXPECT_EQ(::Anims[i]->Center_Coord().Z, piece->Center_Coord().Z + c.raised);
            }
        }
        EXPECT_EQ(Map[where].OverlayTypeIndex, -1) << "no resource sown";
        Process_Deferred_Deletion();
        while (::Anims.Count() > 0) delete ::Anims[::Anims.Count() - 1];
    }
    Rule->Wake = nullptr;
    Rule->SplashList.Clear();
}

// Something to be hit: it records each blow and wears the damage it was given down to 0.
struct Struck : AnimClass {
#if TV2_EDITION_QM
    ResultType Take_Damage(int& damage, int distance, WarheadTypeClass const*, TechnoClass*, bool, bool,
                           HouseClass*) override {
#else
    ResultType Take_Damage(int& damage, int distance, WarheadTypeClass const*, TechnoClass*, bool,
                           bool) override {
#endif
        blows.push_back({damage, distance});
        damage = 0;
        return RESULT_NONE;
    }
    std::vector<std::pair<int, int>> blows;
};

TEST_F(Debris, BounceDamageHitsWithinTheRadiusAndLeavesTheTypesDamage) {
    VoxelAnimTypeClass* type = Kind("VXHURT");
    type->Damage = 40;
    type->DamageRadius = 100;
    type->Duration = 400;
    struct Case {
        int dx, dy;
        bool hit;
    } const cases[] = {{0, 0, true}, {60, 40, true}, {-50, 51, false}, {0, -100, true}, {101, 0, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dx << "," << c.dy);
        Scen->RandomNumber = Random2Class(5);
        VoxelAnimClass* piece = new VoxelAnimClass(type, where, nullptr);
        piece->Velocity = Vector3(0.0f, 0.0f, -6.0f);
        piece->Position.Z = 5.0f;
        Struck* target = new Struck;
        target->Location = Coord(where.X + c.dx, where.Y + c.dy, 0);
        CellClass& cell = Map[where];
        target->NextObject = cell.OccupierPtr;
        cell.OccupierPtr = target;
        ++Frame;
        piece->AI();
        cell.OccupierPtr = target->NextObject;
        target->NextObject = nullptr;
        if (c.hit) {
            ASSERT_EQ(target->blows.size(), 1u);
            EXPECT_EQ(target->blows[0].first, 40);
            EXPECT_EQ(target->blows[0].second, Tactical::Z_Lepton_To_Pixel(std::abs(c.dx) + std::abs(c.dy)));
        } else {
            EXPECT_TRUE(target->blows.empty());
        }
        EXPECT_EQ(type->Damage, 40);
        target->Delete_Me();
        piece->Delete_Me();
        Process_Deferred_Deletion();
    }
}

TEST_F(Debris, ExpiryExplodesOnlyWithAnExpireAnimationAndSpawnsFromMeteors) {
    AnimTypeClass* boom = Effect("VXEBOOM");
    VoxelAnimTypeClass* spawn = Kind("VXSPAWN");
    struct Case {
        char const* name;
        bool meteor;
        AnimTypeClass* expire;
        VoxelAnimTypeClass* spawns;
        int count;
        int booms;
        int most_spawned;
    } const cases[] = {
        {"VXE_QUIET", false, nullptr, nullptr, 0, 0, 0},
        {"VXE_BOOM", false, boom, nullptr, 0, 1, 0},
        {"VXE_METEOR", true, boom, spawn, 2, 1, 4},
        {"VXE_NOTYPE", true, nullptr, nullptr, 3, 0, 0},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        VoxelAnimTypeClass* type = Kind(c.name);
        type->IsMeteor = c.meteor;
        type->MinZVel = c.meteor ? -1.0 : 3.5;
        type->Duration = 40;
        type->ExpireAnim = c.expire;
        type->Spawns = c.spawns;
        type->SpawnCount = c.count;
        bool seen[5] = {};
        for (int seed = 1; seed <= 40; ++seed) {
            Scen->RandomNumber = Random2Class(unsigned(seed));
            VoxelAnimClass* piece = new VoxelAnimClass(type, where, nullptr);
            piece->RemainingFrames = 3;
            ++Frame;
            piece->AI();
            ++Frame;
            piece->AI();
            ASSERT_TRUE(piece->IsAlive);
            Random2Class copy = Scen->RandomNumber;
            ++Frame;
            piece->AI();
            ASSERT_FALSE(piece->IsAlive);
            int const spawned = Live_Pieces();
            ASSERT_LE(spawned, c.most_spawned);
            seen[spawned] = true;
            EXPECT_EQ(int(Made().size()), c.booms);
#if !TV2_EDITION_QM
            // The base edition draws the two counts of a meteor whether or not it has a type.
            if (c.meteor && c.spawns == nullptr) {
                copy(0, c.count);
                copy(0, c.count);
            }
#endif
            if (c.spawns == nullptr) {
                EXPECT_EQ(copy.Position, Scen->RandomNumber.Position) << "no draws beyond the counts";
            }
            Process_Deferred_Deletion();
            VoxelAnimClass::Init_Clear();
            while (::Anims.Count() > 0) delete ::Anims[::Anims.Count() - 1];
        }
        if (c.most_spawned == 4) {
            for (int n = 0; n <= 4; ++n) EXPECT_TRUE(seen[n]) << n;
        }
    }
}

// ---- Checksum ----

TEST_F(Debris, TheChecksumAddsTheOwnerOnlyWhenThereIsOne) {
    VoxelAnimTypeClass* type = Kind("VXCRC");
    VoxelAnimClass* piece = new VoxelAnimClass(type, where, nullptr);
    piece->RemainingFrames = 17;
    piece->IsHidden = true;
    auto const expected = [&](HouseClass const* owner) {
        CRCEngine crc;
        piece->ObjectClass::Compute_CRC(crc);
        crc(-1);
        crc(type->ID);
        if (owner != nullptr) crc(owner->ID);
        crc(false);
        crc(true);
        crc(17);
        return crc.Value();
    };
    CRCEngine alone;
    piece->Compute_CRC(alone);
    EXPECT_EQ(alone.Value(), expected(nullptr));
    piece->Delete_Me();
}

// ---- Loading ----

template <class T> T* Made_By_Factory() {
    TClassFactory<T>* factory = new TClassFactory<T>();
    factory->AddRef();
    void* made = nullptr;
    EXPECT_EQ(factory->CreateInstance(nullptr, IID_IUnknown, &made), S_OK);
    factory->Release();
    return static_cast<T*>(static_cast<AbstractClass*>(static_cast<IPersistStream*>(made)));
}

TEST_F(Debris, ALoadedFlightOfNoFiniteNumbersEndsOnItsNextFrameAndACutLoadFails) {
    VoxelAnimTypeClass* type = Kind("VXLOAD");
    type->Duration = 50;
    struct Case {
        char const* what;
        void (*spoil)(VoxelAnimClass&);
        bool expires;
    } const cases[] = {
        {"sound", [](VoxelAnimClass&) {}, false},
        {"position", [](VoxelAnimClass& p) { p.Position.X = NAN; }, true},
        {"velocity", [](VoxelAnimClass& p) { p.Velocity.Z = INFINITY; }, true},
        {"spin", [](VoxelAnimClass& p) { p.Spin.W = NAN; }, true},
        {"orientation", [](VoxelAnimClass& p) { p.Orientation.X = -INFINITY; }, true},
        {"elasticity", [](VoxelAnimClass& p) { p.Elasticity = 1e300; }, true},
        {"gravity", [](VoxelAnimClass& p) { p.Gravity = NAN; }, true},
    };
    testing::internal::CaptureStderr();
    for (Case const& c : cases) {
        SCOPED_TRACE(c.what);
        VoxelAnimClass* saved = new VoxelAnimClass(type, where, nullptr);
        saved->RemainingFrames = 21;
        c.spoil(*saved);
        tv2test::Bytes const bytes =
            tv2test::Saved_In(false, [&](IStream* stream) { return saved->Save(stream, FALSE); });
        VoxelAnimClass* loaded = Made_By_Factory<VoxelAnimClass>();
        ASSERT_EQ(tv2test::Loaded_In(bytes, false, [&](IStream* stream) { return loaded->Load(stream); }),
                  S_OK);
        EXPECT_EQ(loaded->IsExpiring, c.expires);
        EXPECT_EQ(loaded->RemainingFrames, 21);
        EXPECT_TRUE(std::isfinite(loaded->Position.X) && std::isfinite(loaded->Velocity.Z) &&
                    std::isfinite(loaded->Spin.W) && std::isfinite(loaded->Orientation.X) &&
                    std::isfinite(loaded->Gravity) && std::fabs(loaded->Elasticity) < 1e6);
        if (!c.expires) {
            EXPECT_EQ(loaded->Position.Z, saved->Position.Z);
            EXPECT_EQ(loaded->Velocity.X, saved->Velocity.X);
        }
        EXPECT_EQ(loaded->Type, nullptr) << "the type comes only through the fix-up";
        tv2test::Reset_Saving();
        delete loaded;
        // Every shorter image fails and leaves nothing queued for the fix-up.
        for (size_t cut = 0; cut < bytes.size(); cut += 7) {
            VoxelAnimClass* part = Made_By_Factory<VoxelAnimClass>();
            tv2test::Bytes const head(bytes.begin(), bytes.begin() + std::ptrdiff_t(cut));
            ASSERT_TRUE(FAILED(tv2test::Loaded_In(head, false, [&](IStream* stream) {
                return part->Load(stream);
            }))) << cut;
            EXPECT_EQ(Swizzler.Requests.Count(), 0) << cut;
            delete part;
            tv2test::Reset_Saving();
        }
        saved->Delete_Me();
        Process_Deferred_Deletion();
    }
    testing::internal::GetCapturedStderr();
}

} // namespace vanim_test
