// The audio library's systems, devices and channels, and the global attribute sets that every
// channel's sound is combined with.
#include "mxaudio/audio.h"

#include <cstdio>
#include <cstring>

#include "mxaudio/audtimer.h"

// Keeps the tree of loaded systems, their open devices and each device's channels, and forwards
// the sound work to a driver through tables of function pointers. AudioSetUp comes first, then a
// system is loaded, a device opened on it and channels created; AudioCloseDown takes these apart
// from the devices up. A channel is given a sample and started, after which the channel's
// nextFrame, nextSample and sampleDone handlers carry it on to its end. The device handler folds
// changed volume sets into the playing channels. Busy counters and the channel lock keep service
// passes off lists that are being changed.
AudioLibraryData audioDataStruct;
int audioInitialized = 0;
// Null until AudioSetUp runs. Each channel copies this pointer when it is made standard, so
// channels have to come after the setup.
AudioAttribs* audioStdChannelAttribs = nullptr;

AudioAttribs AudioMasterData;
AudioAttribs AudioScoreData;
AudioAttribs AudioVoiceData;
AudioAttribs AudioSoundData;
AudioAttribs AudioCompData;
AudioAttribs AudioFadeData;
AudioAttribs AudioGroupData2;
AudioAttribs AudioGroupData1;
#if TV2_EDITION_QM
// A pointer apart from the record, because Audio_Init redirects it to the attributes of the open
// main device.
AudioAttribs* Audio_Global_Levels = &AudioMasterData;
#else
// A pointer apart from the record, because Audio_Init redirects it to the attributes of the open
// main device.
AudioAttribs* AudioMasterAttribs = &AudioMasterData;
#endif
AudioAttribs* AudioScoreAttribs = &AudioScoreData;
AudioAttribs* AudioVoiceAttribs = &AudioVoiceData;
AudioAttribs* AudioSoundAttribs = &AudioSoundData;
AudioAttribs* AudioCompAttribs = &AudioCompData;
AudioAttribs* AudioFadeAttribs = &AudioFadeData;
AudioAttribs* AudioGroupAttribs2 = &AudioGroupData2;
AudioAttribs* AudioGroupAttribs1 = &AudioGroupData1;

