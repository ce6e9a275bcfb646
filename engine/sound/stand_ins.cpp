// Stand-ins of the audio engine until its subsystem is built: silence and no music themes.
#include <windows.h>

#include "files/hxini.h"
#include "foundation/standin.h"
#include "sound/audio.h"
#include "sound/voc.h"

// Nothing of the speech or the music is kept in a save yet: nothing is written or read.
HRESULT Speech_Save(IStream*) {
    STAND_IN("Speech_Save");
    return S_OK;
}

HRESULT Speech_Load(IStream*) {
    STAND_IN("Speech_Load");
    return S_OK;
}

HRESULT ThemeClass::Save(IStream*) {
    STAND_IN("ThemeClass::Save");
    return S_OK;
}

HRESULT ThemeClass::Load(IStream*) {
    STAND_IN("ThemeClass::Load");
    return S_OK;
}

void Speech_Free_All() {
    STAND_IN("Speech_Free_All");
}

void VoxClass::Process(HXINIClass&) {
    STAND_IN("VoxClass::Process");
}

#if TV2_EDITION_QM
void Set_EVA_Index(int) {
    STAND_IN("Set_EVA_Index");
}
#else
void Speech_Set_Side(int) {
    STAND_IN("Speech_Set_Side");
}
#endif

// The themes are counted; nothing is kept until the music player exists.
int ThemeClass::Init_Themes(HXINIClass& ini) {
    STAND_IN("ThemeClass::Init_Themes");
    return ini.Entry_Count("Themes");
}

void ThemeClass::Scan() {
    STAND_IN("ThemeClass::Scan");
}

void ThemeClass::Free_Themes() {
    STAND_IN("ThemeClass::Free_Themes");
}

ThemeType ThemeClass::From_Name(char const*) const {
    STAND_IN("ThemeClass::From_Name");
    return THEME_NONE;
}

char const* ThemeClass::Base_Name(ThemeType) const {
    STAND_IN("ThemeClass::Base_Name");
    return "<none>";
}

void ThemeClass::Queue_Song(int theme) {
    STAND_IN("ThemeClass::Queue_Song");
    Pending = theme;
}

void ThemeClass::Stop(bool) {
    STAND_IN("ThemeClass::Stop");
    Current = THEME_NONE;
}

DynamicVectorClass<char const*> VoxQueuedLines;

void VoxClass::Play(char const* name) {
    STAND_IN("VoxClass::Play");
    VoxQueuedLines.Add(name);
}

DynamicVectorClass<VoxType> VoxSilencedLines;

void VoxClass::SilenceIndex(VoxType line) {
    STAND_IN("VoxClass::SilenceIndex");
    VoxSilencedLines.Add(line);
}

void Speech_Stop(bool) {
    STAND_IN("Speech_Stop");
}

void Aux_Stream_Stop() {
    STAND_IN("Aux_Stream_Stop");
}

// No taunt stream until the speech is built: every taunt is refused.
int Play_Taunt(unsigned char) {
    STAND_IN("Play_Taunt");
    return 0;
}

bool SpeechIsPlaying = false;

bool Is_Speaking() {
    STAND_IN("Is_Speaking");
    return SpeechIsPlaying;
}

void Speak_Line(char const*, int) {
    STAND_IN("Speak_Line");
}

void ThemeClass::Play_Song(int theme) {
    STAND_IN("ThemeClass::Play_Song");
    Current = theme;
}

bool ThemeClass::Still_Playing() const {
    STAND_IN("ThemeClass::Still_Playing");
    return false;
}

// No announcement is known until the voice list is read.
VoxType Vox_From_Name(char const*) {
    STAND_IN("Vox_From_Name");
    return VOX_NONE;
}

char const* Speech_Name(VoxType) {
    STAND_IN("Speech_Name");
    return "<none>";
}

void Add_Speech_Hold() {
    STAND_IN("Add_Speech_Hold");
}

void Remove_Speech_Hold() {
    STAND_IN("Remove_Speech_Hold");
}

// Nothing speaks, plays music or sounds yet: the services and the pauses have nothing to do.
void Speech_Init() {
    STAND_IN("Speech_Init");
}

void Aux_Stream_Init() {
    STAND_IN("Aux_Stream_Init");
}

void Speech_Shutdown() {
    STAND_IN("Speech_Shutdown");
}

void Aux_Stream_Shutdown() {
    STAND_IN("Aux_Stream_Shutdown");
}

#if TV2_EDITION_QM
void Speak_AI() {
    STAND_IN("Speak_AI");
}
#else
void Speech_Service() {
    STAND_IN("Speech_Service");
}
#endif

void Theme_Suspend() {
    STAND_IN("Theme_Suspend");
}

void Theme_Resume() {
    STAND_IN("Theme_Resume");
}

void Aux_Stream_Pause() {
    STAND_IN("Aux_Stream_Pause");
}

void Aux_Stream_Resume() {
    STAND_IN("Aux_Stream_Resume");
}

void ThemeClass::AI() {
    STAND_IN("ThemeClass::AI");
}


DynamicVectorClass<int> VoxQueuedIndexes;

#if TV2_EDITION_QM
void VoxClass::PlayIndex(int line, int, int) {
    STAND_IN("VoxClass::PlayIndex");
    VoxQueuedIndexes.Add(line);
}
#else
void Queue_Speech(int line, int, int) {
    STAND_IN("Queue_Speech");
    VoxQueuedIndexes.Add(line);
}
#endif
