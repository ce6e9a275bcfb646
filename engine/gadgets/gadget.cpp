// The gadget chain and its once-a-frame input walk, and the control that reports clicks by id.
#include "gadgets/gadget.h"

#include "display/bkmous.h"
#include "frontend/options.h"
#include "graphics/scheme.h"
#include "graphics/videomode.h"

// Polls a linked chain of gadgets for one event at a time and turns clicks on controls into ids.
// Input reads the event, updates the hover, and then offers the event to the gadget holding the
// mouse, to the focused one, or to each gadget in chain order. Clicked_On filters it by the
// gadget's Flags and rectangle, and Action handles it and may rewrite the key that Input returns.
// The static pointers are shared by every list, so one gadget at most holds the mouse or the
// focus.
GadgetClass* GadgetClass::StuckOn = nullptr;
// The head of the list polled last. When it differs from the caller, Input treats the list as new.
GadgetClass* GadgetClass::LastList = nullptr;
GadgetClass* GadgetClass::Focused = nullptr;
GadgetClass* GadgetClass::MouseOver = nullptr;
GadgetClass* GadgetClass::LastPressed = nullptr;
char const* GadgetClass::CurrentColorScheme = "";

GadgetClass::GadgetClass(int x, int y, int width, int height, unsigned flags, bool sticky)
    : X(x), Y(y), Width(width), Height(height), IsToRedraw(false), IsSticky(sticky), IsDisabled(false),
      Flags(flags) {
    // Clicked_On passes on only events named in Flags, so without these two bits the capture would
    // never start or end.
    if (IsSticky) Flags |= INPUT_LEFT_PRESS | INPUT_LEFT_RELEASE;
}

GadgetClass::GadgetClass(GadgetClass const& gadget)
    : LinkClass(), X(gadget.X), Y(gadget.Y), Width(gadget.Width), Height(gadget.Height),
      IsToRedraw(gadget.IsToRedraw), IsSticky(gadget.IsSticky), IsDisabled(gadget.IsDisabled),
      Flags(gadget.Flags) {}

// No class-wide pointer may outlive the gadget it names.
GadgetClass::~GadgetClass() {
    if (Focused == this) {
        Flags &= ~unsigned(INPUT_KEYBOARD);
        Focused = nullptr;
    }
    if (StuckOn == this) StuckOn = nullptr;
    if (LastList == this) LastList = nullptr;
    if (MouseOver == this) MouseOver = nullptr;
    if (LastPressed == this) LastPressed = nullptr;
}

GadgetClass* GadgetClass::Get_Next() const {
    // The cast is unchecked, so a chain may hold nothing but gadgets.
    return static_cast<GadgetClass*>(Next);
}

GadgetClass* GadgetClass::Get_Prev() const {
    return static_cast<GadgetClass*>(Prev);
}

GadgetClass* GadgetClass::Remove() {
    Clear_Focus();
    return static_cast<GadgetClass*>(LinkClass::Remove());
}

namespace {

// The event flags of one key code; no event gives the buttons' states.
unsigned Event_Flags(KeyNumType key) {
    switch (unsigned(key)) {
    case KN_LMOUSE:
        return INPUT_LEFT_PRESS;
    case KN_RMOUSE:
        return INPUT_RIGHT_PRESS;
    case KN_LMOUSE | KN_RLSE_BIT:
        return INPUT_LEFT_RELEASE;
    case KN_RMOUSE | KN_RLSE_BIT:
        return INPUT_RIGHT_RELEASE;
    // Each button gives exactly one flag, so the word is never 0: left held and right up give
    // 0x082.
    case KN_NONE: {
        bool const left = Keyboard != nullptr && Keyboard->Down(KN_LMOUSE);
        bool const right = Keyboard != nullptr && Keyboard->Down(KN_RMOUSE);
        return (left ? INPUT_LEFT_HELD : INPUT_LEFT_UP) | (right ? INPUT_RIGHT_HELD : INPUT_RIGHT_UP);
    }
    // Everything that is not one of the mouse codes above counts as keyboard input, key releases
    // included.
    default:
        return INPUT_KEYBOARD;
    }
}

} // namespace

