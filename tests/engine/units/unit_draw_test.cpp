// A vehicle's drawing seen through a recording drawer: which parts go on the scratch surface in
// which order, under which cache keys and frames, and what is left out (a body in a tube, the
// shadow of a sinking hull); a shape vehicle's frame choice against its python3 model; the sinking
// line kept in the save; the split of a tall vehicle's image between two depths.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

#include "display/tactical.h"
#include "files/ramfile.h"
#include "foundation/random.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/voxdrsys.h"
#include "tests/fixtures/demo_art.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/mix_builder.h"
#include "tests/fixtures/shape_files.h"
#include "files/mixfile.h"
#include "winport/core/paths.h"
#include "tests/fixtures/golden_image.h"
#include "graphics/dsurface.h"
#include "graphics/lightconvert.h"
#include "graphics/scheme.h"
#include "map/cell.h"
#include "graphics/motlib.h"
#include "graphics/palette.h"
#include "graphics/voxel.h"
#include "graphics/voxmat.h"
#include "locomotion/loco.h"
#include "combat/spawnmanager.h"
#include "combat/weapon.h"
#include "display/mouse.h"
#include "game/scenario.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "locomotion/drive.h"
#include "map/map.h"
#include "map/terrtype.h"
#include "session/session.h"
#include "tests/engine/units/units_test_support.h"
#include "units/unit.h"
#include "units/unittype.h"
#include "tests/fixtures/voxel_files.h"

namespace unit_draw_test {

float Still(int, int, int k) {
    return (k == 0 || k == 5 || k == 10) ? 1.0f : 0.0f;
}

// A one-voxel model with `frames` still motion frames, enough for the drawing's choices.
void Load_Model(VoxelDataStruct& voxel, int frames) {
    fixtures::VoxelSection dot(1, 1, 1, 1);
    dot.at(0, 0, 0) = 50;
    fixtures::VoxelModel model;
    model.sections.push_back(dot);
    std::vector<uint8_t> vxl = fixtures::vxl_file(model);
    std::vector<uint8_t> hva = fixtures::hva_file(frames, 1, Still);
    RAMFileClass vxl_file(vxl.data(), int(vxl.size()));
    RAMFileClass hva_file(hva.data(), int(hva.size()));
    voxel.Clear();
    voxel.VoxelLibrary = new VoxelLibrary(vxl_file, 0);
    voxel.MotionLibrary = new MotionLibrary(hva_file);
}

struct Call {
    char part; // B body, T turret, R barrel, S shape frame
    int frame;
    int key;
    unsigned flags;
};

// Every part the vehicle hands to its drawers, in order; nothing reaches a surface.
class Recorder : public UnitClass {
public:
    using UnitClass::UnitClass;
    bool IsClearlyVisibleTo(HouseClass*) const override { return true; }
    char Part(VoxelDataStruct const& voxel) const {
        if (&voxel == &Class->BodyVoxel) return 'B';
        if (&voxel == &Class->TurretVoxel) return Class->Turret ? 'T' : 'A';
        if (&voxel == &Class->BarrelVoxel) return 'R';
        return '?';
    }
#if TV2_EDITION_QM
    void Draw_A_VXL(VoxelDataStruct const& voxel, int frame, int key,
                    IndexClass<int, StaticBufferClass::Entry*>*, TRect<int> const&, Point2D const&,
                    Matrix3D const&, int, ShapeFlags_Type flags, int) const override {
        Calls.push_back({Part(voxel), frame, key, unsigned(flags)});
        Grow_Composite_Rect(Composed);
    }
    void Draw_Object(ShapeSet const*, int frame, Point2D const&, TRect<int> const&, DirType, int, int,
                     ZGradientType, bool, int, int, ShapeSet const*, int, Point2D,
                     ShapeFlags_Type) const override {
        Calls.push_back({'S', frame, -1, 0});
    }
#else
    void Draw_Voxel(VoxelDataStruct const& voxel, int frame, int key,
                    IndexClass<int, StaticBufferClass::Entry*>*, TRect<int> const&, Point2D const&,
                    Matrix3D const&, int, ShapeFlags_Type flags) const override {
        Calls.push_back({Part(voxel), frame, key, unsigned(flags)});
        Grow_Composite_Rect(Composed);
    }
    void Draw_Object(ShapeSet const*, int frame, Point2D const&, TRect<int> const&, DirType, int, int,
                     ZGradientType, bool, int, ShapeSet const*, int, Point2D,
                     ShapeFlags_Type) const override {
        Calls.push_back({'S', frame, -1, 0});
    }
#endif
    std::string Order() const {
        std::string order;
        for (Call const& call : Calls) order += call.part;
        return order;
    }
    mutable std::vector<Call> Calls;
    // What each part drawn claims of the scratch surface; nothing unless a test says.
    TRect<int> Composed{0, 0, 0, 0};
};

struct Drawing : tv2test::UnitsWorld {
    void SetUp() override {
        UnitsWorld::SetUp();
        tv2test::Make_Map(30, 30);
        Map.Set_Local_Dimensions(TRect<int>(0, 0, 30, 30));
        tv2test::Clear_Land();
        scenario.Start();
        Session.Type = GAME_NORMAL;
        ASSERT_TRUE(SUCCEEDED(Register_Track_Locomotors(&DriveCookie, &ShipCookie)));
        Tank = new UnitTypeClass("DTANK");
        Tank->SpeedType = SPEED_TRACK;
        Tank->Strength = 300;
        Tank->Locomotor = LocomotionClass::CLSIDs::Drive;
        Own = new HouseClass(new HouseTypeClass("Ownland"));
        PlayerPtr = Own;
        saved_logical = LogicalSurface;
        saved_cache = UseVoxelCache;
        LogicalSurface = &screen;
        if (UnitTypeClass::EightBitSurface == nullptr) {
            UnitTypeClass::EightBitSurface = new BSurface(256, 256, 1);
            UnitTypeClass::EightBitSurface->Fill(0);
        }
        if (UnitTypeClass::EightBitDrawer == nullptr)
            UnitTypeClass::EightBitDrawer =
                new ConvertClass(GamePalette, GamePalette, *UnitTypeClass::EightBitSurface, 1, false);
        Tank->Voxel = true;
        Load_Model(Tank->BodyVoxel, 1);
        UseVoxelCache = true;
    }
    void TearDown() override {
        LogicalSurface = saved_logical;
        UseVoxelCache = saved_cache;
        ObjectTypeClass::Clear_Voxel_Indexes();
        while (Units.Count() > 0) delete Units[Units.Count() - 1];
        PlayerPtr = nullptr;
        delete Own;
        CoRevokeClassObject(DriveCookie);
        if (ShipCookie != 0) CoRevokeClassObject(ShipCookie);
        scenario.Stop();
        Session.Type = GAME_NORMAL;
        UnitsWorld::TearDown();
    }
    static Coord Centre(int x, int y) { return Coord(x * 256 + 128, y * 256 + 128, 0); }
    Recorder* Make() {
        Recorder* unit = new Recorder(Tank, Own);
        EXPECT_TRUE(unit->Unlimbo(Centre(20, 20), DirType{0, 0}));
        return unit;
    }
    void Draw(Recorder* unit) {
        unit->Calls.clear();
#if TV2_EDITION_QM
        unit->Unit_Draw_Voxel(Point2D{300, 200}, screen.Get_Rect(), 1000, 0);
#else
        unit->Unit_Draw_Voxel(Point2D{300, 200}, screen.Get_Rect(), 1000);
#endif
    }
    // The locomotor's own key for the body's orientation now.
    static int Loco_Key(Recorder* unit) {
        int key = 0;
        unit->Locomotor->Draw_Matrix(&key);
        return key;
    }

