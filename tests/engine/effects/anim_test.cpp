// Animations at play: their loops, the delay before they start, the damage per step, follow-ups,
// ping-pong, attaching and shortening, 200 seeded combinations against the python model, and the
// saved record.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "combat/combat.h"
#include "display/display.h"
#include "combat/warhead.h"
#include "files/crc.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "game/layer.h"
#include "game/logic.h"
#include "graphics/bsurface.h"
#include "graphics/palette.h"
#include "graphics/videomode.h"
#include "map/terrain.h"
#include "map/terrtype.h"
#include "objects/tracker.h"
#include "session/session.h"
#include "originalsave.h"
#include "save/swizzle.h"
#include "sound/voc.h"
#include "units/unittype.h"
#include "tests/engine/combat/recording_tree.h"
#include "tests/engine/effects/effects_world.h"
#include "tests/engine/map/test_maps.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/memory_stream.h"
#include "tests/fixtures/game_sound.h"

namespace {

struct Anims_ : EffectsWorld {
    void SetUp() override {
        EffectsWorld::SetUp();
        tv2test::Make_Map(30, 60);
        // Animations are placed on the map as in a running game.
        GameActive = true;
        ScenarioInit = 1;
        Frame = 1000;
        tv2test::HeardSounds.Clear();
        testing::internal::CaptureStderr();
    }
    void TearDown() override {
        log = testing::internal::GetCapturedStderr();
        Process_Deferred_Deletion();
        while (::Anims.Count() > 0) delete ::Anims[::Anims.Count() - 1];
        while (Terrains.Count() > 0) delete Terrains[Terrains.Count() - 1];
        Process_Deferred_Deletion();
        Logic.Clear();
        GameActive = false;
        ScenarioInit = 0;
        Map.Free_Cells();
        Frame = 0;
        EffectsWorld::TearDown();
    }

    // A type that steps every `rate` frames through `end` stages.
    static AnimTypeClass* Kind(char const* name, int rate, int end, int loops = 1) {
        AnimTypeClass* type = AnimTypeClass::Find_Or_Make(name);
        type->Rate = rate;
        type->End = end;
        type->LoopEnd = end;
        type->LoopCount = loops;
        type->Layer = LAYER_GROUND;
        return type;
    }

    // One frame of the logic for the animation.
    static void Tick(AnimClass* anim) {
        ++Frame;
        if (anim->IsAlive) anim->AI();
    }