// The bits add up: a select key and a force-move key held together give 1 + 4 = 5. Without a
// keyboard it is 0.
int Gadget_Modifiers() {
    if (Keyboard == nullptr) return 0;
    auto down = [](unsigned a, unsigned b) {
        return Keyboard->Down(static_cast<unsigned short>(a)) ||
               Keyboard->Down(static_cast<unsigned short>(b));
    };
    int modifiers = 0;
    if (down(Options.SelectKey1, Options.SelectKey2)) modifiers |= GADGET_MOD_SHIFT;
    if (down(Options.ForceAttackKey1, Options.ForceAttackKey2)) modifiers |= GADGET_MOD_CTRL;
    if (down(Options.ForceMoveKey1, Options.ForceMoveKey2)) modifiers |= GADGET_MOD_ALT;
    return modifiers;
}

// Call it on the head of the list, since a different starting gadget looks like a new list. It
// takes at most one queued event, and the returned key is the event's own code unless an Action
// replaced it.
KeyNumType GadgetClass::Input() {
    GadgetClass* const head = this;
    bool forced = false;
    // A new list starts without a captured mouse or a focus from the previous one, and its gadgets
    // are drawn even if not flagged. Focus given before a list's first Input is dropped here.
    if (head != LastList) {
        LastList = head;
        StuckOn = nullptr;
        Focused = nullptr;
        forced = true;
    }

    KeyNumType key = KN_NONE;
    int x = MouseCursor != nullptr ? MouseCursor->Get_Mouse_X() : 0;
    int y = MouseCursor != nullptr ? MouseCursor->Get_Mouse_Y() : 0;
    if (Keyboard != nullptr && Keyboard->Check() != 0) {
        key = static_cast<KeyNumType>(Keyboard->Get());
        // Masking to the low byte makes a button's release match too. Both use the position stored
        // with the event, because the cursor may have moved since.
        unsigned const low = unsigned(key) & 0xFF;
        if (low == KN_LMOUSE || low == KN_RMOUSE) {
            x = Keyboard->EventX;
            y = Keyboard->EventY;
        }
    }

    GadgetClass* const over = head != nullptr ? head->Extract_Gadget_At(x, y) : nullptr;
    if (over != MouseOver) {
        if (MouseOver != nullptr) MouseOver->OnMouseLeave();
        // Updated before OnMouseEnter runs, so the handler already sees itself as the gadget under
        // the mouse.
        MouseOver = over;
        if (over != nullptr) over->OnMouseEnter();
    }

    unsigned const flags = Event_Flags(key);
#if TV2_EDITION_QM
    int const modifiers = Gadget_Modifiers();
#else
    int const modifiers = 0;
#endif

    // The gadget holding the mouse gets every event alone, even outside its rectangle. That is
    // what lets a drag continue past its edge.
    if (StuckOn != nullptr) {
        GadgetClass* const stuck = StuckOn;
        stuck->Draw_Me(false);
        // A release clears StuckOn inside this call, so the local pointer is needed for the draw
        // that follows.
        stuck->Clicked_On(key, flags, x, y, 0);
        (StuckOn != nullptr ? StuckOn : stuck)->Draw_Me(false);
        return key;
    }
    // Keys go straight to the focused gadget, and no other gadget in the list sees them.
    if (Focused != nullptr && (flags & INPUT_KEYBOARD) != 0) {
        Focused->Draw_Me(false);
        Focused->Clicked_On(key, flags, x, y, 0);
        // The key may have ended the focus, as Return does in an edit line, so the pointer is
        // tested again.
        if (Focused != nullptr) Focused->Draw_Me(false);
        return key;
    }
    for (GadgetClass* gadget = head; gadget != nullptr; gadget = gadget->Get_Next()) {
        gadget->Draw_Me(forced);
        // The first gadget to answer true ends the walk, so chain order decides between
        // overlapping ones, unlike the hover, which prefers the smallest. The gadget is used again
        // after its handler, for drawing or for its next link, so a handler must not delete its
        // own gadget.
        if (gadget->Is_Enabled() && gadget->Clicked_On(key, flags, x, y, modifiers)) {
            if ((flags & (INPUT_LEFT_PRESS | INPUT_RIGHT_PRESS)) != 0) LastPressed = gadget;
            gadget->Draw_Me(false);
            return key;
        }
    }
    return key;
}

