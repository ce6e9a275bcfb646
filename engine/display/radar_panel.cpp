// The radar panel's life: it opens and closes with its animation, shows the map, the players'
// names or an in-game movie after its incoming transmission, carries the briefing (or diplomacy)
// and options buttons, and takes its share of each frame's input and drawing.
#include <cstdio>
#include <utility>

#include "display/mouse.h"
#include "display/revent.h"
#include "display/sidebar.h"
#include "enhancements/enhance.h"
#include "files/loaddata.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "originalglobals.h"
#include "frontend/options.h"
#include "frontend/sidebar_art.h"
#include "frontend/winstub.h"
#include "gadgets/textprint.h"
#include "gadgets/tooltip.h"
#include "game/init.h"
#include "game/logic.h"
#include "game/scenlife.h"
#include "game/startup.h"
#include "game/vanquel.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/scheme.h"
#include "graphics/shape.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "lobby/multiplayer.h"
#include "movies/movie.h"
#include "mxaudio/streamer.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/voc.h"
#include "sound/vox.h"
#if TV2_EDITION_QM
#include "effects/worldfx.h"
#endif

// These statics are one shared set for the panel. The shape pointers stay null and the rectangles
// keep zero size until Init_For_House has loaded the art, so code that runs earlier has to cope
// with both.
ShapeButtonClass RadarClass::BriefingButton;
ShapeButtonClass RadarClass::OptionsButton;
TRect<int> RadarClass::BriefingButtonRect(0, 0, 0, 0);
TRect<int> RadarClass::OptionsButtonRect(0, 0, 0, 0);
ShapeSet const* RadarClass::BriefingButtonShape = nullptr;
ShapeSet const* RadarClass::OptionsButtonShape = nullptr;
bool RadarClass::IsBriefingButtonShapeLoaded = false;
bool RadarClass::IsOptionsButtonShapeLoaded = false;
// The expansion's executable names its own art; until it is known both editions use these.
char const* RadarClass::BriefingButtonShapeName = "DIPLOBTN.SHP";
char const* RadarClass::OptionsButtonShapeName = "OPTBTN.SHP";
#if TV2_EDITION_QM
TV2_ORIGINAL_GLOBAL(RadarClass::BriefingButtonShapeName, 4, 1)
TV2_ORIGINAL_GLOBAL(RadarClass::OptionsButtonShapeName, 4, 1)
#endif
ShapeSet const* RadarClass::RadarAnim = nullptr;
// A point inside the sidebar surface, not on the screen. Init_For_House overwrites both halves
// with the corner of RadarArea.
int SidebarMovieX = 0;
int SidebarMovieY = 49;

