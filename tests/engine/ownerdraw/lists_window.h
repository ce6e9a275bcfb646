// What the owner-drawn lists window program shows and does, shared by the program and the suite
// that checks it: its screen, its dialog's template number, its controls and its shots.
#pragma once

namespace listswindow {

constexpr int WIDTH = 400, HEIGHT = 300;
// Not a dialog of the game's tables, so every lookup gives its default and the art is plain.
constexpr unsigned DIALOG_ID = 4002;
constexpr int LIST = 20, COMBO = 21;
constexpr int ROWS = 30, COLOURED_ROW = 4, COLOURS = 8, CHOSEN = 3;
// At rest; after a click on the bar's down arrow; after the thumb dragged to the bottom; with the
// combo's list open over the list; after a click on its row 3.
constexpr char const* SHOTS[] = {"rest", "stepped", "dragged", "dropped", "chosen"};

} // namespace listswindow