namespace {

template <class Counter> void Raise(Counter& counter) {
    ++counter;
}

// Counters are lowered to 0 at the least.
template <class Counter> void Lower(Counter& counter) {
    if (counter > 0) --counter;
}

void Lower_Busy(std::atomic<int32_t>& busy) {
    int32_t v = busy.load();
    // A failed exchange reloads v, so the test against 0 is repeated on the fresh value. A
    // separate test and decrement could let two threads take a count of 1 down to -1.
    while (v > 0 && !busy.compare_exchange_weak(v, v - 1)) {
    }
}

AudioChannel* Channel_Of(ListNode* node) {
    // The cast holds only while the node is the first member of the channel; the same goes for
    // devices and systems below.
    return node == nullptr ? nullptr : reinterpret_cast<AudioChannel*>(node);
}

AudioDevice* Device_Of(ListNode* node) {
    return node == nullptr ? nullptr : reinterpret_cast<AudioDevice*>(node);
}

AudioSystem* System_Of(ListNode* node) {
    return node == nullptr ? nullptr : reinterpret_cast<AudioSystem*>(node);
}

void Service_Info_Init(AudioServiceInfo* info, uint64_t interval, uint64_t must, uint64_t reset) {
    AudioServiceInfoInit(info);
    AudioServiceSetInterval(info, interval);
    AudioServiceSetMustServiceInterval(info, must);
    AudioServiceSetResetInterval(info, reset);
}

// Positions the channel at the start of its sample.
void Channel_Rewind(AudioChannel* channel) {
    // A sample is either a chain of frames or one plain block. For a chain the channel starts on
    // the first frame; for a block the frame stays null, which audioChannelNextFrame later takes
    // as having nothing to follow. With no sample the old position is left as it is.
    AudioSample* const sample = channel->sample;
    if (sample == nullptr) return;
    AudioFrame* const frame = AudioSampleFirstFrame(sample);
    if (frame != nullptr) {
        channel->frame = frame;
        channel->data = static_cast<uint8_t*>(frame->data);
        channel->bytesLeft = channel->frameBytes = frame->bytes;
        sample->data = nullptr;
    } else {
        channel->frame = nullptr;
        channel->data = static_cast<uint8_t*>(sample->data);
        channel->bytesLeft = channel->frameBytes = sample->bytes;
    }
}

int Driver_Call(AudioChannel* channel, int (*AudioDriverTable::*op)(AudioChannel*)) {
    AudioDriverTable* const table = channel->channelDriver;
    // A hook the driver leaves out counts as success, because 0 is the result callers take for no
    // error.
    if (table == nullptr || table->*op == nullptr) return 0;
    return (table->*op)(channel);
}

bool Selected(AudioChannel const* channel, int type) {
    return type == -1 || channel->type == type;
}

// The choice of a channel among those of `type`: a free one at once, else the weakest busy one.
AudioChannel* Choose_Channel(AudioDevice* device, int type) {
    AudioChannel* playing = nullptr;
    int32_t playingPri = 127;
    uint32_t playingVolume = 0xFFFFFFFFu;
    AudioChannel* other = nullptr;
    int32_t otherPri = 127;
    // The first channel that is not busy ends the search. Busy ones are sorted into two
    // candidates: the weakest that is playing, and the weakest that is busy without playing, such
    // as a paused one.
    for (ListNode* n = ListFirstItem(&device->channelList); n != nullptr; n = ListNodeNext(n)) {
        AudioChannel* const channel = Channel_Of(n);
        if (channel->type != type) continue;
        uint32_t const flags = channel->flags;
        if ((flags & AUDIO_CHANNEL_BUSY) == 0) return channel;
        if (flags & AUDIO_CHANNEL_PLAYING) {
            uint32_t const volume = uint32_t(channel->currentAttribs.volume.value.load());
            // Lower priority wins outright. At equal priority a channel replaces the candidate
            // only when it is quieter by more than 1637 in the raw level: against 10000, a level
            // of 8363 does not win and 8362 does. The sum is made in 64 bits so that it cannot
            // wrap.
            if (channel->priority < playingPri) {
                playing = channel;
                playingPri = channel->priority;
                playingVolume = volume;
            } else if (channel->priority == playingPri && uint64_t(volume) + 1637 < uint64_t(playingVolume)) {
                playing = channel;
                playingVolume = volume;
            }
        } else if (channel->priority < otherPri) {
            other = channel;
            otherPri = channel->priority;
        }
    }
    // On a tie the channel that is not playing is given up first, as nothing audible is cut. The
    // result is null when no channel has the type or none is weak enough.
    if (other != nullptr && otherPri <= playingPri) return other;
    return playing;
}

} // namespace

// ---- Systems and the library ----

int AudioSetUp() {
    ListInit(&audioDataStruct.systems);
    ListInit(&audioDataStruct.devices);
    audioDataStruct.busy = 0;
    AudioAttribsInit(&audioDataStruct.stdChannelAttribs);
    audioStdChannelAttribs = &audioDataStruct.stdChannelAttribs;
    audioInitialized = 1;
    return 0;
}

void AudioCloseDown() {
    // The mark makes a second call harmless, and a call without setup as well.
    if (!audioInitialized) return;
    Raise(audioDataStruct.busy);
    // Devices go before the systems, because destroying a device still calls the driver through
    // its system.
    AudioDestroyAllDevices();
    Lower_Busy(audioDataStruct.busy);
    AudioUnloadAllSystems();
    audioInitialized = 0;
}

AudioSystem* AudioLoadSystem(AudioSystemMaster* master) {
    if (master == nullptr) return nullptr;
    auto* const system = new AudioSystem{};
    ListNodeInit(&system->node);
    system->master = master;
    if (master->load != nullptr && master->load(system) != 0) {
        // Unload also runs after a failed load, so a driver's unload has to cope with a partial
        // one. The record has not been linked yet and can simply be deleted.
        if (master->unload != nullptr) master->unload(system);
        master->flags &= ~AUDIO_SYSTEM_LOADED;
        delete system;
        return nullptr;
    }
    master->flags |= AUDIO_SYSTEM_LOADED;
    ListNodeInsert(&audioDataStruct.systems, &system->node);
    return system;
}

void AudioUnloadSystem(AudioSystem* system) {
    if (system == nullptr) return;
    ListNodeRemove(&system->node);
    if (system->master->unload != nullptr) system->master->unload(system);
    system->master->flags &= ~AUDIO_SYSTEM_LOADED;
    delete system;
}

// Takes the head of the list each time, which ends because unloading unlinks it.
void AudioUnloadAllSystems() {
    while (ListNode* n = ListFirstItem(&audioDataStruct.systems)) AudioUnloadSystem(System_Of(n));
}

