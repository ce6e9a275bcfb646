// A line of text the owner keeps alive, drawn over the battlefield; it can be hidden or typed out
// one character per 16 ms with a typing sound. The message list's lines and edit line are these.
#pragma once

#include "gadgets/gadget.h"

class TextLabelClass : public GadgetClass {
public:
    // A 1 x 1 gadget that takes no input.
    TextLabelClass(unsigned short* text, int x, int y, int color_scheme, unsigned flags);

    bool Draw_Me(bool forced) override;
    // Stores the pointer only; no redraw is flagged.
    virtual void Set_Text(unsigned short* text);

    // Kept for the owner: the message list's expiry time and message id.
    int UserValue1 = 0;
    int UserValue2 = 0;
    unsigned TextFlags;
    unsigned short* Text;
    int ColorIndex;
    // -1: the text may run to the surface's right edge.
    int MaxPixelWidth = -1;
    int ScrollOffset = 0;
    bool IsHidden = false;
    bool IsTypedOut = false;
    int TypedCount = 0;
    unsigned TypedTick = 0;
};
