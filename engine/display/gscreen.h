// The base layer of the display chain: the map's COM face and the screen's redraw, input and
// mouse hooks that the layers above fill in.
#pragma once

#include <windows.h>

#include "foundation/coord.h"
#include "foundation/defines.h"
#include "foundation/noinit.h"
#include "foundation/point.h"

class GadgetClass;

extern GUID IID_IGameMap;

// The face the application object hands out for the map.
struct IGameMap : public IUnknown {
protected:
    ~IGameMap() = default;
};

class GScreenClass : public IGameMap {
public:
    GScreenClass() : IsToRedraw(2), Buttons(nullptr) {}
    GScreenClass(NoInitClass const&) {}

    // The map is as static as the program: its counts stay at 1.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
    ULONG STDMETHODCALLTYPE AddRef() override { return 1; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }

    virtual bool Is_Visible(CellStruct cell) = 0;
    virtual ~GScreenClass() {}
    virtual void One_Time();
    virtual void Init(TheaterType theater);
    virtual void Init_Clear();
    virtual void Init_IO();
    virtual void Input(int& key, int& x, int& y);
    virtual void AI(int& key, int x, int y);
    // Whether the gadget is in the list; adding a listed gadget and removing an unlisted one
    // change nothing.
    virtual bool SetButtons(GadgetClass& gadget);
    virtual bool Add_A_Button(GadgetClass& gadget);
    virtual bool Remove_A_Button(GadgetClass& gadget);
    virtual void Flag_To_Redraw(int level);
    virtual void Render();
    virtual void Draw_It(bool complete);
    virtual void Blit_Display();
    virtual void Set_Default_Mouse(int mouse, bool small) = 0;
    virtual bool Override_Mouse_Shape(int mouse, bool small) = 0;
    virtual void Revert_Mouse_Shape() = 0;
    virtual void Mouse_Small(bool small) = 0;

    // The screen shake's offsets in pixels, which die away on even frames.
    int ShakeX = 0;
    int ShakeY = 0;
    // 1 or 2 after a redraw request (2: the whole screen), until the next render.
    int IsToRedraw;
    GadgetClass* Buttons;
};

// Where a presented surface lands on the screen: the part of the source shown, the rectangle it
// fills (scaled when the view is zoomed), and the black strips a shake uncovers.
struct Present_Layout {
    TRect<int> Source = TRect<int>(0, 0, 0, 0);
    TRect<int> Dest = TRect<int>(0, 0, 0, 0);
    TRect<int> StripX = TRect<int>(0, 0, 0, 0);
    TRect<int> StripY = TRect<int>(0, 0, 0, 0);
};
Present_Layout Present_Layout_For(TRect<int> const& source_rect, int source_width, int source_height,
                                  Point2D origin, int shake_x, int shake_y, int sidebar_width,
                                  int tab_bar_height, double zoom);
// Where the part of a picture of that size that the present shows begins, at that view zoom.
Point2D Present_Shown_Origin(int source_width, int source_height, double zoom);
