// What the option dialogs' suite puts behind the routines it wraps at the link (optdlg_wraps.cpp).
#pragma once

#include <windows.h>

#include <string>
#include <utility>
#include <vector>

namespace optdlg_fakes {

struct Fakes {
    bool modes_on = false;
    std::vector<std::pair<int, int>> modes;
    std::pair<int, int> asked_max{0, 0};
    bool video_on = false;
    bool video_fails = false;
    int render_scale = 1;
    bool cards_on = false;
    std::vector<std::string> cards;
    bool boxes_on = false;
    // Each box's text and its button, joined by "|".
    std::vector<std::u16string> boxes;
    bool music_on = false;
    bool audio = false;
    bool drawers_on = false;
    int cell_drawer_rebuilds = 0;
    bool debug_on = false;
    std::vector<std::string> debug_lines;
    bool enh_on = false;
    bool slides = false;
    std::vector<int> committed;
    std::vector<int> pending;
    // The dialogs keep the platform's own controls, as the option screens' cases read them back
    // (the owner-drawn controls have suites of their own).
    bool plain_controls = false;
    // The calls of the music, the beep, the video mode, the slide and the enhancement session.
    std::vector<std::string> calls;
};

Fakes& fakes();

} // namespace optdlg_fakes
