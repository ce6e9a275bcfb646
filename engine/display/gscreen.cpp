// The root of the display chain: the gadget list's head, the redraw flags, the screen shake, one
// frame's render over the layers and the presentation of a surface on the screen.
#include "display/gscreen.h"

#include <cstdint>

#include "display/bkmous.h"

#include "display/mouse.h"
#include "display/tactical.h"
#include "display/viewhooks.h"
#include "effects/worldfx.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "gadgets/gadget.h"
#include "gadgets/tooltip.h"
#include "frontend/options.h"
#include "frontend/winstub.h"
#include "game/init.h"
#include "game/mainloop.h"
#include "game/startup.h"
#include "graphics/dsurface.h"
#include "graphics/surface.h"
#include "graphics/videomode.h"
#include "input/keyboard.h"
#include "session/session.h"

void GScreenClass::One_Time() {
    Buttons = nullptr;
}

void GScreenClass::Init(TheaterType) {
    Init_Clear();
    Init_IO();
}

void GScreenClass::Init_Clear() {
    IsToRedraw = 2;
}

void GScreenClass::Init_IO() {
    Buttons = nullptr;
}

bool GScreenClass::SetButtons(GadgetClass& gadget) {
    return Buttons != nullptr && &static_cast<LinkClass&>(gadget).Head_Of_List() == Buttons;
}

bool GScreenClass::Add_A_Button(GadgetClass& gadget) {
    if (SetButtons(gadget)) return false;
    if (Buttons == nullptr) {
        Buttons = &gadget;
    } else {
        gadget.Add_Tail(*Buttons);
    }
    return true;
}

bool GScreenClass::Remove_A_Button(GadgetClass& gadget) {
    if (!SetButtons(gadget)) return false;
    Buttons = gadget.Remove();
    return true;
}

// The gadgets draw into the hidden surface while they take the frame's event; without any, the
// keyboard is read directly.
void GScreenClass::Input(int& key, int& x, int& y) {
    x = MouseCursor != nullptr ? MouseCursor->MouseX : 0;
    y = MouseCursor != nullptr ? MouseCursor->MouseY : 0;
    key = 0;
    if (Buttons != nullptr) {
        if (Buttons->Is_List_To_Redraw()) Flag_To_Redraw(0);
        Surface* const logical = LogicalSurface;
        if (HiddenSurface != nullptr) LogicalSurface = HiddenSurface;
        key = Buttons->Input();
        LogicalSurface = logical;
    } else if (Keyboard != nullptr) {
        key = Keyboard->Check();
        if (key != 0) {
            key = Keyboard->Get();
            if (BKKeyboardClass::Is_Mouse_Key(static_cast<unsigned short>(key))) {
                x = Keyboard->EventX;
                y = Keyboard->EventY;
            }
        }
    }
    AI(key, x, y);
}

// The shake dies away on even frames, flipping sides as it shrinks.
void GScreenClass::AI(int&, int, int) {
    if ((Frame & 1) != 0) return;
    if (ShakeX > 0) {
        ShakeX = 1 - ShakeX;
    } else if (ShakeX < 0) {
        ShakeX = -ShakeX - 1;
    }
    if (ShakeY > 0) {
        ShakeY = 1 - ShakeY;
    } else if (ShakeY < 0) {
        ShakeY = -ShakeY - 1;
    }
}

// A pending complete redraw is never lowered; a redraw starts a new drawing generation, so cells
// measure their overlays again.
void GScreenClass::Flag_To_Redraw(int level) {
    if (TacticalMap != nullptr) TacticalMap->IsToRedraw = true;
    if (level == 0) return;
    if (IsToRedraw != 2) IsToRedraw = level;
    Map.Increment_Redraw_Counter();
}