namespace {

// The first six are values of ActivationState, and their order matters: Draw_It animates the whole
// range from PANEL_CLOSING to PANEL_MOVIE_DONE. The ANIM values are frame numbers, apart from the
// ticks between two frames. The keys are gadget ids with bit 0x8000 set, so 242 arrives in AI as
// 0x80F2.
enum {
    PANEL_CLOSED = 0,
    PANEL_OPEN = 1,
    PANEL_CLOSING = 2,
    PANEL_OPENING = 3,
    PANEL_REOPENING = 4,
    PANEL_MOVIE_DONE = 5,
    PANEL_ANIM_OPEN = 32,
    PANEL_ANIM_REOPEN = 25,
    PANEL_ANIM_TICKS = 4,
    PANEL_KEY_BRIEFING = 0x8000 | RadarClass::BRIEFING_ID,
    PANEL_KEY_OPTIONS = 0x8000 | RadarClass::OPTIONS_ID,
};

ShapeFlags_Type const PANEL_FLAGS = ShapeFlags_Type(0x400);

// The sound is picked by a pointer to a member of the rules. A negative index means no sound is
// set. Passing LoopSound as the controller lets a later LoopSound.Stop end the sound; a null
// controller leaves it to play out.
void Panel_Play(int RulesClass::*sound, AudioController* controller) {
    if (Rule == nullptr) return;
    int const index = Rule->*sound;
    if (index < 0) return;
    VocClass::PlayGlobal(index, 1.0f, 0x2000, controller);
}

bool Panel_Multiplayer() {
    return Session.Type != GAME_NORMAL;
}

// The sidebar's offset from the screen's left edge.
int Panel_Offset() {
    return Options.SidebarOnRight ? RB_Sidebar_X(TacticalRect.Width) : 0;
}

// The right and bottom edges are outside, so a rectangle of zero width or height contains no
// point. A button whose art failed to load is therefore not hit.
bool Panel_Inside(TRect<int> const& rect, int x, int y) {
    return x >= rect.X && y >= rect.Y && x < rect.X + rect.Width && y < rect.Y + rect.Height;
}

// Gives 0 for a missing shape or missing data, which makes every frame number out of range for the
// callers' bounds checks.
int Panel_Frames(ShapeSet const* shape) {
    ShapeSet const* const data = shape != nullptr ? shape->GetData() : nullptr;
    return data != nullptr ? data->Frames : 0;
}

// The sidebar is shown: like the rest of it, the panel draws nothing while it is hidden (nothing
// would copy it to the screen), and showing it again redraws the panel whole.
bool PanelShown = false;

// Coordinates are relative to the sidebar surface. A hidden panel, missing art or a bad frame
// number draws nothing, so callers need not check these first, but they also get no sign that
// nothing was drawn.
void Panel_Shape(ShapeSet const* shape, int frame, int x, int y) {
    if (!PanelShown || shape == nullptr || SidebarSurface == nullptr || SidebarDrawer == nullptr) return;
    if (frame < 0 || frame >= Panel_Frames(shape)) return;
    Draw_Shape(*SidebarSurface, *SidebarDrawer, shape, frame, Point2D{x, y}, SidebarSurface->Get_Rect(),
               PANEL_FLAGS, nullptr, 0, ZGRADIENT_0, 1000);
}

// `allocated` reports whether the caller owns the memory. It has to be kept beside the pointer,
// because DisposeOfArt frees the art only when it is set.
ShapeSet const* Panel_Load_Art(char const* name, bool& allocated) {
    allocated = false;
#if TV2_EDITION_QM
    return static_cast<ShapeSet const*>(FileSystem_LoadWholeFileEx(name, &allocated));
#else
    return static_cast<ShapeSet const*>(Load_Alloc_Data(name, allocated));
#endif
}

// Expects SidebarDrawer and the button's rectangle as they stand now. The position set here lacks
// the sidebar's screen offset; Reposition_Sidebar adds that. The loaded status is cleared because
// the panel, not the button, owns the art.
void Set_Up_Panel_Button(ShapeButtonClass& button, unsigned id, TRect<int> const& rect,
                         ShapeSet const* shape) {
    button.ID = id;
    button.Flags = 5;
    button.DrawToSidebar = true;
    button.Drawer = SidebarDrawer;
    button.Set_Position(rect.X, rect.Y);
    button.Set_Shape(shape);
    button.SetLoadedStatus(false);
    button.Flag_To_Redraw();
}

// The old tip with this id is removed first, since Reposition_Sidebar registers the same ids again
// each time the sidebar moves.
void Panel_Tip(unsigned id, TRect<int> const& region, char const* text) {
    if (ToolTips == nullptr) return;
    ToolTips->Remove(id);
    ToolTip tip{};
    tip.ID = id;
    tip.Region = region;
    tip.Text = text;
    tip.IsAnchored = false;
    ToolTips->Add(&tip);
}

} // namespace

// Sets the fixed part of the layout. RadarArea.X is kept because it depends on the side and is
// worked out in Init_For_House.
void RadarClass::One_Time() {
    Debug_Line("RadarClass::One_Time()\n");
    RadarPanelX = 0;
    RadarFrameY = 16;
    RadarPanelY = 48;
    RadarArea = TRect<int>(RadarArea.X, 49, 140, 108);
    RadarAreaSize[0] = 140;
    RadarAreaSize[1] = 108;
    DisplayClass::One_Time();
    RadarButton.Y = RadarArea.Y;
    RadarButton.Set_Size(RadarAreaSize[0], RadarAreaSize[1]);
    // 223 is 0xDF, the 0x9F given by the constructor with bit 0x40 added.
    RadarButton.Flags = 223;
    // The voice is looked up by name once and its index kept for Update_Transmission.
    IncomingVoice = int(Vox_From_Name("EVA_IncomingTransmission"));
}

// Uses the rectangles and shapes that Init_For_House filled in. Under Debug_Map the buttons are
// left unset, matching Draw_It, which draws no panel then.
void RadarClass::Init_IO() {
    DisplayClass::Init_IO();
    if (Debug_Map) return;
    Set_Up_Panel_Button(BriefingButton, BRIEFING_ID, BriefingButtonRect, BriefingButtonShape);
    Set_Up_Panel_Button(OptionsButton, OPTIONS_ID, OptionsButtonRect, OptionsButtonShape);
}