    tv2test::ScenarioInPlay scenario;
    DWORD DriveCookie = 0;
    DWORD ShipCookie = 0;
    UnitTypeClass* Tank = nullptr;
    HouseClass* Own = nullptr;
    BSurface screen{640, 400, 2};
    Surface* saved_logical = nullptr;
    bool saved_cache = false;
};

// Turret and barrel order for each turret sector, written from the drawing rules: sectors 1 to 4
// put the barrel over the turret, the others hide it behind the turret.
TEST_F(Drawing, TurretAndBarrelOrderFollowsTheTurretSector) {
    Tank->Turret = true;
    Load_Model(Tank->TurretVoxel, 1);
    Load_Model(Tank->BarrelVoxel, 1);
    Recorder* unit = Make();
    char const* const expected[8] = {"BRT", "BTR", "BTR", "BTR", "BTR", "BRT", "BRT", "BRT"};
    for (int sector = 0; sector < 8; ++sector) {
        unit->SecondaryFacing.Set(DirType{(unsigned short)(sector << 13 | 0x0400), 0});
        Draw(unit);
        EXPECT_EQ(unit->Order(), expected[sector]) << "sector " << sector;
        for (Call const& call : unit->Calls) EXPECT_EQ(call.flags, 0x2800u) << call.part;
    }
    Tank->BarrelVoxel.Clear();
    unit->SecondaryFacing.Set(DirType{(unsigned short)(6 << 13), 0});
    Draw(unit);
    EXPECT_EQ(unit->Order(), "BT") << "no barrel model, no barrel";
}

// The keys: the locomotor's key above the body frame, the turret's 32-step facing in place of the
// body facing (or beside it with a turret offset), all -1 with the cache off.
TEST_F(Drawing, CacheKeysCarryFacingsAndFramesAndAreOffWithoutTheCache) {
    Tank->Turret = true;
    Load_Model(Tank->BodyVoxel, 4);
    Load_Model(Tank->TurretVoxel, 1);
    Load_Model(Tank->BarrelVoxel, 1);
    Recorder* unit = Make();
    unit->PrimaryFacing.Set(DirType{(unsigned short)(5 << 11), 0});
    unit->SecondaryFacing.Set(DirType{(unsigned short)(13 << 11), 0});
    unit->AnimationStep = 6; // frame 6 mod 4 = 2
    int const loco = Loco_Key(unit);
    ASSERT_NE(loco, -1) << "a level drive names its orientation";
    Draw(unit);
    ASSERT_EQ(unit->Order(), "BTR") << "sector 3: the barrel over the turret";
    int const body = (loco << 5) | 2;
    EXPECT_EQ(unit->Calls[0].key, body);
    EXPECT_EQ(unit->Calls[0].frame, 2);
    int turret = (body & ~0x3FF) | 13;
#if TV2_EDITION_QM
    turret |= 2 << 16;
#endif
    EXPECT_EQ(unit->Calls[1].key, turret);
    EXPECT_EQ(unit->Calls[1].frame, 2) << "the turret follows the body's frame";
    EXPECT_EQ(unit->Calls[2].key, turret);
    EXPECT_EQ(unit->Calls[2].frame, 0) << "the barrel always shows frame 0";

    Tank->TurretOffset = 40;
    Draw(unit);
    int offset_key = (body & ~0x1F) | 13;
#if TV2_EDITION_QM
    offset_key |= 2 << 16;
#endif
    EXPECT_EQ(unit->Calls[1].key, offset_key) << "an offset turret keeps the body facing in its key";

    UseVoxelCache = false;
    Draw(unit);
    for (Call const& call : unit->Calls) EXPECT_EQ(call.key, -1) << call.part;
}

// The turret's frame, worked by hand with a four-frame body and a five-frame turret: a body in
// motion (frame not 0) carries the turret to its own frame; a still body lets the turret show its
// own counter modulo its five frames (expansion; the base always shows the body's frame). The
// turret key carries the frame in bits 16 to 23.
TEST_F(Drawing, AStillBodysTurretShowsItsOwnFrame) {
    Tank->Turret = true;
    Load_Model(Tank->BodyVoxel, 4);
    Load_Model(Tank->TurretVoxel, 5);
    Recorder* unit = Make();
    unit->SecondaryFacing.Set(DirType{(unsigned short)(13 << 11), 0});
    struct Case {
        int step;
        int counter;
        int frame;
    } const cases[] = {
#if TV2_EDITION_QM
        {6, 13, 2}, {5, 0, 1}, {4, 13, 3}, {0, 9, 4}, {0, 10, 0}, {8, 0, 0}, {0, 7, 2},
#else
        {6, 13, 2}, {5, 0, 1}, {4, 0, 0}, {0, 0, 0},
#endif
    };
    for (Case const& c : cases) {
        unit->AnimationStep = c.step;
#if TV2_EDITION_QM
        unit->TurretAnimFrame = c.counter;
#endif
        Draw(unit);
        ASSERT_EQ(unit->Order(), "BT") << c.step << " " << c.counter;
        EXPECT_EQ(unit->Calls[0].frame, c.step % 4) << c.step << " " << c.counter;
        EXPECT_EQ(unit->Calls[1].frame, c.frame) << c.step << " " << c.counter;
        int const body = unit->Calls[0].key;
        int turret = (body & ~0x3FF) | 13;
#if TV2_EDITION_QM
        turret |= c.frame << 16;
#endif
        EXPECT_EQ(unit->Calls[1].key, turret) << c.step << " " << c.counter;
    }
#if TV2_EDITION_QM
    // A turret without motion frames stays at frame 0 on a still body.
    Tank->TurretVoxel.MotionLibrary->LoadFailed = true;
    unit->AnimationStep = 0;
    unit->TurretAnimFrame = 13;
    Draw(unit);
    ASSERT_EQ(unit->Order(), "BT");
    EXPECT_EQ(unit->Calls[1].frame, 0);
    Tank->TurretVoxel.MotionLibrary->LoadFailed = false;
#endif
}

#if TV2_EDITION_QM
// A vehicle that answers a chosen fire test and fires nothing.
class Answering : public Recorder {
public:
    using Recorder::Recorder;
    FireErrorType Can_Fire(AbstractClass*, int, bool) const override { return Answer; }
    BulletClass* Fire_At(AbstractClass*, int) override { return nullptr; }
    FireErrorType Answer = FIRE_OK;
};

// The firing logic counts the turret's frames: a gattling type by one whenever its spin is 1 or
// more after the frame's change of spin (up 5 while it engages, down 3 otherwise, also without a
// target), any other type by one when it may fire or is rearming. Worked by hand from a counter of 10.
TEST_F(Drawing, TheFiringLogicCountsTheTurretFrames) {
    WeaponTypeClass* gun = new WeaponTypeClass("DGUN");
    Tank->GetWeapon(0).WeaponType = gun;
    UnitTypeClass* spinner = new UnitTypeClass("DSPIN");
    spinner->SpeedType = SPEED_TRACK;
    spinner->Strength = 300;
    spinner->Locomotor = LocomotionClass::CLSIDs::Drive;
    spinner->GetWeapon(0).WeaponType = gun;
    spinner->IsGattling = true;
    spinner->WeaponStages = 2;
    spinner->Stage[0] = 50;
    spinner->Stage[1] = 1000;
    spinner->RateUp = 5;
    spinner->RateDown = 3;
    HouseClass* other = new HouseClass(new HouseTypeClass("Otherland"));
    UnitClass* enemy = new UnitClass(Tank, other);
    ASSERT_TRUE(enemy->Unlimbo(Centre(24, 20), DirType{0, 0}));
    struct Case {
        bool gattling;
        bool target;
        FireErrorType answer;
        int spin;
        int spin_after;
        int frame_after;
    } const cases[] = {
        {true, false, FIRE_OK, 0, 0, 10},
        {true, false, FIRE_OK, 4, 1, 11},
        {true, false, FIRE_OK, 3, 0, 10},
        {true, true, FIRE_OK, 0, 5, 11},
        {true, true, FIRE_TURNING, 0, 5, 11},
        {true, true, FIRE_OUT_OF_RANGE, 2, 0, 10},
        {true, true, FIRE_OUT_OF_RANGE, 7, 4, 11},
        {false, true, FIRE_OK, 0, 0, 11},
        {false, true, FIRE_REARMING, 0, 0, 11},
        {false, true, FIRE_NOT_FACING, 0, 0, 10},
        {false, true, FIRE_OUT_OF_RANGE, 0, 0, 10},
        {false, false, FIRE_OK, 0, 0, 10},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(std::to_string(c.gattling) + " " + std::to_string(c.target) + " " +
                     std::to_string(int(c.answer)) + " " + std::to_string(c.spin));
        Answering* unit = new Answering(c.gattling ? spinner : Tank, Own);
        ASSERT_TRUE(unit->Unlimbo(Centre(20, 20), DirType{0, 0}));
        unit->Answer = c.answer;
        unit->Target = c.target ? enemy : nullptr;
        unit->GattlingValue = c.spin;
        unit->TurretAnimFrame = 10;
        unit->Firing_AI();
        EXPECT_EQ(unit->GattlingValue, c.spin_after);
        EXPECT_EQ(unit->TurretAnimFrame, c.frame_after);
        unit->Target = nullptr;
        delete unit;
    }
    delete enemy;
    delete other;
}
#endif

// A spawner with its spawns all out shows its alternative body under keys with bit 16.
TEST_F(Drawing, ASpawnerWithoutItsSpawnsShowsTheAlternativeBody) {
    Load_Model(Tank->TurretVoxel, 1);
    Tank->NoSpawnAlt = true;
    Recorder* unit = Make();
    Draw(unit);
    ASSERT_EQ(unit->Order(), "B") << "without a spawn manager the main body";
    int const plain = unit->Calls[0].key;
    unit->SpawnManager = new SpawnManagerClass(unit, nullptr, 0, 0, 0);
    Draw(unit);
    ASSERT_EQ(unit->Order(), "A");
    EXPECT_EQ(unit->Calls[0].key, plain | 0x10000);
    delete unit->SpawnManager;
    unit->SpawnManager = nullptr;
}

// A sinking hull records the line under its composed image on its first frame and casts no
// shadow; the line is part of the saved record.
TEST_F(Drawing, ASinkingVehicleRecordsItsWaterLineOnce) {
    Recorder* unit = Make();
    unit->IsSinking = true;
    unit->SinkingOffset = 0;
    UnitCompositeDirtyRect = TRect<int>(0, 0, 0, 0);
    Draw(unit);
    int const top = TacticalMap != nullptr ? TacticalMap->TacticalPos.Y : 0;
    // Nothing composed: the lower edge is the rectangle's 0, 128 rows above the draw point's centre.
    EXPECT_EQ(unit->SinkingOffset, top + 200 + 0 - 128);
    short const line = unit->SinkingOffset;
    unit->Calls.clear();
#if TV2_EDITION_QM
    unit->Unit_Draw_Voxel(Point2D{300, 260}, screen.Get_Rect(), 1000, 0);
#else
    unit->Unit_Draw_Voxel(Point2D{300, 260}, screen.Get_Rect(), 1000);
#endif
    EXPECT_EQ(unit->SinkingOffset, line) << "recorded once";
}

// The recorded water line travels in the save, so a loaded hull is cut where it was.
TEST_F(Drawing, TheWaterLineIsKeptInTheSave) {
    Recorder* unit = Make();
    unit->IsSinking = true;
    unit->SinkingOffset = 0;
    Draw(unit);
    short const line = unit->SinkingOffset;
    ASSERT_NE(line, 0);
    // The recording vehicle has no Windows layout of its own: the native record only.
    for (bool windows : {false}) {
        tv2test::Bytes const bytes =
            tv2test::Saved_In(windows, [&](IStream* s) { return unit->Save(s, FALSE); });
        UnitClass* loaded = new UnitClass();
        ASSERT_EQ(tv2test::Loaded_In(bytes, windows, [&](IStream* s) { return loaded->Load(s); }), S_OK);
        Swizzler.Process_Tables();
        EXPECT_TRUE(loaded->IsSinking) << windows;
        EXPECT_EQ(loaded->SinkingOffset, line) << windows;
        delete loaded;
        tv2test::Reset_Saving();
    }
}

// In a tube the body stays out of sight; only the foot object's overlays would be drawn.
TEST_F(Drawing, NoBodyInsideATube) {
    Recorder* unit = Make();
    unit->TubeIndex = 0;
    unit->Draw_It(Point2D{300, 200}, screen.Get_Rect());
    EXPECT_EQ(unit->Order(), "");
    unit->TubeIndex = -1;
    unit->Draw_It(Point2D{300, 200}, screen.Get_Rect());
    EXPECT_EQ(unit->Order(), "B");
}

// The shape frame against the python3 model of the frame arithmetic over seeded states.
TEST_F(Drawing, ShapeFramesEqualTheirModel) {
    Tank->Voxel = false;
    Recorder* unit = Make();
    std::string const path = ::testing::TempDir() + "unit_draw_frames_" + std::to_string(getpid()) + ".txt";
    std::FILE* out = std::fopen(path.c_str(), "w");
    ASSERT_NE(out, nullptr);
    unsigned seed = 12345;
    auto next = [&seed](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % unsigned(n));
    };
    std::vector<int> ours;
    for (int i = 0; i < 5000; ++i) {
        Tank->Facings = next(2) == 0 ? 8 : 1;
        Tank->WalkFrames = (signed char)next(7);
        Tank->FiringFrames = (signed char)next(5);
        Tank->StandingFrames = next(3);
        Tank->DeathFrames = 1 + next(6);
        Tank->DeathFrameRate = next(4);
        Tank->StartWalkFrame = next(40);
        Tank->StartFiringFrame = next(40);
        Tank->StartStandFrame = next(40);
        Tank->StartDeathFrame = next(40);
        Tank->IdleRate = next(3) == 0 ? 1 : 0;
        unit->FireAnimCounter = next(3) == 0 ? next(12) : -1;
        unit->DeathCounter = next(3) == 0 ? next(30) : -1;
        unit->AnimationStep = next(1000);
        unit->PrimaryFacing.Set(DirType{(unsigned short)next(65536), 0});
        bool const moving = unit->Locomotor->Is_Moving();
        std::fprintf(out, "%d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d %d\n", Tank->Facings,
                     Tank->WalkFrames, Tank->FiringFrames, Tank->StandingFrames, Tank->DeathFrames,
                     Tank->DeathFrameRate, Tank->StartWalkFrame, Tank->StartFiringFrame,
                     Tank->StartStandFrame, Tank->StartDeathFrame, Tank->IdleRate, unit->FireAnimCounter,
                     unit->DeathCounter, unit->AnimationStep, unit->PrimaryFacing.Current().Raw,
                     moving ? 1 : 0, unit->Occupies_Cells() ? 1 : 0);
        ours.push_back(unit->Shape_Frame());
    }
    std::fclose(out);
    std::string const command = std::string("python3 ") + UNIT_DRAW_MODEL + " " + path;
    std::FILE* model = popen(command.c_str(), "r");
    ASSERT_NE(model, nullptr);
    std::vector<int> theirs;
    int value = 0;
    while (std::fscanf(model, "%d", &value) == 1) theirs.push_back(value);
    EXPECT_EQ(pclose(model), 0);
    std::remove(path.c_str());
    ASSERT_EQ(theirs.size(), ours.size());
    for (size_t i = 0; i < ours.size(); ++i) ASSERT_EQ(ours[i], theirs[i]) << "state " << i;
}

