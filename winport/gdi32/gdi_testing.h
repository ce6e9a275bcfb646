// A record of the drawing calls on the device context, for suites that check what a window
// draws; off unless a suite switches it on.
#pragma once

#include <string>
#include <vector>

#include "wingdi.h"

namespace tv2port::gdi_testing {

struct Call {
    enum Kind { background, text_colour, text_out, background_mode } kind;
    // The colour, or for background_mode the mode.
    COLORREF colour = 0;
    int x = 0, y = 0;
    std::string text;
};

// Switching on or off forgets what was recorded.
void record_calls(bool on);
std::vector<Call> const& calls();

} // namespace tv2port::gdi_testing
