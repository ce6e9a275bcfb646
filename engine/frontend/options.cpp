// The player's settings as the game logic reads them: delays scaled to the game speed.
#include "frontend/options.h"

// Short delays come from a table, since a proportional rule would round them to nothing at the
// fast speeds; the rows are delays 1 to 4, the columns the game speeds 0 to 7.
int OptionsClass::Normalize_Delay(int delay) const {
    static int const adjust[4][8] = {
        {2, 2, 1, 1, 1, 1, 1, 1},
        {3, 3, 3, 2, 2, 2, 1, 1},
        {5, 4, 4, 3, 3, 2, 2, 1},
        {7, 6, 5, 4, 4, 4, 3, 2},
    };
    if (delay == 0) return 0;
    int const speed = GameSpeed < 0 ? 0 : (GameSpeed > 7 ? 7 : GameSpeed);
    if (delay >= 1 && delay <= 4) return adjust[delay - 1][speed];
    return int((long long)delay * 8 / (speed + 1));
}
