// The tactical view's alpha ring pointer, kept in the file of the alpha templates.
#include "graphics/zbuffer.h"

ABuffer* AlphaBuffer = nullptr;