// Can be called again on a change of side: the earlier art is released before the new art is
// loaded. The qualified call runs this class's DisposeOfArt and does not enter an override.
void RadarClass::Init_For_House() {
    Debug_Line("RadarClass::Init_For_House()\n");
    RadarClass::DisposeOfArt();
    bool const layout_a = SidebarClass::Is_Side_0();
    // Centres the panel art in the sidebar and then steps over its border, 4 or 5 pixels wide.
    // With a SidebarWidth of 168 the first layout gives 4 + 24 / 2 = 16, and the second 5 + 23 / 2
    // = 16, as the division drops the half.
    RadarArea.X = layout_a ? 4 + (SidebarWidth - 144) / 2 : 5 + (SidebarWidth - 145) / 2;
    int const y = RadarFrameY + (layout_a ? 4 : 5);
    BriefingButtonRect = TRect<int>(RadarPanelX + (layout_a ? 11 : 14), y, 0, 0);
    OptionsButtonRect = TRect<int>(RadarPanelX + (layout_a ? 83 : 86), y, 0, 0);
    RadarButton.X = RadarArea.X;
    SidebarMovieX = RadarArea.X;
    SidebarMovieY = RadarArea.Y;
    BriefingButtonShape = Panel_Load_Art(BriefingButtonShapeName, IsBriefingButtonShapeLoaded);
    OptionsButtonShape = Panel_Load_Art(OptionsButtonShapeName, IsOptionsButtonShapeLoaded);
    // The art decides each button's size. Without art the size stays zero, which also leaves the
    // tooltip region and the mouse test in AI empty.
    for (auto [shape, rect] : {std::pair{BriefingButtonShape, &BriefingButtonRect},
                               std::pair{OptionsButtonShape, &OptionsButtonRect}}) {
        ShapeSet const* const data = shape != nullptr ? shape->GetData() : nullptr;
        if (data == nullptr) continue;
        rect->Width = data->Width;
        rect->Height = data->Height;
    }
    BriefingButton.Set_Shape(BriefingButtonShape);
    OptionsButton.Set_Shape(OptionsButtonShape);
    // Borrowed from the interface's art, so DisposeOfArt only forgets this pointer and does not
    // free it.
    RadarAnim = RadarAnimShape;
    // Packed into the display's pixel format and cut to 16 bits.
    BoxColor = DSurface::Pack(TooltipColor.Red, TooltipColor.Green, TooltipColor.Blue) & 0xFFFF;
}

void RadarClass::DisposeOfArt() {
    // The buttons forget the art first: they never free it themselves.
    BriefingButton.Set_Shape(nullptr);
    // Both buttons must let go before the deletes below, or they would hold pointers to freed
    // memory.
    OptionsButton.Set_Shape(nullptr);
    // The art was loaded as raw bytes, so it is freed as a char array. Clearing the pointers and
    // flags afterwards makes a second call harmless.
    if (IsBriefingButtonShapeLoaded) delete[] reinterpret_cast<char const*>(BriefingButtonShape);
    if (IsOptionsButtonShapeLoaded) delete[] reinterpret_cast<char const*>(OptionsButtonShape);
    BriefingButtonShape = nullptr;
    OptionsButtonShape = nullptr;
    RadarAnim = nullptr;
    IsBriefingButtonShapeLoaded = false;
    IsOptionsButtonShapeLoaded = false;
}

// Handles the two shape buttons only; RadarButton is not added or removed here.
void RadarClass::Set_Buttons(bool add) {
    if (add) {
        Add_A_Button(BriefingButton);
        Add_A_Button(OptionsButton);
    } else {
        Remove_A_Button(BriefingButton);
        Remove_A_Button(OptionsButton);
    }
}

// The rectangles stay in sidebar space, while the gadgets need screen positions for the mouse.
// DrawOffset takes the shift back out for drawing: with an offset of 640 and a rectangle at X 11,
// the button sits at 651 but draws at 11.
void RadarClass::Reposition_Sidebar() {
    DisplayClass::Reposition_Sidebar();
    int const o = Panel_Offset();
    BriefingButton.Set_Position(BriefingButtonRect.X + o, BriefingButtonRect.Y);
    BriefingButton.DrawOffset = Point2D{-o, 0};
    OptionsButton.Set_Position(OptionsButtonRect.X + o, OptionsButtonRect.Y);
    OptionsButton.DrawOffset = Point2D{-o, 0};
    RadarButton.Set_Position(RadarArea.X + o, RadarArea.Y);
    BriefingButton.Flag_To_Redraw();
    OptionsButton.Flag_To_Redraw();
    RadarButton.Flag_To_Redraw();
    Panel_Tip(BRIEFING_ID,
              TRect<int>(BriefingButtonRect.X + o, BriefingButtonRect.Y, BriefingButtonRect.Width,
                         BriefingButtonRect.Height),
              Panel_Multiplayer() ? "Tip:DiplomacyButton" : "Tip:BriefingButton");
    Panel_Tip(OPTIONS_ID,
              TRect<int>(OptionsButtonRect.X + o, OptionsButtonRect.Y, OptionsButtonRect.Width,
                         OptionsButtonRect.Height),
              "Tip:OptionsButton");
    // Draw_It then repaints the frame, the page and the buttons at its next call.
    IsFullRedraw = true;
}

