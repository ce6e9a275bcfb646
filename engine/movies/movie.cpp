// The movie front: which file a movie name means, full-screen play with the game's audio paused
// around it, blocking plays through a handle, and the radar's queue of in-game movies.
#include "movies/movie.h"

#include <strings.h>

#include <cstdio>
#include <cstring>

#include "display/bkmous.h"
#include "display/display.h"
#include "display/mouse.h"
#include "display/radar.h"
#include "files/hxfile.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/vqopt.h"
#include "frontend/options.h"
#include "game/init.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "input/keyboard.h"
#include "input/msglist.h"
#include "movies/binkmovie.h"
#include "movies/movies.h"
#include "movies/subtitle.h"
#include "movies/vqa.h"
#include "mxaudio/audiodsd.h"
#include "mxaudio/audio.h"
#include "mxaudio/audlib.h"
#include "mxaudio/streamer.h"
#include "session/session.h"
#include "sound/audio.h"
#include "sound/theme.h"
#include "sound/vox.h"
#include "winport/bink/bink_player.h"

#if TV2_EDITION_QM
// Resolves a movie name to a Bink or VQA file and plays it, either blocking or frame by frame
// through a handle. A VQA movie goes through a VQHandle, which is created on a surface, played or
// stepped, destroyed and then deleted. CurrentVQ names the VQA movie being run, and the player's
// lock, unlock and blit callbacks find their surface through it, so only one can run at a time.
// Game audio is suspended under a single flag. The macros let one body serve both editions, whose
// exported names differ.
#define FIND_MOVIE_FILE Movie_Find_Movie_File
#define RUNNING_HANDLE CurrentMovieHandle
#else
#define FIND_MOVIE_FILE Find_Movie_File
#define RUNNING_HANDLE ActiveMovieHandle
#endif

DynamicVectorClass<MovieHandle*> IngameVQ;
bool MovieAudioSuspended = false;
MovieHandle* RUNNING_HANDLE = nullptr;

