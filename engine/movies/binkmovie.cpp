// The game's Bink movie player over the port's Bink interface.
#include "movies/binkmovie.h"

#include "files/mixfile.h"
#include "files/rawfile.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "frontend/msgloop.h"
#include "frontend/options.h"
#include "game/init.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/surface.h"
#include "graphics/videomode.h"
#include "input/keyboard.h"
#include "input/recorder.h"
#include "movies/subtitle.h"
#include "mxaudio/audiodsd.h"
#include "sound/audio.h"
#include "winport/bink/bink_player.h"

float BinkVolume = 0.0f;

namespace {

// Escape, released.
constexpr unsigned short ESCAPE_RELEASED = KN_RLSE_BIT | VK_ESCAPE;
// The copy redraws the whole frame, not only what changed.
constexpr uint32_t COPY_ALL = 0x80000000u;

uint32_t Frames_Per_Second(BinkRecord const* movie) {
    // Whole frames only: 30000 / 1001 gives 29. A result of 0 stands for no movie or no usable
    // rate, and callers must test for it before dividing.
    return movie != nullptr && movie->rate_den != 0 ? movie->rate_num / movie->rate_den : 0;
}

// The top-left corner of the main window's client area on the screen.
TPoint2D<int> Screen_Origin() {
    RECT client{0, 0, 0, 0};
    if (MainWindow == nullptr || !GetClientRect(MainWindow, &client)) return {0, 0};
    POINT corner{client.left, client.top};
    if (!ClientToScreen(MainWindow, &corner)) return {0, 0};
    return {int(corner.x), int(corner.y)};
}

} // namespace

BinkHandle::BinkHandle(char const* name) : BinkHandle(name, nullptr) {}

BinkHandle::BinkHandle(char const* name, Surface* surface)
    : NoSkip(false), Movie(nullptr), CopyFlags(0), TargetSurface(surface), DrawRect(0, 0, 0, 0),
      Subtitles(nullptr), TicksPerFrame(0), FileHandle(INVALID_HANDLE_VALUE), IsPlaying(1), FrameReady(0)
#if TV2_EDITION_QM
      ,
      LastFrame(0)
#endif
{
    // A failed open shows only as a null Movie, which callers can detect through Is_Finished
    // returning true.
    Open(name);
}

BinkHandle::~BinkHandle() {
    Close();
}

// The movie is closed before the file handle because a movie from an archive reads through that
// handle. Can be called repeatedly: Open starts with it and the destructor ends with it.
// TargetSurface is not owned and stays set.
void BinkHandle::Close() {
    delete Subtitles;
    Subtitles = nullptr;
    if (Movie != nullptr) BinkClose(Movie);
    Movie = nullptr;
    if (FileHandle != INVALID_HANDLE_VALUE) CloseHandle(FileHandle);
    FileHandle = INVALID_HANDLE_VALUE;
}