    Coord const where{10 * 256 + 128, 20 * 256 + 128, 0};
};

TEST_F(Anims_, LoopsAreTheLowEightBitsOfTheCountTimesTheFactor) {
    struct Case {
        int count;
        int factor;
        int loops;
    } const cases[] = {{0, 1, 1},   {1, 1, 1},     {3, 2, 6}, {-1, 1, 255}, {-1, 2, 254},
                       {128, 2, 1}, {127, 2, 254}, {2, 0, 2}, {5, -4, 5}};
    for (Case const& c : cases) {
        AnimClass* anim = new AnimClass(Kind("DLOOP", 1, 4, c.count), where, 0, c.factor);
        EXPECT_EQ(int(anim->LoopsLeft), c.loops) << c.count << " x " << c.factor;
        delete anim;
    }
}

TEST_F(Anims_, ADelayOfThreeStartsOnTheFourthCallAndRendersNothingBefore) {
    AnimTypeClass* type = Kind("DLATE", 1, 6);
    type->StartSound = 4;
    AnimClass* anim = new AnimClass(type, where, 3);
    for (int call = 1; call <= 3; ++call) {
        Tick(anim);
        EXPECT_EQ(tv2test::HeardSounds.Count(), 0) << call;
        EXPECT_EQ(anim->Stage, 0) << call;
        TRect<int> rect(0, 0, 640, 400);
        EXPECT_FALSE(anim->Render(rect, true)) << call;
    }
    Tick(anim);
    ASSERT_EQ(tv2test::HeardSounds.Count(), 1);
    EXPECT_EQ(tv2test::HeardSounds[0], (tv2test::Place_Play(4, anim->Center_Coord())));
    // The stage timer ran all along: it steps on the next call.
    Tick(anim);
    EXPECT_EQ(anim->Stage, 1);

    // Without a delay the sound plays at once.
    tv2test::HeardSounds.Clear();
    new AnimClass(type, where);
    EXPECT_EQ(tv2test::HeardSounds.Count(), 1);
}

TEST_F(Anims_, DamageOfAQuarterPerStepDealsOneAtSteps1_4_8And12) {
    AnimTypeClass* type = Kind("DBURN", 1, 40);
    type->Damage = 0.25;
    WarheadTypeClass* flame = WarheadTypeClass::Find_Or_Make("DFLAMEWH");
    WarheadTypeClass* c4 = WarheadTypeClass::Find_Or_Make("DC4WH");
    Rule->FlameDamage2 = flame;
    Rule->C4Warhead = c4;
    // A tree under the animation keeps each hit; the warheads reach the cell's middle.
    flame->CellSpread = 0.5f;
    c4->CellSpread = 0.5f;
    std::vector<tv2test::TreeHit> hits;
    Coord const spot{20 * 256 + 128, 20 * 256 + 128, 0};
    new tv2test::RecordingTree(TerrainTypeClass::Find_Or_Make("DHITTREE"), Cell(20, 20), &hits);
    AnimClass* anim = new AnimClass(type, spot);
    std::vector<int> dealt_at;
    for (int call = 0; call < 14; ++call) {
        size_t const before = hits.size();
        Tick(anim);
        if (hits.size() > before) {
            dealt_at.push_back(anim->Stage);
            ASSERT_EQ(hits.size(), before + 1);
            EXPECT_EQ(hits[before].Damage, 1);
            EXPECT_EQ(hits[before].Warhead, flame);
        }
    }
    EXPECT_EQ(dealt_at, (std::vector<int>{1, 4, 8, 12}));

    // The invisible blast deals its damage with the demolition warhead, five times as much on a tree.
    AnimTypeClass* inviso = Kind("INVISO", 1, 40);
    inviso->Damage = 0.25;
    AnimClass* blast = new AnimClass(inviso, spot);
    hits.clear();
    Tick(blast);
    Tick(blast);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].Warhead, c4);
    // An inert animation deals nothing.
    AnimClass* inert = new AnimClass(type, spot);
    inert->IsInert = true;
    hits.clear();
    for (int call = 0; call < 10; ++call) Tick(inert);
    EXPECT_TRUE(hits.empty());
}

