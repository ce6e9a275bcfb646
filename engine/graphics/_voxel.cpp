// The voxel drawing's shared frame buffer, kept in the file of the voxel globals.
#include "graphics/staticbuffer.h"

StaticBufferClass VoxelStaticBuffer(4000000);
