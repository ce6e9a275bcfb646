// The VQA player's choice of drawing functions and block decoders, and the placing of the image in
// its drawing target.
#include "movies/vqaplay.h"

#include <cstring>

// Connects a movie to its drawing functions and its target memory. The header's block size, colour
// mode and flags, with the caller's draw options, select function pointers kept in the handle.
// VQA_Configure_Buffer settles the target's size, allocates one when buffering is asked for
// without a caller's buffer, and passes it to VQA_Set_DrawBuffer, which works out where the image
// starts. The header and the handle's colour mode must be filled in first, since sizes and offsets
// come from them. A position that VQA_Set_DrawBuffer refuses leaves the drawer's earlier placing
// as it was.
int PageFlip_Nop(_VQAHandle*) {
    return VQAERR_NONE;
}

int VQA_Configure_Drawer(_VQAHandleP* vqap) {
    VQAHeaderType const& h = vqap->Header;
    _VQADrawer& drawer = vqap->Drawer;
    // Counts whole blocks: 320 pixels at 4 a block give 80. A zero block size gives no blocks
    // instead of a division by zero.
    drawer.BlocksPerRow = h.BlockWidth != 0 ? h.ImageWidth / h.BlockWidth : 0;
    drawer.BlocksPerColumn = h.BlockHeight != 0 ? h.ImageHeight / h.BlockHeight : 0;
    drawer.BlockCount = drawer.BlocksPerRow * drawer.BlocksPerColumn;
    // Both start as do-nothing decoders, so a block size or colour mode with no case below still
    // leaves pointers that can be called.
    vqap->UnVQ1 = UnVQ_Nop;
    vqap->UnVQ2 = UnVQ_Nop;
    uint32_t const options = vqap->Config.DrawOptions;
    if (options & VQACFGB_BUFFER) {
        vqap->DrawFrame = DrawFrame_MCGABuf;
        vqap->PageFlip = PageFlip_MCGABuf;
    } else {
        vqap->DrawFrame = DrawFrame_MCGA;
        vqap->PageFlip = PageFlip_MCGA;
    }
    bool const transparent = (h.Flags & VQAHDB_TRANSPARENT) != 0;
    bool const half = (options & VQACFGB_HALF) != 0;
    bool const key = (options & VQACFGB_KEY) != 0;
    // The port's first-pass drawers of colour modes 0 and 1 stand for the Windows-named ones,
    // which only the base edition carries.
    if (h.BlockWidth == 4 && h.BlockHeight == 4) {
        switch (h.ColorMode) {
        case 0:
            // An opaque movie keeps the do-nothing UnVQ2. With transparency, half size moves from
            // the first decoder to the second, where the key option wins over it.
            vqap->UnVQ1 = (half && !transparent) ? UnVQ1_C0_4x4_HALF : UnVQ1_C0_4x4;
            if (transparent) {
                vqap->UnVQ2 = key ? UnVQ2_C0_4x4_KEY : half ? UnVQ2_C0_4x4_TRANS_HALF : UnVQ2_C0_4x4_TRANS;
            }
            break;
        case 1:
            vqap->UnVQ1 = UnVQ1_C1_4x4;
            vqap->UnVQ2 = UnVQ2_C1_4x4;
            break;
        case 4:
            vqap->UnVQ1 = UnVQ1_C4_4x4;
            vqap->UnVQ2 = UnVQ2_C4_4x4;
            break;
        default:
            break;
        }
    } else if (h.BlockWidth == 4 && h.BlockHeight == 2) {
        switch (h.ColorMode) {
        case 0:
            vqap->UnVQ1 = UnVQ1_C0_4x2;
            if (transparent) vqap->UnVQ2 = key ? UnVQ2_C0_4x2_KEY : UnVQ2_C0_4x2_TRANS;
            break;
        case 4:
            vqap->UnVQ1 = UnVQ1_C4_4x2;
            vqap->UnVQ2 = UnVQ2_C4_4x2;
            break;
        default:
            break;
        }
    }
    return VQAERR_NONE;
}

int VQA_SetUnVQ(_VQAHandle* handle, UnVQFunc first, UnVQFunc second) {
    auto* vqap = static_cast<_VQAHandleP*>(handle);
    // Null brings back the do-nothing decoder, so the pointer stays callable.
    vqap->UnVQ1 = first != nullptr ? first : UnVQ_Nop;
    vqap->UnVQ2 = second != nullptr ? second : UnVQ_Nop;
    return VQAERR_NONE;
}

