// A game-styled dialog's frame kind and art marks, its button kinds and counts, and the layout
// that stretches a framed dialog over the screen: fixed rectangles, strip slots, the back button
// at the strip's foot, typed lines against the edge, the flag in the corner and pixel corrections.
#include "ownerdraw/layout.h"

#include "foundation/globals.h"
#include "frontend/sidebar_art.h"
#include "game/startup.h"
#include "ownerdraw/classify.h"
#include "ownerdraw/idsets.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/stand_ins.h"
#include "session/session.h"
#include "files/shpref.h"

using OwnerDraw::Find_Data;
using OwnerDraw::Id_In;
using OwnerDraw::WinData;

// Sound defaults until the executable's values are read: the templates' 640 x 480 design, the
// 800 x 600 medium layout and the wide-screen layouts from 1024 pixels on (both editions).
int LowResWidth = 640;
int LowResHeight = 480;
// Measure centres an area of this size, and the "medium" tests in Correction_Of and
// Select_Control_Rect start at its width, so a change here shifts both the offsets and the choice
// of tables.
int MedResWidth = 800;
int MedResHeight = 600;
// Select_Control_Rect compares this for equality, so a width of 1280 does not count as 1024 there.
int WideScreenThreshold = 1024;

// Shared tallies for the EnumChildWindows callbacks below. The callbacks only add, so whoever
// starts a count must zero its tally first.
int Visible_Free_Buttons;
int Visible_Default_Buttons;

