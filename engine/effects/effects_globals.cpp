// The file-scope state of the effect files whose classes come later: object lists, precomputed
// tables that start zero and are filled on first use, the relighting pass and the wind tables.
#include "effects/interpal.h"
#include "effects/ionblast.h"
#include "effects/lightsrc.h"
#include "effects/linetrail.h"
#include "effects/spotlight.h"
#include "effects/worldfx.h"

#if TV2_EDITION_QM
// chrono
int ChronoScreenEffect::Status = ChronoScreenEffect::IDLE;
int ChronoScreenEffect::FramesLeft = 0;
int ChronoScreenEffect::TotalFrames = 0;
DSurface* ChronoScreenEffect::Snapshot = nullptr;
Surface* ChronoScreenEffect::SavedSurface = nullptr;
bool ChronoScreenEffect::IsRendering = false;
bool ChronoScreenEffect::InputWasLocked = false;
float ChronoScreenEffect::Twist = 0.0f;
float ChronoScreenEffect::TwistSpeed = 0.0f;
AudioController ChronoScreenEffect::Sound = {};
#endif

// interpal
bool InterpolationPaletteChanged = false;
unsigned char PaletteInterpolationTable[65536];
PaletteClass* InterpolationPalette = nullptr;
int CopyType = 0;

// ionblast
DynamicVectorClass<IonBlastClass*> IonBlastClass::IonBlasts;
int SpiralIndexToSurfaceLUT[289];
int BlastSurfaceStride = 0;
Surface* BlastSurfaces[80];
#if TV2_EDITION_QM
double WaveSpeed = 569 * 0.0125;
#endif

// laser
DynamicVectorClass<LaserDrawClass*> LaserDrawClass::LaserDraws;

// link2
DynamicVectorClass<LineTrail*> LineTrailArray;

// ovrlight
DynamicVectorClass<SpotLightClass*> SpotLights;
int SpotLightColorMode = -1;
void* SpotLightMMXBuffer = nullptr;
Surface* SpotLightSurfaces[74];
bool SpotLightSurfacesMade = false;
