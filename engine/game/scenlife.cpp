// The scenario from the moment it is named until its first frame, the clearing between
// scenarios, the repairs after a loaded game, and the pauses, holds and input locks that stop
// the clock while it runs.
#include "game/scenlife.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdio>
#include <cstring>
#include <unordered_set>
#include <vector>

#include "buildings/building.h"
#include "buildings/builtype.h"
#include "combat/bomb.h"
#include "combat/bullet.h"
#include "combat/capturemanager.h"
#include "combat/radsite.h"
#include "combat/temporal.h"
#include "effects/worldfx.h"
#include "foundation/debugline.h"
#include "gadgets/tooltip.h"
#include "input/command.h"
#include "map/cell.h"
#include "map/smudge.h"
#include "map/terrain.h"
#include "map/smudtype.h"
#include "map/terrtype.h"
#include "map/verdite.h"
#include "rmg/mapgen.h"
#include "display/bkmous.h"
#include "display/display.h"
#include "display/mouse.h"
#include "display/revent.h"
#include "display/tactical.h"
#include "effects/anim.h"
#include "effects/animtype.h"
#include "effects/kamikaze.h"
#include "effects/ionstorm.h"
#include "effects/lightsrc.h"
#include "effects/psys.h"
#include "graphics/vanim.h"
#include "enhancements/enhance.h"
#include "files/callback.h"
#include "files/hxfile.h"
#include "files/hxini.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/msgbox.h"
#include "frontend/options.h"
#include "frontend/shell.h"
#include "frontend/winstub.h"
#include "game/campaign.h"
#include "game/enviro.h"
#include "game/init.h"
#include "game/logic.h"
#include "game/mainloop.h"
#include "game/scenario.h"
#include "game/vanquel.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "harness/harness_state.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "input/keyboard.h"
#include "input/msglist.h"
#include "input/planning.h"
#include "map/isotile.h"
#include "map/isotype.h"
#include "map/map.h"
#include "map/overlay.h"
#include "map/overtype.h"
#include "map/vein.h"
#include "movies/movie.h"
#include "movies/movies.h"
#include "locomotion/astar.h"
#include "net/nullmgr.h"
#include "net/ownertalk.h"
#include "objects/tracker.h"
#include "rules/rules.h"
#include "session/session.h"
#include "session/sync.h"
#include "mxaudio/audio.h"
#include "sound/audio.h"
#include "sound/theme.h"
#include "techno/techno.h"
#include "triggers/tag.h"
#include "triggers/teamtype.h"
#include "triggers/team.h"
#include "triggers/trigtype.h"
#include "units/atracker.h"
#include "units/aircraft.h"
#include "units/airstrike.h"
#include "units/infantry.h"
#include "units/unit.h"

bool InputLockedBeforeHold = false;
// One name in both editions: the expansion's other name for it is the audio library's group-1
// attribute pointer.
int SavedSpeechVolume = AUDIO_LEVEL_FULL;
#define SAVED_AUDIO_LEVEL SavedSpeechVolume

namespace {

bool Single_Or_Skirmish() {
    return Session.Type == GAME_NORMAL || Session.Type == GAME_SKIRMISH;
}

void Hide_Mouse() {
    if (MouseCursor != nullptr) MouseCursor->Hide_Mouse();
}

void Show_Mouse() {
    if (MouseCursor != nullptr) MouseCursor->Show_Mouse();
}

void Clear_Keys() {
    if (Keyboard != nullptr) Keyboard->Clear();
}

// The name of a random map's seed: ".SED" as the last four characters, in any case.
bool Is_Random_Map_Name(char const* name) {
    size_t const length = std::strlen(name);
    if (length < 4) return false;
    char const* tail = name + length - 4;
    char const seed[] = ".SED";
    for (int i = 0; i < 4; i++) {
        if (std::toupper(static_cast<unsigned char>(tail[i])) != seed[i]) return false;
    }
    return true;
}

// A cell holds resource when its overlay is a stage of a resource type.
bool Holds_Resource(CellClass const& cell) {
    int const overlay = cell.OverlayTypeIndex;
    if (overlay < 0 || overlay >= OverlayTypes.Count() || OverlayTypes[overlay] == nullptr) return false;
    return OverlayTypes[overlay]->IsVerdite;
}

} // namespace

