// Sound events: types and their keywords, events with their sample choice, limits, priority
// buckets and loudness compression, the hooks on their channels, and the controllers.
#include "mxaudio/audevent_records.h"

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <strings.h>

#include "foundation/debugline.h"
#include "foundation/random.h"
#include "mxaudio/audcache.h"
#include "mxaudio/audidx.h"
#include "mxaudio/audio.h"
#include "mxaudio/audtimer.h"

// AudioEventCreate adds at the back, so a service pass meets the events in the order they were
// made.
ListNode audioEvents;
ListNode audioEventClasses;
AudioDevice* audioDevice = nullptr;
// Shared by the channels of all events: Serve_New points each channel here, so one change in the
// service pass turns the whole mix down or up.
AudioAttribs audioCompressionAttribs;
// Set even when AudioEventSetUp returns 0. It says that the lists may be walked; eventsOK says
// that events may be created.
uint8_t audioEventsReady = 0;
// The sense is inverted: 1 means the events are turned off.
uint8_t eventsOn = 0;
AudioCache* audioCache = nullptr;
AudioMemoryPool* audioEventPool = nullptr;
int eventsOK = 0;
uint8_t service_in = 0;
// Numbers the service passes. A type whose liveStamp differs still has the live list of an earlier
// pass, which may name freed events.
uint32_t frameStamp = 0;
// Tells in the same way whether a type's bucketNode is linked into the buckets of this pass.
uint32_t bucketStamp = 0;
ListNode eClassBucket[AUDIO_EVENT_BUCKETS];
// Gives each event a number for one life of its record. 0 is kept for dead events, so counting
// starts at 1.
uint32_t audioStamp = 1;
int AudioEventsCount = 0;
int AudioEventsPeak = 0;

// The game's sounds keep these; until they do, the dump reports 0.
#if TV2_EDITION_QM
__attribute__((weak)) int Audio_Static_Sound_Count = 0;
__attribute__((weak)) int Audio_Static_Sound_Maximum = 0;
#else
__attribute__((weak)) int StaticSoundCount = 0;
__attribute__((weak)) int StaticSoundMaximum = 0;
#endif

