// The loading screen's picture: composed once per load into a surface of the screen's size and
// copied back under the progress bars whenever progress changes.
#pragma once

#include <windows.h>

#include "foundation/point.h"
#include "objects/abstract.h"

class MixFileClass;
class Surface;
typedef struct SHPStruct ShapeSet;

// The large layout's design size; the executable's data holds it.
extern int Base_Screen_Width;
extern int Base_Screen_Height;

class LoadProgressMgr : public INoticeSink {
public:
    enum { BOX_WIDTH = 200, BOX_HEIGHT = 20, COUNTRY_COUNT = TV2_EDITION_QM ? 10 : 9 };

    static LoadProgressMgr* Create();
    static void Destroy();
    static LoadProgressMgr* Instance;

    LoadProgressMgr() = default;
    virtual ~LoadProgressMgr();
    LoadProgressMgr(LoadProgressMgr const&) = delete;
    LoadProgressMgr& operator=(LoadProgressMgr const&) = delete;

    void Release();
    void Compute_Rects();
    Point2D Text_Origin() const;
    int Get_Row_Width() const;
    void Load_Mixes();
    void Draw();
    LONG STDMETHODCALLTYPE INoticeSink_Unknown(DWORD code, DWORD value) override;
    void Copy_Surface(Surface* target);
    TRect<int> Get_Loading_Text_Area() const;
    TRect<int> Get_Briefing_Area() const;
    // The text in the rectangle (position and size) in the 0x00BBGGRR colour.
    void Draw_Area_Text(WCHAR const* text, Surface* surface, TRect<int> const& rect, int colour, int flags);

    TRect<int> Get_Top_Strip() const { return TopStrip; }
    TRect<int> Get_Picture_Rect() const { return PictureRect; }
    TRect<int> Get_Bottom_Strip() const { return BottomStrip; }
    Surface* Get_Surface() const { return Buffer; }
    // "640" in the small layout, "800" in the large one.
    static char const* Size_Word();
    static bool Is_Small_Layout();
    static Point2D Centring_Offset();

private:
    void Draw_Multiplayer();
    void Draw_Campaign();
    void Free_Shapes();

    MixFileClass* LoadMix = nullptr;
#if TV2_EDITION_QM
    MixFileClass* ExpansionMix = nullptr;
#endif
    TRect<int> TopStrip = {0, 0, 0, 0};
    TRect<int> PictureRect = {0, 0, 0, 0};
    TRect<int> BottomStrip = {0, 0, 0, 0};
    WCHAR const* Title = nullptr;
    WCHAR const* Briefing = nullptr;
    ShapeSet* FrameShape = nullptr;
    bool FrameOwned = false;
    ShapeSet* PictureShape = nullptr;
    bool PictureOwned = false;
    ShapeSet* SplashShape = nullptr;
    bool SplashOwned = false;
    Surface* Buffer = nullptr;
};
using LoadProgressManager = LoadProgressMgr;

// The scenario loader's set-up of the loading screen, in its order: the bars for `rows` players, the
// manager made and listening, the side, the archives and palettes, the bar's art, layout and width.
// The scenario's side is recorded before: the palettes are chosen by it.
LoadProgressMgr* Start_Loading_Screen(int rows, int side);

// The special unit's label as the loading screen shows it: "a" to "z" and 224 to 254 lowered by 32.
void Loading_Upper_Case(WCHAR* text);
// Whether a scenario's picture or palette name is a bare file name (no folder, drive or "..").
bool Is_Bare_File_Name(char const* name);
