// The announcer's lines read from the VUZ INI, the queue that speaks them one at a time by type
// and priority in the player's voice set, the taunts on a stream of their own, and the saved block.
#pragma once

#include <windows.h>

#include <cstdint>

#include "foundation/defines.h"
#include "foundation/vector.h"
#include "mxaudio/audlib.h"
#include "originalsave.h"

class INIClass;
class HXINIClass;
struct IStream;
struct AudioStreamer;

enum VoxPriorityType : int { VOX_LOW = 0, VOX_NORMAL = 1, VOX_IMPORTANT = 2, VOX_CRITICAL = 3 };
enum VoxQueueType : int { VOX_STANDARD = 0, VOX_QUEUE = 1, VOX_INTERRUPT = 2, VOX_QUEUED_INTERRUPT = 3 };
enum VoxStateType : int { VOX_PLAYING = 0, VOX_QUEUED = 1, VOX_IDLE = 2 };

// One line; constructed from a name it joins the speech list, destroyed it leaves it.
class VoxClass {
public:
    explicit VoxClass(char const* name);
    ~VoxClass();
    VoxClass(VoxClass const&) = delete;
    VoxClass& operator=(VoxClass const&) = delete;

    static void Process(HXINIClass& ini);
#if TV2_EDITION_QM
    bool LoadFromINI(INIClass& ini);
    char const* GetFilename() const;
    static void PlayIndex(int index, int type = -1, int priority = -1);
    // 0 for a null name, else 1 once the request was made.
    static int Play(char const* name, int type = -1, int priority = -1);
    static void SilenceIndex(int index);
#else
    bool Read_INI(INIClass& ini);
    char const* Speech_File() const;
    // The base edition names these Queue_Speech and Speech_Cancel; the game's callers share one name.
    static int Play(char const* name, int type = -1, int priority = -1);
    static void SilenceIndex(int index);
#endif
    static VoxClass* Find(char const* name);
    static int Index_Of(VoxClass* line);
    static char const* Name_From(int index);

    char Name[40];
    float Volume;
#if TV2_EDITION_QM
    char Kaldor[9];
#endif
    char Russian[9];
    char Allied[9];
    int Priority;
    int Type;
    int State;
};

#if TV2_EDITION_QM
extern DynamicVectorClass<VoxClass*> VoxArray;
#else
extern DynamicVectorClass<VoxClass*> Voxs;
void Queue_Speech(int index, int type, int priority);
int Queue_Speech(char const* name, int type, int priority);
void Speech_Cancel(int index);
#endif

// A waiting request.
struct SpeechEntry {
    ListNode Link;
    VoxClass* Line;
    int Priority;
    int Type;
};

extern ListNode SpeechLists[4];
extern ListNode SpeechUrgentList;
extern ListNode SpeechQueuedList;
extern SpeechEntry* SpeechPending;
extern VoxClass* SpeechPlaying;
extern AudioStreamer* SpeechStream;
extern uint64_t SpeechDelay;
extern int SpeechHold;
extern int SpeechSuspend;
extern int SpeechEnabled;
#if TV2_EDITION_QM
extern int SpeechEVAIndex;
#else
extern int SpeechSovietFiles;
#endif
extern int SpeechVolume;
extern AudioStreamer* AuxStream;
extern int AuxStreamHold;

// An item of the saved block: the line's index, its type and priority.
struct SpeechSavedItem {
    int32_t Line;
    int32_t Type;
    int32_t Priority;
};
static_assert(sizeof(SpeechSavedItem) == 12, "saved record");
#if TV2_EDITION_QM
TV2_ORIGINAL_NAME(SpeechSavedItem, "SpeechSavedItem");
#else
// The base edition's record type has no name of its own: the compiler's text for such a type.
TV2_ORIGINAL_NAME(SpeechSavedItem, "<unnamed-tag>");
#endif

constexpr uint32_t SPEECH_TAG_START = 0x566F7853;
constexpr uint32_t SPEECH_TAG_ITEM = 0x566F7849;
constexpr uint32_t SPEECH_TAG_END = 0x566F7845;

// 1, or 0 when the stream cannot be made.
int Speech_Init();
void Speech_Shutdown();
void Speech_Free_All();
VoxType Vox_From_Name(char const* name);
char const* Vox_Name(int index);
// The trigger texts' name of a line.
inline char const* Speech_Name(VoxType vox) {
    return Vox_Name(int(vox));
}
#if TV2_EDITION_QM
void Set_EVA_Index(int index);
void Speak_AI();
#else
void Speech_Set_Side(int side);
void Speech_Service();
#endif
bool Is_Speaking();
bool Is_Speech_Finished(int index);
void Speech_Stop(bool flush);
void Flush_Speech();
void Speech_Reset();
void Add_Speech_Hold();
void Remove_Speech_Hold();
// Despite their names they act on speech: movies and the game's pause call them.
void Theme_Suspend();
void Theme_Resume();
void Set_Speech_Volume(int volume);
HRESULT Speech_Save(IStream* stream);
HRESULT Speech_Load(IStream* stream);
// The game flow's farewell line.
void Speak_Line(char const* name, int priority);
// The request's search and queueing, in the lists' order.
SpeechEntry* Speech_Find(VoxClass* line);
void Speech_Enqueue(VoxClass* line, int type, int priority);

// 1, or 0 when the stream cannot be made.
int Aux_Stream_Init();
void Aux_Stream_Shutdown();
// The streamer's result, or 0 when refused.
int Play_Taunt(unsigned char code);
void Aux_Stream_Stop();
void Aux_Stream_Pause();
#if TV2_EDITION_QM
void Taunt_Resume();
#endif
// The game's pause resumes the taunts under this name in both editions.
void Aux_Stream_Resume();
void Aux_Stream_Hold();
void Aux_Stream_Unblock();