// The smallest enabled gadget holding the point; the screen's area bounds the search, and the
// later of two equal areas wins.
GadgetClass* GadgetClass::Extract_Gadget_At(int x, int y) {
    long long best_area = static_cast<long long>(VideoModeWidth) * VideoModeHeight;
    GadgetClass* best = nullptr;
    for (GadgetClass* gadget = this; gadget != nullptr; gadget = gadget->Get_Next()) {
        if (gadget->IsDisabled) continue;
        if (x < gadget->X || y < gadget->Y) continue;
        if (x >= gadget->X + gadget->Width || y >= gadget->Y + gadget->Height) continue;
        long long const area = static_cast<long long>(gadget->Width) * gadget->Height;
        // A 20 by 20 button (400) inside a 100 by 100 panel (10000) wins wherever it stands in the
        // chain.
        if (area <= best_area) {
            best_area = area;
            best = gadget;
        }
    }
    return best;
}

void GadgetClass::Draw_All(bool forced) {
    for (GadgetClass* gadget = this; gadget != nullptr; gadget = gadget->Get_Next()) gadget->Draw_Me(forced);
}

void GadgetClass::Delete_List() {
    GadgetClass* gadget = this;
    while (gadget->Get_Prev() != nullptr) gadget = gadget->Get_Prev();
    while (gadget != nullptr) {
        // This comes before the next link is read, because a drop list's override takes its open
        // list out of the chain.
        gadget->Clear_Focus();
        GadgetClass* const next = gadget->Get_Next();
        delete gadget;
        gadget = next;
    }
}

GadgetClass* GadgetClass::Extract_Gadget(unsigned id) {
    // Gadgets without an id answer 0, so 0 cannot name one of them.
    if (id == 0) return nullptr;
    for (GadgetClass* gadget = this; gadget != nullptr; gadget = gadget->Get_Next()) {
        if (gadget->Get_ID() == id) return gadget;
    }
    return nullptr;
}

void GadgetClass::Flag_List_To_Redraw() {
    // No head equals null, so the next Input sees a new list and redraws it all. It also drops the
    // mouse capture and the focus.
    LastList = nullptr;
}

void GadgetClass::Disable() {
    IsDisabled = true;
    IsToRedraw = true;
    Clear_Focus();
}

void GadgetClass::Enable() {
    IsDisabled = false;
    IsToRedraw = true;
    // Enabling drops the focus as well, so call Set_Focus after Enable and not before.
    Clear_Focus();
}

unsigned GadgetClass::Get_ID() const {
    return 0;
}

void GadgetClass::Flag_To_Redraw() {
    IsToRedraw = true;
}

void GadgetClass::Peer_To_Peer(unsigned, KeyNumType&, ControlClass&) {}

void GadgetClass::Set_Focus() {
    if (Focused != nullptr) {
        // Must come before Clear_Focus, which sets Focused to null. The old holder needs the
        // redraw to lose its caret.
        Focused->Flag_To_Redraw();
        Focused->Clear_Focus();
    }
    Flags |= INPUT_KEYBOARD;
    Focused = this;
}

void GadgetClass::Clear_Focus() {
    // Only the holder can give up the focus, so calling this on any other gadget changes nothing.
    if (Focused != this) return;
    Flags &= ~unsigned(INPUT_KEYBOARD);
    Focused = nullptr;
}

bool GadgetClass::Has_Focus() const {
    return Focused == this;
}

bool GadgetClass::Is_List_To_Redraw() const {
    for (GadgetClass const* gadget = this; gadget != nullptr; gadget = gadget->Get_Next()) {
        if (gadget->IsToRedraw) return true;
    }
    return false;
}

bool GadgetClass::Is_To_Redraw() const {
    return IsToRedraw;
}