namespace {

// The names are held in buffers of this size, with room for the extension.
constexpr int NAME_BUFFER = 200;
// The five bytes are the dot, three letters and the terminator, so a base of 195 characters fills
// the buffer exactly.
constexpr int LONGEST_BASE = NAME_BUFFER - 5;

constexpr int NORMAL_LEVEL = 16384;
constexpr int MOVIE_LEVEL = 8192;

bool Is_Bink(char const* found) {
    char const* dot = std::strrchr(found, '.');
    return dot != nullptr && strcasecmp(dot, ".bik") == 0;
}

void Clear_Keys() {
    if (Keyboard != nullptr) Keyboard->Clear();
}

void Hide_Mouse() {
    if (MouseCursor != nullptr) MouseCursor->Hide_Mouse();
}

void Show_Mouse() {
    if (MouseCursor != nullptr) MouseCursor->Show_Mouse();
}

// Works through the hidden surface, so whatever was drawn there is lost as well.
void Blank_Screen() {
    if (HiddenSurface == nullptr) return;
    HiddenSurface->Fill(0);
    Update_Visible_Surface(true, HiddenSurface, nullptr);
}

void Adjust_Groups(int level) {
    if (AudioGroupAttribs1 != nullptr) AudioLevelAdjust(&AudioGroupAttribs1->volume, level);
    if (AudioGroupAttribs2 != nullptr) AudioLevelAdjust(&AudioGroupAttribs2->volume, level);
}

// The channels give way too for a full-screen movie, and the device plays at the movies' format.
void Audio_For_Movie() {
    Pause_Game_Audio();
    Audio_Pause_Channels();
    AudioSetPrimaryFormat(44100, 16, 2);
}

// Undoes Audio_For_Movie in reverse order: the device has its own format back before channels and
// streams run again.
void Audio_After_Movie() {
    AudioSetDeviceFormat();
    Audio_Resume_Channels();
    Resume_Game_Audio();
}

void Play_Bink(char const* found, bool clear_after, bool clear_before, bool unskippable) {
    Debug_Line("Play_Movie() as Bink!\n");
    Hide_Mouse();
    if (clear_before) Blank_Screen();
    {
        // The block bounds the movie's lifetime: it is destroyed only after the audio, the mouse
        // and the redraw flag have been dealt with.
        BinkHandle movie(found);
        if (unskippable) movie.NoSkip = true;
        Audio_For_Movie();
        movie.Play();
        Audio_After_Movie();
        if (clear_after) Blank_Screen();
        Clear_Keys();
        Show_Mouse();
        Map.Flag_To_Redraw(2);
    }
}

void Play_VQA(char const* found, ThemeType theme, bool clear_after, bool stretch, bool clear_before) {
    Clear_Keys();
    // The all-zero rectangles ask for the whole picture, centred on the surface. A VoiceVolume of
    // 0.5 gives int(127.5) = 127.
    VQHandle* handle = Movie_Create(found, AlternateSurface, {0, 0, 0, 0}, {0, 0, 0, 0},
                                    int(Options.VoiceVolume * 255.0), true);
    if (handle == nullptr) return;
    int const w = handle->Player->Get_VQA_Width(), h = handle->Player->Get_VQA_Height();
    // Both sides must be small for a movie to be dropped: 319x199 is, 320x100 still plays. This
    // comes before the mouse, screen and audio are touched, so there is nothing to restore.
    if (w <= 319 && h <= 199) {
        Movie_Destroy(handle);
        delete handle;
        return;
    }
    TRect<int> const& source = handle->SourceRect;
    if (stretch && DSurface::AllowStretchBlits && Options.StretchMovies && source.Width < VisibleRect.Width &&
        source.Height < VisibleRect.Height) {
        int const sw = source.Width, sh = source.Height, vw = VisibleRect.Width, vh = VisibleRect.Height;
        // The width fills the screen and the height keeps the picture's proportions. A 640x400
        // movie on an 800x600 screen becomes 500 high and starts at y = 50. Only DestRect changes,
        // so decoding keeps its size and the blit to the screen does the stretching.
        int const high = int(float(sh) * (float(vw) / float(sw)));
        handle->DestRect = {0, (vh - high) / 2, vw, high};
        Debug_Line("Stretching movie %dx%d -> %dx%d\n", sw, sh, vw, high);
    }
    Hide_Mouse();
    if (clear_before) Blank_Screen();
    Audio_For_Movie();
    Movie_Play(handle, true, theme, false);
    Audio_After_Movie();
    Movie_Destroy(handle);
    delete handle;
    if (clear_after) Blank_Screen();
    Show_Mouse();
    Map.Flag_To_Redraw(2);
    Clear_Keys();
}

} // namespace

// Cuts the name at its first dot and tries each extension on what is left: "intro.avi" looks for
// intro.BIK, then intro.VQA. `found` may be null when only the answer matters; otherwise it needs
// room for NAME_BUFFER characters.
int FIND_MOVIE_FILE(char const* name, char* found, bool) {
    if (name == nullptr) return 0;
    size_t const base = std::strcspn(name, ".");
    // A longer name would leave no room for its extension.
    if (base > size_t(LONGEST_BASE)) return 0;
    char buffer[NAME_BUFFER];
    std::memcpy(buffer, name, base);
    buffer[base] = '\0';
    // Comes before the search, so a movie without a file is unlocked too, while a null or overlong
    // name is not.
    Options.Unlock_Movie(buffer);
    for (char const* extension : {".BIK", ".VQA"}) {
        // Five bytes include the terminator, and the second pass overwrites the first extension in
        // place.
        std::memcpy(buffer + base, extension, 5);
        HXFileClass file(buffer);
        if (file.Is_Available(0)) {
            if (found != nullptr) std::strcpy(found, buffer);
            return 1;
        }
    }
    return 0;
}

void Play_Movie(char const* name, ThemeType theme, bool clear_after, bool stretch, bool clear_before,
                bool unskippable) {
    char found[NAME_BUFFER];
    // The lookup stands first in the condition, so the movie is unlocked even when the session
    // type then stops it from playing.
    if (!FIND_MOVIE_FILE(name, found, true) || Session.Type != GAME_NORMAL) return;
    // Which movie played, and where among the other steps, for a check from outside.
    std::fprintf(stderr, "movies: %s plays\n", found);
    Clear_Keys();
    if (Is_Bink(found)) {
        Play_Bink(found, clear_after, clear_before, unskippable);
    } else {
        Play_VQA(found, theme, clear_after, stretch, clear_before);
    }
}