#if !TV2_EDITION_QM
// A vein attack hurts on even frames what stands in its cell, unless it is immune or lifted more
// than 5 leptons, and ends once the veins under it are gone.
TEST_F(Anims_, AVeinAttackHurtsOnEvenFramesAndEndsWithoutVeins) {
    AnimTypeClass* type = Kind("DVEINS", 1, 8, 100);
    type->IsVeins = true;
    WarheadTypeClass* vein = WarheadTypeClass::Find_Or_Make("DVEINWH");
    Rule->VeinholeWarhead = vein;
    Rule->VeinDamage = 7;
    Cell const at(20, 20);
    CellClass& cell = Map[at];
    cell.OverlayTypeIndex = 126;
    cell.OverlayData = 48;
    Coord const spot{20 * 256 + 128, 20 * 256 + 128, 0};
    UnitTypeClass* plain = new UnitTypeClass("DVEINTANK");
    UnitTypeClass* immune = new UnitTypeClass("DVEINPROOF");
    immune->ImmuneToVeins = true;
    std::vector<tv2test::TreeHit> hits;
    // The last listed is the cell's first object, which stands on the ground.
    auto* high = new tv2test::RecordingUnit(plain, nullptr, Coord(spot.X, spot.Y, 6), &hits);
    auto* low = new tv2test::RecordingUnit(plain, nullptr, Coord(spot.X, spot.Y, 5), &hits);
    auto* proof = new tv2test::RecordingUnit(immune, nullptr, spot, &hits);
    auto* ground = new tv2test::RecordingUnit(plain, nullptr, spot, &hits);
    ASSERT_EQ(cell.OccupierPtr, ground);
    AnimClass* anim = new AnimClass(type, spot);
    std::vector<int> frames;
    for (int call = 0; call < 6; ++call) {
        size_t const before = hits.size();
        Tick(anim);
        ASSERT_FALSE(anim->IsEnding) << call;
        if (hits.size() == before) continue;
        frames.push_back(Frame);
        ASSERT_EQ(hits.size(), before + 2) << "the plain vehicles on the ground and 5 up";
        EXPECT_EQ(hits[before].Tree, static_cast<void const*>(ground));
        EXPECT_EQ(hits[before + 1].Tree, static_cast<void const*>(low));
        EXPECT_EQ(hits[before].Damage, 7);
        EXPECT_EQ(hits[before].Warhead, vein);
    }
    ASSERT_FALSE(frames.empty());
    for (int frame : frames) EXPECT_EQ(frame % 2, 0) << frame;
    // Thin veins no longer attack.
    cell.OverlayData = 47;
    Tick(anim);
    EXPECT_TRUE(anim->IsEnding);
    delete anim;
    for (auto* unit : {ground, proof, low, high}) delete unit;
    cell.OverlayTypeIndex = -1;
    cell.OverlayData = 0;
}
#endif

TEST_F(Anims_, AFollowUpStartsAtItsOwnStartValueAndShowsTwiceThatFrame) {
    AnimTypeClass* first = Kind("DFIRST", 1, 2);
    AnimTypeClass* next = Kind("DNEXT", 2, 12, 3);
    next->Start = 4;
    first->Next = next;
    AnimClass* anim = new AnimClass(first, where);
    Tick(anim);
    Tick(anim);
    EXPECT_EQ(anim->Stage, 1);
    Tick(anim);
    ASSERT_EQ(anim->Type, next);
    EXPECT_EQ(anim->Stage, 4);
    EXPECT_EQ(next->Start + anim->Stage, 8);
    EXPECT_EQ(anim->Rate, 2);
    EXPECT_EQ(anim->LoopsLeft, 3);
    EXPECT_EQ(anim->DamageAccumulator, 0.0);
}

TEST_F(Anims_, PingPongNeverEndsAPassAndTurnsAtBothEnds) {
    AnimClass* anim = new AnimClass(Kind("DPONG", 1, 3), where);
    anim->Type->PingPong = true;
    std::string stages;
    for (int call = 0; call < 14; ++call) {
        Tick(anim);
        stages += std::to_string(anim->Stage);
    }
    EXPECT_TRUE(anim->IsAlive);
    EXPECT_EQ(stages, "01232101232101") << stages;
}

TEST_F(Anims_, RateZeroNeverStepsAndNeverEnds) {
    AnimClass* anim = new AnimClass(Kind("DFROZEN", 0, 3), where);
    for (int call = 0; call < 50; ++call) Tick(anim);
    EXPECT_TRUE(anim->IsAlive);
    EXPECT_EQ(anim->Stage, 0);
}

