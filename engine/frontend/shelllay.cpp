// The shell's screen areas, the frame's layout for a screen size and its drawing.
#include "files/hxfile.h"
#include "foundation/globals.h"
#include "frontend/artsets.h"
#include "frontend/options.h"
#include "frontend/shell.h"
#include "frontend/shelldlg.h"
#include "graphics/bsurface.h"
#include "graphics/convert.h"
#include "graphics/palette.h"
#include "graphics/pcx.h"
#include "graphics/shape.h"
#include "graphics/surface.h"
#include "graphics/videomode.h"
#include "ownerdraw/layout.h"

// The sidebar's column is 168 pixels wide and the command bar 32 high.
TRect<int> Get_Title_Screen_Area() {
    // The sidebar takes 168 pixels on the left unless the option or Debug_Map puts it on the
    // right, so the view starts at 168 or at 0.
    int const x = Options.SidebarOnRight || Debug_Map ? 0 : 168;
    // The size is the same for either side: a visible area of 800 x 600 leaves a view of 632 x
    // 568.
    return TRect<int>(x, 0, VisibleRect.Width - 168, VisibleRect.Height - 32);
}

namespace {

// Readers may look at a rectangle before any layout: each points at an empty one until then.
TRect<int> NoRect[8];
// Layout_Interface_Art writes here and then turns the public pointers to it, so the empty set
// above is never overwritten by a layout.
TRect<int> LaidOut[8];

ShapeFlags_Type const FRAME_FLAGS = ShapeFlags_Type(0x400);

// A negative size counts as none.
int Frame_Width(ShapeSet const* shape) {
    // Missing art measures as zero, so a layout made without it gives empty rectangles instead of
    // reading through a null pointer.
    return shape != nullptr && shape->Width > 0 ? shape->Width : 0;
}

int Frame_Height(ShapeSet const* shape) {
    return shape != nullptr && shape->Height > 0 ? shape->Height : 0;
}

#if TV2_EDITION_QM
// The bound is inclusive here: a width of 1024 has a margin, and 1023 still starts at the screen's
// edge.
bool Horizontal_Margin(int width) {
    return width >= 1024;
}
bool Vertical_Margin(int height) {
    return height >= 768;
}
#else
// The bound is exclusive here: a width of 800 has no margin and 801 counts as having one, though
// (801 - 800) / 2 still rounds to 0.
bool Horizontal_Margin(int width) {
    return width > 800;
}
bool Vertical_Margin(int height) {
    return height > 600;
}
#endif

// A null drawer with its shape present skips the shape.
void Draw_Frame_Piece(Surface* surface, ConvertClass* drawer, ShapeSet const* shape, int frame, int x, int y,
                      TRect<int> const& clip) {
    if (surface == nullptr || drawer == nullptr || shape == nullptr) return;
    Draw_Shape(*surface, *drawer, shape, frame, Point2D{x, y}, clip, FRAME_FLAGS, nullptr, 0, ZGRADIENT_0,
               1000);
}

// A full-screen rectangle is cut at the centred area's right and bottom edges.
TRect<int> Frame_Clip(TRect<int> const& rect) {
    // Only the size changes, so the result ends at the area's edge for a rectangle that starts at
    // 0,0. For example 1024 x 768 becomes 912 x 684, which is 112 + 800 and 84 + 600.
    TRect<int> clip = rect;
    if (clip.Width > 800) clip.Width = (clip.Width - 800) / 2 + 800;
    if (clip.Height > 600) clip.Height = (clip.Height - 600) / 2 + 600;
    return clip;
}

// Cuts the band to the clip before filling it with colour 0. A band of no size, or one outside the
// clip, ends at the comparison of the edges. The caller has checked the surface for null.
void Fill_Black(Surface* surface, TRect<int> const& clip, int x, int y, int width, int height) {
    int x0 = x > clip.X ? x : clip.X;
    int y0 = y > clip.Y ? y : clip.Y;
    int x1 = x + width < clip.X + clip.Width ? x + width : clip.X + clip.Width;
    int y1 = y + height < clip.Y + clip.Height ? y + height : clip.Y + clip.Height;
    if (x1 <= x0 || y1 <= y0) return;
    surface->Fill_Rect(TRect<int>(x0, y0, x1 - x0, y1 - y0), 0);
}

} // namespace