void Play_Scenario_Movie(VQType movie) {
    if (movie < 0 || movie >= Movies.Count() || Movies[movie] == nullptr) return;
    Play_Movie(Movies[movie], THEME_NONE, true, true, true, false);
}

// ---- The start ----

bool Start_Scenario(char const* name, bool play_action_movie, CampaignType campaign) {
    if (Scen == nullptr) return false;
    if (campaign != CAMPAIGN_NONE && (name == nullptr || name[0] == '\0')) {
        if (Debug_ForceScenario) {
            name = Debug_ScenarioName;
        } else if (campaign >= 0 && campaign < Campaigns.Count() && Campaigns[campaign] != nullptr) {
            name = Campaigns[campaign]->Scenario;
        }
    }
    Scen->CampaignID = campaign;
    RB_Map_Zoom_Leave();
    char file_name[ScenarioClass::NAME_LENGTH] = {};
    if (name != nullptr) std::snprintf(file_name, sizeof file_name, "%.*s", int(sizeof file_name - 1), name);
    for (char& c : file_name) c = char(std::toupper(static_cast<unsigned char>(c)));
    Scen->Set_Scenario_Name(file_name);
    Debug_Line("\n----- Starting scnenario: %s -----\n", file_name);
    Debug_Line("Player Count: %d\n", Session.NumPlayers);
    Debug_Line("Reading scenario: %s\n", file_name);
    // Which scenario a run plays, for a check from outside: the debug lines are the base's alone.
    std::fprintf(stderr, "scenario: %s starts\n", file_name);

    Hide_Mouse();
    {
        HXFileClass file(file_name);
        HXINIClass scratch;
        if (file_name[0] != '\0' && file.Is_Available() && scratch.Load(file, false)) {
            VQType movie = scratch.Get_VQType("Basic", "Intro", VQ_NONE);
            if (movie == VQ_NONE) movie = scratch.Get_VQType("Basic", "Brief", VQ_NONE);
            if (movie != VQ_NONE) {
                Theme.Stop(false);
                Play_Scenario_Movie(movie);
            }
        }
    }
    Theme.Play_Song(Theme.From_Name("LOADING"));

    if (!Read_Scenario(file_name)) {
        Show_Mouse();
        if (Session.Type == GAME_INTERNET) Set_Away_Message(false, nullptr);
        return false;
    }

    if (Scen->StartingDropships > 0) Dropship_Screen();
    if (play_action_movie) Play_Scenario_Movie(Scen->ActionMovie);
#if TV2_EDITION_QM
    int width = 0;
    int height = 0;
    if (Qm_Game_Mode_Change(width, height)) Change_Display_Mode(width, height);
#else
    if (Debug_IngameModeChange && Options.ScreenWidth > 0 && Options.ScreenHeight > 0 &&
        VisibleSurface != nullptr &&
        (VisibleSurface->Get_Width() != Options.ScreenWidth ||
         VisibleSurface->Get_Height() != Options.ScreenHeight)) {
        Debug_Line("Toggle display mode to %d X %d\n", Options.ScreenWidth, Options.ScreenHeight);
        Change_Display_Mode(Options.ScreenWidth, Options.ScreenHeight);
    }
#endif
    Free_Interface_Art();
    Options.Set();
    if (HiddenSurface != nullptr) {
        HiddenSurface->Fill(0);
        Update_Visible_Surface(false, HiddenSurface, nullptr);
    }
    RB_Map_Zoom_Start();
    Scen->ElapsedTimer.Start();
    if (Scen->Theme == THEME_NONE) {
        Theme.Stop(true);
    } else {
        Theme.Queue_Song(Scen->Theme);
    }
    ScenarioActive = true;
    TacticalActive = true;
    if (Session.Type == GAME_INTERNET) Set_Away_Message(false, nullptr);
    return true;
}