namespace {

// The channel hook that picks the next sample runs on the driver's thread, where the game
// thread's generator must not be drawn (two threads drawing one table can tear its index).
Random2Class eventHookRandom;

// Delays up to this value count as none: the next sample then goes straight to the channel, with
// no wait between. It is in the units of AudioGetTime.
constexpr int CONTINUOUS_DELAY = 32;

// A plain cast works because node is the first member of the record; the type node sits further
// in, so Event_Of_Type_Node subtracts its offset.
AudioEvent* Event_Of(ListNode* node) {
    return reinterpret_cast<AudioEvent*>(node);
}

AudioEvent* Event_Of_Type_Node(ListNode* node) {
    return reinterpret_cast<AudioEvent*>(reinterpret_cast<char*>(node) - offsetof(AudioEvent, typeNode));
}

AudioEventType* Type_Of(ListNode* node) {
    return reinterpret_cast<AudioEventType*>(node);
}

AudioEventType* Type_Of_Bucket_Node(ListNode* node) {
    return reinterpret_cast<AudioEventType*>(reinterpret_cast<char*>(node) -
                                             offsetof(AudioEventType, bucketNode));
}

// A level keeps its whole part in the upper 16 bits: a stored 0x40000000 reads as 0x4000, which is
// full volume.
int Level_Integer(AudioLevel const& level) {
    return int(uint32_t(level.value.load()) >> 16);
}

// Both pointers must agree. When Serve_New takes a channel over, the earlier event may still point
// at it while userData already names the new owner.
bool Owns_Channel(AudioEvent const* event) {
    return event->channel != nullptr && event->channel->userData == event;
}

// The driver lock of an event's channel, held for a scope when the event owns the channel.
class Channel_Guard {
public:
    // The channel is remembered here, so the destructor unlocks the same one even if the event
    // lets go of it inside the scope, as AudioEventKill does.
    explicit Channel_Guard(AudioEvent const* event)
        : channel(Owns_Channel(event) ? event->channel : nullptr) {
        if (channel != nullptr) AudioChannelLock(channel);
    }
    ~Channel_Guard() {
        if (channel != nullptr) AudioChannelUnlock(channel);
    }
    Channel_Guard(Channel_Guard const&) = delete;
    Channel_Guard& operator=(Channel_Guard const&) = delete;

private:
    AudioChannel* channel;
};

// The driver lock for a whole service pass: the hooks, which run under it, then never see an
// event half changed. The lock is recursive, so the channel operations inside nest.
class Pass_Guard {
public:
    // The first channel of the device serves as the handle to the driver lock. Without a device or
    // a channel nothing is locked.
    Pass_Guard() {
        ListNode* const first = audioDevice != nullptr ? ListFirstItem(&audioDevice->channelList) : nullptr;
        channel = reinterpret_cast<AudioChannel*>(first);
        if (channel != nullptr) AudioChannelLock(channel);
    }
    ~Pass_Guard() {
        if (channel != nullptr) AudioChannelUnlock(channel);
    }
    Pass_Guard(Pass_Guard const&) = delete;
    Pass_Guard& operator=(Pass_Guard const&) = delete;

private:
    AudioChannel* channel;
};

// A scheduled type loads one sample per start, chosen by eventLoadSchedule. The test is on
// delayMin, while audioEventNextSample tests delayMax: with delays from 0 to 100 a type is
// continuous, yet may pause between samples.
bool Is_Scheduled(AudioEventType const* type) {
    return type->delayMin > CONTINUOUS_DELAY;
}

// The intro and outro counts held to the samples there are (the sound INI sets them).
int Intro_Of(AudioEventType const* type) {
    int const n = type->intro < 0 ? 0 : type->intro;
    return n > type->sampleCount ? type->sampleCount : n;
}

// The intro is served first and the outro gets what is left: with 5 samples, an intro of 2 and an
// outro of 4, the outro is cut to 3 and no body remains.
int Outro_Of(AudioEventType const* type) {
    int const room = type->sampleCount - Intro_Of(type);
    int const n = type->outro < 0 ? 0 : type->outro;
    return n > room ? room : n;
}

// Both ends are included, so callers pass the last valid index, not the count. The generator is a
// parameter because the hooks must use their own.
int Draw(Random2Class& rng, int low, int high) {
    return rng(low, high);
}

// A sample that cannot be loaded is skipped without a sign, so an index into items is a place in
// playing order and not a slot of the type.
void Lock_Sample(AudioEvent* event, int slot) {
    AudioEventType* const type = event->type;
    if (slot < 0 || slot >= type->sampleCount || event->itemCount >= AUDIO_TYPE_SAMPLES) return;
    if (audioCache == nullptr) return;
    AudioCacheItem* const item = AudioCacheLoadItem(audioCache, type->samples[slot]);
    if (item == nullptr) return;
    // The lock must follow the load at once, since the next load could evict an unlocked item.
    // eventUnlockSamples gives it back.
    AudioCacheItemLock(item);
    event->items[event->itemCount++] = item;
}

AudioSample* Item_Sample(AudioEvent* event, int index) {
    if (index < 0 || index >= event->itemCount) return nullptr;
    return AudioCacheItemSample(event->items[index]);
}

// Keeps the order of the rest. The position must lie inside the list, as the length drops in
// either case.
void Remove_At(int32_t* list, int32_t* length, int at) {
    for (int i = at; i + 1 < *length; ++i) list[i] = list[i + 1];
    --*length;
}

// Unlinks and frees an event.
void audioEventDestroy(AudioEvent* event) {
    ListNodeRemove(&event->node);
    event->stamp = 0;
    // Read before the destructor ends the record, because it decides where the memory goes back.
    bool const heap = (event->flags & AUDIO_EVENT_FROM_HEAP) != 0;
    event->~AudioEvent();
    if (heap)
        std::free(event);
    else
        MemoryPoolReturnItem(audioEventPool, event);
    if (AudioEventsCount > 0) --AudioEventsCount;
}

int eventLoadSchedule(AudioEvent* event, Random2Class& rng);
AudioSample* eventNextSample(AudioEvent* event, Random2Class& rng);

// Fills items in playing order: intro, body, outro. A continuous event does this once and keeps
// its samples locked; a scheduled one swaps them before each start.
void eventLoadAndLockSamples(AudioEvent* event, Random2Class& rng) {
    AudioEventType* const type = event->type;
    bool const scheduled = Is_Scheduled(type);
    if (event->itemCount > 0) {
        if (!scheduled) return;
        // The old locks go first, so the cache may reuse that memory for the samples loaded next.
        eventUnlockSamples(event);
    }
    int const count = type->sampleCount;
    int const intro = Intro_Of(type);
    int const outro = Outro_Of(type);
    uint32_t const control = type->control;
    if (scheduled) {
        int o = -1;
        // The outro is loaded beside each body sample, so that it is at hand as the last item when
        // the event is told to end.
        if (outro > 0 && (control & AUDIO_CTRL_DECAY)) o = Draw(rng, count - outro, count - 1);
        int const s = eventLoadSchedule(event, rng);
        // The schedule has run out, so the outro becomes the sole item and eventFirstSample plays
        // it. The flag is set here because that path does not pass through the outro branch of
        // eventNextSample.
        if (s < 0) {
            if (o != -1 && (event->flags & AUDIO_EVENT_OUTRO_TAKEN) == 0) {
                Lock_Sample(event, o);
                event->flags |= AUDIO_EVENT_OUTRO_TAKEN;
            }
            return;
        }
        Lock_Sample(event, s);
        if (o != -1) Lock_Sample(event, o);
        return;
    }
    if (intro > 0) Lock_Sample(event, Draw(rng, 0, intro - 1));
    // With 6 samples, an intro of 2 and an outro of 1, slots 0 and 1 are intros, 2 to 4 the body
    // and 5 the outro. Under ALL the items become one drawn intro, 2, 3, 4 and 5.
    int const body_end = count - outro;
    if (control & AUDIO_CTRL_ALL) {
        for (int slot = intro; slot < body_end; ++slot) Lock_Sample(event, slot);
    } else if (intro < body_end) {
        // Without ALL one body sample is locked for the life of the event, so its loops repeat
        // that same sample.
        Lock_Sample(event, (control & AUDIO_CTRL_RANDOM) ? Draw(rng, intro, body_end - 1) : intro);
    }
    if (outro > 0) Lock_Sample(event, Draw(rng, count - outro, count - 1));
}

// Starts a pass over the locked items and returns its first sample, or null when there is none or
// the event is ending. It rebuilds the sequence from items on each call, so the service pass may
// call it twice in a row.
AudioSample* eventFirstSample(AudioEvent* event, Random2Class& rng) {
    AudioEventType* const type = event->type;
    uint32_t const control = type->control;
    event->sequenceLeft = event->itemCount;
    if (event->itemCount == 0 || (event->flags & AUDIO_EVENT_ENDING)) return nullptr;
    // Item 0 is the scheduled sample; an outro behind it is left for the end.
    if (Is_Scheduled(type)) return Item_Sample(event, 0);
    int start = 0;
    // Item 0 is the intro and is kept out of the sequence. With items for intro, three body
    // samples and outro, sequenceLeft goes 5, 4, 3 and the sequence becomes 1, 2, 3.
    if (control & AUDIO_CTRL_ATTACK) {
        start = 1;
        event->current = 0;
        --event->sequenceLeft;
    } else {
        // One before the first item, because eventNextSample steps forward before it reads.
        event->current = -1;
    }
    if (control & AUDIO_CTRL_DECAY) --event->sequenceLeft;
    if (event->sequenceLeft < 1) {
        // Only an intro or an outro: nothing to play for good.
        type->valid = 0;
        return nullptr;
    }
    for (int k = 0; k < event->sequenceLeft; ++k) event->sequence[k] = start + k;
    // Once the event has started, a new loop pass skips the intro and goes on with the body.
    if ((event->flags & AUDIO_EVENT_STARTED) || (control & AUDIO_CTRL_ATTACK) == 0)
        return eventNextSample(event, rng);
    return Item_Sample(event, 0);
}

// Picks what follows the current sample: the rest of the body, then another loop pass, then the
// outro, then null. It runs in the channel hook as well as in the service pass, and the caller
// passes the generator that belongs to its thread.
AudioSample* eventNextSample(AudioEvent* event, Random2Class& rng) {
    AudioEventType* const type = event->type;
    uint32_t const control = type->control;
    bool const ending = (event->flags & AUDIO_EVENT_ENDING) != 0;
    // A scheduled event gets its next sample from the service pass, which may load from the bank.
    // An ending one goes on to the outro below.
    if (Is_Scheduled(type) && !ending) return nullptr;
    if (event->sequenceLeft > 0 && !ending) {
        if (control & AUDIO_CTRL_RANDOM) {
            // A drawn entry is removed, so no item repeats within a pass. Without RANDOM the
            // sequence list is not read and current simply counts up.
            int const k = Draw(rng, 0, event->sequenceLeft - 1);
            event->current = event->sequence[k];
            Remove_At(event->sequence, &event->sequenceLeft, k);
        } else {
            ++event->current;
            --event->sequenceLeft;
        }
        return Item_Sample(event, event->current);
    }
    // loopPasses counts repeats, not passes: with a loop of 3 it may rise from 0 to 2, which gives
    // three passes. A loop of 0 has no end.
    if ((control & AUDIO_CTRL_LOOP) && !ending && (type->loop == 0 || event->loopPasses < type->loop - 1)) {
        ++event->loopPasses;
        // This cannot recurse further: eventFirstSample calls back with at least one item left,
        // which the branch above takes.
        return eventFirstSample(event, rng);
    }
    if ((control & AUDIO_CTRL_DECAY) && (event->flags & AUDIO_EVENT_OUTRO_TAKEN) == 0 &&
        event->itemCount > 0) {
        event->flags |= AUDIO_EVENT_OUTRO_TAKEN;
        // The outro was locked last, so it is the last item. The flag keeps it from playing twice.
        return Item_Sample(event, event->itemCount - 1);
    }
    return nullptr;
}

// Returns the type's slot to load next, or -1 when the passes are used up or there is nothing to
// play. The schedule holds slots of the type, whereas sequence holds places in items.
int eventLoadSchedule(AudioEvent* event, Random2Class& rng) {
    AudioEventType* const type = event->type;
    uint32_t const control = type->control;
    int const intro = Intro_Of(type);
    int const body_end = type->sampleCount - Outro_Of(type);
    // The intro belongs to the first start alone; later passes schedule just the body.
    bool const fresh = intro > 0 && (event->flags & AUDIO_EVENT_STARTED) == 0;
    if (event->schedulePos >= event->scheduleLen) {
        if (control & AUDIO_CTRL_LOOP) {
            // schedulePasses counts the passes already laid out, so a loop of 2 allows two fills
            // and the third request gets -1.
            if (type->loop > 0 && event->schedulePasses >= type->loop) return -1;
        } else if (event->schedulePasses >= 1) {
            return -1;
        }
        int n = 0;
        if (fresh) event->schedule[n++] = Draw(rng, 0, intro - 1);
        if (control & AUDIO_CTRL_ALL) {
            for (int slot = intro; slot < body_end && n < AUDIO_TYPE_SAMPLES; ++slot)
                event->schedule[n++] = slot;
        } else if (intro < body_end) {
            if (control & AUDIO_CTRL_RANDOM) {
                // The draw is made in the first pass and kept, so later passes repeat the same
                // body sample.
                if (event->schedulePasses == 0) event->heldSlot = Draw(rng, intro, body_end - 1);
                event->schedule[n++] = event->heldSlot;
            } else {
                event->schedule[n++] = intro;
            }
        }
        event->scheduleLen = n;
        event->schedulePos = 0;
        ++event->schedulePasses;
        if (n == 0) return -1;
    }
    if ((control & AUDIO_CTRL_RANDOM) == 0) return event->schedule[event->schedulePos++];
    // The intro goes first without a draw. Moving the position to 1 then shuts it out of the draws
    // that follow.
    if (fresh && event->schedulePos == 0) return event->schedule[event->schedulePos++];
    // The slots before the position were taken already (the intro), so the draw leaves them.
    int const low = event->schedulePos;
    if (event->scheduleLen <= low) return -1;
    int const k = Draw(rng, low, event->scheduleLen - 1);
    int const slot = event->schedule[k];
    // With the intro taken, slots 0, 2, 3, 4 stand at position 1 and length 4. Each draw shortens
    // the list until the length is 1 and meets the position, which makes the next call refill it.
    Remove_At(event->schedule, &event->scheduleLen, k);
    return slot;
}

// Starts the event's next sample on its channel; 0 when the channel is not its own or the start
// fails.
int audioEventStart(AudioEvent* event) {
    if (!Owns_Channel(event)) return 0;
    AudioChannel* const channel = event->channel;
    AudioChannelLock(channel);
    event->flags |= AUDIO_EVENT_STARTED;
    AudioChannelSetSample(channel, event->nextSample);
    AudioLevelSet(&channel->attribs.pitch, event->pitch);
    // The cut is in percent: 25 gives 16384 - 4096 = 12288, or 0x3000. A cut of 100 gives silence.
    int const volume = event->volumeCut < 1 ? 0x4000 : 0x4000 - event->volumeCut * 0x4000 / 100;
    AudioLevelSet(&channel->attribs.volume, volume);
    // State and flags are set before the start, under the lock, so a hook finds the event already
    // playing. A failed start puts them back.
    event->state = AUDIO_STATE_PLAYING;
    event->flags |= AUDIO_EVENT_SOUNDING;
    AudioSample* const sample = event->nextSample;
    // Cleared because the hooks read a sample left here as one waiting to be played.
    event->nextSample = nullptr;
    if (AudioChannelStart(channel) != 0) {
        event->state = AUDIO_STATE_READY;
        event->nextSample = sample;
        event->flags &= ~AUDIO_EVENT_SOUNDING;
        AudioChannelUnlock(channel);
        return 0;
    }
    AudioChannelUnlock(channel);
    return 1;
}

// Carries out the request made by AudioEventEnd: cuts the current sample and, for a DECAY type
// whose outro has not played, starts the outro in its place.
void Event_Stop_Now(AudioEvent* event) {
    if (!Owns_Channel(event)) {
        event->flags &= ~AUDIO_EVENT_STOP_NOW;
        return;
    }
    AudioChannel* const channel = event->channel;
    AudioChannelLock(channel);
    event->flags &= ~AUDIO_EVENT_STOP_NOW;
    AudioChannelStop(channel);
    if ((event->type->control & AUDIO_CTRL_DECAY) && (event->flags & AUDIO_EVENT_OUTRO_TAKEN) == 0) {
        // The onStop hook marks an event finished, so the state is set anew after the stop;
        // otherwise the outro would not count as startable.
        event->state = AUDIO_STATE_READY;
        event->nextSample = eventNextSample(event, NonCriticalRandomNumber);
        // A paused event keeps the chosen outro and stays READY instead of starting now.
        if (event->pauseCount == 0 && !audioEventStart(event)) AudioEventKill(event);
    }
    AudioChannelUnlock(channel);
}

// Gives a new event its channel and its drawn pitch and volume cut. Without a delay it leaves the
// event READY, and the last step of the same service pass starts it.
void Serve_New(AudioEvent* event) {
    AudioEventType* const type = event->type;
    if (type->sampleCount == 0 || !type->valid) {
        AudioEventKill(event);
        return;
    }
    event->loopPasses = 0;
    AudioChannel* const channel =
        audioDevice != nullptr ? AudioDeviceGetChannel(audioDevice, AUDIO_CHANNEL_STANDARD) : nullptr;
    // A busy channel is taken when its priority is equal or lower; a higher one costs the new
    // event its life.
    if (channel == nullptr || ((channel->flags & AUDIO_CHANNEL_BUSY) && channel->priority > type->priority)) {
        AudioEventKill(event);
        return;
    }
    // Stopped before userData changes, so a hook that runs now still reaches the earlier owner.
    AudioChannelStop(channel);
    channel->classAttribs = AudioSoundAttribs;
    channel->fadeAttribs = AudioGroupAttribs1;
    channel->priority = type->priority;
    channel->loops = 0;
    event->channel = channel;
    // 100 is the unshifted pitch: a shift from -10 to 10 gives 90 to 110.
    event->pitch = 100 + Draw(NonCriticalRandomNumber, type->fshiftMin, type->fshiftMax);
    event->volumeCut = Draw(NonCriticalRandomNumber, 0, type->vshift);
    // Paired with AudioChannelNoUse in eventReleaseChannel.
    AudioChannelUse(channel);
    AudioChannelLock(channel);
    channel->userData = event;
    channel->onNextSample = audioEventNextSample;
    channel->onSampleDone = audioEventSampleDone;
    channel->onStop = audioEventStop;
    // The channel now points into the event's memory, so eventReleaseChannel must clear this
    // before the record is freed.
    channel->eventAttribs = &event->attribs;
    channel->compAttribs = &audioCompressionAttribs;
    event->state = AUDIO_STATE_READY;
    AudioChannelUnlock(channel);
    uint32_t const control = type->control;
    if (control & (AUDIO_CTRL_PREDELAY | AUDIO_CTRL_AMBIENT)) {
        // An ambient sound starts its range at 33, one above CONTINUOUS_DELAY, so its first start
        // is delayed even when delayMin is 0.
        int const d = Draw(NonCriticalRandomNumber, (control & AUDIO_CTRL_AMBIENT) ? 33 : type->delayMin,
                           type->delayMax);
        if (d > CONTINUOUS_DELAY) {
            event->afterDelay = AUDIO_STATE_READY;
            // A paused event stores the bare delay, since AudioEventResume adds the current time
            // later. Adding it here too would count the clock twice.
            event->delayEnd = uint64_t(d) + (event->pauseCount == 0 ? AudioGetTime() : 0);
            event->state = AUDIO_STATE_WAITING;
        }
    }
}

void Serve_State(AudioEvent* event);

void Serve_Waiting(AudioEvent* event) {
    // Tested before the pause, so a paused event can still be ended.
    if (event->flags & AUDIO_EVENT_STOP_NOW) {
        Event_Stop_Now(event);
        return;
    }
    if (event->pauseCount != 0) return;
    if (AudioGetTime() > event->delayEnd) {
        event->state = event->afterDelay;
        // Serves the new state in the same pass. READY does nothing here and is left to the start
        // step.
        if (event->state != AUDIO_STATE_WAITING) Serve_State(event);
    }
}

void Serve_Playing(AudioEvent* event) {
    AudioEventType* const type = event->type;
    // An endless sound lives only while a controller holds it.
    if (AudioEventTypeLoopsForever(type) && (event->flags & AUDIO_EVENT_ENDING) == 0 &&
        (event->controller == nullptr || AudioControllerGetEvent(event->controller) != event)) {
        AudioEventKill(event);
        return;
    }
    if (event->flags & AUDIO_EVENT_STOP_NOW) Event_Stop_Now(event);
}

// READY has no case because starts wait until limits and buckets are settled for the whole pass.
void Serve_State(AudioEvent* event) {
    switch (event->state) {
    case AUDIO_STATE_NEW:
        Serve_New(event);
        break;
    case AUDIO_STATE_WAITING:
        Serve_Waiting(event);
        break;
    case AUDIO_STATE_PLAYING:
        Serve_Playing(event);
        break;
    case AUDIO_STATE_FINISHED:
        AudioEventKill(event);
        break;
    default:
        break;
    }
}

// Files `event` into its type's live list, strongest first.
void Insert_Live(AudioEvent* event) {
    AudioEventType* const type = event->type;
    uint32_t const d = uint32_t(Level_Integer(event->attribs.volume));
    // The stored value is the volume times 65536, so dividing by 655360 gives a tenth of it: 1638
    // for 0x4000.
    uint32_t const tenth = uint32_t(type->volume.value.load()) / 655360u;
    bool const interrupt = (type->control & AUDIO_CTRL_INTERRUPT) != 0;
    ListNode* at = type->liveList.next;
    for (; !ListIsHead(at); at = at->next) {
        AudioEvent* const listed = Event_Of_Type_Node(at);
        uint32_t const g = uint32_t(Level_Integer(listed->attribs.volume));
        uint32_t const apart = g > d ? g - d : d - g;
        bool ahead;
        // Volumes at least a tenth apart decide by loudness. Closer ones go by age: with three
        // equal sounds playing and a limit of 3, a fourth lands last and is dropped, but under
        // INTERRUPT it lands first and the oldest is dropped.
        if (apart >= tenth)
            ahead = g >= d;
        else
            ahead = interrupt ? listed->state == AUDIO_STATE_NEW : listed->state != AUDIO_STATE_NEW;
        if (!ahead) break;
    }
    ListNodeInsert(at, &event->typeNode);
}

// Files a type once per pass, under its strongest event. Priority 2 with loudness class 5 goes to
// bucket 25, so a higher bucket means a sound more worth keeping.
void Place_In_Bucket(AudioEventType* type, int priority, uint32_t cls) {
    int bucket = priority * 10 + int(cls);
    // A priority set outside the keywords' range still files inside the buckets.
    if (bucket < 0) bucket = 0;
    if (bucket >= AUDIO_EVENT_BUCKETS) bucket = AUDIO_EVENT_BUCKETS - 1;
    // First event of the type in this pass. The bucket lists were emptied, so the node's old links
    // mean nothing and must not be unlinked.
    if (type->bucketStamp != bucketStamp) {
        type->bucketStamp = bucketStamp;
        type->bucketPriority = priority;
        type->bucketClass = cls;
        ListNodeInsert(&eClassBucket[bucket], &type->bucketNode);
    } else if (priority > type->bucketPriority ||
               (priority == type->bucketPriority && cls > type->bucketClass)) {
        type->bucketPriority = priority;
        type->bucketClass = cls;
        ListNodeRemove(&type->bucketNode);
        ListNodeInsert(&eClassBucket[bucket], &type->bucketNode);
    }
}

// Searches from the weakest bucket up and stops below priority * 10, so a caller of priority 2
// looks through buckets 0 to 19. Priority 0 finds none.
AudioEventType* bucketGetWeaker(int priority) {
    int end = priority * 10;
    if (end > AUDIO_EVENT_BUCKETS) end = AUDIO_EVENT_BUCKETS;
    for (int b = 0; b < end; ++b)
        if (ListNode* n = ListFirstItem(&eClassBucket[b])) return Type_Of_Bucket_Node(n);
    return nullptr;
}

// Kills and frees every event of `type`; false when there was none.
bool Kill_Type(AudioEventType* type) {
    bool any = false;
    ListNode* n = ListFirstItem(&audioEvents);
    while (n != nullptr) {
        // Taken before the event is destroyed, as its node goes with it.
        ListNode* const next = ListNodeNext(n);
        AudioEvent* const event = Event_Of(n);
        if (event->type == type) {
            AudioEventKill(event);
            audioEventDestroy(event);
            any = true;
        }
        n = next;
    }
    return any;
}

// A null name matches no word, so the keyword functions report it as unknown.
bool Same_Word(char const* a, char const* b) {
    return a != nullptr && strcasecmp(a, b) == 0;
}

struct Keyword {
    char const* name;
    uint32_t bits;
};

constexpr Keyword CONTROL_WORDS[] = {
    {"LOOP", AUDIO_CTRL_LOOP},         {"RANDOM", AUDIO_CTRL_RANDOM},       {"ALL", AUDIO_CTRL_ALL},
    {"PREDELAY", AUDIO_CTRL_PREDELAY}, {"INTERRUPT", AUDIO_CTRL_INTERRUPT}, {"ATTACK", AUDIO_CTRL_ATTACK},
    {"DECAY", AUDIO_CTRL_DECAY},       {"AMBIENT", AUDIO_CTRL_AMBIENT},
};

// NORMAL is accepted as a word but adds no bit.
constexpr Keyword TYPE_WORDS[] = {
    {"AMBIENT", 0x1000}, {"VIOLENT", 0x0001},   {"MOVEMENT", 0x0002}, {"QUIET", 0x0004},  {"LOUD", 0x0008},
    {"GLOBAL", 0x0010},  {"SCREEN", 0x0020},    {"LOCAL", 0x0040},    {"PLAYER", 0x0080}, {"NORMAL", 0},
    {"GUN_SHY", 0x0200}, {"NOISE_SHY", 0x0100}, {"UNSHROUD", 0x0400}, {"SHROUD", 0x0800},
};

// The place in the list is the priority number. NORMAL at 2 agrees with the default given by
// AudioEventTypeFind.
constexpr char const* PRIORITY_WORDS[] = {"LOWEST", "LOW", "NORMAL", "HIGH", "CRITICAL"};

} // namespace

