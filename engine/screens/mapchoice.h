// A side's campaign map-selection file in memory: its stages, with their scenarios and the
// selections leading on from them, and the screen's animations, text area and sounds.
#pragma once

#include "foundation/point.h"
#include "foundation/vector.h"
#include "foundation/wstring.h"

struct MapSelection {
    Wstring Name;
    int Index = 0;
};

struct MSAnimEntry {
    Wstring Name;
    int Param1 = 0;
    int Param2 = 0;
    int Param3 = 0;
};

struct MSSfxEntry {
    Wstring Name;
    int Volume = 255;
    // The map screen of this system plays no sound of its own.
    void Play() {}
};

struct MSTextEntry {
    int Param1 = 0;
    int Param2 = 0;
    int Param3 = 0;
    WideWstring Text;
};

class MapStage {
public:
    MapStage();
    ~MapStage();
    MapStage(MapStage const&) = delete;
    MapStage& operator=(MapStage const&) = delete;

    MapSelection* Find_Selection_By_Name(char const* name);
#if !TV2_EDITION_QM
    Wstring Find_Selection_By_Index(int index);
#endif

    Wstring Name;
    Wstring Scenario;
    Wstring MapVQ;
    Wstring VoiceOver;
    WideWstring Description;
    int OverlayCount;
    Wstring Overlay1;
    Wstring Overlay2;
    Wstring ClickMap;
    DynamicVectorClass<Point2D> Targets;
    DynamicVectorClass<MSTextEntry*> Texts;
    DynamicVectorClass<MapSelection*> Selections;
};

class MapChoice {
public:
    // A file names at most this many stages and animations; a stage at most this many targets.
    enum { MAX_STAGES = 100, MAX_ANIMS = 100, MAX_TARGETS = 256, MAX_SELECTION_KEY = 255, TEXT_KEYS = 7 };

    MapChoice();
    ~MapChoice();
    MapChoice(MapChoice const&) = delete;
    MapChoice& operator=(MapChoice const&) = delete;

    // Reads the side's section of the map-selection file; false without a file or a stage.
    bool Initialize(Wstring const& side);
    void Deinit();

    MapStage* Find_Stage_By_Name(Wstring const& name);
    MapStage* Find_Stage_By_Scenario(Wstring const& scenario);
    MapStage* Find_Stage_By_ID(unsigned short id);
    short Get_Stage_ID(MapStage const* stage);
    MSSfxEntry* Find_Sound(Wstring const& name);

    DynamicVectorClass<MapStage*> Stages;
    TRect<int> TextRect;
    Wstring Palette;
    DynamicVectorClass<MSAnimEntry*> Anims;
    DynamicVectorClass<MSSfxEntry*> Sounds;
};

// The file's name in this edition.
char const* Map_Selection_File_Name();
