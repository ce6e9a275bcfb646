// The territory campaign's map: its layout read from the map INI as layers of a screen engine,
// its territories, the click map that tells which territory lies under a point, the back
// button's look and the palette drawers its animations share.
#pragma once

#include "foundation/point.h"
#include "foundation/vector.h"
#include "foundation/wstring.h"
#include "online/vnsstate.h"
#include "online/vnsterr.h"
#include "screens/msanim.h"

class BSurface;
class ConvertClass;
class INIClass;
class MSBinkAnim;
class MSEngine;
class MSOverlayAnim;
class MSPCXAnim;
class MSShapeAnim;

namespace Ventralis {

class QMVoices;

class Map : public VNSCounted {
public:
    struct AnimationPalette {
        Wstring Name;
        ConvertClass* Drawer = nullptr;
    };

    static rc_ptr<Map> Create(int map_number, int side);
    Map(int map_number, int side);
    ~Map() override;
    Map(Map const&) = delete;
    Map& operator=(Map const&) = delete;

    void Load(INIClass& ini, MSEngine& engine);
    ConvertClass* Get_Drawer(Wstring const& palette_name);
    MSShapeAnim* Load_Anim(INIClass& ini, char const* section, char const* key, ConvertClass* default_drawer);
    void Start_Intro(MSEngine& engine, QMVoices& voices);
    int Territory_At(Point2D const& point) const;
    bool Is_Over_Back(Point2D const& point) const;
    void Set_Back_Hot(MSEngine& engine, bool on);
    void Set_Back_Down(MSEngine& engine, bool on);

    int MapNumber;
    int Side;
    ConvertClass* OverlayDrawer = nullptr;
    MSBinkAnim* OpeningMovie = nullptr;
    MSPCXAnim* Background = nullptr;
    MSPCXAnim* HelpBarPicture = nullptr;
    BSurface* ClickMap = nullptr;
    Wstring OverlayPrefix;
    TerritoryList Territories;
    Point2D MapOrigin = {0, 0};
    Point2D HelpBarOrigin = {0, 0};
    TRect<int> BackButtonRect = {0, 0, 0, 0};
    MSOverlayAnim* BackButtonAnim = nullptr;
    bool BackButtonDown = false;
    int NormalFrame = 0;
    int DepressedFrame = 0;
    bool BackButtonHot = false;
    ConvertClass* BackButtonDrawer = nullptr;
    TRect<int> TextRect = {0, 0, 0, 0};
    TRect<int> TooltipRect = {0, 0, 0, 0};
    TRect<int> TitleRect = {0, 0, 0, 0};
    TRect<int> BackTextRect = {0, 0, 0, 0};
    DynamicVectorClass<AnimationPalette*> PaletteCache;

private:
    void Show_Back_Frame(MSEngine& engine);
};

class Centroid {
public:
    Centroid& operator+=(Point2D const& point) {
        SumX += point.X;
        SumY += point.Y;
        Count++;
        return *this;
    }
    Point2D Center_Point() const {
        if (Count < 1) return Point2D{0, 0};
        return Point2D{SumX / Count, SumY / Count};
    }

    int SumX = 0;
    int SumY = 0;
    int Count = 0;
};

} // namespace Ventralis

struct NamedValue {
    NamedValue(Wstring const& name, int value) : Name(name), Value(value) {}
    Wstring Name;
    int Value;
};

// Draws the shell's interface frame; nothing in the campaign screens makes one.
class MSFrameAnim : public MSAnim {
public:
    bool Advance(Surface* surface, TRect<int>& changed) override;
    void Redraw(Surface* surface, TRect<int> const* area) override;
    TRect<int> Get_Rect() const override { return TRect<int>(0, 0, 640, 480); }
};
extern bool FrameAdvanceDraws;
extern bool FrameRedrawDraws;

// The territory number a click-map value stands for; 255 for none.
int Territory_Index_From_Click_Map_Color(int value);
// Writes each territory's marker point, the centre of its click-map pixels, into the map INI of
// the game's write folder; false when the click map is missing (nothing is written).
bool VNS_Write_Map_Ini(char const* section_prefix, char const* click_map_file);