// ---- Set-up and service ----

int AudioEventSetUp(AudioDevice* device, AudioIDXData* bank) {
    // A second set-up first frees the events, types, cache and pool of the one before.
    if (audioEventsReady) AudioEventCloseDown();
    ListInit(&audioEvents);
    ListInit(&audioEventClasses);
    for (ListNode& bucket : eClassBucket) ListInit(&bucket);
    AudioIDXData::Instance = bank;
    audioDevice = device;
    AudioAttribsInit(&audioCompressionAttribs);
    AudioEventsCount = 0;
    AudioEventsPeak = 0;
    audioEventsReady = 1;
    eventsOn = 0;
    eventsOK = 0;
    // Seeded from the game thread's generator here, before any hook of this set-up can draw from
    // it.
    eventHookRandom = Random2Class(unsigned(NonCriticalRandomNumber()));
    if (bank != nullptr) {
        audioCache = AudioCacheCreate(bank, 0x100000, 200, 8192);
        audioEventPool = MemoryPoolCreate(AUDIO_EVENT_POOL, int(sizeof(AudioEvent)));
        Debug_Line("event mempool size = %d\n", int(AUDIO_EVENT_POOL * sizeof(AudioEvent)));
    }
    if (audioCache == nullptr || bank == nullptr || device == nullptr || audioEventPool == nullptr) return 0;
    eventsOK = 1;
    return 1;
}