bool BinkHandle::Open(char const* name) {
    Close();
#if TV2_EDITION_QM
    LastFrame = 0;
#endif
    // Has to come before BinkOpen, since Bink sets up a movie's sound while opening it.
    if (AudioDeviceAvailable())
        BinkSetSoundSystem(reinterpret_cast<void*>(&BinkOpenDirectSound), GetDirectSoundObject());

    if (name != nullptr) {
        RawFileClass plain(name);
        // A loose file takes precedence over an archive entry of the same name.
        if (plain.Is_Available()) {
            Movie = BinkOpen(name, 0);
        } else {
            MixFileClass* archive = nullptr;
            long offset = 0;
            if (MixFileClass::Offset(name, nullptr, &archive, &offset) && archive != nullptr) {
                FileHandle = CreateFileA(archive->Archive_Name(), GENERIC_READ,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_NORMAL, nullptr);
                if (FileHandle != INVALID_HANDLE_VALUE) {
                    // The movie starts where the handle stands, so the handle is moved to the
                    // entry's offset within the archive first.
                    SetFilePointer(FileHandle, LONG(offset), nullptr, FILE_BEGIN);
                    // With this flag the first argument is a file handle in a pointer's clothing,
                    // not a name. The handle has to stay open as long as the movie, which is why
                    // it is kept in FileHandle.
                    Movie = BinkOpen(reinterpret_cast<char const*>(FileHandle),
                                     tv2port::bink_player::open_from_handle);
                }
            } else {
                // Found nowhere: the player's open names the failure, not an earlier movie's.
                Movie = BinkOpen(name, 0);
            }
        }
    }
    if (Movie == nullptr) {
        Debug_Line("Bink Error: %s\n", BinkGetError());
        return false;
    }

    BinkVolume = Options.VoiceVolume;
    // Bink counts 32768 as full volume, so a setting of 0.5 becomes 16384.
    BinkSetVolume(Movie, int32_t(BinkVolume * 32768.0f));
    uint32_t const fps = Frames_Per_Second(Movie);
    // Subtitle time runs in sixtieths of a second: 15 frames a second give 4 ticks a frame, 25
    // give 2 after rounding down, and more than 60 give 0.
    TicksPerFrame = fps != 0 ? 60 / fps : 0;
    Subtitles = Subtitles_Open(name);

    int const width = int(Movie->width);
    int const height = int(Movie->height);
    TPoint2D<int> corner{0, 0};
    // Only a player without a surface picks one and centres the movie. With a surface already set,
    // the movie sits at its top-left corner until Set_Position moves it.
    if (TargetSurface == nullptr) {
        // With subtitles, picture and text are put together on the hidden surface, and Play then
        // copies the result to the screen. On an 800-wide surface a 640-wide movie starts at (800
        // - 640) / 2 = 80.
        if (Subtitles != nullptr && Subtitles->SubTitles != nullptr && HiddenSurface != nullptr) {
            TargetSurface = HiddenSurface;
            corner = {(TargetSurface->Get_Width() - width) / 2, (TargetSurface->Get_Height() - height) / 2};
        } else {
            TargetSurface = VisibleSurface;
            RECT client{0, 0, 0, 0};
            if (MainWindow != nullptr) GetClientRect(MainWindow, &client);
            corner = {(int(client.right - client.left) - width) / 2,
                      (int(client.bottom - client.top) - height) / 2};
        }
    }
    DrawRect = TargetSurface != nullptr ? Clip(TargetSurface->Get_Rect(), TRect<int>(corner, width, height))
                                        : TRect<int>(0, 0, 0, 0);
    auto* visible = dynamic_cast<DSurface*>(VisibleSurface);
    // The pixel format is taken from the visible surface, even when the frames go to the hidden
    // one.
    CopyFlags = uint32_t(BinkDDSurfaceType(visible != nullptr ? visible->Get_DD_Surface() : nullptr));
    return true;
}

// Cuts the left and top first, then the right and bottom. A frame at (-20, 10) of 800 x 400 on a
// 640 x 480 surface gets x 0 and width 780, which overshoots by 140, leaving (0, 10) with 640 x
// 400.
TRect<int> BinkHandle::Clip(TRect<int> const& s, TRect<int> const& f) {
    TRect<int> const none(0, 0, 0, 0);
    if (s.Width <= 0 || s.Height <= 0 || f.Width <= 0 || f.Height <= 0) return none;
    int const x = f.X > s.X ? f.X : s.X;
    int const y = f.Y > s.Y ? f.Y : s.Y;
    int w = f.Width + (f.X - s.X < 0 ? f.X - s.X : 0);
    int h = f.Height + (f.Y - s.Y < 0 ? f.Y - s.Y : 0);
    if (w < 1 || h < 1) return none;
    int const right = (s.X + s.Width) - (x + w);
    int const bottom = (s.Y + s.Height) - (y + h);
    if (right < 0) w += right;
    if (bottom < 0) h += bottom;
    if (w < 1 || h < 1) return none;
    return {x, y, w, h};
}

void BinkHandle::Set_Position(int x, int y) {
    if (Movie == nullptr || TargetSurface == nullptr) return;
    DrawRect = Clip(TargetSurface->Get_Rect(), TRect<int>(x, y, int(Movie->width), int(Movie->height)));
}

void BinkHandle::Goto_Frame(int frame) {
    if (Movie == nullptr) return;
    BinkGoto(Movie, uint32_t(frame), 1);
#if TV2_EDITION_QM
    // Without this, a jump backwards would look to Is_Finished like the movie starting over.
    LastFrame = 0;
#endif
}

unsigned BinkHandle::Frame_Time() const {
    uint32_t const fps = Frames_Per_Second(Movie);
    // Milliseconds, rounded down: 15 frames a second give 66.
    return fps != 0 ? 1000 / fps : 0;
}

void BinkHandle::Set_Subtitle_Callback(void (*callback)(void*)) {
    if (Subtitles != nullptr) Subtitles->SetCallback(callback);
}