AudioSystem* AudioFirstSystem(AudioSearch* search) {
    AudioSystem* const s = System_Of(ListFirstItem(&audioDataStruct.systems));
    search->current = s;
    return s;
}

AudioSystem* AudioNextSystem(AudioSearch* search) {
    auto* const at = static_cast<AudioSystem*>(search->current);
    // At the end the cursor becomes null and further calls keep returning null instead of starting
    // over. The current system must still be linked when this is called; the device and channel
    // searches work the same way.
    AudioSystem* const s = at == nullptr ? nullptr : System_Of(ListNodeNext(&at->node));
    search->current = s;
    return s;
}

int AudioNumberOfDevices() {
    int count = 0;
    for (ListNode* n = ListFirstItem(&audioDataStruct.systems); n != nullptr; n = ListNodeNext(n))
        count += System_Of(n)->numDevices;
    return count;
}

// ---- Devices ----

AudioDevice* AudioOpenDevice(int number, AudioFormat const* format) {
    if (number == -1) number = 0;
    if (number < 0) return nullptr;
    int slot = number;
    AudioSystem* system = nullptr;
    for (ListNode* n = ListFirstItem(&audioDataStruct.systems); n != nullptr; n = ListNodeNext(n)) {
        AudioSystem* const s = System_Of(n);
        // Device numbers run on across the systems. With systems of 2 and 3 devices, number 3
        // fails on the first, becomes 1, and names the second system's device 1.
        if (slot < s->numDevices) {
            system = s;
            break;
        }
        slot -= s->numDevices;
    }
    if (system == nullptr || slot >= AUDIO_MAX_DEVICES) return nullptr;
    // A device that is already open is shared: the count rises and the format asked for is
    // ignored, so the first opener's format stands.
    if (AudioDevice* const open = system->devices[slot]) {
        Raise(open->openCount);
        return open;
    }
    auto* const device = new AudioDevice{};
    ListNodeInit(&device->node);
    device->index = slot;
    device->system = system;
    device->openCount = 0;
    Raise(system->openDevices);
    // The slot is filled before the driver opens the device, so the failure path below must empty
    // it again and lower the count.
    system->devices[slot] = device;
    device->channelDriver = system->master->channelDriver;
    ListInit(&device->channelList);
    AudioAttribsInit(&device->attribs);
    device->busy = 0;
    device->service = audioDeviceHandler;
    // The level pass has an interval of 33 and the mixer the same, but their other limits differ:
    // five intervals for both on the level pass, against one and ten for the mixer.
    Service_Info_Init(&device->levelService, 33, 165, 165);
    Service_Info_Init(&device->mixerService, 33, 33, 330);
    AudioFormatInit(&device->format);
    if (format != nullptr) device->format = *format;
    if (system->master->openDevice != nullptr && system->master->openDevice(device) != 0) {
        // The driver may have made channels before it failed; they go while the device record they
        // point to still exists.
        AudioDeviceDestroyAllChannels(device, -1);
        if (system->master->closeDevice != nullptr) system->master->closeDevice(device);
        system->devices[slot] = nullptr;
        Lower(system->openDevices);
        delete device;
        return nullptr;
    }
    device->deviceNumber = number;
    // The raised count makes AudioServiceAllDevices turn back, so no new pass starts on the list
    // while the device is linked in.
    Raise(audioDataStruct.busy);
    ListNodeInsert(&audioDataStruct.devices, &device->node);
    Lower_Busy(audioDataStruct.busy);
    device->openCount = 1;
    return device;
}

void AudioDeviceClose(AudioDevice* device) {
    if (device == nullptr) return;
    // Pairs with AudioOpenDevice: a device opened twice survives the first close.
    Lower(device->openCount);
    if (device->openCount == 0) AudioDeviceDestroy(device);
}

void AudioDeviceDestroy(AudioDevice* device) {
    if (device == nullptr) return;
    // Ignores the open count, so pointers held by other openers become invalid. The device leaves
    // the global list first, so that later service passes do not find it; its channels then close
    // while the driver's device is still open.
    Raise(audioDataStruct.busy);
    ListNodeRemove(&device->node);
    Lower_Busy(audioDataStruct.busy);
    AudioDeviceDestroyAllChannels(device, -1);
    AudioSystem* const system = device->system;
    if (system->master->closeDevice != nullptr) system->master->closeDevice(device);
    if (device->index >= 0 && device->index < AUDIO_MAX_DEVICES && system->devices[device->index] == device)
        system->devices[device->index] = nullptr;
    Lower(system->openDevices);
    delete device;
}