// The base class handles input first and may change `key`. The mouse position is in screen space,
// so the rectangles are shifted by the sidebar's offset before the test.
void RadarClass::AI(int& key, int x, int y) {
    DisplayClass::AI(key, x, y);
    int const o = Panel_Offset();
    if (Panel_Inside(TRect<int>(BriefingButtonRect.X + o, BriefingButtonRect.Y, BriefingButtonRect.Width,
                                BriefingButtonRect.Height),
                     x, y) ||
        Panel_Inside(TRect<int>(OptionsButtonRect.X + o, OptionsButtonRect.Y, OptionsButtonRect.Width,
                                OptionsButtonRect.Height),
                     x, y)) {
        Override_Mouse_Shape(0, false);
    }
    if (key == PANEL_KEY_OPTIONS) {
        SpecialDialog = 1;
    } else if (key == PANEL_KEY_BRIEFING) {
        // A normal game opens dialog 9. Other session types open 8, except a cooperative campaign
        // over IPX or the internet, which opens 9 again. GameMode is tested for null before it is
        // used.
        if (!Panel_Multiplayer()) {
            SpecialDialog = 9;
        } else if ((Session.Type == GAME_IPX || Session.Type == GAME_INTERNET) &&
                   Session.GameMode != nullptr && Session.GameMode->IsCampaign()) {
            SpecialDialog = Session.GameMode->IsCooperative() ? 9 : 8;
        } else {
            SpecialDialog = 8;
        }
    }
    // A queued movie first goes through mode 4, the transmission. The current page must be saved
    // before Radar_Activate changes Mode, since Play_Movie goes back to ReturnMode at the end.
    if (IngameVQ.Count() > 0 && Mode != 3 && Mode != 4) {
        ReturnMode = Mode;
        Radar_Activate(4, false);
        TransmissionStep = 0;
    }
    if (Mode == 4) {
        // The early return keeps the speech hold taken in step 0 of the transmission; in other
        // modes the hold is released at the end of this method.
        Update_Transmission();
        return;
    }
#if TV2_EDITION_QM
    if (ChronoScreenEffect::Active()) return;
#endif
    Remove_Speech_Hold();
}

// Changes the page and starts the matching animation; Draw_It carries it out frame by frame. Mode
// changes at once, but the new page shows only when ActivationState reaches PANEL_OPEN.
void RadarClass::Radar_Activate(int mode, bool sound) {
    // For a defeated player in a multiplayer game, with MuteSWLaunches set, any requested page
    // becomes the map.
    if (Panel_Multiplayer() && PlayerPtr != nullptr && PlayerPtr->IsDefeated && MuteSWLaunches != 0) mode = 1;
    if (mode == Mode) return;
    // A running movie or transmission is not interrupted. The request is parked in ReturnMode and
    // served when the movies end: asking for page 1 during mode 3 only sets ReturnMode to 1. The
    // step from 4 to 3 and the PANEL_MOVIE_DONE state pass through.
    if ((Mode == 3 || (Mode == 4 && mode != 3)) && ActivationState != PANEL_MOVIE_DONE) {
        ReturnMode = mode;
        return;
    }
    // A closing panel counts as closed, so it can turn round midway: AnimFrame is kept, and a
    // panel closing at frame 20 opens on from 21. A panel already opening or reopening matches
    // neither flag and just runs on.
    bool const closed = ActivationState == PANEL_CLOSED || ActivationState == PANEL_CLOSING;
    bool const open = ActivationState == PANEL_OPEN || ActivationState == PANEL_MOVIE_DONE;
    switch (mode) {
    case 1:
        if (IsRadarExisting) {
            if (open) {
                ActivationState = PANEL_REOPENING;
                // Reopening replays only the end of the animation: from 25 it takes seven steps to
                // reach 32, against 32 steps from closed.
                AnimFrame = PANEL_ANIM_REOPEN;
            } else if (closed) {
                LoopSound.Stop();
                ActivationState = PANEL_OPENING;
                if (sound) Panel_Play(&RulesClass::RadarOn, nullptr);
                Debug_Line("Radar: ACTIVATING\n");
            }
        } else {
            // Without a working radar the map page closes the panel, yet Mode still becomes 1.
            // Toggle_Radar relies on that to open the panel once the radar works.
            LoopSound.Stop();
            ActivationState = PANEL_CLOSING;
            if (sound) Panel_Play(&RulesClass::RadarOff, nullptr);
            Debug_Line("Radar: DEACTIVING\n");
        }
        break;
    case 2:
    case 3:
        if (closed) {
            LoopSound.Stop();
            ActivationState = PANEL_OPENING;
            Debug_Line("Radar: ACTIVATING\n");
        } else if (open) {
            ActivationState = PANEL_REOPENING;
            AnimFrame = PANEL_ANIM_REOPEN;
        }
        break;
    case 0:
        LoopSound.Stop();
        ActivationState = PANEL_CLOSING;
        // The closing sound depends on leaving the map page, not on the `sound` argument.
        if (Mode == 1) Panel_Play(&RulesClass::RadarOff, nullptr);
        Debug_Line("Radar: DEACTIVING\n");
        break;
    // Mode 4 lands here: the panel stays open or closed as it was while the transmission's voice
    // plays.
    default:
        break;
    }
    Mode = mode;
}

