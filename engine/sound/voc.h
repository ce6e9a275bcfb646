// The sound list and its lookups by name; the sounds come with the sound INI.
#pragma once

#include "foundation/coord.h"
#include "foundation/defines.h"
#include "foundation/vector.h"
#include "mxaudio/audevent.h"

#if TV2_EDITION_QM
class VocEntry;
// The sound list; a record's place is its sound index.
extern DynamicVectorClass<VocEntry*> VocArray;
#else
class VocClass;
extern DynamicVectorClass<VocClass*> Vocs;
#endif

class VocClass {
public:
    // Plays a sound that has no place on the map.
    static void PlayGlobal(int sound, float volume, int flags, AudioController* controller);
    // The index of the first sound of that name (case ignored), -1 for none or a null name.
    static int FindIndex(char const* name);
    // The base edition's name of FindIndex.
    static int From_Name(char const* name) { return FindIndex(name); }
    // Plays sound `index` at a place on the map, tracked by the controller.
    static void PlayAt(int index, Coord const& coord, AudioController* controller);
    // Moves the sound the controller tracks to a new place.
    static void UpdateAt(Coord const& coord, AudioController* controller);
};

// The sound effects' per-frame service, and their pause and resume.
void Sound_Service();
void Sound_Pause_All();
void Sound_Resume_All();

// "<none>" for an index outside the list, else the sound's name.
char const* Voc_Name(int index);

// The announcement of that name; VOX_NONE for none or a null name.
VoxType Vox_From_Name(char const* name);
// The name of an announcement; "<none>" for none.
char const* Speech_Name(VoxType vox);

// What PlayGlobal was asked to play, in order, until the audio engine plays it; for the tests of
// its callers.
struct VocGlobalPlay {
    int Sound;
    float Volume;
    int Flags;

    bool operator==(VocGlobalPlay const& other) const {
        return Sound == other.Sound && Volume == other.Volume && Flags == other.Flags;
    }
};
extern DynamicVectorClass<VocGlobalPlay> VocGlobalPlays;

// What PlayAt was asked to play, and where, in order; for the tests of its callers.
struct VocPlacePlay {
    int Sound;
    Coord Where;

    bool operator==(VocPlacePlay const& other) const { return Sound == other.Sound && Where == other.Where; }
};
extern DynamicVectorClass<VocPlacePlay> VocPlacePlays;