void AudioEventCloseDown() {
    if (audioEventsReady) {
        // Events go first, since they hold locks on cache items and point at types. Type pointers
        // kept by callers end with the loop below.
        AudioKillAllEvents();
        while (ListNode* n = ListFirstItem(&audioEventClasses)) {
            ListNodeRemove(n);
            delete Type_Of(n);
        }
    }
    AudioCacheDestroy(audioCache);
    audioCache = nullptr;
    MemoryPoolDestroy(audioEventPool);
    audioEventPool = nullptr;
    eventsOK = 0;
    audioEventsReady = 0;
}

void AudioKillAllEvents() {
    if (!audioEventsReady) return;
    while (ListNode* n = ListFirstItem(&audioEvents)) {
        AudioEventKill(Event_Of(n));
        audioEventDestroy(Event_Of(n));
    }
}

// Frees events that were killed but not yet collected. AudioEventCreate calls it when the pool has
// run dry.
void AudioFlushAllDeadEvents() {
    if (!audioEventsReady) return;
    ListNode* n = ListFirstItem(&audioEvents);
    while (n != nullptr) {
        ListNode* const next = ListNodeNext(n);
        if (Event_Of(n)->flags & AUDIO_EVENT_DEAD) audioEventDestroy(Event_Of(n));
        n = next;
    }
}