// Leaves Mode alone. Switching on does nothing while the panel is open or on its way there;
// switching off starts the closing from any state.
void RadarClass::Set_Radar_State(bool on, bool sound) {
    if (!on) {
        LoopSound.Stop();
        ActivationState = PANEL_CLOSING;
        if (sound) Panel_Play(&RulesClass::RadarOff, nullptr);
        Debug_Line("Radar: DEACTIVING\n");
    } else if (ActivationState == PANEL_CLOSED || ActivationState == PANEL_CLOSING) {
        LoopSound.Stop();
        ActivationState = PANEL_OPENING;
        if (sound) Panel_Play(&RulesClass::RadarOn, nullptr);
        Debug_Line("Radar: ACTIVATING\n");
    }
}

// A repeated state is ignored, so the sound and animation do not restart. On another page the map
// is requested instead, which closes the panel if the radar was lost; during a movie that request
// waits in ReturnMode.
void RadarClass::Toggle_Radar(bool on) {
    if (IsRadarExisting == on) return;
    IsRadarExisting = on;
    Debug_Line("Radar: TacticalMap availability is %s\n", on ? "on" : "off");
    if (Mode == 1) {
        Set_Radar_State(on, true);
    } else {
        Radar_Activate(1, true);
    }
}

// Replays the end of the opening without changing Mode, so the same page returns afterwards.
void RadarClass::Queue_Next_Movie() {
    ActivationState = PANEL_REOPENING;
    AnimFrame = PANEL_ANIM_REOPEN;
}

// Called by AI each frame while Mode is 4. Each step either waits or moves on, so the game is not
// blocked. The steps are the voice, the fading of other streams, and the switch to the movie page.
void RadarClass::Update_Transmission() {
    switch (TransmissionStep) {
    case 0:
        Flush_Speech();
#if TV2_EDITION_QM
        VoxClass::PlayIndex(IncomingVoice, 0, 3);
#else
        Queue_Speech(IncomingVoice, 0, 3);
#endif
        Add_Speech_Hold();
        TransmissionStep = 1;
        break;
    case 1:
        // The fade starts only after the voice has finished, and only if a movie is still queued.
        if (!Is_Speech_Finished(IncomingVoice)) break;
        if (IngameVQ.Count() > 0) AudioStreamerFadeOutAllStreams();
        TransmissionStep = 2;
        break;
    case 2:
        // The movie waits until all streams have faded. With the queue empty this part is skipped;
        // Play_Movie then finds no movie and returns to the saved page.
        if (IngameVQ.Count() > 0) {
            if (!AudioStreamerAllFaded()) break;
            Remove_Speech_Hold();
            Pause_Game_Audio();
        }
        // Leaving mode 4 stops the calls from AI, so this step runs once. TransmissionStep stays
        // at 2 until AI resets it for the next transmission.
        Radar_Activate(3, false);
        LoopSound.Stop();
        Panel_Play(&RulesClass::MovieOn, &LoopSound);
        // Play_Movie puts the normal limit back when the last movie ends.
        if (Rule != nullptr) Set_Frame_Rate_Limit(Rule->DetailMinFrameRateMovie);
        break;
    default:
        break;
    }
}

