// The engine's one millisecond timer.
#include "foundation/milsectmr.h"

MillisecondTimerClass MillisecondTimer;
