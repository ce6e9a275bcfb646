// The Windows names the engine compiles against. Each topic header is written from what the
// engine uses; add a topic's header here when it lands.
#pragma once

#include "windef.h"
#include "winerror.h"
#include "errhandlingapi.h"
#include "handleapi.h"
#include "minwinbase.h"
#include "fileapi.h"
#include "processenv.h"
#include "winbase.h"
