// What the owner-draw window program shows: its screen, its dialog's template number, and the
// shots it takes, shared by the program and the suite that checks them.
#pragma once

namespace ownerdrawwindow {

constexpr int WIDTH = 400, HEIGHT = 300;
// Not a dialog of the game's tables, so every lookup gives its default and the art is plain.
constexpr unsigned DIALOG_ID = 4001;
// The dialog painted, the tooltip shown over it, and the tooltip ended.
constexpr char const* SHOTS[] = {"open", "tip", "closed"};

} // namespace ownerdrawwindow
