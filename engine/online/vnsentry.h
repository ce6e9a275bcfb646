// The territory campaign's faction choice: the dialog whose picture lights the side under the
// pointer, and the theater menu.
#pragma once

#include <windows.h>

#include "ownerdraw/dialogs.h"

class BSurface;

// The side picked in the faction dialog (0 none, 2 Allied, 3 Soviet) and the theater menu's
// choice (1 to 3); both 0 until chosen.
extern int g_VNSChosenSide;
extern int g_VNSChosenTheater;

namespace Ventralis {

enum { FACTION_NONE = 0, FACTION_ALLIED = 2, FACTION_SOVIET = 3 };
enum { FACTION_DIALOG = 293, FACTION_CANCEL = 1670 };

// The side whose part of the dialog's picture holds the point (dialog pixels).
int Faction_At(int x, int y);

class FactionSelectDialogControl : public OwnerDraw::SimpleDialogControl {
public:
    FactionSelectDialogControl();
    ~FactionSelectDialogControl() override;
    FactionSelectDialogControl(FactionSelectDialogControl const&) = delete;
    FactionSelectDialogControl& operator=(FactionSelectDialogControl const&) = delete;

    void Update_Hover(HWND window, POINT point);
    void Draw();

    int Hover = FACTION_NONE;
    BSurface* NeutralImage = nullptr;
    BSurface* AlliedImage = nullptr;
    BSurface* SovietImage = nullptr;
    BSurface* CurrentImage = nullptr;
};

} // namespace Ventralis

INT_PTR CALLBACK Faction_Select_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// The side chosen; 0 when the dialog was cancelled or could not be shown.
int Do_VNS_Faction_Choice_Menu();
// The theater chosen (1 to 3) in the side's menu; 0 for any other answer or no menu.
int VNS_Theater_Choice_Menu(int side);