// A 0 walk frame count adds the whole walk counter, as the remainder of a division by 0.
TEST_F(Drawing, NoWalkFramesAddTheWholeCounter) {
    Tank->Voxel = false;
    Tank->WalkFrames = 0;
    Tank->IdleRate = 1;
    Tank->StartWalkFrame = 10;
    Recorder* unit = Make();
    unit->AnimationStep = 37;
    EXPECT_EQ(unit->Shape_Frame(), 47);
}

// ---- what reaches the screen ----

std::vector<UnitBlitStruct> Blits;
void Watch(UnitClass const&, UnitBlitStruct const& blit) {
    Blits.push_back(blit);
}

// The drawing with the screen's blits watched, a scheme to draw through and a 5-6-5 screen.
struct Blitting : Drawing {
    void SetUp() override {
        Drawing::SetUp();
        saved_format = DSurface::PixelFormat;
        DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
        scheme = new ColorScheme;
        for (int i = 0; i < PaletteClass::COLOR_COUNT; ++i)
            ramp[i] = RGBClass((unsigned char)i, (unsigned char)(255 - i), (unsigned char)(i / 2));
        scheme->Drawer = new LightConvertClass(ramp, ramp, screen, 1000, 1000, 1000, false, nullptr, 1);
        Own->ColorScheme = ColorSchemes.ID(scheme);
        Blits.clear();
        Unit_Blit_Watch = Watch;
    }
    void TearDown() override {
        Unit_Blit_Watch = nullptr;
        Blits.clear();
        delete scheme;
        DSurface::Set_Pixel_Format(saved_format);
        Drawing::TearDown();
    }
    // The composed rectangle blitted out of the scratch surface as the drawing's last step does.
    void Blit(Recorder* unit, TRect<int> const& composed) {
        Blits.clear();
        UnitCompositeDirtyRect = composed;
        Surface* const saved = LogicalSurface;
        LogicalSurface = UnitTypeClass::EightBitSurface;
#if TV2_EDITION_QM
        unit->Unit_Blit_Voxel(screen, Point2D{300, 200}, screen.Get_Rect(), 1000, 0);
#else
        unit->Unit_Blit_Voxel(screen, Point2D{300, 200}, screen.Get_Rect(), 1000);
#endif
        LogicalSurface = saved;
        UnitCompositeDirtyRect = TRect<int>(0, 0, 0, 0);
    }
    ColorScheme* scheme = nullptr;
    PaletteClass ramp;
    DSurfacePixelFormat saved_format{};
};

