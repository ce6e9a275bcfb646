// The territory campaign's faction dialog and theater menu.
#include "online/vnsentry.h"

#include <cstdio>
#include <map>

#include "files/hxfile.h"
#include "foundation/strtable.h"
#include "frontend/ownerdraw.h"
#include "gadgets/graphmenu.h"
#include "game/init.h"
#include "game/vanquel.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/pcx.h"
#include "online/ventralis.h"
#include "ownerdraw/dialogs.h"
#include "ownerdraw/odmessages.h"
#include "ownerdraw/odpaint.h"
#include "ownerdraw/tooltip.h"

// Lets the player pick a side on a picture and then a theater from a menu read from an INI file.
// Do_VNS_Faction_Choice_Menu passes its local controller to the dialog, whose procedure files it
// under the window when the dialog starts. Mouse movement updates the controller's hovered side
// and image, a button release over a side accepts it, and the hovered side is read back as the
// answer. That side then selects the section for VNS_Theater_Choice_Menu.
int g_VNSChosenSide = 0;
int g_VNSChosenTheater = 0;

namespace {

// The owner-draw layer keeps its own record in the window's user data: the controllers of the
// open faction dialogs are kept here.
std::map<HWND, Ventralis::FactionSelectDialogControl*>& Faction_Controls() {
    static std::map<HWND, Ventralis::FactionSelectDialogControl*> controls;
    return controls;
}

// Null when the file is missing, which the drawing code tolerates. The caller owns the surface.
BSurface* Faction_Image(char const* name) {
    HXFileClass file(name);
    if (!file.Is_Available()) return nullptr;
    return Read_PCX_File(file);
}

// All four edges belong to the area.
bool Within(int x, int y, int left, int top, int right, int bottom) {
    return x >= left && x <= right && y >= top && y <= bottom;
}

void Draw_Faction_Image(BSurface* image) {
    if (AlternateSurface == nullptr || image == nullptr) return;
    TRect<int> const rect = image->Get_Rect();
    AlternateSurface->Fill_Rect(rect, 0);
    AlternateSurface->Blit_From(rect, *image, rect, false, true);
}

} // namespace

namespace Ventralis {

// The areas of the two sides overlap, and the Allied ones are tested first: (260, 200) lies in
// both and counts as Allied, while (240, 300) is Soviet and (100, 200) is neither.
int Faction_At(int x, int y) {
    if (Within(x, y, 16, 20, 363, 135) || Within(x, y, 130, 100, 299, 215) ||
        Within(x, y, 175, 216, 244, 261))
        return FACTION_ALLIED;
    if (Within(x, y, 252, 180, 465, 381) || Within(x, y, 212, 262, 495, 421)) return FACTION_SOVIET;
    return FACTION_NONE;
}

FactionSelectDialogControl::FactionSelectDialogControl()
    : NeutralImage(Faction_Image("VNSFSBSm.pcx")), AlliedImage(Faction_Image("VNSFSAsm.pcx")),
      SovietImage(Faction_Image("VNSFSSsm.pcx")) {
    // Borrowed from the three owned images, so the destructor must not delete it as well.
    CurrentImage = NeutralImage;
}

FactionSelectDialogControl::~FactionSelectDialogControl() {
    delete NeutralImage;
    delete AlliedImage;
    delete SovietImage;
}

void FactionSelectDialogControl::Update_Hover(HWND window, POINT point) {
    // Freezes the choice once the dialog is done; Hover is read after it closes, and a late mouse
    // movement must not change it.
    if (Is_Done()) return;
    int const side = Faction_At(int(point.x), int(point.y));
    CurrentImage = side == FACTION_ALLIED ? AlliedImage : side == FACTION_SOVIET ? SovietImage : NeutralImage;
    // Hit tests arrive constantly while the mouse moves, so a repaint is requested only when the
    // side changes.
    if (side == Hover) return;
    Hover = side;
    InvalidateRect(window, nullptr, FALSE);
}

void FactionSelectDialogControl::Draw() {
    Draw_Faction_Image(CurrentImage);
}

} // namespace Ventralis