void AudioDestroyAllDevices() {
    Raise(audioDataStruct.busy);
    while (ListNode* n = ListFirstItem(&audioDataStruct.devices)) AudioDeviceDestroy(Device_Of(n));
    Lower_Busy(audioDataStruct.busy);
}

AudioDevice* AudioFirstDevice(AudioSearch* search) {
    AudioDevice* const d = Device_Of(ListFirstItem(&audioDataStruct.devices));
    search->current = d;
    return d;
}

AudioDevice* AudioNextDevice(AudioSearch* search) {
    auto* const at = static_cast<AudioDevice*>(search->current);
    AudioDevice* const d = at == nullptr ? nullptr : Device_Of(ListNodeNext(&at->node));
    search->current = d;
    return d;
}

void AudioDeviceSetDefaultFormat(AudioDevice* device, AudioFormat const* format) {
    // Copied into channels when they are created, so existing channels keep the format they have.
    device->format = *format;
}

uint32_t AudioDeviceSetFormat(AudioDevice*, AudioFormat const*) {
    return AUDIO_ERROR_NOT_SUPPORTED;
}

void AudioDeviceSetVolume(AudioDevice* device, int v) {
    AudioLevelSet(&device->attribs.volume, v);
}

void AudioDeviceAdjustVolume(AudioDevice* device, int v) {
    AudioLevelAdjust(&device->attribs.volume, v);
}

int AudioDeviceMaxChannels(AudioDevice const* device) {
    return device->maxChannels;
}

int AudioDeviceChannels(AudioDevice const* device) {
    return device->numChannels;
}

AudioChannel* AudioDeviceCreateChannel(AudioDevice* device) {
    if (device->numChannels >= device->maxChannels) return nullptr;
    AudioChannel* const channel = audioChannelCreate(device);
    if (channel != nullptr) audioAddChannel(device, channel);
    return channel;
}

int AudioDeviceCreateChannels(AudioDevice* device, int n) {
    int made = 0;
    // A count of 0 or less asks for as many as the device allows, and the loop then ends when
    // creation returns null. A device with a maximum of 16 and no channels yields 16 for a request
    // of 0 and 4 for a request of 4.
    while (n <= 0 || made < n) {
        if (AudioDeviceCreateChannel(device) == nullptr) break;
        ++made;
    }
    return made;
}

AudioChannel* AudioDeviceFirstChannel(AudioDevice* device, AudioSearch* search) {
    AudioChannel* const c = Channel_Of(ListFirstItem(&device->channelList));
    search->current = c;
    return c;
}

AudioChannel* AudioDeviceNextChannel(AudioSearch* search) {
    auto* const at = static_cast<AudioChannel*>(search->current);
    AudioChannel* const c = at == nullptr ? nullptr : Channel_Of(ListNodeNext(&at->node));
    search->current = c;
    return c;
}

AudioChannel* AudioDeviceGetChannel(AudioDevice* device, int type) {
    // Here -1 means the standard type, while in the calls on all channels it means every type. The
    // channel is not marked in any way, so asking twice can return the same one. It may also still
    // be playing, and AudioChannelStart refuses it until it is stopped.
    return Choose_Channel(device, type == -1 ? AUDIO_CHANNEL_STANDARD : type);
}

AudioChannel* AudioDeviceReserveChannel(AudioDevice* device, int type) {
    // Searches the standard channels whatever type is asked for; the type is what the channel
    // becomes.
    AudioChannel* const channel = Choose_Channel(device, AUDIO_CHANNEL_STANDARD);
    if (channel != nullptr) AudioChannelReserve(channel, type);
    return channel;
}

int AudioDeviceDestroyAllChannels(AudioDevice* device, int type) {
    ListNode* n = ListFirstItem(&device->channelList);
    while (n != nullptr) {
        // Fetched first, because destroying the channel frees the node.
        ListNode* const next = ListNodeNext(n);
        if (Selected(Channel_Of(n), type)) AudioChannelDestroy(Channel_Of(n));
        n = next;
    }
    return 0;
}

int AudioDeviceStopAllChannels(AudioDevice* device, int type) {
    // Idle channels are included, so a stop hook can be called for a channel that was not
    // sounding.
    for (ListNode* n = ListFirstItem(&device->channelList); n != nullptr; n = ListNodeNext(n))
        if (Selected(Channel_Of(n), type)) AudioChannelStop(Channel_Of(n));
    return 0;
}

