// The announcer's speech queue and the taunts: lines asked for by name or index wait by type and
// priority, one plays at a time on the VUZ stream with a pause between lines, and a short tagged
// block keeps the queue in a saved game.
#include "sound/vox.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

#include "files/hxini.h"
#include "files/ini.h"
#include "foundation/globals.h"
#include "mxaudio/audio.h"
#include "mxaudio/audtimer.h"
#include "mxaudio/streamer.h"
#include "sound/audio.h"

#if TV2_EDITION_QM
DynamicVectorClass<VoxClass*> VoxArray;
#else
DynamicVectorClass<VoxClass*> Voxs;
#endif

ListNode SpeechLists[4];
ListNode SpeechUrgentList;
ListNode SpeechQueuedList;
SpeechEntry* SpeechPending = nullptr;
VoxClass* SpeechPlaying = nullptr;
AudioStreamer* SpeechStream = nullptr;
uint64_t SpeechDelay = 0;
int SpeechHold = 0;
int SpeechSuspend = 0;
int SpeechEnabled = 0;
#if TV2_EDITION_QM
int SpeechEVAIndex = 0;
#else
int SpeechSovietFiles = 0;
#endif
int SpeechVolume = 255;
AudioStreamer* AuxStream = nullptr;
int AuxStreamHold = 0;

namespace {

constexpr uint64_t LINE_GAP = 500;
constexpr int STREAM_RING = 3000;

DynamicVectorClass<VoxClass*>& Lines() {
#if TV2_EDITION_QM
    return VoxArray;
#else
    return Voxs;
#endif
}

// The heads are linked by Speech_Init; before that every list counts as empty.
bool Heads_Ready() {
    return SpeechUrgentList.next != nullptr;
}

bool Empty(ListNode& head) {
    return !Heads_Ready() || ListFirstItem(&head) == nullptr;
}

SpeechEntry* Head_Of(ListNode& head) {
    return Empty(head) ? nullptr : reinterpret_cast<SpeechEntry*>(ListFirstItem(&head));
}

SpeechEntry* In_List(ListNode& head, VoxClass* line) {
    if (!Heads_Ready()) return nullptr;
    for (ListNode* n = ListFirstItem(&head); n != nullptr; n = ListNodeNext(n)) {
        auto* const entry = reinterpret_cast<SpeechEntry*>(n);
        if (entry->Line == line) return entry;
    }
    return nullptr;
}

void Free_Entry(SpeechEntry* entry) {
    if (entry == nullptr) return;
    if (entry->Line != nullptr) entry->Line->State = VOX_IDLE;
    delete entry;
}

void Empty_List(ListNode& head) {
    while (SpeechEntry* const entry = Head_Of(head)) {
        ListNodeRemove(&entry->Link);
        Free_Entry(entry);
    }
}

void Free_Pending() {
    SpeechEntry* const pending = SpeechPending;
    SpeechPending = nullptr;
    Free_Entry(pending);
}

SpeechEntry* Take_Head(ListNode& head) {
    SpeechEntry* const entry = Head_Of(head);
    if (entry != nullptr) ListNodeRemove(&entry->Link);
    return entry;
}

void Set_Up_Stream(AudioStreamer* stream, char const* name) {
    AudioStreamerSetName(stream, name);
    AudioStreamerSetAttribs(stream, AudioVoiceAttribs);
    AudioStreamerSetFadeAttribs(stream, AudioGroupAttribs2);
}

void Copy_Name(char* to, size_t size, char const* from) {
    std::strncpy(to, from, size - 1);
    to[size - 1] = '\0';
}

// A saved word read whole; `whole` is false on an error or a short read, whatever the stream called it.
template <class T> HRESULT Read_Whole(IStream* stream, T* value, ULONG size, bool& whole) {
    ULONG got = 0;
    HRESULT const result = tv2port::typed_read(stream, value, size, &got);
    whole = !FAILED(result) && got == size;
    if (FAILED(result) || got == size) return result;
    return result == S_OK ? E_FAIL : result;
}

#if TV2_EDITION_QM
using SavedTag = unsigned int;
#else
using SavedTag = int;
#endif

} // namespace

VoxClass::VoxClass(char const* name)
    : Name{}, Volume(1.0f),
#if TV2_EDITION_QM
      Kaldor{},
