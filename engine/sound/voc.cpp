// The sound list, the plays of its sounds where the tactical view hears them, and the static
// sounds. Everything runs on the main thread; the event system guards its own channels.
#include "sound/voc.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "display/tactical.h"
#include "files/hxini.h"
#include "files/ini.h"
#include "map/cell.h"
#include "map/map.h"
#include "display/mouse.h"
#include "originalglobals.h"
#include "originalsave.h"
#include "sound/audio.h"

#if TV2_EDITION_QM
DynamicVectorClass<VocEntry*> VocArray;
// The alias lets the code below serve both editions: whichever vector holds the records,
// Sound_List is it. A sound's number is its index in this list.
static DynamicVectorClass<VocEntry*>& Sound_List = VocArray;
unsigned char SoundEffectsEnabled = 1;
int Audio_Static_Sound_Count = 0;
int Audio_Static_Sound_Maximum = 0;
// Start_Node, Drop_Node and Init_Vocs alone change the count through this name; it has to equal
// the length of the StaticSounds list, because Voc_Static_Save writes it ahead of the records.
static int& Node_Count = Audio_Static_Sound_Count;
static int& Node_Maximum = Audio_Static_Sound_Maximum;
// The executable's factor; 0.01 until a build's address is known.
float VocPercentFactor = 0.01f;
TV2_ORIGINAL_GLOBAL(VocPercentFactor, sizeof VocPercentFactor, 0)
#else
DynamicVectorClass<VocClass*> Vocs;
static DynamicVectorClass<VocClass*>& Sound_List = Vocs;
float VocPercentFactor = 0.01f;
int StaticSoundCount = 0;
int StaticSoundMaximum = 0;
static int& Node_Count = StaticSoundCount;
static int& Node_Maximum = StaticSoundMaximum;
#endif

// These defaults stand in for keys a sound's section leaves out. Volumes are in percent, and the
// [Defaults] section read by Init_Vocs replaces them.
float DefaultVolume = 80.0f;
float DefaultMinVolume = 20.0f;
unsigned int DefaultControl = 0;
unsigned int DefaultType = 32;
int DefaultLimit = 5;
int DefaultRange = 10;

ListNode StaticSounds;
// Null until Init_Vocs and again after Free_Vocs. Start_Node and Each_Node test it, so static
// sounds do nothing outside that span.
AudioMemoryPool* StaticSoundPool = nullptr;

