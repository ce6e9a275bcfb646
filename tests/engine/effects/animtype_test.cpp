// Animation types as the art file fills them: rates and random rates, the end frames and the
// middle frame their image gives, the follow-up keys, 100 generated types against the python
// model, and the saved record.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "combat/warhead.h"
#include "effects/animtype.h"
#include "files/crc.h"
#include "files/shpref.h"
#include "map/overtype.h"
#include "originalsave.h"
#include "save/swizzle.h"
#include "tests/engine/effects/effects_world.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/memory_stream.h"

namespace {

std::string Name_Of(AbstractTypeClass const* type) {
    return type != nullptr ? type->IDName : "<none>";
}

// Seventeen significant digits are enough to tell any two doubles apart, so equal texts mean equal
// values: 0.25 prints as 0.25, while 0.1 prints as 0.10000000000000001. The longest such text is
// 24 characters, well inside the buffer.
std::string Real(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// Every member in declared order, as the python model prints it.
std::string Dump(AnimTypeClass const& t) {
    // The result is a single line, the type's name followed by " Name=value" pairs. The tests
    // compare it as a whole string, so a member added, moved or respelled here needs the same
    // change in the model.
    std::ostringstream out;
    auto put = [&](char const* name, std::string const& value) { out << " " << name << "=" << value; };
    // Widening to long long makes flags print as 0 or 1 and enums as their number, so one helper
    // serves them all.
    auto num = [&](char const* name, long long value) { put(name, std::to_string(value)); };
    out << t.IDName;
    num("ArrayIndex", t.ArrayIndex);
    num("MiddleFrameIndex", t.MiddleFrameIndex);
#if TV2_EDITION_QM
    // These members are printed in one edition only. The model is given the edition word on its
    // command line so that its lines can carry the same set.
    num("MiddleFrameWidth", t.MiddleFrameWidth);
    num("MiddleFrameHeight", t.MiddleFrameHeight);
    num("IsImageFound", t.IsImageFound);
#endif
    put("Damage", Real(t.Damage));
    num("Rate", t.Rate);
    num("Start", t.Start);
    num("LoopStart", t.LoopStart);
    num("LoopEnd", t.LoopEnd);
    num("End", t.End);
    num("LoopCount", t.LoopCount);
    // Links are printed by the name of their target, not by address, so the text can match the
    // model's and does not change from run to run.
    put("Next", Name_Of(t.Next));
#if TV2_EDITION_QM
    num("SpawnsParticle", t.SpawnsParticle);
    num("NumParticles", t.NumParticles);
#endif
    num("DetailLevel", t.DetailLevel);
    num("TranslucencyDetailLevel", t.TranslucencyDetailLevel);
    put("RandomLoopDelay",
        std::to_string(t.RandomLoopDelay.Min) + "," + std::to_string(t.RandomLoopDelay.Max));
    put("RandomRate", std::to_string(t.RandomRate.Min) + "," + std::to_string(t.RandomRate.Max));
    num("Translucency", t.Translucency);
    put("Spawns", Name_Of(t.Spawns));
    num("SpawnCount", t.SpawnCount);
    num("StartSound", t.StartSound);
    num("StopSound", t.StopSound);
    put("BounceAnim", Name_Of(t.BounceAnim));
    put("ExpireAnim", Name_Of(t.ExpireAnim));
    put("TrailerAnim", Name_Of(t.TrailerAnim));
    num("TrailerSeperation", t.TrailerSeperation);
    put("Elasticity", Real(t.Elasticity));
    put("MinZVel", Real(t.MinZVel));
    put("MaxZVel", Real(t.MaxZVel));
    put("MaxXYVel", Real(t.MaxXYVel));
    put("Warhead", Name_Of(t.Warhead));
    num("DamageRadius", t.DamageRadius);
    put("VerditeSpawnType", Name_Of(t.VerditeSpawnType));
    num("VerditeSpreadRadius", t.VerditeSpreadRadius);
    num("YSortAdjust", t.YSortAdjust);
    num("YDrawOffset", t.YDrawOffset);
    num("ZAdjust", t.ZAdjust);
#if TV2_EDITION_QM
    num("MakeInfantry", t.MakeInfantry);
#endif
    num("RunningFrames", t.RunningFrames);
    num("IsFlamingGuy", t.IsFlamingGuy);
    num("IsVeins", t.IsVeins);
    num("IsMeteor", t.IsMeteor);
    num("VerditeChainReaction", t.VerditeChainReaction);
    num("IsVerdite", t.IsVerdite);
    num("HideIfNoOre", t.HideIfNoOre);
    num("Bouncer", t.Bouncer);
    num("Tiled", t.Tiled);
    num("ShouldUseCellDrawer", t.ShouldUseCellDrawer);
    num("UseNormalLight", t.UseNormalLight);
    num("DemandLoad", t.DemandLoad);
    num("FreeAfterPlaying", t.FreeAfterPlaying);
    num("IsAnimatedVerdite", t.IsAnimatedVerdite);
    num("AltPalette", t.AltPalette);
    num("Normalized", t.Normalized);
    num("Layer", t.Layer);
#if TV2_EDITION_QM
    num("DoubleThick", t.DoubleThick);
#endif
    num("Flat", t.Flat);
    num("Translucent", t.Translucent);
    num("Scorch", t.Scorch);
    num("Flamer", t.Flamer);
    num("Crater", t.Crater);
    num("ForceBigCraters", t.ForceBigCraters);
    num("Sticky", t.Sticky);
    num("PingPong", t.PingPong);
    num("Reverse", t.Reverse);
    num("Shadow", t.Shadow);
    num("PsiWarning", t.PsiWarning);
    num("ShouldFogRemove", t.ShouldFogRemove);
    // The checksum closes the line, so a difference in what Compute_CRC covers shows up even where
    // the printed members agree. It is padded to eight hex digits, which fit the buffer with their
    // terminator.
    CRCEngine crc;
    t.Compute_CRC(crc);
    char value[16];
    std::snprintf(value, sizeof value, "%08X", unsigned(crc.Value()));
    out << " crc=" << value;
    return out.str();
}

using AnimTypes_ = EffectsWorld;

// The frames per step are 900 divided by the rate, rounded down: 7 gives 128 and 1000 gives 0,
// which freezes the animation. Zero and negative rates end at 0 as well, and a type without the
// key has 1.
TEST_F(AnimTypes_, RateIsStepsPer900FramesAndLargeOrNonPositiveRatesFreeze) {
    struct Case {
        char const* rate;
        int frames;
    } const cases[] = {{"1", 900},  {"7", 128}, {"15", 60}, {"60", 15},  {"900", 1},
                       {"1000", 0}, {"0", 0},   {"-3", 0},  {nullptr, 1}};
    // The list section comes first and numbers the types, then each gets its own section. R0 lands
    // at index 0 and so on, which the check by index below depends on.
    std::string art = "[Animations]\n";
    for (size_t i = 0; i < std::size(cases); ++i) art += std::to_string(i) + "=R" + std::to_string(i) + "\n";
    for (size_t i = 0; i < std::size(cases); ++i) {
        art += "[R" + std::to_string(i) + "]\n";
        if (cases[i].rate != nullptr) art += std::string("Rate=") + cases[i].rate + "\n";
    }
    Read_Art(art);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(AnimTypes[int(i)]->Rate, cases[i].frames) << (cases[i].rate ? cases[i].rate : "absent");
    }
    // One line for the type whose rate is above 900, none for the others.
    EXPECT_NE(log.find("R5: Rate 1000"), std::string::npos) << log;
    EXPECT_EQ(log.find("Rate 900 "), std::string::npos) << log;
}

// Both numbers are rates and turn into delays, so the greater rate gives the smaller delay. For
// 10,20 the delays are 90 and 45, and the minimum is brought down to the maximum: 45,45. For 20,10
// they are 45 and 90, already in order, and stay a range.
TEST_F(AnimTypes_, RandomRateInIncreasingOrderIsOneDelayAndDecreasingOrderARange) {
    Read_Art(
        "[Animations]\n0=UP\n1=DOWN\n2=NONE_GIVEN\n3=HALF\n[UP]\nRandomRate=10,20\n[DOWN]\nRandomRate=20,10\n"
        "[NONE_GIVEN]\nRate=5\n[HALF]\nRandomRate=-1,30\n");
    EXPECT_EQ(Type("UP").RandomRate.Min, 45);
    EXPECT_EQ(Type("UP").RandomRate.Max, 45);
    EXPECT_EQ(Type("DOWN").RandomRate.Min, 45);
    EXPECT_EQ(Type("DOWN").RandomRate.Max, 90);
    EXPECT_EQ(Type("NONE_GIVEN").RandomRate.Min, 0);
    EXPECT_EQ(Type("NONE_GIVEN").RandomRate.Max, 0);
    // Only the maximum given: the minimum, 0, stays below it.
    EXPECT_EQ(Type("HALF").RandomRate.Min, 0);
    // The -1 leaves the minimum at 0, and 900 / 30 gives the maximum of 30.
    EXPECT_EQ(Type("HALF").RandomRate.Max, 30);
}

TEST_F(AnimTypes_, TheImageGivesTheEndFramesAndTheMiddleFrame) {
    // The files have to be served before the art is read, because the end frames are taken from
    // the image during the reading. A fatal failure inside a helper only leaves that helper, so
    // the macro is needed to stop the test itself.
    ASSERT_NO_FATAL_FAILURE(
        Serve({{"DSIX.SHP", Anim_Shape(6)}, {"DSHADE.SHP", Anim_Shape(8)}, {"DKEPT.SHP", Anim_Shape(6)}}));
    Read_Art("[Animations]\n0=DSIX\n1=DSHADE\n2=DKEPT\n3=DMISSING\n[DSIX]\nRate=10\n[DSHADE]\nShadow=yes\n"
             "[DKEPT]\nEnd=4\nLoopEnd=2\n[DMISSING]\nEnd=0\n");
    EXPECT_EQ(Type("DSIX").End, 6);
    EXPECT_EQ(Type("DSIX").LoopEnd, 6);
    // With a shadow, half of the 8 frames are shadows: the animation ends at 4, and its loop with
    // it.
    EXPECT_EQ(Type("DSHADE").End, 4);
    EXPECT_EQ(Type("DSHADE").LoopEnd, 4);
    // The keys are read after the image: what they say stands.
    EXPECT_EQ(Type("DKEPT").End, 4);
    EXPECT_EQ(Type("DKEPT").LoopEnd, 2);
    EXPECT_EQ(Type("DMISSING").End, 0);
    EXPECT_EQ(Type("DMISSING").Get_Image_Data(), nullptr);
#if TV2_EDITION_QM
    // The middle is half of all the frames, shadows included: 6 / 2 = 3 and 8 / 2 = 4, although
    // DSHADE plays only 4 stages.
    EXPECT_EQ(Type("DSIX").MiddleFrameIndex, 3);
    EXPECT_EQ(Type("DSHADE").MiddleFrameIndex, 4);
    EXPECT_TRUE(Type("DSIX").IsImageFound);
    EXPECT_FALSE(Type("DMISSING").IsImageFound);
    EXPECT_EQ(Type("DSIX").MiddleFrameWidth, -1);
#else
    // Frames grow wider: the last frame is the largest.
    EXPECT_EQ(Type("DSIX").MiddleFrameIndex, 5);
    // Index 7 is the last of all 8 frames, so the shadow half takes part in the search for the
    // largest.
    EXPECT_EQ(Type("DSHADE").MiddleFrameIndex, 7);
#endif
}

#if TV2_EDITION_QM
// The rules reading wants only each image's frame count: a file not yet drawn is read and checked
// on its own, so no 3 MiB shared buffer is made for the count, and a frame table past the end of
// its file still counts no frames.
TEST_F(AnimTypes_, CountingTheFramesOfAnImageMakesNoSharedBuffer) {
    std::vector<uint8_t> past = Anim_Shape(2);
    past[6] = 50; // 50 frames claimed, 2 frame headers present
    ASSERT_NO_FATAL_FAILURE(Serve({{"DSEVEN.SHP", Anim_Shape(7)}, {"DPAST.SHP", past}}));
    // Earlier tests may have left the shared buffer in place. It has to be gone first, or its
    // absence after the reading would prove nothing.
    SHPUnloadAll();
    ASSERT_EQ(SHPCacheSize, 0);
    Read_Art("[Animations]\n0=DSEVEN\n1=DPAST\n[DSEVEN]\nRate=10\n[DPAST]\nRate=10\n");
    EXPECT_EQ(SHPCache, nullptr);
    EXPECT_EQ(SHPCacheSize, 0);
    EXPECT_EQ(Type("DSEVEN").End, 7);
    EXPECT_EQ(Type("DSEVEN").MiddleFrameIndex, 3);
    EXPECT_TRUE(Type("DSEVEN").IsImageFound);
    // A damaged frame table counts as no frames, yet the image is still marked as found: the flag
    // tells that the file is there, not that it can be played.
    EXPECT_EQ(Type("DPAST").End, 0);
    EXPECT_EQ(Type("DPAST").MiddleFrameIndex, 0);
    EXPECT_TRUE(Type("DPAST").IsImageFound) << log;
    EXPECT_NE(log.find("DPAST.SHP has a frame table of 50 frames past the end of the file"), std::string::npos)
        << log;
    // Queries that want the frames themselves still go through the shared buffer.
    EXPECT_EQ(Type("DSEVEN").Get_Image_Data()->GetFrameBounds(0).Width, 20);
    // 3 << 20 is 3,145,728 bytes. This query makes the buffer, so it has to stay behind the checks
    // that there is none.
    EXPECT_EQ(SHPCacheSize, 3 << 20);
}
#endif

// Reading the same type again adjusts the frames it already has. Shadow=yes takes End from 10 to 5
// and cuts LoopEnd from 8 to 5. Shadow=no gives End its 10 back, but LoopEnd stays at 5: its old
// value is not restored.
TEST_F(AnimTypes_, ShadowTurnedOnLaterHalvesTheEndAndLowersTheLoopEnd) {
    Read_Art("[Animations]\n0=DLATE\n[DLATE]\nEnd=10\nLoopEnd=8\n");
    AnimTypeClass& type = Type("DLATE");
    ASSERT_EQ(type.End, 10);
    Load_Rules_Text(ArtINI, "[DLATE]\nShadow=yes\n");
    type.Read_INI(ArtINI);
    EXPECT_EQ(type.End, 5);
    EXPECT_EQ(type.LoopEnd, 5);
    Load_Rules_Text(ArtINI, "[DLATE]\nShadow=no\n");
    type.Read_INI(ArtINI);
    EXPECT_EQ(type.End, 10);
    EXPECT_EQ(type.LoopEnd, 5);
}

TEST_F(AnimTypes_, NoneClearsAFollowUpAndNoTypeOfEitherNameIsMade) {
    Read_Art("[Animations]\n0=DA\n1=DB\n2=DC\n3=DD\n[DA]\nNext=none\n[DB]\nNext=<None>\n[DC]\nNext=da\n"
             "[DD]\nNext=DFRESH\nWarhead=DWARHEAD\nVerditeSpawnType=DORE\n");
    EXPECT_EQ(Type("DA").Next, nullptr);
    EXPECT_EQ(Type("DB").Next, nullptr);
    // The key says "da" and the type is "DA": names are matched without regard to case.
    EXPECT_EQ(Type("DC").Next, &Type("DA"));
    // A name nobody listed makes a type, read with the others.
    ASSERT_EQ(AnimTypes.Count(), 5);
    EXPECT_STREQ(Type("DD").Next->IDName, "DFRESH");
    EXPECT_EQ(Type("DD").Next->ArrayIndex, 4);
    EXPECT_STREQ(Type("DD").Warhead->IDName, "DWARHEAD");
    EXPECT_STREQ(Type("DD").VerditeSpawnType->IDName, "DORE");
    // Neither name is ever a type, so both lookups answer none.
    EXPECT_EQ(Anim_From_Name("none"), -1);
    EXPECT_EQ(Anim_From_Name("<none>"), -1);
    EXPECT_EQ(Anim_From_Name("dfresh"), 4);
    EXPECT_STREQ(AnimTypeClass::Name_From(4), "DFRESH");
    // An index just past the end and -1 both give an empty name. As -1 is also what a failed
    // lookup by name answers, that answer can be passed straight on.
    EXPECT_STREQ(AnimTypeClass::Name_From(5), "");
    EXPECT_STREQ(AnimTypeClass::Name_From(-1), "");
    // A follow-up going away is forgotten by the types that name it.
    delete &Type("DA");
    EXPECT_EQ(Type("DC").Next, nullptr);
}

TEST_F(AnimTypes_, TheConstructorMakesAnimationsInsignificantAndOnTheLogicList) {
    AnimTypeClass* type = AnimTypeClass::Find_Or_Make("DPLAIN");
    EXPECT_TRUE(type->RadarInvisible);
    EXPECT_FALSE(type->Selectable);
    EXPECT_FALSE(type->LegalTarget);
    EXPECT_TRUE(type->Insignificant);
    EXPECT_TRUE(type->Immune);
    EXPECT_TRUE(type->JoinsLogicList);
    EXPECT_FALSE(type->EntersCellContent);
    EXPECT_EQ(type->Fetch_RTTI(), RTTI_ANIMTYPE);
    // The number itself is pinned, so a kind inserted ahead of this one in the enum fails here.
    EXPECT_EQ(int(RTTI_ANIMTYPE), 5);
    EXPECT_EQ(type->Fetch_Heap_ID(), 0);
    // An animation type cannot be built or placed like a unit: both calls refuse, here without an
    // owner.
    EXPECT_FALSE(type->Create_And_Place(Cell(1, 1), nullptr));
    EXPECT_EQ(type->Create_One_Of(nullptr), nullptr);
    EXPECT_EQ(type->Get_Ownable(), 0xFFFFFFFFu);
}

// The model runs twice, once to write the art text and once to write the expected dumps. Both runs
// need the same edition word and the same last argument, or the dumps would describe other types
// than those read.
TEST_F(AnimTypes_, AHundredGeneratedTypesEqualThePythonModel) {
    tv2test::ChildResult const ini =
        tv2test::run_child({"/usr/bin/python3", ANIMTYPE_MODEL, "ini", TV2_EDITION_WORD, "86"});
    ASSERT_EQ(ini.status, 0) << ini.output;
    tv2test::ChildResult const model =
        tv2test::run_child({"/usr/bin/python3", ANIMTYPE_MODEL, "dump", TV2_EDITION_WORD, "86"});
    ASSERT_EQ(model.status, 0) << model.output;
    Read_Art(ini.output);
    std::vector<std::string> const expected = Split_Text(model.output, '\n');
    ASSERT_GE(AnimTypes.Count(), 100);
    // The count has to match before the loop, which uses one index for both lists. The model must
    // therefore print its types in the order the game makes them, including those made only
    // because a key names them.
    ASSERT_EQ(int(expected.size()), AnimTypes.Count());
    for (int i = 0; i < AnimTypes.Count(); ++i) EXPECT_EQ(Dump(*AnimTypes[i]), expected[size_t(i)]) << i;
}

struct AnimTypeRecord : EffectsWorld {
    // The key under which an object is announced to the Swizzler is its own address, which works
    // because the record is written and read back in the same process.
    static LONGLONG Saved_Value(void const* type) { return LONGLONG(reinterpret_cast<uintptr_t>(type)); }
};

TEST_F(AnimTypeRecord, SaveAndLoadKeepEveryMember) {
    // RandomRate is given in decreasing order so that its two ends differ, 45 and 90, and a swap
    // would show. The same text serves both editions, though MakeInfantry, NumParticles and
    // DoubleThick are dumped in only one.
    Read_Art("[Animations]\n0=DSAVED\n1=DNEXT\n[DSAVED]\nRate=30\nDamage=0.25\nStart=2\nEnd=9\nLoopStart=3\n"
             "LoopEnd=7\nLoopCount=-1\nNext=DNEXT\nSpawns=DSPAWN\nBounceAnim=DBOUNCE\nExpireAnim=DEXPIRE\n"
             "TrailerAnim=DTRAIL\nTrailerSeperation=3\nWarhead=DWH\nVerditeSpawnType=DOVL\nRandomRate=20,10\n"
             "RandomLoopDelay=4,9\nTranslucency=50\nLayer=Ground\nFlat=yes\nPingPong=yes\nShadow=yes\n"
             "ShouldFogRemove=no\nDetailLevel=2\nYDrawOffset=-4\nZAdjust=12\nElasticity=0.5\n"
             "MakeInfantry=1\nNumParticles=3\nDoubleThick=yes\nDemandLoad=yes\nIsVeins=yes\n");
    AnimTypeClass& saved = Type("DSAVED");
    std::string const before = Dump(saved);

    tv2test::MemoryStream out;
    ASSERT_EQ(saved.Save(&out, FALSE), S_OK);
    // The order matters: reset the tables, load the record, announce where each saved address now
    // lives, then process. Until the last step the loaded links must not be followed, and Dump
    // follows them to print names.
    Swizzler.Reset();
    // The dump includes the name and the array index, so it can equal the saved one only if
    // loading replaces DLOADED and its index as well.
    AnimTypeClass* loaded = new AnimTypeClass("DLOADED");
    tv2test::MemoryStream in(out.bytes());
    ASSERT_EQ(loaded->Load(&in), S_OK);
    for (int i = 0; i < AbstractTypes.Count(); ++i) {
        if (AbstractTypes[i] != &saved && AbstractTypes[i] != loaded)
            Swizzler.Here_I_Am(Saved_Value(AbstractTypes[i]), AbstractTypes[i]);
    }
    Swizzler.Process_Tables();
    EXPECT_EQ(Dump(*loaded), before);
    // The dump compares links by name only; this checks that the link leads to the very same
    // object.
    EXPECT_EQ(loaded->Next, &Type("DNEXT"));
    EXPECT_STREQ(loaded->Warhead->IDName, "DWH");
    EXPECT_STREQ(loaded->VerditeSpawnType->IDName, "DOVL");

    // A record cut short leaves the type that was to take it as it was.
    std::vector<unsigned char> cut(out.bytes().begin(), out.bytes().begin() + long(out.bytes().size() / 2));
    AnimTypeClass* other = new AnimTypeClass("DOTHER");
    // The dump is taken before the failed load, so a member of it that half a record had
    // overwritten would show as a difference.
    std::string const fresh = Dump(*other);
    tv2test::MemoryStream short_in(cut);
    EXPECT_NE(other->Load(&short_in), S_OK);
    EXPECT_EQ(Dump(*other), fresh);
}

} // namespace