// These pointers change their target at a layout and at a free, so read through them at each use.
// They start on the empty rectangles and can be followed before any layout.
TRect<int>* DialogBackRect = &NoRect[0];
TRect<int>* SlideTopRect = &NoRect[1];
TRect<int>* SlideWarningRect = &NoRect[2];
TRect<int>* Button_Strip_Top = &NoRect[3];
TRect<int>* SlideButtonRect = &NoRect[4];
TRect<int>* SlideMPButtonRect = &NoRect[5];
TRect<int>* Button_Strip_Bottom = &NoRect[6];
TRect<int>* LowerScreenRect = &NoRect[7];
// The number of whole button slots that fit under the top piece. Zero makes the frame's drawing
// leave out both the slots and their buttons.
int SlideButtonCount = 0;

namespace {
// The order here must match the `laid` array in Layout_Interface_Art, since both are walked with
// one index.
TRect<int>** const RECTS[8] = {&DialogBackRect,  &SlideTopRect,      &SlideWarningRect,    &Button_Strip_Top,
                               &SlideButtonRect, &SlideMPButtonRect, &Button_Strip_Bottom, &LowerScreenRect};
}

// Empties both sets as well as turning the pointers back, so an address kept from an earlier
// layout also reads as an empty rectangle.
void Free_Interface_Rects() {
    for (int i = 0; i < 8; ++i) {
        NoRect[i] = TRect<int>(0, 0, 0, 0);
        LaidOut[i] = NoRect[i];
        *RECTS[i] = &NoRect[i];
    }
    SlideButtonCount = 0;
}

// Works out the frame from the sizes of the loaded shapes and draws nothing. The shapes must be in
// place first, and a change of art or of screen size needs a new layout.
void Layout_Interface_Art(int width, int height) {
    bool const hmargin = Horizontal_Margin(width);
    bool const vmargin = Vertical_Margin(height);
    // The offset centres an 800 x 600 area: 1024 x 768 gives dx 112 and dy 84.
    int const dx = hmargin ? (width - 800) / 2 : 0;
    int const dy = vmargin ? (height - 600) / 2 : 0;

    // Width and height choose their art separately. A screen 640 wide but not 480 high takes the
    // width of the 640 art and the height of the other.
    ShapeSet const* const back_w = width == 640 ? Art_Dialog_Back640 : Art_Dialog_Back;
    ShapeSet const* const back_h = height == 480 ? Art_Dialog_Back640 : Art_Dialog_Back;
    TRect<int> dialog(dx, dy, Frame_Width(back_w), Frame_Height(back_h));

    // The slide pieces hang from this right edge, each moved left by its own width, so pieces of
    // different widths still line up on the right.
    int const right = width - dx;
    int const tw = Frame_Width(ArtSlideTop);
    int const th = Frame_Height(ArtSlideTop);
    TRect<int> top(right - tw, dy, tw, th);
    // Shares the top piece's corner and width and differs from it in height alone.
    TRect<int> warning(right - tw, dy, tw, Frame_Height(ArtSlideWarning));

    int const y = dy + th;
    int const sh = Frame_Height(ArtSlideButtonBack);
    TRect<int> strip_top(right - tw, y, tw, sh);
    int const bw = Frame_Width(OwnerDraw::SmallButtonAnimShape);
    TRect<int> button(right - bw, y, bw, Frame_Height(OwnerDraw::SmallButtonAnimShape));
    int const mw = Frame_Width(ArtSlideMPButton);
    int const mh = Frame_Height(ArtSlideMPButton);
    // Sits on the bottom edge of the first slot: in a slot 42 high, a button 30 high starts 12
    // pixels down.
    TRect<int> mp_button(right - mw, y + sh - mh, mw, mh);

    // An odd spare pixel stays in the area: a height of 769 gives dy 84 and an area 601 high.
    int const area_height = vmargin ? height - 2 * dy : height;
    int const free_height = area_height - th;
    // Whole slots fill the space under the top piece and the bottom strip takes the rest. With 450
    // pixels free and slots 42 high there are 10 slots and a strip of 30. Without slot art there
    // is no division, and the strip gets all the free height.
    int const count = sh != 0 ? free_height / sh : 0;
    int const bottom_width = Frame_Width(ArtSlideBottom);
    TRect<int> strip_bottom(right - bottom_width, y + sh * count, bottom_width,
                            sh != 0 ? free_height % sh : free_height);

    // The lower piece is placed upwards from here, so its bottom edge meets the area's whatever
    // the height of its art.
    int const bottom = vmargin ? height - dy : height;
    ShapeSet const* const lower_w = width == 640 ? ArtLowerScreen640 : ArtLowerScreen;
    ShapeSet const* const lower_h = height == 480 ? ArtLowerScreen640 : ArtLowerScreen;
    int const lh = Frame_Height(lower_h);
    TRect<int> lower(dx, bottom - lh, Frame_Width(lower_w), lh);

    TRect<int> const laid[8] = {dialog, top, warning, strip_top, button, mp_button, strip_bottom, lower};
    for (int i = 0; i < 8; ++i) {
        // The values are copied out because `laid` ends with this call while the public pointers
        // live on.
        LaidOut[i] = laid[i];
        *RECTS[i] = &LaidOut[i];
    }
    SlideButtonCount = count;
}