void BinkHandle::Pause(bool pause) {
    if (Movie != nullptr) BinkPause(Movie, pause ? 1 : 0);
}

bool BinkHandle::Is_Finished() const {
    if (Movie == nullptr) return true;
#if TV2_EDITION_QM
    // A frame number below the last one drawn means that the movie has wrapped to its beginning,
    // so it has been played through.
    if (Movie->frame_num < LastFrame) return true;
#endif
    return Movie->frame_num >= Movie->frame_count;
}

bool BinkHandle::Counts(TRect<int> const& rect) const {
    return Subtitles != nullptr && Subtitles->SubTitles != nullptr && rect.Width >= 1 && rect.Height >= 1;
}

TRect<int> BinkHandle::Place_Subtitle(TRect<int> const& r) const {
    // The subtitle surface is treated as a box centred across the movie and resting on its bottom
    // edge; the rectangle keeps its place inside that box.
    return {r.X + DrawRect.X + (DrawRect.Width - MovieSubtitles::TEXT_WIDTH) / 2,
            r.Y + DrawRect.Y + DrawRect.Height - MovieSubtitles::TEXT_HEIGHT, r.Width, r.Height};
}

void BinkHandle::Erase_Subtitle(Surface* surface) {
    // The inner test keeps OldRect from being read when there are no subtitles; an empty rectangle
    // then fails in Counts.
    if (surface != nullptr && Counts(Subtitles != nullptr ? Subtitles->OldRect : TRect<int>()))
        surface->Fill_Rect(Place_Subtitle(Subtitles->OldRect), 0);
}

void BinkHandle::Draw_Subtitle(Surface* surface) {
    if (surface == nullptr || Subtitles == nullptr || Subtitles->TextSurface == nullptr ||
        !Counts(Subtitles->TextRect))
        return;
    surface->Blit_From(Place_Subtitle(Subtitles->TextRect), *Subtitles->TextSurface, Subtitles->TextRect,
                       true, true);
}

void BinkHandle::Copy(Surface* surface, int x, int y, bool changed) {
    if (surface == nullptr) return;
    void* bits = surface->Lock(Point2D{0, 0});
    // Unlock is paired only with a lock that succeeded; a surface that cannot be locked just
    // misses this copy.
    if (bits != nullptr) {
        BinkCopyToBuffer(Movie, bits, surface->Stride(), surface->Get_Height(), x, y,
                         CopyFlags | (changed ? COPY_ALL : 0u));
        surface->Unlock();
    }
}

void BinkHandle::Copy_Frame(Surface* surface, int x, int y, bool all) {
    if (Movie == nullptr) return;
    // The old text goes first, the picture over it and the new text last. In another order the
    // fill would blot out the fresh picture or the picture would cover the text. The movie does
    // not advance here.
    if (all) Erase_Subtitle(surface);
    Copy(surface, x, y, all);
    Draw_Subtitle(surface);
}

void BinkHandle::Redraw_Frame(Surface* surface, int x, int y) {
    Copy_Frame(surface, x, y, true);
}

void BinkHandle::Redraw() {
    TPoint2D<int> origin{0, 0};
    // The visible surface is addressed in screen coordinates, so the window's position is added;
    // the hidden surface starts at its own corner.
    if (TargetSurface != nullptr && TargetSurface == VisibleSurface) origin = Screen_Origin();
    Redraw_Frame(TargetSurface, DrawRect.X + origin.X, DrawRect.Y + origin.Y);
}

bool BinkHandle::Render_Frame() {
    return Draw_Frame(TargetSurface, DrawRect.X, DrawRect.Y);
}

int BinkHandle::Check_Frame_Ready() {
    int const wait = BinkWait(Movie);
    // Remembered so that the next Draw_Frame draws without asking BinkWait again.
    if (wait == 0) FrameReady = 1;
    return wait;
}

void BinkHandle::Volume_Upkeep() {
    // Comparing with the last applied value picks up a change of the setting during playback
    // without setting the volume for each frame.
    if (BinkVolume == Options.VoiceVolume) return;
    BinkVolume = Options.VoiceVolume;
    BinkSetVolume(Movie, int32_t(BinkVolume * 32768.0f));
}

