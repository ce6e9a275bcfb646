// The radar layer of the display chain, as far as the map layer calls it.
#pragma once

#include "display/display.h"
#include "foundation/hashtab.h"
#include "foundation/timer.h"
#include "gadgets/gadget.h"
#include "gadgets/toggle.h"
#include "foundation/point.h"
#include "foundation/vector.h"
#include "mxaudio/audevent.h"

class BSurface;
class BuildingTypeClass;
class HouseClass;
class ObjectClass;
class TechnoClass;

// A techno shown on the radar, keyed by the image pixel it sits on: every lookup by pixel lands
// in the same bucket, so all technos on one pixel share one.
struct RadarTrackingStruct {
    TechnoClass* Techno;
    Point2D Pixel;
    bool operator==(RadarTrackingStruct const& other) const {
        return Techno == other.Techno && Pixel == other.Pixel;
    }
    static int Hash2(RadarTrackingStruct const& key) { return key.Pixel.X + 251 * key.Pixel.Y; }
};
using RadarTrackingTable = HashTableClass<RadarTrackingStruct, TechnoClass*>;

class ColorScheme;

// The point of the sidebar's surface an in-game movie is shown at.
extern int SidebarMovieX;
extern int SidebarMovieY;

// One text of the player-names page: what, where, in which colours and print flags.
struct RadarNameLine {
    WCHAR Text[64];
    Point2D At;
    ColorScheme* Scheme;
    unsigned Style;
};

class RadarClass : public DisplayClass {
public:
    RadarClass();
    RadarClass(NoInitClass const& x);
    ~RadarClass() override;
    RadarClass(RadarClass const&) = delete;
    RadarClass& operator=(RadarClass const&) = delete;

    void One_Time() override;
    void Init_Clear() override;
    void Init_IO() override;
    void AI(int& key, int x, int y) override;
    void Draw_It(bool forced) override;
    void Reposition_Sidebar() override;
    // Lays the frame out for the player's side and loads its buttons' art.
    virtual void Init_For_House();
    virtual void DisposeOfArt();
    void Set_Local_Dimensions(TRect<int> const& rect) override;

    void Init_Radar();
    // Rebuilds the image for the current geometry; an empty geometry keeps the previous image.
    void Compute_Radar_Image();
    TRect<int> Compute_Background(TRect<int> const& full, TRect<int>& area, bool fill);
    void Fill_In_Background(TRect<int> const& full, TRect<int> const& area);
    void Compute_Foundations();
    void Plot_Radar_Background();
    void Plot_Radar_Pixel(Point2D const& pixel);
    void Render_Tracked_Objects();
    void Reset_Radar();
    void Redraw_Radar(bool full);
    // The per-frame drawing of the image and the view box into the sidebar surface.
    void Render_Radar();
    // The cell under a tactical-view pixel, or CELL_NONE.
    Cell Click_Cell_Calc(Point2D const& pixel);
    void Set_Tactical_Position(Coord const& coord);

    // Conversions between cells, world points and the image.
    Point2D Cell_To_Radar_Pixel(Cell const& cell) const;
    Cell Radar_Pixel_To_Cell(Point2D const& pixel) const;
    TRect<int> Cell_Radar_Rect(Cell const& cell) const;
    bool Cell_On_Radar(Cell const& cell) const;
    // The view box in sidebar space for the tactical view as it stands.
    TRect<int> Compute_View_Box() const;
    // A cell the view is moved to, kept where the view shows only the map.
    Cell View_Cell_In_Map(Cell const& cell) const;
    // The cell and the tracked techno under a sidebar-space point; false for no cell.
    bool Resolve_Radar_Point(Point2D const& point, Cell& cell, ObjectClass*& object);

    // The radar panel as a click gadget: a click moves the view or orders the selection.
    class RTacticalClass : public GadgetClass {
    public:
        // Built sticky with these flags; the panel's layout gives it its own when it is shown.
        RTacticalClass() : GadgetClass(0, 0, 0, 0, 0x9F, true) {}
        ~RTacticalClass() override = default;
        bool Action(unsigned flags, KeyNumType& key, int modifiers = 0) override;
    };
    static RTacticalClass RadarButton;