namespace {

bool Layout_In_Game() {
    return Session.Is_In_Game();
}

// Clamped so that a screen smaller than the medium layout gets no negative offset: 1024 - 800
// gives 112, while 640 - 800 gives 0 instead of -80.
int Half(int value) {
    int const half = value / 2;
    return half < 0 ? 0 : half;
}

// p is the parent and c the control, followed by their widths and heights; dx and dy are the
// margins left of and above a centred medium layout.
struct Geometry {
    RECT p;
    RECT c;
    int pw, ph, cw, ch;
    int dx, dy;
};

// The dialog's and the control's screen rectangles and the centring offsets of a medium layout.
Geometry Measure(HWND control, bool client_parent) {
    Geometry g{};
    HWND const parent = GetParent(control);
    GetWindowRect(control, &g.c);
    // The client rectangle starts at (0, 0) while c stays in screen coordinates, so c - p is no
    // position in the dialog here. Callers that pass true use sizes and offsets alone.
    if (client_parent) {
        GetClientRect(parent, &g.p);
    } else {
        GetWindowRect(parent, &g.p);
    }
    g.pw = g.p.right - g.p.left;
    g.ph = g.p.bottom - g.p.top;
    g.cw = g.c.right - g.c.left;
    g.ch = g.c.bottom - g.c.top;
    // In game dx and dy keep the zero from the initialiser, so the movers can add them without
    // asking which mode is on.
    if (!Layout_In_Game()) {
        g.dx = Half(g.pw - MedResWidth);
        g.dy = Half(g.ph - MedResHeight);
    }
    return g;
}

// A shape's size, or the control's own when the interface art has none.
void Shape_Size(ShapeSet const* shape, Geometry const& g, int& width, int& height) {
    width = shape != nullptr ? shape->Width : g.cw;
    height = shape != nullptr ? shape->Height : g.ch;
}

// Distance from the right edge of the centred area. A nonzero EdgeInset in the record wins; 0 or a
// missing record centres the control in the sidebar's width: a sidebar of 168 and a control of 148
// would give 10.
int Edge_Inset(HWND control, int width) {
    WinData const* const data = Find_Data(control);
    int const inset = data != nullptr ? data->EdgeInset : 0;
    return inset != 0 ? inset : (SidebarWidth - width) / 2;
}

int Dialog_Of(HWND control) {
    return Dialog_ID_Of_Window(GetParent(control));
}

// Stores the answer in the dialog's record and hands it back. Without a record nothing is stored
// and the answer is false, even for an id in the set.
bool Set_Mark(HWND dialog, bool WinData::*mark, bool in_set) {
    WinData* const data = Find_Data(dialog);
    if (data == nullptr) return false;
    data->*mark = in_set;
    return in_set;
}

bool Read_Mark(HWND dialog, bool WinData::*mark) {
    WinData const* const data = Find_Data(dialog);
    return data != nullptr && data->*mark;
}

bool Lobby_Frame_Set(int d) {
#if TV2_EDITION_QM
    return Id_In(d, {188, 189, 194, 201, 258, 3014});
#else
    return Id_In(d, {188, 189, 194, 201, 258});
#endif
}

// Holds every id of Lobby_Frame_Set plus 107, 261 and 275, so a new frame dialog normally belongs
// in both lists.
bool Lobby_Art_Set(int d) {
#if TV2_EDITION_QM
    return Id_In(d, {107, 188, 189, 194, 201, 258, 261, 275, 3014});
#else
    return Id_In(d, {107, 188, 189, 194, 201, 258, 261, 275});
#endif
}

bool Owner_Button(HWND control) {
    WinData const* const data = Find_Data(control);
    if (data == nullptr) return false;
    DWORD const style = static_cast<DWORD>(GetWindowLongA(control, GWL_STYLE));
    // The low style bits mean different things for each window class, so the BS_OWNERDRAW pattern
    // (0x0B) counts only together with class code 0.
    return (style & 0x0B) == 0x0B && data->ClassCode == 0;
}

// Pixels added to a control's current position and size; all zero means leave it alone.
struct Correction {
    int x, y, width, height;
};

// The tests run in order and a later match overwrites an earlier one: a plain field assignment
// keeps the other fields, while k = {...} replaces all four.
Correction Correction_Of(int d, int c) {
    Correction k{0, 0, 0, 0};
    bool const in_game = Layout_In_Game();
    bool const medium = Drawing::RenderWidth >= MedResWidth;
    if (Id_In(d, {188, 189}) && Id_In(c, {1000, 1357})) k.x = -1;
    if (Id_In(d, {188, 189, 258}) && Id_In(c, {1358, 1690})) k.x = -1;
    if (d == 258 && Id_In(c, {1683, 1686})) k.x = -1;
    if (Id_In(d, {188, 189}) && Id_In(c, {1026, 1359})) k.y = -1;
    if (d == 258 && c == 1292) k.y = -1;
    if (Id_In(d, {188, 189}) && c == 1343) k.width = 1;
    if (d == 187 && c == 1344) k.width = -1;
    if (d == 258 && c == 1696) k = {1, 0, 1, 0};
#if TV2_EDITION_QM
    if (d == 275 && c == 1343) k.width = -1;
    if (d == 275 && c == 1896) k.x = 1;
    if (d == 270 && c == 1951) k.x = 1;
    // The inner braces make one inclusive range, 1935 to 1937. With single braces, as in {1683,
    // 1686} above, the same text would mean two separate ids.
    if (d == 264 && Id_In(c, {{1935, 1937}})) k.x = 1;
    if (d == 264 && Id_In(c, {{1938, 1941}})) k = {1, 1, 0, 0};
    if (d == 264 && Id_In(c, {{1942, 1944}})) k = {1, 2, 0, 0};
    // With the default sizes this lifts the controls by (600 - 480) / 2 - 10 = 50 pixels; below
    // the medium width they stay put.
    if (d == 259 && Id_In(c, {1695, {1775, 1780}, 1782}) && medium)
        k.y = -((MedResHeight - LowResHeight) / 2 - 10);
    if (c == 1684) {
        // These dialogs are also in Is_Flag_Control_A_Type. Testing them first, with the in-game
        // check inside the branch, keeps them from ever reaching the 7-pixel case below.
        if (Id_In(d, {107, 188, 189, 258, 261, 3014})) {
            if (!in_game) k.y = 1;
        } else if (Id_In(d, {230, 231, 243, 244, 265, 270, 271, 274, 276, 278, 279, 284, 285, 293, 700})) {
            k.y = 2;
        } else if (Is_Flag_Control_A_Type(d) && !in_game) {
            k.y = 7;
            k.height = 1;
        }
    }
#else
    // The full half difference of the two layouts: (600 - 480) / 2 = 60 pixels up with the default
    // sizes.
    if (d == 259 && Id_In(c, {1695, {1775, 1780}, 1782}) && medium)
        k.y = -((MedResHeight - LowResHeight) / 2);
    if (d == 3015 && Id_In(c, {1002, 1041, 1042, 1049, 1050, {1699, 1704}, {1842, 1843}, {1845, 1856}}) &&
        medium) {
        k.y = -((MedResHeight - LowResHeight) / 2);
    }
    if (c == 1684) {
        // 3014 is absent from this list, so in this edition it falls through to the 7-pixel case
        // when not in game.
        if (Id_In(d, {107, 188, 189, 258, 261})) {
            if (!in_game) k.y = 1;
        } else if (Id_In(d, {230, 231, 243, 244, 265, 270, 271, 276, 278, 279, 284, 285, 293, 700})) {
            k.y = 2;
        } else if (Is_Flag_Control_A_Type(d) && !in_game) {
            k.y = 7;
            k.height = 1;
        }
    }
#endif
    return k;
}

void Move_Relative(HWND control, Geometry const& g, int x, int y, int width, int height) {
    MoveWindow(control, x, y, width, height, FALSE);
    (void)g;
}

} // namespace

