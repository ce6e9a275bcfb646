// Values that only the game executable holds, the same for both editions: each has the project's
// own value until the identified executable's copy replaces it (its address in the edition's table in
// winport/original).
#include "game/startup.h"

#include "originalglobals.h"

// The project's public key; the archives of the player's copy are read with the copy's own.
char Keys[224] = "[PublicKey]\n1=AigmYG1OShgRzQd+LpvMGpFdJBo2IOxfGg7ICnP9Il0MioUFOAa9CV2N\n";
TV2_ORIGINAL_GLOBAL(Keys, sizeof Keys, 0)
// No hidden switch is known for this program.
uint32_t HiddenSwitchDigest = 0;
TV2_ORIGINAL_GLOBAL(HiddenSwitchDigest, 4, 0)
// Ticks between two probe rounds of an internet game: 19.2 s.
int ProbeDelay = 1200;
#if TV2_EDITION_QM
TV2_ORIGINAL_GLOBAL(ProbeDelay, 4, 0)
#endif
// The sidebar's width in pixels.
int SidebarWidth = 168;
TV2_ORIGINAL_GLOBAL(SidebarWidth, 4, 0)
