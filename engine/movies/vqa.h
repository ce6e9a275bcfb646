// The game's VQA movie player: the player library configured from the movie options, fed from a
// loose file, an archive or memory, played blocking with the message pump or one step at a time.
#pragma once

#include <cstdint>

#include "files/hxfile.h"
#include "movies/vqaplay.h"

class MovieSubtitles;

class VQAClass {
public:
    using LockFunc = void* (*)();
    using UnlockFunc = bool (*)();
    using FrameFunc = void (*)();

    VQAClass(char const* name, int flags, LockFunc lock, UnlockFunc unlock, FrameFunc frame, int select_rate,
             int timing_rate);
    ~VQAClass();
    VQAClass(VQAClass const&) = delete;
    VQAClass& operator=(VQAClass const&) = delete;

    bool Open_And_Load_Buffers();
    void Close_And_Free_VQA();
    int Get_VQA_Version() const;
    int Set_VQA_Volume(int volume);
    bool Set_Loop(int loop, int count);
    bool Set_Loop(int start, int end, int count);
    void Seek_To_Frame(int frame);
    bool Seek_To_Stored_Frame();
    bool Play_VQA(int stop_frame, bool ignore_keys);
    bool Play_VQA_Frame(int frame);
    bool Advance_Frame(bool& finished);
    void Pause_VQA();
    void Resume_VQA();
    void Reset_VQA();
    int Get_Desired_Color_Mode() const { return DesiredColorMode; }
    void Set_Primary_Color_Mode(int mode) { PrimaryColorMode = mode; }
    int Get_VQA_Width() const { return Width; }
    int Get_VQA_Height() const { return Height; }
    bool Set_Draw_Buffer(void* buffer, int width, int height, int x, int y);
    void Handle_Palette_Event(void* palette);
    void Set_DirectDraw_Palette();
    void Handle_Codebook_Event(void* codebook, unsigned size);
    void* Handle_Lock_Event();
    void Handle_Unlock_Event();
    int Cache_VQA(unsigned chunk);
    int CacheHandler(int type, void* data, int length);
    int MixFileHandler(int type, void* data, int value);
    int HXFileHandler(int type, void* data, int value);

    enum { NAME_SIZE = 263 };

    MovieSubtitles* Subtitles;
    HXFileClass MovieFile;
    bool MovieFileOpen;
    char Name[NAME_SIZE];
    _VQAConfig Config;
    _VQAHandle* PlayerHandle;
    unsigned char Palette[768];
    int CurrentFrame;
    int FrameCount;
    int DesiredColorMode;
    int PrimaryColorMode;
    bool Opened;
    int Width;
    int Height;
    int DrawWidth;
    int DrawHeight;
    bool PaletteChanged;
    int Flags;
    int CacheSize;
    int CacheLoaded;
    int CachePos;
    char* CacheBuffer;
    LockFunc LockCallback;
    UnlockFunc UnlockCallback;
    FrameFunc FrameCallback;
    int StoredFrame;
    bool Paused;
    bool AdvanceReady;
    // Set by the stepped pause until this movie resumes, so that a pause is taken once.
    bool PauseGuard;
    // Where the movie lies in the archive the archive hook opened: seeks from the start and the
    // size answer for the movie, not for the archive.
    long MixOffset;
    long MixLength;
    // A name too long for Name: nothing is opened.
    bool NameTooLong;

private:
    // The hi-colour decoders and table; `playing` is the blocking play's choice, which follows
    // option 11.
    void Hicolor_Setup(bool playing);
    // After a frame was shown: palette, subtitles, owner's callback and the frame number.
    void Frame_Shown(int result);
    int File_Seek(int origin, int value);
};

// The hooks given to the player; each finds its VQAClass in the configuration's UserData.
int VQAMixFileHandler(_VQAHandle* handle, int type, void* data, int value);
int VQAHXFileHandler(_VQAHandle* handle, int type, void* data, int value);
int VQACacheHandler(_VQAHandle* handle, int type, void* data, int value);
void* VQAMemoryHandler(_VQAHandle* handle, int code, void* block, int size);
intptr_t VQAEventHandler(_VQAHandle* handle, int event, void* data, int size);

// One pass of the message pump; false for the quit message.
bool VQA_Message_Handler();