bool Read_Scenario(char const* name) {
    if (Scen == nullptr || name == nullptr) return false;
    Scen->IsReading = true;
    Frame = 0;
    ScenarioInit++;
    Scen->IsRandom = Is_Random_Map_Name(name);
    Debug_Line(Scen->IsRandom ? "Scen->IsRandom = true\n" : "Scen->IsRandom = false\n");
    if (!Debug_Map) {
        bool const multiplayer = Session.Type != GAME_NORMAL;
        int side = 0;
        // The houses of a multiplayer game are made only after the map is read.
        if (multiplayer) {
            side = First_Player_Side();
        } else if (Scen->CampaignID >= 0 && Scen->CampaignID < Campaigns.Count() &&
                   Campaigns[Scen->CampaignID] != nullptr) {
            side = Campaigns[Scen->CampaignID]->Side;
        }
        side = side >= 0 && side <= 2 ? side : 0;
#if TV2_EDITION_QM
        Scen->PlayerSide = side;
#endif
        Start_Loading_Screen(multiplayer && Session.Type != GAME_SKIRMISH ? Session.Players.Count() : 1,
                             side);
    }

    bool read = false;
    if (Scen->IsRandom) {
        read = RandomMapGen.Settings.Load(name);
        if (read) {
            RandomMapGen.Generate_Random_Map(false, nullptr);
            Multiplayer_Last_Minute_Fixups(true);
            Scen->Set_Scenario_Name(name);
        }
    } else {
        read = Read_Scenario_INI(name, true);
    }

    // A load that failed may have left the player's house among those the rules dropped.
    if (read && Rule != nullptr && !Rule->Shroud) Map.Reveal_The_Map(PlayerPtr);
#if TV2_EDITION_QM
    // Each seat reveals the map for its own house, and the frame checksum reads every house's flag:
    // every seat records it for every player's house, or the seats part on the first frame.
    if (Rule != nullptr && !Rule->Shroud &&
        (Session.Type == GAME_IPX || Session.Type == GAME_INTERNET || Session.Type == GAME_MODEM ||
         Session.Type == GAME_NULL_MODEM)) {
        for (int i = 0; i < Houses.Count(); i++)
            if (Session.Is_Player_House(Houses[i])) Houses[i]->IsMapRevealed = true;
    }
#endif

    if (read) {
        if (TacticalMap != nullptr) {
            Session.Messages.Init(TacticalRect.X + 3, TacticalRect.Y, 6, 98, 14, -1, -1, false, 20, 98,
                                  TacticalRect.Width - 6);
        }
        Fill_In_Data();
        if (Session.Type == GAME_IPX || Session.Type == GAME_INTERNET) Session.Update_Progress(99);
        if (Session.Type == GAME_INTERNET && (Session.ViaPacketRouter & 1) != 0)
            OwnerTalk.Wait_For_Router_Shutdown(15000, false);
        Session.Update_Progress(Scen->IsRandom ? 200 : 100);
        bool const all_loaded = Wait_For_Players_To_Load();
        if (Session.Type == GAME_INTERNET) Session.Init_Fixed_Alliances();
        ScenarioInit--;
        if (!Debug_Map && all_loaded) {
            // The count of rows bounds the passes: a value that cannot reach the end stops them.
            for (int pass = 0; pass <= Progress.Get_Count() && Progress.Get_Current_Progress() < 1.0;
                 pass++) {
                for (int i = 0; i < Progress.Get_Count(); i++)
                    Progress.Set_Progress_Percent(i, 100.0, Point2D{-1, -1});
            }
        }
        Scen->IsReading = false;
        if (!Debug_Map) {
            Progress.End();
            Progress.Set_Callback(nullptr);
            if (LoadProgressMgr::Instance != nullptr) LoadProgressMgr::Instance->Release();
        }
#if TV2_EDITION_QM
        for (int i = Houses.Count() - 1; i >= 0; i--) {
            if (Houses[i] != nullptr) Houses[i]->RecordStartingTechnos();
        }
#endif
        return true;
    }

    Set_Palette(GamePalette, 7, Call_Back);
    BKMessageBox::Process(StringTable::LoadString("TXT_UNABLE_READ_SCENARIO"),
                          StringTable::LoadString("TXT_OK"));
    ScenarioInit--;
    Scen->IsReading = false;
    Progress.Set_Callback(nullptr);
    LoadProgressMgr::Destroy();
    Debug_Line("Error - Unable to read scenario: %s\n", name);
    return false;
}