// One pass over all events, in four steps: enforce the limits, advance the states, rank by
// strength and set the compression, then start what is ready. The order matters, because starts
// may sacrifice weaker types and need the finished buckets for that.
void AudioServiceAllEvents() {
    // The flag turns away a call made from within a pass, which would free events under the
    // running loops.
    if (audioEventsReady != 1 || service_in) return;
    service_in = 1;
    {
        Pass_Guard const guard;
        // 1. Limits.
        ++frameStamp;
        for (ListNode* n = ListFirstItem(&audioEvents); n != nullptr; n = ListNodeNext(n)) {
            AudioEvent* const event = Event_Of(n);
            AudioEventType* const type = event->type;
            // The first event of a type in this pass resets its list, so types without events cost
            // nothing.
            if (type->liveStamp != frameStamp) {
                ListInit(&type->liveList);
                type->liveCount = 0;
                type->liveStamp = frameStamp;
            }
            // Updated first, so the ranking below works with the current volume.
            AudioAttribsUpdate(&event->attribs);
            if (event->state == AUDIO_STATE_FINISHED) continue;
            Insert_Live(event);
            ++type->liveCount;
            // A limit of 0 means no limit. The loser may be the event just inserted.
            // AudioEventKill leaves the record in audioEvents, so the walk goes on undisturbed.
            if (type->limit != 0 && type->liveCount > type->limit) {
                AudioEvent* const last = Event_Of_Type_Node(type->liveList.prev);
                ListNodeRemove(&last->typeNode);
                AudioEventKill(last);
                --type->liveCount;
            }
        }
        // 2. Events.
        for (ListNode* n = ListFirstItem(&audioEvents); n != nullptr; n = ListNodeNext(n))
            AudioEventService(Event_Of(n));
        // 3. Buckets and loudness.
        for (ListNode& bucket : eClassBucket) ListInit(&bucket);
        // Must go with the emptied buckets: it tells Place_In_Bucket that the types' old links are
        // void.
        ++bucketStamp;
        uint32_t sum = 0;
        ListNode* n = ListFirstItem(&audioEvents);
        while (n != nullptr) {
            ListNode* const next = ListNodeNext(n);
            AudioEvent* const event = Event_Of(n);
            // Collects events whose channel was taken over by another sound.
            if (!Owns_Channel(event)) AudioEventKill(event);
            if (event->flags & AUDIO_EVENT_DEAD) {
                audioEventDestroy(event);
                n = next;
                continue;
            }
            AudioEventType* const type = event->type;
            // A type at full volume adds 20 for each unpaused event, since 16384 * 20 >> 14 = 20.
            if (event->pauseCount == 0) sum += (uint32_t(Level_Integer(type->volume)) * 20u) >> 14;
            // The class grows with loudness: a volume of 0x2000 is stored as 0x20000000, shifts to
            // 4096 and gives 4096 / 819 = 5.
            uint32_t const cls = (uint32_t(event->attribs.volume.value.load()) >> 17) / 819u;
            Place_In_Bucket(type, type->priority, cls);
            n = next;
        }
        // Up to a sum of 100, five full sounds, nothing is turned down. Six give 120 and a target
        // of 1638400 / 120 = 13653, about 83 percent.
        int const target = sum < 101 ? 0x4000 : int(0x190000u / sum);
        AudioLevelAdjust(&audioCompressionAttribs.volume, target);
        AudioAttribsUpdate(&audioCompressionAttribs);
        // 4. Starts.
        n = ListFirstItem(&audioEvents);
        while (n != nullptr) {
            AudioEvent* const event = Event_Of(n);
            if (event->state != AUDIO_STATE_READY || event->pauseCount != 0) {
                n = ListNodeNext(n);
                continue;
            }
            AudioEventType* const type = event->type;
            // A continuous sample chosen before a delay is kept (its item stays locked) rather
            // than starting the body again.
            bool const held =
                event->nextSample != nullptr && (event->flags & AUDIO_EVENT_STARTED) && !Is_Scheduled(type);
            if (!held) {
                // Tries to get samples locked; each failure gives up the weakest type of lower
                // priority, whose freed locks let the cache evict. The loop ends when a sample is
                // there or no weaker type is left.
                for (;;) {
                    eventLoadAndLockSamples(event, NonCriticalRandomNumber);
                    if (eventFirstSample(event, NonCriticalRandomNumber) != nullptr) break;
                    AudioEventType* const weaker = bucketGetWeaker(type->priority);
                    if (weaker == nullptr) break;
                    // Taken out of its bucket, so the next round finds a different type.
                    ListNodeRemove(&weaker->bucketNode);
                    if (!Kill_Type(weaker)) break;
                }
                // The call in the loop was a trial; this one rebuilds the sequence and makes the
                // choice that counts.
                event->nextSample = eventFirstSample(event, NonCriticalRandomNumber);
            }
            // Read only now, because Kill_Type may have freed the event that followed. The event
            // itself survives, as the types killed have a lower priority than its own.
            ListNode* const next = ListNodeNext(n);
            if (event->nextSample == nullptr || !audioEventStart(event)) {
                AudioEventKill(event);
                audioEventDestroy(event);
            }
            n = next;
        }
    }
    service_in = 0;
}

void AudioPauseAllEvents() {
    if (!audioEventsReady) return;
    for (ListNode* n = ListFirstItem(&audioEvents); n != nullptr; n = ListNodeNext(n))
        AudioEventPause(Event_Of(n));
}

void AudioResumeAllEvents() {
    if (!audioEventsReady) return;
    for (ListNode* n = ListFirstItem(&audioEvents); n != nullptr; n = ListNodeNext(n))
        AudioEventResume(Event_Of(n));
}

// Silences nothing at once: the next service pass marks the events finished and kills them, and
// AudioEventCreate refuses new ones meanwhile.
void AudioEventTurnOff() {
    eventsOn = 1;
}

void AudioEventTurnOn() {
    eventsOn = 0;
}

int AudioEventOn() {
    return eventsOn == 0;
}

void AudioEventsDump(void (*print)(char const*)) {
    if (audioCache == nullptr || print == nullptr) return;
    char line[64];
    // The buffer is used again for the second line, so print must not keep the pointer.
    std::snprintf(line, sizeof line, "AudioEvents : %05d - Max: %05d", AudioEventsCount, AudioEventsPeak);
    print(line);
#if TV2_EDITION_QM
    std::snprintf(line, sizeof line, "StaticSounds: %05d - Max: %05d", Audio_Static_Sound_Count,
                  Audio_Static_Sound_Maximum);
#else
    std::snprintf(line, sizeof line, "StaticSounds: %05d - Max: %05d", StaticSoundCount, StaticSoundMaximum);
#endif
    print(line);
}

