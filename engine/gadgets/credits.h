// The sidebar's credits counter: the money shown, rolling towards the house's credits with its
// tick sounds; for the expansion's observer, the game's elapsed time.
#pragma once

class CreditClass {
public:
    CreditClass() = default;

    // Once a tick: one step towards the player's money; forced, straight to it without a sound.
    void AI(bool forced);
    // Prints the amount on the credits tab when forced or flagged, with the pending tick sound.
    void Graphic_Logic(bool forced);

    // The step a shown amount takes towards the credits: an eighth of the difference, at least 1
    // and at most 143, with the difference's sign.
    static int Step(int difference);
    // The observer's clock: hours, minutes and seconds of the shown seconds, at most 99:59:59.
    static void Split_Clock(int seconds, int& hours, int& minutes, int& rest);

    // The credits the house has (never negative), and the figure shown.
    int Credits = 0;
    int Current = 0;
    bool IsToRedraw = false;
    bool IsUp = false;
    bool IsAudible = false;
    // Not read by the counter.
    int Countdown = 0;
};