TEST_F(Anims_, AnAttachedAnimationFollowsItsObjectAndEndsWithIt) {
    TerrainTypeClass* oak = TerrainTypeClass::Find_Or_Make("DOAK");
    TerrainClass* tree = new TerrainClass(oak, Cell(5, 6));
    tree->Location = Coord(5 * 256 + 128, 6 * 256 + 128, 0);
    AnimClass* fire = new AnimClass(Kind("DFLAME", 1, 4, -1), Coord(5 * 256 + 128, 6 * 256 + 128, 80));
    fire->Attach_To(tree);
    EXPECT_EQ(fire->OwnerObject, tree);
    EXPECT_TRUE(tree->HasParachute);
    EXPECT_EQ(fire->Location, Coord(0, 0, 80));
    EXPECT_EQ(fire->In_Which_Layer(), LAYER_GROUND);
    tree->Location = Coord(7 * 256, 8 * 256, 0);
    EXPECT_EQ(fire->Center_Coord(), Coord(7 * 256, 8 * 256, 80));

    // Let go, it stays where it was.
    fire->Attach_To(nullptr);
    EXPECT_EQ(fire->OwnerObject, nullptr);
    EXPECT_EQ(fire->Location, Coord(7 * 256, 8 * 256, 80));
    fire->Attach_To(tree);

    tree->Delete_Me();
    EXPECT_EQ(fire->OwnerObject, nullptr);
    EXPECT_TRUE(fire->IsEnding);
    Tick(fire);
    EXPECT_FALSE(fire->IsAlive);
}

TEST_F(Anims_, AnAtomicBlastFadesThePaletteBackInOnlyInASinglePlayerGame) {
    // The fade runs only on an 8-bit screen.
    BSurface screen(4, 4, 1);
    Surface* const saved_screen = VisibleSurface;
    VisibleSurface = &screen;
    PaletteClass const saved_game = GamePalette;
    GameType const saved_type = Session.Type;
    unsigned char colours[768];
    for (int i = 0; i < 768; ++i) colours[i] = static_cast<unsigned char>((i * 5 + 3) & 0x3F);
    GamePalette = PaletteClass(colours);
    unsigned char const black[768] = {};

    for (GameType type : {GAME_SKIRMISH, GAME_IPX, GAME_INTERNET}) {
        Session.Type = type;
        Set_Palette(black);
        AnimClass::Do_Atom_Damage(nullptr, Cell(10, 20));
        EXPECT_EQ(std::memcmp(CurrentPalette, black, 768), 0)
            << "a game of type " << int(type) << " keeps its palette";
    }
    Session.Type = GAME_NORMAL;
    Set_Palette(black);
    AnimClass::Do_Atom_Damage(nullptr, Cell(10, 20));
    EXPECT_EQ(std::memcmp(CurrentPalette, colours, 768), 0) << "the fade ends on the game palette";

    Session.Type = saved_type;
    GamePalette = saved_game;
    VisibleSurface = saved_screen;
}

TEST_F(Anims_, ShorteningEndsAnEndlessLoopAfterItsPass) {
    TerrainTypeClass* oak = TerrainTypeClass::Find_Or_Make("DOAK");
    TerrainClass* tree = new TerrainClass(oak, Cell(5, 6));
    AnimClass* fire = new AnimClass(Kind("DFLAME", 1, 4, -1), where);
    AnimClass* loose = new AnimClass(Kind("DFLAME", 1, 4, -1), where);
    fire->Attach_To(tree);
    for (int call = 0; call < 30; ++call) Tick(fire);
    ASSERT_TRUE(fire->IsAlive) << "endless";
    Shorten_Attached_Anims(tree);
    Shorten_Attached_Anims(nullptr);
    EXPECT_EQ(fire->LoopsLeft, 0);
    EXPECT_EQ(loose->LoopsLeft, 255) << "not attached";
    int calls = 0;
    while (fire->IsAlive && calls < 10) {
        Tick(fire);
        ++calls;
    }
    EXPECT_FALSE(fire->IsAlive);
    EXPECT_TRUE(fire->IsFinished);
    EXPECT_LE(calls, 5);
}

// A type from the model's comma-separated fields.
AnimTypeClass* Type_From(std::string const& name, std::string const& text) {
    if (text == "-") return nullptr;
    std::vector<std::string> const f = Split_Text(text, ',');
    AnimTypeClass* type = AnimTypeClass::Find_Or_Make(name.c_str());
    type->Rate = std::stoi(f[0]);
    type->Start = std::stoi(f[1]);
    type->End = std::stoi(f[2]);
    type->LoopStart = std::stoi(f[3]);
    type->LoopEnd = std::stoi(f[4]);
    type->LoopCount = std::stoi(f[5]);
    type->PingPong = f[6] == "1";
    type->Reverse = f[7] == "1";
    type->Shadow = f[8] == "1";
    type->Layer = LAYER_GROUND;
    return type;
}