// ---- Keywords ----

int AudioPriorityFromName(char const* name, int* out) {
    for (int i = 0; i < 5; ++i) {
        if (Same_Word(name, PRIORITY_WORDS[i])) {
            if (out != nullptr) *out = i;
            return 1;
        }
    }
    if (out != nullptr) *out = 2;
    return 0;
}

// Adds to the bits already there, so a list of words is applied one by one. With null bits it just
// tests the word.
int AudioControlApplyKeyword(uint32_t* bits, char const* name) {
    for (Keyword const& k : CONTROL_WORDS) {
        if (Same_Word(name, k.name)) {
            if (bits != nullptr) *bits |= k.bits;
            return 1;
        }
    }
    return 0;
}

int AudioTypeApplyKeyword(uint32_t* bits, char const* name) {
    for (Keyword const& k : TYPE_WORDS) {
        if (!Same_Word(name, k.name)) continue;
        if (bits != nullptr) {
            // Each pair holds one of its two values.
            if (k.bits == 0x20 || k.bits == 0x40) *bits &= ~0x60u;
            if (k.bits == 0x400 || k.bits == 0x800) *bits &= ~0xC00u;
            *bits |= k.bits;
        }
        return 1;
    }
    return 0;
}

// ---- Types ----

namespace {

AudioEventType* Find_Type(char const* name) {
    if (!audioEventsReady || name == nullptr) return nullptr;
    char cut[32];
    // A name is compared by its first 31 characters, so type->name has to hold as many for long
    // names to be found again.
    std::snprintf(cut, sizeof cut, "%s", name);
    for (ListNode* n = ListFirstItem(&audioEventClasses); n != nullptr; n = ListNodeNext(n))
        if (strcasecmp(Type_Of(n)->name, cut) == 0) return Type_Of(n);
    return nullptr;
}

} // namespace

// Finds a type or makes one with defaults; AudioEventClassFind looks without making. The type
// belongs to the list and lives until AudioEventCloseDown.
AudioEventType* AudioEventTypeFind(char const* name) {
    if (!audioEventsReady || name == nullptr) return nullptr;
    if (AudioEventType* const found = Find_Type(name)) return found;
    // The braces zero the rest, so a fresh type has no samples, control bits, delays or shifts.
    auto* const type = new AudioEventType{};
    ListNodeInit(&type->node);
    type->valid = 1;
    type->typeFlags = 0x20;
    AudioLevelInit(&type->volume, 0x4000);
    type->priority = 2;
    type->limit = 3;
    type->range = 10;
    type->minVolume = 0.2f;
    std::snprintf(type->name, sizeof type->name, "%s", name);
    ListInit(&type->liveList);
    ListNodeInit(&type->bucketNode);
    ListNodeInsert(&audioEventClasses, &type->node);
    return type;
}

AudioEventType* AudioEventClassFind(char const* name) {
    return Find_Type(name);
}

// Returns 0 just for a null type or a full list; an unknown sample still returns 1. The order of
// the calls matters, as the slots are later split into intro, body and outro.
int AudioEventTypeAddSample(AudioEventType* type, char const* sampleName) {
    if (type == nullptr || type->sampleCount >= AUDIO_TYPE_SAMPLES) return 0;
    if (!audioEventsReady || AudioIDXData::Instance == nullptr || sampleName == nullptr) return 1;
    while (*sampleName == '#' || *sampleName == '$') ++sampleName;
    int const index = AudioIDXData::Instance->FindSampleIndex(sampleName);
    if (index >= 0) {
        type->samples[type->sampleCount++] = index;
    } else {
        // One unknown sample bars the whole type, because AudioEventCreate refuses an invalid one.
        type->valid = 0;
        Debug_Line("Missing sample %s\n", sampleName);
    }
    return 1;
}

void AudioEventTypeSetAttack(AudioEventType* type, int intro) {
    if (type != nullptr) type->intro = intro;
}

void AudioEventTypeSetDecay(AudioEventType* type, int outro) {
    if (type != nullptr) type->outro = outro;
}

void AudioEventTypeSetPriority(AudioEventType* type, int priority) {
    if (type != nullptr) type->priority = priority;
}

void AudioEventTypeSetType(AudioEventType* type, uint32_t typeFlags) {
    if (type != nullptr) type->typeFlags = typeFlags;
}

void AudioEventTypeSetLimit(AudioEventType* type, int limit) {
    if (type != nullptr) type->limit = limit;
}

// 0 means endless when the LOOP bit is set, and such an event lives only while a controller holds
// it.
void AudioEventTypeSetLoop(AudioEventType* type, int loop) {
    if (type != nullptr) type->loop = loop;
}

void AudioEventTypeSetRange(AudioEventType* type, int range) {
    if (type != nullptr) type->range = range;
}

void AudioEventTypeSetMinVolume(AudioEventType* type, float minVolume) {
    if (type != nullptr) type->minVolume = minVolume;
}

// For delays above 32 to be used between all samples, min itself must be above 32, which also
// makes the type scheduled.
void AudioEventTypeSetDelay(AudioEventType* type, int min, int max) {
    if (type == nullptr) return;
    type->delayMin = min;
    type->delayMax = max;
}

void AudioEventTypeSetFShift(AudioEventType* type, int min, int max) {
    if (type == nullptr) return;
    type->fshiftMin = min;
    type->fshiftMax = max;
}

void AudioEventTypeSetVShift(AudioEventType* type, int vshift) {
    // Held to 0 to 100 because audioEventStart takes it as a percentage off the full volume.
    if (type != nullptr) type->vshift = vshift < 0 ? 0 : vshift > 100 ? 100 : vshift;
}

void AudioEventTypeSetVolume(AudioEventType* type, int volume) {
    if (type == nullptr) return;
    AudioLevelSet(&type->volume, volume);
    // Makes the new volume readable at once. Existing events keep their scaled volume until it is
    // set again.
    AudioLevelUpdate(&type->volume);
}

// Keeps the counts in step with the bits: no ATTACK means an intro of 0, and ATTACK with a count
// of 0 means 1. Call it after AudioEventTypeSetAttack and AudioEventTypeSetDecay, since the loader
// goes by the counts and eventFirstSample by the bits.
void AudioEventTypeSetControl(AudioEventType* type, uint32_t bits) {
    if (type == nullptr) return;
    type->control = bits;
    if ((bits & AUDIO_CTRL_ATTACK) == 0)
        type->intro = 0;
    else if (type->intro == 0)
        type->intro = 1;
    if ((bits & AUDIO_CTRL_DECAY) == 0)
        type->outro = 0;
    else if (type->outro == 0)
        type->outro = 1;
}

int AudioEventTypeRange(AudioEventType const* type) {
    return audioEventsReady && type != nullptr ? type->range : 0;
}

float AudioEventTypeMinVolume(AudioEventType const* type) {
    return audioEventsReady && type != nullptr ? type->minVolume : 0.0f;
}

uint32_t AudioEventTypeGetType(AudioEventType const* type) {
    return audioEventsReady && type != nullptr ? type->typeFlags : 0;
}

char const* AudioEventTypeName(AudioEventType const* type) {
    if (!audioEventsReady) return "no events";
    return type != nullptr ? type->name : "unknown";
}

int AudioEventTypeLoopsForever(AudioEventType const* type) {
    return type != nullptr && (type->control & AUDIO_CTRL_LOOP) && type->loop == 0;
}