unsigned short Pack_565(RGBClass const& c) {
    return (unsigned short)(((c.Red >> 3) << 11) | ((c.Green >> 2) << 5) | (c.Blue >> 3));
}

bool Same(TRect<int> const& a, TRect<int> const& b) {
    return a.X == b.X && a.Y == b.Y && a.Width == b.Width && a.Height == b.Height;
}

// A tall vehicle under a bridge: its lowest 16 rows at its own depth along the second gradient,
// the rows above 5 nearer with none; an image of 16 rows or less, a vehicle that fits and one
// in the open go in one blit at the vehicle's own depth and gradient.
TEST_F(Blitting, ATallVehicleUnderABridgeIsSplitAboveItsLowest16Rows) {
    struct Case {
        char const* name;
        bool tall;
        bool under_bridge;
        int rows;
        bool split;
    };
    Case const cases[] = {
        {"tall under a bridge, 40 rows", true, true, 40, true},
        {"tall under a bridge, 17 rows", true, true, 17, true},
        {"tall under a bridge, 16 rows", true, true, 16, false},
        {"tall under a bridge, 5 rows", true, true, 5, false},
        {"fits under a bridge", false, true, 40, false},
        {"tall in the open", true, false, 40, false},
    };
    Recorder* unit = Make();
    CellClass& cell = Map[unit->Get_Cell()];
    for (Case const& c : cases) {
        Tank->TooBigToFitUnderBridge = c.tall;
        if (c.under_bridge)
            cell.Flags |= CellClass::FLAG_BRIDGE_HERE;
        else
            cell.Flags &= ~unsigned(CellClass::FLAG_BRIDGE_HERE);
        Blit(unit, TRect<int>(110, 90, 30, c.rows));
        int const z = unit->Get_Z_Adjust();
        // The composed rectangle's place relative to the scratch centre, at the draw point.
        TRect<int> const whole(300 + 110 - 128, 200 + 90 - 128, 30, c.rows);
        if (!c.split) {
            ASSERT_EQ(Blits.size(), 1u) << c.name;
            EXPECT_TRUE(Same(Blits[0].To, whole)) << c.name;
            EXPECT_TRUE(Same(Blits[0].From, TRect<int>(110, 90, 30, c.rows))) << c.name;
            EXPECT_EQ(Blits[0].Depth, z) << c.name;
            EXPECT_EQ(Blits[0].Gradient, unit->Get_Z_Gradient()) << c.name;
            continue;
        }
        ASSERT_EQ(Blits.size(), 2u) << c.name;
        int const upper = c.rows - 16;
        EXPECT_TRUE(Same(Blits[0].To, TRect<int>(whole.X, whole.Y, 30, upper))) << c.name;
        EXPECT_TRUE(Same(Blits[0].From, TRect<int>(110, 90, 30, upper))) << c.name;
        EXPECT_EQ(Blits[0].Depth, z - 5) << c.name;
        EXPECT_EQ(Blits[0].Gradient, ZGRADIENT_0) << c.name;
        EXPECT_TRUE(Same(Blits[1].To, TRect<int>(whole.X, whole.Y + upper, 30, 16))) << c.name;
        EXPECT_TRUE(Same(Blits[1].From, TRect<int>(110, 90 + upper, 30, 16))) << c.name;
        EXPECT_EQ(Blits[1].Depth, z) << c.name;
        EXPECT_EQ(Blits[1].Gradient, ZGRADIENT_2) << c.name;
    }
    cell.Flags &= ~unsigned(CellClass::FLAG_BRIDGE_HERE);
}

// The blit's brightness and tint: the iron curtain's pulse, and in the expansion the rules'
// colours of the iron curtain and of the berserk state ORed together, packed 5-6-5 by hand from
// (255, 0, 0) and (0, 0, 255); none under the shroud; half the light for a deactivated vehicle.
TEST_F(Blitting, TheBlitCarriesTheEffectsLightAndTints) {
    struct Case {
        char const* name;
        bool curtained;
        bool berserk;
        bool deactivated;
        bool shrouded;
        int tint;
    };
    Case const cases[] = {
        {"plain", false, false, false, false, 0},
#if TV2_EDITION_QM
        {"iron curtain", true, false, false, false, 0xF800},
        {"berserk", false, true, false, false, 0x001F},
        {"both", true, true, false, false, 0xF81F},
        {"both under the shroud", true, true, false, true, 0},
        {"deactivated", false, false, true, false, 0},
#else
        {"iron curtain", true, false, false, false, 0},
#endif
    };
#if TV2_EDITION_QM
    Rule->ColorAdd[5] = RGBClass(255, 0, 0);
    Rule->ColorAdd[6] = RGBClass(0, 0, 255);
    Rule->IronCurtainColor = 5;
    Rule->BerserkColor = 6;
#endif
    Recorder* unit = Make();
    unit->Composed = TRect<int>(120, 110, 12, 10);
    CellClass& cell = Map[unit->Get_Cell()];
    for (Case const& c : cases) {
        unit->IronCurtainTimer = c.curtained ? 500 : 0;
#if TV2_EDITION_QM
        unit->IsBerserk = c.berserk;
        unit->Deactivated = c.deactivated;
#endif
        if (c.shrouded)
            cell.VisFlags &= ~CellClass::VIS_MAPPED;
        else
            cell.VisFlags |= CellClass::VIS_MAPPED;
        Blits.clear();
        Draw(unit);
        ASSERT_EQ(Blits.size(), 1u) << c.name;
        int light = unit->Apparent_Brightness(1000);
        if (c.curtained) light = unit->GetEffectTintIntensity(light);
        if (c.deactivated) light /= 2;
        EXPECT_EQ(Blits[0].Brightness, light) << c.name;
        EXPECT_EQ(Blits[0].Tint, c.tint) << c.name;
    }
}

