// The animated score screen of a single-player mission: its panels unfold over a movie's last
// frame, the losses are compared in bars and the nine best results are kept in the hall of fame.
// Its text is drawn with shape fonts of three shades and animated by small timed objects.
#pragma once

#include <cstddef>
#include <cstdint>

#include "foundation/point.h"
#include "foundation/timer.h"
#include "foundation/vector.h"

class ConvertClass;
class DSurface;
class HouseClass;
class Surface;

// A shape font of the score screen: each character from 33 to 127 has three frames, faint to full.
class ScoreFontClass {
public:
    ScoreFontClass();
    ScoreFontClass(int width, int height, void const* shape, ConvertClass* drawer);
    virtual ~ScoreFontClass();
    ScoreFontClass(ScoreFontClass const&) = delete;
    ScoreFontClass& operator=(ScoreFontClass const&) = delete;

    virtual int Char_Width(unsigned short character) const;
    // Every character's width plus 1, the last one's included.
    virtual int String_Width(unsigned short const* text) const;
    virtual void Print_String(Surface& surface, unsigned short const* text, int x, int y, int shade);
    virtual void Print_Char(Surface& surface, unsigned short character, int x, int y, int shade, bool flag);
    void Load_Sounds();

    int Width;
    int Height;
    void const* Shape;
    bool OwnsShape;
    ConvertClass* Drawer;

protected:
    // The font's file from the game data, owned.
    void Load_Shape(char const* name);
};

class ScoreFullFontClass : public ScoreFontClass {
public:
    explicit ScoreFullFontClass(ConvertClass* drawer);
};

class ScoreBigFontClass : public ScoreFontClass {
public:
    explicit ScoreBigFontClass(ConvertClass* drawer);
};

extern int score_font_count;
struct ScoreTextSound {
    void const* Data;
    bool Owned;
};
extern ScoreTextSound text_sounds[3];

// A timed piece of the score screen, updated once per frame until it says it is finished.
class ScoreAnimClass {
public:
    ScoreAnimClass(int x, int y, void const* data);
    virtual ~ScoreAnimClass() = default;
    virtual void Stop();
    virtual void Start();
    // True when finished; `background` is the screen's background surface.
    virtual bool Update(Surface* background) = 0;

    int X;
    int Y;
    CDTimerClass<SystemTimerClass> Timer;
    void const* Data;
};

// A shape looping through its frames.
class ScoreTimeClass : public ScoreAnimClass {
public:
    ScoreTimeClass(int x, int y, void const* shape, int stage_count, int delay, ConvertClass* drawer);
    bool Update(Surface* background) override;

    int Stage;
    int StageCount;
    int Delay;
    ConvertClass* Drawer;
};

// Typewriter text: each character shows faint, brighter, then full.
class ScorePrintClass : public ScoreAnimClass {
public:
    ScorePrintClass(unsigned short const* text, int x, int y, ScoreFontClass* font, bool steady);
    bool Update(Surface* background) override;

    int Stage;
    int SettleCount;
    bool Steady;
    ScoreFontClass* Font;
};

extern bool StillUpdating;

// The name cursor's last x, its state and its countdown live across calls and presentations.
extern int CursorLastX;
extern bool CursorOn;
extern CDTimerClass<SystemTimerClass> CursorTimer;

// A named sound cue; it carries no sound.
struct SfxEntry {
    explicit SfxEntry(char const* name);
    ~SfxEntry();
    SfxEntry(SfxEntry const&) = delete;
    SfxEntry& operator=(SfxEntry const&) = delete;
    char* Name;
};

// One row of the hall of fame.
struct HallOfFameEntry {
    enum { NAME_SIZE = 104, RECORD_SIZE = 116 };
    char Name[NAME_SIZE];
    int32_t Score;
    int32_t Scenario;
    int32_t Side;
};
constexpr int HALL_OF_FAME_ROWS = 9;
constexpr int HALL_OF_FAME_SIZE = HALL_OF_FAME_ROWS * HallOfFameEntry::RECORD_SIZE;

// The table from the file's bytes, field by field; rows the bytes do not reach stay empty and
// every name is terminated.
void Hall_Of_Fame_Decode(unsigned char const* data, size_t size, HallOfFameEntry (&table)[HALL_OF_FAME_ROWS]);
void Hall_Of_Fame_Encode(HallOfFameEntry const (&table)[HALL_OF_FAME_ROWS],
                         unsigned char (&data)[HALL_OF_FAME_SIZE]);
// The table from "HALLFAME.DAT"; empty when the file is missing.
void Hall_Of_Fame_Read(HallOfFameEntry (&table)[HALL_OF_FAME_ROWS]);
// Written whole beside the old file and renamed over it; false (the old file kept, one line
// written) when it cannot be.
bool Hall_Of_Fame_Write(HallOfFameEntry const (&table)[HALL_OF_FAME_ROWS]);
// The row an efficiency enters (the rows from it move down), 9 for none.
int Hall_Of_Fame_Row(HallOfFameEntry const (&table)[HALL_OF_FAME_ROWS], int efficiency);
void Hall_Of_Fame_Insert(HallOfFameEntry (&table)[HALL_OF_FAME_ROWS], int row, int score, int scenario,
                         int side);

// The efficiency of two economies, truncated to a percentage.
unsigned Score_Efficiency(int remaining, int lost, int money, int harvested, int initial);

class ScoreClass {
public:
    ScoreClass();
    ~ScoreClass();
    ScoreClass(ScoreClass const&) = delete;
    ScoreClass& operator=(ScoreClass const&) = delete;

    void Presentation();
    void Call_Back_Delay(int frames);
    unsigned Do_Calc(HouseClass const* house);
    void Show_Credits();
    void Print_Minutes(long seconds);
    void Do_Graphs();
    void Do_Graph(int left, int right, int x);
    void Input_Name(char* name, int x, int y);
    void Cycle_Wait_Click(bool flag);
    void Draw();
    void Animate_Score_Objs();
    void Animate_Cursor(int x, int y);
    TRect<int> Count_Up_Print(Surface* surface, char const* format, int value, int limit, int x, int y);
    void Timing();
    void DoSound(char const* name, int value);
#if !TV2_EDITION_QM
    bool Alloc_Object(ScoreAnimClass* object);
    bool Score_Object_Not_Present(ScoreAnimClass const* object) const;
#endif

    // Adds a typewriter text on its own copy of the text; waited, frames run until it is done.
    void Print(unsigned short const* text, int x, int y, ScoreFontClass* font, bool waited);
    // Frames run until no text is still printing.
    void Wait_For_Printing();
    // The objects stopped and frames slept away while the window is in the background.
    void Pause_Out_Of_Focus();
    void Clear_Objects();

    int XOffset;
    int YOffset;
    DSurface* Background;
    ScoreFontClass* FullFont;
    ScoreFontClass* BigFont;
    ConvertClass* ShapeDrawer;
    unsigned CursorColour;
    DynamicVectorClass<ScoreAnimClass*> Objects;
    DynamicVectorClass<SfxEntry*> SoundCues;
    // The texts the typewriter objects show; they outlive their objects.
    DynamicVectorClass<unsigned short*> Texts;
};

// The 640 x 400 area's corner on a surface of that size.
Point2D Score_Origin(int width, int height);