namespace {

// Bits tested in the value of AudioEventTypeGetType. Volume_At uses the shroud bit,
// Volume_At_Pixel the other two.
constexpr uint32_t TYPE_SHROUD = 0x800;
constexpr uint32_t TYPE_LOCAL = 0x40;
constexpr uint32_t TYPE_GLOBAL = 0x10;

// Gives a placeholder rather than null, so the strcasecmp calls on list entries have text to
// compare even for a record without a type.
char const* Record_Name(VocRecord const* record) {
    if (record == nullptr || record->Type == nullptr) return "Invalid Voc";
    char const* name = AudioEventTypeName(record->Type);
    return name != nullptr ? name : "Invalid Voc";
}

// An index outside the list, -1 included, yields null, which the play functions take as no sound
// to start.
AudioEventType* Type_Of(int index) {
    if (index < 0 || index >= Sound_List.Count()) return nullptr;
    return Sound_List[index]->Type;
}

// The blank-separated words of a value, each handed to `apply`; false when there is none.
template <class F> bool Each_Word(char* text, F apply) {
    bool any = false;
    // strtok writes terminators into `text` and keeps its place in hidden state, so `apply` must
    // not call strtok itself or the walk is lost.
    for (char* word = std::strtok(text, " \t\n"); word != nullptr; word = std::strtok(nullptr, " \t\n")) {
        any = true;
        apply(word);
    }
    return any;
}

// The fallback counts only when the key has no words. One word is enough to replace it whole: the
// bits are then built up from `start`, not added to the default.
uint32_t Read_Bits(INIClass const& ini, char const* section, char const* key, uint32_t fallback,
                   uint32_t start, int (*apply)(uint32_t*, char const*)) {
    char buffer[2048];
    ini.Get_String(section, key, "", buffer, sizeof buffer);
    uint32_t bits = start;
    if (!Each_Word(buffer, [&](char const* word) { apply(&bits, word); })) return fallback;
    return bits;
}

// One or two integers; one gives both, none gives 0 and 0.
void Read_Pair(INIClass const& ini, char const* section, char const* key, int& low, int& high) {
    char buffer[2048];
    ini.Get_String(section, key, "", buffer, sizeof buffer);
    low = high = 0;
    char* first = std::strtok(buffer, " \t\n");
    if (first == nullptr) return;
    // "5" gives 5 and 5, "5 10" gives 5 and 10; a third word is ignored, and a word that is no
    // number reads as 0.
    low = high = std::atoi(first);
    char* second = std::strtok(nullptr, " \t\n");
    if (second != nullptr) high = std::atoi(second);
}

float Percent(float percent) {
    float const v = percent * VocPercentFactor;
    if (v > 1.0f) return 1.0f;
    if (v <= 0.0f) return 0.0f;
    return v;
}

// Fills the event type found when the record was made, from the section bearing that type's name.
// Without a type or a section it returns false and leaves the type's settings as they were.
bool Read_Record(VocRecord* record, INIClass& ini) {
#if TV2_EDITION_QM
    ini.Reset();
#endif
    AudioEventType* const type = record->Type;
    if (type == nullptr) return false;
    char const* const section = AudioEventTypeName(type);
    if (section == nullptr || ini.Find_Section(section) == nullptr) return false;
    char buffer[2048];
    ini.Get_String(section, "Sounds", "", buffer, sizeof buffer);
    Each_Word(buffer, [&](char const* word) { AudioEventTypeAddSample(type, word); });
    // The event type takes its volume in 16384ths: 80 percent becomes 0.8 and then 13107.
    AudioEventTypeSetVolume(type,
                            int(Percent(float(ini.Get_Float(section, "Volume", DefaultVolume))) * 16384.0f));
    AudioEventTypeSetVShift(type, ini.Get_Int(section, "VShift", 0));
    // Unlike the volume this stays a fraction, because Volume_At_Pixel compares it directly with
    // its own result between 0 and 1.
    AudioEventTypeSetMinVolume(type, Percent(float(ini.Get_Float(section, "MinVolume", DefaultMinVolume))));
    ini.Get_String(section, "Priority", "NORMAL", buffer, sizeof buffer);
    int priority = 2;
    // A priority word that is not recognised falls back to NORMAL.
    if (!AudioPriorityFromName(buffer, &priority)) AudioPriorityFromName("NORMAL", &priority);
    AudioEventTypeSetPriority(type, priority);
    AudioEventTypeSetAttack(type, ini.Get_Int(section, "Attack", 0));
    AudioEventTypeSetDecay(type, ini.Get_Int(section, "Decay", 0));
    AudioEventTypeSetControl(type,
                             Read_Bits(ini, section, "Control", DefaultControl, 0, AudioControlApplyKeyword));
    AudioEventTypeSetType(type, Read_Bits(ini, section, "Type", DefaultType, 32, AudioTypeApplyKeyword));
    AudioEventTypeSetLimit(type, ini.Get_Int(section, "Limit", DefaultLimit));
    AudioEventTypeSetLoop(type, ini.Get_Int(section, "Loop", 0));
    AudioEventTypeSetRange(type, ini.Get_Int(section, "Range", DefaultRange));
    int low, high;
    Read_Pair(ini, section, "Delay", low, high);
    AudioEventTypeSetDelay(type, low, high);
    Read_Pair(ini, section, "FShift", low, high);
    AudioEventTypeSetFShift(type, low, high);
    return true;
}

int Event_Volume(float v) {
    // Written as a negated test so that a NaN also comes out as silence. Above it, 0.5 gives 8192,
    // and 1 or more is held at 16384.
    if (!(v > 0.0f)) return 0;
    float const scaled = v * 16384.0f;
    if (scaled >= 16384.0f) return 16384;
    return int(unsigned(scaled));
}

// The controller's event, killed and forgotten when it plays another type.
AudioEvent* Kept_Event(AudioController* controller, AudioEventType* type) {
    if (controller == nullptr) return nullptr;
    AudioEvent* event = controller->GetEvent();
    // A kept event of the same type is reused by the callers, which then only change its volume
    // and pan instead of starting the sound again.
    if (event != nullptr && AudioEventGetType(event) != type) {
        AudioEventKill(event);
        event = nullptr;
    }
    return event;
}

bool Enabled() {
#if TV2_EDITION_QM
    return SoundEffectsEnabled == 1;
#else
    return true;
#endif
}

// Steps back from the embedded link to the node that contains it. The list head lies in no node
// and must never be passed here.
SoundNode* Node_Of(ListNode* link) {
    return reinterpret_cast<SoundNode*>(reinterpret_cast<char*>(link) - offsetof(SoundNode, Link));
}

void Drop_Node(SoundNode* node) {
    // Unlink before giving the memory back: once the pool has the item it may hand it out again,
    // and the list would still run through it.
    ListNodeRemove(&node->Link);
    MemoryPoolReturnItem(StaticSoundPool, node);
    --Node_Count;
}

// A node set up at a place and appended; its sound started by PlayAt.
AudioEvent* Start_Node(int index, Coord const& where, int kind, bool* made) {
    *made = false;
    if (StaticSoundPool == nullptr) return nullptr;
    auto* node = static_cast<SoundNode*>(MemoryPoolGetItem(StaticSoundPool));
    if (node == nullptr) return nullptr;
    *made = true;
    // The pool hands out bare memory and no constructor runs, so each field is set here before the
    // node is used or linked.
    node->Controller.Init();
    ListNodeInit(&node->Link);
    node->PauseCount = 0;
    node->Position = where;
    node->Kind = kind;
    AudioEvent* const event = VocClass::PlayAt(index, node->Position, &node->Controller);
    // The node is linked even when PlayAt started nothing. An endless loop placed out of earshot
    // thus waits in the list until Sound_Service finds it audible.
    ListNodeInsert(&StaticSounds, &node->Link);
    ++Node_Count;
    if (Node_Maximum < Node_Count) Node_Maximum = Node_Count;
    return event;
}

template <class F> void Each_Node(F visit) {
    if (StaticSoundPool == nullptr || StaticSounds.next == nullptr) return;
    ListNode* link = StaticSounds.next;
    while (!ListIsHead(link)) {
        // The next link is taken before the visit because the visitor may drop its own node. It
        // must not drop the following one.
        ListNode* const next = link->next;
        visit(Node_Of(link));
        link = next;
    }
}

// A read that came back short is an error even when the stream called it a success.
HRESULT Short_Read(HRESULT result) {
    return result == S_OK ? E_FAIL : result;
}

} // namespace