void Play_Movie(char const* name, ThemeType theme, bool clear_after, bool stretch, bool clear_before) {
    Play_Movie(name, theme, clear_after, stretch, clear_before, true);
}

void Play_Movie(VQType movie, ThemeType, bool clear_after, bool stretch, bool clear_before) {
    // Also catches the -1 that VQ_From_Name gives for a name not listed.
    if (movie < 0 || movie >= Movies.Count()) return;
    // Saved and put back rather than set to true, so a movie started while the flag was off leaves
    // it off.
    bool const tactical = TacticalActive;
    TacticalActive = false;
    Play_Movie(Movies[movie], THEME_NONE, clear_after, stretch, clear_before, false);
    TacticalActive = tactical;
}

void Play_Movie_Simple(char const* name) {
    // Opened before anything else changes, so a movie that fails to open leaves the screen, keys
    // and audio as they were.
    MovieHandle* movie = OwnerDraw_InitMovieHandle(name, HiddenSurface, nullptr);
    if (movie == nullptr) return;
    Blank_Screen();
    Clear_Keys();
    Pause_Game_Audio();
    movie->Stop();
    Resume_Game_Audio();
    Clear_Keys();
    delete movie;
}

// The flag makes pauses not nest: a second call does nothing, and a single resume undoes them all.
// Setting the group levels and suspending the theme therefore happen once per pause.
void Pause_Game_Audio() {
    if (MovieAudioSuspended) return;
    Theme_Suspend();
    AudioStreamerLockAllStreams();
    AudioStreamerPauseAllStreams();
    Adjust_Groups(MOVIE_LEVEL);
    MovieAudioSuspended = true;
}

// Does nothing unless a pause came before, which lets Stop_Ingame_Movie call it unconditionally.
// Streams are unlocked before they are resumed and faded in.
void Resume_Game_Audio() {
    if (!MovieAudioSuspended) return;
    AudioStreamerUnlockAllStreams();
    AudioStreamerResumeAllStreams();
    AudioStreamerFadeInAllStreams();
    Adjust_Groups(NORMAL_LEVEL);
    Theme_Resume();
    MovieAudioSuspended = false;
}

// Nothing plays here. The handle is opened on the sidebar surface, placed, given the caption
// callback and appended to the queue; its frames come from later AdvanceFrame calls. A movie that
// fails to open adds no entry.
void Play_Ingame_Movie(char const* name, bool hold) {
    if (Session.Type != GAME_NORMAL) return;
    MovieHandle* movie = OwnerDraw_InitMovieHandle(name, SidebarSurface, nullptr);
    if (movie == nullptr) return;
    movie->SetPosition(SidebarMovieX - 3, SidebarMovieY - 1);
    movie->InitSubtitles(Ingame_Movie_Subtitle);
    movie->HoldGame = hold;
    IngameVQ.Add(movie);
}

void Play_Ingame_Movie(VQType movie, bool hold) {
    if (movie < 0 || movie >= Movies.Count()) return;
    Play_Ingame_Movie(Movies[movie], hold);
}

// Installed through InitSubtitles, so MovieSubtitles::Process calls it with the SubTitle that came
// due; the cast relies on that type. Duration counts sixtieths of a second: a file value of
// 00:00:02:50 arrives as 150.
void Ingame_Movie_Subtitle(void* line) {
    SubTitle const* subtitle = static_cast<SubTitle const*>(line);
    if (subtitle == nullptr) return;
    Session.Messages.Add_Message(nullptr, 0, subtitle->Caption, 0, 0x4046, int(subtitle->Duration), false);
}

// Deletes the handles before clearing the list, since the list holds bare pointers and clearing
// comes too late to reach them.
void Stop_Ingame_Movie() {
    for (int i = 0; i < IngameVQ.Count(); ++i) delete IngameVQ[i];
    IngameVQ.Clear();
    Resume_Game_Audio();
}

void Pause_Ingame_Movie(bool pause) {
    if (IngameVQ.Count() > 0 && IngameVQ[0] != nullptr) IngameVQ[0]->Pause(pause);
}

bool Has_Ingame_Movies() {
    return IngameVQ.Count() > 0;
}