// Drops the rectangles and not the shapes, which the new layout measures again.
void Relayout_Interface_Art(int width, int height) {
    Free_Interface_Rects();
    Layout_Interface_Art(width, height);
}

// The bands are as wide and as high as the centred area, so that no margin pixel is left over
// when that area is not 800 x 600.
void Draw_Interface_Borders(Surface* surface, TRect<int> const& clip) {
    if (surface == nullptr) return;
#if TV2_EDITION_QM
    if (VideoModeWidth < 1024) return;
#else
    // A screen up to 800 wide can still need bands above and below: 800 x 768 puts the dialog area
    // at Y 84, so the test lets it pass.
    if (VideoModeWidth <= 800 && DialogBackRect->Y <= 0) return;
#endif
    // The margins are read back from the laid-out pieces: the left and top from the dialog area,
    // the right edge from the top slide piece, the bottom edge from the lower piece.
    int const dx = DialogBackRect->X;
    int const dy = DialogBackRect->Y;
    int const rx = SlideTopRect->X + SlideTopRect->Width;
    int const by = LowerScreenRect->Y + LowerScreenRect->Height;
    // Four corners first, then the top, bottom, left and right bands. At 1024 x 768 the corners
    // are 112 x 84 and the top band is 800 wide.
    Fill_Black(surface, clip, 0, 0, dx, dy);
    Fill_Black(surface, clip, rx, 0, dx, dy);
    Fill_Black(surface, clip, 0, by, dx, dy);
    Fill_Black(surface, clip, rx, by, dx, dy);
    Fill_Black(surface, clip, dx, 0, rx - dx, dy);
    Fill_Black(surface, clip, dx, by, rx - dx, dy);
    Fill_Black(surface, clip, 0, dy, dx, by - dy);
    Fill_Black(surface, clip, rx, dy, dx, by - dy);
}