#if TV2_EDITION_QM
// A record enters the list by being constructed and leaves it in its destructor, so `new` and
// `delete` are all the callers need.
VocEntry::VocEntry(char const* name) : Type(AudioEventTypeFind(name)) {
    VocArray.Add(this);
}

VocEntry::~VocEntry() {
    VocArray.Delete(this);
}

bool VocEntry::Read_INI(INIClass& ini) {
    return Read_Record(this, ini);
}

char const* VocEntry::Name() const {
    return Record_Name(this);
}
#else
VocClass::VocClass(char const* name) : Type(AudioEventTypeFind(name)) {
    Vocs.Add(this);
}

VocClass::~VocClass() {
    Vocs.Delete(this);
}

bool VocClass::Fill_In(HXINIClass& ini) {
    return Read_Record(this, ini);
}

char const* Voc_Event_Name(VocClass const* voc) {
    return Record_Name(voc);
}
#endif

// Has to run before any static sound can start, since it sets up the list and the pool. It may
// read a further file over known sounds: their records are refilled in place and keep their
// numbers.
void Init_Vocs(HXINIClass& ini) {
    ListInit(&StaticSounds);
    if (StaticSoundPool == nullptr)
        StaticSoundPool = MemoryPoolCreate(STATIC_SOUND_POOL, int(sizeof(SoundNode)));
    Node_Count = 0;
    Node_Maximum = 0;
    char buffer[2048];
    // Read before the sound list, because Read_Record falls back on these values. A key missing
    // here leaves the earlier default standing.
    if (ini.Find_Section("Defaults") != nullptr) {
        DefaultVolume = float(ini.Get_Float("Defaults", "Volume", DefaultVolume));
        DefaultMinVolume = float(ini.Get_Float("Defaults", "MinVolume", DefaultMinVolume));
        ini.Get_String("Defaults", "Control", "", buffer, sizeof buffer);
        uint32_t bits = 0;
        if (Each_Word(buffer, [&](char const* word) { AudioControlApplyKeyword(&bits, word); }))
            DefaultControl = bits;
        ini.Get_String("Defaults", "Type", "", buffer, sizeof buffer);
        bits = 32;
        if (Each_Word(buffer, [&](char const* word) { AudioTypeApplyKeyword(&bits, word); }))
            DefaultType = bits;
        DefaultLimit = ini.Get_Int("Defaults", "Limit", DefaultLimit);
        DefaultRange = ini.Get_Int("Defaults", "Range", DefaultRange);
    }
    if (ini.Find_Section("SoundList") == nullptr) return;
    int const count = ini.Entry_Count("SoundList");
    for (int i = 0; i < count; ++i) {
        char const* const key = ini.Get_Entry("SoundList", i);
        if (key == nullptr) continue;
        char name[32];
        ini.Get_String("SoundList", key, "", name, sizeof name);
        if (name[0] == '\0') continue;
        VocRecord* record = nullptr;
        // Names compare without regard to case; a name already listed reuses its record instead of
        // adding a second.
        for (int j = 0; j < Sound_List.Count(); ++j) {
            if (strcasecmp(Record_Name(Sound_List[j]), name) == 0) {
                record = Sound_List[j];
                break;
            }
        }
        if (record == nullptr) record = new VocRecord(name);
#if TV2_EDITION_QM
        record->Read_INI(ini);
#else
        record->Fill_In(ini);
#endif
    }
}