// CurrentVQ covers VQA movies played or stepped without a MovieHandle, as in Play_VQA; the running
// handle covers a Bink movie in its blocking Stop().
bool Game::IsMoviePlaying() {
    return CurrentVQ != nullptr || RUNNING_HANDLE != nullptr;
}

void Game::BlitMovie() {
    if (RUNNING_HANDLE != nullptr) RUNNING_HANDLE->Blit();
}

#if TV2_EDITION_QM
void Game::PlayMovie(char const* name, int theme, int clear_after, int stretch, int clear_before,
                     int unskippable) {
    Play_Movie(name, ThemeType(theme), clear_after != 0, stretch != 0, clear_before != 0, unskippable != 0);
}
#else
void Rebuild_Interpolated_Palette(unsigned char* table) {
    // The entry for (1, 2), at 258, is copied from (2, 1), at 513. Starting j at i + 1 leaves the
    // diagonal alone and never overwrites a source entry. The table must hold 65,536 bytes.
    for (int i = 0; i < 256; ++i)
        for (int j = i + 1; j < 256; ++j) table[i * 256 + j] = table[j * 256 + i];
}
#endif

// ---- Handles ----

VQHandle* CurrentVQ = nullptr;

// Movie_Destroy nulls both pointers, so after it these deletes do nothing. The failure paths of
// Movie_Create rely on them to free a half-built handle.
VQHandle::~VQHandle() {
    delete Player;
    delete Subtitles;
}

namespace {

// Clipped to 0, 0, width, height; all zeros when nothing of it is left.
TRect<int> Clip_To(TRect<int> rect, int width, int height) {
    if (rect.X < 0) rect.X = 0;
    if (rect.Y < 0) rect.Y = 0;
    // Cuts what sticks out on the right: X 600 with width 100 in a width of 640 leaves 40.
    if (rect.X + rect.Width > width) rect.Width = width - rect.X;
    if (rect.Y + rect.Height > height) rect.Height = height - rect.Y;
    // A rectangle starting past the edge has a negative size by now: X 700 in a width of 640 gives
    // -60.
    if (width < 1 || height < 1 || rect.Width < 1 || rect.Height < 1) return {0, 0, 0, 0};
    return rect;
}

// Moves a rectangle from client to screen coordinates, which the blits to VisibleSurface use.
// Without a window the corner stays 0, 0 and the rectangle is unchanged.
TRect<int> Shown_At(TRect<int> rect) {
    RECT client{};
    POINT corner{0, 0};
    if (MainWindow != nullptr && GetClientRect(MainWindow, &client)) ClientToScreen(MainWindow, &corner);
    rect.X += corner.x;
    rect.Y += corner.y;
    return rect;
}

} // namespace

// Gives null when there is no surface, no file, or the player cannot open it. The caller owns the
// result and ends it with Movie_Destroy followed by delete. The surface is borrowed and must
// outlive the handle's use.
VQHandle* Movie_Create(char const* name, Surface* surface, TRect<int> source, TRect<int> dest, int volume,
                       bool subtitled) {
    VQHandle* handle = new VQHandle;
    HXFileClass file(name);
    if (surface == nullptr || !file.Is_Available(0)) {
        delete handle;
        return nullptr;
    }
    if (!AudioDeviceAvailable()) Set_Option(3);
    // The callbacks take no handle; they work on CurrentVQ, which Movie_Play and
    // Movie_Advance_Frame set. Without subtitles no blit callback is given, so showing the surface
    // is left to others.
    handle->Player = new VQAClass(name, Get_Option(0), Movie_Lock_Surface, Movie_Unlock_Surface,
                                  subtitled ? Movie_Blit_Subtitled : nullptr, -1, -1);
    handle->Player->Set_VQA_Volume(volume);
    if (!handle->Player->Open_And_Load_Buffers()) {
        delete handle;
        return nullptr;
    }
    int const w = handle->Player->Get_VQA_Width(), h = handle->Player->Get_VQA_Height();
    int const mode = handle->Player->Get_Desired_Color_Mode();
    if (source.X == 0 && source.Y == 0 && source.Width == 0 && source.Height == 0) source = {0, 0, w, h};
    handle->SourceRect = Clip_To(source, w, h);
    int const sw = surface->Get_Width(), sh = surface->Get_Height();
    // Centres the picture by default: 320x200 on a 640x480 surface lands at 160, 140. Source is
    // clipped to the movie's size, dest to the surface's.
    if (dest.X == 0 && dest.Y == 0 && dest.Width == 0 && dest.Height == 0)
        dest = {(sw - w) / 2, (sh - h) / 2, w, h};
    handle->DestRect = Clip_To(dest, sw, sh);
    if (mode == 4 || mode == 1) handle->Player->Set_Primary_Color_Mode(DSurface::Get_Primary_Color_Mode());
    handle->TargetSurface = surface;
    // The draw buffer's width is counted in pixels: a stride of 1,280 bytes at 2 bytes each is
    // 640. The fallback to 1 prevents a division by zero.
    int const pixel = surface->Bytes_Per_Pixel() > 0 ? surface->Bytes_Per_Pixel() : 1;
    handle->Player->Set_Draw_Buffer(nullptr, surface->Stride() / pixel, sh, 0, 0);
    handle->Subtitles = Subtitles_Open(name);
    // The player shares this pointer; the handle remains the one that frees it here.
    if (handle->Subtitles != nullptr) handle->Player->Subtitles = handle->Subtitles;
    handle->IsOpen = true;
    return handle;
}

