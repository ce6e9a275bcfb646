// Stand-ins of the audio engine until its subsystem is built.
#include <windows.h>

#include "foundation/standin.h"
#include "sound/audio.h"
