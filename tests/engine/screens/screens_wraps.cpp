// The recorders of the screens suite's wrapped calls, and its stage.
#include <windows.h>

#include <cstdarg>
#include <cstdio>

#include "files/loaddata.h"
#include "files/ramfile.h"
#include "files/shpref.h"
#include "foundation/globals.h"
#include "frontend/winstub.h"
#include "game/init.h"
#include "graphics/dsurface.h"
#include "graphics/pcx.h"
#include "graphics/shape.h"
#include "graphics/videomode.h"
#include "movies/movie.h"
#include "tests/engine/screens/screens_test.h"
#include "tests/fixtures/palette_files.h"
#include "tests/fixtures/screen_font.h"
#include "tests/fixtures/shape_files.h"
#include "winport/core/paths.h"

namespace screentest {

// One record shared by the wrappers and the cases. As a function's static it is built on first
// use, so a wrapped call finds it however early it comes.
Record& record() {
    static Record r;
    return r;
}

namespace {

// Everything goes into one list, so a case can check the order of pumps, sleeps and copies against
// each other. The wrappers' hooks do not depend on `on` and run without recording too.
void Note(std::string const& what) {
    if (record().on) record().calls.push_back(what);
}

} // namespace

} // namespace screentest

using screentest::record;

extern "C" {
// The linker's --wrap option sends calls of a symbol to __wrap_ plus its name and keeps the real
// routine under __real_ plus its name. The C++ routines are wrapped by their mangled names, and
// extern "C" stops these from being mangled again.
void __real__Z9Call_Backv();
void __wrap__Z9Call_Backv() {
    screentest::Note("Call_Back");
    if (record().after_call_back) record().after_call_back();
}
void __real__Z9Wait_Blitv();
// The call is noted and nothing else: the real wait does not run.
void __wrap__Z9Wait_Blitv() {
    screentest::Note("Wait_Blit");
}
void __real__Z23Windows_Message_Handlerv();
// The order is fixed: the note, then the queued messages, then after_pump. Calls recorded by a
// window procedure therefore come after their "pump", and the hook sees the state the messages
// left.
void __wrap__Z23Windows_Message_Handlerv() {
    screentest::Note("pump");
    if (record().delivers) {
        // The suite's stage has no main window, which the game's pump needs: its own dispatch.
        MSG message{};
        // Runs until the queue is empty, so a message that a handler posts is delivered in this
        // same pump.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageA(&message);
        }
    }
    if (record().after_pump) record().after_pump();
}
void __real_Sleep(DWORD ms);
void __wrap_Sleep(DWORD ms) {
    screentest::Note("Sleep(" + std::to_string(ms) + ")");
    __real_Sleep(ms);
    // Sleep(0) only gives up the time slice, so it is noted but does not run the hook; Sleep(16)
    // does both. The hook comes after the real sleep.
    if (ms != 0 && record().after_sleep) record().after_sleep();
}
void __real__Z16Play_Named_SoundPKci(char const* name, int volume);
void __wrap__Z16Play_Named_SoundPKci(char const* name, int volume) {
    // A null name is stored as "", since a std::string can't be built from a null pointer. The
    // real routine is not called, so no sound starts.
    if (record().on) record().sounds.emplace_back(name != nullptr ? name : "", volume);
}
#if !TV2_EDITION_QM
void __wrap__Z11DebugStringPKcz(char const* format, ...) {
    // Stores the format itself without filling in its arguments, so a case must compare with the
    // text including its %d or %s.
    if (record().on && format != nullptr) record().debug_lines.emplace_back(format);
}
#endif
}

// The wrapped routines under their C++ names, so that the wrappers forward with the real types.
#if TV2_EDITION_QM
#define SCREENS_DRAW_SHAPE_NAME                                                                              \
    "_Z10Draw_ShapeR7SurfaceR12ConvertClassPK9SHPStructiRK8TPoint2DIiERK5TRectIiE15ShapeFlags_"              \
    "TypePKhi13ZGradientTypeitS5_iS7_"
// This edition's routine takes one more unsigned short, the `t` in the mangled name. The parameter
// and the argument each carry their own comma, so that in the other edition both can expand to
// nothing.
#define SCREENS_DRAW_SHAPE_TINT unsigned short tint,
#define SCREENS_TINT tint,
#else
#define SCREENS_DRAW_SHAPE_NAME                                                                              \
    "_Z10Draw_ShapeR7SurfaceR12ConvertClassPK9SHPStructiRK8TPoint2DIiERK5TRectIiE15ShapeFlags_"              \
    "TypePKhi13ZGradientTypeiS5_iS7_"
