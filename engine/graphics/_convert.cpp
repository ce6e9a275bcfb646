// The drawers shared by the game's drawing code, made at start-up from the palettes.
#include "graphics/convert.h"

ConvertClass* TerrainDrawer = nullptr;
ConvertClass* AnimDrawer = nullptr;
ConvertClass* NormalDrawer = nullptr;
ConvertClass* VoxelDrawer = nullptr;
ConvertClass* CameoDrawer = nullptr;
ConvertClass* MouseDrawer = nullptr;
ConvertClass* VerditeDrawer = nullptr;
