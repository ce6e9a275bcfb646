// What the owner-drawn controls window program shows and does, shared by the program and the
// suite that checks it: its screen, its dialog's template number, its controls and its shots.
#pragma once

namespace controlswindow {

constexpr int WIDTH = 400, HEIGHT = 300;
// Not a dialog of the game's tables, so every lookup gives its default and the art is plain.
constexpr unsigned DIALOG_ID = 4003;
enum Control { FIELD = 30, PUSH, RADIO_A, RADIO_B, CHECK, GROUP, TYPED, SLIDER, BAR, TABS };
constexpr int STEP = 10, BAR_POSITION = 60;
// At rest with the caption fully typed; after "abc" typed into the field; after a click on the
// check box; after the slider's thumb dragged.
constexpr char const* SHOTS[] = {"rest", "typed", "checked", "slid"};

} // namespace controlswindow