// Runs from Draw_It while the panel is open on page 3, one step a call. It advances the first
// movie in the queue, drops it when it ends, and leaves the page when the queue is empty.
void RadarClass::Play_Movie() {
    // Taken before the queue is changed, to tell a queue that empties below from one that was
    // empty already.
    bool const none_on_entry = IngameVQ.Count() == 0;
    TRect<int> const panel(RadarPanelX, RadarPanelY, SidebarWidth, 110);
    if (!IsMovieFrame && !none_on_entry) Is_Speaking();
    // The empty panel is painted before the first movie frame only; once IsMovieFrame is set,
    // repainting would cover the picture.
    if (IsFullRedraw && !IsMovieFrame) {
        Panel_Shape(RadarAnim, PANEL_ANIM_OPEN, RadarPanelX, RadarPanelY);
        DirtyRect = panel;
        Debug_Line("Radar: Movie full redrawn\n");
    }
    if (IngameVQ.Count() > 0) {
        MovieHandle* const movie = IngameVQ[0];
        bool hold = false;
        if (movie != nullptr) {
            // The panel is marked for copying only when the movie produced a new frame. HoldGame
            // is read now because the movie may be deleted below.
            if (movie->AdvanceFrame()) DirtyRect = panel;
            hold = movie->HoldGame;
        }
        // Going by this test, a movie stays queued while FramesLeft returns false. A true result
        // or a null entry takes it out of the queue.
        if (movie != nullptr && !movie->FramesLeft()) {
            IsRadarToRedraw = false;
            IsMovieFrame = true;
        } else {
            IngameVQ.Delete_Index(0);
            delete movie;
            if (IngameVQ.Count() > 0) {
                Debug_Line("Radar: Next movie.\n");
                LoopSound.Stop();
                Panel_Play(&RulesClass::MovieOn, &LoopSound);
                // Mode stays 3, so Play_Movie starts the next movie when the panel has reopened.
                // Clearing IsMovieFrame lets the empty panel be painted again.
                ActivationState = PANEL_REOPENING;
                AnimFrame = PANEL_ANIM_REOPEN;
                IsRadarToRedraw = false;
                IsMovieFrame = false;
            }
        }
        // IsScenarioHeld remembers what was last asked, so a hold or release is sent on a change
        // only and the two stay paired.
        if (hold != IsScenarioHeld) {
            if (hold) {
                Hold_Scenario(0);
            } else {
                Release_Scenario();
            }
            IsScenarioHeld = hold;
        }
    }
    if (IngameVQ.Count() == 0) {
        Debug_Line("Radar: Movie done.\n");
        IsRadarToRedraw = false;
        // Must come before Radar_Activate: Mode is still 3, and in any other state the request
        // would be parked in ReturnMode again.
        ActivationState = PANEL_MOVIE_DONE;
        Radar_Activate(ReturnMode, false);
        Resume_Game_Audio();
        LoopSound.Stop();
        Panel_Play(&RulesClass::MovieOff, &LoopSound);
        if (Rule != nullptr) Set_Frame_Rate_Limit(Rule->DetailMinFrameRateNormal);
        IsRadarToRedraw = true;
        IsMovieFrame = none_on_entry;
        // The last movie may have left the scenario held, and no later call would release it.
        if (IsScenarioHeld) {
            Release_Scenario();
            IsScenarioHeld = false;
        }
    }
}