// ---- the demo tank's pictures ----

float Identity_Motion(int, int, int k) {
    return (k == 0 || k == 5 || k == 10) ? 1.0f : 0.0f;
}

// One part of the demo tank as the demo data set generates it, on the type's model slot.
void Load_Demo(VoxelDataStruct& voxel, demoart::Body body, int x, int y, int z) {
    fixtures::VoxelModel model;
    model.sections.push_back(demoart::voxel_body(body, x, y, z, TV2_EDITION_QM ? 4 : 2));
    std::vector<uint8_t> vxl = fixtures::vxl_file(model);
    std::vector<uint8_t> hva = fixtures::hva_file(1, 1, Identity_Motion);
    RAMFileClass vxl_file(vxl.data(), int(vxl.size()));
    RAMFileClass hva_file(hva.data(), int(hva.size()));
    voxel.Clear();
    voxel.VoxelLibrary = new VoxelLibrary(vxl_file, 0);
    voxel.MotionLibrary = new MotionLibrary(hva_file);
}

// A vehicle the player sees plainly, drawn by its own drawers.
class Plain : public UnitClass {
public:
    using UnitClass::UnitClass;
    bool IsClearlyVisibleTo(HouseClass*) const override { return true; }
};

constexpr unsigned short GROUND = 0x18E3;

struct Pictures : Blitting {
    void SetUp() override {
        Blitting::SetUp();
        Unit_Blit_Watch = nullptr;
        saved_camera = VoxelCameraMatrix;
        saved_lighting = VoxelDrawSystem::EnableLighting;
        Init_Voxel_Matrices();
        VoxelCameraMatrix.Make_Identity();
        VoxelDrawSystem::EnableLighting = 0;
        // The scratch surface gathers the models' own indexes: its drawer maps the ramp onto itself.
        saved_eight = UnitTypeClass::EightBitDrawer;
        eight = std::make_unique<ConvertClass>(ramp, ramp, *UnitTypeClass::EightBitSurface, 1, false);
        UnitTypeClass::EightBitDrawer = eight.get();
        Tank->Turret = true;
        Load_Demo(Tank->BodyVoxel, demoart::Body::TankHull, 12, 18, 6);
        Load_Demo(Tank->TurretVoxel, demoart::Body::Turret, 8, 8, 4);
        Load_Demo(Tank->BarrelVoxel, demoart::Body::Barrel, 2, 10, 2);
    }
    void TearDown() override {
        UnitTypeClass::EightBitDrawer = saved_eight;
        VoxelCameraMatrix = saved_camera;
        VoxelDrawSystem::EnableLighting = saved_lighting;
        VoxelDrawSystem::Reset();
        Blitting::TearDown();
    }
    Plain* Make_Plain(int x, int y) {
        Plain* unit = new Plain(Tank, Own);
        EXPECT_TRUE(unit->Unlimbo(Centre(x, y), DirType{0, 0}));
        Map[unit->Get_Cell()].VisFlags |= CellClass::VIS_MAPPED;
        return unit;
    }
    // The vehicle at the point on a clear screen; the screen's pixels after it.
    std::vector<unsigned short> Picture(UnitClass* unit, Point2D const& at) {
        screen.Fill(GROUND);
#if TV2_EDITION_QM
        unit->Unit_Draw_Voxel(at, screen.Get_Rect(), 1000, 0);
#else
        unit->Unit_Draw_Voxel(at, screen.Get_Rect(), 1000);
#endif
        return Pixels();
    }
    std::vector<unsigned short> Pixels() {
        std::vector<unsigned short> pixels;
        for (int y = 0; y < screen.Get_Height(); ++y)
            for (int x = 0; x < screen.Get_Width(); ++x)
                pixels.push_back((unsigned short)screen.Get_Pixel({x, y}));
        return pixels;
    }
    static int Changed(std::vector<unsigned short> const& a, std::vector<unsigned short> const& b) {
        int changed = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) changed += a[i] != b[i] ? 1 : 0;
        return changed;
    }
    static int Drawn(std::vector<unsigned short> const& pixels) {
        int drawn = 0;
        for (unsigned short p : pixels) drawn += p != GROUND ? 1 : 0;
        return drawn;
    }
    Matrix3D saved_camera;
    int saved_lighting = 0;
    ConvertClass* saved_eight = nullptr;
    std::unique_ptr<ConvertClass> eight;
};

// Body, turret and barrel at each of 32 body facings (the turret a further third of a turn)
// drawn with the caches off, then cold and warm with them on: the three pictures are the same,
// and the scratch surface is left clear each time. The shadow is the techno layer's and left out.
TEST_F(Pictures, CachedTankImagesEqualTheUncachedOnesInEvery32Facings) {
    Tank->NoShadow = true;
    Plain* unit = Make_Plain(20, 20);
    for (int facing = 0; facing < 32; ++facing) {
        unit->PrimaryFacing.Set(DirType{(unsigned short)(facing << 11), 0});
        unit->SecondaryFacing.Set(DirType{(unsigned short)(((facing + 11) & 31) << 11), 0});
        UseVoxelCache = false;
        std::vector<unsigned short> const uncached = Picture(unit, Point2D{320, 200});
        ASSERT_GT(Drawn(uncached), 50) << "facing " << facing;
        UseVoxelCache = true;
        std::vector<unsigned short> const cold = Picture(unit, Point2D{320, 200});
        std::vector<unsigned short> const warm = Picture(unit, Point2D{320, 200});
        EXPECT_EQ(Changed(cold, uncached), 0) << "facing " << facing;
        EXPECT_EQ(Changed(warm, uncached), 0) << "facing " << facing;
        BSurface* const scratch = UnitTypeClass::EightBitSurface;
        int left = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) left += scratch->Get_Pixel({x, y}) != 0 ? 1 : 0;
        EXPECT_EQ(left, 0) << "facing " << facing;
    }
}