// Correction_Of asks this for control 1684; Is_Flag_Control, which looks for 1685, asks Kind_Test
// instead.
bool Is_Flag_Control_A_Type(int d) {
    return Id_In(d, {107,        115, 148, 163, 181, 183, 184, {187, 189}, {213, 216}, 226,  245,
                     {255, 259}, 261, 264, 268, 297, 692, 693, 3002,       3003,       3014, 3015});
}

// EnumChildWindows also visits nested children, and the callback judges each one against its own
// parent rather than against this dialog.
int Count_Free_Buttons(HWND dialog) {
    Visible_Free_Buttons = 0;
    EnumChildWindows(dialog, OwnerDraw::Count_Visible_Free_Buttons, 0);
    return Visible_Free_Buttons;
}

void Move_Default_Button_Owner(HWND control) {
    Geometry const g = Measure(control, false);
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    if (Layout_In_Game()) {
        Shape_Size(OwnerDraw::SideButtonShape, g, width, height);
        x = g.pw - 147;
        // The strip value marks the button's bottom edge, so the height has to be known before y.
        y = Default_Button_Y.Y - height;
    } else {
        Shape_Size(OwnerDraw::SmallButtonAnimShape, g, width, height);
        x = g.pw - g.dx - 156;
        int const y0 = Button_Strip_Top->Y;
        int const pitch = Button_Strip_Top->Height;
        // Counts the whole slots between the two strips; the button takes the last one. With a top
        // of 200, a bottom of 500 and a pitch of 42, n is 7 and y is 200 + 42 * 6 = 452. A zero
        // pitch leaves y at the strip's top.
        int const n = pitch != 0 ? (Button_Strip_Bottom->Y - y0) / pitch : 0;
        y = y0 + pitch * (n - 1);
    }
    Move_Relative(control, g, x, y, width, height);
    OwnerDraw::Adjust_Control_Position(control);
}

void Resize_Dialog_To_Screen(HWND dialog, POINT canvas) {
    // The dialog must have its new size before the children are visited, because every mover
    // measures its parent to find the right and bottom edges.
    MoveWindow(dialog, 0, 0, Drawing::RenderWidth, Drawing::RenderHeight, FALSE);
    // Move_Child_For_Resolution compares each control's parent with this and leaves deeper
    // descendants alone, so it must be set before the enumeration.
    OwnerDraw::CurrentDialogHwnd = dialog;
    // Width in the low 32 bits and height in the high 32, which needs a 64-bit LPARAM. The
    // uint32_t casts stop a negative width from spreading its sign bits into the height.
    LPARAM const packed = static_cast<LPARAM>((uint64_t(uint32_t(canvas.y)) << 32) | uint32_t(canvas.x));
    EnumChildWindows(dialog, OwnerDraw::Move_Child_For_Resolution, packed);
}