int AudioDevicePauseAllChannels(AudioDevice* device, int type) {
    for (ListNode* n = ListFirstItem(&device->channelList); n != nullptr; n = ListNodeNext(n)) {
        AudioChannel* const c = Channel_Of(n);
        if (Selected(c, type) && (c->flags & AUDIO_CHANNEL_PLAYING)) AudioChannelPause(c);
    }
    return 0;
}

int AudioDeviceResumeAllChannels(AudioDevice* device, int type) {
    for (ListNode* n = ListFirstItem(&device->channelList); n != nullptr; n = ListNodeNext(n)) {
        AudioChannel* const c = Channel_Of(n);
        // Resumes each paused channel of the type, including one that was paused on its own
        // beforehand.
        if (Selected(c, type) && (c->flags & AUDIO_CHANNEL_PAUSED)) AudioChannelResume(c);
    }
    return 0;
}

int AudioDeviceService(AudioDevice* device) {
    return device->service != nullptr ? device->service(device) : 0;
}

void AudioServiceAllDevices() {
    // Skips the whole pass rather than waiting when the device list is being changed.
    if (!audioInitialized || audioDataStruct.busy != 0) return;
    for (ListNode* n = ListFirstItem(&audioDataStruct.devices); n != nullptr; n = ListNodeNext(n))
        AudioDeviceService(Device_Of(n));
}

int audioDeviceHandler(AudioDevice* device) {
    // A channel is being added or removed; the device is left for a later pass.
    if (device->busy != 0) return int(AUDIO_ERROR_BUSY);
    uint64_t const now = AudioGetTime();
    if (!AudioServiceNeeded(&device->levelService, now)) return 0;
    AudioServicePerform(&device->levelService, now);
    AudioAttribsUpdate(&device->attribs);
    // A change on the device touches every playing channel, so it is read once before the loop.
    bool const global = AudioAttribsChanged(&device->attribs) != 0;
    ListNode* n = ListFirstItem(&device->channelList);
    while (n != nullptr) {
        ListNode* const next = ListNodeNext(n);
        AudioChannel* const c = Channel_Of(n);
        if ((c->flags & AUDIO_CHANNEL_PLAYING) && c->sample != nullptr) {
            AudioAttribsUpdate(&c->attribs);
            // The driver is updated only if one of the sets behind the channel changed, which
            // spares steady sounds the recalculation. The channel's own set is advanced first so
            // that its new value is the one tested.
            bool changed = global || AudioAttribsChanged(&c->attribs);
            for (AudioAttribs* a : {c->classAttribs, c->compAttribs, c->fadeAttribs, c->eventAttribs})
                if (!changed && a != nullptr && AudioAttribsChanged(a)) changed = true;
            if (changed) {
                audioChannelRecalcAttribs(c);
                Driver_Call(c, &AudioDriverTable::update);
            }
        }
        n = next;
    }
    // Marked used once, after the loop, because audioChannelRecalcAttribs marks just the channel's
    // own set and the event's.
    AudioAttribsUsed(&device->attribs);
    return 0;
}

// ---- Channels ----

AudioChannel* audioChannelCreate(AudioDevice* device) {
    auto* const channel = new AudioChannel{};
    ListNodeInit(&channel->node);
    channel->device = device;
    audioChannelMakeStandard(channel);
    AudioAttribsInit(&channel->attribs);
    AudioAttribsInit(&channel->currentAttribs);
    channel->format = device->format;
    channel->formatChanged = 0;
    channel->channelDriver = device->channelDriver;
    // The driver opens a channel that already has its device, format and table. After a failure
    // close is still called, so it has to accept a half-open channel. The new channel is not on
    // the device's list yet; audioAddChannel does that.
    if (Driver_Call(channel, &AudioDriverTable::open) != 0) {
        Driver_Call(channel, &AudioDriverTable::close);
        delete channel;
        return nullptr;
    }
    return channel;
}

// Gives a channel the default handlers and forgets hooks, sample, loops and extra attribute sets.
// The flags are cleared without a word to the driver, so a sounding channel has to be stopped
// first. Device, format and list position stay as they are.
void audioChannelMakeStandard(AudioChannel* channel) {
    channel->nextFrame = audioChannelNextFrame;
    channel->nextSample = audioChannelNextSample;
    channel->sampleDone = audioChannelSampleDone;
    channel->onNextFrame = nullptr;
    channel->onNextSample = nullptr;
    channel->onSampleDone = nullptr;
    channel->onStop = nullptr;
    channel->userData = nullptr;
    channel->type = AUDIO_CHANNEL_STANDARD;
    channel->loops = 0;
    channel->flags = 0;
    channel->priority = 0;
    channel->eventAttribs = nullptr;
    channel->compAttribs = nullptr;
    channel->fadeAttribs = nullptr;
    channel->classAttribs = audioStdChannelAttribs;
    AudioAttribsInit(&channel->attribs);
    channel->sample = nullptr;
}

