// What the screens' window program shows and when: its screen, the frames it takes shots of,
// and the areas of its animations, shared by the program and the suite that checks its shots.
#pragma once

namespace screenwindow {

constexpr int WIDTH = 640, HEIGHT = 400;
// Frames are counted from 1, the full redraw's; shots are taken after these.
constexpr int SHOT_FRAMES[] = {1, 9, 10, 40};

struct Area {
    char const* name;
    int x, y, w, h;
};
// The picture, the looping shape, the fade and the text box.
constexpr Area AREAS[] = {
    {"picture", 0, 0, WIDTH, HEIGHT},
    {"spin", 100, 100, 48, 48},
    {"grow", 420, 70, 64, 64},
    {"text", 40, 250, 560, 80},
};

} // namespace screenwindow