// With the turret in sector 6 the barrel goes first and the turret covers it, in sector 2 it goes
// last, over the turret: the pixels where the barrel picture and the turret picture overlap show
// the turret's colour in sector 6 and the barrel's in sector 2 (the hull left out).
TEST_F(Pictures, TheTurretSectorDecidesWhetherTheBarrelShowsOverTheTurret) {
    Plain* unit = Make_Plain(20, 20);
    UseVoxelCache = false;
    auto swap_out = [](VoxelDataStruct& a, VoxelDataStruct& b) {
        std::swap(a.VoxelLibrary, b.VoxelLibrary);
        std::swap(a.MotionLibrary, b.MotionLibrary);
    };
    VoxelDataStruct spare;
    for (int sector : {6, 2}) {
        unit->PrimaryFacing.Set(DirType{(unsigned short)(sector << 13 | 0x0800), 0});
        unit->SecondaryFacing.Set(DirType{(unsigned short)(sector << 13 | 0x0800), 0});
        // Without the hull: turret and barrel together, each alone.
        swap_out(Tank->BodyVoxel, spare);
        std::vector<unsigned short> const both = Picture(unit, Point2D{320, 200});
        VoxelDataStruct other;
        swap_out(Tank->BarrelVoxel, other);
        std::vector<unsigned short> const turret = Picture(unit, Point2D{320, 200});
        swap_out(Tank->BarrelVoxel, other);
        swap_out(Tank->TurretVoxel, other);
        std::vector<unsigned short> const barrel = Picture(unit, Point2D{320, 200});
        swap_out(Tank->TurretVoxel, other);
        swap_out(Tank->BodyVoxel, spare);
        int turret_shows = 0, barrel_shows = 0, overlap = 0;
        for (size_t i = 0; i < both.size(); ++i) {
            if (turret[i] == GROUND || barrel[i] == GROUND || turret[i] == barrel[i]) continue;
            ++overlap;
            turret_shows += both[i] == turret[i] ? 1 : 0;
            barrel_shows += both[i] == barrel[i] ? 1 : 0;
        }
        ASSERT_GT(overlap, 0) << "sector " << sector;
        if (sector == 6) {
            EXPECT_EQ(turret_shows, overlap) << "sector 6: the turret covers the barrel";
        } else {
            EXPECT_EQ(barrel_shows, overlap) << "sector 2: the barrel shows over the turret";
        }
    }
}

// The demo tank's golden pictures, recorded once they equalled the pictures drawn without the
// caches (the oracle the check compares byte for byte).
fixtures::GoldenEntry const Hashes[] = {
    {"dtank-flat-sloped-qm", 0x84772e458d9e260bULL},   {"dtank-flat-sloped-tv2", 0xb25bb236726fa3cdULL},
    {"mirage-as-tree-qm", 0x7d6af27d208430f6ULL},      {"mirage-as-tree-tv2", 0x7d6af27d208430f6ULL},
    {"mirage-to-its-owner-qm", 0xe04685dbeb8cc7b2ULL}, {"mirage-to-its-owner-tv2", 0xe5b0ec35aba130cfULL},
};

fixtures::GoldenTable& Golden() {
    static fixtures::GoldenTable table("unit-draw", Hashes, sizeof Hashes / sizeof Hashes[0]);
    return table;
}

// Eight body facings, the turret an eighth of a turn further, on a flat cell (top row) and on
// cells of slopes 1 and 3 (the lower rows: the drive locomotor names no key while it tilts, so
// those are drawn afresh either way); warm caches against the caches off.
TEST_F(Pictures, TheDemoTankOnFlatAndSlopedCellsEqualsItsUncachedPicture) {
    Tank->NoShadow = true;
    int const slopes[] = {0, 1, 3};
    std::vector<Plain*> tanks;
    for (int row = 0; row < 3; ++row) {
        for (int facing = 0; facing < 8; ++facing) {
            Cell const at(short(12 + facing), short(14 + row * 2));
            Map[at].SlopeIndex = (unsigned char)slopes[row];
            Plain* unit = new Plain(Tank, Own);
            EXPECT_TRUE(unit->Unlimbo(Coord(at.X * 256 + 128, at.Y * 256 + 128, 0), DirType{0, 0}));
            Map[at].VisFlags |= CellClass::VIS_MAPPED;
            unit->PrimaryFacing.Set(DirType{(unsigned short)(facing << 13), 0});
            unit->SecondaryFacing.Set(DirType{(unsigned short)(((facing + 1) & 7) << 13), 0});
            tanks.push_back(unit);
        }
    }
    auto draw_all = [&]() {
        screen.Fill(GROUND);
        for (size_t i = 0; i < tanks.size(); ++i) {
            Point2D const at{40 + int(i % 8) * 75, 60 + int(i / 8) * 120};
#if TV2_EDITION_QM
            tanks[i]->Unit_Draw_Voxel(at, screen.Get_Rect(), 1000, 0);
#else
            tanks[i]->Unit_Draw_Voxel(at, screen.Get_Rect(), 1000);
#endif
        }
        return fixtures::Frame::from_rows(screen.Lock({0, 0}), screen.Get_Width(), screen.Get_Height(), 2,
                                          screen.Stride());
    };
    UseVoxelCache = false;
    fixtures::Frame const uncached = draw_all();
    screen.Unlock();
    UseVoxelCache = true;
    draw_all();
    screen.Unlock();
    fixtures::Frame const warm = draw_all();
    screen.Unlock();
    EXPECT_GT(Drawn(Pixels()), 1000);
    auto const result =
        Golden().check(TV2_EDITION_QM ? "dtank-flat-sloped-qm" : "dtank-flat-sloped-tv2", warm, &uncached);
    EXPECT_TRUE(result.ok) << result.message;
}

// A sinking tank: its first frame records the row under its composed image and is drawn whole
// but without a shadow; a frame drawn 10 rows lower is cut at that row. The references are the
// tank drawn afloat without a shadow, with the rows from the line down put back to the ground.
TEST_F(Pictures, ASinkingTankIsCutAtItsFirstWaterLineAndCastsNoShadow) {
    TRect<int> const saved_rect = TacticalRect;
    TacticalRect = TRect<int>(0, 0, screen.Get_Width(), screen.Get_Height());
    Plain* unit = Make_Plain(20, 20);
    unit->PrimaryFacing.Set(DirType{(unsigned short)(5 << 11), 0});
    unit->SecondaryFacing.Set(DirType{(unsigned short)(9 << 11), 0});
    // The shadow is drawn from its cache.
    UseVoxelCache = true;
    Tank->NoShadow = true;
    std::vector<unsigned short> const afloat = Picture(unit, Point2D{320, 200});
    std::vector<unsigned short> const lower = Picture(unit, Point2D{320, 210});
    Tank->NoShadow = false;
    ASSERT_NE(Changed(Picture(unit, Point2D{320, 200}), afloat), 0) << "afloat it casts a shadow";
    unit->IsSinking = true;
    unit->SinkingOffset = 0;
    EXPECT_EQ(Changed(Picture(unit, Point2D{320, 200}), afloat), 0) << "no shadow, not cut yet";
    int const line = unit->SinkingOffset;
    ASSERT_GT(line, 200);
    ASSERT_LT(line, 260);
    std::vector<unsigned short> expected = lower;
    for (int y = line; y < screen.Get_Height(); ++y)
        for (int x = 0; x < screen.Get_Width(); ++x) expected[size_t(y * screen.Get_Width() + x)] = GROUND;
    std::vector<unsigned short> const cut = Picture(unit, Point2D{320, 210});
    EXPECT_EQ(unit->SinkingOffset, line);
    EXPECT_EQ(Changed(cut, expected), 0);
    EXPECT_NE(Changed(cut, lower), 0) << "something was cut";
    TacticalRect = saved_rect;
}

// Saved while sinking and loaded, the tank is cut at the same water line on its next frame: the
// loaded one's picture equals the one the saved tank draws.
TEST_F(Pictures, ATankSavedWhileSinkingDrawsTheSamePictureWhenLoaded) {
    TRect<int> const saved_rect = TacticalRect;
    TacticalRect = TRect<int>(0, 0, screen.Get_Width(), screen.Get_Height());
    Plain* unit = Make_Plain(20, 20);
    unit->PrimaryFacing.Set(DirType{(unsigned short)(7 << 11), 0});
    unit->SecondaryFacing.Set(DirType{(unsigned short)(7 << 11), 0});
    UseVoxelCache = false;
    unit->IsSinking = true;
    unit->SinkingOffset = 0;
    Picture(unit, Point2D{320, 200});
    ASSERT_GT(unit->SinkingOffset, 0);
    std::vector<unsigned short> const next = Picture(unit, Point2D{320, 212});
    tv2test::Bytes const bytes = tv2test::Saved_In(false, [&](IStream* s) { return unit->Save(s, FALSE); });
    UnitClass* loaded = new UnitClass();
    ASSERT_EQ(tv2test::Loaded_In(bytes, false, [&](IStream* s) { return loaded->Load(s); }), S_OK);
    // The native layout names a pointer by its old address.
    for (void* thing : {static_cast<void*>(Own), static_cast<void*>(Tank)})
        Swizzler.Here_I_Am(LONGLONG(reinterpret_cast<uintptr_t>(thing)), thing);
    Swizzler.Process_Tables();
    ASSERT_EQ(loaded->Class, Tank);
    ASSERT_TRUE(loaded->Locomotor);
    EXPECT_EQ(loaded->SinkingOffset, unit->SinkingOffset);
    EXPECT_EQ(Changed(Picture(loaded, Point2D{320, 212}), next), 0);
    delete loaded;
    tv2test::Reset_Saving();
    TacticalRect = saved_rect;
}