// Closes the player before deleting it and nulls what it frees, so a second call is harmless. The
// VQHandle itself is left for the caller to delete.
void Movie_Destroy(VQHandle* handle) {
    if (handle == nullptr) return;
    if (handle->Player != nullptr) {
        handle->Player->Close_And_Free_VQA();
        delete handle->Player;
        handle->Player = nullptr;
    }
    delete handle->Subtitles;
    handle->Subtitles = nullptr;
    handle->IsOpen = false;
}

// Blocks until the passes are done or the player reports an escape. It refuses to start while
// CurrentVQ is set, because the callbacks could then draw to the wrong movie's surface.
void Movie_Play(VQHandle* handle, bool hide_mouse, ThemeType theme, bool ignore_keys) {
    if (CurrentVQ != nullptr || handle == nullptr || handle->Player == nullptr) return;
    handle->IsOpen = true;
    CurrentVQ = handle;
    VQAClass& player = *handle->Player;
    int start = 0, end = -1, count = 0;
    // Without this option the handle's loop fields are ignored and the movie gets a single pass,
    // with count 0 and end -1.
    if (Get_Option(2)) {
        start = handle->StartFrame;
        end = handle->EndFrame < 0 ? -1 : handle->EndFrame;
        count = handle->LoopCount;
        if (handle->LoopMode == 1) {
            if (handle->UseFrameRange != 0) {
                player.Set_Loop(start, end, count);
            } else {
                player.Set_Loop(handle->LoopIndex, count);
            }
        }
    }
    if (hide_mouse) Hide_Mouse();
    if (theme != THEME_NONE) Theme.Queue_Song(theme);
    for (;;) {
        if (handle->LoopMode == 2 || start != 0) player.Seek_To_Frame(start);
        bool const escaped = player.Play_VQA(end, ignore_keys);
        // Done before the escape test, so the player is reset whichever way the pass ended.
        player.Reset_VQA();
        if (escaped) break;
        // The player ran the loops itself.
        if (handle->LoopMode == 1) count = 0;
        // A count of 3 falls to 2, 1 and 0, giving three passes. A negative count is neither
        // lowered nor equal to 0, so only an escape ends the loop.
        if (count > 0) --count;
        if (count == 0) break;
    }
    if (hide_mouse) Show_Mouse();
    CurrentVQ = nullptr;
}

// Claims CurrentVQ just for this step, so several open handles can take turns. When another movie
// holds it, nothing is drawn and `finished` keeps its value.
bool Movie_Advance_Frame(VQHandle* handle, bool& finished) {
    if (CurrentVQ != nullptr || handle == nullptr || handle->Player == nullptr) return false;
    CurrentVQ = handle;
    bool const drawn = handle->Player->Advance_Frame(finished);
    CurrentVQ = nullptr;
    return drawn;
}

bool Movie_Is_Playing() {
    return CurrentVQ != nullptr;
}

void Movie_Pause(VQHandle* handle) {
    if (handle != nullptr && handle->Player != nullptr) handle->Player->Pause_VQA();
}

void Movie_Resume(VQHandle* handle) {
    if (handle != nullptr && handle->Player != nullptr) handle->Player->Resume_VQA();
}