void GScreenClass::Render() {
    Surface* const logical = LogicalSurface;
    if (CompositeSurface != nullptr) LogicalSurface = CompositeSurface;
    // The last frame's cursor comes out before the layers draw, so no layer keeps it.
    if (MouseCursor != nullptr) MouseCursor->Erase_Mouse(CompositeSurface, false);
    int const state = IsToRedraw;
    IsToRedraw = 0;
    bool skip = false;
#if TV2_EDITION_QM
    skip = ChronoScreenEffect::Active();
#endif
    if (!skip) {
        bool const pending = state != 0;
        if (TacticalMap != nullptr && CompositeSurface != nullptr) {
            TacticalMap->Render(CompositeSurface, pending, 0);
            TacticalMap->Render(CompositeSurface, pending, 1);
        }
        Draw_It(state == 2);
        if (TacticalMap != nullptr && CompositeSurface != nullptr)
            TacticalMap->Render(CompositeSurface, pending, 2);
    }
    // The network overlay goes over the view here: the view redraws itself whole each frame, so
    // an overlay drawn before the render would never be seen.
    if (Session.MultiplayerDebug) Draw_Multiplayer_Debug(false);
    if (SidebarClass::IsToEraseSidebarMouse && !Debug_Map) {
        if (MouseCursor != nullptr && SidebarSurface != nullptr)
            MouseCursor->Erase_Mouse(SidebarSurface, true);
        SidebarClass::IsToEraseSidebarMouse = false;
    }
    if (Buttons != nullptr) Buttons->Draw_All(false);
    // The messages sit over the gadgets and under the tooltip, in the part of the picture shown.
    Point2D const shown = CompositeSurface != nullptr && TacticalMap != nullptr
                              ? Present_Shown_Origin(CompositeSurface->Get_Width(),
                                                     CompositeSurface->Get_Height(), Map_View_Zoom())
                              : Point2D{0, 0};
    Session.Messages.Draw(shown);
    if (ToolTips != nullptr) ToolTips->Draw_Current(false);
    // Drawn after everything else and just before the present, so the picture shown holds it.
    if (MouseCursor != nullptr) MouseCursor->Draw_Mouse(CompositeSurface, false);
    Blit_Display();
    LogicalSurface = logical;
}

void GScreenClass::Draw_It(bool) {}

void GScreenClass::Blit_Display() {
    if (CompositeSurface != nullptr) Update_Visible_Surface(false, CompositeSurface, nullptr);
}

namespace {

TRect<int> Clip_To(TRect<int> const& rect, TRect<int> const& bounds) {
    int const x0 = rect.X > bounds.X ? rect.X : bounds.X;
    int const y0 = rect.Y > bounds.Y ? rect.Y : bounds.Y;
    int const x1 =
        rect.X + rect.Width < bounds.X + bounds.Width ? rect.X + rect.Width : bounds.X + bounds.Width;
    int const y1 =
        rect.Y + rect.Height < bounds.Y + bounds.Height ? rect.Y + rect.Height : bounds.Y + bounds.Height;
    if (x1 <= x0 || y1 <= y0) return TRect<int>(0, 0, 0, 0);
    return TRect<int>(x0, y0, x1 - x0, y1 - y0);
}

} // namespace

namespace {

Present_Layout Whole_Layout(TRect<int> const& source_rect, int source_width, int source_height,
                            Point2D origin, int shake_x, int shake_y, int sidebar_width, int tab_bar_height,
                            double zoom) {
    Present_Layout out;
    out.Source = source_rect;
    out.Dest = TRect<int>(origin.X, origin.Y, source_width, source_height);
    if (shake_x > 0) {
        out.Dest.X += shake_x;
        out.Dest.Width -= shake_x;
    } else if (shake_x < 0) {
        out.Dest.Width += shake_x;
    }
    if (shake_y > 0) {
        out.Dest.Y += shake_y;
        out.Dest.Height -= shake_y;
    } else if (shake_y < 0) {
        out.Dest.Height += shake_y;
    }
    if (!Options.SidebarOnRight && !Debug_Map) {
        int const room = VisibleRect.Width - source_width;
        int const shift = room < sidebar_width ? room : sidebar_width;
        if (shift >= 1) out.Dest.X += shift;
    }
    if (zoom != 1.0 && zoom > 0) {
        int const w = int(source_width / zoom);
        int const h = int(source_height / zoom);
        out.Source = TRect<int>(int((source_width - source_width / zoom) / 2),
                                int((source_height - source_height / zoom) / 2), w, h);
    } else {
        if (out.Source.Width > out.Dest.Width) out.Source.Width = out.Dest.Width;
        if (out.Source.Height > out.Dest.Height) out.Source.Height = out.Dest.Height;
    }
    if (shake_y < 0) out.Source.Y -= shake_y;
    if (shake_x < 0) out.Source.X -= shake_x;
    if (shake_x != 0) {
        int const x = out.Dest.X + (shake_x < 0 ? out.Dest.Width : -shake_x);
        out.StripX =
            TRect<int>(x, origin.Y, shake_x < 0 ? -shake_x : shake_x, source_height - tab_bar_height);
    }
    if (shake_y != 0) {
        int const y = out.Dest.Y + (shake_y < 0 ? out.Dest.Height : -shake_y);
        out.StripY = TRect<int>(origin.X, y, source_width, shake_y < 0 ? -shake_y : shake_y);
    }
    return out;
}

} // namespace

