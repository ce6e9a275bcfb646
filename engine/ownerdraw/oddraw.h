// The owner-draw layer's pixel kit: the channel masks of the screen's 16-bit format and the blend
// of two pixels through them.
#pragma once

// One channel of a 16-bit pixel each, built by ODInitMasks from the display's format.
extern unsigned short ODRComponentMask;
extern unsigned short ODGComponentMask;
extern unsigned short ODBComponentMask;

// 255 put into each channel's place with the display's shifts.
void ODInitMasks();

namespace OwnerDraw {
#if !TV2_EDITION_QM
// The base edition's names of the masks.
inline unsigned short& Red_Mask = ODRComponentMask;
inline unsigned short& Green_Mask = ODGComponentMask;
inline unsigned short& Blue_Mask = ODBComponentMask;
#endif

// Each channel of `new_pixel` weighted `weight` of 255 against that of `old_pixel`, shifted down by
// 8 bits and kept to the channel: a channel at its maximum ends one step lower.
unsigned short Blend_Color(unsigned short old_pixel, unsigned short new_pixel, int weight);
} // namespace OwnerDraw
