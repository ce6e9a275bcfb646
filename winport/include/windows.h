// The Windows names the engine compiles against. Each topic header is written from what the
// engine uses; add a topic's header here when it lands.
#pragma once

#include "windef.h"
#include "objidl.h"