// Works in a fixed order: frame and buttons, one animation step, the radar image, the page, then
// the area to copy. Each part reads flags that the parts before it may have set, so the order
// matters.
void RadarClass::Draw_It(bool forced) {
    DisplayClass::Draw_It(forced);
    if (Debug_Map) {
        IsRadarToRedraw = false;
        IsFullRedraw = false;
        return;
    }
    TRect<int> const panel(RadarPanelX, RadarPanelY, SidebarWidth, 110);
    // The interface frees and reloads its art on its own (a side or display change): the panel
    // follows it rather than keep a freed picture.
    if (RadarAnim != RadarAnimShape) RadarAnim = RadarAnimShape;
    // Must be set before the first Panel_Shape, which draws nothing without it. The cast requires
    // this object to be part of a SidebarClass.
    PanelShown = static_cast<SidebarClass const&>(*this).IsOpen;
    // A forced draw implies a full redraw, and a full redraw implies an ordinary one, so later
    // code can test the weaker flag alone.
    IsFullRedraw = IsFullRedraw || forced;
    IsRadarToRedraw = IsRadarToRedraw || IsFullRedraw;
    BriefingButton.Drawer = SidebarDrawer;
    OptionsButton.Drawer = SidebarDrawer;
    if (IsRadarToRedraw) {
        // The frame is painted over the buttons' area, so both buttons have to be drawn again
        // after it.
        Panel_Shape(RadarFrameShape, 0, RadarPanelX, RadarFrameY);
        if (PanelShown) {
            BriefingButton.Draw_Me(true);
            OptionsButton.Draw_Me(true);
        }
    }
    bool stepped = false;
    // The timer ties the animation to time instead of the drawing rate: at most one frame is
    // stepped for every PANEL_ANIM_TICKS.
    if (ActivationState >= PANEL_CLOSING && ActivationState <= PANEL_MOVIE_DONE && AnimTimer.Value() == 0) {
        AnimTimer = PANEL_ANIM_TICKS;
        stepped = true;
        if (ActivationState == PANEL_CLOSING) {
            // Counts down, so frame 1 becomes 0 and the panel is closed. A panel already at 0 goes
            // to -1 and is set back to 0 here.
            if (--AnimFrame < 1) {
                ActivationState = PANEL_CLOSED;
                LoopSound.Stop();
                AnimFrame = 0;
            }
        } else if (++AnimFrame > 31) {
            // Reached when the count passes 31. As the state becomes PANEL_OPEN before the page
            // switch below, the full redraw draws the page in this same call.
            LoopSound.Stop();
            ActivationState = PANEL_OPEN;
            IsFullRedraw = true;
            AnimFrame = PANEL_ANIM_OPEN;
        }
    }
    // An open panel is left to its page. Otherwise the animation frame is drawn when it moved or
    // when a redraw was asked for, including the closed frame.
    if (ActivationState != PANEL_OPEN && (stepped || IsRadarToRedraw)) {
        if (RadarAnim != nullptr && AnimFrame >= 0 && AnimFrame < Panel_Frames(RadarAnim)) {
            Panel_Shape(RadarAnim, AnimFrame, RadarPanelX, RadarPanelY);
            DirtyRect = panel;
        }
    }
    Process_Radar_Events();
    Render_Radar();
    if (ActivationState == PANEL_OPEN) {
        switch (Mode) {
        // The map draws through Render_Radar above, and the transmission keeps whatever page was
        // there.
        case 1:
        case 4:
            break;
        case 2:
            if (IsRadarToRedraw) {
                IsRadarToRedraw = false;
                // A full redraw copies the whole panel; otherwise just the 140 by 108 area of the
                // names is marked.
                if (IsFullRedraw) {
                    Panel_Shape(RadarAnim, PANEL_ANIM_OPEN, RadarPanelX, RadarPanelY);
                    Draw_Names();
                    DirtyRect = panel;
                } else {
                    Draw_Names();
                    DirtyRect = TRect<int>(RadarArea.X, RadarArea.Y, 140, 108);
                }
            }
            break;
        case 3:
            Play_Movie();
            break;
        default:
            if (IsRadarToRedraw) {
                IsRadarToRedraw = false;
                Panel_Shape(RadarAnim, 0, RadarPanelX, RadarPanelY);
                DirtyRect = panel;
            }
            break;
        }
    }
    // Cleared only now, since the page switch and Play_Movie read it above.
    if (IsFullRedraw) {
        IsFullRedraw = false;
        if (PanelShown) {
            SidebarClass::RepairButton.Draw_Me(true);
            SidebarClass::SellButton.Draw_Me(true);
        }
    }
    // Picks up buttons drawn here or elsewhere since the last call and adds them to the area to
    // copy. DrawOffset turns the screen position back into sidebar space.
    for (ShapeButtonClass* button : {&BriefingButton, &OptionsButton}) {
        if (!button->IsDrawn) continue;
        button->IsDrawn = false;
        TRect<int> const rect(button->X + button->DrawOffset.X, button->Y, button->Width, button->Height);
        // An empty area is replaced, not joined, or its corner would stretch the result. Otherwise
        // the union is taken: (0, 48, 168, 110) with a button at (11, 20, 50, 20) gives (0, 20,
        // 168, 138).
        if (DirtyRect.Width <= 0 || DirtyRect.Height <= 0) {
            DirtyRect = rect;
        } else {
            int const x0 = DirtyRect.X < rect.X ? DirtyRect.X : rect.X;
            int const y0 = DirtyRect.Y < rect.Y ? DirtyRect.Y : rect.Y;
            int const x1 = DirtyRect.X + DirtyRect.Width > rect.X + rect.Width ? DirtyRect.X + DirtyRect.Width
                                                                               : rect.X + rect.Width;
            int const y1 = DirtyRect.Y + DirtyRect.Height > rect.Y + rect.Height
                               ? DirtyRect.Y + DirtyRect.Height
                               : rect.Y + rect.Height;
            DirtyRect = TRect<int>(x0, y0, x1 - x0, y1 - y0);
        }
        SidebarClass::IsToBlitSidebar = true;
    }
}

int Radar_House_Kills(HouseClass const& house) {
    int kills = 0;
    for (int i = 0; i < HouseClass::KILL_COUNTS; ++i)
        kills += house.UnitsKilled[i] + house.BuildingsKilled[i];
    return kills;
}

// Always ends the text within `capacity`; a capacity of zero or less writes nothing.
void Radar_Name_Text(char const* name, WCHAR* text, int capacity) {
    if (capacity <= 0) return;
    char shown[24] = {};
    if (name == nullptr || name[0] == 0) {
        std::snprintf(shown, sizeof shown, "%s", "________");
    } else {
        // Counting stops at 19, enough to know the name is too long. A name of 18 characters is
        // kept whole; one of 20 shows its first 18 and a full stop, which fits the 24-byte buffer.
        int length = 0;
        while (name[length] != 0 && length < 19) ++length;
        if (length > 18) {
            std::snprintf(shown, sizeof shown, "%.18s.", name);
        } else {
            std::snprintf(shown, sizeof shown, "%s", name);
        }
    }
    int i = 0;
    // Going through unsigned char stops sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9.
    for (; shown[i] != 0 && i < capacity - 1; ++i) text[i] = WCHAR(static_cast<unsigned char>(shown[i]));
    text[i] = 0;
}