// ---- Events ----

AudioEvent* AudioEventCreate(AudioEventType* type) {
    // The new event takes no channel yet and makes no sound until a service pass serves it.
    if (eventsOn || !eventsOK || type == nullptr || !type->valid) return nullptr;
    void* slot = MemoryPoolGetItem(audioEventPool);
    if (slot == nullptr) {
        // Dead events hold their slots until they are collected, so collecting them may free one.
        AudioFlushAllDeadEvents();
        slot = MemoryPoolGetItem(audioEventPool);
    }
    bool heap = false;
    if (slot == nullptr) {
#if TV2_EDITION_QM
        return nullptr;
#else
        slot = std::malloc(sizeof(AudioEvent));
        if (slot == nullptr) return nullptr;
        heap = true;
#endif
    }
    if (++AudioEventsCount > AudioEventsPeak) AudioEventsPeak = AudioEventsCount;
    auto* const event = new (slot) AudioEvent{};
    // Set after construction, which clears the record. audioEventDestroy needs it to choose
    // between the heap and the pool.
    if (heap) event->flags = AUDIO_EVENT_FROM_HEAP;
    ListNodeInit(&event->node);
    ListNodeInit(&event->typeNode);
    event->type = type;
    event->state = AUDIO_STATE_NEW;
    event->current = -1;
    event->heldSlot = -1;
    AudioAttribsInit(&event->attribs);
    ListNodeInsert(&audioEvents, &event->node);
    event->stamp = audioStamp++;
    // A freed event's stamp is 0, so no live one has it.
    if (audioStamp == 0) audioStamp = 1;
    return event;
}

// Gives the channel back and clears all it knows of the event. An event that has lost its channel
// leaves it alone, as it serves another by then.
void eventReleaseChannel(AudioEvent* event) {
    if (!Owns_Channel(event)) return;
    AudioChannel* const channel = event->channel;
    AudioChannelLock(channel);
    if (event->flags & AUDIO_EVENT_SOUNDING) AudioChannelStop(channel);
    AudioChannelNoUse(channel);
    // A hook that finds no userData returns at once, so a late call does not reach the event.
    channel->userData = nullptr;
    channel->onStop = nullptr;
    channel->onNextSample = nullptr;
    channel->onSampleDone = nullptr;
    channel->eventAttribs = nullptr;
    channel->compAttribs = nullptr;
    channel->fadeAttribs = nullptr;
    event->channel = nullptr;
    AudioChannelUnlock(channel);
}

void eventUnlockSamples(AudioEvent* event) {
    for (int i = 0; i < event->itemCount; ++i) AudioCacheItemUnlock(event->items[i]);
    event->itemCount = 0;
}

// Ends the event at once, without an outro, and marks it dead. The record stays in the list until
// a service pass, a flush or the caller destroys it.
void AudioEventKill(AudioEvent* event) {
    if (event == nullptr || (event->flags & AUDIO_EVENT_DEAD)) return;
    Channel_Guard const guard(event);
    eventReleaseChannel(event);
    event->channel = nullptr;
    eventUnlockSamples(event);
    event->state = AUDIO_STATE_FINISHED;
    // Breaks the match with any controller that still points at this record.
    event->stamp = 0;
    // A heap event's memory goes back to the heap: its controller must not look at it again.
    if ((event->flags & AUDIO_EVENT_FROM_HEAP) && event->controller != nullptr &&
        event->controller->Event == event)
        event->controller->Event = nullptr;
    event->controller = nullptr;
    event->flags |= AUDIO_EVENT_DEAD;
}

void AudioEventStop(AudioEvent* event) {
    AudioEventKill(event);
}

// The gentle way out: it sets flags, and the next service pass cuts the sample and plays the outro
// if there is one.
void AudioEventEnd(AudioEvent* event) {
    if (event == nullptr || (event->flags & AUDIO_EVENT_ENDING)) return;
    Channel_Guard const guard(event);
    event->flags |= AUDIO_EVENT_ENDING | AUDIO_EVENT_STOP_NOW;
}

void AudioEventPause(AudioEvent* event) {
    if (event == nullptr) return;
    Channel_Guard const guard(event);
    // Turns the deadline into the time left: due at 1000 and paused at 700 leaves 300, and a
    // resume at 2000 makes it 2300. Pauses nest, so just the first and the last convert.
    if (event->pauseCount == 0 && event->state == AUDIO_STATE_WAITING) event->delayEnd -= AudioGetTime();
    ++event->pauseCount;
}

void AudioEventResume(AudioEvent* event) {
    if (event == nullptr || event->pauseCount == 0) return;
    Channel_Guard const guard(event);
    if (--event->pauseCount == 0 && event->state == AUDIO_STATE_WAITING) event->delayEnd += AudioGetTime();
}

uint32_t AudioEventIsPaused(AudioEvent const* event) {
    return event != nullptr ? event->pauseCount : 0;
}

void AudioEventSetVolume(AudioEvent* event, int volume) {
    if (event == nullptr) return;
    // Unsigned, so a negative volume becomes a large number and is held to full.
    uint32_t v = uint32_t(volume);
    if (v > 0x4000) v = 0x4000;
    // Scales by the type's volume: half of half is 0x2000 * 0x2000 >> 14 = 0x1000.
    int const w = int((v * uint32_t(Level_Integer(event->type->volume))) >> 14);
    // A sounding event moves towards the new volume over its set duration. Others take it at once,
    // so Insert_Live ranks a new event by the right loudness.
    if (event->state == AUDIO_STATE_PLAYING) {
        AudioLevelAdjust(&event->attribs.volume, w);
    } else {
        AudioLevelSet(&event->attribs.volume, w);
        AudioLevelUpdate(&event->attribs.volume);
    }
}

// Takes effect at once even while the event plays, where AudioEventSetVolume would glide.
void AudioEventJumpVolume(AudioEvent* event, int volume) {
    if (event == nullptr) return;
    uint32_t v = uint32_t(volume);
    if (v > 0x4000) v = 0x4000;
    int const w = int((v * uint32_t(Level_Integer(event->type->volume))) >> 14);
    AudioLevelSet(&event->attribs.volume, w);
    AudioLevelUpdate(&event->attribs.volume);
}

void AudioEventSetPan(AudioEvent* event, int pan) {
    if (event == nullptr) return;
    uint32_t p = uint32_t(pan);
    if (p > 0x4000) p = 0x4000;
    if (event->state == AUDIO_STATE_PLAYING)
        AudioLevelAdjust(&event->attribs.pan, int(p));
    else
        AudioLevelSet(&event->attribs.pan, int(p));
}

void AudioEventJumpPan(AudioEvent* event, int pan) {
    if (event == nullptr) return;
    uint32_t p = uint32_t(pan);
    if (p > 0x4000) p = 0x4000;
    AudioLevelSet(&event->attribs.pan, int(p));
}

void AudioEventSetAdjustDuration(AudioEvent* event, unsigned ms) {
    if (event == nullptr) return;
    AudioLevelSetDuration(&event->attribs.volume, ms, 0x4000);
    AudioLevelSetDuration(&event->attribs.pitch, ms, 0x4000);
    AudioLevelSetDuration(&event->attribs.pan, ms, 0x4000);
}

int AudioEventNeverEnds(AudioEvent const* event) {
    return event != nullptr && AudioEventTypeLoopsForever(event->type);
}

AudioEventType* AudioEventGetType(AudioEvent const* event) {
    return event != nullptr ? event->type : nullptr;
}

char const* AudioEventName(AudioEvent const* event) {
    if (!audioEventsReady) return "no events";
    if (event == nullptr || event->type == nullptr) return "unknown";
    return event->type->name;
}

