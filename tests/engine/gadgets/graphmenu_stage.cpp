// The graphic menu cases' stage and the recorders of the calls they wrap at the link.
#include "tests/engine/gadgets/graphmenu_stage.h"

#include <windows.h>

#include "display/bkmous.h"
#include "files/ramfile.h"
#include "foundation/globals.h"
#include "frontend/winstub.h"
#include "game/init.h"
#include "gadgets/graphmenu.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/pcx.h"
#include "graphics/videomode.h"
#include "movies/movie.h"
#include "sound/theme.h"
#include "tests/fixtures/palette_files.h"
#include "tests/fixtures/shape_files.h"
#include "winport/core/paths.h"
#include "winport/user32/input.h"

#if TV2_EDITION_QM
#include "files/shpref.h"
#endif

namespace graphmenu_stage {

// Lets a graphic menu run to its end with scripted input, a fake clock and fake movies. SetUp
// swaps the global cursor, surfaces, focus and DirectDraw object for the stage's own; Present
// gives the script to the cursor and calls the menu's Presentation, whose reads of the mouse play
// the steps. The wrapped functions at the end share this one record with the cases: while its `on`
// flag is set they note or replace the calls, otherwise they pass them to the real functions.
// TearDown clears the record, which also switches the recording off.
Record& record() {
    static Record r;
    return r;
}

namespace {
// Points at the running case's clock, so that the free function wrapping Call_Back can reach it.
// TearDown nulls it because the clock is a member of the fixture and ends with it.
tv2test::FakeClock* menu_clock = nullptr;
} // namespace

// Each read of the mouse is one pass of the menu's loop: the next step happens there.
class ScriptCursor : public BKMouseClass {
public:
    ScriptCursor() : BKMouseClass(nullptr, nullptr) {}
    Point2D Get_Mouse_Point() const override {
        // The overridden method is const, yet each read has to move the script on and update the
        // cursor's own position.
        auto* self = const_cast<ScriptCursor*>(this);
        // Called before the step is played, with that step's index. It is also called when the
        // steps are used up, with an index equal to their number, so a callback must not index the
        // steps blindly.
        if (look) look(next);
        // A script that does not end the menu closes the application here, which keeps the menu's
        // loop from running on; the mouse stays where the last step left it.
        if (next >= steps.size()) {
            ReadyToQuit = 1;
            return Point2D{MouseX, MouseY};
        }
        Step const& step = steps[self->next++];
        self->MouseX = step.x;
        self->MouseY = step.y;
        if (step.quit) ReadyToQuit = 1;
        if (step.key != 0 && Keyboard != nullptr) {
            // Ctrl is held only while the key is put in the buffer, so the modifier has to be
            // taken at that moment, not when the menu reads the key.
            if (step.ctrl) tv2port::set_key_state(VK_CONTROL, true);
            // CLICK goes in as a mouse press at the step's point, with no release after it; other
            // codes go in as key presses.
            if (step.key == CLICK)
                Keyboard->Put_Mouse_Message(step.key, step.x, step.y, false);
            else
                Keyboard->Put_Key_Message(step.key, false);
            tv2port::set_key_state(VK_CONTROL, false);
        }
        return Point2D{step.x, step.y};
    }
    std::vector<Step> steps;
    mutable size_t next = 0;
    std::function<void(size_t)> look;
};

void MenuStage::SetUp() {
    gadget_stage::Stage::SetUp();
    // The base stage has made a plain cursor. It is replaced by the scripted one, and `cursor`
    // must point to the new object because the base TearDown deletes through it; `script` is a
    // second pointer that owns nothing.
    delete cursor;
    script = new ScriptCursor;
    cursor = script;
    MouseCursor = cursor;
    record().clear();
    // Must follow clear(), which assigns a fresh Record and so turns `on` off.
    record().on = true;
    menu_clock = &clock;
#if TV2_EDITION_QM
    SHPFreeAll();
#endif
    tree = std::make_unique<tv2test::GameTree>(false, true);
    // The path code keeps folder listings, so they are dropped whenever the game folder changes,
    // here and after each Put.
    tv2port::paths_testing::forget_listings();
    saved_dd = DirectDrawObject;
    saved_visible = VisibleSurface;
    saved_focus = GameInFocus;
    DirectDrawObject = &dd;
    GameInFocus = true;
    ReadyToQuit = 0;
    SurfacesRestored = false;
    // 16 bits a pixel, split 5-6-5 by the masks, set before the DSurface objects below are made.
    DSurface::Set_Pixel_Format(DSurfacePixelFormat{32, 0x40, 0, 16, 0xF800, 0x07E0, 0x001F, 0});
    visible = std::make_unique<BSurface>(WIDTH, HEIGHT, 2);
    // The three surfaces start with different non-zero fills, so a case can tell a surface that
    // was blacked from one that was not touched.
    visible->Fill(0x1111);
    VisibleSurface = visible.get();
    HiddenSurface = new DSurface(WIDTH, HEIGHT, true);
    AlternateSurface = new DSurface(WIDTH, HEIGHT, true);
    HiddenSurface->Fill(0x2222);
    AlternateSurface->Fill(0x3333);
}

void MenuStage::TearDown() {
    // From here on the wrapped calls reach the real functions again.
    record().clear();
    menu_clock = nullptr;
    delete HiddenSurface;
    HiddenSurface = nullptr;
    delete AlternateSurface;
    AlternateSurface = nullptr;
    // The global goes back before the surface it points to is freed.
    VisibleSurface = saved_visible;
    visible.reset();
    DirectDrawObject = saved_dd;
    GameInFocus = saved_focus;
    ReadyToQuit = 0;
    SurfacesRestored = false;
#if TV2_EDITION_QM
    SHPFreeAll();
#endif
    tree.reset();
    tv2port::paths_testing::forget_listings();
    gadget_stage::Stage::TearDown();
}

void MenuStage::Put(std::string const& name, std::string const& bytes) {
    tree->data_file(name, bytes);
    tv2port::paths_testing::forget_listings();
}

void MenuStage::Put_Picture(std::string const& name, int width, int height, int colour) {
    BSurface picture(width, height, 2);
    picture.Fill(colour);
    // The buffer is larger than the picture needs, 484096 bytes for 400 x 300; only the first
    // Size() bytes, those written, become the file.
    std::vector<uint8_t> block(size_t(width) * size_t(height) * 4 + 4096);
    RAMFileClass file(block.data(), int(block.size()));
    Write_PCX_File(file, picture, nullptr);
    Put(name, std::string(block.begin(), block.begin() + file.Size()));
}

void MenuStage::Put_Shape(std::string const& name, int width, int height) {
    fixtures::ShapeFrame frame;
    frame.width = width;
    frame.height = height;
    // One frame with each pixel set to palette index 1.
    frame.pixels.assign(size_t(width) * size_t(height), 1);
    std::vector<uint8_t> const bytes = fixtures::make_shape_file(width, height, {frame});
    Put(name, std::string(bytes.begin(), bytes.end()));
}

void MenuStage::Put_Palette(std::string const& name) {
    std::vector<uint8_t> const bytes = fixtures::palette_file(3);
    Put(name, std::string(bytes.begin(), bytes.end()));
}

int MenuStage::Present(GraphicMenu& menu, std::vector<Step> const& steps,
                       std::function<void(size_t)> const& look) {
    script->steps = steps;
    // Starting again from step 0 lets one case present several menus on the same stage.
    script->next = 0;
    script->look = look;
    int const result = menu.Presentation();
    // The callback often refers to locals of the case, while the cursor lives until TearDown, so
    // it is dropped as soon as the menu returns.
    script->look = nullptr;
    return result;
}

int MenuStage::Hidden_Pixel(int x, int y) const {
    return HiddenSurface->Get_Pixel(Point2D{x, y});
}

} // namespace graphmenu_stage