// The art is requested before the first shape or rectangle is read. Later pieces are painted over
// earlier ones, so the order of the calls decides what shows where they overlap.
void Draw_Interface_Frame(Surface* surface, TRect<int> const& rect, bool no_buttons) {
    Load_Interface_Art();
    // The borders get the whole rectangle, because the cut clip used for the pieces would lose the
    // right and bottom bands.
    Draw_Interface_Borders(surface, rect);
    TRect<int> const clip = Frame_Clip(rect);
    ConvertClass* const shell = Get_Drawer();
    Draw_Frame_Piece(surface, shell, ArtSlideTop, 0, SlideTopRect->X, SlideTopRect->Y, clip);
    if (SlideButtonCount > 0) {
        // Slots follow each other at the slot's height: from Y 200 with a step of 42 they start at
        // 200, 242 and 284.
        int const step = Button_Strip_Top->Height;
        for (int i = 0; i < SlideButtonCount; ++i)
            Draw_Frame_Piece(surface, Get_Listed_Drawer(), ArtSlideButtonBack, 0, Button_Strip_Top->X,
                             Button_Strip_Top->Y + step * i, clip);
        if (!no_buttons) {
            // One button a slot: a button shorter than its slot keeps to the slots' pitch.
            int const pitch = step;
            // A second pass, so that the buttons lie over the slots drawn before.
            for (int i = 0; i < SlideButtonCount; ++i)
                Draw_Frame_Piece(surface, OwnerDraw::GetSmallButtonAnimConvert(),
                                 OwnerDraw::SmallButtonAnimShape, 10, SlideButtonRect->X,
                                 SlideButtonRect->Y + pitch * i, clip);
        }
    }
    // Just the strip's position is used. Its height is not passed on, so the clip alone cuts the
    // shape.
    Draw_Frame_Piece(surface, shell, ArtSlideBottom, 0, Button_Strip_Bottom->X, Button_Strip_Bottom->Y, clip);
    // The shape is chosen by the video mode's width, while the layout chose by its argument. Both
    // must be the same width, or the piece drawn is not the one measured.
    Draw_Frame_Piece(surface, shell, VideoModeWidth == 640 ? ArtLowerScreen640 : ArtLowerScreen, 0,
                     LowerScreenRect->X, LowerScreenRect->Y, clip);
}

// Puts a dialog's own picture in the place of the standard one, with the same clip. The frame
// around it is left to Draw_Interface_Frame.
void Draw_Dialog_Backdrop(Surface* surface, TRect<int> const& rect, ConvertClass* drawer, ShapeSet* shape640,
                          ShapeSet* shape) {
    Draw_Frame_Piece(surface, drawer, VideoModeWidth == 640 ? shape640 : shape, 0, DialogBackRect->X,
                     DialogBackRect->Y, Frame_Clip(rect));
}

// The frame goes first because its drawing also requests the art, and the backdrop then covers the
// dialog area.
void Fill_Surface_Rect(Surface* surface, TRect<int> const& rect, bool no_buttons) {
    Draw_Interface_Frame(surface, rect, no_buttons);
    Draw_Frame_Piece(surface, Get_Drawer(), VideoModeWidth == 640 ? Art_Dialog_Back640 : Art_Dialog_Back, 0,
                     DialogBackRect->X, DialogBackRect->Y, Frame_Clip(rect));
}

// Paints another frame of the top piece over the one Draw_Interface_Frame put there. The clip is
// used as given, without the cut at the centred area.
void Draw_Slide_Top(Surface* surface, TRect<int> const& clip) {
    Draw_Frame_Piece(surface, Get_Drawer(), ArtSlideTop, 1, SlideTopRect->X, SlideTopRect->Y, clip);
}

void Draw_Slide_MP_Button(Surface* surface, TRect<int> const& clip) {
    Draw_Frame_Piece(surface, Get_Drawer(), ArtSlideMPButton, 0, SlideMPButtonRect->X, SlideMPButtonRect->Y,
                     clip);
}

