// Values that only the game executable holds, the same for both editions: each has the project's
// own value until the copy from the identified executable replaces it (winport/original).
#include "game/startup.h"

// The project's public key; the archives of the player's copy are read with the copy's own.
char Keys[224] = "[PublicKey]\n1=AigmYG1OShgRzQd+LpvMGpFdJBo2IOxfGg7ICnP9Il0MioUFOAa9CV2N\n";
// No hidden switch is known for this program.
bool const HiddenSwitchKnown = false;
uint32_t const HiddenSwitchDigest = 0;
// Ticks between two probe rounds of an internet game: 19.2 s.
int ProbeDelay = 1200;
// The sidebar's width in pixels.
int SidebarWidth = 168;
