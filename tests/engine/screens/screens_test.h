// The screens suite's stage: surfaces over a fake DirectDraw, a game folder for the screens'
// files, the fake clock, and the recorders of the calls the suite wraps at the link.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/point.h"
#include "graphics/bsurface.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_tree.h"

class Surface;
class DSurface;
struct SHPStruct;

namespace screentest {

// One shape drawn through Draw_Shape.
struct Drawn {
    Surface* surface;
    SHPStruct const* shape;
    int frame;
    Point2D at;
    unsigned flags;
};

struct Record {
    bool on = false;
    // "Call_Back", "Wait_Blit", "pump", "Sleep(n)", and what the suite's own code adds.
    std::vector<std::string> calls;
    std::vector<Drawn> drawn;
    std::vector<std::string> debug_lines;
    std::vector<std::pair<std::string, int>> sounds;
    // The movie front's answers while fake movies are on: per advance, a frame drawn and the end.
    bool fake_movies = false;
    struct Step {
        bool drew;
        bool ended;
    };
    std::vector<Step> steps;
    size_t next_step = 0;
    int movie_colour = 0x1234;
    int movie_creates = 0;
    // Runs after each recorded pump and sleep.
    std::function<void()> after_pump;
    // The pump also delivers what is queued: a dialog of the stack waits for its own paint.
    bool delivers = false;
    std::function<void()> after_sleep;
    // Runs after each recorded Call_Back: a screen's script puts the player's input there.
    std::function<void()> after_call_back;

    void clear() { *this = Record{}; }
};
Record& record();

// The visible surface of the stage: notes every copy onto it as "copy x,y,w,h".
class ScreenSurface : public BSurface {
public:
    ScreenSurface(int width, int height) : BSurface(width, height, 2) {}
    using BSurface::Blit_From;
    bool Blit_From(TRect<int> const& dst, Surface& source, TRect<int> const& src, bool trans,
                   bool second) override;
    std::vector<TRect<int>> copies;
};

// The screen's size in the suite's stage.
constexpr int WIDTH = 320, HEIGHT = 200;

class Stage : public testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // A file in the game folder, seen at once.
    void Put(std::string const& name, std::vector<uint8_t> const& bytes);
    // The generated font and its two palettes; 63, 0, 32 as the first colour of both.
    void Put_Font();
    // A 16-bit picture of that size, every pixel `colour`, as a PCX file.
    void Put_Picture(std::string const& name, int width, int height, int colour);
    // A shape file of `frames` solid frames of that size at (0, 0) in index 1 + frame.
    void Put_Shape(std::string const& name, int frames, int width, int height);

    tv2test::FakeClock clock;
    std::unique_ptr<tv2test::GameTree> tree;
    gfxtest::FakeDirectDraw dd;
    std::unique_ptr<ScreenSurface> visible;

private:
    IDirectDraw* saved_dd = nullptr;
    Surface* saved_visible = nullptr;
    bool saved_focus = false;
};

// The drawn frames, in order, of the draws on `surface` (any when null).
std::vector<int> Frames_Drawn(Surface const* surface = nullptr);
std::vector<unsigned> Flags_Drawn();

} // namespace screentest
