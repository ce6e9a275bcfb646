// The SDL3 names the host and launcher are written against, mapped onto Debian's SDL2.
// Only this header knows which SDL is underneath.
#pragma once

#define SDL_MAIN_HANDLED
#include <SDL.h>

#if !SDL_VERSION_ATLEAST(3, 0, 0)
using SDL_main_func = int (*)(int argc, char** argv);

// SDL3's application runner; on Linux there is nothing to set up around the main function.
inline int SDL_RunApp(int argc, char** argv, SDL_main_func main_function, void* /*reserved*/) {
    SDL_SetMainReady();
    return main_function(argc, argv);
}

#define SDL_EVENT_QUIT SDL_QUIT
#define SDL_EVENT_KEY_DOWN SDL_KEYDOWN
#define SDL_EVENT_KEY_UP SDL_KEYUP
#define SDL_EVENT_MOUSE_MOTION SDL_MOUSEMOTION
#define SDL_EVENT_MOUSE_BUTTON_DOWN SDL_MOUSEBUTTONDOWN
#define SDL_EVENT_MOUSE_BUTTON_UP SDL_MOUSEBUTTONUP
#define SDL_EVENT_FINGER_DOWN SDL_FINGERDOWN
#define SDL_EVENT_FINGER_UP SDL_FINGERUP
#define SDL_EVENT_FINGER_MOTION SDL_FINGERMOTION
#define SDL_HINT_AUDIO_DRIVER "SDL_AUDIODRIVER"
#define SDL_HINT_VIDEO_DRIVER "SDL_VIDEODRIVER"
#endif
