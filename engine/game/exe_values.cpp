// Values that only the game executable holds, the same for both editions: each has the project's
// own value until the identified executable's copy replaces it (the tables in winport/original).
#include "game/startup.h"

// The project's public key; the archives of the player's copy are read with the copy's own.
char Keys[224] = "[PublicKey]\n1=AigmYG1OShgRzQd+LpvMGpFdJBo2IOxfGg7ICnP9Il0MioUFOAa9CV2N\n";
// No hidden switch is known for this program.
uint32_t HiddenSwitchDigest = 0;
// Ticks between two probe rounds of an internet game: 19.2 s.
int ProbeDelay = 1200;
// The sidebar's width in pixels.
int SidebarWidth = 168;
