// The tooltip manager's regions, its wait for the pointer to rest and the text it fetches, and
// the game's placement of the box in the tactical view or the sidebar and its drawing there.
#include "gadgets/tooltip.h"

#include "display/bkmous.h"
#include "display/mouse.h"
#include "enhancements/enhance.h"
#include "foundation/debugline.h"
#include "foundation/strtable.h"
#include "game/init.h"
#include "gadgets/textprint.h"
#include "graphics/bitfont.h"
#include "graphics/bittext.h"
#include "graphics/d3d.h"
#include "graphics/dsurface.h"
#include "graphics/surface.h"

// Keeps the regions that have a tip and turns window messages into one shown text. Message_Handler
// starts and ends a single window timer; when the wait is over, Show_Under_Cursor finds the region
// and Process fills CurrentText, which Update may refuse or place. Current ties the steps
// together: null means no tip is up, and the paths that end one go through Reset or Clear_Current.
// Draw_Current is the drawing entry, and HXToolTip overrides the virtual steps with the game's
// measuring, placement and surfaces.
RGBClass TooltipColor(0, 0, 0);

// Times are in milliseconds. IsActive starts false, so messages are ignored until Activate(true).
ToolTipManager::ToolTipManager(HWND window)
    : Current(nullptr), Window(window), IsActive(false), CursorPosition{0, 0}, CurrentText{}, Delay(1000),
      SavedDelay(0), Lifetime(10000), Tips(0), Index() {
    Tips.Set_Growth_Step(10);
}

// Tips owns the copies made by Add and Index holds the same pointers, so the index is emptied
// before they are deleted.
ToolTipManager::~ToolTipManager() {
    KillTimer(Window, TIMER_ID);
    if (Current != nullptr) Clear_Current();
    Index.Clear();
    for (int i = 0; i < Tips.Count(); ++i) delete Tips[i];
    Tips.Clear();
}

bool ToolTipManager::Update(ToolTipText*) {
    return true;
}

// The base manager's own reset, which a derived class's Reset also reaches.
void ToolTipManager::Clear_Current() {
    Current = nullptr;
    CurrentText.Position = Point2D{0, 0};
    CurrentText.Width = 0;
    CurrentText.Height = 0;
}

void ToolTipManager::Reset(ToolTipText const*) {
    Clear_Current();
}

// Process runs again here, so a text that changes while shown is refreshed; it can also clear
// Current, hence the test after it.
void ToolTipManager::Draw_Current(bool process) {
    if (process) Process();
    if (Current != nullptr) Draw(&CurrentText);
}

void ToolTipManager::Draw(ToolTipText const* text) {
    if (text == nullptr) return;
    char narrow[ToolTipText::TEXT_SIZE];
    int i = 0;
    for (; i < ToolTipText::TEXT_SIZE - 1 && text->Text[i] != 0; ++i)
        narrow[i] = text->Text[i] < 0x100 ? char(text->Text[i]) : '?';
    narrow[i] = 0;
    Debug_Line("ToolTip: %s\n", static_cast<char const*>(narrow));
}

WCHAR const* ToolTipManager::ToolTip_Text(int) {
    return nullptr;
}

// The manager keeps its own copy of the struct, but Text is copied as a pointer, so the label's
// characters must outlive the region. A null tip or an id already present is refused, and a failed
// index entry undoes the list entry.
bool ToolTipManager::Add(ToolTip const* tip) {
    if (tip == nullptr || Index.Is_Present(tip->ID)) return false;
    ToolTip* const copy = new ToolTip(*tip);
    if (!Tips.Add(copy)) {
        delete copy;
        return false;
    }
    if (!Index.Add_Index(copy->ID, copy)) {
        Tips.Delete(copy);
        delete copy;
        return false;
    }
    return true;
}

void ToolTipManager::Remove(unsigned id) {
    if (!Index.Is_Present(id)) return;
    ToolTip const* const tip = Index[id];
    // Reset comes before the delete, or Current would point at freed memory.
    if (Current == tip) Reset(&CurrentText);
    Index.Remove_Index(id);
    Tips.Delete(tip);
    delete tip;
}

bool ToolTipManager::Find(unsigned id, ToolTip* out) const {
    if (!Index.Is_Present(id)) return false;
    if (out != nullptr) *out = *Index[id];
    return true;
}

