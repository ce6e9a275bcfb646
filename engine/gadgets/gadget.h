// The dialog controls' shared state, as far as the start-up sets it: the colour scheme they draw in.
#pragma once

class GadgetClass {
public:
    // The name of the colour scheme dialog controls draw with.
    static char const* CurrentColorScheme;
};