using graphmenu_stage::record;

extern "C" {
// With the linker's wrap option, calls to a symbol go to its __wrap_ name and the original is
// reached as __real_. The linker works on mangled names, so extern "C" is used to spell them out
// exactly.
void __real__Z9Call_Backv();
void __wrap__Z9Call_Backv() {
    // One engine tick (16 ms) a frame: the menu's waits end without sleeping.
    if (record().on && graphmenu_stage::menu_clock != nullptr) {
        graphmenu_stage::menu_clock->advance_ms(16);
        return;
    }
    __real__Z9Call_Backv();
}
void __real__Z23Windows_Message_Handlerv();
void __wrap__Z23Windows_Message_Handlerv() {
    // While a case records, no window messages are handled, so input comes from the script alone.
    if (!record().on) __real__Z23Windows_Message_Handlerv();
}
int __real__ZN9OwnerDraw13Release_MouseEv();
int __wrap__ZN9OwnerDraw13Release_MouseEv() {
    if (record().on) ++record().releases;
    return __real__ZN9OwnerDraw13Release_MouseEv();
}
ThemeType __real__ZNK10ThemeClass9From_NameEPKc(ThemeClass const* self, char const* name);
ThemeType __wrap__ZNK10ThemeClass9From_NameEPKc(ThemeClass const* self, char const* name) {
    // A null name is noted as an empty string, since a std::string cannot be built from null; the
    // real function still gets the null.
    if (record().on) record().theme_names.emplace_back(name != nullptr ? name : "");
    return __real__ZNK10ThemeClass9From_NameEPKc(self, name);
}
int __real__ZN10ThemeClass9Play_SongEi(ThemeClass* self, int theme);
int __wrap__ZN10ThemeClass9Play_SongEi(ThemeClass* self, int theme) {
    if (record().on) record().played.push_back(theme);
    return __real__ZN10ThemeClass9Play_SongEi(self, theme);
}
void __real__ZN10ThemeClass10Queue_SongEi(ThemeClass* self, int theme);
void __wrap__ZN10ThemeClass10Queue_SongEi(ThemeClass* self, int theme) {
    if (record().on) record().queued.push_back(theme);
    __real__ZN10ThemeClass10Queue_SongEi(self, theme);
}
}