// Neither stops nor unlinks the channel, unlike AudioChannelDestroy; a channel still on a list
// would leave a dangling node there.
void audioChannelDestroy(AudioChannel* channel) {
    Driver_Call(channel, &AudioDriverTable::close);
    delete channel;
}

namespace {

// The driver's stop when the channel sounds; the caller holds the channel lock.
void Channel_Driver_Stop(AudioChannel* channel) {
    if (channel->flags & (AUDIO_CHANNEL_PLAYING | AUDIO_CHANNEL_PAUSED))
        Driver_Call(channel, &AudioDriverTable::stop);
}

} // namespace

void AudioChannelReserve(AudioChannel* channel, int type) {
    // With a type other than standard, Choose_Channel no longer offers this channel to callers who
    // want a standard one.
    channel->type = type;
    AudioChannelLock(channel);
    Channel_Driver_Stop(channel);
    AudioChannelUnlock(channel);
    // Called after the lock is released, so that the hook does not run inside it, and before the
    // sample is cleared below.
    if (channel->onStop != nullptr) channel->onStop(channel);
    channel->sample = nullptr;
    channel->flags |= AUDIO_CHANNEL_TAKEN;
}

void AudioChannelRelease(AudioChannel* channel) {
    if ((channel->flags & AUDIO_CHANNEL_TAKEN) == 0) return;
    channel->flags &= ~AUDIO_CHANNEL_TAKEN;
    // Restores the standard type and drops the hooks of whoever held the channel, so it can be
    // chosen again.
    audioChannelMakeStandard(channel);
}

void AudioChannelStop(AudioChannel* channel) {
    AudioChannelLock(channel);
    Channel_Driver_Stop(channel);
    AudioChannelUnlock(channel);
    if (channel->onStop != nullptr) channel->onStop(channel);
    channel->sample = nullptr;
}

void AudioChannelDestroy(AudioChannel* channel) {
    // The stop hook runs while the channel is still linked and open; after that come the
    // unlinking, the driver's close and the delete.
    AudioChannelStop(channel);
    audioRemoveChannel(channel);
    Driver_Call(channel, &AudioDriverTable::close);
    delete channel;
}

void AudioChannelPause(AudioChannel* channel) {
    AudioChannelLock(channel);
    // Tested again under the lock, because the sound may have ended since the caller looked.
    // Playing and paused are never both set here: one is cleared before the other is set.
    if (channel->flags & AUDIO_CHANNEL_PLAYING) {
        channel->flags &= ~AUDIO_CHANNEL_PLAYING;
        Driver_Call(channel, &AudioDriverTable::pause);
        channel->flags |= AUDIO_CHANNEL_PAUSED;
    }
    AudioChannelUnlock(channel);
}

void AudioChannelResume(AudioChannel* channel) {
    AudioChannelLock(channel);
    if (channel->flags & AUDIO_CHANNEL_PAUSED) {
        Driver_Call(channel, &AudioDriverTable::resume);
        channel->flags &= ~AUDIO_CHANNEL_PAUSED;
        channel->flags |= AUDIO_CHANNEL_PLAYING;
    }
    AudioChannelUnlock(channel);
}

void AudioChannelLock(AudioChannel* channel) {
    Driver_Call(channel, &AudioDriverTable::lock);
}

void AudioChannelUnlock(AudioChannel* channel) {
    Driver_Call(channel, &AudioDriverTable::unlock);
}

void AudioChannelUse(AudioChannel* channel) {
    // The lock keeps this change from mixing with handlers such as audioChannelSampleDone that
    // rewrite the same flags.
    AudioChannelLock(channel);
    channel->flags |= AUDIO_CHANNEL_IN_USE;
    AudioChannelUnlock(channel);
}

void AudioChannelNoUse(AudioChannel* channel) {
    AudioChannelLock(channel);
    channel->flags &= ~AUDIO_CHANNEL_IN_USE;
    AudioChannelUnlock(channel);
}