// Each delete shortens the list through the record's destructor, which is what ends the loop. The
// static sounds are cleared before the pool goes, as Drop_Node returns their nodes to it.
void Free_Vocs() {
    while (Sound_List.Count() > 0) delete Sound_List[0];
    if (StaticSoundPool != nullptr) {
        Sound_Clear_Static();
        MemoryPoolDestroy(StaticSoundPool);
        StaticSoundPool = nullptr;
    }
}

// A linear search without regard to case. The first match wins, and -1 stands for no such sound.
int VocClass::FindIndex(char const* name) {
    if (name == nullptr) return -1;
    for (int i = 0; i < Sound_List.Count(); ++i)
        if (strcasecmp(Record_Name(Sound_List[i]), name) == 0) return i;
    return -1;
}

VocRecord* VocClass_From_Name(char const* name) {
    if (name == nullptr || strcasecmp(name, "<none>") == 0) return nullptr;
    int const index = VocClass::FindIndex(name);
    return index < 0 ? nullptr : Sound_List[index];
}

int VocClass::Voc_Type(VocRecord* entry) {
    for (int i = 0; i < Sound_List.Count(); ++i)
        if (Sound_List[i] == entry) return i;
    return -1;
}

char const* Voc_Name(int index) {
    if (index < 0 || index >= Sound_List.Count()) return "<none>";
    return Record_Name(Sound_List[index]);
}

// Gives the controller a sound without starting it; a later UpdateAt can start it if the type
// loops forever. A number outside the list leaves the controller untouched.
void Controller_Set_Voc(AudioController* controller, int index) {
    if (controller == nullptr || index < 0 || index >= Sound_List.Count()) return;
    controller->SetEvent(nullptr, Sound_List[index]->Type);
}

