// The tooltip manager of the main window: regions keyed by id, a wait for the pointer to rest,
// the text of the region under it, and the game's own placement and drawing of the box.
#pragma once

#include <windows.h>

#include "foundation/index.h"
#include "foundation/point.h"
#include "foundation/vector.h"
#include "graphics/palette.h"

// One region: its id, rectangle in client coordinates, string-table label (null: the text comes
// from ToolTip_Text) and whether the box opens beside the region rather than at the pointer.
struct ToolTip {
    unsigned ID;
    TRect<int> Region;
    char const* Text;
    bool IsAnchored;
};

// The text shown: where, the largest box measured since the last reset, and the characters.
struct ToolTipText {
    enum { TEXT_SIZE = 256 };
    Point2D Position;
    int Width;
    int Height;
    unsigned short Text[TEXT_SIZE];
};

class ToolTipManager {
public:
    // 'T', 'T', 'I', 'P', the first in the highest byte.
    enum : UINT_PTR { TIMER_ID = 0x54544950 };

    explicit ToolTipManager(HWND window);
    virtual ~ToolTipManager();
    ToolTipManager(ToolTipManager const&) = delete;
    ToolTipManager& operator=(ToolTipManager const&) = delete;

    // True when it accepts the text, which it may place.
    virtual bool Update(ToolTipText* text);
    virtual void Reset(ToolTipText const* text);
    virtual void Draw_Current(bool process);
    virtual void Draw(ToolTipText const* text);
    // The text of a region without a label; null for none.
    virtual WCHAR const* ToolTip_Text(int id);

    bool Add(ToolTip const* tip);
    void Remove(unsigned id);
    bool Find(unsigned id, ToolTip* out) const;
    ToolTip const* Find_From_Pos(Point2D const& point) const;
    void Activate(bool on);
    void Hide();
    bool IsToolTipShowing() const { return Current != nullptr; }
    // Sees every pumped message; never consumes one.
    void Message_Handler(MSG const* message);
    bool Process();

    int Get_Timer_Delay() const { return Delay; }
    void Set_Timer_Delay(int ms) { Delay = ms; }
    void Save_Timer_Delay() { SavedDelay = Delay; }
    void Restore_Timer_Delay() { Delay = SavedDelay; }
    int Get_Lifetime() const { return Lifetime; }
    void Set_Lifetime(int ms) { Lifetime = ms; }
    int Get_Count() const { return Tips.Count(); }

    ToolTip const* Current;
    HWND Window;
    bool IsActive;
    Point2D CursorPosition;
    ToolTipText CurrentText;
    int Delay;
    int SavedDelay;
    int Lifetime;
    DynamicVectorClass<ToolTip const*> Tips;
    IndexClass<unsigned, ToolTip const*> Index;

private:
    void Clear_Current();
    void Show_Under_Cursor();
};

// The game's manager: the box inside the tactical view or the sidebar, drawn in TooltipColor.
class HXToolTip : public ToolTipManager {
public:
    explicit HXToolTip(HWND window) : ToolTipManager(window), IsSidebarPass(false) {}
    ~HXToolTip() override;

    bool Update(ToolTipText* text) override;
    void Reset(ToolTipText const* text) override;
    void Draw_Current(bool sidebar_pass) override;
    void Draw(ToolTipText const* text) override;
    WCHAR const* ToolTip_Text(int id) override;

    bool IsSidebarPass;
};

// The sidebar's left edge on the screen.
int Tooltip_Sidebar_X();
// The colour of the tooltip box's frame and text, and of the credits figure; the interface art
// sets it per side.
extern RGBClass TooltipColor;