uint32_t AudioChannelStart(AudioChannel* channel) {
    // A paused channel is refused as well; it has to be resumed or stopped.
    if (channel->flags & (AUDIO_CHANNEL_PLAYING | AUDIO_CHANNEL_PAUSED)) return AUDIO_ERROR_PLAYING;
    if (channel->sample == nullptr) return AUDIO_ERROR_NO_SAMPLE;
    AudioAttribsUpdate(&channel->attribs);
    // The combined level is worked out before the driver starts, so the first sound already has
    // the right volume.
    audioChannelRecalcAttribs(channel);
    AudioChannelLock(channel);
    uint32_t const result = uint32_t(Driver_Call(channel, &AudioDriverTable::start));
    // Set only on success, so a failed start leaves the channel free to try again.
    if (result == 0) channel->flags |= AUDIO_CHANNEL_PLAYING;
    AudioChannelUnlock(channel);
    return result;
}

void AudioChannelSetSample(AudioChannel* channel, AudioSample* sample) {
    channel->sample = sample;
    // Position and byte counts always follow the sample, but a null sample leaves them as they
    // were.
    Channel_Rewind(channel);
}

int AudioChannelSetFormat(AudioChannel* channel, AudioFormat const* format) {
    AudioFormat const& f = channel->format;
    // All seven fields must match for the format to count as unchanged. A channel at 22050 given
    // 44100 stores the new format and returns 1; given 44100 again it returns 0 and drops the
    // changed mark.
    if (f.kind == format->kind && f.compression == format->compression && f.rate == format->rate &&
        f.channels == format->channels && f.bytesPerSample == format->bytesPerSample &&
        f.bytesPerSecond == format->bytesPerSecond && f.blockSize == format->blockSize) {
        channel->formatChanged = 0;
        return 0;
    }
    channel->format = *format;
    channel->formatChanged = 1;
    return 1;
}

uint32_t AudioChannelTaken(AudioChannel const* channel) {
    return channel->flags & AUDIO_CHANNEL_TAKEN;
}

void audioAddChannel(AudioDevice* device, AudioChannel* channel) {
    // The count rises before the lock is taken and falls after it is released, so the whole change
    // is covered against new passes.
    Raise(device->busy);
    channel->device = device;
    // Under the driver's lock too: a service pass may already be walking the list when the
    // busy count rises.
    AudioChannelLock(channel);
    ListNodeInsert(&device->channelList, &channel->node);
    Raise(device->numChannels);
    AudioChannelUnlock(channel);
    Lower_Busy(device->busy);
}

void audioRemoveChannel(AudioChannel* channel) {
    AudioDevice* const device = channel->device;
    if (device == nullptr) {
        ListNodeRemove(&channel->node);
        return;
    }
    // Once this returns, a new service pass cannot reach the channel through the list, which is
    // what lets AudioChannelDestroy free it.
    Raise(device->busy);
    AudioChannelLock(channel);
    ListNodeRemove(&channel->node);
    Lower(device->numChannels);
    AudioChannelUnlock(channel);
    Lower_Busy(device->busy);
}

void audioChannelRecalcAttribs(AudioChannel* channel) {
    AudioAttribs* const current = &channel->currentAttribs;
    // Starts from a fresh set every time; applying the factors to the last result would compound
    // them. The channel's own set comes first, then those of the event, class, compression and
    // fade, and the device's last.
    AudioAttribsInit(current);
    AudioAttribsApply(current, &channel->attribs);
    AudioAttribsUsed(&channel->attribs);
    if (channel->eventAttribs != nullptr) {
        AudioAttribsApply(current, channel->eventAttribs);
        AudioAttribsUsed(channel->eventAttribs);
    }
    // These sets can be shared between channels, so they are applied without being marked used
    // here.
    for (AudioAttribs* a : {channel->classAttribs, channel->compAttribs, channel->fadeAttribs})
        if (a != nullptr) AudioAttribsApply(current, a);
    if (channel->device != nullptr) AudioAttribsApply(current, &channel->device->attribs);
}

int audioChannelNextFrame(AudioChannel* channel) {
    if (channel->onNextFrame != nullptr) {
        // A hook replaces the walk along the frames entirely. A result other than 0 empties the
        // channel, so stale data is not read again.
        int const result = channel->onNextFrame(channel);
        if (result != 0) {
            channel->data = nullptr;
            channel->bytesLeft = channel->frameBytes = 0;
        }
        return result;
    }
    AudioFrame* const next = channel->frame == nullptr
                                 ? nullptr
                                 : reinterpret_cast<AudioFrame*>(ListNodeNext(&channel->frame->node));
    if (next != nullptr) {
        channel->frame = next;
        channel->data = static_cast<uint8_t*>(next->data);
        channel->bytesLeft = channel->frameBytes = next->bytes;
        return 0;
    }
    // The end of the sample is still a result of 0; the caller tells it from a new frame by the
    // byte count of 0.
    channel->bytesLeft = 0;
    return 0;
}

