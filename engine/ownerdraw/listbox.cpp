// The owner-drawn list box: wide item texts in their colours, selections, a top row, columns of
// text, image, gauge and own-text cells, the game's painting and a scroll bar that comes and goes
// with the rows. The emulated list keeps the order, the count, the item height and the data words.
#include "ownerdraw/listbox.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "foundation/strtable.h"
#include "frontend/windlg.h"
#include "game/init.h"
#include "graphics/bitfont.h"
#include "graphics/dsurface.h"
#include "ownerdraw/odkit.h"
#include "ownerdraw/odmessages.h"
#include "winuser_controls.h"
#include "ownerdraw/odpaint.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/scrollbar.h"
#include "ownerdraw/surfcache.h"
#include "rules/rules.h"
#include "sound/voc.h"

namespace OwnerDraw {

namespace {

// The layer's list messages beyond those every procedure shares.
enum : UINT {
    // The A forms take narrow text and the W forms wide text. Item texts are kept wide, so each A
    // form widens its text first and then shares the search or insert code of its W form.
    ODM_FINDSTRINGA = 1220,
    ODM_FINDSTRINGEXACTA = 1221,
    ODM_SELECTSTRINGA = 1222,
    ODM_INSERTSTRINGA = 1223,
    ODM_ADDSTRINGA = 1224,
    ODM_FINDSTRINGW = 1225,
    ODM_FINDSTRINGEXACTW = 1226,
    ODM_SELECTSTRINGW = 1227,
    ODM_INSERTSTRINGW = 1228,
    ODM_ADDSTRINGW = 1229,
    ODM_ISITEMWIDE = 1231,
};

// Bounds only what is painted: a longer item keeps its whole text in its node, and the searches
// and text queries still see all of it.
constexpr int MAX_DRAWN = 512;
constexpr int MAX_NARROW_FIND = 5120;
constexpr DWORD MULTIPLE_SELECTION = 0x0008;
constexpr DWORD NO_SELECTION = 0x4000;

// Where a list keeps its lists and indices in the record's state area.
enum Word { COLORS = 0, SELECTED = 2, TOP = 4, CURSEL = 5, COLUMNS = 6 };

// The pointer is copied bytewise because it may span two 32-bit words and need not be aligned
// there. That is why COLORS and SELECTED each have two slots (0-1 and 2-3) while TOP and CURSEL
// take one each.
template <class T> T* Get_Ptr(WinData const& d, int word) {
    T* p = nullptr;
    std::memcpy(&p, &d.ControlState[word], sizeof p);
    return p;
}
template <class T> void Set_Ptr(WinData& d, int word, T* p) {
    std::memcpy(&d.ControlState[word], &p, sizeof p);
}
// The cast back to int matters for CURSEL: -1 is stored as 0xFFFFFFFF and must come out as -1
// again.
int Get_Int(WinData const& d, int word) {
    return int(d.ControlState[word]);
}
void Set_Int(WinData& d, int word, int value) {
    d.ControlState[word] = uint32_t(value);
}

// Creates the list on first use, so it belongs in code that is about to write. Readers fetch the
// pointer with Get_Ptr and take null as no colours set.
ArrayList<int>& Colors(WinData& d) {
    if (Get_Ptr<ArrayList<int>>(d, COLORS) == nullptr) Set_Ptr(d, COLORS, new ArrayList<int>());
    return *Get_Ptr<ArrayList<int>>(d, COLORS);
}
ArrayList<int>& Selected(WinData& d) {
    if (Get_Ptr<ArrayList<int>>(d, SELECTED) == nullptr) Set_Ptr(d, SELECTED, new ArrayList<int>());
    return *Get_Ptr<ArrayList<int>>(d, SELECTED);
}
// Null until ODM_ADDCOLUMN creates the list, and a null or empty list means rows are painted as
// plain text.
ArrayList<ColumnData>* Columns(WinData const& d) {
    return Get_Ptr<ArrayList<ColumnData>>(d, COLUMNS);
}

// The pointers are nulled so that Colors and Selected can build fresh lists later. The columns
// themselves stay and lose just their cells, so a list refilled after LB_RESETCONTENT has the same
// columns; WM_NCDESTROY deletes them afterwards.
void Free_Lists(WinData& d) {
    delete Get_Ptr<ArrayList<int>>(d, COLORS);
    delete Get_Ptr<ArrayList<int>>(d, SELECTED);
    Set_Ptr<ArrayList<int>>(d, COLORS, nullptr);
    Set_Ptr<ArrayList<int>>(d, SELECTED, nullptr);
    Set_Int(d, TOP, 0);
    Set_Int(d, CURSEL, -1);
    if (ArrayList<ColumnData>* columns = Columns(d))
        for (int i = 0; i < columns->count; ++i) columns->items[i].cells = ArrayList<CellData>();
}

// Calls the original window procedure directly, past ListBoxHandler. The two routes give different
// answers: LB_GETITEMDATA through this object yields the WinNode pointer, while SendMessageA
// yields the caller's own value from UserData. Without an original procedure each call returns 0.
struct Call {
    HWND window;
    WNDPROC standard;
    LRESULT operator()(UINT message, WPARAM wparam = 0, LPARAM lparam = 0) const {
        return standard != nullptr ? CallWindowProcA(standard, window, message, wparam, lparam) : 0;
    }
};

int Inset() {
    return OWNERDRAW_NAME(ControlInsetPx, Border_Width);
}

// The inner rectangle is the drawing area on the surface, less the inset on all four sides; the
// client rectangle keeps its left and top and loses both insets at the right and bottom. The item
// height is kept as the list reported it, so it can be 0 or LB_ERR and code that divides by it
// must check.
struct Geometry {
    TRect<int> inner;
    RECT client;
    int item_height;
    int visible;
};

Geometry Measure(HWND window, Call const& standard) {
    Geometry g{};
    RECT r{};
    OwnerDraw_GetRectangle(window, &r);
    int const inset = Inset();
    g.inner = {int(r.left) + inset, int(r.top) + inset, int(r.right - r.left) - 2 * inset,
               int(r.bottom - r.top) - 2 * inset};
    GetClientRect(window, &g.client);
    g.client.right -= 2 * inset;
    g.client.bottom -= 2 * inset;
    g.item_height = int(standard(LB_GETITEMHEIGHT));
    // A height of 0 or LB_ERR counts as 1 here so that the division is defined. With an inner
    // height of 100 and rows of 16, six whole rows are visible.
    int const h = g.item_height > 0 ? g.item_height : 1;
    g.visible = g.inner.Height / h;
    return g;
}

// The message is sent, not posted, so the parent handles it before this returns and may change or
// destroy the list. After calling this, look the record up again before using it.
void Notify(HWND window) {
    HWND const parent = GetParent(window);
    if (parent != nullptr)
        SendMessageA(parent, WM_COMMAND, WPARAM(unsigned(GetDlgCtrlID(window)) | (LBN_SELCHANGE << 16)),
                     LPARAM(window));
}

// A data word of 0 means a row without a node, and LB_ERR means there is no such row; both come
// back as null.
WinNode* Node_At(Call const& standard, int index) {
    LRESULT const word = standard(LB_GETITEMDATA, WPARAM(index));
    if (word == 0 || word == LB_ERR) return nullptr;
    return reinterpret_cast<WinNode*>(word);
}

// The search begins at the start row itself and does not wrap round, unlike the system list box,
// which begins after the given row. With five rows and a start of 3, rows 3 and 4 are tested; a
// negative start means row 0.
LRESULT Find(Call const& standard, int start, WCHAR const* text, bool whole) {
    if (text == nullptr) return LB_ERR;
    int const count = int(standard(LB_GETCOUNT));
    for (int i = std::max(0, start); i < count; ++i) {
        WinNode const* node = Node_At(standard, i);
        if (node != nullptr && Text_Matches(node->Text, text, whole)) return i;
    }
    return LB_ERR;
}

// The narrow form's text widened, cut at the find messages' bound.
struct Widened {
    // Owns its buffer for the length of the search. Null text or a failed allocation leaves the
    // buffer null, which Find answers with LB_ERR.
    explicit Widened(char const* text) {
        if (text == nullptr) return;
        size_t const length = std::min(std::strlen(text), size_t(MAX_NARROW_FIND));
        buffer = new (std::nothrow) WCHAR[length + 1];
        if (buffer != nullptr) Char_To_Wide(buffer, text, int(length));
    }
    ~Widened() { delete[] buffer; }
    WCHAR* buffer = nullptr;
};

// A row is built in steps: the original list takes the narrow text and settles the position, a
// node takes the wide text, and the row's data word is pointed at the node. A failure in a later
// step undoes the earlier ones, so no row is left without its node.
LRESULT Add_Item(HWND window, WinData& data, Call const& standard, bool insert, int index, LPARAM text,
                 bool wide) {
    if (text == 0) return LB_ERR;
    char const* narrow =
        wide ? Wide_To_Narrow(reinterpret_cast<WCHAR const*>(text)) : reinterpret_cast<char const*>(text);
    // The original list decides the final row, so the code below uses the returned position and
    // not the requested index.
    LRESULT const at = insert ? standard(LB_INSERTSTRING, WPARAM(index), LPARAM(narrow))
                              : standard(LB_ADDSTRING, 0, LPARAM(narrow));
    if (at == LB_ERR || at == LB_ERRSPACE) return at;
    size_t const length = wide ? Wide_Length(reinterpret_cast<WCHAR const*>(text))
                               : std::strlen(reinterpret_cast<char const*>(text));
    // The bound keeps the length within an int and the text's byte size below 2 GB: 0x3FFFFFF0
    // characters of two bytes come to 0x7FFFFFE0.
    WinNode* const node = length < size_t(0x3FFFFFF0) ? data.Add_Node(int(length)) : nullptr;
    if (node == nullptr) {
        // Deleted through the original procedure on purpose. The handler's own LB_DELETESTRING
        // would also remove entries from the colours, selections and cells, which have none for
        // this row yet, and so shift those of other rows.
        standard(LB_DELETESTRING, WPARAM(at));
        return LB_ERRSPACE;
    }
    node->Wide = wide ? 1 : 0;
    if (wide)
        std::memcpy(node->Text, reinterpret_cast<WCHAR const*>(text), (length + 1) * sizeof(WCHAR));
    else
        Char_To_Wide(node->Text, reinterpret_cast<char const*>(text), int(length));
    // This must go to the original procedure, since the handler's LB_SETITEMDATA writes to a
    // node's UserData and would find no node here.
    LRESULT const stored = standard(LB_SETITEMDATA, WPARAM(at), LPARAM(node));
    if (stored == LB_ERR) {
        standard(LB_DELETESTRING, WPARAM(at));
        data.Remove_Node(node);
        return stored;
    }
    int const row = int(at);
    if (insert) {
        // Colours and selections may be shorter than the row count, with the absent tail meaning
        // no own colour (-1) or not selected (0). So with three colours, an insert at row 1 shifts
        // the later ones, while an insert at row 5 needs no entry.
        if (ArrayList<int>* colors = Get_Ptr<ArrayList<int>>(data, COLORS); colors && row < colors->count)
            colors->add(-1, row);
        if (ArrayList<int>* selected = Get_Ptr<ArrayList<int>>(data, SELECTED);
            selected && row < selected->count)
            selected->add(0, row);
    }
    if (ArrayList<ColumnData>* columns = Columns(data)) {
        for (int c = 0; c < columns->count; ++c) {
            CellData cell;
            // Kind 4 draws the item's own text and kind 0 draws nothing, so a new row shows its
            // text in the first column until other cells are set.
            cell.kind = c == 0 ? 4 : 0;
            columns->items[c].cells.add(cell, row);
        }
    }
    (void)window;
    return at;
}

// Stands in the ScrollBar field while the bar window is being created. Messages handled in the
// meantime then see that a bar is on its way and do not start a second one.
HWND const CREATING = reinterpret_cast<HWND>(1);

// Tests for a usable handle; a plain null check would let the CREATING marker through to window
// calls.
bool Real_Bar(HWND bar) {
    return bar != nullptr && bar != CREATING;
}

// The bar is a sibling of the list, not its child, so both are placed in the parent's coordinates
// and the list gives up width to make room.
void Add_Bar(HWND window, WinData& data, int largest_top) {
    int const inset = Inset();
    HWND const parent = GetParent(window);
    RECT const place = Rect_In_Parent(window);
    RECT client{};
    GetClientRect(window, &client);
    int const width = int(place.right - place.left), height = int(place.bottom - place.top);
    // Set before CreateWindowExA because that call sends messages, and the list's handler may run
    // again before it returns.
    data.ScrollBar = CREATING;
    int const inner_right = int(client.right) - 2 * inset;
    // With an inset of 1 and a window and client width of 200, the bar starts 179 pixels from the
    // list's left and is 20 wide, and the list is then narrowed to 180.
    HWND const bar = CreateWindowExA(
        0, "Scrollbar", "", 0x50010001, int(place.left) + inner_right - 2 * inset - 17,
        int(place.top) + int(client.top), 2 * inset + 18, height, parent, nullptr, nullptr, nullptr);
    // Creating the window may have led to the list's destruction, so the record is looked up again
    // and the old reference is not used from here on.
    WinData* const list = Find_Data(window);
    if (list == nullptr) return;
    if (bar == nullptr) {
        // Clearing the marker lets a later message try again; left in place, it would block a bar
        // for good.
        list->ScrollBar = nullptr;
        return;
    }
    InitializeCtrl(bar, 0);
    list->ScrollBar = bar;
    if (WinData* bar_data = Find_Data(bar)) {
        bar_data->Buddy = window;
        bar_data->AltLook = false;
    }
    list->ScrollBarWidth = 20;
    Set_Bar_Range(bar, largest_top, Get_Int(*list, TOP));
    // ScrollBar must already hold the real handle, because the size change brings a WM_SIZE in
    // which the handler moves the bar to the list's new right edge.
    MoveWindow(window, int(place.left), int(place.top), width - 2 * inset - 18, height, FALSE);
    ShowWindow(bar, SW_SHOW);
    SetWindowPos(bar, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    InvalidateRect(bar, nullptr, FALSE);
    UpdateWindow(bar);
    RECT const under = Rect_In_Parent(bar);
    // The bar covers this part of the parent, so the parent is spared a repaint beneath it.
    if (parent != nullptr) ValidateRect(parent, &under);
}

// Needs a real bar handle, not null or the CREATING marker. The bar's rectangle is read first,
// since it cannot be asked for once the window is destroyed.
void Remove_Bar(HWND window, WinData& data) {
    HWND const bar = data.ScrollBar;
    RECT const under = Rect_In_Parent(bar);
    int const inset = Inset();
    DestroyWindow(bar);
    Restore_Child(bar, 0);
    // Destroying the bar sends messages, so the list's record may be gone by now.
    WinData* const list = Find_Data(window);
    if (list == nullptr) return;
    list->ScrollBar = nullptr;
    list->ScrollBarWidth = 0;
    RECT const place = Rect_In_Parent(window);
    RECT client{};
    GetClientRect(window, &client);
    // Gives back the width taken by Add_Bar: with an inset of 1, a list 180 wide grows by 20 to
    // 200.
    MoveWindow(window, int(place.left), int(place.top), int(client.right) + inset + 19, int(client.bottom),
               FALSE);
    HWND const parent = GetParent(window);
    RECT const strip{under.left - 1, under.top - 1, under.right + 1, under.bottom + 1};
    if (parent != nullptr) ValidateRect(parent, &strip);
}

// The disabled colour wins over the cell's own, and -1 selects the primary text colour. The text
// is cut to the column's width or to the list's inner right edge, whichever comes first.
void Draw_Cell_Text(HWND window, WinData& data, Geometry const& g, TRect<int> rect, WCHAR const* text,
                    int colour, int column_width) {
    if (GetWindowLongA(window, GWL_STYLE) & WS_DISABLED)
        colour = int(OWNERDRAW_NAME(DisabledTextColor, Disabled_Text_Color));
    else if (colour == -1)
        colour = int(OWNERDRAW_NAME(PrimaryTextColor, Text_Color));
    SendMessageA(window, ODM_RESTOREDC, 0, 0);
    // A column width of 0 means no limit of its own, so the edge decides. For text at X 110 in a
    // list whose inner area starts at 10 and is 200 wide, 65435 lies beyond the edge and 100
    // remains.
    int available = column_width == 0 ? 65535 : column_width;
    int const beyond = rect.X + available - (g.inner.X + g.inner.Width);
    if (beyond > 0) available -= beyond;
    WCHAR cut[MAX_DRAWN + 4];
    Cut_To_Width(data.Font, text, available, cut, int(sizeof cut / sizeof cut[0]));
    // A column that starts at the list's edge, or too near it for even the ellipsis, shows
    // nothing: its cut text would be drawn over the dialog beside the list.
    if (available <= 0) return;
    if (data.Font != nullptr) {
        int cut_width = 0, cut_height = 0;
        data.Font->GetTextDimension(reinterpret_cast<unsigned short const*>(cut), &cut_width, &cut_height, 0);
        // Cut_To_Width stops at a bare ellipsis even when that is still too wide, so the result
        // has to be measured once more.
        if (cut_width > available) return;
    }
    OD_Draw_Text(colour, data.Font, rect, reinterpret_cast<unsigned short const*>(cut), 0, 0, 0,
                 AlternateSurface, 0);
}

void Paint(HWND window, WinData& data, Call const& standard, Geometry const& g) {
    if (data.PaintDisabled) {
        // The window is validated even though nothing was drawn; otherwise WM_PAINT would keep
        // coming back.
        ValidateRect(window, nullptr);
        return;
    }
    Draw_Dimmed_Back(g.inner, window, data.DimAlpha);
    Draw_Frame(AlternateSurface, g.inner, 2, -1);
    RECT update{};
    if (!GetUpdateRect(window, &update, FALSE)) return;
    int const selection = Color_To_Pixel(int(OWNERDRAW_NAME(ListSelectionFillColor, Fill_Color)));
    int const count = int(standard(LB_GETCOUNT));
    ArrayList<int> const* colors = Get_Ptr<ArrayList<int>>(data, COLORS);
    ArrayList<ColumnData> const* columns = Columns(data);
    bool const disabled = (GetWindowLongA(window, GWL_STYLE) & WS_DISABLED) != 0;
    for (int row = Get_Int(data, TOP); row >= 0 && row < count; ++row) {
        RECT item{};
        // Sent to the window, not to the original procedure, because the handler's answer counts
        // from its own top row.
        if (SendMessageA(window, LB_GETITEMRECT, WPARAM(row), LPARAM(&item)) == LB_ERR) break;
        // Drops the row that fits only in part. LB_GETITEMRECT allows one row more than fits: with
        // an inner height of 100 and rows of 16, the seventh row ends at 112 and painting stops
        // before it.
        if (item.bottom + g.client.top > g.inner.Height) break;
        WinNode const* node = Node_At(standard, row);
        if (node == nullptr) node = reinterpret_cast<WinNode const*>(standard(CB_GETITEMDATA, WPARAM(row)));
        if (node == reinterpret_cast<WinNode const*>(LB_ERR)) node = nullptr;
        WCHAR text[MAX_DRAWN + 1] = {};
        if (node != nullptr) Copy_Wide_Text(text, node->Text, MAX_DRAWN + 1);
        // Item rectangles start at 0 for the top row, so the inner origin is added to reach
        // surface coordinates.
        TRect<int> const cell_rect{g.inner.X + int(item.left), g.inner.Y + int(item.top),
                                   int(item.right - item.left), int(item.bottom - item.top)};
        if (SendMessageA(window, LB_GETSEL, WPARAM(row), 0) > 0)
            Blend_Rect(cell_rect, AlternateSurface, selection, 255);
        if (columns == nullptr || columns->count == 0) {
            // A row past the end of the colours has none of its own and gets the primary text
            // colour. The disabled colour is applied last and so overrides both.
            int colour = colors != nullptr && row < colors->count ? colors->items[row] : -1;
            if (colour == -1) colour = int(OWNERDRAW_NAME(PrimaryTextColor, Text_Color));
            if (disabled) colour = int(OWNERDRAW_NAME(DisabledTextColor, Disabled_Text_Color));
            TRect<int> const r{cell_rect.X + 2, cell_rect.Y, cell_rect.Width, cell_rect.Height};
            OD_Draw_Text(colour, data.Font, r, reinterpret_cast<unsigned short const*>(text), 0, 0, 0,
                         AlternateSurface, 0);
            continue;
        }
        for (int c = 0; c < columns->count; ++c) {
            ColumnData const& column = columns->items[c];
            // A column may hold fewer cells than there are rows, and the rows beyond its end show
            // nothing in it.
            if (row >= column.cells.count) continue;
            CellData const& cell = column.cells.items[row];
            TRect<int> r{cell_rect.X + column.x, cell_rect.Y, cell_rect.Width, cell_rect.Height};
            switch (cell.kind) {
            case 1:
            case 4:
                // A width of 0 leaves the row's full width here, and Draw_Cell_Text cuts the text
                // at the list's edge.
                if (column.width != 0) r.Width = column.width;
                Draw_Cell_Text(window, data, g, r, cell.kind == 1 ? cell.text.get() : text, cell.color,
                               column.width);
                break;
            case 2:
                if (cell.image != nullptr) {
                    // Centres the image in the row: a 12 pixel image in a 20 pixel row starts 4
                    // pixels down.
                    int const h = cell.image->Get_Height();
                    SurfaceCache.DrawTrans({r.X, r.Y + (r.Height - h) / 2, cell.image->Get_Width(), h},
                                           AlternateSurface, cell.image,
                                           (unsigned short)Color_To_Pixel(0xFF00FF));
                }
                break;
            case 3:
                // The value counts in thousandths and is scaled so that 1000 becomes 65536; 500
                // gives 32768.
                Draw_Progress_Fill({r.X, r.Y + (r.Height - 12) / 2, 32, 12}, AlternateSurface,
                                   Color_To_Pixel(int(Gauge_Color(cell.value))),
                                   Gauge_Value(cell.value) * 65536 / 1000);
                break;
            default:
                break;
            }
        }
    }
    ValidateRect(window, nullptr);
    if (Real_Bar(data.ScrollBar)) InvalidateRect(data.ScrollBar, nullptr, FALSE);
}

// The row comes from the top row and the height: with top row 3 and rows of 16, a click at y 40
// hits row 5. A click above the first or below the last row does nothing and does not take the
// focus.
void Click(HWND window, WinData& data, Call const& standard, Geometry const& g, int y) {
    int const h = g.item_height > 0 ? g.item_height : 1;
    int const row = Get_Int(data, TOP) + y / h;
    if (row < 0 || row >= int(standard(LB_GETCOUNT))) return;
    SetFocus(window);
    // Painting is held off while the selection changes, since each change invalidates the list.
    // The earlier setting is put back afterwards, so a list that was already held stays held.
    LRESULT const held = SendMessageA(window, ODM_SETPAINTDISABLED, 0, 1);
    DWORD const style = DWORD(GetWindowLongA(window, GWL_STYLE));
    if (style & MULTIPLE_SELECTION) {
        SendMessageA(window, LB_SETSEL, SendMessageA(window, LB_GETSEL, WPARAM(row), 0) ? 0 : 1, LPARAM(row));
    } else if (!(style & NO_SELECTION)) {
        SendMessageA(window, LB_SETCURSEL, WPARAM(row), 0);
    }
    if (Rule != nullptr) VocClass::PlayGlobal(Rule->GenericClick, 1.0f, 8192, nullptr);
    SendMessageA(window, ODM_SETPAINTDISABLED, 0, held);
    // Invalidated again once painting is restored, because a WM_PAINT handled while it was off
    // validated the window without drawing.
    InvalidateRect(window, nullptr, FALSE);
    // The selection messages above notify too. A click on a single-selection list with a current
    // row sends the parent four LBN_SELCHANGE, so its handler must bear repeats.
    Notify(window);
}

} // namespace

size_t Wide_Length(WCHAR const* text) {
    size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

// Case is ignored for characters below 128; others must be equal. The prefix "map" matches
// "Mapper", but not when the whole text is asked for. An empty prefix matches any text, or just an
// empty one when whole.
bool Text_Matches(WCHAR const* text, WCHAR const* prefix, bool whole) {
    size_t i = 0;
    for (; prefix[i] != 0; ++i) {
        if (text[i] == 0) return false;
        WCHAR a = text[i], b = prefix[i];
        if (a < 128) a = WCHAR(tolower(a));
        if (b < 128) b = WCHAR(tolower(b));
        if (a != b) return false;
    }
    return !whole || text[i] == 0;
}

// Gives the form MoveWindow expects for a child window. Without a parent the result stays in
// screen coordinates.
RECT Rect_In_Parent(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    HWND const parent = GetParent(window);
    POINT a{r.left, r.top}, b{r.right, r.bottom};
    if (parent != nullptr) {
        ScreenToClient(parent, &a);
        ScreenToClient(parent, &b);
    }
    return {a.x, a.y, b.x, b.y};
}

void Set_Bar_Range(HWND bar, int maximum, int position) {
    SCROLLINFO info{};
    info.cbSize = 28;
    info.fMask = SIF_RANGE | SIF_POS;
    info.nMin = 0;
    info.nMax = maximum;
    info.nPos = position;
    SendMessageA(bar, SBM_SETSCROLLINFO, 0, LPARAM(&info));
}

// If the text is too wide, characters are dropped from the end until the rest fits with an
// ellipsis. With every character and dot 10 wide and a width of 60, "ABCDEFGH" becomes "ABC...".
// Null text gives an empty result, and without a font nothing is measured. When text must be cut,
// the room must be at least 4.
void Cut_To_Width(BitFont const* font, WCHAR const* text, int width, WCHAR* out, int room) {
    if (out == nullptr || room <= 0) return;
    out[0] = 0;
    if (text == nullptr) return;
    int length = 0;
    while (length < room - 1 && text[length] != 0) ++length;
    std::memcpy(out, text, size_t(length) * sizeof(WCHAR));
    out[length] = 0;
    if (font == nullptr) return;
    auto fits = [&] {
        int w = 0, h = 0;
        font->GetTextDimension(reinterpret_cast<unsigned short const*>(out), &w, &h, 0);
        return w <= width;
    };
    if (fits()) return;
    // Room for the ellipsis is kept by dropping characters first.
    while (length > 0 && length + 3 > room - 1) --length;
    do {
        if (length > 0) --length;
        out[length] = '.';
        out[length + 1] = '.';
        out[length + 2] = '.';
        out[length + 3] = 0;
    } while (length > 0 && !fits());
}

// The values are COLORREFs, with blue in the high byte: negative is blue, up to 299 green, 300 to
// 499 yellow, and 500 and above red.
COLORREF Gauge_Color(int value) {
    if (value < 0) return 0xC00000;
    if (value < 300) return 0x00C000;
    if (value < 500) return 0x00C0C0;
    return 0x0000C0;
}

// A negative value shows as a full gauge, told apart from a true 1000 by its blue colour.
int Gauge_Value(int value) {
    return value < 0 ? 1000 : value;
}

// A case that breaks goes on to the scroll bar check at the end, while one that returns skips it.
// Cases that change the number of rows break, so that the bar can follow; WM_NCDESTROY returns
// because the list is going away.
LRESULT CALLBACK ListBoxHandler(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    WinData* const found = Find_Data(window);
    if (found == nullptr) return 0;
    WinData& data = *found;
    Call const standard{window, Find_Original_Proc(window)};
    Geometry const g = Measure(window, standard);

    // The scroll bar follows the rows: worked out before the message, changed after it.
    bool const judged = message != WM_VSCROLL && message != LB_GETCOUNT && message != LB_GETITEMHEIGHT;
    // This is the count before the message, so the closing check lags by one message: the row that
    // first overflows the list brings the bar at the next message that is judged.
    int const count = int(standard(LB_GETCOUNT));
    int const h = g.item_height > 0 ? g.item_height : 1;
    bool const needed = g.inner.Height < h * count;
    // The top row at which the last row is just in view: 20 rows, of which 6 fit, give 14.
    int const largest_top = count - g.inner.Height / h;
    if (judged && Real_Bar(data.ScrollBar)) Set_Bar_Range(data.ScrollBar, largest_top, Get_Int(data, TOP));

    LRESULT result = 0;
    bool common_exit = true;
    switch (message) {
    case WM_SIZE: {
        if (Real_Bar(data.ScrollBar)) {
            RECT const place = Rect_In_Parent(window);
            MoveWindow(data.ScrollBar, int(place.right), int(place.top), 2 * Inset() + 18,
                       int(place.bottom - place.top), TRUE);
        }
        RECT client{};
        GetClientRect(window, &client);
        // A cached back of the same size is kept, so a WM_SIZE that changes nothing costs no
        // rebuild.
        if (data.BackCache != nullptr && (data.BackCache->Get_Width() != int(client.right) ||
                                          data.BackCache->Get_Height() != int(client.bottom)))
            On_WM_NCDESTROY(window);
        result = standard(message, wparam, lparam);
        break;
    }
    case WM_PAINT:
        Paint(window, data, standard, g);
        break;
    case WM_DELETEITEM:
        // The item data is the node that Add_Item stored. Nodes are released here as their rows
        // go, which is why LB_DELETESTRING does not free them itself.
        if (auto const* item = reinterpret_cast<DELETEITEMSTRUCT const*>(lparam))
            data.Remove_Node(reinterpret_cast<WinNode*>(item->itemData));
        result = standard(message, wparam, lparam);
        break;
    case WM_SETFONT: {
        TEXTMETRICA metrics{};
        HDC const dc = GetDC(window);
        GetTextMetricsA(dc, &metrics);
        ReleaseDC(window, dc);
        standard(LB_SETITEMHEIGHT, WPARAM(-1), LPARAM(metrics.tmHeight + 2));
        data.DCFont = reinterpret_cast<HFONT>(wparam);
        return 0;
    }
    case WM_NCDESTROY:
    case LB_RESETCONTENT:
        Free_Lists(data);
        if (message == WM_NCDESTROY) {
            // Free_Lists has emptied the cells but kept the columns, so the list of columns is
            // deleted here.
            delete Columns(data);
            Set_Ptr<ArrayList<ColumnData>>(data, COLUMNS, nullptr);
            // The bar would outlive its buddy and report to a window that is gone.
            if (Real_Bar(data.ScrollBar)) {
                HWND const bar = data.ScrollBar;
                // Cleared before the bar is destroyed, so that messages sent meanwhile find no bar
                // to use.
                data.ScrollBar = nullptr;
                DestroyWindow(bar);
            }
            return standard(message, wparam, lparam);
        }
        // The parent is told before the rows go: it sees the selection already cleared but the old
        // row count.
        Notify(window);
        result = standard(message, wparam, lparam);
        break;
    case WM_VSCROLL: {
        // The position is read from the bar, not from the message. WM_VSCROLL is left out of the
        // judged messages because the update above would first set the bar back to the old top
        // row.
        int const position =
            Real_Bar(data.ScrollBar) ? int(SendMessageA(data.ScrollBar, SBM_GETPOS, 0, 0)) : 0;
        if (position != Get_Int(data, TOP)) SendMessageA(window, LB_SETTOPINDEX, WPARAM(position), 0);
        return 0;
    }
    case LB_GETITEMDATA: {
        WinNode const* node = Node_At(standard, int(wparam));
        // The caller's value lives in the node, because the list's own data word is taken by the
        // node pointer.
        result = node != nullptr ? LRESULT(node->UserData) : LB_ERR;
        break;
    }
    case LB_SETITEMDATA: {
        WinNode* node = Node_At(standard, int(wparam));
        if (node != nullptr) node->UserData = uint64_t(lparam);
        result = node != nullptr ? 0 : LB_ERR;
        break;
    }
    case LB_DELETESTRING: {
        int const row = int(wparam);
        // Each side list is checked against its own length, as any of them may be shorter than the
        // row count. Entries at or past the row must move up with the rows, or colours and cells
        // would land on their neighbours.
        if (ArrayList<int>* colors = Get_Ptr<ArrayList<int>>(data, COLORS);
            colors && row >= 0 && row < colors->count)
            colors->remove(row);
        if (ArrayList<int>* selected = Get_Ptr<ArrayList<int>>(data, SELECTED);
            selected && row >= 0 && row < selected->count)
            selected->remove(row);
        if (ArrayList<ColumnData>* columns = Columns(data))
            for (int c = 0; c < columns->count; ++c)
                if (row >= 0 && row < columns->items[c].cells.count) columns->items[c].cells.remove(row);
        result = standard(message, wparam, lparam);
        break;
    }
    case LB_SETSEL: {
        if (lparam < -1) return LB_ERR;
        ArrayList<int>& selected = Selected(data);
        // An index past the end means the last row: with five rows, 9 becomes 4. With no rows the
        // index becomes -1, and only an lparam of -1, which addresses all rows, passes the next
        // test.
        int const index = std::min(int(lparam), count - 1);
        while (selected.count < count) selected.addTail(0);
        if (index == -1 && lparam == -1) {
            for (int i = 0; i < selected.count; ++i) selected.items[i] = int(wparam);
        } else if (index >= 0) {
            selected.items[index] = int(wparam);
        }
        Notify(window);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    case LB_SETCURSEL: {
        int const index = int(wparam);
        if (index >= -1 && index < count) {
            if (Get_Int(data, CURSEL) != -1) SendMessageA(window, LB_SETSEL, 0, Get_Int(data, CURSEL));
            // Clearing the old row notified the parent, which may have destroyed the list. The new
            // index is stored before its row is selected, so a parent that asks during that notice
            // gets the new one.
            if (WinData* again = Find_Data(window)) {
                Set_Int(*again, CURSEL, index);
                if (index != -1) SendMessageA(window, LB_SETSEL, 1, index);
            }
        }
        Notify(window);
        InvalidateRect(window, nullptr, FALSE);
        return 0;
    }
    case LB_GETSEL: {
        ArrayList<int> const* selected = Get_Ptr<ArrayList<int>>(data, SELECTED);
        int const index = int(wparam);
        // Rows beyond the end of the selections count as unselected, so a query need not grow the
        // list.
        return selected != nullptr && index >= 0 && index < selected->count ? selected->items[index] : 0;
    }
    case LB_GETCURSEL:
        return Get_Int(data, CURSEL);
    case LB_GETTOPINDEX:
        return Get_Int(data, TOP);
    case LB_GETSELCOUNT:
    case LB_GETSELITEMS: {
        ArrayList<int> const* selected = Get_Ptr<ArrayList<int>>(data, SELECTED);
        int n = 0;
        auto* out = reinterpret_cast<int*>(lparam);
        for (int i = 0; selected != nullptr && i < selected->count; ++i) {
            if (selected->items[i] == 0) continue;
            if (message == LB_GETSELITEMS) {
                // Stops when the caller's array of wparam entries is full. With rows 1 and 2
                // selected and room for one, it stores 1 and returns 1, while LB_GETSELCOUNT
                // returns 2.
                if (out == nullptr || n >= int(wparam)) break;
                out[n] = i;
            }
            ++n;
        }
        return n;
    }
    case LB_SETTOPINDEX: {
        if (count == 0) {
            result = standard(message, wparam, lparam);
            break;
        }
        if (g.item_height == 0) return 0;
        int const rows = g.item_height == -1 ? g.inner.Height : g.inner.Height / g.item_height;
        int const last = count - rows;
        // The top row stops where the last page is full: with 20 rows and 6 fitting, a request for
        // 18 gives 14. If all rows fit, the top is 0, which also keeps the clamp's bounds in
        // order.
        int const top = last < 1 ? 0 : std::clamp(int(wparam), 0, last);
        if (top != Get_Int(data, TOP)) {
            Set_Int(data, TOP, top);
            InvalidateRect(window, nullptr, FALSE);
        }
        return 0;
    }
    case LB_GETITEMRECT: {
        int const index = int(wparam), top = Get_Int(data, TOP);
        // A row just past the last whole one is still answered; rows above the top or further down
        // give LB_ERR.
        if (lparam == 0 || index < top || index >= count || index - top > g.visible) return LB_ERR;
        auto* out = reinterpret_cast<RECT*>(lparam);
        out->left = g.client.left;
        out->top = (index - top) * g.item_height;
        out->right = g.inner.Width - g.client.left;
        out->bottom = out->top + g.item_height;
        return 0;
    }
    case LB_SELITEMRANGE: {
        int const first = int(LOWORD(lparam));
        int last = int(HIWORD(lparam));
        if (last < first) return LB_ERR;
        // The end is cut to the last row, so a range that starts past it selects nothing.
        last = std::min(last, count - 1);
        ArrayList<int>& selected = Selected(data);
        while (selected.count < count) selected.addTail(0);
        for (int i = first; i <= last; ++i) selected.items[i] = int(wparam);
        Notify(window);
        return 0;
    }
    case WM_LBUTTONDOWN:
        // The cast to short keeps a negative y, for a mouse above the window, from becoming a
        // large positive one.
        Click(window, data, standard, g, short(HIWORD(lparam)));
        return 0;
    case WM_LBUTTONDBLCLK:
        // Posted, not sent, so the parent acts after this message is done and may close the dialog
        // then.
        if (HWND parent = GetParent(window))
            PostMessageA(parent, WM_COMMAND, WPARAM(unsigned(GetDlgCtrlID(window)) | (LBN_DBLCLK << 16)),
                         LPARAM(window));
        return 0;
    case WM_RBUTTONDOWN:
        if (GetWindowLongA(window, GWL_STYLE) & MULTIPLE_SELECTION) {
            if (ArrayList<int>* selected = Get_Ptr<ArrayList<int>>(data, SELECTED))
                for (int i = 0; i < selected->count; ++i) selected->items[i] = 0;
            Set_Int(data, CURSEL, -1);
            Notify(window);
            InvalidateRect(window, nullptr, FALSE);
            return 0;
        }
        result = standard(message, wparam, lparam);
        break;
    case ODM_INITCONTROL: {
        // Zero would mean that row 0 is current, so having no selection must be set explicitly.
        Set_Int(data, CURSEL, -1);
        BitFont::InternalData const* font = data.Font != nullptr ? data.Font->Get_Data() : nullptr;
        standard(LB_SETITEMHEIGHT, WPARAM(-1), LPARAM((font != nullptr ? font->Height : 0) + 2));
        break;
    }
    case ODM_SETITEMCOLOR: {
        int const index = int(wparam);
        // The upper bound limits how far a stray index can grow the list. The index is not held to
        // the row count, so a colour can be set ahead of its row: index 3 on an empty list stores
        // three -1 entries and then the colour.
        if (index < 0 || index >= 0x1000000) return 0;
        ArrayList<int>& colors = Colors(data);
        while (colors.count < index + 1) colors.addTail(-1);
        colors.items[index] = int(lparam);
        InvalidateRect(window, nullptr, FALSE);
        break;
    }
    case ODM_ADDCOLUMN: {
        ArrayList<ColumnData>* columns = Columns(data);
        if (columns == nullptr) {
            columns = new ArrayList<ColumnData>();
            Set_Ptr(data, COLUMNS, columns);
        }
        // A column is known by its x, so asking for one that exists returns without changing its
        // width.
        for (int c = 0; c < columns->count; ++c)
            if (columns->items[c].x == int(lparam)) return lparam;
        ColumnData column;
        column.x = int(lparam);
        column.width = int(wparam);
        columns->addTail(column);
        return lparam;
    }
    case ODM_REMOVECOLUMN: {
        ArrayList<ColumnData>* columns = Columns(data);
        for (int c = 0; columns != nullptr && c < columns->count; ++c) {
            if (columns->items[c].x == int(lparam)) {
                columns->remove(c);
                return lparam;
            }
        }
        return -1;
    }
    case ODM_SETCELL: {
        ArrayList<ColumnData>* columns = Columns(data);
        // The x travels as a signed 16-bit value in the low word and the row in the high word, so
        // a column must lie within that range to be reached here.
        int const x = int(short(LOWORD(wparam))), row = int(HIWORD(wparam));
        auto const* cell = reinterpret_cast<CellData const*>(lparam);
        if (columns == nullptr || cell == nullptr || row >= count) return -1;
        for (int c = 0; c < columns->count; ++c) {
            ColumnData& column = columns->items[c];
            if (column.x != x) continue;
            // Rows before the target get filler cells, and in the first column these are of kind
            // 4, so earlier rows go on showing their own text.
            while (column.cells.count < row + 1) {
                CellData filler;
                filler.kind = c == 0 ? 4 : 0;
                column.cells.addTail(filler);
            }
            column.cells.items[row] = *cell;
            return x;
        }
        return -1;
    }
    case ODM_GETCELLTIP: {
        ArrayList<ColumnData> const* columns = Columns(data);
        auto* buffer = reinterpret_cast<WCHAR*>(lparam);
        int const x = short(LOWORD(wparam)), y = short(HIWORD(wparam));
        if (columns == nullptr || buffer == nullptr || g.item_height <= 0) return 0;
        int const row = Get_Int(data, TOP) + y / g.item_height;
        ColumnData const* best = nullptr;
        // Takes the column with the greatest x not beyond the point, since columns stand in the
        // order they were added. With columns at 0, 120 and 60, a point at 100 falls in the one at
        // 60; column widths play no part.
        for (int c = 0; c < columns->count; ++c)
            if (columns->items[c].x <= x && (best == nullptr || columns->items[c].x > best->x))
                best = &columns->items[c];
        if (best == nullptr || row < 0 || row >= best->cells.count) return 0;
        WideWstring const& tip = best->cells.items[row].tip;
        std::memcpy(buffer, tip.get(), (tip.length() + 1) * sizeof(WCHAR));
        // The result is 1 only when a cell was found and its tip is empty; a copied tip and a
        // failed lookup both give 0.
        return tip.length() == 0 ? 1 : 0;
    }
    case ODM_GETTEXTW:
    case ODM_GETITEMTEXTW:
    case ODM_GETTEXTA:
    case ODM_GETITEMTEXTA: {
        // No buffer size is passed, so the caller must have room for the whole text and its
        // terminator, which LB_GETTEXTLEN helps to work out. The buffer is emptied first, so a
        // missing row leaves an empty string.
        if (lparam == 0) break;
        bool const wide = message == ODM_GETTEXTW || message == ODM_GETITEMTEXTW;
        if (wide)
            reinterpret_cast<WCHAR*>(lparam)[0] = 0;
        else
            reinterpret_cast<char*>(lparam)[0] = 0;
        WinNode const* node =
            int(wparam) >= 0 && int(wparam) < count ? Node_At(standard, int(wparam)) : nullptr;
        if (node == nullptr) break;
        size_t const length = Wide_Length(node->Text);
        if (wide) {
            std::memcpy(reinterpret_cast<WCHAR*>(lparam), node->Text, (length + 1) * sizeof(WCHAR));
        } else {
            char* out = reinterpret_cast<char*>(lparam);
            // Each character is cut to its low byte, so text outside that range does not survive
            // the narrow form. The loop includes the terminator.
            for (size_t i = 0; i <= length; ++i) out[i] = char(node->Text[i]);
        }
        result = LRESULT(length);
        break;
    }
    case LB_GETTEXTLEN: {
        WinNode const* node =
            int(wparam) >= 0 && int(wparam) < count ? Node_At(standard, int(wparam)) : nullptr;
        result = node != nullptr ? LRESULT(Wide_Length(node->Text)) : 0;
        break;
    }
    case ODM_FINDSTRINGW:
    case ODM_FINDSTRINGEXACTW:
        result = Find(standard, int(wparam), reinterpret_cast<WCHAR const*>(lparam),
                      message == ODM_FINDSTRINGEXACTW);
        break;
    case ODM_FINDSTRINGA:
    case ODM_FINDSTRINGEXACTA: {
        Widened const text(reinterpret_cast<char const*>(lparam));
        result = Find(standard, int(wparam), text.buffer, message == ODM_FINDSTRINGEXACTA);
        break;
    }
    case ODM_SELECTSTRINGW:
    case ODM_SELECTSTRINGA: {
        // For the wide form this stays empty and the search uses the caller's text directly.
        Widened const narrow(message == ODM_SELECTSTRINGA ? reinterpret_cast<char const*>(lparam) : nullptr);
        WCHAR const* text =
            message == ODM_SELECTSTRINGA ? narrow.buffer : reinterpret_cast<WCHAR const*>(lparam);
        LRESULT const at = Find(standard, int(wparam), text, false);
        // Success returns the result of LB_SETCURSEL, which is 0 in this handler and not the row
        // found.
        result = at == LB_ERR ? LB_ERR : SendMessageA(window, LB_SETCURSEL, WPARAM(at), 0);
        break;
    }
    case ODM_INSERTSTRINGA:
    case ODM_INSERTSTRINGW:
    case ODM_ADDSTRINGA:
    case ODM_ADDSTRINGW: {
        bool const insert = message == ODM_INSERTSTRINGA || message == ODM_INSERTSTRINGW;
        bool const wide = message == ODM_INSERTSTRINGW || message == ODM_ADDSTRINGW;
        result = Add_Item(window, data, standard, insert, int(wparam), lparam, wide);
        break;
    }
    case ODM_ISITEMWIDE: {
        WinNode const* node =
            int(wparam) >= 0 && int(wparam) < count ? Node_At(standard, int(wparam)) : nullptr;
        return node != nullptr ? node->Wide : 0;
    }
    case ODM_ITEMFROMPOINT: {
        int const x = short(LOWORD(lparam)), y = short(HIWORD(lparam));
        // The point is measured from the list's corner. A point inside the list but below its last
        // row also gives -1, through the test after this one.
        if (x < 0 || y < 0 || x >= g.inner.Width || y >= g.inner.Height || g.item_height <= 0) return -1;
        int const row = Get_Int(data, TOP) + y / g.item_height;
        return row < count ? row : -1;
    }
    case ODM_GETSCROLLBAR:
        return LRESULT(Real_Bar(data.ScrollBar) ? data.ScrollBar : nullptr);
    default:
        result = standard(message, wparam, lparam);
        break;
    }

    if (common_exit && judged) {
        // The message may have destroyed the list, so the record is fetched afresh before the bar
        // is touched.
        WinData* const after = Find_Data(window);
        if (after == nullptr) return result;
        // The null test is deliberate: the CREATING marker is not null, so a nested message cannot
        // add a second bar.
        if (needed && after->ScrollBar == nullptr) {
            Add_Bar(window, *after, largest_top);
        } else if (!needed && Real_Bar(after->ScrollBar) && after->PaintDisabled == 0) {
            // Removal waits while painting is disabled, so a list being refilled with painting
            // held off keeps its bar and width until then.
            Remove_Bar(window, *after);
        }
    }
    return result;
}

} // namespace OwnerDraw