// Volume falls in a straight line from 1 to 0 over the type's range, taken as 60 pixels a unit. In
// an 800 by 600 view with range 10, a sound at pixel (1000, 300) is 200 past the edge: (600 - 200)
// / 600 gives 0.67, and the pan is 600 * 8192 / 800 + 8192 = 14336.
float Volume_At_Pixel(Point2D const& pixel, int* pan, AudioEventType* type) {
    *pan = 0;
    int const width = TacticalRect.Width, height = TacticalRect.Height;
    // Before the view has a size no place is in earshot, and the pan would divide by zero.
    if (width <= 0 || height <= 0 || type == nullptr) return 0.0f;
    float const hw = float(width) / 2.0f, hh = float(height) / 2.0f;
    float const range = float(AudioEventTypeRange(type) * 60);
    uint32_t const bits = AudioEventTypeGetType(type);
    float const dx = float(pixel.X) - hw;
    float ax = float(std::abs(int(dx)));
    float ay = float(std::abs(int(float(pixel.Y) - hh)));
    // A local sound fades from the centre of the view. Others keep full volume anywhere inside it
    // and fade only with the distance beyond its edge.
    if ((bits & TYPE_LOCAL) == 0) {
        ax = ax - hw > 0.0f ? ax - hw : 0.0f;
        ay = ay - hh > 0.0f ? ay - hh : 0.0f;
    }
    // Vertical distance counts double, and the larger of the two axes decides, so the audible area
    // is a box half as far-reaching up and down as sideways.
    ay = 2.0f * ay;
    float v = 0.0f;
    if (ax < range && ay < range && range > 0.0f) v = (range - (ax > ay ? ax : ay)) / range;
    // A global sound never drops below its minimum volume however far away it is, unless that
    // minimum is itself under the 0.05 cut-off below.
    if ((bits & TYPE_GLOBAL) != 0 && AudioEventTypeMinVolume(type) > v) v = AudioEventTypeMinVolume(type);
    if (double(v) < 0.05) return 0.0f;
    float const w = float(width);
    // Held to one view width either side of the centre, which keeps the pan within 0 to 16384 with
    // 8192 in the middle.
    float const clamped = dx < -w ? -w : (dx > w ? w : dx);
    *pan = int(clamped * 8192.0f / w + 8192.0f);
    return v;
}

float Volume_At(Coord const& where, int* pan, AudioEventType* type) {
    *pan = 0;
    if (type == nullptr) return 0.0f;
    if ((AudioEventTypeGetType(type) & TYPE_SHROUD) != 0) {
        // A cell is 256 units wide, so X 2560 lies in cell column 10.
        Cell const cell(short(where.X / 256), short(where.Y / 256));
        if (cell == CELL_NONE) return 0.0f;
        CellClass const& there = Map[cell];
        if ((there.VisFlags & (CellClass::VIS_MAPPED | CellClass::VIS_FULLY_MAPPED)) == 0) return 0.0f;
    }
    Point2D pixel;
    // Without a tactical map the static conversion supplies the pixel instead.
    if (TacticalMap != nullptr)
        TacticalMap->Coord_To_Pixel(where, pixel);
    else
        pixel = Tactical::Coord_To_Pixel_Absolute(where);
    return Volume_At_Pixel(pixel, pan, type);
}

// Plays at a given volume and pan, whatever the view shows. With sound effects off it returns
// before touching the controller, so an event already held there goes on.
AudioEvent* VocClass::PlayGlobal(int index, float volume, int pan, AudioController* controller) {
    if (!Enabled()) return nullptr;
    AudioEventType* const type = Type_Of(index);
    AudioEvent* event = Kept_Event(controller, type);
    if (type != nullptr) {
        if (event == nullptr) event = AudioEventCreate(type);
        if (event != nullptr) {
            AudioEventSetVolume(event, Event_Volume(volume));
            AudioEventSetPan(event, pan);
        }
    }
    if (controller != nullptr) controller->SetEvent(event, type);
    return event;
}