namespace {

// A null source gives an empty text and a long one is cut. The capacity must be at least 1, as the
// terminator is always written.
void Panel_Copy_Wide(WCHAR* target, int capacity, WCHAR const* source) {
    int i = 0;
    for (; source != nullptr && source[i] != 0 && i < capacity - 1; ++i) target[i] = source[i];
    target[i] = 0;
}

} // namespace

int RadarClass::Names_Page(RadarNameLine* lines, int capacity) const {
    int count = 0;
    ColorScheme* const grey = Fetch_Scheme_By_Name("Grey", 53);
    int const right = RadarArea.X + RadarArea.Width - 2;
    auto add = [&](WCHAR const* text, int x, int y, ColorScheme* scheme, unsigned style) {
        // Lines beyond the capacity are dropped, so the returned count never exceeds the array.
        if (count >= capacity) return;
        RadarNameLine& line = lines[count++];
        Panel_Copy_Wide(line.Text, int(sizeof line.Text / sizeof line.Text[0]), text);
        line.At = Point2D{x, y};
        line.Scheme = scheme;
        line.Style = style;
    };
    add(StringTable::LoadString("TXT_NAME_COLON"), RadarArea.X, RadarArea.Y + 2, grey, 0x19);
    add(StringTable::LoadString("TXT_KILLS_COLON"), right, RadarArea.Y + 2, grey, 0x219);
    // Rows start below the headings and are 9 pixels apart: with RadarArea.Y at 49 they fall at
    // 62, 71, 80 and so on. A skipped house leaves no gap.
    int y = RadarArea.Y + 13;
    for (int i = 0; i < Houses.Count(); ++i) {
        HouseClass* const house = Houses[i];
        if (house == nullptr || house->Class == nullptr || !house->Class->Multiplay) continue;
        ColorScheme* scheme = grey;
        unsigned style = 0x19;
        // Defeated houses keep the grey scheme and plain style. A scheme index outside the list
        // also falls back to grey, but with the style of a living house.
        if (!house->IsDefeated) {
            int const index = house->ColorScheme;
            scheme = index >= 0 && index < ColorSchemes.Count() ? ColorSchemes[index] : grey;
            style = 0x4019;
        }
        WCHAR name[32];
        Radar_Name_Text(house->IniName, name, 32);
        add(name, RadarArea.X, y, scheme, style);
        char kills[16];
        // Padded to two places, so 7 becomes a space and a 7. The characters are plain ASCII and
        // can be widened directly.
        std::snprintf(kills, sizeof kills, "%2d", Radar_House_Kills(*house));
        WCHAR wide[16];
        int k = 0;
        for (; kills[k] != 0; ++k) wide[k] = WCHAR(kills[k]);
        wide[k] = 0;
        add(wide, right, y, scheme, style | 0x200);
        y += 9;
    }
    return count;
}

void RadarClass::Draw_Names() {
    if (!static_cast<SidebarClass const&>(*this).IsOpen || SidebarSurface == nullptr) return;
    Panel_Shape(RadarAnim, PANEL_ANIM_OPEN, RadarPanelX, RadarPanelY);
    // Room for the headings and 32 houses at two lines each, 66 in all.
    RadarNameLine lines[2 + 2 * 32];
    int const count = Names_Page(lines, int(sizeof lines / sizeof lines[0]));
    TRect<int> const clip = SidebarSurface->Get_Rect();
    for (int i = 0; i < count; ++i) {
        RadarNameLine const& line = lines[i];
        if (line.Scheme != nullptr)
            Fancy_Text_Print_List(reinterpret_cast<unsigned short const*>(line.Text), SidebarSurface, &clip,
                                  &line.At, line.Scheme, 0, line.Style, nullptr, 0);
        // The rule under the headings.
        if (i == 1 && SidebarDrawer != nullptr && SidebarDrawer->MidShadeTable != nullptr) {
            // Table entries are as wide as a pixel, so the entry has to be read as a byte or a
            // short to match; the wrong width would pick another colour.
            int const colour = SidebarDrawer->BytesPerPixel == 1
                                   ? static_cast<unsigned char const*>(SidebarDrawer->MidShadeTable)[14]
                                   : static_cast<unsigned short const*>(SidebarDrawer->MidShadeTable)[14];
            // Drawn once, after the second heading: 9 pixels down lies between the headings at 2
            // and the first row at 13.
            SidebarSurface->Draw_Line(Point2D{RadarArea.X, RadarArea.Y + 9},
                                      Point2D{RadarArea.X + RadarArea.Width - 1, RadarArea.Y + 9}, colour);
        }
    }
}
