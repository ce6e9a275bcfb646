// The button strip of a framed dialog sliding in as it first paints and out as it closes, drawn
// slot by slot off screen and copied to the screen each frame while the real buttons keep still.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "display/bkmous.h"
#include "foundation/globals.h"
#include "frontend/windlg.h"
#include "game/init.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/shape.h"
#include "graphics/videomode.h"
#include "ownerdraw/classify.h"
#include "ownerdraw/dialogs.h"
#include "ownerdraw/layout.h"
#include "ownerdraw/odmessages.h"
#include "ownerdraw/odproc.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/stand_ins.h"
#include "rules/rules.h"
#include "session/session.h"
#include "sound/audio.h"
#include "sound/voc.h"

namespace {

// Runs a slide as one blocking loop in which each piece's step is worked out from the frame
// number, and the step picks the shape frame to draw. Play_Dialog_Move_In calls that loop
// directly. WS_Save_Dialog_Values instead sets SlidePending and handles messages until
// Slide_Pending_Dialog has run the slide and cleared the flag. Both entry points suppress the
// painting of the covered controls meanwhile and put the dialog's enabled state back afterwards.
// The shared state sits in the window's WinData record, which is looked up again after messages
// have run because the record may be gone by then.
constexpr int TITLE_MOVIE = 1818;
constexpr DWORD SLIDE_OUT_WAIT_MS = 5000;
constexpr DWORD FRAME_MS = 30;
constexpr int PAN_CENTRE = 8192;

// A negative index means no sound; callers pass -1 when Rule is null.
void Play_Rule_Sound(int index) {
    if (index >= 0) VocClass::PlayGlobal(index, 1.0f, PAN_CENTRE, nullptr);
}

// The gate for both directions: when it fails, neither entry point changes anything and both
// return false.
bool Qualifies(HWND dialog) {
    if (Session.Is_In_Game()) return false;
    OwnerDraw::WinData const* data = OwnerDraw::Find_Data(dialog);
    return data != nullptr && data->SlideEnabled && data->ArtKind == 1 && IsWindowVisible(dialog);
}

enum class Phase { Waiting, Moving, Done };
// Steps 0 to 5 move, so a movement lasts six frames; a negative step is still waiting its turn and
// 6 or more has finished.
Phase Phase_Of(int step) {
    return step < 0 ? Phase::Waiting : step <= 5 ? Phase::Moving : Phase::Done;
}

// The strip button's frame at its step; the back button shares them.
int Button_Frame(int step, bool opening) {
    // Opening runs frames 10 down to 5 and then rests on 1; closing rests on 1, runs 5 up to 10
    // and stays on 10.
    switch (Phase_Of(step)) {
    case Phase::Waiting:
        return opening ? 10 : 1;
    case Phase::Moving:
        return opening ? 10 - step : 5 + step;
    default:
        return opening ? 1 : 10;
    }
}

// A slot without a button uses frames 11 to 16 of the same shape for its movement, 16 down to 11
// when opening and upward when closing, with 0 and 10 as the resting frames.
int Empty_Frame(int step, bool opening) {
    switch (Phase_Of(step)) {
    case Phase::Waiting:
        return opening ? 10 : 0;
    case Phase::Moving:
        return opening ? 16 - step : 11 + step;
    default:
        return opening ? 0 : 10;
    }
}

struct Painter {
    int Step;
    TRect<int> Clip;
    void operator()(OwnerDraw::SlidePieceKind kind, int slot, ShapeSet const* shape, int frame, Point2D where,
                    ConvertClass* drawer) const {
        // The hook is told of the piece before the surface and art are tested, so it sees the
        // whole sequence even where nothing can be drawn.
        if (OwnerDraw::Slide_Piece_Seam != nullptr)
            OwnerDraw::Slide_Piece_Seam(OwnerDraw::SlidePiece{Step, kind, slot, shape, frame, where});
        if (AlternateSurface == nullptr || drawer == nullptr || shape == nullptr) return;
        Draw_Shape(*AlternateSurface, *drawer, shape, frame, where, Clip, ShapeFlags_Type(1024), nullptr, 0,
                   ZGRADIENT_0, 1000);
    }
};

void Sleep_Frame(DWORD milliseconds) {
    Sleep(milliseconds);
}

DWORD Tick_Clock() {
    return GetTickCount();
}

} // namespace

