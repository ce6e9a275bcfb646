// The movie player, as far as the start-up and the window procedure reach it: full-screen movies
// by name and the in-game movie.
#pragma once

#include "foundation/vector.h"
#include "sound/audio.h"

// Plays a full-screen movie found by name; clearing fills the screen black before and after, a
// small movie may be stretched, and Escape ends one that is not unskippable. A movie that cannot be
// found is skipped.
void Play_Movie(char const* name, ThemeType theme, bool clear_after, bool stretch, bool clear_before,
                bool unskippable);

// The movie of a scenario's movie number, full screen, or in the radar window while play goes on
// (paused or not).
void Play_Movie(VQType movie, ThemeType theme, bool clear_after, bool stretch, bool clear_before);
void Play_Ingame_Movie(VQType movie, bool pause);
void Pause_Ingame_Movie(bool pause);
void Stop_Ingame_Movie();

// A playing movie behind one interface, whichever player runs it.
class MovieHandle {
public:
    virtual ~MovieHandle() = default;
    // Shows the next frame when it is due; true when one was drawn.
    virtual bool AdvanceFrame() = 0;
    virtual bool Waiting() = 0;
    virtual void Pause(bool pause) = 0;
    virtual void Stop() = 0;
    // True once the movie has no frames left.
    virtual bool FramesLeft() = 0;
    virtual void SetPosition(int x, int y) = 0;
    virtual void SeekToFrame(int frame) = 0;
    virtual void InitSubtitles(void (*callback)(void*)) = 0;
    virtual int Timing() = 0;
    virtual void Blit() = 0;

    // The scenario is held while this movie plays in the radar.
    bool HoldGame = false;
    int Width = 0;
    int Height = 0;
};

// The in-game movies, oldest first; only the first plays. The list owns its handles.
extern DynamicVectorClass<MovieHandle*> IngameVQ;
// The game's music and sounds give way to an in-game movie and come back after it.
void Pause_Game_Audio();
void Resume_Game_Audio();
// How often the stand-ins above were asked, for the tests of their callers.
extern int GameAudioPauses;
extern int GameAudioResumes;

namespace Game {
// Shows the playing movie's last frame again; false when no movie plays.
bool BlitMovie();
} // namespace Game
