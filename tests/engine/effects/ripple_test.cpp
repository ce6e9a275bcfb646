// The ion ripple: spiral indices, the 80 images against a python rendering of their formula, the
// offset table, the drawn picture against the model's, and a blast's life.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "display/tactical.h"
#include "effects/anim.h"
#include "effects/ionblast.h"
#include "foundation/globals.h"
#include "frontend/options.h"
#include "graphics/bsurface.h"
#include "graphics/zbuffer.h"
#include "tests/fixtures/child_process.h"
#include "tests/fixtures/golden_image.h"
#include "tests/fixtures/temp_dir.h"

namespace rippletest {

#if TV2_EDITION_QM
// One byte per pixel, so an image takes 512 * 256 = 131072 bytes. The cuts made in the model's
// output and the size checks in Image_Bytes both rest on these two numbers.
constexpr int IMAGE_W = 512, IMAGE_H = 256;
char const* const EDITION = "qm";
#else
constexpr int IMAGE_W = 256, IMAGE_H = 128;
char const* const EDITION = "tv2";
#endif

// By age 40 the band has closed in both editions: the picture is left as it was.
#if TV2_EDITION_QM
fixtures::GoldenEntry const Hashes[] = {
    {"ripple-10", 0x3a7fa696689b2f7fULL},
    {"ripple-40", 0xa6173964e5dae51bULL},
};
#else
// The age 40 hash is the same in both tables because by then the picture is only what Pattern
// drew, and Pattern does not depend on the edition.
fixtures::GoldenEntry const Hashes[] = {
    {"ripple-10", 0x35f735de42404473ULL},
    {"ripple-40", 0xa6173964e5dae51bULL},
};
#endif

// The table is a local static, built on the first call and then shared by every later check.
fixtures::GoldenTable& Golden() {
    static fixtures::GoldenTable table("ion-ripple", Hashes, sizeof Hashes / sizeof Hashes[0]);
    return table;
}

// Runs the python model as a child process and reads back the file it wrote. With no words it
// gives the 80 images; with an age, a width, a height and a centre it gives one drawn picture.
// EXPECT is used because ASSERT cannot return from a function with a result, so a failed run still
// returns whatever was read, which is nothing if the file is missing.
std::vector<unsigned char> Model(tv2test::TempDir const& dir, std::vector<std::string> words) {
    std::string const out = dir.path() + "/ripple.bin";
    std::vector<std::string> argv = {"/usr/bin/python3", RIPPLE_MODEL, out, EDITION};
    argv.insert(argv.end(), words.begin(), words.end());
    tv2test::ChildResult const run = tv2test::run_child(argv);
    EXPECT_EQ(run.status, 0) << run.output;
    std::ifstream in(out, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Copies one image without the padding of its rows, so that it can be compared with the model's
// tightly packed bytes. A missing image fails the test and comes back empty instead of being
// dereferenced.
std::vector<unsigned char> Image_Bytes(int age) {
    std::vector<unsigned char> bytes;
    Surface* image = BlastSurfaces[age];
    EXPECT_NE(image, nullptr);
    if (image == nullptr) return bytes;
    EXPECT_EQ(image->Get_Width(), IMAGE_W);
    EXPECT_EQ(image->Get_Height(), IMAGE_H);
    auto const* at = static_cast<unsigned char const*>(image->Lock(Point2D{0, 0}));
    // Rows start Stride() bytes apart, which may be more than IMAGE_W; only the visible part of
    // each is taken.
    for (int y = 0; y < IMAGE_H; ++y)
        bytes.insert(bytes.end(), at + y * image->Stride(), at + y * image->Stride() + IMAGE_W);
    image->Unlock();
    return bytes;
}

// Index 0 is the centre. Ring r starts at index (2r-1)^2 at the point (r, -r), then runs down the
// right side, left along the bottom, up the left side and right along the top. Ring 7 starts at
// 169 with (7, -7), reaches (7, 7) at 183, and seven steps to the left give 190 at (0, 7).
TEST(Spiral, IndicesAndPointsTurnIntoEachOther) {
    struct Case {
        int index;
        Point2D point;
    } const cases[] = {{0, {0, 0}},  {1, {1, -1}},  {3, {1, 1}},   {4, {0, 1}},
                       {5, {-1, 1}}, {7, {-1, -1}}, {8, {0, -1}},  {9, {2, -2}},
                       {15, {0, 2}}, {24, {1, -2}}, {190, {0, 7}}, {288, {7, -8}} /* the last of ring 8 */};
    for (Case const& c : cases) {
        EXPECT_EQ(Spiral_Index_To_Point(c.index), c.point) << c.index;
        EXPECT_EQ(Point_To_Spiral_Index(c.point), c.index) << c.index;
    }
    // 289 is 17 * 17, the centre and eight full rings. The round trip would fail if two indices
    // shared a point.
    for (int i = 0; i < 289; ++i) EXPECT_EQ(Point_To_Spiral_Index(Spiral_Index_To_Point(i)), i) << i;
}

// X counts as 1 and is not multiplied by a pixel size; only Y is scaled by the stride. Index 288
// is (7, -8), hence 7 - 8 * 1600 = -12793.
TEST(Spiral, TheTableOffsetsEachIndexByXPlusStrideTimesY) {
    Calculate_Index_To_Surface_LUT(1600);
    EXPECT_EQ(SpiralIndexToSurfaceLUT[0], 0);
    EXPECT_EQ(SpiralIndexToSurfaceLUT[1], 1 - 1600);
    EXPECT_EQ(SpiralIndexToSurfaceLUT[4], 1600);
    EXPECT_EQ(SpiralIndexToSurfaceLUT[190], 7 * 1600);
    EXPECT_EQ(SpiralIndexToSurfaceLUT[288], 7 - 8 * 1600);
}

// Points the engine's display globals at a view of 800 x 600 without a depth buffer, and puts them
// back afterwards. LogicalSurface is only saved here: each test that draws sets its own surface.
struct Ripple_ : ::testing::Test {
    void SetUp() override {
        IonBlastClass::One_Time();
        saved_logical = LogicalSurface;
        saved_view = TacticalMap;
        saved_rect = TacticalRect;
        saved_dimensions = TacticalDimensions;
        saved_depth = DepthBuffer;
        saved_detail = Options.DetailLevel;
        saved_stride = BlastSurfaceStride;
        DepthBuffer = nullptr;
        TacticalRect = TRect<int>(0, 0, W, H);
        TacticalDimensions = TacticalRect;
        TacticalMap = &view;
        // The ripple is drawn at this level; the test for low detail goes down to 1.
        Options.DetailLevel = 2;
    }
    // Deleting a blast takes it out of IonBlasts, which is what ends the loop on element 0. It
    // catches blasts that a test leaves behind, such as the one near the edge.
    void TearDown() override {
        while (IonBlastClass::IonBlasts.Count() > 0) delete IonBlastClass::IonBlasts[0];
        Options.DetailLevel = saved_detail;
        DepthBuffer = saved_depth;
        TacticalDimensions = saved_dimensions;
        TacticalRect = saved_rect;
        TacticalMap = saved_view;
        // The surface a test draws on is a local that died with the test body, so the global must
        // not keep its address.
        LogicalSurface = saved_logical;
        BlastSurfaceStride = saved_stride;
    }

    // The picture of the model: pixel (x, y) is (7x + 131y) & 0xFFFF.
    static void Pattern(BSurface& surface) {
        auto* at = static_cast<unsigned char*>(surface.Lock(Point2D{0, 0}));
        for (int y = 0; y < surface.Get_Height(); ++y) {
            for (int x = 0; x < surface.Get_Width(); ++x) {
                // The sum wraps at 16 bits: at (799, 599) it is 5593 + 78469 = 84062, stored as
                // 18526.
                unsigned short const value = static_cast<unsigned short>((7 * x + 131 * y) & 0xFFFF);
                std::memcpy(at + y * surface.Stride() + 2 * x, &value, 2);
            }
        }
        surface.Unlock();
    }

    // Takes the whole memory of the surface, row padding included, so a stray write past the end
    // of a row also shows up in a comparison.
    static std::vector<unsigned char> Bytes(BSurface& surface) {
        auto const* at = static_cast<unsigned char const*>(surface.Lock(Point2D{0, 0}));
        std::vector<unsigned char> bytes(at, at + size_t(surface.Stride()) * surface.Get_Height());
        surface.Unlock();
        return bytes;
    }

    // A blast whose centre shows at (cx, cy) of the view.
    IonBlastClass* Blast_At(int cx, int cy) {
        // The middle of cell (20, 20): 256 leptons to a cell and 128 for half of one.
        Coord const centre(20 * 256 + 128, 20 * 256 + 128, 0);
        Point2D const absolute = Tactical::Coord_To_Pixel_Absolute(centre);
        // The view position is subtracted from the absolute pixel when drawing, so this choice
        // leaves exactly (cx, cy).
        view.TacticalPos = Point2D{absolute.X - cx, absolute.Y - cy};
        return new IonBlastClass(centre);
    }

    static constexpr int W = 800, H = 600;
    // TacticalMap points at this member during the test, so it has to live until TearDown has
    // restored the global.
    Tactical view;
    Surface* saved_logical = nullptr;
    Tactical* saved_view = nullptr;
    TRect<int> saved_rect{}, saved_dimensions{};
    ZBuffer* saved_depth = nullptr;
    int saved_detail = 0, saved_stride = 0;
};

TEST_F(Ripple_, TheEightyImagesEqualThePythonRenderingOfTheFormula) {
    tv2test::TempDir dir;
    std::vector<unsigned char> const model = Model(dir, {});
    // The slices below run through the entire buffer. A short one would send the iterators past
    // its end, so the test stops here.
    ASSERT_EQ(model.size(), size_t(80) * IMAGE_W * IMAGE_H);
    for (int age = 0; age < 80; ++age) {
        std::vector<unsigned char> const ours = Image_Bytes(age);
        // The images lie back to back in order of age: with 256 x 128 pixels, image 5 starts at
        // byte 5 * 32768 = 163840.
        std::vector<unsigned char> const theirs(model.begin() + long(age) * IMAGE_W * IMAGE_H,
                                                model.begin() + long(age + 1) * IMAGE_W * IMAGE_H);
        EXPECT_TRUE(ours == theirs) << "image " << age;
    }
    // The band is empty from about the 36th image on: nothing but the fill.
    std::vector<unsigned char> const late = Image_Bytes(79);
    // ASSERT stops at the first wrong byte instead of reporting thousands of them.
    for (unsigned char byte : late) ASSERT_EQ(byte, 0xFF);
    // Building them again changes nothing.
    Surface* first = BlastSurfaces[0];
    IonBlastClass::One_Time();
    EXPECT_EQ(BlastSurfaces[0], first);
}

TEST_F(Ripple_, TheRippleAtAges10And40EqualsTheModelsPicture) {
    tv2test::TempDir dir;
    for (int age : {10, 40}) {
        BSurface screen(W, H, 2);
        Pattern(screen);
        LogicalSurface = &screen;
        IonBlastClass* blast = Blast_At(400, 300);
        blast->IsQuiet = 1;
        // The age is set directly, so the picture needs no Update_All calls to reach it.
        blast->Age = age;
        IonBlastClass::Draw_All();
        // The words are age, width, height and centre; they must agree with W, H and the point
        // given to Blast_At.
        std::vector<unsigned char> const model =
            Model(dir, {std::to_string(age), "800", "600", "400", "300"});
        fixtures::Frame theirs;
        theirs.width = W;
        theirs.height = H;
        theirs.bytes_per_pixel = 2;
        theirs.pixels = model;
        auto const* at = screen.Lock(Point2D{0, 0});
        // The stride is passed along because the engine's rows may be padded, while the model's
        // are not.
        fixtures::Frame const ours = fixtures::Frame::from_rows(at, W, H, 2, screen.Stride());
        screen.Unlock();
        auto const result = Golden().check("ripple-" + std::to_string(age), ours, &theirs);
        EXPECT_TRUE(result.ok) << result.message;
        // Draw_All draws every listed blast, so one left over from age 10 would spoil the picture
        // for age 40.
        delete blast;
    }
}

TEST_F(Ripple_, BelowDetailTwoOrOffScreenNothingIsDrawn) {
    BSurface screen(W, H, 2);
    Pattern(screen);
    std::vector<unsigned char> const plain = Bytes(screen);
    LogicalSurface = &screen;
    IonBlastClass* blast = Blast_At(400, 300);
    blast->Age = 10;
    Options.DetailLevel = 1;
    IonBlastClass::Draw_All();
    EXPECT_TRUE(Bytes(screen) == plain);
    Options.DetailLevel = 2;
    delete blast;
    // 2000 pixels to the right puts the centre at x = 2400, far outside the 800 pixels of the
    // surface.
    blast = Blast_At(400 + 2000, 300);
    blast->Age = 10;
    IonBlastClass::Draw_All();
    EXPECT_TRUE(Bytes(screen) == plain);
    delete blast;
    // Near an edge only what lies on the surface is written.
    blast = Blast_At(5, 3);
    blast->Age = 10;
    IonBlastClass::Draw_All();
    EXPECT_FALSE(Bytes(screen) == plain);
}

// Index 4 is the point (0, 1), so its offset is the stride itself: 100 pixels of 2 bytes give 200,
// and 300 give 600. No blast exists here, so the table follows the surface even when there is
// nothing to draw.
TEST_F(Ripple_, ANewStrideRebuildsTheTableOnTheNextDraw) {
    BSurface narrow(100, 50, 2), wide(300, 50, 2);
    LogicalSurface = &narrow;
    IonBlastClass::Draw_All();
    EXPECT_EQ(BlastSurfaceStride, 200);
    EXPECT_EQ(SpiralIndexToSurfaceLUT[4], 200);
    LogicalSurface = &wide;
    IonBlastClass::Draw_All();
    EXPECT_EQ(BlastSurfaceStride, 600);
    EXPECT_EQ(SpiralIndexToSurfaceLUT[4], 600);
}

TEST_F(Ripple_, AQuietBlastLives79FramesAndTouchesNothing) {
    IonBlastClass* blast = Blast_At(400, 300);
    blast->IsQuiet = 1;
    int const anims = ::Anims.Count();
    // Updates 1 to 79 take the age from 0 to 79, the last of the 80 images, and the next one
    // removes the blast. The count is asserted before Age is read, because the pointer is dead
    // once the blast has left the list.
    for (int frame = 1; frame <= 79; ++frame) {
        IonBlastClass::Update_All();
        ASSERT_EQ(IonBlastClass::IonBlasts.Count(), 1) << frame;
        EXPECT_EQ(blast->Age, frame);
    }
    IonBlastClass::Update_All();
    EXPECT_EQ(IonBlastClass::IonBlasts.Count(), 0);
    EXPECT_EQ(::Anims.Count(), anims);
}

} // namespace rippletest