// The edges on the right and at the bottom belong to the region.
ToolTip const* ToolTipManager::Find_From_Pos(Point2D const& point) const {
    // Where regions overlap or share an edge, the one earlier in Tips wins.
    for (int i = 0; i < Tips.Count(); ++i) {
        TRect<int> const& r = Tips[i]->Region;
        if (point.X >= r.X && point.X <= r.X + r.Width && point.Y >= r.Y && point.Y <= r.Y + r.Height)
            return Tips[i];
    }
    return nullptr;
}

void ToolTipManager::Activate(bool on) {
    if (on == IsActive) return;
    IsActive = on;
    if (!on) {
        KillTimer(Window, TIMER_ID);
        if (Current != nullptr) Reset(&CurrentText);
    }
    Debug_Line("Tooltips are %s.\n", on ? "on" : "off");
}

void ToolTipManager::Hide() {
    // The timer is left alone here, so a wait or lifetime already running still reaches
    // Message_Handler.
    if (Current != nullptr) Reset(&CurrentText);
}

void ToolTipManager::Show_Under_Cursor() {
    POINT cursor{};
    GetCursorPos(&cursor);
    // Regions are in client coordinates, so the screen position is converted before the search.
    ScreenToClient(Window, &cursor);
    CursorPosition = Point2D{int(cursor.x), int(cursor.y)};
    Current = Find_From_Pos(CursorPosition);
    // The same timer id now measures the lifetime, replacing any wait still set under it.
    if (Process()) SetTimer(Window, TIMER_ID, UINT(Lifetime), nullptr);
}

void ToolTipManager::Message_Handler(MSG const* message) {
    if (!IsActive || message == nullptr) return;
    switch (message->message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
        KillTimer(Window, TIMER_ID);
        if (Current != nullptr) Reset(&CurrentText);
        break;
    case WM_MOUSEMOVE:
        // A move restarts the wait: with a Delay of 1000, moves at 0 and 600 ms bring the tip at
        // 1600 ms. With no delay, or with CursorCheat, the region is looked up at once.
        if (Delay != 0 && !CursorCheat) {
            KillTimer(Window, TIMER_ID);
            SetTimer(Window, TIMER_ID, UINT(Delay), nullptr);
            if (Current != nullptr) Reset(&CurrentText);
        } else {
            Show_Under_Cursor();
        }
        break;
    case WM_TIMER:
        if (message->wParam != TIMER_ID) break;
        // Window timers repeat until killed. Which role this one had is read from Current: set
        // means the lifetime ran out, null means the pointer has rested.
        KillTimer(Window, TIMER_ID);
        if (Current != nullptr) {
            Reset(&CurrentText);
        } else {
            Show_Under_Cursor();
        }
        break;
    default:
        break;
    }
}

bool ToolTipManager::Process() {
    if (Current == nullptr) return false;
    WCHAR const* const text = Current->Text != nullptr
                                  ? StringTable::LoadString(Current->Text, nullptr, "ToolTip", 563)
                                  : ToolTip_Text(int(Current->ID));
    if (text == nullptr || text[0] == 0) {
        Clear_Current();
        return false;
    }
    int i = 0;
    for (; i < ToolTipText::TEXT_SIZE - 1 && text[i] != 0; ++i) CurrentText.Text[i] = text[i];
    CurrentText.Text[i] = 0;
    // Update overwrites Position with the box's corner, so the pointer's place is put back on each
    // pass. Otherwise a box for a pointer at y 100 would go to 116, then 132, and so on.
    CurrentText.Position = CursorPosition;
    if (Update(&CurrentText)) return Current != nullptr;
    Clear_Current();
    return false;
}

// Until the sidebar places itself, it starts where the tactical view ends.
int Tooltip_Sidebar_X() {
    return RB_Sidebar_X(TacticalRect.X + TacticalRect.Width);
}

HXToolTip::~HXToolTip() {}