TEST_F(Anims_, TwoHundredCombinationsStepAsThePythonModelSays) {
    tv2test::ChildResult const cases =
        tv2test::run_child({"/usr/bin/python3", STAGE_MODEL, "cases", TV2_EDITION_WORD, "86"});
    ASSERT_EQ(cases.status, 0) << cases.output;
    tv2test::ChildResult const model =
        tv2test::run_child({"/usr/bin/python3", STAGE_MODEL, "trace", TV2_EDITION_WORD, "86"});
    ASSERT_EQ(model.status, 0) << model.output;
    std::vector<std::string> const lines = Split_Text(cases.output, '\n');
    std::vector<std::string> const traces = Split_Text(model.output, '\n');
    ASSERT_EQ(lines.size(), 200u);
    ASSERT_EQ(traces.size(), 200u);
    for (size_t i = 0; i < lines.size(); ++i) {
        std::vector<std::string> const f = Split_Text(lines[i], ' ');
        ASSERT_EQ(f.size(), 6u) << lines[i];
        AnimTypeClass* first = Type_From("S" + std::to_string(i), f[0]);
        first->Next = Type_From("N" + std::to_string(i), f[1]);
        Frame = 100 + std::stoi(f[5]);
        AnimClass* anim = new AnimClass(first, where, std::stoi(f[2]), std::stoi(f[3]),
                                        ShapeFlags_Type(0x600), 0, f[4] == "1");
        std::string trace;
        for (int call = 0; call < 300; ++call) {
            Tick(anim);
            if (!trace.empty()) trace += ' ';
            trace += anim->IsAlive
                         ? std::to_string(anim->Stage) + ":" + std::to_string(anim->Type->Start + anim->Stage)
                         : "gone";
        }
        EXPECT_EQ(trace, traces[i]) << lines[i];
    }
}

// A tree that also listens for the ends of animations, as the holders of a riding animation do.
class ListeningTree : public TerrainClass {
public:
    ListeningTree(TerrainTypeClass* type, std::vector<int>& told)
        : TerrainClass(type, Cell(3, 4)), Told(told) {
        AnimPtrTracker.Add(this);
    }
    ~ListeningTree() override { AnimPtrTracker.Delete(this); }
    void Detach(AbstractClass const* thing, bool all) override {
        if (thing->Fetch_RTTI() == RTTI_ANIM) Told.push_back(thing->Fetch_ID());
        TerrainClass::Detach(thing, all);
    }
    std::vector<int>& Told;
};

// Twenty thousand animations ended in one frame leave every list in one pass: the entries looked
// at stay a small multiple of their number (one by one, each would walk the lists the others are
// still on, some 200 million entries), and a holder that stays is told of each end in their order.
TEST_F(Anims_, ManyAnimationsEndedInOneFrameLeaveInWorkLinearInTheirNumber) {
    constexpr int COUNT = 20000;
    std::vector<int> told;
    ListeningTree* holder = new ListeningTree(TerrainTypeClass::Find_Or_Make("DOAK"), told);
    AnimTypeClass* type = Kind("DMANY", 1, 4);
    // Out of play, so that neither their making nor their retiring walks the map's layers; the
    // first retired first, as a frame retires them.
    GameActive = false;
    std::vector<AnimClass*> anims;
    anims.reserve(COUNT);
    for (int i = 0; i < COUNT; ++i) {
        anims.push_back(new AnimClass(type, where));
        anims.back()->ID = 100 + i;
    }
    int const others = Objects.Count() - COUNT;
    for (AnimClass* anim : anims) anim->Delete_Me();
    ASSERT_EQ(ObjectsToDelete.Count(), COUNT);
    told.clear();
    unsigned long long const before = ObjectsLeaving::Entries_Visited;
    Process_Deferred_Deletion();
    unsigned long long const visited = ObjectsLeaving::Entries_Visited - before;
    GameActive = true;
    EXPECT_LE(visited, 64ull * COUNT);
    EXPECT_EQ(::Anims.Count(), 0);
    EXPECT_EQ(ObjectsToDelete.Count(), 0);
    EXPECT_EQ(Objects.Count(), others);
    EXPECT_GE(ObjectPtrTracker.ID(holder), 0) << "the holder stays listed";
    ASSERT_EQ(told.size(), size_t{COUNT});
    for (int i = 0; i < COUNT; ++i) ASSERT_EQ(told[size_t(i)], 100 + i) << i;
    delete holder;
}