// Every house with free storage gets units of the first resource type while its budget, its
// money less a unit's value for each unit given, exceeds one unit's value.
static void Fill_Silos() {
    if (Verdites.Count() == 0 || Verdites[0] == nullptr) return;
    int const unit = Verdites[0]->Value;
    // Worthless units would never use the budget up.
    if (unit <= 0) {
        std::fprintf(stderr, "scenario: FillSilos with a first resource type worth %d gives nothing\n", unit);
        return;
    }
    // A budget of a million units is more than any storage the rules can give.
    int const most = 1 << 20;
    for (int i = 0; i < Houses.Count(); i++) {
        HouseClass* const house = Houses[i];
        if (house == nullptr) continue;
        int budget = house->Available_Money();
        int given = 0;
        while (budget > unit && house->Available_Storage() > 0) {
            if (given == most) {
                std::fprintf(stderr, "scenario: FillSilos stops at %d units for house %s\n", most,
                             house->IniName);
                break;
            }
            house->Give_Verdite(1.0f, 0);
            budget -= unit;
            given++;
        }
    }
}

void Fill_In_Data() {
    ScenarioInit++;
    for (int i = 0; i < Buildings.Count(); i++) Buildings[i]->Update_Buildables();
    Map.Flag_To_Redraw(2);
    if (!Debug_Map) {
        Map.Activate(1);
        if (Session.Type == GAME_NORMAL && Scen != nullptr) {
            int const waypoint = Environment.GlobalFlags[0] ? Scen->AltHomeCell : Scen->HomeCell;
            Cell const home =
                Scen->Is_Valid_Waypoint(waypoint) ? Scen->Get_Waypoint_Cell(waypoint) : Cell(0, 0);
            for (Cell& view : Scen->ViewCells) view = home;
            Coord centre = Map[home].Center_Coord();
            centre.Z = Map.Get_Height_GL(centre);
            if (TacticalMap != nullptr) TacticalMap->Set_Tactical_Position(centre);
        }
    }
    TagClass::Enter_Lists();
    ScenarioInit--;

    if (Scen != nullptr && Scen->FillSilos) Fill_Silos();

    Map.Reveal_Technos(false, false);
    WaveClass::Init_Statics();
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) cell->Recalc_Attributes(-1);
    Map.Compute_Zone_Connections();
    Map.Zone_Reset();
    Map.Reset_All_Subzones();
    Map.Set_WasUnderBridge_Flags();

    if (GasSystem == nullptr) GasSystem = Make_Gas_System(Coord(2688, 2688, 0));

    if (Rule != nullptr && Rule->OreTwinkle != nullptr && Scen != nullptr) {
        int const chance = Rule->OreTwinkleChance > 1 ? Rule->OreTwinkleChance : 1;
        Map.Reset_Iterator();
        while (CellClass* cell = Map.Iterate()) {
            if (!Holds_Resource(*cell)) continue;
            if (Scen->RandomNumber(0, chance - 1) == 0) {
                new AnimClass(Rule->OreTwinkle, cell->Center_Coord(), 0, 1, ShapeFlags_Type(0x600));
            }
        }
    }

    if (Rule != nullptr) {
        Set_Frame_Rate_Limit(Rule->DetailMinFrameRateNormal);
        Set_Buffer_Zone_Width(Rule->DetailBufferZoneWidth);
    }
}

// ---- The clearing ----