bool HXToolTip::Update(ToolTipText* text) {
    if (text == nullptr || (MouseCursor != nullptr && MouseCursor->Get_Mouse_State() < 0)) return false;
    BitFont* const font = BitFont::Instance;
    if (font == nullptr) return false;
    bool const in_sidebar = text->Position.X > Tooltip_Sidebar_X();
    TRect<int> const area = in_sidebar ? SidebarRect : TacticalRect;
    if (in_sidebar) Map.IsSidebarRedrawPending = true;

    int w = 0, h = 0;
    font->GetTextDimension(text->Text, &w, &h, area.Width);
    int box_w = w + 4, box_h = h + 3;
    // The size only grows until Clear_Current zeroes it, so a changing text does not make the box
    // shrink: after a width of 100, a text needing 64 still gets 100.
    if (text->Width < box_w) text->Width = box_w;
    if (text->Height < box_h) text->Height = box_h;
    if (text->Width >= area.Width) {
        font->GetTextDimension(text->Text, &w, &h, area.Width - 4);
        box_w = w + 4;
        box_h = h + 3;
        if (text->Width < box_w) text->Width = box_w;
        if (text->Height < box_h) text->Height = box_h;
    }

    int x, y;
    if (Current != nullptr && Current->IsAnchored) {
        TRect<int> const& r = Current->Region;
        // An anchored box opens towards the middle of the area and overlaps its region by 5
        // pixels. A region at x 20, 60 wide, in the left half gives x 75; one at 500 in the right
        // half with a 100 wide box gives 405.
        x = r.X < area.X + area.Width / 2 ? r.X + r.Width - 5 : r.X - box_w + 5;
        if (x < area.X) x = area.X;
        y = r.Y < area.Y + area.Height / 2 ? r.Y + r.Height - 5 : r.Y - box_h + 5;
        if (y < area.Y) y = area.Y;
    } else {
        x = text->Position.X;
        if (x + text->Width > area.X + area.Width) x = area.X + area.Width - text->Width;
        y = text->Position.Y + 16;
        // A box that would pass the bottom flips above the pointer: with the bottom at 600,
        // pointer y 590 and height 20, 606 + 20 is too far, so y becomes 570.
        if (y + text->Height > area.Y + area.Height) y = text->Position.Y - text->Height;
    }
    RB_Tooltip_Zoom(!in_sidebar, x, y, text->Width, text->Height);
    text->Position = Point2D{x, y};
    return true;
}

void HXToolTip::Reset(ToolTipText const* text) {
    // The old position must be read before the base Reset zeroes it.
    if (text != nullptr && text->Position.X >= Tooltip_Sidebar_X()) Map.IsSidebarRedrawPending = true;
    Map.Flag_To_Redraw(2);
    ToolTipManager::Reset(text);
}

void HXToolTip::Draw_Current(bool sidebar_pass) {
    IsSidebarPass = sidebar_pass;
    // The base parameter means "process first", so the text is refreshed on the pass that is not
    // the sidebar's, and the sidebar pass draws what is held.
    ToolTipManager::Draw_Current(!sidebar_pass);
}

void HXToolTip::Draw(ToolTipText const* text) {
    if (text == nullptr) return;
    BitFont* const font = BitFont::Instance;
    if (font == nullptr || BitText::Instance == nullptr) return;
    int const edge = Tooltip_Sidebar_X();
    Surface* surface = nullptr;
    int x = text->Position.X;
    int const y = text->Position.Y;
    // A box lying across the edge matches neither branch and is not drawn.
    if (x + text->Width <= edge) {
        surface = CompositeSurface;
    } else if (x >= edge) {
        if (!IsSidebarPass) return;
        surface = SidebarSurface;
        // The sidebar surface starts at the edge: screen x 650 with the edge at 632 becomes 18.
        x -= edge;
        SidebarClass::IsToBlitSidebar = true;
    }
    if (surface == nullptr) return;

    int w = 0, h = 0;
    font->GetTextDimension(text->Text, &w, &h, surface->Get_Width());
    TRect<int> box{x, y, w + 8, h + 4};
    // This padding is wider than the one Update placed the box with, so the box may need to move
    // left: on a surface 168 wide, x 100 with width 80 becomes 88.
    if (box.X + box.Width > surface->Get_Width()) box.X = surface->Get_Width() - box.Width;
    unsigned const colour = DSurface::Pack(TooltipColor.Red, TooltipColor.Green, TooltipColor.Blue);
    surface->Fill_Rect(box, 0);
    surface->Draw_Rect(box, int(colour));
    font->SetClipMode(true);
    LTRBStruct const bounds{box.X, box.Y, box.X + box.Width, box.Y + box.Height};
    font->SetBounds(&bounds);
    font->SetColor(static_cast<unsigned short>(colour));
    BitText::Instance->DrawText(font, surface, text->Text, box.X + 4, box.Y + 2, box.Width, box.Height, 0, 0,
                                0);
}

WCHAR const* HXToolTip::ToolTip_Text(int id) {
    // Null makes Process drop the tip, matching the refusal in Update.
    if (MouseCursor != nullptr && MouseCursor->Get_Mouse_State() < 0) return nullptr;
    return Map.Help_Text(id);
}