// Like PlayGlobal, but volume and pan come from the place. Out of earshot no event is created and
// a kept one is killed, while the controller still receives the type.
AudioEvent* VocClass::PlayAt(int index, Coord const& where, AudioController* controller) {
    if (!Enabled()) return nullptr;
    AudioEventType* const type = Type_Of(index);
    AudioEvent* event = Kept_Event(controller, type);
    if (type != nullptr) {
        int pan = 0;
        float const v = Volume_At(where, &pan, type);
        if (v > 0.0f) {
            if (event == nullptr) event = AudioEventCreate(type);
            if (event != nullptr) {
                AudioEventSetVolume(event, Event_Volume(v));
                AudioEventSetPan(event, pan);
            }
        } else if (event != nullptr) {
            AudioEventKill(event);
            event = nullptr;
        }
    }
    if (controller != nullptr) controller->SetEvent(event, type);
    return event;
}

// Follows a sound as the view or the place moves. Out of earshot the event is killed but its type
// stays with the controller, and that is how an endless loop starts again once it is audible; a
// finite sound is not restarted.
AudioEvent* VocClass::UpdateAt(Coord const& where, AudioController* controller) {
    if (controller == nullptr) return nullptr;
    AudioEvent* event = controller->GetEvent();
    AudioEventType* const type = AudioControllerGetType(controller);
    if (type != nullptr) {
        int pan = 0;
        float const v = Volume_At(where, &pan, type);
        if (v > 0.0f) {
            if (event == nullptr) {
                if (AudioEventTypeLoopsForever(type) && Enabled()) {
                    event = AudioEventCreate(type);
                    AudioEventSetFlag8(event);
                }
                if (event == nullptr) {
                    controller->SetEvent(nullptr, type);
                    return nullptr;
                }
            }
            AudioEventSetVolume(event, Event_Volume(v));
            AudioEventSetPan(event, pan);
        } else if (event != nullptr) {
            AudioEventKill(event);
            event = nullptr;
        }
    }
    controller->SetEvent(event, type);
    return event;
}

#if TV2_EDITION_QM
void Sound_Enable(bool enable) {
    SoundEffectsEnabled = enable ? 1 : 0;
}
#else
int Sound_Effect(int index, float volume, int pan) {
    AudioEventType* const type = Type_Of(index);
    if (type == nullptr) return 0;
    AudioEvent* const event = AudioEventCreate(type);
    if (event == nullptr) return 0;
    AudioEventSetVolume(event, Event_Volume(volume));
    AudioEventSetPan(event, pan);
    return 1;
}

// The volume is worked out first, so a sound nobody would hear creates no event and answers 0.
int Sound_Effect(int index, Coord const& where) {
    AudioEventType* const type = Type_Of(index);
    if (type == nullptr) return 0;
    int pan = 0;
    float const v = Volume_At(where, &pan, type);
    if (!(v > 0.0f)) return 0;
    AudioEvent* const event = AudioEventCreate(type);
    if (event == nullptr) return 0;
    AudioEventSetVolume(event, Event_Volume(v));
    AudioEventSetPan(event, pan);
    return 1;
}

// The base edition has no switch: sound effects are always on.
void Sound_Enable(bool) {}
#endif

// A null result does not mean that no node was made: the place may just be out of earshot.
AudioEvent* VocClass::PlayIndexAtPos(int index, Coord const& where, int kind) {
    if (index < 0) return nullptr;
    bool made = false;
    return Start_Node(index, where, kind, &made);
}

void Sound_Service() {
    Each_Node([](SoundNode* node) {
        // A paused node is skipped, so no volume changes and no loop restarts until each pause has
        // been matched by a resume.
        if (node->PauseCount == 0) VocClass::UpdateAt(node->Position, &node->Controller);
        if (node->Controller.GetEvent() != nullptr) return;
        AudioEventType* const type = AudioControllerGetType(&node->Controller);
        // An endless loop without an event is only out of earshot for now and keeps its node; a
        // finite sound without one is over, and its node is dropped.
        if (type != nullptr && AudioEventTypeLoopsForever(type)) return;
        Drop_Node(node);
    });
}