// A scenario's clearing ends every object together, an animation with the tree it burns on; the
// animations end first, while the tree they reach is whole, and the tree's fire goes out.
TEST_F(Anims_, AnAnimationEndingWithTheTreeItRidesEndsFirst) {
    int const objects = Objects.Count();
    int const in_logic = Logic.Count();
    TerrainTypeClass* oak = TerrainTypeClass::Find_Or_Make("DOAK");
    TerrainClass* tree = new TerrainClass(oak, Cell(5, 6));
    tree->Location = Coord(5 * 256 + 128, 6 * 256 + 128, 0);
    AnimClass* fire = new AnimClass(Kind("DFLAME", 1, 4, -1), tree->Location);
    AnimClass* smoke = new AnimClass(Kind("DSMOKE", 1, 4, -1), tree->Location);
    fire->Attach_To(tree);
    smoke->Attach_To(tree);
    ASSERT_EQ(fire->OwnerObject, tree);
    // The tree first, as the object list has it.
    Delete_Together({tree, fire, smoke});
    EXPECT_EQ(::Anims.Count(), 0);
    EXPECT_EQ(Terrains.Count(), 0);
    EXPECT_EQ(Objects.Count(), objects);
    EXPECT_EQ(Logic.Count(), in_logic);
    for (LayerClass const& layer : Map.Layer) {
        for (int i = 0; i < layer.Count(); ++i) {
            EXPECT_NE(static_cast<void const*>(layer[i]), static_cast<void const*>(fire));
            EXPECT_NE(static_cast<void const*>(layer[i]), static_cast<void const*>(smoke));
        }
    }
}

struct AnimRecord : Anims_ {
    static LONGLONG Saved_Value(void const* thing) { return LONGLONG(reinterpret_cast<uintptr_t>(thing)); }
};

TEST_F(AnimRecord, SaveAndLoadKeepThePlayAndFixUpTheType) {
    AnimTypeClass* type = Kind("DSAVE", 2, 8, 3);
    AnimClass* anim = new AnimClass(type, where, 0, 2);
    for (int call = 0; call < 5; ++call) Tick(anim);
    anim->DamageAccumulator = 0.75;
    anim->ZAdjust = -7;
    tv2test::MemoryStream out;
    ASSERT_EQ(anim->Save(&out, FALSE), S_OK);

    Swizzler.Reset();
    AnimClass* loaded = new AnimClass();
    tv2test::MemoryStream in(out.bytes());
    ASSERT_EQ(loaded->Load(&in), S_OK);
    for (int i = 0; i < AbstractTypes.Count(); ++i)
        Swizzler.Here_I_Am(Saved_Value(AbstractTypes[i]), AbstractTypes[i]);
    Swizzler.Process_Tables();
    EXPECT_EQ(loaded->Type, type);
    EXPECT_EQ(loaded->Stage, anim->Stage);
    EXPECT_EQ(loaded->LoopsLeft, anim->LoopsLeft);
    EXPECT_EQ(loaded->DamageAccumulator, 0.75);
    EXPECT_EQ(loaded->ZAdjust, -7);
    EXPECT_EQ(loaded->Rate, 2);
    EXPECT_EQ(loaded->OwnerObject, nullptr);
    CRCEngine a, b;
    anim->Compute_CRC(a);
    loaded->Compute_CRC(b);
    EXPECT_EQ(a.Value(), b.Value());

    // Cut short: the record stays as it was.
    std::vector<unsigned char> cut(out.bytes().begin(), out.bytes().begin() + 40);
    AnimClass* other = new AnimClass();
    tv2test::MemoryStream short_in(cut);
    EXPECT_NE(other->Load(&short_in), S_OK);
    EXPECT_EQ(other->Type, nullptr);
    EXPECT_EQ(other->Stage, 0);
}