// The counter is set when the clearing starts and set again once everything is cleared, since
// things destroyed during the clearing may make others.
void Clear_Scenario() {
    if (Scen == nullptr) return;
    Scen->UniqueIDCounter = ScenarioClass::FIRST_UNIQUE_ID;
    SAVED_AUDIO_LEVEL = AUDIO_LEVEL_FULL;
    AudioLevelSet(&AudioGroupAttribs1->volume, AUDIO_LEVEL_FULL);
    Sound_Clear_Static();
    PlayerPtr = nullptr;
    Scen->Reset();
    IonStormClass::Ion_Storm_End();

    // Tile types are made once per theater and outlive the scenario: they step aside in one pass
    // and come back in the order they were listed, where one search and one move each would cost a
    // theater of many tiles their number times the types'. The tiles that have records step aside
    // with their variants: a variant left listed would die with the scenario's types and leave its
    // tile without it, so that the next scenario would lay other images and draw otherwise. One
    // made during the clearing joins the lists as it is made.
    std::vector<IsometricTileTypeClass*> set_aside;
    {
        std::unordered_multiset<AbstractTypeClass const*> aside;
        std::unordered_set<AbstractTypeClass const*> variants;
        for (int i = 0; i < IsometricTileTypes.Count(); i++) {
            IsometricTileTypeClass* const type = IsometricTileTypes.Peek(i);
            if (type == nullptr) continue;
            aside.insert(type);
            for (IsometricTileTypeClass const* variant = type->NextVariant;
                 variant != nullptr && variants.insert(variant).second; variant = variant->NextVariant) {
                aside.insert(variant);
            }
        }
        int kept = 0;
        for (int i = 0; i < AbstractTypes.Count(); i++) {
            // A tile's first entries step aside, one for each time it is listed, as searches
            // from the front find them.
            auto const at = aside.find(AbstractTypes[i]);
            if (at == aside.end()) {
                AbstractTypes[kept++] = AbstractTypes[i];
            } else {
                aside.erase(at);
                set_aside.push_back(static_cast<IsometricTileTypeClass*>(AbstractTypes[i]));
            }
        }
        AbstractTypes.Set_Active(kept);
        // A tile with a record that was not listed comes back listed, as it always did.
        for (int i = 0; i < IsometricTileTypes.Count(); i++) {
            IsometricTileTypeClass* const type = IsometricTileTypes.Peek(i);
            if (type == nullptr) continue;
            auto const at = aside.find(type);
            if (at == aside.end()) continue;
            aside.erase(at);
            set_aside.push_back(type);
        }
    }
    Delete_All_Objects();
    // The campaigns are made again ahead of the kept tiles, as a first start and a load (which
    // makes its theater's tiles anew) list them: the types without records keep one order in every
    // game, and a load gives each the place it was saved in by that order.
    Debug_Line("Init_Campaigns()\n");
    Init_Campaigns();
    int const back = AbstractTypes.Count() + int(set_aside.size());
    if (back > AbstractTypes.Length()) AbstractTypes.Resize(back, nullptr);
    for (IsometricTileTypeClass* type : set_aside) AbstractTypes.Add(type);
    AircraftTracker.Clear();

    Map.Free_Cells();
    TagClass::Init_All();
    for (int i = 0; i < ScenarioClass::GLOBAL_COUNT; i++) {
        if (Scen->GlobalFlags[i].Value) Scen->Set_Global_To(i, false);
    }
    delete TacticalMap;
    TacticalMap = new Tactical;
    Tactical::Reset_Dirty_Rectangles();

    Scen->ParTimeEasy = 3600;
    Scen->ParTimeMedium = 3600;
    Scen->ParTimeHard = 3600;
    Scen->UnderParTitle[0] = '\0';
    Scen->UnderParMessage[0] = '\0';
    Scen->OverParTitle[0] = '\0';
    Scen->OverParMessage[0] = '\0';

    LightSourceClass::Reset();
    IonStormClass::Init();
#if TV2_EDITION_QM
    KamikazeInstance.Clear();
#else
    Kamikazes.Clear();
#endif
    EMPulseClass::Reset();
    VeinholeMonsterClass::Reset();
    VerditeClass::Deinit_Verdite_Spread_System();
    VerditeClass::Deinit_Verdite_Growth_System();
    Planning_Reset_State();
    // The harness remembers objects of the game it watched; the next game's may take their places.
    harness::Reset_State();

    Debug_Line("Map.Init_Clear()\n");
    Map.Init_Clear();
    Debug_Line("Logic.Init()\n");
    Logic.Init();
    Debug_Line("CurrentObjects.Clear()\n");
    CurrentObject.Clear();
    Debug_Line("Scen->Clear_All_Waypoints()\n");
    Scen->Clear_All_Waypoints();
    Clear_Gas_System();

    Reset_Group_Select();
    Clear_Sidebar_Tab_Object(nullptr);
    RadarEventClass::Reset_Radar_Event_Cells();
    Scen->UniqueIDCounter = ScenarioClass::FIRST_UNIQUE_ID;
}