int audioChannelNextSample(AudioChannel* channel) {
    // Loops counts repeats after the first pass. A value of 2 plays the sample three times: it
    // goes to 1, then to 0, and at the next end the sample is cleared. -1 repeats without end.
    if (channel->loops != 0) {
        if (channel->loops != -1) --channel->loops;
        Channel_Rewind(channel);
    } else {
        channel->sample = nullptr;
    }
    // The hook sees the outcome and may set another sample, which is why the sample is tested
    // afterwards and not before.
    if (channel->onNextSample != nullptr) channel->onNextSample(channel);
    if (channel->sample != nullptr) Driver_Call(channel, &AudioDriverTable::queue);
    return 0;
}

int audioChannelSampleDone(AudioChannel* channel) {
    channel->sample = nullptr;
    // Cleared before the hook runs, because AudioChannelStart refuses a channel still marked
    // playing and the hook may want to start the next sound.
    channel->flags &= ~(AUDIO_CHANNEL_PLAYING | AUDIO_CHANNEL_PAUSED);
    channel->loops = 0;
    // Levels set for the finished sound do not carry over to the next one on this channel.
    AudioAttribsInit(&channel->attribs);
    if (channel->onSampleDone != nullptr) return channel->onSampleDone(channel);
    return 0;
}

// ---- The game's audio interface ----

AudioDevice* AudioMainDevice = nullptr;

AudioDevice* AudioGetDevice() {
    return AudioMainDevice;
}

// ---- Device report ----

void AudioDeviceDump(AudioDevice* device, void (*print)(char const*), int withNames) {
    if (device == nullptr || print == nullptr) return;
    char line[256];
    char status[128];
    print("Audio Device Dump ---------------------\n");
    std::snprintf(line, sizeof line, "%s (%d)\n", device->system->master->name, device->deviceNumber);
    print(line);
    AudioServiceInfoDump(&device->mixerService, status, sizeof status);
    std::snprintf(line, sizeof line, "mixer:%s", status);
    print(line);
    AudioServiceInfoDump(&device->levelService, status, sizeof status);
    std::snprintf(line, sizeof line, "level:%s", status);
    print(line);
    std::snprintf(line, sizeof line, "Frames: %d Oversamp: %d Lag: %d", device->frames, device->oversamp,
                  device->lag);
    print(line);
    print(withNames ? "Chan:TYPE: STATE : FORMAT  :PRI :VOL: NAME\n"
                    : "Chan:TYPE: STATE : FORMAT  :PRI :VOL:\n");
    int number = 0;
    for (ListNode* n = ListFirstItem(&device->channelList); n != nullptr; n = ListNodeNext(n), ++number) {
        AudioChannel* const c = Channel_Of(n);
        char const* const type = c->type > AUDIO_CHANNEL_USER_LIMIT  ? "USER"
                                 : c->type == AUDIO_CHANNEL_STANDARD ? "STD "
                                                                     : "??? ";
        uint32_t const flags = c->flags;
        char const* const state = (flags & AUDIO_CHANNEL_PLAYING)  ? "PLAYING"
                                  : (flags & AUDIO_CHANNEL_PAUSED) ? "PAUSED "
                                                                   : "FREE   ";
        AudioFormat const& f = c->format;
        char format[32];
        // Rate in thousands, bits, then M or S: 22050 in 16-bit stereo prints as 22-16-S.
        // Compressed formats show 4 bits whatever their bytes per sample.
        std::snprintf(format, sizeof format, "%02d-%2d-%c%c%c", f.rate / 1000,
                      f.compression != 0 ? 4 : f.bytesPerSample * 8, f.channels == 1 ? 'M' : 'S',
                      c->formatChanged ? '*' : ' ', c->bufferRecreated ? '+' : ' ');
        // The level sits in the upper 16 bits, with 0x4000 as 100 percent; 0x2000 gives 8192 * 100
        // >> 14, or 50.
        int const volume = int((uint32_t(c->currentAttribs.volume.value.load()) >> 16) * 100u >> 14);
        std::snprintf(line, sizeof line, "#%2d :%s:%s:%s:%4d:%3d:%.10s\n", number, type, state, format,
                      c->priority, volume, "");
        print(line);
    }
    print("--------------------------------------\n");
}
