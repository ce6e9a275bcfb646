// The owner-drawn combo box: the closed box with its current item and swatch, wide item texts in
// nodes as the list box keeps them, and the open list, a window of its own over the dialog that
// highlights the row under the mouse, shows its tip, scrolls, and selects on a click.
#include "ownerdraw/combo.h"

#include <algorithm>
#include <cstring>

#include "foundation/strtable.h"
#include "frontend/windlg.h"
#include "game/init.h"
#include "graphics/bitfont.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "input/recorder.h"
#include "ownerdraw/listbox.h"
#include "ownerdraw/oddraw.h"
#include "ownerdraw/odkit.h"
#include "ownerdraw/odmessages.h"
#include "ownerdraw/odpaint.h"
#include "ownerdraw/odproc.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/tooltip.h"
#include "rules/rules.h"
#include "sound/voc.h"
#include "winuser_controls.h"

namespace OwnerDraw {

// The combo whose list was opened last. The list window's handler reads its rows, colours and
// selection through this one variable, so it serves a single open list at a time.
HWND Combo_Owner = nullptr;

namespace {

// The ODM_ numbers are the layer's own messages and must differ from one another. The others carry
// the values that Windows itself gives them and cannot be renumbered.
enum : UINT {
    ODM_CB_FINDSTRINGA = 1208,
    ODM_CB_FINDSTRINGEXACTA = 1209,
    ODM_CB_SELECTSTRINGA = 1210,
    ODM_CB_INSERTSTRINGA = 1211,
    ODM_CB_ADDSTRINGA = 1212,
    ODM_CB_GETLBTEXTA = 1213,
    ODM_CB_FINDSTRINGW = 1214,
    ODM_CB_FINDSTRINGEXACTW = 1215,
    ODM_CB_SELECTSTRINGW = 1216,
    ODM_CB_INSERTSTRINGW = 1217,
    ODM_CB_ADDSTRINGW = 1218,
    ODM_CB_GETLBTEXTW = 1219,
    ODM_CB_ISITEMWIDE = 1232,
    ODM_GETCOMBOOWNER = 1258,
    ODM_SYNCSELECTION = 2024,
    CB_GETDROPPEDCONTROLRECT = 0x152,
    CB_SETITEMHEIGHT = 0x153,
    CB_GETITEMHEIGHT = 0x154,
    CB_DELETESTRING = 0x144,
    CB_GETLBTEXTLEN = 0x149,
    CB_LIMITTEXT = 0x141,
    WM_GETTEXTLENGTH_ = 0x0E,
    EM_LIMITTEXT_ = 0xC5,
    EN_CHANGE_ = 0x300,
    CBN_EDITCHANGE_ = 5,
};

// These are compared with the style masked by 3. Style 3 contains the bit of style 2, so testing
// that bit alone would take a drop-down list for a box with an edit field.
constexpr DWORD DROP_DOWN = 2;
constexpr DWORD DROP_DOWN_LIST = 3;
constexpr int BOX_HEIGHT = 24;
constexpr int BUTTON = 20;
// One colour more is stored than is shown: ODM_SETITEMCOLOR accepts index 50, but Combo_Item_Color
// answers -1 for it.
constexpr int COLOR_ITEMS = 51;
constexpr int SHOWN_COLORS = 50;

// The combo's words in its record's state area.
enum ComboWord { CURSEL = 0, DROP = 2, COLOR_TABLE = 10 };
// The open list's words.
enum DropWord { HOT = 0, TOP = 1 };

// Null means that the list is closed. The handle is copied bytewise because a 64-bit one takes
// more than one 32-bit word, so the word after DROP must stay free for its second half.
HWND Get_Drop(WinData const& d) {
    HWND w = nullptr;
    std::memcpy(&w, &d.ControlState[DROP], sizeof w);
    return w;
}
void Set_Drop(WinData& d, HWND w) {
    std::memcpy(&d.ControlState[DROP], &w, sizeof w);
}

// Calls the window's original procedure directly. SendMessage would come back to ComboBoxHandler,
// which answers several of the same messages with its own values. Without an original procedure
// the result is 0.
struct Call {
    HWND window;
    WNDPROC standard;
    LRESULT operator()(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const {
        return standard != nullptr ? CallWindowProcA(standard, window, message, wparam, lparam) : 0;
    }
};

// The control's item data holds a pointer to the node with the text, and the caller's own item
// data sits in the node's UserData. The question must therefore go to the original procedure, as
// ComboBoxHandler answers CB_GETITEMDATA with UserData. Both 0 and -1 mean that there is no node.
WinNode* Node_At(HWND combo, int index) {
    Call const standard{combo, Find_Original_Proc(combo)};
    LRESULT word = standard(LB_GETITEMDATA, WPARAM(index));
    if (word == 0 || word == -1) word = standard(CB_GETITEMDATA, WPARAM(index));
    if (word == 0 || word == -1) return nullptr;
    return reinterpret_cast<WinNode*>(word);
}

TRect<int> Screen_Rect(HWND window) {
    RECT r{};
    OwnerDraw_GetRectangle(window, &r);
    return {int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top)};
}

void Play_Open() {
    if (Rule != nullptr) VocClass::PlayGlobal(Rule->GUIComboOpenSound, 1.0f, 8192, nullptr);
}
void Play_Close() {
    if (Rule != nullptr) VocClass::PlayGlobal(Rule->GUIComboCloseSound, 1.0f, 8192, nullptr);
}

int Row_Height(HWND combo) {
    Call const standard{combo, Find_Original_Proc(combo)};
    // At least 1, even when the control reports an error, because callers divide by the row
    // height.
    return std::max(1, int(standard(CB_GETITEMHEIGHT, 0)));
}

int Count_Of(HWND combo) {
    Call const standard{combo, Find_Original_Proc(combo)};
    return int(standard(CB_GETCOUNT));
}

int Font_Height(BitFont const* font) {
    BitFont::InternalData const* data = font != nullptr ? font->Get_Data() : nullptr;
    return data != nullptr ? data->Height : 0;
}

// Puts an item's text into the combo's caption. A negative index or an item without a node clears
// it. Nodes hold wide characters in any case; the Wide flag records how the text came in, and a
// narrow one is turned back before it is sent.
void Set_Shown_Text(HWND combo, WinData const& data, int index) {
    WinNode const* node = index >= 0 ? Node_At(combo, index) : nullptr;
    if (node == nullptr) {
        SendMessageA(combo, ODM_SETTEXTW, 0, LPARAM(u""));
    } else if (node->Wide) {
        SendMessageA(combo, ODM_SETTEXTW, 0, LPARAM(node->Text));
    } else {
        SendMessageA(combo, ODM_SETTEXTA, 0, LPARAM(Wide_To_Narrow(node->Text)));
    }
    (void)data;
}

// Creates the list window just below the closed box, as a child of the combo's parent, sized in
// whole rows and kept within the parent's client area. The combo counts as open once its record
// holds the new handle.
void Open_Drop(HWND combo, WinData& data, Call const& standard) {
    HWND const parent = GetParent(combo);
    RECT dropped{};
    standard(CB_GETDROPPEDCONTROLRECT, 0, LPARAM(&dropped));
    RECT parent_client{};
    if (parent != nullptr) GetClientRect(parent, &parent_client);
    POINT top_left{dropped.left, dropped.top}, bottom_right{dropped.right, dropped.bottom};
    if (parent != nullptr) {
        ScreenToClient(parent, &top_left);
        ScreenToClient(parent, &bottom_right);
    }
    bottom_right.y = std::min(bottom_right.y, parent_client.bottom);
    int const h = Row_Height(combo);
    int const n = std::max(1, int(standard(CB_GETCOUNT)));
    int height = 0;
    // A set maximum decides the height by rows: 12 items, at most 8 shown, 20 pixels each give
    // 161. Without one the height of the control's own drop rectangle is used, cut down when all
    // the rows need less.
    if (data.MaxDropItems >= 1) {
        height = std::min(n, data.MaxDropItems) * h + 1;
    } else {
        height = int(bottom_right.y - top_left.y);
        if (n * h + 1 <= height) height = n * h + 1;
    }
    RECT const place = Rect_In_Parent(combo);
    RECT client{};
    GetClientRect(combo, &client);
    // With the box's top at 200, its client height 24 and the parent ending at 300, the list
    // starts at 225. A height of 161 would pass the end, so it becomes 75, and rounding to whole
    // 20-pixel rows leaves 60.
    int const y = int(place.top) + int(client.bottom) + 1;
    if (int(place.top) + int(client.bottom) + height > int(parent_client.bottom))
        height = int(parent_client.bottom) - y;
    // Drops the part of a row at the end, including the extra pixel added above. The outer max
    // covers a box so low that no room is left, where the height has become negative.
    height = std::max(0, height / h * h);
    Register_Window_Classes();
    // The combo travels as the creation parameter, from which the list's WM_CREATE sets
    // Combo_Owner.
    HWND const drop = CreateWindowExA(0, "ComboDropWin", "", WS_CHILD, int(place.left), y, int(client.right),
                                      height, parent, nullptr, nullptr, combo);
    // Creating a window runs handlers that can change the table of records, so the combo's record
    // is fetched again and not taken from the parameter.
    WinData* const after = Find_Data(combo);
    if (drop == nullptr || after == nullptr) return;
    // Registration is done here just when creating the window has not already produced a record.
    if (Find_Data(drop) == nullptr) {
        Dialogs.add(drop, WinData());
        DialogProcs.add(drop, ComboDropWindowHandler);
        SubclassProcs.add(drop, nullptr);
        tv2port_set_window_ptr(drop, GWLP_WNDPROC, reinterpret_cast<intptr_t>(DefaultHandler));
    }
    // The list dims its background as strongly as the box it belongs to.
    if (WinData* drop_data = Find_Data(drop)) drop_data->DimAlpha = after->DimAlpha;
    Add_Audio_File_Window(drop);
    Add_Audio_File_Window(drop);
    // Makes the current selection the highlighted row, so the list opens with it marked before the
    // mouse has moved.
    SendMessageA(drop, ODM_SYNCSELECTION, 0, 0);
    if (parent != nullptr) SendMessageA(parent, ODM_SETTOPMOST, WPARAM(drop), 1);
    // With the capture the list also receives clicks outside its own area, which is how a click
    // elsewhere in the dialog closes it.
    SetCapture(drop);
    ShowWindow(drop, SW_SHOW);
    Set_Drop(*after, drop);
    // The original control has to be told as well, because Paint_Box and the click handling read
    // the open state from it through CB_GETDROPPEDSTATE.
    standard(CB_SHOWDROPDOWN, 1);
    InvalidateRect(drop, nullptr, FALSE);
    if (parent != nullptr) InvalidateRect(parent, nullptr, FALSE);
}

void Close_Drop(HWND combo, WinData& data, Call const& standard) {
    HWND const drop = Get_Drop(data);
    HWND const parent = GetParent(combo);
    ReleaseCapture();
    if (parent != nullptr) SendMessageA(parent, ODM_SETTOPMOST, WPARAM(drop), 0);
    // Cleared before the window is destroyed, so that a message arriving during the destruction
    // finds the combo closed and does not start a second close.
    Set_Drop(data, nullptr);
    On_WM_NCDESTROY(drop);
    DestroyWindow(drop);
    Restore_Child(drop, 0);
    standard(CB_SHOWDROPDOWN, 0);
    if (parent != nullptr) InvalidateRect(parent, nullptr, FALSE);
}

// Draws the closed box into AlternateSurface. The height is fixed at BOX_HEIGHT, whatever height
// the window reports.
void Paint_Box(HWND combo, WinData& data, Call const& standard) {
    TRect<int> const rect{Screen_Rect(combo).X, Screen_Rect(combo).Y, Screen_Rect(combo).Width, BOX_HEIGHT};
    bool const dropped = standard(CB_GETDROPPEDSTATE) != 0;
    DWORD const style = DWORD(GetWindowLongA(combo, GWL_STYLE));
    bool const disabled = (style & WS_DISABLED) != 0;
    Draw_Dimmed_Back(rect, combo, data.DimAlpha);
    Blend_Rect(rect, AlternateSurface, 0, data.DimAlpha);
    COLORREF border = data.AltLook ? OWNERDRAW_NAME(AltBorderColor, Alternate_Frame_Color)
                                   : OWNERDRAW_NAME(DefaultBorderColor, Default_Frame_Color);
    if (disabled)
        border = data.AltLook ? OWNERDRAW_NAME(AltDisabledBorderColor, Dark_Grey_Color)
                              : OWNERDRAW_NAME(DisabledBorderColor, Frame_Color);
    Draw_Frame(AlternateSurface, rect, 2, Color_To_Pixel(int(border)));
    Draw_Arrow(AlternateSurface, {rect.X + rect.Width - 19, rect.Y + 1, 18, BOX_HEIGHT - 2}, dropped, dropped,
               data.AltLook);
    // The second dimming covers the frame and the arrow. It comes before the text, which has
    // disabled colours of its own.
    if (disabled) Blend_Rect(rect, AlternateSurface, 0, data.DimAlpha);
    // Just the drop-down list draws its item here; the styles with an edit field show their text
    // in that field.
    if ((style & 3) == DROP_DOWN_LIST) {
        int const current = int(standard(CB_GETCURSEL));
        static WCHAR text[257];
        // The buffer is static and keeps the text of the previous paint, so it must be emptied for
        // a combo with nothing selected.
        text[0] = 0;
        if (WinNode const* node = current >= 0 ? Node_At(combo, current) : nullptr)
            Copy_Wide_Text(text, node->Text, 257);
        int colour = int(data.AltLook ? OWNERDRAW_NAME(AltComboTextColor, Highlight_Text_Color)
                                      : OWNERDRAW_NAME(PrimaryTextColor, Text_Color));
        if (disabled)
            colour = int(data.AltLook ? OWNERDRAW_NAME(AltDisabledTextColor, Light_Grey_Color)
                                      : OWNERDRAW_NAME(DisabledTextColor, Disabled_Text_Color));
        // Without a selection the index is -1 and so is the colour, which leaves the box without a
        // swatch.
        int const swatch = data.ColorSwatches ? Combo_Item_Color(combo, current) : -1;
        if (swatch >= 0) {
            Blend_Rect({rect.X + 2, rect.Y + 2, rect.Width - BUTTON - 4, rect.Height - 4}, AlternateSurface,
                       Color_To_Pixel(swatch), 255);
            // The text takes the colour of the fill, so the item shows as a plain patch of colour.
            colour = swatch;
        }
        RECT client{};
        GetClientRect(combo, &client);
        WCHAR cut[260];
        // The width of the arrow button is taken off, so that a long text ends before it.
        Cut_To_Width(data.Font, text, int(client.right) - BUTTON, cut, 260);
        LTRBStruct const box{rect.X + 2, rect.Y, rect.X + rect.Width, rect.Y + rect.Height};
        Draw_Text_In_Rect_Ex(AlternateSurface, reinterpret_cast<unsigned short const*>(cut), box, data.Font,
                             colour, 4, 0, 0, 0, 0);
    }
    // The paint message is answered without BeginPaint, so the area has to be marked as done here;
    // otherwise Windows would go on sending WM_PAINT.
    ValidateRect(combo, nullptr);
}

// Adds the narrow text to the original control, which settles the index, then hangs a node with
// the wide text on that item. Each later failure takes the item out again, so no item stays
// without its node. Returns the index, or a negative number: -1 for a null text, -2 when no node
// could be made.
LRESULT Add_Item(HWND combo, WinData& data, Call const& standard, bool insert, int index, LPARAM text,
                 bool wide) {
    if (text == 0) return -1;
    char const* narrow =
        wide ? Wide_To_Narrow(reinterpret_cast<WCHAR const*>(text)) : reinterpret_cast<char const*>(text);
    LRESULT const at = insert ? standard(CB_INSERTSTRING, WPARAM(index), LPARAM(narrow))
                              : standard(CB_ADDSTRING, 0, LPARAM(narrow));
    // A refusal by the control is passed on as it is; nothing has been allocated yet.
    if (at < 0) return at;
    size_t const length = wide ? Wide_Length(reinterpret_cast<WCHAR const*>(text))
                               : std::strlen(reinterpret_cast<char const*>(text));
    // The length is checked before it is narrowed to int for Add_Node. A text that is too long
    // takes the same way out as a failed allocation.
    WinNode* const node = length < size_t(0x3FFFFFF0) ? data.Add_Node(int(length)) : nullptr;
    if (node == nullptr) {
        standard(CB_DELETESTRING, WPARAM(at));
        return -2;
    }
    node->Wide = wide ? 1 : 0;
    if (wide)
        std::memcpy(node->Text, reinterpret_cast<WCHAR const*>(text), (length + 1) * sizeof(WCHAR));
    else
        Char_To_Wide(node->Text, reinterpret_cast<char const*>(text), int(length));
    if (standard(CB_SETITEMDATA, WPARAM(at), LPARAM(node)) == -1) {
        standard(CB_DELETESTRING, WPARAM(at));
        // The node never became the item's data here, so removing the item does not release it and
        // it has to be freed separately.
        data.Remove_Node(node);
        return -1;
    }
    (void)combo;
    return at;
}

// Looks from start itself to the end and does not wrap round: with 5 items and start 3 it tries 3
// and 4. A negative start means from the first item. Returns -1 when nothing matches or the text
// is null.
LRESULT Find(HWND combo, int start, WCHAR const* text, bool whole) {
    int const count = Count_Of(combo);
    if (count == -1) return 0;
    if (text == nullptr) return -1;
    for (int i = std::max(0, start); i < count; ++i)
        if (WinNode const* node = Node_At(combo, i); node != nullptr && Text_Matches(node->Text, text, whole))
            return i;
    return -1;
}

} // namespace

int Get_Item_Text(HWND combo, int index, WCHAR* buffer, int size) {
    if (buffer == nullptr || size <= 0) return 0;
    // Emptied first, so the caller has a terminated string even when the item does not exist.
    buffer[0] = 0;
    WinNode const* node = Node_At(combo, index);
    if (node == nullptr) return 0;
    return Copy_Wide_Text(buffer, node->Text, size);
}

int Combo_Item_Color(HWND combo, int index) {
    WinData const* data = Find_Data(combo);
    if (data == nullptr || index < 0 || index >= SHOWN_COLORS) return -1;
    // Colours are kept as unsigned words and read back as signed, so the initial 0xFFFFFFFF
    // becomes -1, and any other value with the top bit set also counts as no colour.
    int const colour = int(data->ControlState[COLOR_TABLE + index]);
    return colour < 0 ? -1 : colour;
}

HWND Combo_Drop_Window(HWND combo) {
    WinData const* data = Find_Data(combo);
    return data != nullptr ? Get_Drop(*data) : nullptr;
}

// Keeps the selection, the texts and the item data in the combo's record and nodes, and uses the
// original control for counting, ordering and row heights. A window without a record is passed
// straight through.
LRESULT CALLBACK ComboBoxHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    Call const standard{window, Find_Original_Proc(window)};
    WinData* const found = Find_Data(window);
    if (found == nullptr) return standard(message, wparam, lparam);
    WinData& data = *found;
    DWORD const style = DWORD(GetWindowLongA(window, GWL_STYLE));
    switch (message) {
    case WM_DESTROY:
        // The list is a child of the dialog and not of the combo, so it would outlive the combo if
        // it were not closed here.
        if (Get_Drop(data) != nullptr) Close_Drop(window, data, standard);
        return standard(message, wparam, lparam);
    case WM_PAINT:
        Paint_Box(window, data, standard);
        return 0;
    case WM_DELETEITEM:
        if (auto const* item = reinterpret_cast<DELETEITEMSTRUCT const*>(lparam)) {
            // A node lives as long as its item and is freed here. When the deleted item was the
            // selected one, the selection becomes -1.
            data.Remove_Node(reinterpret_cast<WinNode*>(item->itemData));
            if (int(item->itemID) == int(data.ControlState[CURSEL])) data.ControlState[CURSEL] = uint32_t(-1);
        }
        return standard(message, wparam, lparam);
    case CB_GETCURSEL:
        return int(data.ControlState[CURSEL]);
    case CB_GETLBTEXTLEN: {
        WinNode const* node = int(wparam) >= 0 ? Node_At(window, int(wparam)) : nullptr;
        return node != nullptr ? LRESULT(Wide_Length(node->Text)) : 0;
    }
    // The record and the caption are changed first, then the original control is told, except for
    // the style with an edit field. An index of -1 clears the selection and the caption.
    case CB_SETCURSEL: {
        int const index = int(wparam);
        data.ControlState[CURSEL] = uint32_t(index);
        Set_Shown_Text(window, data, index);
        InvalidateRect(window, nullptr, FALSE);
        if ((style & 3) == DROP_DOWN) return 0;
        return standard(message, wparam, lparam);
    }
    case CB_SHOWDROPDOWN:
        // Acts on a real change alone, so opening an open list or closing a closed one does
        // nothing; the answer is 1 either way.
        if (wparam != 0 && Get_Drop(data) == nullptr)
            Open_Drop(window, data, standard);
        else if (wparam == 0 && Get_Drop(data) != nullptr)
            Close_Drop(window, data, standard);
        return 1;
    case CB_GETITEMDATA:
    case LB_GETITEMDATA: {
        WinNode const* node = Node_At(window, int(wparam));
        return node != nullptr ? LRESULT(node->UserData) : -1;
    }
    case CB_SETITEMDATA:
    case LB_SETITEMDATA: {
        WinNode* node = Node_At(window, int(wparam));
        if (node == nullptr) return -1;
        // Stored in the node. Passing the message on would overwrite the item's node pointer and
        // lose the text.
        node->UserData = uint64_t(lparam);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        Play_Open();
        RECT client{};
        GetClientRect(window, &client);
        // Just the rightmost 20 pixels work the list: with a client width of 150, x has to be
        // above 130. The request is posted, so the list opens after this click has been dealt
        // with, and the original control never sees the click.
        if (short(LOWORD(lparam)) > int(client.right) - BUTTON)
            PostMessageA(window, CB_SHOWDROPDOWN, standard(CB_GETDROPPEDSTATE) ? 0 : 1, 0);
        return 0;
    }
    case ODM_INITCONTROL: {
        int const font = Font_Height(data.Font);
        // Sets the heights on the first run, or again when the font has changed: a font 12 high
        // gives a box of 14 and rows of 18. Index -1 addresses the closed box and index 0 the
        // rows.
        if (!(data.ComboSized && standard(CB_GETITEMHEIGHT, 0) == font + 6)) {
            standard(CB_SETITEMHEIGHT, WPARAM(-1), font + 2);
            standard(CB_SETITEMHEIGHT, 0, font + 6);
            data.ComboSized = 1;
        }
        data.ControlState[CURSEL] = uint32_t(-1);
        // Every entry, 49 and 50 too, starts with no colour.
        for (int i = 0; i < COLOR_ITEMS; ++i) data.ControlState[COLOR_TABLE + i] = uint32_t(-1);
        return 0;
    }
    case ODM_SETITEMCOLOR:
        if (int(wparam) >= 0 && int(wparam) < COLOR_ITEMS)
            data.ControlState[COLOR_TABLE + wparam] = uint32_t(lparam);
        return standard(message, wparam, lparam);
    case ODM_CB_FINDSTRINGW:
    case ODM_CB_FINDSTRINGEXACTW:
        return Find(window, int(wparam), reinterpret_cast<WCHAR const*>(lparam),
                    message == ODM_CB_FINDSTRINGEXACTW);
    case ODM_CB_SELECTSTRINGW: {
        LRESULT const at = Find(window, int(wparam), reinterpret_cast<WCHAR const*>(lparam), false);
        // Sent through this handler and not to the original control, so that the record, the
        // caption and the picture on screen follow the selection.
        return at < 0 ? at : SendMessageA(window, CB_SETCURSEL, WPARAM(at), 0);
    }
    case ODM_CB_FINDSTRINGA:
    case ODM_CB_FINDSTRINGEXACTA:
    case ODM_CB_SELECTSTRINGA: {
        char const* narrow = reinterpret_cast<char const*>(lparam);
        if (narrow == nullptr) return -1;
        // Narrow search texts are widened, at most 5120 characters of them, and then compared with
        // the nodes like wide ones.
        size_t const length = std::min<size_t>(std::strlen(narrow), 5120);
        WCHAR* wide = new WCHAR[length + 1];
        Char_To_Wide(wide, narrow, int(length));
        LRESULT at = Find(window, int(wparam), wide, message == ODM_CB_FINDSTRINGEXACTA);
        delete[] wide;
        if (message == ODM_CB_SELECTSTRINGA && at >= 0)
            at = SendMessageA(window, CB_SETCURSEL, WPARAM(at), 0);
        return at;
    }
    case ODM_CB_INSERTSTRINGA:
    case ODM_CB_INSERTSTRINGW:
    case ODM_CB_ADDSTRINGA:
    case ODM_CB_ADDSTRINGW: {
        bool const insert = message == ODM_CB_INSERTSTRINGA || message == ODM_CB_INSERTSTRINGW;
        bool const wide = message == ODM_CB_INSERTSTRINGW || message == ODM_CB_ADDSTRINGW;
        return Add_Item(window, data, standard, insert, int(wparam), lparam, wide);
    }
    case ODM_CB_GETLBTEXTA:
    case ODM_CB_GETLBTEXTW: {
        if (lparam == 0) return 0;
        WinNode const* node = int(wparam) >= 0 ? Node_At(window, int(wparam)) : nullptr;
        if (message == ODM_CB_GETLBTEXTW) {
            auto* out = reinterpret_cast<WCHAR*>(lparam);
            out[0] = 0;
            if (node == nullptr) return 0;
            size_t const length = Wide_Length(node->Text);
            // The whole text is copied with its end mark and no limit is given, so the caller's
            // buffer must have room for one character more than CB_GETLBTEXTLEN reports.
            std::memcpy(out, node->Text, (length + 1) * sizeof(WCHAR));
            return LRESULT(length);
        }
        auto* out = reinterpret_cast<char*>(lparam);
        out[0] = 0;
        if (node == nullptr) return 0;
        size_t const length = Wide_Length(node->Text);
        // Each character keeps just its low byte, so 0x0141 comes out as 0x41. Running to i ==
        // length copies the end mark too.
        for (size_t i = 0; i <= length; ++i) out[i] = char(node->Text[i]);
        return LRESULT(length);
    }
    case ODM_CB_ISITEMWIDE: {
        WinNode const* node = int(wparam) >= 0 ? Node_At(window, int(wparam)) : nullptr;
        return node != nullptr ? node->Wide : 0;
    }
    case ODM_ENTERKEY:
    case ODM_TABKEY:
        // The dialog gets the key as well, since Enter and Tab concern it more than the combo.
        if (HWND parent = GetParent(window)) SendMessageA(parent, message, wparam, lparam);
        return standard(message, wparam, lparam);
    case ODM_SETCOLORSWATCHES:
        data.ColorSwatches = lparam == 1;
        return standard(message, wparam, lparam);
    case ODM_SETMAXDROPITEMS:
        data.MaxDropItems = int(lparam);
        return standard(message, wparam, lparam);
    case ODM_ITEMFROMPOINT: {
        HWND const drop = Get_Drop(data);
        if (drop == nullptr) return -1;
        // The point comes relative to the combo and is turned into the list's own coordinates by
        // way of the screen. The words are read as shorts so that negative positions survive.
        POINT p{short(LOWORD(lparam)), short(HIWORD(lparam))};
        ClientToScreen(window, &p);
        ScreenToClient(drop, &p);
        return SendMessageA(drop, ODM_ITEMFROMPOINT, 0, MAKELPARAM(p.x, p.y));
    }
    case ODM_SETALTLOOK:
        data.AltLook = lparam == 1;
        return standard(message, wparam, lparam);
    default:
        return standard(message, wparam, lparam);
    }
}

