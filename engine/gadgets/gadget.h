// The on-screen controls' chain: a gadget is a rectangle linked into a list that a screen polls
// once a frame, and a control is a gadget that reports a click as its id in place of the key.
#pragma once

#include "foundation/link.h"
#include "input/keyboard.h"

// Bits of a gadget's Flags and of the event word Input builds for one frame.
enum InputFlagType : unsigned {
    INPUT_NONE = 0x000,
    INPUT_LEFT_PRESS = 0x001,
    INPUT_LEFT_HELD = 0x002,
    INPUT_LEFT_RELEASE = 0x004,
    INPUT_LEFT_UP = 0x008,
    INPUT_RIGHT_PRESS = 0x010,
    INPUT_RIGHT_HELD = 0x020,
    INPUT_RIGHT_RELEASE = 0x040,
    INPUT_RIGHT_UP = 0x080,
    INPUT_KEYBOARD = 0x100,
};

// A control's report in place of the frame's key code: its id with these bits.
enum : unsigned short {
    KEY_BUTTON_BIT = 0x8000,
    KEY_RIGHT_BIT = 0x4000,
};

// The modifier word the expansion hands to Clicked_On and Action (the base edition always passes 0).
enum : int {
    GADGET_MOD_SHIFT = 1,
    GADGET_MOD_CTRL = 2,
    GADGET_MOD_ALT = 4,
};

class GadgetClass : public LinkClass {
public:
    GadgetClass(int x, int y, int width, int height, unsigned flags, bool sticky = false);
    GadgetClass() : GadgetClass(0, 0, 0, 0, 0, false) {}
    // Every field but the chain links, which start empty.
    GadgetClass(GadgetClass const& gadget);
    GadgetClass& operator=(GadgetClass const&) = delete;
    ~GadgetClass() override;

    GadgetClass* Get_Next() const override;
    GadgetClass* Get_Prev() const override;
    // Drops the focus, then unlinks; the answer is the list's head afterwards (null when empty).
    GadgetClass* Remove() override;
    virtual KeyNumType Input();
    virtual void Draw_All(bool forced);
    virtual void Delete_List();
    virtual GadgetClass* Extract_Gadget(unsigned id);
    virtual void Flag_List_To_Redraw();
    virtual void Disable();
    virtual void Enable();
    virtual unsigned Get_ID() const;
    virtual void Flag_To_Redraw();
    virtual void Peer_To_Peer(unsigned flags, KeyNumType& key, class ControlClass& whom);
    virtual void Set_Focus();
    virtual void Clear_Focus();
    virtual bool Has_Focus() const;
    virtual bool Is_List_To_Redraw() const;
    virtual bool Is_To_Redraw() const;
    virtual void Set_Position(int x, int y);
    virtual void Set_Size(int width, int height);
    virtual bool Draw_Me(bool forced);
    virtual void OnMouseEnter() {}
    virtual void OnMouseLeave() {}
    virtual void Sticky_Process(unsigned flags);
    virtual bool Action(unsigned flags, KeyNumType& key, int modifiers = 0);
    virtual bool Clicked_On(KeyNumType& key, unsigned flags, int x, int y, int modifiers = 0);

    // The gadget Input's hover rule finds at the point, from this one on.
    GadgetClass* Extract_Gadget_At(int x, int y);
    bool Is_Enabled() const { return !IsDisabled; }
    // The number of the scheme named CurrentColorScheme, 0 when there is none.
    static int Get_Color_Scheme();

    int X;
    int Y;
    int Width;
    int Height;
    bool IsToRedraw;
    bool IsSticky;
    bool IsDisabled;
    unsigned Flags;

    static GadgetClass* StuckOn;
    static GadgetClass* LastList;
    static GadgetClass* Focused;
    static GadgetClass* MouseOver;
    // The gadget of the list that took the last mouse press; the harness reports it.
    static GadgetClass* LastPressed;
    // The name of the colour scheme dialog controls draw with.
    static char const* CurrentColorScheme;
};

class ControlClass : public GadgetClass {
public:
    ControlClass(unsigned id, int x, int y, int width, int height, unsigned flags, bool sticky = false);
    ControlClass() : ControlClass(0, 0, 0, 0, 0, 0, false) {}
    ControlClass(ControlClass const& control);

    unsigned Get_ID() const override;
    bool Draw_Me(bool forced) override;
    bool Action(unsigned flags, KeyNumType& key, int modifiers = 0) override;
    virtual void Make_Peer(GadgetClass& gadget);

    unsigned ID;
    GadgetClass* Peer;
};

// The modifier word of the keys held now: the settings' Shift, Ctrl and Alt pairs.
int Gadget_Modifiers();