void BinkHandle::Focus_Upkeep() {
    // IsPlaying holds the state last acted on, so pause and resume happen once per change of
    // focus. On return the current frame is redrawn, as the window's contents may have been lost
    // meanwhile.
    if (GameInFocus && IsPlaying == 0) {
        Debug_Line("Resume bink movie\n");
        IsPlaying = 1;
        BinkPause(Movie, 0);
        Redraw();
    } else if (!GameInFocus && IsPlaying == 1) {
        Debug_Line("Pause bink movie\n");
        IsPlaying = 0;
        BinkPause(Movie, 1);
    }
}

void BinkHandle::Update_Focus() {
    if (Movie != nullptr) Focus_Upkeep();
}

// Does not block: false means that no frame was due or no movie is open, true that at least one
// was drawn. The focus upkeep runs before the wait test, so calls must go on during a pause for
// the movie to resume.
bool BinkHandle::Draw_Frame(Surface* surface, int x, int y) {
    if (Movie == nullptr) return false;
    Volume_Upkeep();
    Focus_Upkeep();
    if (FrameReady == 0 && BinkWait(Movie) != 0) return false;
    // When playback is late, the loop draws the overdue frames one after another until Bink asks
    // for a wait. None is left out, because frames build on earlier ones.
    for (;;) {
        BinkDoFrame(Movie);
        FrameReady = 0;
        bool changed = false;
        // At 4 ticks a frame, frame 30 is tick 120, two seconds in. A change of text erases the
        // old one and forces a full copy, since an ordinary copy may leave unchanged parts of the
        // picture alone.
        if (Subtitles != nullptr && Subtitles->Process(Movie->frame_num * TicksPerFrame)) {
            changed = true;
            Erase_Subtitle(surface);
        }
        Copy(surface, x, y, changed);
        Draw_Subtitle(surface);
#if TV2_EDITION_QM
        // Must be noted before BinkNextFrame, which may already wrap the number.
        LastFrame = Movie->frame_num;
#endif
        BinkNextFrame(Movie);
        // Past the last frame there is nothing left to catch up on, however late the clock.
        if (Movie->frame_num > Movie->frame_count || BinkWait(Movie) != 0) return true;
    }
}

void BinkHandle::Play() {
    if (Movie == nullptr) {
        Debug_Line("Bink Error: %s\n", BinkGetError());
        return;
    }
    // Drops keys pressed earlier, so that a stale Escape does not end the movie at once.
    if (Keyboard != nullptr) Keyboard->Clear();
    IsPlaying = 1;
    FrameReady = 0;
    while (!Is_Finished()) {
        ++MessageLoopCount;
        MSG message;
        if (Peek_Windows_Message(&message, nullptr, 0, 0, PM_NOREMOVE)) {
            if (!Get_Windows_Message(&message, nullptr, 0, 0)) break;
            TranslateMessage(&message);
            DispatchMessageA(&message);
            // Waiting messages are all handled before the next frame is drawn, so focus changes
            // arrive in time.
            continue;
        }
        // While paused the loop passes only about 30 times a second, yet keeps calling Draw_Frame,
        // which notices the focus coming back.
        if (IsPlaying == 0) Sleep(33);
        if (TargetSurface != nullptr && TargetSurface == VisibleSurface) {
            TPoint2D<int> const origin = Screen_Origin();
            // Draw_Frame's result is not needed here because it draws straight to the screen; the
            // hidden surface below is copied over only when a new frame was drawn.
            Draw_Frame(TargetSurface, DrawRect.X + origin.X, DrawRect.Y + origin.Y);
        } else if (Draw_Frame(TargetSurface, DrawRect.X, DrawRect.Y) && VisibleSurface != nullptr &&
                   TargetSurface != nullptr) {
            TPoint2D<int> const origin = Screen_Origin();
            VisibleSurface->Blit_From(
                TRect<int>(DrawRect.X + origin.X, DrawRect.Y + origin.Y, DrawRect.Width, DrawRect.Height),
                *TargetSurface, DrawRect, false, true);
        }
        if (Keyboard != nullptr && !NoSkip && Keyboard->Check() != 0) {
            // One key is taken per pass, and any other than Escape is discarded. Ending on the
            // release leaves no release event behind for the next screen.
            if (Keyboard->Get() == ESCAPE_RELEASED) break;
        }
    }
    if (Keyboard != nullptr) Keyboard->Clear();
}

unsigned BinkHandle::Current_Time() const {
    // The same clock that Draw_Frame hands to the subtitles, in sixtieths of a second.
    return Movie != nullptr ? Movie->frame_num * TicksPerFrame : 0;
}