namespace OwnerDraw {

void (*Slide_Piece_Seam)(SlidePiece const&) = nullptr;
// The clock and the pause are reached through pointers, so both can be replaced; a replacement
// clock has to count milliseconds, as the wait in WS_Save_Dialog_Values compares it with
// SLIDE_OUT_WAIT_MS.
DWORD (*Dialog_Clock)() = Tick_Clock;
void (*Slide_Pause)(DWORD) = Sleep_Frame;

// Blocks until the last frame is shown, then sends the dialog a message that the slide is done.
// The record's flags are copied before the loop, so the frames don't depend on the record staying
// alive.
void Slide_Dialog(HWND dialog, bool opening) {
    WinData const* data = Find_Data(dialog);
    bool const chat = data != nullptr && data->ChatDialog;
    bool const lobby_frame = data != nullptr && data->LobbyFrame;
    bool const lobby_art = data != nullptr && data->LobbyArt;
    TRect<int> const clip = AlternateSurface != nullptr ? AlternateSurface->Get_Rect() : TRect<int>{};

    RECT surface_rect{};
    OwnerDraw_GetRectangle(dialog, &surface_rect);
    RECT window_rect{};
    GetWindowRect(dialog, &window_rect);
    // The strip rectangles are in surface coordinates; adding this offset gives the screen
    // position. With a surface left of 0 and a window left of 100, a piece at X 650 is copied to X
    // 750.
    int const dx = window_rect.left - surface_rect.left;
    int const dy = window_rect.top - surface_rect.top;

    int const n = SlideButtonCount > 0 ? SlideButtonCount : 0;
    // The strip rectangles are read without a null test, so they must point at real rectangles
    // before a slide starts; only Button_Strip_Bottom may be null.
    int const pitch = SlideButtonRect->Height;
    TRect<int> copied =
        lobby_art ? TRect<int>{SlideWarningRect->X, SlideWarningRect->Y, SlideWarningRect->Width,
                               n * pitch + SlideButtonRect->Y}
                  : TRect<int>{SlideButtonRect->X, SlideButtonRect->Y, SlideButtonRect->Width, n * pitch};
    TRect<int> const copied_screen{copied.X + dx, copied.Y + dy, copied.Width, copied.Height};
    TRect<int> const back_screen{DialogBackRect->X + dx, DialogBackRect->Y + dy, DialogBackRect->Width,
                                 DialogBackRect->Height};

    // The callbacks count into globals, so each counter is cleared before its enumeration.
    Visible_Free_Buttons = 0;
    EnumChildWindows(dialog, Count_Visible_Free_Buttons, 0);
    Visible_Default_Buttons = 0;
    EnumChildWindows(dialog, Count_Visible_Default_Buttons, 0);
    int const back_buttons = Visible_Default_Buttons;
    // Buttons beyond the strip's slots (less the back slot) are not drawn: the rest keep their
    // places.
    int const back_slot = back_buttons > 0 ? 1 : 0;
    int const room = n - back_slot > 0 ? n - back_slot : 0;
    // With five slots and one back button the room is 4, so six free buttons give four drawn ones.
    int const strip_buttons = Visible_Free_Buttons < room ? Visible_Free_Buttons : room;
    // A back button with no slots starts with the first frame.
    int const back_start = n;
    int const top_start = n + 3;
    // The top piece starts at n + 3 and needs six frames, which sets the length: with n = 4 it
    // moves in frames 7 to 12 of 13.
    int const frames = n + 9;

    int const strip_x = SlideButtonRect->X;
    int const strip_y = SlideButtonRect->Y + (lobby_frame ? pitch : 0);
    Point2D const mp_at{SlideMPButtonRect->X, SlideMPButtonRect->Y};
    Point2D const warning_at{SlideWarningRect->X, SlideWarningRect->Y};
    Point2D const top_at{SlideTopRect->X, SlideTopRect->Y};

    for (int i = 0; i < frames; ++i) {
        Painter const draw{i, clip};
        int const mp_step = i;
        // When closing, the finished button is painted before the lobby art, so that art lies over
        // it; the other cases are painted after the art, further down.
        if (lobby_frame && !opening && Phase_Of(mp_step) == Phase::Done)
            draw(SLIDE_MP_BUTTON, 0, ArtSlideMPButton, 6, mp_at, Get_Drawer());
        if (lobby_art) {
            int const s = i - top_start;
            switch (Phase_Of(s)) {
            case Phase::Waiting:
                draw(SLIDE_TOP, 0, ArtSlideTop, opening ? 0 : 1, warning_at, Get_Drawer());
                break;
            case Phase::Moving:
                draw(SLIDE_TOP, 0, ArtSlideTop, 1, top_at, Get_Drawer());
                draw(SLIDE_WARNING, 0, ArtSlideWarning, opening ? 5 - s : s, warning_at, Get_Drawer());
                break;
            case Phase::Done:
                draw(SLIDE_TOP, 0, ArtSlideTop, opening ? 1 : 0, warning_at, Get_Drawer());
                break;
            }
        }
        if (lobby_frame) {
            if (Phase_Of(mp_step) == Phase::Moving)
                draw(SLIDE_MP_BUTTON, 0, ArtSlideMPButton, opening ? 6 - mp_step : 1 + mp_step, mp_at,
                     Get_Drawer());
            else if (Phase_Of(mp_step) == Phase::Done && opening)
                draw(SLIDE_MP_BUTTON, 0, ArtSlideMPButton, 0, mp_at, Get_Drawer());
        }
        int slot = 0;
        for (; slot < strip_buttons; ++slot) {
            // Each slot starts one frame after the one above: slot 2 waits through frame 2, moves
            // in frames 3 to 8 and rests from frame 9.
            draw(SLIDE_STRIP, slot, SmallButtonAnimShape, Button_Frame(i - (slot + 1), opening),
                 Point2D{strip_x, strip_y + slot * pitch}, GetSmallButtonAnimConvert());
        }
        // Carries on from the slot where the buttons stopped and leaves the last slot free when
        // there is a back button.
        for (; slot < n - back_slot; ++slot) {
            draw(SLIDE_EMPTY, slot, SmallButtonAnimShape, Empty_Frame(i - (slot + 1), opening),
                 Point2D{strip_x, strip_y + slot * pitch}, GetSmallButtonAnimConvert());
        }
        if (back_buttons > 0) {
            int const bottom = Button_Strip_Bottom != nullptr ? Button_Strip_Bottom->Y : 0;
            // Placed from the strip's foot and not from its slot number, but moving in step with
            // the last slot, since slot n - 1 also starts at frame n.
            draw(SLIDE_BACK, n > 0 ? n - 1 : 0, SmallButtonAnimShape, Button_Frame(i - back_start, opening),
                 Point2D{strip_x, bottom - pitch}, GetSmallButtonAnimConvert());
        }
        if (chat) {
            int const s = i;
            Phase const phase = Phase_Of(s);
            // The 80 pixel shift holds while the piece moves and after it has opened; once closed,
            // the backdrop is drawn at the unshifted place.
            bool const shifted = VideoModeWidth >= Base_Screen_Width &&
                                 (phase == Phase::Moving || (phase == Phase::Done && opening));
            Point2D const at{DialogBackRect->X + (shifted ? 80 : 0), DialogBackRect->Y};
            if (phase == Phase::Moving)
                draw(SLIDE_CHAT, 0, ArtScoreTop, opening ? 5 - s : s, at, Get_Chat_Art());
            else if (phase == Phase::Done)
                draw(SLIDE_CHAT, 0, opening ? ArtScoreTop : Art_Chat_Back, 0, at, Get_Chat_Art());
        }
        if (VisibleSurface != nullptr && AlternateSurface != nullptr) {
            VisibleSurface->Blit_From(copied_screen, *AlternateSurface, copied, false, false);
            // The chat art lies in its own rectangle, which the strip's copy isn't meant to cover,
            // so it needs a second copy.
            if (chat) VisibleSurface->Blit_From(back_screen, *AlternateSurface, *DialogBackRect, false, false);
        }
        // Sound is serviced here on each frame because the loop holds the thread: nine slots make
        // 18 frames of 30 ms, over half a second.
        Audio_Update();
        Slide_Pause(FRAME_MS);
    }
    static bool const logged = std::getenv("TV2_NATIVE_DIALOG_LOG") != nullptr;
    if (logged)
        std::fprintf(stderr, "dialogs: #%d slid %s (%d frames)\n", Dialog_ID_Of_Window(dialog),
                     opening ? "in" : "out", frames);
    if (opening) {
        Play_Rule_Sound(Rule != nullptr ? Rule->ShellButtonSlideSound : -1);
        // Shows the cursor repeatedly until its state is back to 0, undoing nested hides.
        if (MouseCursor != nullptr) {
            while (MouseCursor->Get_Mouse_State() != 0) MouseCursor->Show_Mouse();
        }
        SendMessageA(dialog, ODM_SLIDEINDONE, 0, 0);
    } else {
        SendMessageA(dialog, ODM_SLIDEOUTDONE, 0, 0);
    }
}

bool Play_Dialog_Move_In(HWND dialog) {
    if (!Qualifies(dialog)) return false;
    Play_Rule_Sound(Rule != nullptr ? Rule->GUIMoveInSound : -1);
    // The earlier state is kept so that a dialog that was already disabled stays disabled after
    // the slide.
    bool const enabled = IsWindowEnabled(dialog);
    EnableWindow(dialog, FALSE);
    Enable_Animated_Controls(dialog);
    Slide_Dialog(dialog, true);
    Disable_Animated_Controls(dialog);
    EnableWindow(dialog, enabled);
    InvalidateRect(dialog, nullptr, FALSE);
    return true;
}

// Despite its name it saves no values: it asks for the slide out and waits for it. It returns true
// however the wait ends, whether by the slide, a lost record, the message handler or the time
// limit.
bool WS_Save_Dialog_Values(HWND dialog) {
    if (!Qualifies(dialog)) return false;
    Play_Rule_Sound(Rule != nullptr ? Rule->GUIMoveOutSound : -1);
    bool const enabled = IsWindowEnabled(dialog);
    EnableWindow(dialog, FALSE);
    Enable_Animated_Controls(dialog);
    // Must be set before messages are handled, because Slide_Pending_Dialog does nothing without
    // it.
    if (WinData* data = Find_Data(dialog)) data->SlidePending = true;
    InvalidateRect(dialog, nullptr, FALSE);
    DWORD const start = Dialog_Clock();
    for (;;) {
        if (Dialog_Message_Handler()) break;
        // Looked up on each pass, since the messages just handled may have destroyed the dialog.
        WinData const* data = Find_Data(dialog);
        if (data == nullptr || !data->SlidePending) break;
        // Unsigned subtraction keeps the elapsed time right when the tick count wraps: from
        // 0xFFFFFF00 to 0x100 is 512 ms.
        if (Dialog_Clock() - start > SLIDE_OUT_WAIT_MS) break;
    }
    Disable_Animated_Controls(dialog);
    EnableWindow(dialog, enabled);
    return true;
}

// A nonzero flag stops the covered controls from painting and 0 lets them paint again, so "enable"
// here means suppress. Returning 1 keeps the enumeration going past controls that have no record
// or aren't covered.
BOOL CALLBACK Enable_Animated_Control(HWND control, LPARAM flag) {
    WinData* data = Find_Data(control);
    if (data == nullptr) return 1;
    HWND const dialog = GetParent(control);
    int const d = Dialog_ID_Of_Window(dialog);
    int const id = GetDlgCtrlID(control);
    bool covered = id == 32606 || Is_Tested_Control(dialog, control) || (id == 1685 && Kind_Test(d)) ||
                   (id == 1820 && Is_Sidebar_Dialog(d)) || (id == 1835 && (d == 259 || d == 3015));
    if (!covered && id == 1128) {
        for (int thumbnail : {
                 107, 188, 189, 194, 201, 258, 261, 275
#if TV2_EDITION_QM
                     ,
                     3014
#endif
             }) {
            if (d == thumbnail) covered = true;
        }
    }
    if (!covered && Is_Plain_Control(control) &&
        (Is_Owner_Tested_Control(dialog, control) || Is_Default_Button(dialog, control)))
        covered = true;
    if (covered) data->PaintSuppressed = flag != 0;
    return 1;
}

void Enable_Animated_Controls(HWND dialog) {
    EnumChildWindows(dialog, Enable_Animated_Control, 1);
}

void Disable_Animated_Controls(HWND dialog) {
    EnumChildWindows(dialog, Enable_Animated_Control, 0);
}

// Changes only whether the control paints; the window's own enabled state is untouched.
void Set_Control_Disabled(HWND control, bool disabled) {
    if (WinData* data = Find_Data(control)) data->PaintSuppressed = disabled;
}

bool Is_Control_Disabled(HWND control) {
    WinData const* data = Find_Data(control);
    return data != nullptr && data->PaintSuppressed;
}

// Hides nothing: it sets the SlideEnabled flag that Qualifies asks for, so the dialog may slide.
void Set_Dialog_Hidden(HWND dialog) {
    if (WinData* data = Find_Data(dialog)) data->SlideEnabled = true;
}
void Clear_Dialog_Hidden(HWND dialog) {
    if (WinData* data = Find_Data(dialog)) data->SlideEnabled = false;
}
void Set_Dialog_Waiting(HWND dialog) {
    if (WinData* data = Find_Data(dialog)) data->Waiting = true;
}
void Clear_Dialog_Waiting(HWND dialog) {
    if (WinData* data = Find_Data(dialog)) data->Waiting = false;
}

} // namespace OwnerDraw

void Slide_Pending_Dialog(HWND dialog) {
    OwnerDraw::WinData* data = OwnerDraw::Find_Data(dialog);
    if (data == nullptr || !data->SlidePending) return;
    // The movie is stopped first so that it doesn't play on during the slide.
    if (HWND const movie = GetDlgItem(dialog, TITLE_MOVIE)) SendMessageA(movie, ODM_STOPMOVIE, 0, 0);
    OwnerDraw::Slide_Dialog(dialog, false);
    // The slide's own messages may have ended the dialog's record.
    if ((data = OwnerDraw::Find_Data(dialog)) != nullptr) data->SlidePending = false;
}

// The width of the screen the shell's art is drawn for.
int Base_Screen_Width = 800;