void Draw_Score_Top(Surface* surface, TRect<int> const& clip) {
    // From 800 up the piece moves 80 pixels into the dialog area: at a width of 1024 it starts at
    // 112 + 80 = 192, at 640 it starts at 0.
    int const shift = VideoModeWidth >= 800 ? 80 : 0;
    Draw_Frame_Piece(surface, Get_Chat_Art(), ArtScoreTop, 0, DialogBackRect->X + shift, DialogBackRect->Y,
                     clip);
}

void Draw_Score_Back(Surface* surface, TRect<int> const& clip) {
    Draw_Frame_Piece(surface, Get_Chat_Art(), Art_Chat_Back, 0, DialogBackRect->X, DialogBackRect->Y, clip);
}

// The score background comes last, so it lies over the frame's pieces.
void Draw_Score_Screen(Surface* surface, TRect<int> const& rect) {
    Draw_Interface_Borders(surface, rect);
    Draw_Interface_Frame(surface, rect, false);
    Draw_Score_Back(surface, rect);
}

void Draw_MP_Score_Back(Surface* surface, TRect<int> const& clip) {
    Draw_Frame_Piece(surface, Get_Score_Drawer(), Art_Score_Screen, 0, DialogBackRect->X, DialogBackRect->Y,
                     clip);
}

// The same order as Draw_Score_Screen, with the multiplayer picture and its own drawer.
void Draw_MP_Score_Screen(Surface* surface, TRect<int> const& rect) {
    Draw_Interface_Borders(surface, rect);
    Draw_Interface_Frame(surface, rect, false);
    Draw_MP_Score_Back(surface, rect);
}

void Inflate_Rect(TRect<int>& rect, int margin) {
    Inflate_Rect(rect, margin, margin);
}

// A positive margin moves the edges inwards and a negative one outwards. With 5 and 5, a 100 x 50
// rectangle at 10,10 becomes 90 x 40 at 15,15. The size is not held at zero, so a margin above
// half of it turns it negative.
void Inflate_Rect(TRect<int>& rect, int mx, int my) {
    rect = TRect<int>(rect.X + mx, rect.Y + my, rect.Width - 2 * mx, rect.Height - 2 * my);
}

// A missing or unreadable picture leaves the destination untouched, background included.
void Load_Title_Screen(char const* name, Surface* surface, PaletteClass& palette) {
    if (name == nullptr || surface == nullptr) return;
    HXFileClass file(name);
    if (!file.Is_Available()) return;
    // The picture belongs to this function from here on, and the reader gets the caller's palette
    // to fill.
    BSurface* const picture = Read_PCX_File(file, &palette);
    if (picture == nullptr) return;
    int const width = surface->Get_Width();
    int const height = surface->Get_Height();
    // The frame is composed off screen and copied in one step, so the surface does not show it
    // half drawn.
    if (width > 0 && height > 0) {
        BSurface background(width, height, 2);
        background.Fill(0);
        Fill_Surface_Rect(&background, TRect<int>(0, 0, width, height), false);
        surface->Blit_From(background, false, true);
    }
    int x = 0;
    int y = 0;
    // Up to the threshold the picture stays in the top left corner. Above it the view's size
    // centres it: a view of 856 x 736 and a picture of 800 x 600 give 28 and 68.
    if (width > WideScreenThreshold) {
        TRect<int> const area = Get_Title_Screen_Area();
        x = (area.Width - picture->Get_Width()) / 2;
        y = (area.Height - picture->Get_Height()) / 2;
    }
    TRect<int> const source(0, 0, picture->Get_Width(), picture->Get_Height());
    // One byte a pixel means palette indices, which need a converter made from the picture's
    // palette. Other depths are copied directly.
    if (picture->Bytes_Per_Pixel() == 1) {
        ConvertClass drawer(palette, palette, *surface, 1, false);
        Blit_Block(*surface, drawer, *picture, source, Point2D{x, y}, TRect<int>(0, 0, width, height));
    } else {
        surface->Blit_From(TRect<int>(x, y, source.Width, source.Height), *picture, source, false, true);
    }
    delete picture;
}
