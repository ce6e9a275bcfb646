// The graphic menu cases' stage: surfaces over a fake DirectDraw, a game folder for the menu's
// files, the fake clock moved one engine tick a frame, a cursor that plays the case's script one
// step each time the menu reads the mouse, and the recorders of the calls wrapped at the link.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/engine/gadgets/gadget_fixture.h"
#include "tests/engine/graphics/ddraw_fakes.h"
#include "tests/fixtures/fake_clock.h"
#include "tests/fixtures/game_tree.h"

class GraphicMenu;

namespace graphmenu_stage {

struct Record {
    bool on = false;
    std::vector<std::string> theme_names;
    std::vector<int> played;
    std::vector<int> queued;
    int releases = 0;
    std::vector<std::string> movies;
    // Frames of each fake movie before it ends.
    int movie_frames = 2;
    void clear() { *this = Record{}; }
};
Record& record();

// One step of a case: where the mouse is, then the event put in the buffer (0: none) with Ctrl
// held or not, or the application closing.
struct Step {
    int x = -1;
    int y = -1;
    unsigned short key = 0;
    bool ctrl = false;
    bool quit = false;
};
constexpr unsigned short CLICK = 1, ENTER = 13;

class ScriptCursor;

class MenuStage : public gadget_stage::Stage {
public:
    enum { WIDTH = 800, HEIGHT = 600 };
    void SetUp() override;
    void TearDown() override;

    void Put(std::string const& name, std::string const& bytes);
    // A 16-bit picture of that size, every pixel `colour`, as a PCX file.
    void Put_Picture(std::string const& name, int width, int height, int colour);
    void Put_Shape(std::string const& name, int width, int height);
    void Put_Palette(std::string const& name);
    // Runs the menu over the steps; the application closes once they are used up. Before each
    // step, `look` sees the menu as the step before left it.
    int Present(GraphicMenu& menu, std::vector<Step> const& steps,
                std::function<void(size_t step)> const& look = nullptr);
    int Hidden_Pixel(int x, int y) const;

    tv2test::FakeClock clock;
    std::unique_ptr<tv2test::GameTree> tree;
    gfxtest::FakeDirectDraw dd;
    std::unique_ptr<class BSurface> visible;
    ScriptCursor* script = nullptr;

private:
    IDirectDraw* saved_dd = nullptr;
    Surface* saved_visible = nullptr;
    bool saved_focus = false;
};

} // namespace graphmenu_stage