// ---- a turreted shape vehicle ----

// A shape of 40 frames, each empty but the body's frame 0 (a 10 x 6 block of index 40 at (3, 5))
// and the north turret's frame 12 (a 4 x 4 block of index 80 at (6, 6)).
std::vector<uint8_t> Turret_Shape() {
    std::vector<fixtures::ShapeFrame> frames;
    for (int n = 0; n < 40; ++n) {
        fixtures::ShapeFrame frame;
        if (n == 0 || n == 12) {
            frame.x = n == 0 ? 3 : 6;
            frame.y = n == 0 ? 5 : 6;
            frame.width = n == 0 ? 10 : 4;
            frame.height = n == 0 ? 6 : 4;
            frame.pixels.assign(size_t(frame.width * frame.height), (unsigned char)(n == 0 ? 40 : 80));
        } else {
            frame.width = 1;
            frame.height = 1;
            frame.pixels.assign(1, 0);
        }
        frames.push_back(frame);
    }
    return fixtures::make_shape_file(16, 16, frames);
}

// The body frame and the turret frame go onto the scratch surface and reach the screen in one
// blit of their union, the turret over the body, the scratch surface left clear: the picture is
// filled by hand from the two blocks.
TEST_F(Pictures, AShapeVehiclesBodyAndTurretReachTheScreenInOneBlit) {
    std::vector<uint8_t> const shape = Turret_Shape();
    Tank->Voxel = false;
    Tank->Turret = true;
    Tank->Facings = 1;
    Tank->WalkFrames = 1;
    Tank->StandingFrames = 0;
    Tank->StartWalkFrame = 0;
    Tank->BarrelVoxel.Clear();
    Tank->ImageData = reinterpret_cast<ShapeSet const*>(shape.data());
    ConvertClass* const saved_normal = NormalDrawer;
    // No shadow frames in this shape.
    NormalDrawer = nullptr;
    Plain* unit = Make_Plain(20, 20);
    unit->SecondaryFacing.Set(DirType{0, 0});
    ASSERT_EQ(unit->Shape_Frame(), 0);
    Blits.clear();
    Unit_Blit_Watch = Watch;
    screen.Fill(GROUND);
#if TV2_EDITION_QM
    unit->Unit_Draw_Shape(Point2D{300, 200}, screen.Get_Rect(), 1000, 0);
#else
    unit->Unit_Draw_Shape(Point2D{300, 200}, screen.Get_Rect(), 1000);
#endif
    Unit_Blit_Watch = nullptr;
    NormalDrawer = saved_normal;
    std::vector<unsigned short> expected(size_t(screen.Get_Width() * screen.Get_Height()), GROUND);
    auto fill = [&](int x, int y, int w, int h, int index) {
        for (int row = 0; row < h; ++row)
            for (int col = 0; col < w; ++col)
                expected[size_t((200 - 8 + y + row) * screen.Get_Width() + 300 - 8 + x + col)] =
                    Pack_565(ramp[index]);
    };
    fill(3, 5, 10, 6, 40);
    fill(6, 6, 4, 4, 80);
    EXPECT_EQ(Changed(Pixels(), expected), 0);
    ASSERT_EQ(Blits.size(), 1u);
    // The union of the two blocks on the scratch surface, the draw point at its centre.
    EXPECT_EQ(Blits[0].From.X, 128 - 8 + 3);
    EXPECT_EQ(Blits[0].From.Y, 128 - 8 + 5);
    EXPECT_GE(Blits[0].From.Width, 10);
    EXPECT_GE(Blits[0].From.Height, 6);
    BSurface* const scratch = UnitTypeClass::EightBitSurface;
    int left = 0;
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) left += scratch->Get_Pixel({x, y}) != 0 ? 1 : 0;
    EXPECT_EQ(left, 0);
    Tank->ImageData = nullptr;
}

// ---- the gathering animation ----

// The gathering shape's frame n: a 6 x 5 block of palette index 16 + n.
std::vector<uint8_t> Gather_Shape() {
    std::vector<fixtures::ShapeFrame> frames;
    for (int n = 0; n < 120; ++n) {
        fixtures::ShapeFrame frame;
        frame.x = 5;
        frame.y = 5;
        frame.width = 6;
        frame.height = 5;
        frame.pixels.assign(30, (unsigned char)(16 + n));
        frames.push_back(frame);
    }
    return fixtures::make_shape_file(16, 16, frames);
}

// The gathering shape (and the same frames as the carried flag's) served from an archive of the
// game folder, a tactical view to place it, the
// animation drawer on the screen.
struct Gathering : Pictures {
    void SetUp() override {
        Pictures::SetUp();
        tv2test::MixBuilder builder;
        std::vector<uint8_t> const shape = Gather_Shape();
        builder.add("OREGATH.SHP", tv2test::MixBytes(shape.begin(), shape.end()));
        builder.add("FLAGFLY.SHP", tv2test::MixBytes(shape.begin(), shape.end()));
        tv2test::MixBytes const bytes = builder.build();
        tree.data_file("UNITART.MIX", std::string(bytes.begin(), bytes.end()));
        tv2port::paths_testing::forget_listings();
        archive = std::make_unique<MixFileClass>("UNITART.MIX", nullptr);
        ASSERT_TRUE(archive->Cache());
        Forget_Unit_Draw_Shapes();
        saved_view = TacticalMap;
        view = std::make_unique<Tactical>();
        // Cell (20, 20)'s centre lies at (0, 615) of the whole map: the view puts it mid-screen.
        view->TacticalPos = Point2D{-320, 415};
        TacticalMap = view.get();
        saved_anim = AnimDrawer;
        anim = std::make_unique<ConvertClass>(ramp, ramp, screen, 1, false);
        AnimDrawer = anim.get();
    }
    void TearDown() override {
        AnimDrawer = saved_anim;
        TacticalMap = saved_view;
        Forget_Unit_Draw_Shapes();
        archive.reset();
#if TV2_EDITION_QM
        MixFileClass::DestroyCache();
#endif
        Pictures::TearDown();
    }
    tv2test::GameTree tree;
    std::unique_ptr<MixFileClass> archive;
    Tactical* saved_view = nullptr;
    std::unique_ptr<Tactical> view;
    ConvertClass* saved_anim = nullptr;
    std::unique_ptr<ConvertClass> anim;
};