void Post_Load_Game() {
    BuildingTypeClass::Post_Load_Game();
    if (Scen != nullptr) {
        VeinholeMonsterClass::Init(Scen->Theater);
        AnimTypeClass::Init(Scen->Theater);
#if TV2_EDITION_QM
        TerrainTypeClass::Init(Scen->Theater);
        SmudgeTypeClass::Init(Scen->Theater);
#endif
    }
    // A cell's passability comes from the land table and from what stands on it: the map's own
    // load works it out before the table is read and while every occupier is still a saved
    // address, so a program that had no game running before would find its ground impassable.
    Map.Reset_Iterator();
    while (CellClass* cell = Map.Iterate()) cell->Recalc_Passability();
    Map.Post_Load_Radar_Fixup();
    int const action_lines_left = TechnoClass::ActionLineTimer.Value();
    TechnoClass::ActionLineTimer = action_lines_left;
    Search.Update_Map_Dimensions(Map.MapSize);
    IonStormClass::Apply_Secondary_Effect();
    AnimClass::Post_Load_Game();
    VoxelAnimClass::Post_Load_Game();
    BuildingClass::Post_Load_Game();
    InfantryClass::Post_Load_Game();
    UnitClass::Post_Load_Game();
    AircraftClass::Post_Load_Game();
    TechnoClass::Post_Load_Game();
#if TV2_EDITION_QM
    AirstrikeClass::Post_Load_Game();
#endif
    TemporalClass::Post_Load_Game();
    CaptureManagerClass::Post_Load_Game();
#if TV2_EDITION_QM
    BombListInstance.Post_Load_Game();
#else
    BombList.Post_Load_Game();
#endif
    BulletClass::Post_Load_Game();
    TerrainClass::Post_Load_Game();
    TriggerTypeClass::Post_Load_Game();
    TeamTypeClass::Post_Load_Game();
    TeamClass::Post_Load_Game();
    OverlayClass::Post_Load_Game();
    SmudgeClass::Post_Load_Game();
    IsometricTileClass::Post_Load_Game();
    // The image and the fix-ups wrote the listeners' fields unfiled.
    Refile_Object_Listeners();
    Map.Flag_To_Redraw(2);
    if (MainWindow != nullptr) InvalidateRect(MainWindow, nullptr, FALSE);
    Reset_Group_Select();
    Clear_Sidebar_Tab_Object(nullptr);
    RadarEventClass::Reset_Radar_Event_Cells();
}

// ---- Pauses, holds and the input lock ----

void Pause_Scenario() {
    Audio_Pause_All();
    SAVED_AUDIO_LEVEL = int(AudioLevelGetVal(&AudioGroupAttribs1->volume));
    AudioLevelSet(&AudioGroupAttribs1->volume, AUDIO_LEVEL_FULL);
    if (Scen != nullptr && Single_Or_Skirmish()) Scen->ElapsedTimer.Stop();
#if !TV2_EDITION_QM
    if (Scen != nullptr) Debug_Line("Paused ElapsedTimer = %ld\n", long(Scen->ElapsedTimer.Value()));
#endif
    Pause_Ingame_Movie(true);
    if (ToolTips != nullptr) ToolTips->Activate(false);
    Map.Abort_Drag_Select();
    Map.Override_Mouse_Shape(0, false);
    Hide_Mouse();
    Map.Flag_To_Redraw(2);
    Map.Render();
    Show_Mouse();
}

void Resume_Scenario() {
    Map.Revert_Mouse_Shape();
    if (Scen != nullptr) Scen->ElapsedTimer.Start();
#if !TV2_EDITION_QM
    if (Scen != nullptr) Debug_Line("Resume ElapsedTimer = %ld\n", long(Scen->ElapsedTimer.Value()));
#endif
    if (ToolTips != nullptr && Options.ToolTips) ToolTips->Activate(true);
    AudioLevelSet(&AudioGroupAttribs1->volume, SAVED_AUDIO_LEVEL);
    SAVED_AUDIO_LEVEL = AUDIO_LEVEL_FULL;
    Pause_Ingame_Movie(false);
    Audio_Resume_All();
}

void Hold_Scenario(int seconds) {
    if (Scen == nullptr) return;
    if (seconds != 0) {
        // The timer counts ticks of 60 a second: a longer hold than an int of ticks is kept at that.
        Scen->HoldTimer = std::clamp(seconds, INT_MIN / 60, INT_MAX / 60) * 60;
        if (Scen->IsTimedHold) return;
        Scen->IsTimedHold = true;
    }
    if (Scen->HoldCount == 0) {
        Audio_Pause_All();
        if (Single_Or_Skirmish()) Scen->ElapsedTimer.Stop();
        InputLockedBeforeHold = Scen->InputLocked;
        if (!Scen->InputLocked) Lock_Scenario_Input();
    }
    Scen->HoldCount++;
}

void Release_Scenario() {
    if (Scen == nullptr || Scen->HoldCount == 0) return;
    if (--Scen->HoldCount != 0) return;
    if (!InputLockedBeforeHold) Unlock_Scenario_Input();
    Scen->ElapsedTimer.Start();
    Audio_Resume_All();
}

