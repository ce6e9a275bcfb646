// The territory campaign's map screen: building, the replay of the days, the markers of today's
// battles, pointing and choosing, and the chosen battle's settings.
#include "online/vnssel.h"

#include <cstdio>
#include <cstring>

#include "display/bkmous.h"
#include "files/hxfile.h"
#include "files/ini.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "game/init.h"
#include "game/vanquel.h"
#include "graphics/bitfont.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "input/keyboard.h"
#include "online/online.h"
#include "ownerdraw/ownerdraw.h"
#include "screens/msanim.h"
#include "screens/msfont.h"
#include "screens/mstext.h"
#include "session/session.h"
#include "sound/audio.h"
#include "sound/theme.h"

// Runs the campaign's map screen on top of the screen engine. Constructing a Selection reads the
// map INI, loads the map and plays its intro; then Show only replays past days, while
// Choose_Conflict replays them, marks the contested territories, waits for a pick and copies the
// chosen battle's settings into the session. DisplayedState records what the map shows now, and
// each new state is compared with it so that only changed territories are touched. Escape sets
// Breakout, which cuts the replay short but still lets the final state be put on the map.
MSSfxEntry::MSSfxEntry(char const* name, char const* sound) {
    // Without an audio device the name stays empty, and Init_Sounds drops entries without a name,
    // so the sound list remains empty.
    if (AudioDeviceAvailable() && name != nullptr) Name = name;
    if (sound != nullptr) Sound = sound;
}

void MSSfxEntry::Play() const {
    if (Sound.length() > 0) Play_Named_Sound(Sound.get(), 256);
}

MSAnimEntry::MSAnimEntry(char const* entry) {
    if (entry == nullptr) return;
    // Only the part before the first comma counts: "ring.shp,3" gives "ring.shp". A null entry
    // leaves the name empty, which Shape_Available refuses.
    char const* comma = std::strchr(entry, ',');
    Name.set(unsigned(comma != nullptr ? size_t(comma - entry) : std::strlen(entry)), entry);
}