// A saved pointer names whatever the file announces at its address; the end of the load keeps
// only a thing of the field's kind.
TEST_F(AnimRecord, PointersToThingsOfAnotherKindAreDroppedAtTheEndOfTheLoad) {
    AnimTypeClass* type = Kind("DKIND", 2, 8, 3);
    AnimClass* carrier = new AnimClass(type, where);
    AnimClass* anim = new AnimClass(type, where);
    anim->Attach_To(carrier);
    tv2test::MemoryStream out;
    ASSERT_EQ(anim->Save(&out, FALSE), S_OK);
    struct Case {
        char const* what;
        AbstractClass* at_type;
        AbstractClass* at_owner;
        bool type_kept;
        bool owner_kept;
    };
    for (Case const& c : {Case{"both of their kind", type, carrier, true, true},
                          Case{"a type where the owner was", type, type, true, false},
                          // Deleted, it lets go of its owner too.
                          Case{"an animation where the type was", carrier, carrier, false, false}}) {
        SCOPED_TRACE(c.what);
        Swizzler.Reset();
        AnimClass* loaded = new AnimClass();
        tv2test::MemoryStream in(out.bytes());
        ASSERT_EQ(loaded->Load(&in), S_OK);
        Swizzler.Here_I_Am(Saved_Value(type), c.at_type);
        Swizzler.Here_I_Am(Saved_Value(carrier), c.at_owner);
        Swizzler.Process_Tables();
        AnimClass::Post_Load_Game();
        EXPECT_EQ(loaded->Type, c.type_kept ? type : nullptr);
        EXPECT_EQ(static_cast<void*>(loaded->OwnerObject),
                  c.owner_kept ? static_cast<void*>(carrier) : nullptr);
        // Without its type the animation cannot play: it goes.
        EXPECT_EQ(loaded->IsAlive, c.type_kept);
    }
}

// Saved riders that come back round to themselves have nothing to stand on: the end of the load
// lets go of the owner that closes the ring, and the centres are the animations' own again. A
// chain that ends on something keeps every link.
TEST_F(AnimRecord, ARingOfRidersIsBrokenAtTheEndOfTheLoad) {
    AnimTypeClass* type = Kind("DRING", 2, 8, 3);
    AnimClass* a = new AnimClass(type, where);
    AnimClass* b = new AnimClass(type, where);
    AnimClass* c = new AnimClass(type, where);
    // As a crafted save can leave them: a rides on b, b on a; c rides on a.
    a->OwnerObject = b;
    b->OwnerObject = a;
    c->OwnerObject = a;
    AnimClass::Post_Load_Game();
    EXPECT_EQ(a->OwnerObject, nullptr);
    EXPECT_EQ(static_cast<void*>(b->OwnerObject), static_cast<void*>(a));
    EXPECT_EQ(static_cast<void*>(c->OwnerObject), static_cast<void*>(a));
    Coord const centre = c->Center_Coord();
    EXPECT_EQ(centre, Coord(a->Location.X + c->Location.X, a->Location.Y + c->Location.Y,
                            a->Location.Z + c->Location.Z));
    // One riding on itself lets go too.
    b->OwnerObject = b;
    AnimClass::Post_Load_Game();
    EXPECT_EQ(b->OwnerObject, nullptr);
}

} // namespace
