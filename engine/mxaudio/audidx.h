// The sound bank: the index of named samples in "audio.idx", their data streamed one sample at a
// time out of "audio.bag", or out of a loose WAV file of the same name in a folder of its own.
#pragma once

#include <cstdint>

#include "mxaudio/audlib.h"

class FileClass;
class HXFileClass;
class RawFileClass;

// One sample of the index; in memory always the long form of version 2 files.
struct AudioIDXEntry {
    char name[16];
    uint32_t offset;
    uint32_t size;
    uint32_t rate;
    uint32_t flags; // 1 stereo, 2 refreshed from a loose file, 4 16-bit, 8 IMA ADPCM
    uint32_t blockSize;
};

enum : uint32_t {
    AUDIO_IDX_STEREO = 1,
    AUDIO_IDX_LOOSE = 2,
    AUDIO_IDX_16BIT = 4,
    AUDIO_IDX_IMA = 8,
};

class AudioIDXData {
public:
    // Opens `name`.idx and `name`.bag; `folder` (may be null) holds loose WAV files that replace
    // samples of the bag. Null when either file is missing or the index does not read.
    static AudioIDXData* Create(char const* name, char const* folder);
    void Destroy();

    AudioIDXEntry* GetEntry(int i) { return &entries[i]; }
    // The entry of that name (case ignored), or -1.
    int FindSampleIndex(char const* name) const;
    char const* GetSampleName(int i) const;
    uint32_t GetSampleSize(int i) const;
    AudioFormat* GetSampleInformation(int i, AudioFormat* format) const;
    void SetSampleInformation(int i, AudioFormat const* format);
    // Makes sample `i` current; true when it can be read.
    bool OpenSample(int i);
    void ClearCurrentSample();
    // Bytes read of the current sample, at most `n`.
    int ReadSample(void* buffer, int n);

    // The game's one bank.
    static AudioIDXData* Instance;

    AudioIDXEntry* entries;
    int32_t count;
    char folder[260];
    HXFileClass* bagFile;
    RawFileClass* looseFile;
    int32_t useFolder;
    FileClass* currentFile;
    int32_t remaining;
    // The bag's size when it was opened: no entry reads past it.
    int32_t bagSize;
};