// Marks the event as started before it is, so its intro is skipped.
void AudioEventSetFlag8(AudioEvent* event) {
    if (event != nullptr) event->flags |= AUDIO_EVENT_STARTED;
}

void AudioEventService(AudioEvent* event) {
    // Comes before the READY test, so an event about to start is finished too.
    if (eventsOn) event->state = AUDIO_STATE_FINISHED;
    if (event->state == AUDIO_STATE_READY) return;
    Serve_State(event);
}

// ---- Channel hooks ----

void audioEventNextSample(AudioChannel* channel) {
    auto* const event = static_cast<AudioEvent*>(channel->userData);
    if (event == nullptr) return;
    AudioEventType* const type = event->type;
    AudioSample* const sample = eventNextSample(event, eventHookRandom);
    if (type->delayMax > CONTINUOUS_DELAY) {
        AudioChannelSetSample(channel, nullptr);
        // Nothing is left to play, so no delay is noted and audioEventSampleDone can finish the
        // event.
        if ((type->control & (AUDIO_CTRL_PREDELAY | AUDIO_CTRL_AMBIENT)) && sample == nullptr &&
            event->scheduleLen == 0)
            return;
        int const d = Draw(eventHookRandom, type->delayMin, type->delayMax);
        if (d > CONTINUOUS_DELAY) {
            event->pendingDelay = uint32_t(d);
            // Kept for the start after the delay. It is null for a scheduled event, whose next
            // sample the service pass loads.
            event->nextSample = sample;
            return;
        }
    }
    AudioChannelSetSample(channel, sample);
}

// Decides what the event becomes once its channel falls silent: finished when nothing is chosen,
// scheduled or delayed, waiting when a delay was noted, else READY for the next service pass.
int audioEventSampleDone(AudioChannel* channel) {
    auto* const event = static_cast<AudioEvent*>(channel->userData);
    if (event == nullptr) return 0;
    event->flags &= ~AUDIO_EVENT_SOUNDING;
    if (event->state == AUDIO_STATE_FINISHED) return 0;
    if (event->nextSample == nullptr && event->scheduleLen == 0 && event->pendingDelay == 0) {
        event->state = AUDIO_STATE_FINISHED;
    } else if (event->pendingDelay != 0) {
        event->afterDelay = AUDIO_STATE_READY;
        // Counted from the end of the sample, not from the hook that drew the delay. A paused
        // event stores the bare delay for AudioEventResume.
        event->delayEnd = uint64_t(event->pendingDelay) + (event->pauseCount == 0 ? AudioGetTime() : 0);
        event->state = AUDIO_STATE_WAITING;
        event->pendingDelay = 0;
    } else {
        event->state = AUDIO_STATE_READY;
    }
    return 0;
}

void audioEventStop(AudioChannel* channel) {
    auto* const event = static_cast<AudioEvent*>(channel->userData);
    if (event != nullptr) event->state = AUDIO_STATE_FINISHED;
}

// Claims a channel for a sound without an event, by the same priority rule as Serve_New. The
// channel comes back stopped; setting the sample and starting it are left to the caller.
AudioChannel* audioPrepareChannel(int priority, int loopForever) {
    if (audioDevice == nullptr) return nullptr;
    AudioChannel* const channel = AudioDeviceGetChannel(audioDevice, AUDIO_CHANNEL_STANDARD);
    if (channel == nullptr || ((channel->flags & AUDIO_CHANNEL_BUSY) && channel->priority > priority))
        return nullptr;
    AudioChannelStop(channel);
    channel->classAttribs = AudioSoundAttribs;
    channel->fadeAttribs = AudioGroupAttribs1;
    channel->priority = priority;
    // Just the lowest bit of the argument counts.
    channel->loops = (loopForever & 1) ? -1 : 0;
    return channel;
}

// ---- Controllers ----

namespace {

// The address of a static object serves as the mark: a controller that was not initialised, or was
// released, does not carry it and its methods do nothing.
void const* Controller_Marker() {
    return &AudioIDXData::Instance;
}

bool Valid(AudioController const* c) {
    return c->Tag == Controller_Marker();
}

// The bound event while it is still the one recorded: the stamp is unique to one life of a
// record, and the type, while the controller keeps one, must be the event's.
bool Matches(AudioController const* c) {
    AudioEvent const* const e = c->Event;
    // Reading the stamp of an ended event works because pool memory stays until close-down, and
    // AudioEventKill clears the pointer for heap events. That is why callers test audioEventsReady
    // first.
    if (e == nullptr || e->stamp == 0 || e->stamp != uint32_t(c->Stamp)) return false;
    return c->EventType == nullptr || e->type == c->EventType;
}

} // namespace

// Must come before any other method. It forgets an earlier event without stopping it.
void AudioController::Init() {
    Event = nullptr;
    Stamp = 0;
    EventType = nullptr;
    Tag = Controller_Marker();
}

// Binds both ways: the controller records the event's stamp, and the event points back. A null
// event unbinds but keeps the type. An endless event left behind by a rebind is killed in the next
// service pass.
void AudioController::SetEvent(AudioEvent* event, AudioEventType* eventType) {
    if (!Valid(this)) return;
    EventType = eventType;
    Event = event;
    if (event == nullptr) return;
    Stamp = int(event->stamp);
    if (eventType == nullptr) EventType = event->type;
    event->controller = this;
}

AudioEvent* AudioController::GetEvent() {
    if (!audioEventsReady || !Valid(this)) return nullptr;
    if (Matches(this)) return Event;
    Event = nullptr;
    return nullptr;
}

// May still name the type after its event has ended.
AudioEventType* AudioController::GetEventType() {
    if (!audioEventsReady || !Valid(this)) return nullptr;
    return EventType;
}

void AudioController::Stop() {
    if (!audioEventsReady || !Valid(this)) return;
    if (Matches(this)) AudioEventKill(Event);
    Event = nullptr;
    EventType = nullptr;
}

// Stops the event and clears the mark, so the controller needs Init before it can be used again.
void AudioController::Release() {
    if (!Valid(this)) return;
    Stop();
    Tag = nullptr;
}

// Lets go at once while the event may still play its outro.
void AudioController::End() {
    if (!audioEventsReady || !Valid(this)) return;
    if (Matches(this)) AudioEventEnd(Event);
    Event = nullptr;
    EventType = nullptr;
}

// Ends an endless event; one that ends by itself stays bound and plays on. Its type is forgotten
// either way, so Matches then goes by the stamp alone.
void AudioController::EndLooping() {
    if (!audioEventsReady || !Valid(this)) return;
    if (Matches(this)) {
        if (AudioEventTypeLoopsForever(Event->type)) {
            AudioEventEnd(Event);
            Event = nullptr;
        }
    } else {
        Event = nullptr;
    }
    EventType = nullptr;
}

// As EndLooping, but kills at once, without an outro.
void AudioController::StopLooping() {
    if (!audioEventsReady || !Valid(this)) return;
    if (Matches(this)) {
        if (AudioEventTypeLoopsForever(Event->type)) {
            AudioEventKill(Event);
            Event = nullptr;
        }
    } else {
        Event = nullptr;
    }
    EventType = nullptr;
}

AudioEvent* AudioControllerGetEvent(AudioController* controller) {
    return controller != nullptr ? controller->GetEvent() : nullptr;
}

AudioEventType* AudioControllerGetType(AudioController* controller) {
    return controller != nullptr ? controller->GetEventType() : nullptr;
}

void AudioControllerStopLooping(AudioController* controller) {
    if (controller != nullptr) controller->StopLooping();
}