    // Queues a cell whose ground colour must be recomputed; a queued cell is not queued again.
    void Radar_Background(Cell const& cell);
    // Frees the radar's picture and its queue.
    void Clear_Radar();
    // Redraws a cell's radar pixels; redraws the whole radar.
    void Radar_Cell(Cell const& cell);
    void Complete_Radar_Refresh();
    // Repairs the radar picture after a loaded game.
    void Post_Load_Radar_Fixup();
    void Drop_Loaded_Pointers();
    // The radar pixel a point shows at; `clip` keeps it within the radar's picture.
    Point2D Coord_To_Radar_Pixel(Coord const& coord, bool clip) const;
    // A techno's dot added at a pixel, taken off it, and a pixel redrawn.
    void Radar_Track(TechnoClass* techno, Point2D const& pixel);
    void Radar_Untrack(TechnoClass* techno, Point2D const& pixel);
    void Radar_Pixel(Point2D const& pixel);
    // Radar_Pixel from the point's halves, for callers that hold them apart.
    void Queue_Pixel(int x, int y);
    // A building type's dots, as pixel offsets from its radar pixel.
    DynamicVectorClass<Point2D> const& Get_Foundation(BuildingTypeClass const* type) const;
    // The image pixel lies inside the radar's picture as it stands.
    bool Is_Radar_Pixel_Shown(Point2D const& pixel) const;
    // The player gained or lost a working radar.
    bool Is_Radar_Existing() const { return IsRadarExisting; }
    void Toggle_Radar(bool on);
    // Asks the panel for another page; opens or closes it without changing the page.
    void Radar_Activate(int mode, bool sound);
    void Set_Radar_State(bool on, bool sound);
    void Queue_Next_Movie();
    // One step of the incoming transmission, one frame of the in-game movie.
    void Update_Transmission();
    void Play_Movie();
    void Draw_Names();
    // The texts of the names page, in drawing order; the count written.
    int Names_Page(RadarNameLine* lines, int capacity) const;
    bool Is_Radar_Active() const { return ActivationState == 1; }
    bool Is_Radar_Tactical() const { return Mode == 1 && ActivationState == 1; }
    bool Is_Player_Names() const { return Mode == 2 && ActivationState == 1; }
    bool Is_Playing_Movie() const { return Mode == 3 && ActivationState == 1; }
    // The diplomacy dialog's player rows follow the houses' state.
    void Update_Diplomacy_Rows(HWND window);

    // The radar's buttons go into the gadget list with the sidebar (true) or out of it.
    void Set_Buttons(bool shown);

    enum { BRIEFING_ID = 242, OPTIONS_ID = 243 };
    static ShapeButtonClass BriefingButton;
    static ShapeButtonClass OptionsButton;
    static TRect<int> BriefingButtonRect;
    static TRect<int> OptionsButtonRect;
    static ShapeSet const* BriefingButtonShape;
    static ShapeSet const* OptionsButtonShape;
    static bool IsBriefingButtonShapeLoaded;
    static bool IsOptionsButtonShapeLoaded;
    static char const* BriefingButtonShapeName;
    static char const* OptionsButtonShapeName;
    // The opening animation: frame 0 closed, 1 to 31 opening, 32 open and empty.
    static ShapeSet const* RadarAnim;

    int RadarPanelX = 0;
    int RadarFrameY = 16;
    int RadarPanelY = 48;
    TRect<int> RadarArea = TRect<int>(0, 49, 140, 108);
    int RadarAreaSize[2] = {140, 108};
    unsigned BoxColor = 0;
    // The part of the sidebar's surface to copy to the screen this frame.
    TRect<int> DirtyRect = TRect<int>(0, 0, 0, 0);
    BSurface* RadarSurface = nullptr;
    BSurface* BackgroundSurface = nullptr;
    // Cells whose ground colour must be recomputed.
    DynamicVectorClass<Cell> RadarQueue;
    // Ground colours at full resolution, three bytes a pixel.
    unsigned char* ColorBuffer = nullptr;
    int ColorBufferWidth = 0;
    int ColorBufferHeight = 0;
    TRect<int> DirtyPixels = TRect<int>(0, 0, 0, 0);
    RadarTrackingTable* TrackingTable = nullptr;
    DynamicVectorClass<Point2D> PendingPixels;
    // One bit a pixel: already in PendingPixels this frame.
    unsigned char* PendingBits = nullptr;
    enum { FOUNDATION_KINDS = 22 };
    DynamicVectorClass<Point2D> Foundations[FOUNDATION_KINDS];
    float Scale = 0.0f;
    int OffsetX = 0;
    int OffsetY = 0;
    TRect<int> ImageRect = TRect<int>(0, 0, 0, 0);
    int ActivationState = 0;
    int Mode = 0;
    int ReturnMode = 0;
    int TransmissionStep = 0;
    // Something on the radar changed since it was last drawn (the screen's own flag is the
    // chain root's IsToRedraw).
    bool IsRadarToRedraw = false;
    bool IsFullRedraw = false;
    TRect<int> ViewBox = TRect<int>(0, 0, 0, 0);
    TRect<int> OldViewBox = TRect<int>(0, 0, 0, 0);
    int AnimFrame = 0;
    bool IsScenarioHeld = false;
    bool IsMovieFrame = false;
    bool IsRadarExisting = false;
    // The speech index of the transmission's voice.
    int IncomingVoice = -1;
    AudioController LoopSound{};
    CDTimerClass<SystemTimerClass> AnimTimer;
};

// The kills a house made: its two rows of per-house counters.
int Radar_House_Kills(HouseClass const& house);
// A player's name as the names page shows it: cut after 18 characters, a line for none.
void Radar_Name_Text(char const* name, WCHAR* text, int capacity);

// The diplomacy dialog (DisplayClass::Diplomacy_Dialog runs it): its procedure, one row of it,
// and the row of a control.
INT_PTR CALLBACK Diplomacy_Dialog_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
namespace RadarDiplomacy {
void Update_Diplomacy_Row(HWND window, int row, HouseClass* house);
} // namespace RadarDiplomacy
int Find_Diplomacy_Control(int const (&ids)[8], int id);
extern int const DiplomacyNameIDs[8];
extern int const DiplomacyKillsIDs[8];
extern int const DiplomacyAllianceIDs[8];
extern int const DiplomacyChatIDs[8];