void Movie_Update_Visible_Surface() {
    if (CurrentVQ == nullptr) return;
    if (AlternateSurface != nullptr) {
        AlternateSurface->Fill(0);
        Update_Visible_Surface(false, AlternateSurface, nullptr);
    }
    Movie_Blit_To_Screen();
}

void* Movie_Lock_Surface() {
    VQHandle* handle = CurrentVQ;
    if (handle == nullptr || handle->TargetSurface == nullptr) return nullptr;
    Surface& surface = *handle->TargetSurface;
    void* memory = surface.Lock({0, 0});
    int const pixel = surface.Bytes_Per_Pixel() > 0 ? surface.Bytes_Per_Pixel() : 1;
    // Set again at each lock because Movie_Create starts with offset 0, 0: this is how a place
    // given later by SetPosition reaches the decoder.
    if (handle->Player != nullptr)
        handle->Player->Set_Draw_Buffer(nullptr, surface.Stride() / pixel, surface.Get_Height(),
                                        handle->SourceRect.X, handle->SourceRect.Y);
    return memory;
}

bool Movie_Unlock_Surface() {
    VQHandle* handle = CurrentVQ;
    if (handle == nullptr || handle->TargetSurface == nullptr) return false;
    return handle->TargetSurface->Unlock();
}

void Movie_Blit_To_Screen() {
    VQHandle* handle = CurrentVQ;
    if (Get_Option(15) || handle == nullptr || handle->TargetSurface == nullptr || VisibleSurface == nullptr)
        return;
    VisibleSurface->Blit_From(Shown_At(handle->DestRect), *handle->TargetSurface, handle->SourceRect, false,
                              true);
}

// Builds the shown picture on the hidden surface: the frame first, the captions over it, then one
// blit to the screen. The text never touches the target surface, so the decoder's own picture
// stays free of it.
void Movie_Blit_Subtitled() {
    VQHandle* handle = CurrentVQ;
    if (Get_Option(15) || handle == nullptr || handle->TargetSurface == nullptr || HiddenSurface == nullptr)
        return;
    HiddenSurface->Blit_From(handle->SourceRect, *handle->TargetSurface, handle->SourceRect, false, true);
    MovieSubtitles const* subtitles = handle->Subtitles;
    // Subtitles_Open returns an object even for a movie without captions, so the list and the text
    // surface need their own checks.
    if (subtitles != nullptr && subtitles->SubTitles != nullptr && subtitles->TextSurface != nullptr) {
        Surface& text = *subtitles->TextSurface;
        // The text surface sits centred at the bottom: 600x100 on a 640x480 hidden surface goes to
        // 20, 380.
        int const w = text.Get_Width(), h = text.Get_Height();
        HiddenSurface->Blit_From(
            {(HiddenSurface->Get_Width() - w) / 2, HiddenSurface->Get_Height() - h, w, h}, text, {0, 0, w, h},
            true, true);
    }
    if (VisibleSurface != nullptr)
        VisibleSurface->Blit_From(Shown_At(handle->DestRect), *HiddenSurface, handle->SourceRect, false,
                                  true);
}

// Takes ownership of the handle. A null one is accepted and leaves Width and Height at 0.
VQMovieHandle::VQMovieHandle(VQHandle* handle) : Handle(handle), Finished(false) {
    if (Handle != nullptr && Handle->Player != nullptr) {
        Width = Handle->Player->Get_VQA_Width();
        Height = Handle->Player->Get_VQA_Height();
    }
}

VQMovieHandle::~VQMovieHandle() {
    Movie_Destroy(Handle);
    delete Handle;
}

// Reports false without stepping while the movie is paused, closed, or another VQA movie holds
// CurrentVQ.
bool VQMovieHandle::AdvanceFrame() {
    if (Handle == nullptr || Handle->Player == nullptr || Handle->Player->Paused || !Handle->IsOpen ||
        CurrentVQ != nullptr)
        return false;
    return Movie_Advance_Frame(Handle, Finished);
}

bool VQMovieHandle::Waiting() {
    return false;
}

void VQMovieHandle::Pause(bool pause) {
    if (pause) {
        Movie_Pause(Handle);
    } else {
        Movie_Resume(Handle);
    }
}

