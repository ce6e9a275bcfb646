// The game's Bink movie player: a movie opened as a plain file or an archive entry, centred and
// clipped on its surface, paced by the player's clock, with subtitles, voice volume and a pause
// while the game window has no focus.
#pragma once

#include <windows.h>

#include <cstdint>

#include "foundation/point.h"

struct BinkRecord;
class MovieSubtitles;
class Surface;

class BinkHandle {
public:
    explicit BinkHandle(char const* name);
    BinkHandle(char const* name, Surface* surface);
    ~BinkHandle();
    BinkHandle(BinkHandle const&) = delete;
    BinkHandle& operator=(BinkHandle const&) = delete;

    bool Open(char const* name);
    void Close();
    void Set_Position(int x, int y);
    void Goto_Frame(int frame);
    unsigned Frame_Time() const;
    void Set_Subtitle_Callback(void (*callback)(void*));
    void Pause(bool pause);
    bool Is_Finished() const;
    void Play();
    bool Draw_Frame(Surface* surface, int x, int y);
    void Copy_Frame(Surface* surface, int x, int y, bool all);
    void Redraw_Frame(Surface* surface, int x, int y);
    void Redraw();
    bool Render_Frame();
    int Check_Frame_Ready();
    void Update_Focus();
    void Erase_Subtitle(Surface* surface);
    void Draw_Subtitle(Surface* surface);
    unsigned Current_Time() const;

    // The frame rectangle at `corner` clipped to the surface's rectangle; all zeros when nothing of
    // it is visible.
    static TRect<int> Clip(TRect<int> const& surface, TRect<int> const& frame);
    // A rectangle of the subtitle surface as it lies on the target.
    TRect<int> Place_Subtitle(TRect<int> const& rect) const;

    bool NoSkip;
    BinkRecord* Movie;
    uint32_t CopyFlags;
    Surface* TargetSurface;
    TRect<int> DrawRect;
    MovieSubtitles* Subtitles;
    uint32_t TicksPerFrame;
    HANDLE FileHandle;
    uint8_t IsPlaying;
    uint8_t FrameReady;
#if TV2_EDITION_QM
    uint32_t LastFrame;
#endif

private:
    // True when the rectangle is one the subtitles draw.
    bool Counts(TRect<int> const& rect) const;
    // The focus upkeep; `origin` adds the window's screen origin to a redraw on the visible surface.
    void Focus_Upkeep();
    void Volume_Upkeep();
    void Copy(Surface* surface, int x, int y, bool changed);
};

// The voice volume last applied to a movie.
extern float BinkVolume;