void GadgetClass::Set_Position(int x, int y) {
    X = x;
    Y = y;
}

void GadgetClass::Set_Size(int width, int height) {
    Width = width;
    Height = height;
}

// Tests and clears the flag in one step. An override calls it first and paints only when it
// answers true, so a second call in the same frame paints nothing.
bool GadgetClass::Draw_Me(bool forced) {
    if (!forced && !IsToRedraw) return false;
    IsToRedraw = false;
    return true;
}

// A press of either button captures the mouse for a sticky gadget, and a release of either frees
// it, but only for the gadget that holds it.
void GadgetClass::Sticky_Process(unsigned flags) {
    if ((flags & (INPUT_LEFT_PRESS | INPUT_RIGHT_PRESS)) != 0 && IsSticky) StuckOn = this;
    if ((flags & (INPUT_LEFT_RELEASE | INPUT_RIGHT_RELEASE)) != 0 && StuckOn == this) StuckOn = nullptr;
}

bool GadgetClass::Action(unsigned flags, KeyNumType&, int) {
    // No flags means that the event was not for this gadget, and false lets the walk go on.
    if (flags == 0) return false;
    IsToRedraw = true;
    Sticky_Process(flags);
    return true;
}

// The point test is on unsigned differences, so a point left of or above the gadget is outside.
bool GadgetClass::Clicked_On(KeyNumType& key, unsigned flags, int x, int y, int modifiers) {
    unsigned const mine = Flags & flags;
    // With X 10 and x 5 the difference is -5, which becomes a huge unsigned number and fails the
    // width test.
    bool const inside = unsigned(x - X) < unsigned(Width) && unsigned(y - Y) < unsigned(Height);
    // A captured gadget is called even when none of its flags match, so Action must cope with 0.
    // Keyboard events ignore the position.
    if (StuckOn == this || (mine & INPUT_KEYBOARD) != 0 || (mine != 0 && inside)) {
        return Action(mine, key, modifiers);
    }
    return false;
}

int GadgetClass::Get_Color_Scheme() {
    ColorScheme const* const scheme =
        CurrentColorScheme != nullptr ? Fetch_Scheme_By_Name(CurrentColorScheme, 1) : nullptr;
    return scheme != nullptr ? scheme->ID : 0;
}

ControlClass::ControlClass(unsigned id, int x, int y, int width, int height, unsigned flags, bool sticky)
    : GadgetClass(x, y, width, height, flags, sticky), ID(id), Peer(nullptr) {}

ControlClass::ControlClass(ControlClass const& control)
    : GadgetClass(control), ID(control.ID), Peer(control.Peer) {}

unsigned ControlClass::Get_ID() const {
    return ID;
}

void ControlClass::Make_Peer(GadgetClass& gadget) {
    // Only the address is kept, so the peer must live as long as it is set here.
    Peer = &gadget;
}

bool ControlClass::Draw_Me(bool forced) {
    // The peer is drawn first, and only if flagged. Controls must not be peers of each other in a
    // ring, or this call would never end.
    if (Peer != nullptr) Peer->Draw_Me(false);
    return GadgetClass::Draw_Me(forced);
}

// Turns a handled event into the control's id: ID 5 gives 0x8005, or 0xC005 for a right release on
// a control that also takes right presses. Ids must stay below 0x4000 to keep clear of those bits.
// With flags 0 the key is left alone.
bool ControlClass::Action(unsigned flags, KeyNumType& key, int) {
    if (flags != 0) {
        if (ID == 0) {
            key = KN_NONE;
        } else {
            unsigned code = ID | KEY_BUTTON_BIT;
            if ((flags & INPUT_RIGHT_RELEASE) != 0 && (Flags & INPUT_RIGHT_PRESS) != 0) code |= KEY_RIGHT_BIT;
            key = static_cast<KeyNumType>(code & 0xFFFF);
        }
    }
    // Told after the key is set, so the peer can replace it, and told even when flags is 0.
    if (Peer != nullptr) Peer->Peer_To_Peer(flags, key, *this);
    return GadgetClass::Action(flags, key);
}
