// The sidebar's credits counter: the money shown, rolling towards the house's credits.
#pragma once

class CreditClass {
public:
    CreditClass() = default;

    // The credits the house has, and the figure shown.
    int Credits = 0;
    int Current = 0;
    bool IsToRedraw = false;
    bool IsUp = false;
    bool IsAudible = false;
    // Ticks until the shown figure moves again.
    int Countdown = 0;
};