namespace {

int Drop_Get(WinData const& d, int word) {
    return int(d.ControlState[word]);
}

void Drop_Remove_Bar(HWND drop, WinData& data) {
    // Both values are copied first, because destroying the bar can run handlers that change or
    // remove the list's record.
    HWND const bar = data.ScrollBar;
    int const width = data.ScrollBarWidth;
    DestroyWindow(bar);
    Restore_Child(bar, 0);
    WinData* const after = Find_Data(drop);
    if (after == nullptr) return;
    after->ScrollBar = nullptr;
    after->ScrollBarWidth = 0;
    RECT const place = Rect_In_Parent(drop);
    // Gives the list back the width that Drop_Add_Bar took from it.
    SetWindowPos(drop, nullptr, 0, 0, int(place.right - place.left) + width, int(place.bottom - place.top),
                 SWP_NOMOVE | SWP_NOZORDER);
    RECT const area{place.left, place.top, place.right + width, place.bottom + 1};
    // The strip is marked as drawn so that the dialog does not repaint itself under the open list.
    if (HWND parent = GetParent(drop)) ValidateRect(parent, &area);
}

void Drop_Add_Bar(HWND drop, WinData& data, int last_top) {
    int const width = 2 * OWNERDRAW_NAME(ControlInsetPx, Border_Width) + 18;
    HWND const parent = GetParent(drop);
    RECT const place = Rect_In_Parent(drop);
    // The value 1 marks a bar in the making. Creating it can send messages back to the list's
    // handler, which would start a second bar if the field were still null; code that uses the bar
    // must therefore rule out 1 as well as null.
    data.ScrollBar = reinterpret_cast<HWND>(1);
    HWND const bar = CreateWindowExA(0, "Scrollbar", "", 0x50010001, int(place.right) - width, int(place.top),
                                     width, int(place.bottom - place.top), parent, nullptr, nullptr, nullptr);
    WinData* const after = Find_Data(drop);
    if (after == nullptr) return;
    if (bar == nullptr) {
        // Back to null after a failure, so that a later message can try again.
        after->ScrollBar = nullptr;
        return;
    }
    after->ScrollBar = bar;
    after->ScrollBarWidth = width;
    InitializeCtrl(bar, 0);
    WinData const* owner = Find_Data(Combo_Owner);
    bool const alt = owner != nullptr && owner->AltLook;
    if (WinData* bar_data = Find_Data(bar)) {
        bar_data->Buddy = drop;
        bar_data->AltLook = after->AltLook;
    }
    Set_Bar_Range(bar, last_top, Drop_Get(*after, TOP));
    SendMessageA(bar, ODM_SETALTLOOK, 0, alt ? 1 : 0);
    // The list becomes narrower by the bar's width, so the bar stands beside its client area and
    // not over it. The click handling depends on this when it looks for the bar to the right of
    // the client edge.
    SetWindowPos(drop, nullptr, 0, 0, int(place.right - place.left) - width, int(place.bottom - place.top),
                 SWP_NOMOVE | SWP_NOZORDER);
    ShowWindow(bar, SW_SHOW);
    InvalidateRect(bar, nullptr, FALSE);
    UpdateWindow(bar);
    SendMessageA(bar, ODM_SETTOPMOST, WPARAM(bar), 1);
    SendMessageA(bar, ODM_SETRETURNCAPTURE, 0, 1);
    if (parent != nullptr) ValidateRect(parent, &place);
}

void Drop_Paint(HWND drop, WinData& data, int count, int h) {
    HWND const combo = Combo_Owner;
    WinData const* owner = Find_Data(combo);
    HWND const dialog = GetParent(drop);
    WinData const* dialog_data = dialog != nullptr ? Find_Data(dialog) : nullptr;
    BitFont* const font = dialog_data != nullptr ? dialog_data->Font : nullptr;
    TRect<int> const r = Screen_Rect(drop);
    RECT client{};
    GetClientRect(drop, &client);
    bool const alt = owner != nullptr && owner->AltLook;
    // The background is built on the first paint and reused after that: the matching part of the
    // dialog's cached background, dimmed once. Dimming it at each paint would make it darker every
    // time.
    if (data.BackCache == nullptr && client.right > 0 && client.bottom > 0) {
        data.BackCache = new BSurface(int(client.right), int(client.bottom), 2);
        ++CachedSurfaceCount;
        if (dialog_data != nullptr && dialog_data->BackCache != nullptr) {
            TRect<int> const d = Screen_Rect(dialog);
            Copy_Surface_Rect(*data.BackCache, 0, 0, *dialog_data->BackCache,
                              {r.X - d.X, r.Y - d.Y, int(client.right), int(client.bottom)});
        }
        Blend_Rect({0, 0, int(client.right), int(client.bottom)}, data.BackCache, 0, data.DimAlpha);
    }
    if (AlternateSurface == nullptr) return;
    if (data.BackCache != nullptr)
        Copy_Surface_Rect(*AlternateSurface, r.X, r.Y, *data.BackCache, {0, 0, r.Width, int(client.bottom)});
    COLORREF const border = alt ? OWNERDRAW_NAME(AltBorderColor, Alternate_Frame_Color)
                                : OWNERDRAW_NAME(DefaultBorderColor, Default_Frame_Color);
#if TV2_EDITION_QM
    int const thickness = 2;
#else
    int const thickness = 1;
#endif
    Draw_Frame(AlternateSurface, r, thickness, Color_To_Pixel(int(border)));
    // With a bar in place a second frame goes round the list and the bar together.
    if (data.ScrollBar != nullptr && data.ScrollBar != reinterpret_cast<HWND>(1) &&
        int(client.bottom) < h * count)
        Draw_Frame(AlternateSurface, {r.X, r.Y, r.Width + data.ScrollBarWidth, r.Height}, thickness,
                   Color_To_Pixel(int(border)));
    int const top = Drop_Get(data, TOP), hot = Drop_Get(data, HOT);
    for (int i = std::max(0, top); i < count; ++i) {
        int const y = r.Y + (i - top) * h;
        // Just whole rows are drawn: with rows of 20 in a height of 60 the fourth would end at 80
        // and stops the loop.
        if ((i - top + 1) * h > int(client.bottom)) break;
        WCHAR text[129];
        Get_Item_Text(combo, i, text, 129);
        if (i == hot) {
            COLORREF const fill = alt ? OWNERDRAW_NAME(AltSelectionFillColor, Pressed_Fill_Color)
                                      : OWNERDRAW_NAME(ListSelectionFillColor, Fill_Color);
            Blend_Rect({r.X, y, r.Width, h}, AlternateSurface, Color_To_Pixel(int(fill)), 255);
        }
        int colour = int(alt ? OWNERDRAW_NAME(AltComboTextColor, Highlight_Text_Color)
                             : OWNERDRAW_NAME(PrimaryTextColor, Text_Color));
        int const own = Combo_Item_Color(combo, i);
        if (own >= 0) {
            colour = own;
            // The swatch is inset by 2 pixels and drawn over the highlight, so on the hovered row
            // the highlight remains visible as a rim.
            if (owner != nullptr && owner->ColorSwatches)
                Blend_Rect({r.X + 2, y + 2, r.Width - 4, h - 4}, AlternateSurface, Color_To_Pixel(own), 255);
        }
        WCHAR cut[132];
        Cut_To_Width(font, text, int(client.right) - 20, cut, 132);
        LTRBStruct const box{r.X + 3, y, r.X + r.Width, y + h};
        Draw_Text_In_Rect_Ex(AlternateSurface, reinterpret_cast<unsigned short const*>(cut), box, font,
                             colour, 4, 0, 0, 0, 0);
    }
    // Copied to the visible surface at once, since the list draws outside the dialog's own
    // painting.
    if (VisibleSurface != nullptr) Copy_Surface_Rect(*VisibleSurface, r.X, r.Y, *AlternateSurface, r);
}

// Moves the highlight to the row under the mouse and shows its tip in the dialog's control 1685.
// Outside the rows nothing changes, so the last highlight stays.
void Drop_Hover(HWND drop, WinData& data, LPARAM point) {
    LRESULT const row = SendMessageA(drop, ODM_ITEMFROMPOINT, 0, point);
    if (row == -1) return;
    WinData* const after = Find_Data(drop);
    if (after == nullptr) return;
    // Compared before the new row is stored, so that moving within one row causes no repaint.
    if (int(row) != Drop_Get(*after, HOT)) InvalidateRect(drop, nullptr, FALSE);
    after->ControlState[HOT] = uint32_t(row);
    HWND const dialog = GetParent(drop);
    HWND const line = dialog != nullptr ? GetDlgItem(dialog, 1685) : nullptr;
    if (line == nullptr) return;
    WideWstring tip = Get_Item_Tip_Text(dialog, Combo_Owner, int(row));
    // An item without a tip falls back to the tip of the combo itself. When both are empty, the
    // line keeps what it showed before.
    if (tip.length() == 0) tip = Get_Control_Tip_Text(dialog, Combo_Owner);
    if (tip.length() != 0) SendMessageA(line, ODM_SETTEXTW, 0, LPARAM(tip.get()));
    (void)data;
}

} // namespace

