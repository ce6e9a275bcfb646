// The movie front: full-screen movies found by name or number, movies held behind one handle for
// either player (dialog controls, simple plays, the radar's queue), and the game audio around them.
#pragma once

#include "foundation/point.h"
#include "foundation/vector.h"
#include "sound/audio.h"

class Surface;
class VQAClass;
class MovieSubtitles;
class BinkHandle;

// Plays a full-screen movie found by name; clearing fills the screen black before and after, a
// small movie may be stretched, and Escape ends one that is not unskippable. A movie that cannot be
// found is skipped.
void Play_Movie(char const* name, ThemeType theme, bool clear_after, bool stretch, bool clear_before,
                bool unskippable);
void Play_Movie(char const* name, ThemeType theme, bool clear_after, bool stretch, bool clear_before);

// The movie of a scenario's movie number, full screen, or in the radar window while play goes on
// (the scenario held or not).
void Play_Movie(VQType movie, ThemeType theme, bool clear_after, bool stretch, bool clear_before);
void Play_Ingame_Movie(char const* name, bool hold);
void Play_Ingame_Movie(VQType movie, bool hold);
void Pause_Ingame_Movie(bool pause);
void Stop_Ingame_Movie();
bool Has_Ingame_Movies();
// An in-game movie's subtitle line that came due becomes a message of the game.
void Ingame_Movie_Subtitle(void* line);
// Blocking play of a movie of either kind on the hidden surface.
void Play_Movie_Simple(char const* name);

// A playing movie behind one interface, whichever player runs it.
class MovieHandle {
public:
    virtual ~MovieHandle() = default;
    // Shows the next frame when it is due; true when one was drawn.
    virtual bool AdvanceFrame() = 0;
    virtual bool Waiting() = 0;
    virtual void Pause(bool pause) = 0;
    // Plays the movie to its end, blocking.
    virtual void Stop() = 0;
    // True once the movie has no frames left.
    virtual bool FramesLeft() = 0;
    virtual void SetPosition(int x, int y) = 0;
    virtual void SeekToFrame(int frame) = 0;
    virtual void InitSubtitles(void (*callback)(void*)) = 0;
    // Milliseconds a frame.
    virtual int Timing() = 0;
    // Shows the current frame on the screen again.
    virtual void Blit() = 0;

    // The scenario is held while this movie plays in the radar.
    bool HoldGame = false;
    int Width = 0;
    int Height = 0;
};

// A VQA movie bound to the surface it draws into, where it shows on the screen, its loop settings
// and its subtitles.
struct VQHandle {
    VQHandle() = default;
    ~VQHandle();
    VQHandle(VQHandle const&) = delete;
    VQHandle& operator=(VQHandle const&) = delete;

    VQAClass* Player = nullptr;
    Surface* TargetSurface = nullptr;
    // 0 none; 1 the player loops; 2 a seek to StartFrame before every pass.
    int LoopMode = 0;
    int StartFrame = 0;
    int EndFrame = 0;
    int UseFrameRange = 0;
    // 0 and 1 one pass, a negative count until Escape.
    int LoopCount = 1;
    int LoopIndex = 0;
    TRect<int> SourceRect{0, 0, 0, 0};
    // On the screen, from the main window's client corner.
    TRect<int> DestRect{0, 0, 0, 0};
    bool IsOpen = false;
    MovieSubtitles* Subtitles = nullptr;
};

VQHandle* Movie_Create(char const* name, Surface* surface, TRect<int> source, TRect<int> dest, int volume,
                       bool subtitled);
void Movie_Destroy(VQHandle* handle);
void Movie_Play(VQHandle* handle, bool hide_mouse, ThemeType theme, bool ignore_keys);
bool Movie_Advance_Frame(VQHandle* handle, bool& finished);
bool Movie_Is_Playing();
void Movie_Pause(VQHandle* handle);
void Movie_Resume(VQHandle* handle);
void Movie_Update_Visible_Surface();
// The player's callbacks, acting on CurrentVQ.
void* Movie_Lock_Surface();
bool Movie_Unlock_Surface();
void Movie_Blit_To_Screen();
void Movie_Blit_Subtitled();

class VQMovieHandle : public MovieHandle {
public:
    explicit VQMovieHandle(VQHandle* handle);
    ~VQMovieHandle() override;
    bool AdvanceFrame() override;
    bool Waiting() override;
    void Pause(bool pause) override;
    void Stop() override;
    bool FramesLeft() override;
    void SetPosition(int x, int y) override;
    void SeekToFrame(int frame) override;
    void InitSubtitles(void (*callback)(void*)) override;
    int Timing() override;
    void Blit() override;

    VQHandle* Handle;
    bool Finished;
};

class BinkMovieHandle : public MovieHandle {
public:
    explicit BinkMovieHandle(BinkHandle* handle);
    ~BinkMovieHandle() override;
    bool AdvanceFrame() override;
    bool Waiting() override;
    void Pause(bool pause) override;
    void Stop() override;
    bool FramesLeft() override;
    void SetPosition(int x, int y) override;
    void SeekToFrame(int frame) override;
    void InitSubtitles(void (*callback)(void*)) override;
    int Timing() override;
    void Blit() override;

    BinkHandle* Handle;
};

// A handle of the right kind for the movie found by that name, drawn on `surface` (all of it when
// `rect` is null); null when nothing is found or opens.
MovieHandle* OwnerDraw_InitMovieHandle(char const* name, Surface* surface, TRect<int>* rect);

// 1 and the file name found (Bink before VQA; the name's extension ignored), else 0. Every lookup
// marks the movie as seen.
#if TV2_EDITION_QM
int Movie_Find_Movie_File(char const* name, char* found, bool);
#else
int Find_Movie_File(char const* name, char* found, bool);
#endif

// The in-game movies, oldest first; only the first plays. The list owns its handles.
extern DynamicVectorClass<MovieHandle*> IngameVQ;
// The game's music and sounds give way to a movie and come back after it.
void Pause_Game_Audio();
void Resume_Game_Audio();
extern bool MovieAudioSuspended;
// The VQA movie played or stepped right now.
extern VQHandle* CurrentVQ;
// The handle whose blocking play runs.
#if TV2_EDITION_QM
extern MovieHandle* CurrentMovieHandle;
#else
extern MovieHandle* ActiveMovieHandle;
// Mirrors a 256 x 256 table's lower triangle onto its upper one.
void Rebuild_Interpolated_Palette(unsigned char* table);
#endif

namespace Game {
bool IsMoviePlaying();
// Shows the running handle's frame again.
void BlitMovie();
#if TV2_EDITION_QM
void PlayMovie(char const* name, int theme, int clear_after, int stretch, int clear_before, int unskippable);
#endif
} // namespace Game
