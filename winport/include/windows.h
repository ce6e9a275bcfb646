// The Windows names the engine compiles against. Each topic header is written from what the
// engine uses; add a topic's header here when it lands.
#pragma once

#include "windef.h"
#include "synchapi.h"
#include "processthreadsapi.h"
#include "libloaderapi.h"
#include "winnls.h"
#include "stringapiset.h"
#include "memoryapi.h"
#include "winbase.h"
#include "ioapiset.h"
#include "commctrl.h"
#include "shlwapi.h"
#include "shellapi.h"
#include "winver.h"