// Ends the sounds whose kind shares a bit with the mask and whose place matches exactly in all
// three coordinates. The nodes stay linked, as only Sound_Service and Sound_Clear_Static drop
// them.
void VocClass::Stop_At(Coord const& where, int mask) {
    Each_Node([&](SoundNode* node) {
        if ((node->Kind & mask) != 0 && node->Position.X == where.X && node->Position.Y == where.Y &&
            node->Position.Z == where.Z)
            node->Controller.End();
    });
}

void Sound_Clear_Static() {
    Each_Node([](SoundNode* node) {
        node->Controller.Stop();
        Drop_Node(node);
    });
}

void SoundNode::Pause() {
    ++PauseCount;
    AudioEvent* const event = Controller.GetEvent();
    if (event != nullptr) AudioEventPause(event);
}

void SoundNode::Resume() {
    // A resume without a pause before it stops here and never reaches the event.
    if (PauseCount == 0) return;
    if (--PauseCount < 0) PauseCount = 0;
    AudioEvent* const event = Controller.GetEvent();
    if (event != nullptr) AudioEventResume(event);
}

void Sound_Pause_All() {
    Each_Node([](SoundNode* node) { node->Pause(); });
}

void Sound_Resume_All() {
    Each_Node([](SoundNode* node) { node->Resume(); });
}

// Writes the count and then one record for each node, the order Static_Sounds_Load reads. The
// saved index is a place in the sound list, so loading relies on the same list order.
HRESULT Voc_Static_Save(IStream* stream) {
    int32_t const count = Node_Count;
    HRESULT result = tv2port::typed_write(stream, &count, sizeof count, nullptr);
    Each_Node([&](SoundNode* node) {
        // Each_Node cannot be stopped midway; after a failed write the remaining visits do nothing
        // and the first error is returned.
        if (FAILED(result)) return;
        VocStaticRecord record{-1, node->Position.X, node->Position.Y, node->Position.Z};
        AudioEventType* const type = AudioControllerGetType(&node->Controller);
        if (type != nullptr) {
            char const* const name = AudioEventTypeName(type);
            record.Index = VocClass::FindIndex(name != nullptr ? name : "Invalid Voc");
        }
        result = tv2port::typed_write(stream, &record, sizeof record, nullptr);
    });
    return result;
}

HRESULT Static_Sounds_Load(IStream* stream) {
    // The present static sounds go first, so the loaded ones replace them rather than join them.
    Sound_Clear_Static();
    Audio_Stop_Events();
    int32_t count = 0;
    ULONG got = 0;
    HRESULT result = tv2port::typed_read(stream, &count, sizeof count, &got);
    if (FAILED(result)) return result;
    if (got != sizeof count) return Short_Read(result);
    for (int32_t i = 0; i < count; ++i) {
        VocStaticRecord record{};
        result = tv2port::typed_read(stream, &record, sizeof record, &got);
        if (FAILED(result)) return result;
        if (got != sizeof record) return Short_Read(result);
        AudioEventType* const type = Type_Of(record.Index);
        // Only endless loops come back. The check follows the read, so a skipped record, such as
        // one saved with index -1, still moves the stream on to the next.
        if (type == nullptr || !AudioEventTypeLoopsForever(type)) continue;
        bool made = false;
        Start_Node(record.Index, Coord(record.X, record.Y, record.Z), 0, &made);
    }
    return result;
}

MSSfx::MSSfx(char const* name, char const*) : Name(nullptr), Word(nullptr), Flag(0) {
    // The object owns this copy and frees it in its destructor. Without an open device or a name
    // it stays null, which free accepts.
    if (AudioDeviceAvailable() && name != nullptr) Name = strdup(name);
}

MSSfx::~MSSfx() {
    std::free(Name);
}
