// The engine's frame, network and tick timers, started when the engine's globals are built.
#include "foundation/timer.h"

CDTimerClass<SystemTimerClass> FrameTimer;
CDTimerClass<MillisecondSystemTimerClass> NetFrameTimer;
TTimerClass<SystemTimerClass> TickCount;
