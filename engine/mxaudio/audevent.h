// The handle by which a game object tracks its playing sound event. Only its record is here:
// the audio library's events and their operations come with the audio library.
#pragma once

struct AudioEvent;
struct AudioEventType;

struct AudioController {
    // Tracks nothing.
    void Init() {
        Event = nullptr;
        Stamp = 0;
        EventType = nullptr;
        Tag = nullptr;
    }
    // Stops the sound at once; End lets it finish; Release lets go of the event.
    void Stop();
    void End();
    void Release();
    // Lets a looping sound play out without repeating.
    void EndLooping();
    // The event playing, null when none.
    AudioEvent* GetEvent() const { return Event; }

    AudioEvent* Event;
    int Stamp;
    AudioEventType* EventType;
    void const* Tag;
};