// Movies are played by a fake front while a case runs: each lasts `movie_frames` frames.
VQHandle* __real_Movie_Create(char const* name, Surface* surface, TRect<int> source, TRect<int> dest,
                              int volume,
                              bool subtitled) __asm__("__real__Z12Movie_CreatePKcP7Surface5TRectIiES4_ib");
// This signature has C++ class types, so an asm label gives the function its mangled symbol in
// place of the extern "C" spelling used above.
VQHandle* __wrap_Movie_Create(char const* name, Surface* surface, TRect<int> source, TRect<int> dest,
                              int volume,
                              bool subtitled) __asm__("__wrap__Z12Movie_CreatePKcP7Surface5TRectIiES4_ib");
VQHandle* __wrap_Movie_Create(char const* name, Surface* surface, TRect<int> source, TRect<int> dest,
                              int volume, bool subtitled) {
    if (!record().on) return __real_Movie_Create(name, surface, source, dest, volume, subtitled);
    record().movies.emplace_back(name != nullptr ? name : "");
    auto* handle = new VQHandle;
    handle->TargetSurface = surface;
    handle->SourceRect = source;
    handle->DestRect = dest;
    handle->IsOpen = true;
    handle->EndFrame = record().movie_frames;
    return handle;
}
bool __real_Movie_Advance_Frame(VQHandle* handle,
                                bool& finished) __asm__("__real__Z19Movie_Advance_FrameP8VQHandleRb");
bool __wrap_Movie_Advance_Frame(VQHandle* handle,
                                bool& finished) __asm__("__wrap__Z19Movie_Advance_FrameP8VQHandleRb");
bool __wrap_Movie_Advance_Frame(VQHandle* handle, bool& finished) {
    if (!record().on) return __real_Movie_Advance_Frame(handle, finished);
    ++handle->StartFrame;
    // StartFrame serves as the count of frames shown. With the default of 2 frames and a count
    // from 0, the first call goes on and the second finishes the movie.
    finished = handle->StartFrame >= handle->EndFrame;
    return true;
}
void __real_Movie_Destroy(VQHandle* handle) __asm__("__real__Z13Movie_DestroyP8VQHandle");
void __wrap_Movie_Destroy(VQHandle* handle) __asm__("__wrap__Z13Movie_DestroyP8VQHandle");
void __wrap_Movie_Destroy(VQHandle* handle) {
    if (!record().on) __real_Movie_Destroy(handle);
}