#endif
      Russian{}, Allied{}, Priority(VOX_NORMAL), Type(VOX_STANDARD), State(VOX_IDLE) {
    if (name != nullptr) Copy_Name(Name, sizeof Name, name);
    Lines().Add(this);
}

VoxClass::~VoxClass() {
    Lines().Delete(this);
}

void VoxClass::Process(HXINIClass& ini) {
    static char const SECTION[] = "DialogList";
    if (ini.Find_Section(SECTION) == nullptr) return;
    int const count = ini.Entry_Count(SECTION);
    for (int i = 0; i < count; ++i) {
        char const* const key = ini.Get_Entry(SECTION, i);
        if (key == nullptr) continue;
        char value[200];
        ini.Get_String(SECTION, key, "", value, sizeof value);
        if (value[0] == '\0') continue;
        // The name field holds 39 characters: a longer value names its line by them.
        value[sizeof(Name) - 1] = '\0';
        VoxType const known = Vox_From_Name(value);
        VoxClass* const line = known == VOX_NONE ? new VoxClass(value) : Lines()[known];
#if TV2_EDITION_QM
        line->LoadFromINI(ini);
#else
        line->Read_INI(ini);
#endif
    }
}

#if TV2_EDITION_QM
bool VoxClass::LoadFromINI(INIClass& ini) {
    ini.Reset();
#else
bool VoxClass::Read_INI(INIClass& ini) {
#endif
    Volume = 1.0f;
    if (ini.Find_Section(Name) == nullptr) return false;
    char buffer[500];
    Volume = float(ini.Get_Float(Name, "Volume", Volume));
    if (ini.Get_String(Name, "Type", "", buffer, sizeof buffer) > 0 && buffer[0] != '\0') {
        static char const* const TYPES[] = {"STANDARD", "QUEUE", "INTERRUPT", "QUEUED_INTERRUPT"};
        for (int t = 0; t < 4; ++t)
            if (strcasecmp(buffer, TYPES[t]) == 0) Type = t;
    }
    if (ini.Get_String(Name, "Priority", "", buffer, sizeof buffer) > 0 && buffer[0] != '\0') {
        static char const* const PRIORITIES[] = {"LOW", "NORMAL", "IMPORTANT", "CRITICAL"};
        for (int p = 0; p < 4; ++p)
            if (strcasecmp(buffer, PRIORITIES[p]) == 0) Priority = p;
    }
    struct {
        char const* key;
        char* field;
    } const files[] = {
#if TV2_EDITION_QM
        {"Kaldor", Kaldor},
#endif
        {"Russian", Russian},
        {"Allied", Allied},
    };
    for (auto const& f : files) {
        ini.Get_String(Name, f.key, "", buffer, sizeof buffer);
        Copy_Name(f.field, 9, buffer);
    }
    return true;
}

#if TV2_EDITION_QM
char const* VoxClass::GetFilename() const {
    if (SpeechEVAIndex == 0) return Allied;
    if (SpeechEVAIndex == 1) return Russian;
    return Kaldor;
}
#else
char const* VoxClass::Speech_File() const {
    return SpeechSovietFiles != 0 ? Russian : Allied;
}
#endif

VoxClass* VoxClass::Find(char const* name) {
    if (name == nullptr || strcasecmp(name, "<none>") == 0) return nullptr;
    for (int i = 0; i < Lines().Count(); ++i)
        if (strcasecmp(Lines()[i]->Name, name) == 0) return Lines()[i];
    return nullptr;
}

int VoxClass::Index_Of(VoxClass* line) {
    for (int i = 0; i < Lines().Count(); ++i)
        if (Lines()[i] == line) return i;
    return -1;
}

char const* VoxClass::Name_From(int index) {
    if (index < 0 || index >= Lines().Count()) return "none";
    return Lines()[index]->Name;
}

VoxType Vox_From_Name(char const* name) {
    if (name == nullptr) return VOX_NONE;
    for (int i = 0; i < Lines().Count(); ++i)
        if (strcasecmp(Lines()[i]->Name, name) == 0) return VoxType(i);
    return VOX_NONE;
}

char const* Vox_Name(int index) {
    if (index < 0 || index >= Lines().Count()) return "<none>";
    return Lines()[index]->Name;
}

SpeechEntry* Speech_Find(VoxClass* line) {
    if (SpeechEntry* const e = In_List(SpeechUrgentList, line)) return e;
    if (SpeechPending != nullptr && SpeechPending->Line == line) return SpeechPending;
    for (int p = 3; p >= 0; --p)
        if (SpeechEntry* const e = In_List(SpeechLists[p], line)) return e;
    return In_List(SpeechQueuedList, line);
}

void Speech_Enqueue(VoxClass* line, int type, int priority) {
    if (line == nullptr || !Heads_Ready()) return;
    // A queued request names its list by its priority: one outside them is refused.
    if (type == VOX_QUEUE && (priority < 0 || priority > 3)) {
        line->State = VOX_IDLE;
        return;
    }
    auto* const entry = new SpeechEntry{};
    ListNodeInit(&entry->Link);
    entry->Line = line;
    entry->Priority = priority;
    entry->Type = type;
    line->State = VOX_QUEUED;
    if (type == VOX_QUEUE) {
        ListNodeInsert(&SpeechLists[priority], &entry->Link);
    } else if (type == VOX_QUEUED_INTERRUPT) {
        ListNodeInsert(&SpeechQueuedList, &entry->Link);
    } else if (priority == VOX_CRITICAL) {
        ListNodeInsert(&SpeechUrgentList, &entry->Link);
    } else if (Empty(SpeechQueuedList) && Empty(SpeechUrgentList) &&
               (SpeechPending == nullptr || SpeechPending->Priority < priority)) {
        Free_Pending();
        SpeechPending = entry;
        // The displaced request may have been this very line.
        line->State = VOX_QUEUED;
    } else {
        Free_Entry(entry);
    }
}

#if TV2_EDITION_QM
void VoxClass::PlayIndex(int index, int type, int priority) {
#else
void Queue_Speech(int index, int type, int priority) {
#endif
    if (index < 0 || SpeechStream == nullptr || index >= Lines().Count() || SpeechHold > 0) return;
    VoxClass* const line = Lines()[index];
    if (line == SpeechPlaying) return;
    if (type == -1) type = line->Type;
    if (priority == -1) priority = line->Priority;
    if (SpeechPlaying != nullptr && type == VOX_INTERRUPT) {
        Empty_List(SpeechQueuedList);
        SpeechPlaying->State = VOX_IDLE;
        SpeechPlaying = nullptr;
        AudioStreamerStop(SpeechStream);
        Flush_Speech();
        SpeechDelay = 0;
    }
    SpeechEntry* const waiting = Speech_Find(line);
    if (waiting == nullptr || waiting->Type != type) Speech_Enqueue(line, type, priority);
#if TV2_EDITION_QM
    Speak_AI();
#else
    Speech_Service();
#endif
}

#if TV2_EDITION_QM
int VoxClass::Play(char const* name, int type, int priority) {
    if (name == nullptr) return 0;
    PlayIndex(Vox_From_Name(name), type, priority);
    return 1;
}
#else
int Queue_Speech(char const* name, int type, int priority) {
    if (name == nullptr) return 0;
    Queue_Speech(Vox_From_Name(name), type, priority);
    return 1;
}

int VoxClass::Play(char const* name, int type, int priority) {
    return Queue_Speech(name, type, priority);
}
#endif

#if TV2_EDITION_QM
void Speak_AI() {
#else
void Speech_Service() {
#endif
    if (Debug_Quiet || !AudioDeviceAvailable() || SpeechStream == nullptr) return;
    if (AudioStreamerIsPlaying(SpeechStream)) return;
    if (AudioGetTime() <= AudioStreamerEndTimeStamp(SpeechStream) + SpeechDelay) return;
    if (SpeechSuspend > 0) return;
    if (SpeechPlaying != nullptr) {
        SpeechPlaying->State = VOX_IDLE;
        SpeechPlaying = nullptr;
    }
    SpeechEntry* entry = Take_Head(SpeechQueuedList);
    if (entry == nullptr) entry = Take_Head(SpeechUrgentList);
    if (entry != nullptr) {
        Free_Pending();
    } else if (SpeechPending != nullptr) {
        entry = SpeechPending;
        SpeechPending = nullptr;
    } else {
        for (int p = 3; p >= 0 && entry == nullptr; --p) entry = Take_Head(SpeechLists[p]);
    }
    if (entry == nullptr) return;
    VoxClass* const line = entry->Line;
    delete entry;
    if (line == nullptr) return;
    line->State = VOX_IDLE;
    char name[16];
#if TV2_EDITION_QM
    std::snprintf(name, sizeof name, "%s.WAV", line->GetFilename());
#else
    std::snprintf(name, sizeof name, "%s.WAV", line->Speech_File());
#endif
    if (!AudioStreamerPlayWAV(SpeechStream, name, 1)) return;
    SpeechDelay = LINE_GAP;
    SpeechPlaying = line;
    line->State = VOX_PLAYING;
}

bool Is_Speaking() {
#if TV2_EDITION_QM
    Speak_AI();
#else
    Speech_Service();
#endif
    if (SpeechStream == nullptr) return false;
    if (AudioStreamerIsPlaying(SpeechStream)) return true;
    if (!Empty(SpeechQueuedList) || !Empty(SpeechUrgentList) || SpeechPending != nullptr) return true;
    for (ListNode& list : SpeechLists)
        if (!Empty(list)) return true;
    return false;
}

bool Is_Speech_Finished(int index) {
    if (index < 0 || index >= Lines().Count()) return true;
    return Lines()[index]->State == VOX_IDLE;
}

#if TV2_EDITION_QM
void VoxClass::SilenceIndex(int index) {
#else
void Speech_Cancel(int index) {
#endif
    if (index < 0 || index >= Lines().Count()) return;
    VoxClass* const line = Lines()[index];
    while (SpeechEntry* const entry = Speech_Find(line)) {
        if (entry == SpeechPending)
            SpeechPending = nullptr;
        else
            ListNodeRemove(&entry->Link);
        Free_Entry(entry);
    }
}

#if !TV2_EDITION_QM
void VoxClass::SilenceIndex(int index) {
    Speech_Cancel(index);
}
#endif

void Flush_Speech() {
    if (!SpeechEnabled) return;
    Free_Pending();
    Empty_List(SpeechUrgentList);
    Empty_List(SpeechQueuedList);
    for (ListNode& list : SpeechLists) Empty_List(list);
}

void Speech_Stop(bool flush) {
    if (SpeechPlaying != nullptr) SpeechPlaying->State = VOX_IDLE;
    SpeechPlaying = nullptr;
    if (SpeechStream != nullptr) AudioStreamerStop(SpeechStream);
    if (flush) Flush_Speech();
}

void Speech_Reset() {
    Speech_Stop(true);
    SpeechSuspend = 0;
    SpeechHold = 0;
}

int Speech_Init() {
    SpeechHold = 0;
    SpeechSuspend = 0;
    for (ListNode& list : SpeechLists) ListInit(&list);
    ListInit(&SpeechUrgentList);
    ListInit(&SpeechQueuedList);
    SpeechPending = nullptr;
    SpeechEnabled = 1;
    if (SpeechStream == nullptr) {
        SpeechStream = AudioStreamerCreate(AudioGetDevice(), STREAM_RING);
        if (SpeechStream == nullptr) return 0;
        Set_Up_Stream(SpeechStream, "VUZ Stream");
    }
    return 1;
}

void Speech_Shutdown() {
    Flush_Speech();
    if (SpeechStream != nullptr) {
        AudioStreamerStop(SpeechStream);
        AudioStreamerDestroy(SpeechStream);
    }
    SpeechStream = nullptr;
    SpeechPlaying = nullptr;
}

void Speech_Free_All() {
    Speech_Stop(true);
    while (Lines().Count() > 0) {
        VoxClass* const line = Lines()[0];
        Lines().Delete_Index(0);
        delete line;
    }
}

#if TV2_EDITION_QM
void Set_EVA_Index(int index) {
    SpeechEVAIndex = index == -1 ? 0 : index;
}
#else
void Speech_Set_Side(int side) {
    SpeechSovietFiles = side;
}
#endif

void Add_Speech_Hold() {
    ++SpeechHold;
}

void Remove_Speech_Hold() {
    if (SpeechHold > 0) --SpeechHold;
}

void Theme_Suspend() {
    if (SpeechStream != nullptr) AudioStreamerPause(SpeechStream);
    ++SpeechSuspend;
}

void Theme_Resume() {
    if (SpeechStream != nullptr) AudioStreamerResume(SpeechStream);
    if (SpeechSuspend > 0) --SpeechSuspend;
}

void Set_Speech_Volume(int volume) {
    SpeechVolume = volume < 255 ? volume : 255;
}

void Speak_Line(char const* name, int priority) {
    VoxClass::Play(name, -1, priority);
}

HRESULT Speech_Save(IStream* stream) {
    SavedTag const start = SavedTag(SPEECH_TAG_START);
    HRESULT result = tv2port::typed_write(stream, &start, sizeof start, nullptr);
    if (FAILED(result)) return result;
    SavedTag const end = SavedTag(SPEECH_TAG_END);
    return tv2port::typed_write(stream, &end, sizeof end, nullptr);
}

HRESULT Speech_Load(IStream* stream) {
    Speech_Stop(true);
    bool whole = false;
    SavedTag tag = 0;
    HRESULT result = Read_Whole(stream, &tag, sizeof tag, whole);
    if (!whole || uint32_t(tag) != SPEECH_TAG_START) return result;
    for (result = Read_Whole(stream, &tag, sizeof tag, whole); whole;
         result = Read_Whole(stream, &tag, sizeof tag, whole)) {
        if (uint32_t(tag) == SPEECH_TAG_END) break;
        if (uint32_t(tag) != SPEECH_TAG_ITEM) return E_FAIL;
        SpeechSavedItem item{};
#if TV2_EDITION_QM
        result = Read_Whole(stream, reinterpret_cast<int*>(&item), sizeof item, whole);
#else
        result = Read_Whole(stream, &item, sizeof item, whole);
#endif
        if (!whole) return result;
        if (SpeechStream != nullptr && item.Line >= 0 && item.Line < Lines().Count())
            Speech_Enqueue(Lines()[item.Line], item.Type, item.Priority);
    }
    return result;
}

int Aux_Stream_Init() {
    if (AuxStream == nullptr) {
        AuxStream = AudioStreamerCreate(AudioGetDevice(), STREAM_RING);
        if (AuxStream == nullptr) return 0;
    }
    Set_Up_Stream(AuxStream, "Taunt Stream");
    AuxStreamHold = 0;
    return 1;
}

void Aux_Stream_Shutdown() {
    if (AuxStream != nullptr) {
        AudioStreamerStop(AuxStream);
        AudioStreamerDestroy(AuxStream);
    }
    AuxStream = nullptr;
}

int Play_Taunt(unsigned char code) {
    static char const* const FORMATS[] = {
        "taunts\\tauam%02i.wav",
        "taunts\\tauko%02i.wav",
        "taunts\\taufr%02i.wav",
        "taunts\\tauge%02i.wav",
        "taunts\\taubr%02i.wav",
        "taunts\\tauli%02i.wav",
        "taunts\\tauir%02i.wav",
        "taunts\\taucu%02i.wav",
        "taunts\\tauru%02i.wav",
#if TV2_EDITION_QM
        "taunts\\tauka%02i.wav",
#endif
    };
    if (AuxStream == nullptr || AuxStreamHold > 0) return 0;
    int const number = code & 0x0F;
    unsigned const set = unsigned(code) >> 4;
    if (number < 1 || number > 8 || set >= sizeof FORMATS / sizeof FORMATS[0]) return 0;
    char name[32];
    std::snprintf(name, sizeof name, FORMATS[set], number);
    return AudioStreamerPlayWAV(AuxStream, name, 0);
}

void Aux_Stream_Stop() {
    if (AuxStream != nullptr) AudioStreamerStop(AuxStream);
}

void Aux_Stream_Pause() {
    if (AuxStream != nullptr) AudioStreamerPause(AuxStream);
}

#if TV2_EDITION_QM
void Taunt_Resume() {
    if (AuxStream != nullptr) AudioStreamerResume(AuxStream);
}

void Aux_Stream_Resume() {
    Taunt_Resume();
}
#else
void Aux_Stream_Resume() {
    if (AuxStream != nullptr) AudioStreamerResume(AuxStream);
}
#endif

void Aux_Stream_Hold() {
    if (AuxStream != nullptr) ++AuxStreamHold;
}

void Aux_Stream_Unblock() {
    if (AuxStream != nullptr && AuxStreamHold > 0) --AuxStreamHold;
}