#define SCREENS_DRAW_SHAPE_TINT
#define SCREENS_TINT
#endif
// One list serves both declarations and the definition. It has to agree with the mangled name
// above type by type: a parameter changed here changes the name as well.
#define SCREENS_DRAW_SHAPE_PARAMETERS                                                                        \
    Surface &surface, ConvertClass &drawer, ShapeSet const *shape, int frame, Point2D const &point,          \
        TRect<int> const &clip, ShapeFlags_Type flags, unsigned char const *remap, int depth,                \
        ZGradientType gradient, int level, SCREENS_DRAW_SHAPE_TINT ShapeSet const *z_shape, int z_frame,     \
        Point2D z_offset

// The asm label gives the function the linker's symbol, so the C++ name used here doesn't matter
// to the link and the parameters keep their C++ types.
void __real__Z10Draw_Shape(SCREENS_DRAW_SHAPE_PARAMETERS) __asm__("__real_" SCREENS_DRAW_SHAPE_NAME);
void __wrap__Z10Draw_Shape(SCREENS_DRAW_SHAPE_PARAMETERS) __asm__("__wrap_" SCREENS_DRAW_SHAPE_NAME);
void __wrap__Z10Draw_Shape(SCREENS_DRAW_SHAPE_PARAMETERS) {
    // Surface and shape are kept as bare pointers: they serve for comparison and may be followed
    // only while the case still holds the objects.
    if (record().on) record().drawn.push_back({&surface, shape, frame, point, unsigned(flags)});
    // The real draw follows, so a case can check pixels as well as the record.
    __real__Z10Draw_Shape(surface, drawer, shape, frame, point, clip, flags, remap, depth, gradient, level,
                          SCREENS_TINT z_shape, z_frame, z_offset);
}
#undef SCREENS_DRAW_SHAPE_PARAMETERS
#undef SCREENS_DRAW_SHAPE_NAME
#undef SCREENS_DRAW_SHAPE_TINT
#undef SCREENS_TINT

VQHandle* __real_Movie_Create(char const* name, Surface* surface, TRect<int> source, TRect<int> dest,
                              int volume,
                              bool subtitled) __asm__("__real__Z12Movie_CreatePKcP7Surface5TRectIiES4_ib");
VQHandle* __wrap_Movie_Create(char const* name, Surface* surface, TRect<int> source, TRect<int> dest,
                              int volume,
                              bool subtitled) __asm__("__wrap__Z12Movie_CreatePKcP7Surface5TRectIiES4_ib");
VQHandle* __wrap_Movie_Create(char const* name, Surface* surface, TRect<int> source, TRect<int> dest,
                              int volume, bool subtitled) {
    if (!record().fake_movies) return __real_Movie_Create(name, surface, source, dest, volume, subtitled);
    // Counted before the name is looked at, so a failed creation counts too: "MISSING.VQA" returns
    // null and still adds one.
    ++record().movie_creates;
    if (name == nullptr || std::string(name).find("MISSING") != std::string::npos) return nullptr;
    VQHandle* handle = new VQHandle;
    handle->TargetSurface = surface;
    handle->SourceRect = source;
    handle->DestRect = dest;
    handle->IsOpen = true;
    return handle;
}

bool __real_Movie_Advance_Frame(VQHandle* handle,
                                bool& finished) __asm__("__real__Z19Movie_Advance_FrameP8VQHandleRb");
bool __wrap_Movie_Advance_Frame(VQHandle* handle,
                                bool& finished) __asm__("__wrap__Z19Movie_Advance_FrameP8VQHandleRb");
bool __wrap_Movie_Advance_Frame(VQHandle* handle, bool& finished) {
    if (!record().fake_movies) return __real_Movie_Advance_Frame(handle, finished);
    screentest::Record& r = record();
    // When the script runs out, a step neither draws nor ends, so a movie without an ending step
    // plays on. With steps {true, false} and {false, true}, the first advance draws, the second
    // reports the end, and a third does nothing.
    screentest::Record::Step const step =
        r.next_step < r.steps.size() ? r.steps[r.next_step] : screentest::Record::Step{false, false};
    // Goes on counting past the end of the script, so it tells how many advances were made.
    ++r.next_step;
    if (step.drew && handle->TargetSurface != nullptr)
        handle->TargetSurface->Fill_Rect(handle->SourceRect, r.movie_colour);
    finished = step.ended;
    return step.drew;
}

void __real_Movie_Destroy(VQHandle* handle) __asm__("__real__Z13Movie_DestroyP8VQHandle");
void __wrap_Movie_Destroy(VQHandle* handle) __asm__("__wrap__Z13Movie_DestroyP8VQHandle");
void __wrap_Movie_Destroy(VQHandle* handle) {
    if (!record().fake_movies) __real_Movie_Destroy(handle);
}