// Registers the controller, lets the default owner-draw handling go first and acts only on
// messages it returned 0 for. A window without a registered controller gets no handling beyond
// that.
INT_PTR CALLBACK Faction_Select_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    using Ventralis::FactionSelectDialogControl;
    // The dialog stack's creation record carries the controller.
    if (message == WM_INITDIALOG && lparam != 0) {
        auto const* record = reinterpret_cast<DialogCreateParam const*>(lparam);
        if (record->Value != 0)
            Faction_Controls()[window] = reinterpret_cast<FactionSelectDialogControl*>(record->Value);
    }
    // Removed before anything else sees the message, because the controller is a local of the
    // caller and the map must not keep its address past the window's life.
    if (message == WM_DESTROY) Faction_Controls().erase(window);
    INT_PTR const handled = OwnerDraw::Default_Dialog_Proc(window, message, wparam, lparam);
    if (handled != 0) return handled;
    // find is used because the index operator would add a null controller for an unknown window.
    auto const found = Faction_Controls().find(window);
    if (found == Faction_Controls().end()) return 0;
    FactionSelectDialogControl* const control = found->second;
    switch (message) {
    case WM_PAINT:
        Dialog_On_WM_PAINT(window);
        control->Draw();
        Slide_Pending_Dialog(window);
        // Marks the window as painted; otherwise Windows would keep sending WM_PAINT.
        ValidateRect(window, nullptr);
        return 1;
    case WM_ERASEBKGND:
        // Reports the background as erased, so Windows does not clear it before the picture is
        // drawn.
        return 1;
    case WM_DRAWITEM:
        Dialog_On_WM_DRAWITEM(reinterpret_cast<DRAWITEMSTRUCT const*>(lparam));
        return 1;
    case WM_NCHITTEST:
        if (!control->Is_Done()) {
            POINT const point{LONG(unsigned(lparam) & 0xFFFF), LONG((unsigned(lparam) >> 16) & 0xFFFF)};
            control->Update_Hover(window, point);
        }
        return 0;
    case WM_COMMAND:
        // Ends with -1, which the caller tells apart from the 1 of an accepted side.
        if (LOWORD(wparam) == Ventralis::FACTION_CANCEL) control->Set_Window(window, -1);
        return 0;
    case WM_LBUTTONUP:
        // A release over neither side is ignored and the dialog stays open.
        if (control->Hover != Ventralis::FACTION_NONE) control->Set_Window(window, 1);
        return 0;
    case ODM_GETTIPTEXT: {
        auto* const request = reinterpret_cast<OwnerDraw::TipTextRequest*>(lparam);
        // Only a tip for the dialog window itself is answered here; requests for its child
        // controls are left alone.
        if (request == nullptr || request->Control != window) return 0;
        char const* label = control->Hover == Ventralis::FACTION_SOVIET   ? "VNS:FactionSelectSovietToolTip"
                            : control->Hover == Ventralis::FACTION_ALLIED ? "VNS:FactionSelectAlliesToolTip"
                                                                          : "VNS:FactionSelectToolTip";
        request->Text = WideWstring(StringTable::LoadString(label));
        return 0;
    }
    default:
        return 0;
    }
}

int Do_VNS_Faction_Choice_Menu() {
    Darken_Surface(nullptr, true);
    Ventralis::FactionSelectDialogControl control;
    intptr_t const result =
        OwnerDraw::Controlled_Dialog(Ventralis::FACTION_DIALOG, Faction_Select_Dialog_Proc, &control);
    // A cancel over a side is no choice of it.
    if (result != 1) return Ventralis::FACTION_NONE;
    return control.Hover;
}

// Side 2 reads the section "TheaterChoiceALLMenu", and a side outside 1 to 3 reads
// "TheaterChoicexxMenu". Returns a theater from 1 to 3, or 0 for a menu that could not be made or
// any other result.
int VNS_Theater_Choice_Menu(int side) {
    char section[64];
    std::snprintf(section, sizeof section, "TheaterChoice%sMenu", VNS_Faction_Name(side).text());
#if TV2_EDITION_QM
    char const* file = "VNSChoiceMD.ini";
#else
    char const* file = "VNSChoice.ini";
#endif
    GraphicMenu* menu = Do_Graphic_Menu(Wstring(file), Wstring(section));
    if (menu == nullptr) return 0;
    int const result = menu->Presentation();
    delete menu;
    return result >= 1 && result <= 3 ? result : 0;
}