int VQA_Configure_Buffer(_VQAHandleP* vqap) {
    _VQAConfig const& config = vqap->Config;
    int width = config.TargetWidth, height = config.TargetHeight;
    // One -1 replaces both sizes. The position offset is added so the image still fits: 320x200 at
    // 10, 20 needs 330x220.
    if (width == -1 || height == -1) {
        width = vqap->Header.ImageWidth;
        height = vqap->Header.ImageHeight;
        if (config.DrawOptions & VQACFGB_POSITION) {
            width += vqap->Header.X;
            height += vqap->Header.Y;
        }
    }
    unsigned char* buffer = config.TargetBuffer;
    if (buffer == nullptr) {
        if (!(config.DrawOptions & VQACFGB_BUFFER)) return VQAERR_NOBUFFER;
        int64_t bytes = int64_t(width) * height;
        if (vqap->ColorMode == 1 || vqap->ColorMode == 4) bytes *= 2;
        // The sides are tested apart from the product, because two negative ones multiply to a
        // positive size.
        if (bytes <= 0 || width <= 0 || height <= 0) return VQAERR_NOMEM;
        buffer = static_cast<unsigned char*>(VQA_Alloc(vqap, bytes));
        if (buffer == nullptr) return VQAERR_NOMEM;
        std::memset(buffer, 0, size_t(bytes));
        vqap->OwnTarget = buffer;
        vqap->OwnTargetWidth = width;
        vqap->OwnTargetHeight = height;
        vqap->PlayState |= VQAPLAYB_OWNTARGET;
    }
    VQA_Set_DrawBuffer(vqap, buffer, width, height, config.TargetX, config.TargetY);
    vqap->PlayState |= VQAPLAYB_TARGETSET;
    return VQAERR_NONE;
}

int VQA_Set_DrawBuffer(_VQAHandle* handle, unsigned char* buffer, int width, int height, int x, int y) {
    auto* vqap = static_cast<_VQAHandleP*>(handle);
    VQAHeaderType const& h = vqap->Header;
    uint32_t const options = vqap->Config.DrawOptions;
    bool const half = (options & VQACFGB_HALF) != 0;
    if (width == 0) width = h.ImageWidth;
    if (height == 0) height = h.ImageHeight;
    // Two negative coordinates ask for automatic placing; one alone is handled as a given
    // position.
    if (x < 0 && y < 0) {
        if (options & VQACFGB_POSITION) {
            x = half ? h.X / 2 : h.X;
            y = half ? h.Y / 2 : h.Y;
        } else {
            // Unsigned, as the Windows player computed it: a target narrower than the image puts
            // the image far to the right, where the range test below refuses it.
            unsigned const image_width = half ? h.ImageWidth / 2u : h.ImageWidth;
            unsigned const image_height = half ? h.ImageHeight / 2u : h.ImageHeight;
            x = int((unsigned(width) - image_width) / 2u);
            y = int((unsigned(height) - image_height) / 2u);
        }
    } else {
        if (half) {
            x /= 2;
            y /= 2;
        }
        // Mirrors the position from another corner: x 100 in a width of 640 becomes 540. With both
        // origin bits set, y alone is mirrored.
        switch (options & VQACFGB_ORIGIN_MASK) {
        case VQACFGB_ORIGIN_BR:
            x = width - x;
            y = height - y;
            break;
        case VQACFGB_ORIGIN_MASK:
            y = height - y;
            break;
        default:
            break;
        }
        if (x < 0) return VQAERR_POSITION;
    }
    if (y < 0 || x >= width || y >= height) return VQAERR_POSITION;
    if (vqap->ColorMode == 1 || vqap->ColorMode == 4) {
        // Doubling after the range test turns the offset into bytes for two-byte pixels: 10, 5 in
        // a width of 640 gives 10 * 640 + 20 = 6420, twice the pixel offset 3210.
        x *= 2;
        y *= 2;
    }
    _VQADrawer& drawer = vqap->Drawer;
    drawer.TargetWidth = width;
    drawer.TargetHeight = height;
    drawer.ImageX = x;
    drawer.ImageY = y;
    drawer.ImageOffset = int32_t(int64_t(y) * width + x);
    // Null keeps the present buffer and changes just its size and placing.
    if (buffer != nullptr) {
        drawer.Target = buffer;
        vqap->Target = buffer;
    }
    vqap->PlayState |= VQAPLAYB_TARGETSET;
    return VQAERR_NONE;
}