// A harvester gathering shows the animation's frame for the game frame, its step and its body
// facing in eighths (7 less the eighth, 15 frames each); one that is moving, even while
// harvesting, one that is not harvesting and a vehicle that is no harvester show none.
TEST_F(Gathering, OnlyAStillHarvesterGatheringShowsTheAnimation) {
    struct Case {
        char const* name;
        bool harvester;
        bool harvesting;
        bool turning;
        bool shows;
    };
    Case const cases[] = {
        {"still and gathering", true, true, false, true},
        {"turning while gathering", true, true, true, false},
        {"still, not gathering", true, false, false, false},
        {"no harvester", false, true, false, false},
    };
    Plain* unit = Make_Plain(20, 20);
    // In a tube: the body is left out, the gathering shape alone reaches the screen.
    unit->TubeIndex = 0;
    int const saved_frame = Frame;
    Frame = 22;
    unit->AnimationStep = 5;
    for (Case const& c : cases) {
        Tank->Harvester = c.harvester;
        unit->IsHarvesting = c.harvesting;
        unit->PrimaryFacing.Set(DirType{(unsigned short)(3 << 13), 0});
        if (c.turning) {
            unit->PrimaryFacing.Set_ROT(4);
            unit->PrimaryFacing.Set_Desired(DirType{(unsigned short)(5 << 13), 0});
        }
        ASSERT_EQ(unit->PrimaryFacing.Is_Rotating(), c.turning) << c.name;
        screen.Fill(GROUND);
        unit->Draw_It(Point2D{320, 200}, screen.Get_Rect());
        std::vector<unsigned short> const pixels = Pixels();
        // Frame (22 + 5) mod 15 = 12 of facing 7 - 3.
        unsigned short const colour = Pack_565(ramp[16 + 12 + (7 - 3) * 15]);
        int shown = 0, other = 0;
        for (unsigned short p : pixels) {
            if (p == GROUND) continue;
            (p == colour ? shown : other)++;
        }
        EXPECT_EQ(shown, c.shows ? 30 : 0) << c.name;
        EXPECT_EQ(other, 0) << c.name;
    }
    Frame = saved_frame;
}

// A vehicle in a tube draws no body, but the flag it carries still flies: frame (game frame mod
// 14) of the flag shape in its house's colours, at the draw point.
TEST_F(Gathering, AVehicleInATubeStillShowsTheFlagItCarries) {
    Plain* unit = Make_Plain(20, 20);
    int const saved_frame = Frame;
    Frame = 22;
    for (bool tube : {true, false}) {
        unit->TubeIndex = tube ? 0 : -1;
        unit->FlagHouse = Houses.ID(Own);
        screen.Fill(GROUND);
        unit->Draw_It(Point2D{320, 200}, screen.Get_Rect());
        std::vector<unsigned short> const pixels = Pixels();
        // 22 mod 14 = 8: the flag shape's frame 8 (index 24), a 6 x 5 block at (5, 5) of 16 x 16.
        unsigned short const colour = Pack_565(ramp[16 + 8]);
        int flag = 0;
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 6; ++x)
                flag += pixels[size_t((200 - 8 + 5 + y) * 640 + 320 - 8 + 5 + x)] == colour;
        int drawn = 0;
        for (unsigned short p : pixels) drawn += p != GROUND ? 1 : 0;
        if (tube) {
            EXPECT_EQ(flag, 30) << "the flag in a tube";
            EXPECT_EQ(drawn, 30) << "nothing but the flag in a tube";
        } else {
            EXPECT_GT(drawn, 30) << "the body and the flag out of it";
        }
    }
    unit->FlagHouse = -1;
    Frame = saved_frame;
}

// ---- the mirage ----

// The tree a mirage passes for: one frame of 16 x 16 holding a 8 x 12 block of index 60 at (4, 2).
std::vector<uint8_t> Tree_Shape() {
    fixtures::ShapeFrame frame;
    frame.x = 4;
    frame.y = 2;
    frame.width = 8;
    frame.height = 12;
    frame.pixels.assign(96, (unsigned char)60);
    return fixtures::make_shape_file(16, 16, {frame});
}

// A turreted voxel tank disguised as a tree. To the player, its enemy, it is the tree's frame 0 in
// the cell's colours where the tank stands, without hull, turret or barrel: the picture is filled
// by hand. To the player who owns it, out of its blinking phases, it is its own tank: the same
// picture as an undisguised tank drawn at the same place.
TEST_F(Gathering, AMirageLooksLikeItsTreeToAnEnemyAndLikeItsTankToItsOwner) {
    Tank->NoShadow = true;
    Tank->StartWalkFrame = 0; // as the art reader leaves a type that names no frames
    std::vector<uint8_t> const shape = Tree_Shape();
    TerrainTypeClass* tree = new TerrainTypeClass("DTREE");
    tree->ImageData = reinterpret_cast<ShapeSet const*>(shape.data());
    HouseClass* rival = new HouseClass(new HouseTypeClass("Rivalland"));
    rival->ColorScheme = Own->ColorScheme;
    UnitClass* mirage = new UnitClass(Tank, rival);
    ASSERT_TRUE(mirage->Unlimbo(Centre(20, 20), DirType{0, 0}));
    CellClass& cell = Map[mirage->Get_Cell()];
    cell.VisFlags |= CellClass::VIS_MAPPED;
    cell.Intensity = 1000;
    cell.Drawer = scheme->Drawer;
    mirage->PrimaryFacing.Set(DirType{(unsigned short)(3 << 13), 0});
    mirage->SecondaryFacing.Set(DirType{(unsigned short)(6 << 13), 0});
    mirage->Disguise_As_Type(tree);
    ASSERT_TRUE(mirage->IsDisguisedAs(Own));

    screen.Fill(GROUND);
    mirage->Draw_It(Point2D{320, 200}, screen.Get_Rect());
    fixtures::Frame const as_tree = fixtures::Frame::from_rows(screen.Lock({0, 0}), screen.Get_Width(),
                                                               screen.Get_Height(), 2, screen.Stride());
    screen.Unlock();
    std::vector<unsigned short> expected(size_t(screen.Get_Width() * screen.Get_Height()), GROUND);
    for (int row = 0; row < 12; ++row)
        for (int col = 0; col < 8; ++col)
            expected[size_t((200 - 8 + 2 + row) * screen.Get_Width() + 320 - 8 + 4 + col)] =
                Pack_565(ramp[60]);
    fixtures::Frame const tree_oracle = fixtures::Frame::from_rows(
        expected.data(), screen.Get_Width(), screen.Get_Height(), 2, screen.Get_Width() * 2);
    auto const seen =
        Golden().check(TV2_EDITION_QM ? "mirage-as-tree-qm" : "mirage-as-tree-tv2", as_tree, &tree_oracle);
    EXPECT_TRUE(seen.ok) << seen.message;

    // Its owner's view, 130 frames into the disguise's cycle: no blink.
    PlayerPtr = rival;
    rival->PlayerControl = true;
    mirage->DisguiseFrame = Frame - 66;
    screen.Fill(GROUND);
    mirage->Draw_It(Point2D{320, 200}, screen.Get_Rect());
    fixtures::Frame const to_owner = fixtures::Frame::from_rows(screen.Lock({0, 0}), screen.Get_Width(),
                                                                screen.Get_Height(), 2, screen.Stride());
    screen.Unlock();
    mirage->ClearDisguise();
    screen.Fill(GROUND);
    mirage->Draw_It(Point2D{320, 200}, screen.Get_Rect());
    fixtures::Frame const plain = fixtures::Frame::from_rows(screen.Lock({0, 0}), screen.Get_Width(),
                                                             screen.Get_Height(), 2, screen.Stride());
    screen.Unlock();
    EXPECT_GT(Drawn(Pixels()), 100) << "the tank's own models";
    auto const owned = Golden().check(TV2_EDITION_QM ? "mirage-to-its-owner-qm" : "mirage-to-its-owner-tv2",
                                      to_owner, &plain);
    EXPECT_TRUE(owned.ok) << owned.message;
    rival->PlayerControl = false;
    PlayerPtr = Own;
    cell.Drawer = nullptr;
    delete mirage;
    delete rival;
}

} // namespace unit_draw_test