void Lock_Scenario_Input() {
    Map.Abort_Drag_Select();
    if (MouseCursor != nullptr && !MouseCursor->Is_Hidden()) MouseCursor->Hide_Mouse();
    if (Scen != nullptr) Scen->InputLocked = true;
    IgnoreInput = true;
    Clear_Keys();
    UnlockInputFrame = 0;
}

void Unlock_Scenario_Input() {
    if (Scen != nullptr && Scen->InputLocked && MouseCursor != nullptr) {
        while (MouseCursor->Is_Hidden()) MouseCursor->Show_Mouse();
    }
    if (Scen != nullptr) Scen->InputLocked = false;
    IgnoreInput = false;
    Clear_Keys();
    UnlockInputFrame = 0;
}

bool Wait_For_Players_To_Load() {
    if (Single_Or_Skirmish()) return true;
    CDTimerClass<SystemTimerClass> stall(3600);
    CDTimerClass<SystemTimerClass> report(300);
    int const done = Scen != nullptr && Scen->IsRandom ? 200 : 100;
    double last = Progress.Get_Current_Progress();
    for (;;) {
        if (Keyboard != nullptr) Keyboard->Check();
        Call_Back();
        // A slice back to the machine between services; the limits are on the clock.
        Sleep(1);
        if (Session.Type == GAME_MODEM && (NullModem.Get_Modem_Status() & 0x80) == 0) {
            Debug_Line("Carrier Detect is false. Aborting load wait\n");
            return false;
        }
        if (stall.Value() == 0) {
            for (int i = 1; i < Session.Players.Count(); i++) {
                NodeNameType* player = Session.Players[i];
                if (player == nullptr || Progress.Get_Current_Progress(i) >= 0.999) continue;
                char name[NodeNameType::NAME_LENGTH + 1] = {};
                for (int c = 0; c < NodeNameType::NAME_LENGTH && player->Name[c] != 0; c++)
                    name[c] = player->Name[c] < 0x80 ? char(player->Name[c]) : '?';
#if !TV2_EDITION_QM
                Debug_Line("Player %s failed to make it into the game. Dropping %s\n", name, name);
#endif
                // Said in both editions: a game that starts without a player says so somewhere.
                std::fprintf(stderr, "net: %s did not finish loading in time and is dropped\n", name);
                if (Session.Host == player) Session.Host = nullptr;
                Destroy_Connection(player->HouseIndex, 0);
            }
            return false;
        }
        double const progress = Progress.Get_Current_Progress();
        if (progress >= 0.9995) {
            Session.Update_Progress(done);
            return true;
        }
        if (progress != last) {
#if TV2_EDITION_QM
            stall = 7200;
#else
            stall = 3600;
#endif
            last = progress;
        }
        if (report.Value() == 0) {
            report = 60;
            Session.Update_Progress(done);
        }
    }
}

void Select_Game_Display_Mode(bool in_game) {
#if TV2_EDITION_QM
    if (in_game) {
        int width = 0;
        int height = 0;
        if (Qm_Game_Mode_Change(width, height)) Change_Display_Mode(width, height);
        return;
    }
    if (VisibleSurface != nullptr && Options.ScreenWidth > 0 && Options.ScreenHeight > 0 &&
        VisibleSurface->Get_Width() != Options.ScreenWidth &&
        VisibleSurface->Get_Height() != Options.ScreenHeight) {
        Change_Display_Mode(Options.ScreenWidth, Options.ScreenHeight);
    }
#else
    Toggle_Display_Mode(in_game);
#endif
}

void Toggle_Display_Mode(bool in_game) {
    if (!Debug_IngameModeChange || VisibleSurface == nullptr) return;
    int const width = VisibleSurface->Get_Width();
    int const height = VisibleSurface->Get_Height();
    if (in_game) {
        if (Options.ScreenWidth <= 0 || Options.ScreenHeight <= 0) return;
        if (width == Options.ScreenWidth && height == Options.ScreenHeight) return;
        Debug_Line("Toggle display mode to %d X %d\n", Options.ScreenWidth, Options.ScreenHeight);
        Change_Display_Mode(Options.ScreenWidth, Options.ScreenHeight);
        return;
    }
    if (width != 640 && height > 480) {
        Debug_Line("Toggling display mode back to 640 X 480 / 400\n");
        if (!Change_Display_Mode(640, 400)) Change_Display_Mode(640, 480);
    }
}