namespace OwnerDraw {

bool TrySetDialogLayoutBand1(HWND dialog) {
    WinData* const data = Find_Data(dialog);
    // A window without a record gets id 0, which is in neither band's list, so the early return
    // also protects the writes through data below.
    int const d = data != nullptr ? data->DialogID : 0;
    if (!Id_In(d, {107, 115, 148,        163,        {181, 184}, {187, 189}, 194, 201, {212, 216}, 226,
                   230, 231, 234,        {243, 245}, 251,        {254, 259}, 261, 264, 267,        268,
                   270, 271, {274, 276}, 278,        279,        284,        285, 290, 293,        297,
                   692, 693, 700,        3002,       3003,       3014,       3015})) {
        return false;
    }
    data->ArtKind = 1;
    data->SlideEnabled = true;
    return true;
}

bool TrySetDialogLayoutBand2(HWND dialog) {
    WinData* const data = Find_Data(dialog);
    int const d = data != nullptr ? data->DialogID : 0;
#if TV2_EDITION_QM
    // A single id, not the end of a range: 294 and this value are in the band, the ids between
    // them are not. 297, for one, belongs to band 1.
    int const last = 304;
#else
    int const last = 300;
#endif
    if (!Id_In(d, {195, 196, {206, 208}, 211, 217, 225, 240, 252, 269, 277, 283, {286, 289}, 294, last}))
        return false;
    data->ArtKind = 2;
    return true;
}

bool Is_Lobby_Frame_Dialog(HWND dialog) {
    return Read_Mark(dialog, &WinData::LobbyFrame);
}
// Recomputes the stored mark from the dialog's id. Is_Lobby_Frame_Dialog only reads that mark, so
// a changed id has no effect until this runs; it also overwrites what the Set and Clear forms
// forced. The other marks below work the same way.
bool Update_Lobby_Frame_Dialog(HWND dialog) {
    return Set_Mark(dialog, &WinData::LobbyFrame, Lobby_Frame_Set(Dialog_ID_Of_Window(dialog)));
}
void Set_Lobby_Frame_Dialog(HWND dialog) {
    Set_Mark(dialog, &WinData::LobbyFrame, true);
}
void Clear_Lobby_Frame_Dialog(HWND dialog) {
    Set_Mark(dialog, &WinData::LobbyFrame, false);
}
bool Is_Lobby_Art_Dialog(HWND dialog) {
    return Read_Mark(dialog, &WinData::LobbyArt);
}
bool Update_Lobby_Art_Dialog(HWND dialog) {
    return Set_Mark(dialog, &WinData::LobbyArt, Lobby_Art_Set(Dialog_ID_Of_Window(dialog)));
}
void Set_Lobby_Art_Dialog(HWND dialog) {
    Set_Mark(dialog, &WinData::LobbyArt, true);
}
void Clear_Lobby_Art_Dialog(HWND dialog) {
    Set_Mark(dialog, &WinData::LobbyArt, false);
}
bool Is_Chat_Dialog(HWND dialog) {
    return Read_Mark(dialog, &WinData::ChatDialog);
}
bool Update_Chat_Dialog(HWND dialog) {
    return Set_Mark(dialog, &WinData::ChatDialog, Id_In(Dialog_ID_Of_Window(dialog), {259, 3015}));
}
bool Is_Setup_Dialog(HWND dialog) {
    return Read_Mark(dialog, &WinData::SetupDialog);
}
bool Update_Setup_Dialog(HWND dialog) {
    return Set_Mark(dialog, &WinData::SetupDialog, Id_In(Dialog_ID_Of_Window(dialog), {264, 3014}));
}

// A narrower form of Is_Owner_Tested_Control: each control accepted here passes that test too,
// which is why Move_Child_For_Resolution asks this one first.
bool Is_Free_Owner_Button(HWND dialog, HWND control) {
    return Owner_Button(control) && Is_Owner_Tested_Control(dialog, control);
}

bool Is_Owner_Default_Button(HWND dialog, HWND control) {
    return Owner_Button(control) && Is_Default_Button(dialog, control);
}

// Accepts the same buttons as Is_Network_Button; the two differ only in whether the session is in
// game, so at most one of them holds for a button.
bool Is_Campaign_Button(HWND dialog, HWND control) {
    return !Layout_In_Game() &&
           (Is_Free_Owner_Button(dialog, control) || Is_Owner_Default_Button(dialog, control));
}

bool Is_Network_Button(HWND dialog, HWND control) {
    return Layout_In_Game() &&
           (Is_Free_Owner_Button(dialog, control) || Is_Owner_Default_Button(dialog, control));
}

// A fixed table of dialog and control ids. It does not look at the button style, and the pairs {1,
// 2} take in IDOK as well as IDCANCEL.
bool Is_Cancel_Button(HWND dialog, HWND control) {
    if (Find_Data(control) == nullptr) return false;
    int const d = Dialog_ID_Of_Window(dialog);
    int const c = GetDlgCtrlID(control);
    switch (d) {
    case 163:
        return Id_In(c, {1231, 1232});
    case 184:
        return Id_In(c, {1329, 1333});
    case 195:
    case 225:
    case 252:
        return Id_In(c, {1, 2});
    case 196:
        return Id_In(c, {1421, 1422});
    case 206:
        return c == 1454;
    case 207:
        return Id_In(c, {2, 1474});
    case 208:
        return c == 1;
    case 211:
        return c == 2;
    case 217:
        return Id_In(c, {1473, 1738});
    case 234:
        return Id_In(c, {{1600, 1607}});
    case 240:
    case 287:
        return c == 1472;
    case 261:
        return Id_In(c, {1568, 1569});
    case 269:
        return Id_In(c, {1472, 1473});
    case 277:
        return Id_In(c, {1670, 1794});
    case 283:
    case 286:
        return Id_In(c, {1474, 1670});
    case 288:
        return Id_In(c, {2, 1454});
    case 289:
        return Id_In(c, {2, 1454, 1455});
    case 294:
        return Id_In(c, {6, 7});
    default:
        return false;
    }
}

bool Is_Flag_Control(HWND dialog, HWND control) {
    return GetDlgCtrlID(control) == 1685 && Kind_Test(Dialog_ID_Of_Window(dialog));
}

bool Is_Lobby_Control(HWND dialog, HWND control) {
    return GetDlgCtrlID(control) == 1821 && Dialog_ID_Of_Window(dialog) == 226;
}

#if TV2_EDITION_QM
bool Is_Game_Centred_Dialog(HWND dialog, HWND) {
    return Id_In(Dialog_ID_Of_Window(dialog), {115, 163, {182, 184}, 234, 245, 255, 268, 692, 693, 3003});
}
#endif

// Looks up a fixed place for a control. On false the rectangle is untouched and the caller goes on
// to the general rules; on true Move_Control_To_Rect still adds the centring offsets.
bool Select_Control_Rect(HWND dialog, HWND control, TRect<int>& rectangle) {
    int const d = Dialog_ID_Of_Window(dialog);
    int const c = GetDlgCtrlID(control);
    int const w = Drawing::RenderWidth;
    bool const medium = w >= MedResWidth;
    auto const give = [&](TRect<int> const& r) {
        rectangle = r;
        return true;
    };
    if (d == 148 && medium) {
        switch (c) {
#if TV2_EDITION_QM
        case 1295:
            return give({177, 265, 272, 22});
        case 1648:
            return give({309, 291, 141, 20});
        case 1770:
            return give({141, 58, 348, 136});
        case 1772:
            return give({141, 364, 348, 136});
        case 1822:
            return give({177, 291, 141, 20});
        case 1959:
            return give({10, 198, 610, 20});
        case 1960:
            return give({10, 505, 610, 20});
#else
        case 1295:
            return give({177, 509, 272, 21});
        case 1648:
            return give({309, 476, 141, 20});
        case 1770:
            return give({30, 26, 570, 135});
        case 1771:
            return give({82, 187, 468, 108});
        case 1772:
            return give({98, 298, 444, 149});
        case 1822:
            return give({177, 476, 141, 20});
#endif
        default:
            break;
        }
    }
    if (Id_In(d, {188, 189, 194, 201})) {
        // These dialogs have tables for exact widths, not ranges: with the defaults 640, 800 and
        // 1024. At another width their controls follow the general rules.
        bool const low = w == LowResWidth;
        bool const larger = w == MedResWidth || w == WideScreenThreshold;
#if TV2_EDITION_QM
        if (!low && !larger) return false;
        switch (c) {
        case 1839:
            return give(low ? TRect<int>{52, 78, 396, 143} : TRect<int>{60, 98, 540, 143});
        case 1842:
            if (d == 194) return give(low ? TRect<int>{110, 215, 266, 22} : TRect<int>{180, 215, 266, 21});
            return give(low ? TRect<int>{110, 215, 266, 21} : TRect<int>{180, 215, 266, 22});
        case 1932:
            return give(low ? TRect<int>{346, 190, 75, 20} : TRect<int>{430, 190, 75, 20});
        case 1933:
            return give(low ? TRect<int>{228, 190, 75, 20} : TRect<int>{295, 190, 75, 20});
        case 1934:
            return give(low ? TRect<int>{80, 190, 75, 20} : TRect<int>{170, 190, 75, 20});
        default:
            return false;
        }
#else
        (void)low;
        if (larger && c == 1839) return give({132, 138, 396, 143});
        return false;
#endif
    }
    if (Id_In(d, {259, 3015}) && c == 1835) {
        if (Scenario_Player_Side() == 0) {
            // The two x values differ by 80, half the difference between 800 and 640. Above 800
            // the rest of the centring comes from Move_Control_To_Rect.
            return give(medium ? TRect<int>{104, 142, 424, 220} : TRect<int>{24, 142, 424, 220});
        }
        return give(medium ? TRect<int>{103, 130, 424, 230} : TRect<int>{23, 130, 424, 230});
    }
    return false;
}

BOOL CALLBACK ClassifyLayoutBand(HWND control, LPARAM) {
    WinData* const data = Find_Data(control);
    if (data == nullptr) return 1;
    HWND const dialog = GetParent(control);
    // The first match wins, so an owner-drawn free or default button never reaches the cancel
    // table. Control 32606 gets kind 1 even in game, and a control that matches nothing keeps the
    // kind it had.
    if (Is_Campaign_Button(dialog, control) || GetDlgCtrlID(control) == 32606) {
        data->ArtKind = 1;
    } else if (Is_Network_Button(dialog, control)) {
        data->ArtKind = 2;
    } else if (Is_Cancel_Button(dialog, control)) {
        data->ArtKind = 3;
    }
    // A nonzero answer keeps EnumChildWindows going, so one control without a record does not end
    // the pass.
    return 1;
}

void Assign_Button_Kinds(HWND dialog) {
    EnumChildWindows(dialog, ClassifyLayoutBand, 0);
}

// IsWindowVisible also fails when a parent is hidden, so counting in a dialog not yet shown yields
// 0 whatever the buttons' own state.
BOOL CALLBACK Count_Visible_Free_Buttons(HWND control, LPARAM) {
    if (Owner_Button(control) && Is_Owner_Tested_Control(GetParent(control), control) &&
        IsWindowVisible(control)) {
        Visible_Free_Buttons++;
    }
    return 1;
}

BOOL CALLBACK Count_Visible_Default_Buttons(HWND control, LPARAM) {
    if (Owner_Button(control) && Is_Default_Button(GetParent(control), control) && IsWindowVisible(control)) {
        Visible_Default_Buttons++;
    }
    return 1;
}

bool Has_Visible_Default_Button(HWND dialog) {
    Visible_Default_Buttons = 0;
    EnumChildWindows(dialog, Count_Visible_Default_Buttons, 0);
    return Visible_Default_Buttons > 0;
}

void Move_Control_To_Rect(HWND control, TRect<int> const& rectangle) {
    Geometry const g = Measure(control, false);
    // On a 1024 x 768 dialog out of game the offsets are 112 and 84, so a rectangle at (177, 265)
    // lands at (289, 349). In game it is used as it stands.
    MoveWindow(control, rectangle.X + g.dx, rectangle.Y + g.dy, rectangle.Width, rectangle.Height, FALSE);
#if TV2_EDITION_QM
    // MoveWindow is told not to repaint, so the new place has to be marked for painting here.
    InvalidateRect(control, nullptr, FALSE);
#endif
}

void Move_Free_Button(HWND control, POINT canvas) {
    Geometry const g = Measure(control, false);
    int width = 0;
    int height = 0;
    int x = 0;
    int y = 0;
    if (Layout_In_Game()) {
        Shape_Size(SideButtonShape, g, width, height);
        x = g.pw - 147;
        // The row comes from the control's vertical centre: 300 pixels below the dialog's top
        // gives (300 - 198) / 44 = 2. Rows are read at 44 pixels but written at the button art's
        // height.
        int const row = (g.c.top + g.ch / 2 - g.p.top - 198) / 44;
        y = Free_Button_Strip.Y + height * row;
    } else {
        Shape_Size(SmallButtonAnimShape, g, width, height);
        x = g.pw - g.dx - 156;
        int const y0 = Button_Strip_Top->Y;
        int const pitch = Button_Strip_Top->Height;
        // Distance from the strip's top to the control's current place, with the canvas's own
        // centring taken out and the dialog's put in. For a canvas and a dialog both 768 high the
        // two shifts of 84 cancel.
        int const r = g.dy + g.c.top - Half(canvas.y - MedResHeight) - g.p.top - y0;
        int index = 0;
        if (pitch != 0) {
            int const remainder = r % pitch;
            // Rounds to the nearest slot, halves going down the strip. With a pitch of 42, 100
            // leaves 16 against 26 and stays at slot 2, while 110 leaves 26 against 16 and moves
            // to slot 3.
            index = r / pitch + (remainder >= pitch - remainder ? 1 : 0);
        }
        y = y0 + pitch * index;
    }
    MoveWindow(control, x, y, width, height, FALSE);
    Adjust_Control_Position(control);
}

void Move_Tested_Control(HWND control, POINT canvas) {
    Geometry const g = Measure(control, false);
    // Keeps the control's size and hangs it off the right edge of the centred area: 1024 - 148 -
    // 112 - 10 = 754 for a control 148 wide with an inset of 10.
    int const x = g.pw - g.cw - g.dx - Edge_Inset(control, g.cw);
    int y = g.c.top - g.p.top + g.dy;
    // The canvas shift comes off only out of game, because dy is zero in game and there would be
    // nothing to balance it.
    if (!Layout_In_Game()) y -= Half(canvas.y - MedResHeight);
    MoveWindow(control, x, y, g.cw, g.ch, FALSE);
}

void Move_Default_Button(HWND control) {
    Geometry const g = Measure(control, true);
    TRect<int> const* const strip = Layout_In_Game() ? &Default_Button_Strip : Button_Strip_Bottom;
    // Sits on top of the strip: with the strip at 500 and a control 20 high, y is 480.
    MoveWindow(control, g.pw - g.cw - g.dx - Edge_Inset(control, g.cw), strip->Y - g.ch, g.cw, g.ch, FALSE);
}

void Move_Lobby_Control(HWND control) {
    Geometry const g = Measure(control, true);
    TRect<int> const* const strip = Layout_In_Game() ? &Default_Button_Strip : Button_Strip_Bottom;
    // Shares the strip's bottom edge instead of standing on it: a strip at 500 that is 40 high
    // puts a 20-pixel control at 520.
    MoveWindow(control, g.pw - g.cw - g.dx - Edge_Inset(control, g.cw), strip->Y + strip->Height - g.ch, g.cw,
               g.ch, FALSE);
}

void Move_Flag_Control(HWND control) {
    Geometry const g = Measure(control, true);
    // Ten pixels in from the left of the centred area and one above its bottom: out of game at
    // 1024 x 768 a control 20 high goes to (122, 663).
    MoveWindow(control, 10 + g.dx, g.ph - g.ch - g.dy - 1, g.cw, g.ch, FALSE);
}

#if TV2_EDITION_QM
void Centre_Control_In_Game(HWND control) {
    if (!Layout_In_Game()) return;
    Geometry const g = Measure(control, false);
    // dx is zero in game, so the margin is worked out here. It can be negative on a small screen,
    // and the checks below then hold the control at the edge.
    int x = g.c.left + (g.pw - MedResWidth) / 2;
    int y = g.c.top + (g.ph - MedResHeight) / 2;
    if (x < 0) x = 0;
    if (y < 0) y = 0;
    MoveWindow(control, x, y, g.cw, g.ch, FALSE);
}

void Keep_Control_Position(HWND control) {
    Geometry const g = Measure(control, false);
    MoveWindow(control, g.c.left - g.p.left, g.c.top - g.p.top, g.cw, g.ch, FALSE);
}
#else
void Move_Centred_Control(HWND control, POINT canvas) {
    Geometry const g = Measure(control, false);
    // Shifts by half the growth from canvas to screen: from 640 to 1024 is 192 pixels. There is no
    // clamp, so a canvas wider than the screen shifts the control left.
    int const x = g.c.left + (Drawing::RenderWidth - canvas.x) / 2 - g.p.left;
    int const y = g.c.top + (Drawing::RenderHeight - canvas.y) / 2 - g.p.top;
    MoveWindow(control, x, y, g.cw, g.ch, FALSE);
}
#endif

// Works from where the control is now, so it must follow the move and run once per layout; a
// second call would add the same correction again.
void Adjust_Control_Position(HWND control) {
    Correction const k = Correction_Of(Dialog_Of(control), GetDlgCtrlID(control));
    if (k.x == 0 && k.y == 0 && k.width == 0 && k.height == 0) return;
    Geometry const g = Measure(control, false);
    MoveWindow(control, g.c.left - g.p.left + k.x, g.c.top - g.p.top + k.y, g.cw + k.width, g.ch + k.height,
               FALSE);
}

BOOL CALLBACK Move_Child_For_Resolution(HWND control, LPARAM packed) {
    HWND const dialog = GetParent(control);
    if (dialog != CurrentDialogHwnd) return 1;
    POINT const canvas{static_cast<LONG>(static_cast<int32_t>(uint64_t(packed) & 0xFFFFFFFFu)),
                       static_cast<LONG>(static_cast<int32_t>(uint64_t(packed) >> 32))};
    TRect<int> rectangle{};
    // The order matters: fixed rectangles beat every rule, and each owner-drawn test comes before
    // the wider test that would also accept the same button.
    if (Select_Control_Rect(dialog, control, rectangle)) {
        Move_Control_To_Rect(control, rectangle);
    } else if (Is_Free_Owner_Button(dialog, control)) {
        Move_Free_Button(control, canvas);
        // Move_Free_Button has already applied the pixel correction, as Move_Default_Button_Owner
        // does below; going on to the shared call at the end would apply it twice.
        return 1;
    } else if (Is_Owner_Tested_Control(dialog, control)) {
        Move_Tested_Control(control, canvas);
    } else if (Is_Owner_Default_Button(dialog, control)) {
        Move_Default_Button_Owner(control);
        return 1;
    } else if (Is_Default_Button(dialog, control)) {
        Move_Default_Button(control);
    } else if (Is_Flag_Control(dialog, control)) {
        Move_Flag_Control(control);
    } else if (Is_Lobby_Control(dialog, control)) {
        Move_Lobby_Control(control);
    } else {
#if TV2_EDITION_QM
        if (Is_Game_Centred_Dialog(dialog, control)) {
            Centre_Control_In_Game(control);
        } else {
            Keep_Control_Position(control);
        }
#else
        Move_Centred_Control(control, canvas);
#endif
    }
    Adjust_Control_Position(control);
    return 1;
}

} // namespace OwnerDraw
