// The handle by which a game object tracks its playing sound event. Only its record is here:
// the audio library's events and their operations come with the audio library.
#pragma once

struct AudioEvent;
struct AudioEventType;

struct AudioController {
    AudioEvent* Event;
    int Stamp;
    AudioEventType* EventType;
    void const* Tag;
};