namespace Ventralis {

namespace {

enum { SEL_TEXT_SIZE = 256, ANIM_WAIT = 300000, REPLAY_DAYS = 8, ZOOM_RATE = 3, MARKER_RATE = 5 };
ShapeFlags_Type const MARKER_FLAGS = ShapeFlags_Type(512);

#if TV2_EDITION_QM
char const* const MAP_INI_NAME = "VNSMAPMD.INI";
#else
char const* const MAP_INI_NAME = "VNSMAP.INI";
#endif

WideWstring Text_Of(char const* label) {
    return WideWstring(StringTable::LoadString(label));
}

unsigned short Screen_Text_Color() {
    COLORREF const colour = OwnerDraw::OWNERDRAW_NAME(PrimaryTextColor, Text_Color);
    // A COLORREF holds red in its low byte, then green, then blue; Pack turns the three into the
    // surface's pixel format.
    return (unsigned short)DSurface::Pack(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

bool Shape_Available(Wstring const& name) {
    if (name.length() == 0) return false;
    HXFileClass file(name.get());
    return file.Is_Available() != 0;
}

} // namespace

// The campaign must not be null, since the body uses it at once; Show and Choose_Conflict both
// check first. Side() reads ShownCampaign, which is why that is set before the map is created.
Selection::Selection(rc_ptr<Campaign> const& campaign)
    : ShownCampaign(campaign), Announcer(campaign ? campaign->PlayerFaction : 0) {
    CampaignMap = Map::Create(ShownCampaign->Properties->Get_Map_ID(), Side());
    ScreenFont = new MSFont(false);
    // An empty state answers 0 for every territory, so the first Do_Target_Anim sets each owner
    // that is not 0.
    DisplayedState = State::Create();
    // The font is shared, so its old colour is kept for the destructor to put back.
    if (BitFont::Instance != nullptr) SavedTextColor = BitFont::Instance->SetColor(Screen_Text_Color());
    Add_Animation(Announcer.Create_Anim());

    // The INI object lives only as long as this constructor, so everything wanted from it is read
    // here.
    INIClass ini;
    {
        HXFileClass file(MAP_INI_NAME);
        if (file.Is_Available()) ini.Load(file);
    }
    Init_Voices(ini, "VoiceOvers");
    Init_Sounds(ini, "SOUNDS");
    char key[16];
    std::snprintf(key, sizeof key, "%d", ShownCampaign->Properties->Get_Layout());
    char target[SEL_TEXT_SIZE];
    // The cycle's layout number picks the section that names the target shapes.
    ini.Get_String("LAYOUTS", key, "", target, sizeof target);
    Init_Target(ini, target);
    CampaignMap->Load(ini, *this);

    MSBitPrintAnim* title = new MSBitPrintAnim(Text_Of("GUI:PlayVNS"), CampaignMap->TitleRect, true);
    title->Set_Flag(true);
    // As with the other animations, a refused one is still ours and has to be deleted.
    if (Add_Animation(title) < 0) delete title;
    MSBitPrintAnim* back = new MSBitPrintAnim(Text_Of("TXT_BACK"), CampaignMap->BackTextRect, true);
    back->Set_Flag(true);
    if (Add_Animation(back) < 0) delete back;
    // Comes last because it plays the intro, which needs the movie and background that Load
    // created.
    Start();
}

// End runs first, while the screen's parts still exist. The markers are taken down before
// CampaignMap is released, since they are found through its territories.
Selection::~Selection() {
    End();
    SelectedTerritory = rc_ptr<Territory>();
    Remove_Target_Anims2();
    for (int i = 0; i < ScreenSounds.Count(); i++) delete ScreenSounds[i];
    ScreenSounds.Clear();
    delete TargetDrawer;
    delete ZoomingTargetEntry;
    delete TargetEntry;
    delete ScreenFont;
    if (BitFont::Instance != nullptr) BitFont::Instance->SetColor(SavedTextColor);
    CampaignMap = rc_ptr<Map>();
    // The announcer's animation refers to it; the engine's list goes before the announcer does.
    for (int i = 0; i < Anims.Count(); ++i) delete Anims[i];
    Anims.Clear();
    Announcer.Cleanup();
}

int Selection::Side() const {
    return ShownCampaign ? ShownCampaign->PlayerFaction : 0;
}

// The members' present values serve as defaults, so a threshold missing from the INI keeps its
// built-in number.
void Selection::Init_Voices(INIClass& ini, char const* section) {
    Announcer.Init(ini, section);
    WinningThreshold = ini.Get_Int(section, "WinningThreshold", WinningThreshold);
    MegaWinningThreshold = ini.Get_Int(section, "MegaWinningThreshold", MegaWinningThreshold);
    LosingThreshold = ini.Get_Int(section, "LosingThreshold", LosingThreshold);
    MegaLosingThreshold = ini.Get_Int(section, "MegaLosingThreshold", MegaLosingThreshold);
}

void Selection::Init_Sounds(INIClass& ini, char const* section) {
    int const count = ini.Entry_Count(section);
    for (int i = 0; i < count; i++) {
        char const* key = ini.Get_Entry(section, i);
        if (key == nullptr) continue;
        char value[SEL_TEXT_SIZE];
        ini.Get_String(section, key, "", value, sizeof value);
        if (value[0] == '\0') continue;
        if (strcasecmp(key, "Theme") == 0) {
            ThemeName = value;
            // Theme has to be the section's last entry: reading stops here, and sounds listed
            // after it are not added.
            return;
        }
        MSSfxEntry* entry = new MSSfxEntry(key, value);
        // The list owns what it accepts; nameless or refused entries are freed at once.
        if (entry->Name.length() == 0 || !ScreenSounds.Add(entry)) delete entry;
    }
}

// The keys begin with the faction's name, so one layout section can hold a set for each side. The
// zoom shape is optional and its entry stays null without a value, while the marker entry is
// always made and may have an empty name.
void Selection::Init_Target(INIClass& ini, char const* section) {
    Wstring const& f = VNS_Faction_Name(Side());
    char key[64];
    char value[SEL_TEXT_SIZE];
    std::snprintf(key, sizeof key, "%sZoomingTarget", f.get());
    ini.Get_String(section, key, "", value, sizeof value);
    if (value[0] != '\0') {
        delete ZoomingTargetEntry;
        ZoomingTargetEntry = new MSAnimEntry(value);
    }
    std::snprintf(key, sizeof key, "%sTargetPalette", f.get());
    ini.Get_String(section, key, "", value, sizeof value);
    delete TargetDrawer;
    TargetDrawer = Create_Drawer(Wstring(value));
    std::snprintf(key, sizeof key, "%sTarget", f.get());
    ini.Get_String(section, key, "", value, sizeof value);
    delete TargetEntry;
    TargetEntry = new MSAnimEntry(value);
    std::snprintf(key, sizeof key, "%sTargetDividingFrame", f.get());
    // Splits the marker shape's frames: those below the number are for a waiting marker, those
    // from it on for a selected one.
    TargetDividingFrame = ini.Get_Int(section, key, DEFAULT_DIVIDING_FRAME);
}

// Clears the surfaces and shows the black before the intro starts, with the pointer hidden until
// the intro is over. Keys pressed earlier are dropped so that they don't act on this screen.
void Selection::Start() {
    IgnoreInput = false;
    if (ThemeName.length() > 0) {
        Theme.Play_Song(Theme.From_Name(ThemeName.get()));
        Theme.IsRepeat = true;
    }
    if (MouseCursor != nullptr) MouseCursor->Hide_Mouse();
    if (AlternateSurface != nullptr) AlternateSurface->Fill(0);
    if (HiddenSurface != nullptr) HiddenSurface->Fill(0);
    if (VisibleSurface != nullptr && HiddenSurface != nullptr)
        VisibleSurface->Blit_From(*HiddenSurface, false, true);
    if (Keyboard != nullptr) Keyboard->Clear();
    CampaignMap->Start_Intro(*this, Announcer);
    while (MouseCursor != nullptr && MouseCursor->Get_Mouse_State() < 0) MouseCursor->Show_Mouse();
}

// Blanks the off-screen surfaces for whatever comes next, and shows the pointer until its state is
// no longer negative, which can take several calls.
void Selection::End() {
    if (MouseCursor != nullptr) MouseCursor->Hide_Mouse();
    Theme.Queue_Song(-3);
    if (AlternateSurface != nullptr) AlternateSurface->Fill(0);
    if (HiddenSurface != nullptr) HiddenSurface->Fill(0);
    while (MouseCursor != nullptr && MouseCursor->Get_Mouse_State() < 0) MouseCursor->Show_Mouse();
}

// Takes the pointer by reference so that TextAnim or TooltipAnim always names the animation in use
// or is null. Empty text just clears the area.
void Selection::Replace_Text(MSBitPrintAnim*& anim, TRect<int> const& rect, WideWstring const& text,
                             bool centre) {
    if (anim != nullptr) {
        Remove_Anim(anim);
        anim = nullptr;
        // Copies the clean background back over the old words; without it the new text would be
        // drawn on top of them.
        if (HiddenSurface != nullptr && AlternateSurface != nullptr && rect.Is_Valid())
            HiddenSurface->Blit_From(rect, *AlternateSurface, rect, false, true);
        Add_Update_Rect(rect);
    }
    if (text.length() == 0) return;
    anim = new MSBitPrintAnim(text, rect, centre);
    anim->Set_Flag(true);
    // A refused animation is deleted and the pointer cleared, so that the next call doesn't try to
    // remove it.
    if (Add_Animation(anim) < 0) {
        delete anim;
        anim = nullptr;
    }
}

void Selection::Set_Text(WideWstring const& text) {
    Replace_Text(TextAnim, CampaignMap->TextRect, text, true);
}

void Selection::Set_Tooltip(WideWstring const& text) {
    Replace_Text(TooltipAnim, CampaignMap->TooltipRect, text, false);
}

void Selection::Set_Long_Description() {
    Set_Text(ShownCampaign->Properties->LongDescription);
    Set_Tooltip(Text_Of("VNS:TerritorySelectToolTip"));
}

// Plays the first entry whose name matches, ignoring case. A name the INI doesn't list is silent.
void Selection::Play_SFX(char const* name) {
    if (name == nullptr || name[0] == '\0') return;
    for (int i = 0; i < ScreenSounds.Count(); i++) {
        if (strcasecmp(ScreenSounds[i]->Name.get(), name) == 0) {
            ScreenSounds[i]->Play();
            return;
        }
    }
}

void Selection::Remove_Target_Anims2() {
    if (!CampaignMap) return;
    // The territory gives up its pointer in the same step in which the engine drops the marker, so
    // neither is left with a stale one.
    for (int i = 0; i < CampaignMap->Territories.Count(); i++)
        Remove_Anim(CampaignMap->Territories[i]->Remove_Target_Anim());
}

// Empties the key queue and keeps only the fact that Escape was among it; other keys are lost.
// Breakout is not cleared here, so one press ends the rest of the replay.
void Selection::Check_For_Breakout() {
    Wait_For_Focus();
    while (Keyboard != nullptr && Keyboard->Check() != 0) {
        if (Keyboard->Get() == ESCAPE) Breakout = true;
    }
}

// Returns the outcome code the announcer is given: 0 for winning, 1 for losing, 2 for neither.
// Losing is tested first, so it prevails if the thresholds overlap, and mega marks the stronger
// form.
int Selection::Get_Outcome(int tick, bool& mega) const {
    int const n = ShownCampaign->History->Get_State(tick)->Count_Owned_Territories(Side());
    if (n <= LosingThreshold) {
        mega = n <= MegaLosingThreshold;
        return 1;
    }
    if (n >= WinningThreshold) {
        mega = n >= MegaWinningThreshold;
        return 0;
    }
    mega = false;
    return 2;
}

void Selection::Replay_Range(int theater, int& from, int& to) const {
    from = ShownCampaign->Get_Previous_Tick(theater);
    to = ShownCampaign->Properties->Get_Current_Tick();
    // Limits how far back a long absence reaches: with 3 as the previous tick and 20 as the
    // current one, the start moves up to 12. Both ends are shown, which makes nine days at most.
    if (to - from > REPLAY_DAYS) from = to - REPLAY_DAYS;
}

// Works in two stages. The first updates changed owners and builds zooms and markers without
// showing them; the second adds them one after another, each zoom running before its marker
// appears.
void Selection::Do_Target_Anim(rc_ptr<State> const& state, bool with_targets) {
    Remove_Target_Anims2();
    DynamicVectorClass<MSFadeAnim*> zooms;
    DynamicVectorClass<MSShapeAnim*> markers;
    Point2D const origin = CampaignMap->MapOrigin;
    for (int i = 0; i < CampaignMap->Territories.Count(); i++) {
        rc_ptr<Territory> const& territory = CampaignMap->Territories[i];
        int const old_owner = DisplayedState->Get_Territory_State(territory->Index);
        int const new_owner = state->Get_Territory_State(territory->Index);
        if (old_owner != new_owner) {
            // Changing owners can take a while on a full map, so Escape is looked for before each
            // change.
            Check_For_Breakout();
            territory->Set_Owner_State(new_owner, *this);
        }
        // Only territories in owner state 1, held by neither side, get a marker.
        if (!with_targets || new_owner != 1 || TargetDrawer == nullptr) continue;
        int const x = origin.X + territory->Target.X;
        int const y = origin.Y + territory->Target.Y;
        if (ZoomingTargetEntry != nullptr && Shape_Available(ZoomingTargetEntry->Name)) {
            MSFadeAnim* zoom =
                new MSFadeAnim(ZoomingTargetEntry->Name, x, y, TargetDrawer, ZOOM_RATE, MARKER_FLAGS, &Anims);
            if (!zooms.Add(zoom)) delete zoom;
        }
        if (TargetEntry != nullptr && Shape_Available(TargetEntry->Name)) {
            MSShapeAnim* marker =
                new MSShapeAnim(TargetEntry->Name, x, y, TargetDrawer, MARKER_RATE, true, MARKER_FLAGS);
            marker->Set_Start_Frame(0);
            // Confines the waiting marker to the first part of its shape: with a dividing frame of
            // 10 it uses frames 0 to 9.
            marker->Set_Stop_Frame(unsigned(TargetDividingFrame - 1));
            marker->Set_Frame(0);
            if (!markers.Add(marker)) {
                delete marker;
                // Skips Set_Target_Anim, which would otherwise give the territory a deleted
                // marker.
                continue;
            }
            territory->Set_Target_Anim(marker);
        }
    }
    int next_zoom = 0;
    for (int i = 0; i < markers.Count(); i++) {
        Check_For_Breakout();
        // Zooms and markers are matched by position in their lists, which agree when both shapes
        // are available. With no zoom shape the markers simply appear.
        if (next_zoom < zooms.Count()) {
            MSFadeAnim* zoom = zooms[next_zoom++];
            // Escape drops the zooms but not the markers, so a player who skips still sees every
            // battle.
            if (Breakout) {
                delete zoom;
            } else {
                Play_SFX("TargetZoom");
                if (Add_Animation(zoom) < 0) {
                    delete zoom;
                } else {
                    Wait_For_Anim(zoom, ANIM_WAIT);
                }
            }
        }
        if (Add_Animation(markers[i]) < 0) {
            // The territory must not keep a marker the engine does not hold.
            for (int t = 0; t < CampaignMap->Territories.Count(); t++)
                if (CampaignMap->Territories[t]->TargetAnim == markers[i])
                    CampaignMap->Territories[t]->Remove_Target_Anim();
            delete markers[i];
        }
    }
    // Zooms beyond the markers were never shown.
    for (int j = next_zoom; j < zooms.Count(); j++) delete zooms[j];
    // Set last because the comparisons above need the old state.
    DisplayedState = state;
}

// Shows each tick from first to last, both included, with its caption, and returns at once on
// Escape. The map may then be left on an earlier day.
void Selection::Present_Ticks(int from, int to) {
    for (int t = from; t <= to; t++) {
        Check_For_Breakout();
        if (Breakout) return;
        WideWstring caption = Text_Of("VNS:ReviewingHistory");
        static WCHAR const line_feed[] = {WCHAR('\n'), 0};
        static WCHAR const blank[] = {WCHAR(' '), 0};
        caption += line_feed;
        caption += Text_Of("VNS:ReviewingHistoryDay");
        caption += blank;
        // Ticks count from zero but days from one, so tick 0 is shown as day 1.
        caption += Int_To_WideString_Width(t + 1, 2);
        Set_Text(caption);
        Do_Target_Anim(ShownCampaign->History->Get_State(t), false);
        Wait_For_Anim(TextAnim, ANIM_WAIT);
        if (Breakout) return;
        // The pause between days is cut into five short waits so that Escape is noticed quickly.
        for (int i = 0; i < 5; i++) {
            Wait_Delay(5);
            Check_For_Breakout();
            if (Breakout) return;
        }
    }
}

// Chooses the announcer's line from the change in owned territories. A drop from 10 to 6 is -4, a
// loss with emphasis; from 10 to 8 is -2, a loss with emphasis only if 8 is within
// MegaLosingThreshold. Gains mirror this, and a change of one or none is neutral.
void Selection::Present_History(int from, int to) {
    int const a = ShownCampaign->History->Get_State(from)->Count_Owned_Territories(Side());
    int const b = ShownCampaign->History->Get_State(to)->Count_Owned_Territories(Side());
    int const d = b - a;
    int outcome = 2;
    bool emphasis = false;
    if (d <= -4) {
        outcome = 1;
        emphasis = true;
    } else if (d <= -2) {
        outcome = 1;
        emphasis = b <= MegaLosingThreshold;
    } else if (d >= 4) {
        outcome = 0;
        emphasis = true;
    } else if (d >= 2) {
        outcome = 0;
        emphasis = b >= MegaWinningThreshold;
    } else {
        emphasis = b <= LosingThreshold && b <= MegaLosingThreshold;
    }
    // Queued before the replay so that the voice accompanies the days being shown.
    Announcer.Queue(1, outcome, emphasis, true, 0);
    Present_Ticks(from, to);
}

void Selection::Do_Target_Selection(int theater) {
    Set_Text(WideWstring());
    int from = 0, to = 0;
    Replay_Range(theater, from, to);
    // With no new days there is nothing to replay, so the announcer speaks of the present
    // standing.
    if (from == to) {
        bool mega = false;
        int const outcome = Get_Outcome(to, mega);
        Announcer.Queue(2, outcome, mega, true, 0);
    } else {
        Present_History(from, to);
    }
    Set_Text(WideWstring());
    Check_For_Breakout();
    // Goes straight to the newest state, which also completes a replay that Escape cut short, and
    // now adds the markers.
    Do_Target_Anim(ShownCampaign->History->Get_State(to), true);
    // Done after Replay_Range has read the previous tick and the days have been shown.
    ShownCampaign->Write_INI(theater);
}

// Judges the standing at the first replayed day, not the last. Unlike Present_History it gives the
// neutral outcome emphasis, and an extreme outcome only from 30 territories up or with none left.
void Selection::Presentation(int theater) {
    Set_Text(WideWstring());
    int from = 0, to = 0;
    Replay_Range(theater, from, to);
    int const n = ShownCampaign->History->Get_State(from)->Count_Owned_Territories(Side());
    int outcome = 2;
    bool emphasis = true;
    if (n >= MegaWinningThreshold) {
        outcome = 0;
        emphasis = n >= 30;
    } else if (n <= MegaLosingThreshold) {
        outcome = 1;
        emphasis = n < 1;
    }
    Announcer.Queue(0, outcome, emphasis, true, 0);
    Present_Ticks(from, to);
    // The voice may outlast the replay, so the screen stays up until it ends or Escape is pressed.
    while (Announcer.Playing() && !Breakout) {
        Wait_Delay(5);
        Check_For_Breakout();
    }
}

void Selection::Show(rc_ptr<Campaign> const& campaign, int theater) {
    if (!campaign) return;
    if (Keyboard != nullptr) Keyboard->Clear();
    // The screen lives in this scope alone, and its destructor cleans up on return. Nothing is
    // chosen and Write_INI is not called.
    Selection screen(campaign);
    screen.Presentation(theater);
}

// Moves the selection and tells whether the new territory has a battle to fight. Null clears the
// selection and brings back the general description.
bool Selection::Select_Territory(rc_ptr<Territory> const& territory) {
    // Asking again for the same territory only repeats the answer, so neither voice nor text
    // starts over.
    if (territory.Get() == SelectedTerritory.Get()) return bool(SelectedConflict);
    if (SelectedTerritory) {
        // The conflict belongs to the old territory and must go with it, or a territory without a
        // battle would count as playable.
        SelectedConflict = rc_ptr<Conflict>();
        SelectedTerritory->Set_Highlight(false, *this);
        if (MSShapeAnim* marker = SelectedTerritory->TargetAnim) {
            // Puts the old marker back into its waiting frames.
            marker->Set_Stop_Frame(unsigned(TargetDividingFrame - 1));
            marker->Set_Start_Frame(0);
            marker->Set_Frame(0);
        }
    }
    SelectedTerritory = territory;
    if (!territory) {
        Set_Long_Description();
        Announcer.Queue(1, false, 30);
        return false;
    }
    int const owner = DisplayedState->Get_Territory_State(territory->Index);
    // Uses the announcer's codes: a territory of the player's side gives 0, an enemy one 1, and an
    // unheld or contested one 2.
    int const outcome = owner == 0 || owner == 1 ? 2 : owner == Side() ? 0 : 1;
    Announcer.Queue(3, outcome, false, false, 30);
    char const* tooltip = owner == 3   ? "VNS:SovietHeldTooltip"
                          : owner == 2 ? "VNS:AlliedHeldTooltip"
                          : owner == 1 ? "VNS:TerritorySelDispToolTip"
                                       : "VNS:TerritorySelectToolTip";
    Set_Tooltip(Text_Of(tooltip));
    territory->Set_Highlight(true, *this);
    WideWstring options;
    for (int i = 0; i < ShownCampaign->Conflicts.Count(); i++) {
        rc_ptr<Conflict> const& conflict = ShownCampaign->Conflicts[i];
        // The first conflict for this territory is taken and the rest are not looked at.
        if (!conflict || conflict->Get_Territory_Index() != territory->Index) continue;
        SelectedConflict = conflict;
        options = conflict->Process_Game_Options();
        if (MSShapeAnim* marker = territory->TargetAnim) {
            // The largest unsigned value lifts the earlier stop at the dividing frame, and the
            // marker now starts from that frame.
            marker->Set_Stop_Frame(unsigned(-1));
            marker->Set_Start_Frame(unsigned(TargetDividingFrame));
            marker->Set_Frame(unsigned(TargetDividingFrame));
        }
        break;
    }
    WideWstring text = Text_Of("VNS:TerritoryPrefix");
    text += territory->Name;
    text += Text_Of("VNS:TerritorySuffix");
    if (options.length() > 0) text += options;
    Set_Text(text);
    return bool(SelectedConflict);
}

void Selection::Update_Hovered_Territory(Point2D const& point) {
    int const value = CampaignMap->Territory_At(point);
    // Compares raw click-map values, so moving within one territory does nothing.
    if (value == HoveredIndex) return;
    HoveredIndex = value;
    Select_Territory(Find_Territory_By_ID(CampaignMap->Territories, value));
}

bool Selection::Select_Territory_At(Point2D const& point) {
    // Brings the hover up to date with the click itself, because key events are handled before
    // pointer moves. The second call then normally finds the territory already selected and just
    // returns whether it has a conflict.
    Update_Hovered_Territory(point);
    return Select_Territory(Find_Territory_By_ID(CampaignMap->Territories, HoveredIndex));
}

void Selection::On_Map_Enter() {
    Play_SFX("MapEnter");
}

void Selection::On_Map_Leave() {
    Play_SFX("MapLeave");
    // Forgotten so that coming back to the same territory counts as a change and selects it again.
    HoveredIndex = -1;
    Select_Territory(rc_ptr<Territory>());
}

void Selection::On_Cancel_Enter() {
    // The flag doubles as a guard: a hover followed by a press runs this twice but plays the sound
    // and sets the tooltip once.
    if (CampaignMap->BackButtonDown) return;
    CampaignMap->Set_Back_Down(*this, true);
    Play_SFX("MouseCancel");
    Set_Tooltip(Text_Of("NXL:VNSTerritoryBack"));
}

void Selection::On_Cancel_Leave() {
    if (!CampaignMap->BackButtonDown) return;
    CampaignMap->Set_Back_Down(*this, false);
    Set_Tooltip(Text_Of("VNS:TerritorySelectToolTip"));
}

// A press on the back button only arms it; the cancel itself waits for the release in
// Pick_Territory. Elsewhere chosen becomes true only if the territory has a conflict, so clicking
// any other leaves the screen open.
void Selection::Handle_Click(Point2D const& point, bool& chosen) {
    if (CampaignMap->Is_Over_Back(point)) {
        CampaignMap->Set_Back_Hot(*this, true);
        On_Cancel_Enter();
        return;
    }
    CampaignMap->Set_Back_Hot(*this, false);
    chosen = Select_Territory_At(point);
    if (chosen) Play_SFX("ConflictSelected");
}

// Loops until a territory with a conflict is clicked, which is returned, or the back button is
// released over, which gives an empty pointer.
rc_ptr<Territory> Selection::Pick_Territory() {
    Set_Long_Description();
    bool chosen = false;
    // Drops keys left over from the replay.
    if (Keyboard != nullptr) Keyboard->Clear();
    for (;;) {
        NXL_Wait_Callback();
        Wait_For_Focus();
        Point2D const mouse = MouseCursor != nullptr
                                  ? Point2D{MouseCursor->Get_Mouse_X(), MouseCursor->Get_Mouse_Y()}
                                  : Point2D{-1, -1};
        if (Keyboard != nullptr && Keyboard->Check() != 0) {
            unsigned short const key = Keyboard->Get();
            if (key == LEFT_RELEASE) {
                CampaignMap->Set_Back_Hot(*this, false);
                // Cancelling on release lets the player slide off the button and change their
                // mind.
                if (CampaignMap->Is_Over_Back(mouse)) break;
            } else if (key == LEFT_PRESS) {
                Handle_Click(mouse, chosen);
                Wait_Delay(1);
                if (chosen) return SelectedTerritory;
                continue;
            }
        } else if (mouse != LastMouse) {
            LastMouse = mouse;
            // Zone 2 is the back button and zone 1 all the rest, including the area around the
            // map.
            int const zone = CampaignMap->Is_Over_Back(mouse) ? 2 : 1;
            if (zone != HoverZone) {
                // Leaving is handled before entering because both set the tooltip: the other way
                // round, the general text would replace the one for the zone just entered.
                if (HoverZone == 2) On_Cancel_Leave();
                if (HoverZone == 1) On_Map_Leave();
            }
            if (zone == 2 && HoverZone != 2) On_Cancel_Enter();
            if (zone == 1) {
                if (HoverZone != 1) On_Map_Enter();
                Update_Hovered_Territory(mouse);
            }
            HoverZone = zone;
        }
        Wait_Delay(1);
    }
    Play_SFX("Canceled");
    Wait_Delay(1);
    return rc_ptr<Territory>();
}

bool Selection::Choose_Conflict(rc_ptr<Campaign> const& campaign, int theater) {
    if (!campaign) return false;
    rc_ptr<Territory> chosen;
    {
        // The block tears the screen down before the settings are applied; chosen holds its own
        // reference, so the territory outlives the screen.
        Selection screen(campaign);
        screen.Set_Long_Description();
        screen.Do_Target_Selection(theater);
        chosen = screen.Pick_Territory();
    }
    if (!chosen) return false;
    Session.TerritoryID = chosen->Index;
    rc_ptr<VNSTerritory> record = VNS_Get_Territory(chosen->Index);
    if (!record) return false;
    GameOptionsType& options = Session.Options;
    // Each option taken from the flags is one bit: a value of 0x410 has bits 4 and 10 set and
    // turns on Bases and ShortGame but none of the others read below.
    unsigned const flags = record->Flags;
    options.UnitCount = record->UnitCount;
    // The tech level goes to a global and not into the session's options like its neighbours.
    BuildLevel = record->TechLevel;
    options.Credits = record->StartingCredits;
    options.AlliesAllowed = (flags & (1u << 2)) != 0;
    // Fixed for campaign battles whatever the record says, as are the other constants below.
    options.HarvesterTruce = false;
    options.Bases = (flags & (1u << 4)) != 0;
    options.MCVRedeploys = (flags & (1u << 5)) != 0;
    options.FogOfWar = false;
    options.BridgeDestruction = true;
    options.Crates = (flags & (1u << 8)) != 0;
    options.SuperWeapons = (flags & (1u << 9)) != 0;
    options.ShortGame = (flags & (1u << 10)) != 0;
    options.BuildOffAlly = false;
    options.AIPlayers = 0;
    options.AIDifficulty = 1;
    return true;
}

} // namespace Ventralis

// The online service's client is not part of this system: its pass does nothing.
void NXL_Wait_Callback() {}
