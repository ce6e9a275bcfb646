// The loading progress of every player: one bar per player with its flag and name in the player's
// colour, drawn on the hidden surface or as one bar in a dialog's progress control, and each change
// reported to one listener.
#pragma once

#include <windows.h>

#include "foundation/point.h"
#include "objects/abstract.h"

class ColorScheme;
class ConvertClass;
class Surface;
typedef struct SHPStruct ShapeSet;

// Notice code of a progress change; its value is the overall percentages before and after.
enum { PROGRESS_NOTICE = 4526 };

// The value of a progress notice: the old overall percentage in the low 16 bits, the new one in
// the high 16. Both lie within 0 to 100, and the value cannot carry an address on a 64-bit host.
inline DWORD Progress_Notice_Value(int old_overall, int new_overall) {
    return DWORD(unsigned(old_overall) & 0xFFFF) | DWORD(unsigned(new_overall) & 0xFFFF) << 16;
}
inline int Progress_Notice_Old(DWORD value) {
    return int(value & 0xFFFF);
}
inline int Progress_Notice_New(DWORD value) {
    return int(value >> 16);
}

#if TV2_EDITION_QM
class ProgressNotifier {
public:
    virtual ~ProgressNotifier() = default;
    virtual void Set_Callback(INoticeSink* sink) { Listener = sink; }

protected:
    INoticeSink* Listener = nullptr;
};
#define TV2_PROGRESS_BASE                                                                                    \
public                                                                                                       \
    ProgressNotifier
#else
#define TV2_PROGRESS_BASE                                                                                    \
public                                                                                                       \
    INoticeSource
#endif

class ProgressScreenClass : TV2_PROGRESS_BASE {
public:
    enum { MAX_PLAYERS = 8, PROGRESS_CONTROL = 1593 };

    ProgressScreenClass() = default;
    virtual ~ProgressScreenClass();
    ProgressScreenClass(ProgressScreenClass const&) = delete;
    ProgressScreenClass& operator=(ProgressScreenClass const&) = delete;

#if !TV2_EDITION_QM
    void STDMETHODCALLTYPE INoticeSource_Unknown() override {}
    virtual void Unknown_Virtual_0(long sink) {
        Listener = reinterpret_cast<INoticeSink*>(sink);
    }
    void Set_Callback(INoticeSink* sink) {
        Listener = sink;
    }
#endif
    INoticeSink* Get_Callback() const {
        return Listener;
    }

    void Initialize(double max, int count, HWND dialog);
    void End() {
        Active = false;
    }
    bool Is_Active() const {
        return Active;
    }
    void Free_Buffer();
    void Set_Graphic_Data(char const* shape_file, char const* palette_file, ConvertClass* drawer);
    void Set_Layout(Point2D origin, WCHAR const* title, bool show_flags, bool draw_frames);
    void Set_Row_Width(int width) {
        RowWidth = width;
    }
    void Set_Side(int side) {
        Side = side;
    }
    int Get_Side() const {
        return Side;
    }
    bool Has_Dialog() const {
        return Dialog != nullptr;
    }
    void Clear_Dialog() {
        Dialog = nullptr;
    }
    int Get_Count() const {
        return Count;
    }
    Point2D Get_Origin() const {
        return Origin;
    }
    ShapeSet const* Get_Bar_Shape() const {
        return BarShape;
    }

    // The row geometry.
    void Bar_Size(int* w, int* h) const;
    void Dialog_Size(int* w, int* h) const;
    void Font_Cell_Size(int* w, int* h) const;
    void Fit_Size(int* w, int* h, int rows, bool flags) const;
    int Total_Height(int y, int row, bool flags) const;
    int Bar_Y_Offset(bool flags) const;
    int Label_Y_Offset(bool flags) const;
    int Label_X_Offset(bool flags) const;
    int Inner_Height(bool flags) const;
    int Row_Height(bool flags) const {
        return Inner_Height(flags) + 4;
    }
    int Natural_Width(bool flags) const;

    // 1.0 once every player is complete.
    double Get_Current_Progress() const;
    double Get_Current_Progress(int player) const;
    void Set_Progress_Percent(int player, double percent, Point2D origin);
    void Add_Progress_Percent(int player, double percent, Point2D origin);
    void Display_Progress(Point2D origin);

    ColorScheme* Side_Scheme() const;
    ColorScheme* Loading_Scheme() const;
    ColorScheme* Player_Scheme(int player) const;

    void Draw_Player(ColorScheme* scheme, WCHAR const* caption, Point2D origin, int row, bool show_flags);
    void Draw_Bar(Point2D point, double fraction, Surface* surface, ColorScheme* scheme);
    void Draw_Label(Point2D point, WCHAR const* caption, ColorScheme* scheme, int width);
    void Draw_Flag(int x, int y, Surface* flag);

private:
    int Overall() const;
    void Redraw(Point2D origin);
    void Report(int old_overall);

#if !TV2_EDITION_QM
    INoticeSink* Listener = nullptr;
#endif
    double ProgressValues[MAX_PLAYERS] = {};
    double Max = 100.0;
    WCHAR const* Title = nullptr;
    ShapeSet* BarShape = nullptr;
    bool BarShapeOwned = false;
    bool Active = false;
    signed char Count = 0;
    HWND Dialog = nullptr;
    Point2D Origin = {0, 0};
    bool ShowFlags = false;
    bool DrawFrames = false;
    ConvertClass* Drawer = nullptr;
    int RowWidth = -1;
    int Side = -1;
};
#undef TV2_PROGRESS_BASE

extern ProgressScreenClass Progress;

// A country's flag picture from the surface cache: -3 the observer's, -2 random's; null for none.
Surface* Country_Flag(int country);