// Handles the open list. Cases that return are finished; those that break go on to the end, where
// the scroll bar is added or removed as the rows require, and then to the default procedure.
LRESULT CALLBACK ComboDropWindowHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    WinData* data = Find_Data(window);
    HWND const combo = Combo_Owner;
    ComboDropActiveParentHwnd = GetParent(window);
    ComboDropActiveDropHwnd = window;
    // While one of these three messages is handled, the bar's range is not set and no bar is added
    // or removed.
    bool const judged = message != WM_VSCROLL && message != CB_GETCOUNT && message != CB_GETITEMHEIGHT;
    RECT client{};
    GetClientRect(window, &client);
    // During WM_CREATE Combo_Owner may still name the combo of an earlier list, so it is not asked
    // for its rows.
    int const n = combo != nullptr && message != WM_CREATE ? Count_Of(combo) : 0;
    int const h = combo != nullptr && message != WM_CREATE ? Row_Height(combo) : 1;
    // The highest first row that still fills the list: 12 rows with 3 visible give 9. It is
    // negative when the rows do not fill the list, so users of the value clamp it.
    int const last_top = n - int(client.bottom) / h;
    bool const needs_bar = int(client.bottom) < h * n;
    // True for a finished bar and not for the mark 1. It reads data afresh at each call.
    auto real_bar = [&] {
        return data != nullptr && data->ScrollBar != nullptr && data->ScrollBar != reinterpret_cast<HWND>(1);
    };
    if (judged && real_bar()) Set_Bar_Range(data->ScrollBar, last_top, Drop_Get(*data, TOP));

    switch (message) {
    case WM_CREATE: {
        SetCapture(window);
        auto const* create = reinterpret_cast<CREATESTRUCTA const*>(lparam);
        if (create != nullptr) Combo_Owner = reinterpret_cast<HWND>(create->lpCreateParams);
        SetTimer(window, 0, 20, nullptr);
        return 0;
    }
    case WM_DESTROY:
        Remove_Audio_File_Window(window);
        break;
    case WM_PAINT:
        if (data != nullptr) Drop_Paint(window, *data, n, h);
        ValidateRect(window, nullptr);
        return 0;
    case WM_NCDESTROY:
        ComboDropActiveParentHwnd = nullptr;
        ComboDropActiveDropHwnd = nullptr;
        ReleaseCapture();
        KillTimer(window, 0);
        if (data != nullptr && real_bar()) {
            HWND const bar = data->ScrollBar;
            // The bar is a sibling of the list and does not go with it, so it is destroyed here.
            // The field is cleared first, so that no message sent meanwhile reaches a dying bar.
            data->ScrollBar = nullptr;
            DestroyWindow(bar);
        }
        return DefWindowProcA(window, message, wparam, lparam);
    case WM_TIMER:
        // The capture is taken anew just while the list itself holds it; when the bar or another
        // window has it, it is left there.
        if (GetCapture() == window) {
            ReleaseCapture();
            Sleep(0);
            SetCapture(window);
        }
        break;
    case WM_VSCROLL:
        if (real_bar()) {
            LRESULT const position = SendMessageA(data->ScrollBar, SBM_GETPOS, 0, 0);
            // Compared first, so that a scroll message without a change of position does not go
            // further.
            if (position != SendMessageA(window, CB_GETTOPINDEX, 0, 0))
                SendMessageA(window, CB_SETTOPINDEX, WPARAM(position), 0);
        }
        break;
    case CB_GETTOPINDEX:
        if (data == nullptr) break;
        return Drop_Get(*data, TOP);
    case CB_SETTOPINDEX: {
        if (data == nullptr || n == 0) break;
        // The inner max keeps the upper bound from going below 0 when all rows fit, since
        // std::clamp requires ordered bounds.
        int const top = std::clamp(int(wparam), 0, std::max(0, last_top));
        if (top != Drop_Get(*data, TOP)) {
            data->ControlState[TOP] = uint32_t(top);
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    }
    case WM_MOUSEMOVE:
        if (data != nullptr) Drop_Hover(window, *data, lparam);
        return 0;
    case WM_ERASEBKGND:
        // Nothing is erased, because Drop_Paint covers the whole area with the cached background;
        // erasing would flicker.
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        int const x = short(LOWORD(lparam)), y = short(HIWORD(lparam));
        int const bar_width = data != nullptr ? data->ScrollBarWidth : 0;
        // The capture brings clicks on the bar here. They are handed on in the bar's own
        // coordinates: with a client width of 100, x = 110 reaches the bar as 10.
        if (x > int(client.right) && x < int(client.right) + bar_width && y > 0 && y < int(client.bottom)) {
            if (real_bar())
                SendMessageA(data->ScrollBar, message, wparam, MAKELPARAM(x - int(client.right), y));
            break;
        }
        Play_Close();
        auto drop_bar = [&] {
            // The record is looked up at the time of the call, since the messages sent before it
            // may have changed the table.
            WinData* now = Find_Data(window);
            if (needs_bar && now != nullptr && now->ScrollBar != nullptr &&
                now->ScrollBar != reinterpret_cast<HWND>(1)) {
                HWND const bar = now->ScrollBar;
                now->ScrollBar = nullptr;
                DestroyWindow(bar);
            }
        };
        // A click past the right or bottom edge closes the list and leaves the selection as it
        // was.
        if (x > int(client.right) || y > int(client.bottom)) {
            drop_bar();
            ReleaseCapture();
            SendMessageA(combo, CB_SHOWDROPDOWN, 0, 0);
            return 0;
        }
        int const top = data != nullptr ? Drop_Get(*data, TOP) : 0;
        // With rows of 20 and first row 3, a click at y = 45 gives 2 + 3 = 5. Clicks below the
        // last item count as the last one.
        int const row = std::clamp(y / h + top, 0, n - 1 < 0 ? -1 : n - 1);
        SendMessageA(combo, CB_SETCURSEL, WPARAM(n == 0 ? -1 : row), 0);
        drop_bar();
        ReleaseCapture();
        HWND const dialog = GetParent(combo);
        // This destroys the list window and its record, so nothing after it may use data.
        SendMessageA(combo, CB_SHOWDROPDOWN, 0, 0);
        // Posted, so the dialog hears of the new selection after the list has closed. WM_COMMAND
        // expects the control id in the low word and the notification in the high word.
        if (dialog != nullptr)
            PostMessageA(dialog, WM_COMMAND, WPARAM(unsigned(GetDlgCtrlID(combo)) | (CBN_SELCHANGE << 16)),
                         LPARAM(combo));
        return 0;
    }
    case ODM_ITEMFROMPOINT: {
        int const x = short(LOWORD(lparam)), y = short(HIWORD(lparam));
        // Unlike a click, a point outside the client area belongs to no row here, and this is what
        // tells Drop_Hover to leave the highlight alone.
        if (x < 0 || y < 0 || x >= int(client.right) || y >= int(client.bottom)) return -1;
        int const top = data != nullptr ? Drop_Get(*data, TOP) : 0;
        return n == 0 ? -1 : std::clamp(y / h + top, 0, n - 1);
    }
    case ODM_GETCOMBOOWNER:
        return LRESULT(Combo_Owner);
    case ODM_SYNCSELECTION:
        if (data != nullptr) data->ControlState[HOT] = uint32_t(SendMessageA(combo, CB_GETCURSEL, 0, 0));
        return 0;
    default:
        break;
    }

    // Fetched again, because the work in the switch may have moved or removed the record.
    data = Find_Data(window);
    if (judged && data != nullptr) {
        bool const bar = data->ScrollBar != nullptr && data->ScrollBar != reinterpret_cast<HWND>(1);
        // An unneeded bar stays while painting is disabled for the list. In the other branch the
        // mark 1 is not null, so a bar in the making does not lead to a second one.
        if (!needs_bar && bar && data->PaintDisabled == 0)
            Drop_Remove_Bar(window, *data);
        else if (needs_bar && data->ScrollBar == nullptr)
            Drop_Add_Bar(window, *data, last_top);
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

} // namespace OwnerDraw