namespace screentest {

// A copy is noted twice: as a rectangle in `copies`, and as text among the calls, where its place
// in the order shows. The rectangle is the one the caller passed. The real copy follows with or
// without recording.
bool ScreenSurface::Blit_From(TRect<int> const& dst, Surface& source, TRect<int> const& src, bool trans,
                              bool second) {
    if (record().on) {
        copies.push_back(dst);
        Note("copy " + std::to_string(dst.X) + "," + std::to_string(dst.Y) + "," + std::to_string(dst.Width) +
             "," + std::to_string(dst.Height));
    }
    return BSurface::Blit_From(dst, source, src, trans, second);
}

namespace {

// The expansion's file cache keeps shape references to the folder of the case that read them.
void Drop_File_Cache() {
#if TV2_EDITION_QM
    // The shape references and the blocks go before the tree that holds them, and the root is
    // cleared last so that nothing reaches the destroyed tree.
    SHPFreeAll();
    CacheTree_Free_Blocks(FileCacheRoot);
    CacheTree_Destroy(FileCacheRoot);
    FileCacheRoot = nullptr;
#endif
}

} // namespace

void Stage::SetUp() {
    record().clear();
    Drop_File_Cache();
    tree = std::make_unique<tv2test::GameTree>(false, true);
    // The path code remembers folder listings; without this it could answer from those of the
    // previous case's folder.
    tv2port::paths_testing::forget_listings();
    // The globals are saved before any is replaced, for TearDown to put back.
    saved_dd = DirectDrawObject;
    saved_visible = VisibleSurface;
    saved_focus = GameInFocus;
    DirectDrawObject = &dd;
    GameInFocus = true;
    SurfacesRestored = false;
    // Sixteen bits a pixel with masks of 5, 6 and 5 bits. It is set before the surfaces are made
    // and before a case writes pictures or converts colours.
    DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
    visible = std::make_unique<ScreenSurface>(WIDTH, HEIGHT);
    visible->Fill(0);
    VisibleSurface = visible.get();
    HiddenSurface = new DSurface(WIDTH, HEIGHT, true);
    AlternateSurface = new DSurface(WIDTH, HEIGHT, true);
    HiddenSurface->Fill(0);
    AlternateSurface->Fill(0);
}

void Stage::TearDown() {
    // Clearing first turns recording off and drops the hooks, which may refer to a case's locals,
    // along with the pointers to surfaces deleted next.
    record().clear();
    delete HiddenSurface;
    HiddenSurface = nullptr;
    delete AlternateSurface;
    AlternateSurface = nullptr;
    VisibleSurface = saved_visible;
    visible.reset();
    // The fake is replaced only after the surfaces made over it are gone.
    DirectDrawObject = saved_dd;
    GameInFocus = saved_focus;
    SurfacesRestored = false;
    // The cache refers to files of this case's folder, so it is emptied while the folder still
    // exists.
    Drop_File_Cache();
    tree.reset();
    tv2port::paths_testing::forget_listings();
}

void Stage::Put(std::string const& name, std::vector<uint8_t> const& bytes) {
    tree->data_file(name, std::string(bytes.begin(), bytes.end()));
    // Comes after the write: a listing remembered earlier would not hold the new file.
    tv2port::paths_testing::forget_listings();
}

void Stage::Put_Font() {
    Put("FULLFNT3.SHP", fixtures::screen_font_shape());
    std::vector<uint8_t> palette = fixtures::palette_file(7);
    // A recognisable first entry: loading multiplies by four, so it shows up as 252, 0, 128 in the
    // game's palette.
    palette[0] = 63;
    palette[1] = 0;
    palette[2] = 32;
    Put("FULLFNT3.PAL", palette);
    Put("SIDEFNT3.PAL", palette);
}

void Stage::Put_Picture(std::string const& name, int width, int height, int colour) {
    BSurface picture(width, height, 2);
    picture.Fill(colour);
    // Working room for the encoder, cut to the real size below; a 320 x 200 picture gets 260096
    // bytes.
    std::vector<uint8_t> block(size_t(width) * size_t(height) * 4 + 4096);
    RAMFileClass file(block.data(), int(block.size()));
    Write_PCX_File(file, picture, nullptr);
    block.resize(size_t(file.Size()));
    Put(name, block);
}

void Stage::Put_Shape(std::string const& name, int frames, int width, int height) {
    std::vector<fixtures::ShapeFrame> list;
    for (int f = 0; f < frames; ++f) {
        fixtures::ShapeFrame frame;
        frame.width = width;
        frame.height = height;
        // Each frame has its own index, so a pixel tells which frame was drawn. Index 255 is
        // reached at frame 254; one more would wrap to 0.
        frame.pixels.assign(size_t(width) * size_t(height), uint8_t(1 + f));
        list.push_back(frame);
    }
    Put(name, fixtures::make_shape_file(width, height, list));
}

std::vector<int> Frames_Drawn(Surface const* surface) {
    std::vector<int> out;
    for (Drawn const& d : record().drawn)
        if (surface == nullptr || d.surface == surface) out.push_back(d.frame);
    return out;
}

// Without a filter, so its entries pair up with those of Frames_Drawn() called without a surface.
std::vector<unsigned> Flags_Drawn() {
    std::vector<unsigned> out;
    for (Drawn const& d : record().drawn) out.push_back(d.flags);
    return out;
}

} // namespace screentest
