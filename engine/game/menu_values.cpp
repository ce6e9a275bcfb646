// The front end's values that only the game executable holds: the menus' template numbers, the
// hidden words, the campaign start names, the difficulty labels and the trailer movie. Each has
// the project's own value until the identified executable's copy replaces it.
#include "game/menus.h"

#include "foundation/globals.h"
#include "frontend/options.h"
#include "originalglobals.h"

int MenuTemplates[TEMPLATE_COUNT] = {226, 256, 257, 297, 148, 212};
TV2_ORIGINAL_GLOBAL(MenuTemplates, sizeof MenuTemplates, 0)

char const* Difficulty_Labels[3] = {"GUI:Easy", "GUI:Normal", "GUI:Hard"};

char TrailerMovieName[16] = "TRAILER";
TV2_ORIGINAL_GLOBAL(TrailerMovieName, sizeof TrailerMovieName, 0)

// The hidden words: the base edition's are the project's own, of the lengths the base's have;
// the expansion's are read from its executable and match nothing until then.
#if TV2_EDITION_QM
char CheatWords[CHEAT_ENTRIES][16] = {};
TV2_ORIGINAL_GLOBAL(CheatWords, sizeof CheatWords, 0)
#else
char CheatWords[CHEAT_ENTRIES][16] = {"ZORBL", "QUINTAR", "VELMO", "DRAXEN"};
#endif

CheatEntryType CheatEntries[CHEAT_ENTRIES] = {
    {&VisceroidsAsSnoBees, CheatWords[0], "snobees", false},
    {&Just4Fun, CheatWords[1], "fun", false},
    {&Options.AllowHiResModes, CheatWords[2], "hires", false},
    {&Debug_IngameModeChange, CheatWords[3], "modes", true},
};
