// The engine's frame and network timers, started when the engine's globals are built.
#include "foundation/timer.h"

CDTimerClass<SystemTimerClass> FrameTimer;
CDTimerClass<MillisecondSystemTimerClass> NetFrameTimer;
