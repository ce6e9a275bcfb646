// The sound list read from the sound INI, the plays of its sounds globally and at places on the
// map, and the static looping sounds pinned to places.
#pragma once

#include <windows.h>

#include <cstdint>

#include "foundation/coord.h"
#include "foundation/defines.h"
#include "foundation/point.h"
#include "foundation/vector.h"
#include "mxaudio/audevent.h"
#include "mxaudio/audlib.h"
#include "sound/vocrecord.h"
#include "sound/vox.h"

class INIClass;
class HXINIClass;
struct IStream;

#if TV2_EDITION_QM
// One named sound; its place in VocArray is its sound index.
class VocEntry {
public:
    // Joins the sound list with the event type of that name.
    explicit VocEntry(char const* name);
    ~VocEntry();
    bool Read_INI(INIClass& ini);
    char const* Name() const;

    AudioEventType* Type;
};
extern DynamicVectorClass<VocEntry*> VocArray;
#endif

class VocClass {
public:
#if !TV2_EDITION_QM
    explicit VocClass(char const* name);
    ~VocClass();
    bool Fill_In(HXINIClass& ini);

    AudioEventType* Type;
#endif
    // Plays a sound that has no place on the map; the event, or null.
    static AudioEvent* PlayGlobal(int index, float volume, int pan, AudioController* controller);
    // Plays sound `index` at a place on the map, tracked by the controller; nothing out of earshot.
    static AudioEvent* PlayAt(int index, Coord const& where, AudioController* controller);
    // Moves the controller's sound; a looping one back in earshot restarts past its intro.
    static AudioEvent* UpdateAt(Coord const& where, AudioController* controller);
    // A static sound; null when none could be started.
    static AudioEvent* PlayIndexAtPos(int index, Coord const& where, int kind);
    static void Stop_At(Coord const& where, int mask);
    // The index of the first sound of that name (case ignored), -1 for none or a null name.
    static int FindIndex(char const* name);
    // The base edition's name of FindIndex.
    static int From_Name(char const* name) {
        return FindIndex(name);
    }
#if TV2_EDITION_QM
    static int Voc_Type(VocEntry* entry);
#else
    static int Voc_Type(VocClass* entry);
#endif
};

#if TV2_EDITION_QM
using VocRecord = VocEntry;
#else
using VocRecord = VocClass;
extern DynamicVectorClass<VocClass*> Vocs;
char const* Voc_Event_Name(VocClass const* voc);
int Sound_Effect(int index, float volume, int pan);
int Sound_Effect(int index, Coord const& where);
#endif

// The defaults the section "Defaults" may replace.
extern float DefaultVolume;
extern float DefaultMinVolume;
extern unsigned int DefaultControl;
extern unsigned int DefaultType;
extern int DefaultLimit;
extern int DefaultRange;
// What the sound INI's percentages are multiplied by.
extern float VocPercentFactor;

#if TV2_EDITION_QM
extern unsigned char SoundEffectsEnabled;
#endif

// Null for a null name or "<none>"; else the first record of that name (case ignored).
VocRecord* VocClass_From_Name(char const* name);
// "<none>" for an index outside the list, else the sound's name.
char const* Voc_Name(int index);
void Controller_Set_Voc(AudioController* controller, int index);

// How loud (0 to 1) a sound of that type is at a place, and its pan (0..16384).
float Volume_At(Coord const& where, int* pan, AudioEventType* type);
// The same for a position already in view pixels, the shroud not asked.
float Volume_At_Pixel(Point2D const& pixel, int* pan, AudioEventType* type);

// A static sound: a looping sound pinned to a place.
struct SoundNode {
    void Pause();
    void Resume();

    ListNode Link;
    AudioController Controller;
    Coord Position;
    int Kind;
    int PauseCount;
};
#if !TV2_EDITION_QM
using VocStaticSound = SoundNode;
#endif

#if TV2_EDITION_QM
constexpr int STATIC_SOUND_POOL = 200;
#else
constexpr int STATIC_SOUND_POOL = 100;
#endif
extern ListNode StaticSounds;
extern AudioMemoryPool* StaticSoundPool;
// The nodes are counted by Audio_Static_Sound_Count and Audio_Static_Sound_Maximum (base edition
// StaticSoundCount and StaticSoundMaximum) of audevent.h.

// The sound effects' per-frame service, and their pause and resume.
void Sound_Service();
void Sound_Pause_All();
void Sound_Resume_All();

HRESULT Voc_Static_Save(IStream* stream);
#if !TV2_EDITION_QM
inline HRESULT Static_Sounds_Save(IStream* stream) {
    return Voc_Static_Save(stream);
}
#endif
HRESULT Static_Sounds_Load(IStream* stream);

// One named sound of the map-selection screens.
struct MSSfx {
    MSSfx(char const* name, char const* sound);
    ~MSSfx();
    MSSfx(MSSfx const&) = delete;
    MSSfx& operator=(MSSfx const&) = delete;

    char* Name;
    void* Word;
    unsigned char Flag;
};