Present_Layout Present_Layout_For(TRect<int> const& source_rect, int source_width, int source_height,
                                  Point2D origin, int shake_x, int shake_y, int sidebar_width,
                                  int tab_bar_height, double zoom) {
    TRect<int> const whole(0, 0, source_width, source_height);
    if (source_rect == whole || source_width <= 0 || source_height <= 0)
        return Whole_Layout(source_rect, source_width, source_height, origin, shake_x, shake_y, sidebar_width,
                            tab_bar_height, zoom);
    // A part lands where it lies in the whole picture, scaled as the whole is: a part copied to
    // the origin at the whole's size would be stretched over the screen.
    Present_Layout out = Whole_Layout(whole, source_width, source_height, origin, shake_x, shake_y,
                                      sidebar_width, tab_bar_height, zoom);
    TRect<int> const shown = out.Source;
    TRect<int> const part = Clip_To(source_rect, shown);
    if (part.Width <= 0 || part.Height <= 0 || shown.Width <= 0 || shown.Height <= 0) {
        out.Source = out.Dest = TRect<int>(0, 0, 0, 0);
        return out;
    }
    auto across = [&](int x) {
        return out.Dest.X + int(int64_t(x - shown.X) * out.Dest.Width / shown.Width);
    };
    auto down = [&](int y) {
        return out.Dest.Y + int(int64_t(y - shown.Y) * out.Dest.Height / shown.Height);
    };
    int const left = across(part.X), top = down(part.Y);
    out.Dest = TRect<int>(left, top, across(part.X + part.Width) - left, down(part.Y + part.Height) - top);
    out.Source = part;
    return out;
}

Point2D Present_Shown_Origin(int source_width, int source_height, double zoom) {
    TRect<int> const whole(0, 0, source_width, source_height);
    Present_Layout const layout =
        Present_Layout_For(whole, source_width, source_height, Point2D{0, 0}, 0, 0, 0, 0, zoom);
    return Point2D{layout.Source.X, layout.Source.Y};
}

namespace {

unsigned PicturesPresented = 0;

} // namespace

unsigned Pictures_Presented() {
    return PicturesPresented;
}

bool Update_Visible_Surface(bool draw_mouse, Surface* source, TRect<int>* source_rect) {
    if (source == nullptr || VisibleSurface == nullptr || source == VisibleSurface) return false;
    RECT client{};
    if (!GetClientRect(MainWindow, &client)) return false;
    POINT origin{client.left, client.top};
    if (!ClientToScreen(MainWindow, &origin)) return false;
    TRect<int> const whole = source->Get_Rect();
    int const sidebar = SidebarSurface != nullptr ? SidebarSurface->Get_Width() : 0;
    Present_Layout const layout =
        Present_Layout_For(source_rect != nullptr ? *source_rect : whole, source->Get_Width(),
                           source->Get_Height(), Point2D{int(origin.x), int(origin.y)}, Map.ShakeX,
                           Map.ShakeY, sidebar, 0, TacticalMap != nullptr ? Map_View_Zoom() : 1.0);
    TRect<int> const screen = VisibleSurface->Get_Rect();
    for (TRect<int> const& strip : {layout.StripX, layout.StripY}) {
        TRect<int> const clipped = Clip_To(strip, screen);
        if (clipped.Width > 0) VisibleSurface->Fill_Rect(clipped, 0);
    }
    // Only a cursor the game draws itself is worth the wait below.
    draw_mouse =
        draw_mouse && MouseCursor != nullptr && MouseCursor->Is_Captured() && !MouseCursor->Is_Hidden();
    if (draw_mouse) MouseCursor->Draw_Mouse(source, false);
    bool const shown = VisibleSurface->Blit_From(layout.Dest, *source, layout.Source, false, true);
    if (shown) ++PicturesPresented;
    if (draw_mouse) {
        // The cursor stays in the presented picture a moment before the source gets its pixels back.
        Sleep(50);
        MouseCursor->Erase_Mouse(source, false);
    }
    return shown;
}
