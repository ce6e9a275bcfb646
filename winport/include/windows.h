// The Windows names the engine compiles against. Each topic header is written from what the
// engine uses; add a topic's header here when it lands.
#pragma once

#include "windef.h"
#include "winerror.h"
#include "errhandlingapi.h"
#include "handleapi.h"
#include "minwinbase.h"
#include "sysinfoapi.h"
#include "timezoneapi.h"
#include "profileapi.h"
#include "datetimeapi.h"
#include "timeapi.h"
#include "objidl.h"