// The running handle is set for the length of the blocking play, so that Game::BlitMovie, called
// meanwhile, can redraw this movie.
void VQMovieHandle::Stop() {
    RUNNING_HANDLE = this;
    Movie_Play(Handle, true, THEME_NONE, false);
    RUNNING_HANDLE = nullptr;
}

// Finished is filled in by AdvanceFrame through Movie_Advance_Frame; the blocking Stop() does not
// touch it.
bool VQMovieHandle::FramesLeft() {
    return Finished;
}

// SourceRect's corner is also the drawing offset on the surface, so both rectangles move together
// and the picture is copied to the matching place on the screen, unscaled. This replaces the
// placement chosen by Movie_Create.
void VQMovieHandle::SetPosition(int x, int y) {
    if (Handle == nullptr) return;
    Handle->SourceRect.X = x;
    Handle->SourceRect.Y = y;
    Handle->DestRect = Handle->SourceRect;
}

void VQMovieHandle::SeekToFrame(int frame) {
    if (Handle == nullptr || Handle->Player == nullptr) return;
    Handle->Player->Reset_VQA();
    Handle->Player->Seek_To_Frame(frame);
}

// With a callback set, MovieSubtitles::Process hands it each due caption instead of drawing the
// text.
void VQMovieHandle::InitSubtitles(void (*callback)(void*)) {
    if (Handle != nullptr && Handle->Subtitles != nullptr) Handle->Subtitles->Callback = callback;
}

// A fixed step, about 30 frames a second, not read from the file.
int VQMovieHandle::Timing() {
    return 33;
}

void VQMovieHandle::Blit() {
    Movie_Update_Visible_Surface();
}

// Takes ownership of the handle. The methods that forward to it need it non-null, which
// OwnerDraw_InitMovieHandle ensures by building this object only around an opened movie.
BinkMovieHandle::BinkMovieHandle(BinkHandle* handle) : Handle(handle) {
    if (Handle != nullptr && Handle->Movie != nullptr) {
        Width = int(Handle->Movie->width);
        Height = int(Handle->Movie->height);
    }
}

BinkMovieHandle::~BinkMovieHandle() {
    delete Handle;
}

bool BinkMovieHandle::AdvanceFrame() {
    return Handle->Render_Frame();
}

bool BinkMovieHandle::Waiting() {
    return Handle->Check_Frame_Ready() != 0;
}

void BinkMovieHandle::Pause(bool pause) {
    Handle->Pause(pause);
}

void BinkMovieHandle::Stop() {
    RUNNING_HANDLE = this;
    Handle->Play();
    RUNNING_HANDLE = nullptr;
}

bool BinkMovieHandle::FramesLeft() {
    return Handle->Is_Finished();
}

void BinkMovieHandle::SetPosition(int x, int y) {
    Handle->Set_Position(x, y);
}

void BinkMovieHandle::SeekToFrame(int frame) {
    Handle->Goto_Frame(frame);
}

void BinkMovieHandle::InitSubtitles(void (*callback)(void*)) {
    Handle->Set_Subtitle_Callback(callback);
}

int BinkMovieHandle::Timing() {
    return int(Handle->Frame_Time());
}

void BinkMovieHandle::Blit() {
    Handle->Redraw();
}

MovieHandle* OwnerDraw_InitMovieHandle(char const* name, Surface* surface, TRect<int>* rect) {
    char found[NAME_BUFFER];
    // A null surface ends the test before the lookup, so the movie is not unlocked in that case.
    if (surface == nullptr || !FIND_MOVIE_FILE(name, found, true)) return nullptr;
    TRect<int> const area = rect != nullptr ? *rect : surface->Get_Rect();
    if (Is_Bink(found)) {
        Debug_Line("Play_Movie() as Bink!\n");
        BinkHandle* movie = new BinkHandle(found, surface);
        // The constructor has no result to return, so a failed opening shows as a null Movie, and
        // the wrapper must be deleted here.
        if (movie->Movie == nullptr) {
            delete movie;
            return nullptr;
        }
        return new BinkMovieHandle(movie);
    }
    VQHandle* movie = Movie_Create(found, surface, {0, 0, 0, 0}, area, 255, false);
    if (movie == nullptr) return nullptr;
    return new VQMovieHandle(movie);
}
