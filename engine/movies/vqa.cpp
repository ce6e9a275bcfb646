// The game's VQA movie player over the player library: configuration, file, archive and memory
// streams, palette, hi-colour decoders, subtitles, focus pause and Escape.
#include "movies/vqa.h"

#include <cstdlib>
#include <cstring>

#include "files/mixfile.h"
#include "foundation/debugline.h"
#include "foundation/globals.h"
#include "foundation/vqopt.h"
#include "frontend/msgloop.h"
#include "frontend/options.h"
#include "game/init.h"
#include "game/vanquel.h"
#include "graphics/videomode.h"
#include "input/keyboard.h"
#include "input/recorder.h"
#include "movies/ahandle2.h"
#include "movies/hicolor.h"
#include "movies/subtitle.h"
#include "winport/native/unvq.h"

namespace {

// Never drawn into: it only keeps the player from making a frame buffer of its own.
unsigned char TargetMarker[4];

// Escape, released.
constexpr unsigned short ESCAPE_RELEASED = KN_RLSE_BIT | VK_ESCAPE;

// Every hook reaches its VQAClass through here, so UserData must be set before VQA_Open runs. A
// null handle gives null, which the stream hooks answer with failure (1) and the event hook with
// 0.
VQAClass* Owner(_VQAHandle* handle) {
    if (handle == nullptr) return nullptr;
    return static_cast<VQAClass*>(static_cast<_VQAHandleP*>(handle)->Config.UserData);
}

// The first-pass drawers of 15-bit movies through the table. The expansion carries the
// Windows-named ones only as traps, so it installs the port's drawers of the same form.
UnVQFunc C1_Table() {
#if TV2_EDITION_QM
    return UnVQ1_C1_Table;
#else
    return ASM_UnVQ1_C1_TABLE;
#endif
}
UnVQFunc C1_Table_Alt() {
#if TV2_EDITION_QM
    return UnVQ1_C1_Table_Alt;
#else
    return ASM_UnVQ1_C1_TABLE_ALT;
#endif
}

// Results of a pass that leave the blocking play running.
bool Goes_On(int result) {
    return result >= 0 || result == VQAERR_NONE || result == VQAERR_NOBUFFER || result == VQAERR_NOT_TIME ||
           result == VQAERR_SLEEPING;
}

} // namespace

VQAClass::VQAClass(char const* name, int flags, LockFunc lock, UnlockFunc unlock, FrameFunc frame,
                   int select_rate, int timing_rate)
    : Subtitles(nullptr), MovieFile(), MovieFileOpen(false), Name{}, Config{},
      PlayerHandle(nullptr), Palette{}, CurrentFrame(0), FrameCount(0), DesiredColorMode(0),
      PrimaryColorMode(-1), Opened(false), Width(0), Height(0), DrawWidth(0), DrawHeight(0),
      PaletteChanged(false), Flags(flags), CacheSize(0), CacheLoaded(0), CachePos(0), CacheBuffer(nullptr),
      LockCallback(lock), UnlockCallback(unlock), FrameCallback(frame), StoredFrame(0), Paused(false),
      AdvanceReady(false), PauseGuard(false), MixOffset(0), MixLength(-1), NameTooLong(false) {
    VQA_DefaultConfig(&Config);
    Config.UserData = this;
    Config.TargetBuffer = TargetMarker;

    Config.DrawOptions = 0;
    // Options 15 and 1 work in reverse: their draw flags are set when the option is off. Options
    // 10 and 12 set theirs when on.
    if (!Get_Option(15)) Config.DrawOptions |= VQACFGB_BUFFER;
    if (!Get_Option(1)) Config.DrawOptions |= VQACFGB_NOSKIP;
    if (Get_Option(10)) Config.DrawOptions |= VQACFGB_HALF;
    if (Get_Option(12)) Config.DrawOptions |= VQACFGB_KEY;

    // Bit 4 of flags counts only together with bit 2. Flags 6 adds 0x128 and flags 2 adds 0x28,
    // while flags 0 or 4 add 0x8 and clear the loop bit.
    if (flags & 2) {
        Config.PlayOptions |= (flags & 4) ? 0x128u : 0x28u;
    } else {
        Config.PlayOptions |= 0x8u;
        Config.PlayOptions &= ~uint32_t(VQAOPTB_LOOPS);
    }
    if (Get_Option(17)) {
        Config.PlayOptions |= 0x4u;
    } else {
        Config.PlayOptions &= ~0x4u;
    }
    if (Get_Option(3)) {
        Config.PlayOptions &= ~uint32_t(VQAOPTB_AUDIO);
    } else {
        Config.PlayOptions |= VQAOPTB_AUDIO;
    }

    Config.FrameHook = nullptr;
    Config.TargetWidth = -1;
    Config.TargetHeight = -1;
    Config.TargetX = 0;
    Config.TargetY = 0;
    Config.SelectRate = select_rate;
    Config.TimingRate = timing_rate;
    // Option 3 also switched the audio off above; a silent movie gets one frame buffer instead of
    // 14.
    Config.FrameBuffers = Get_Option(3) ? 1 : 14;
    Config.CodebookBuffers = -1;

    // Bit 1 of flags chooses the source: set, the movie is looked up by Name in the archives;
    // clear, it is opened as a file of its own.
    Config.StreamHook = (flags & 1) ? VQAMixFileHandler : VQAHXFileHandler;
    Config.MemoryHook = VQAMemoryHandler;
    Config.EventHook = VQAEventHandler;

    if (Get_Option(4)) {
        Config.TimerHook = Simple_Timer_Callback_Audio_Handler;
    } else {
        Config.AudioHookWord = Options.SoundLatency;
        Config.TimerHook = Timer_Callback_Audio_Handler;
    }
    Config.TimerTicks = 60;
    Config.AudioHook = Stream_Audio_Handler;
    Config.AudioBlockSize = 8192;

    if (name != nullptr) {
        size_t const length = std::strlen(name);
        // The test is strict because the terminator needs a byte too: 262 characters fill the 263
        // bytes of Name exactly, and 263 characters are refused.
        if (length < sizeof(Name)) {
            std::memcpy(Name, name, length + 1);
        } else {
            // Cut, it would name another file: such a movie is not opened.
            NameTooLong = true;
        }
    }
}

VQAClass::~VQAClass() {
    Hicolor_Clear_Table();
    // The owner closes the player first; one left open is not leaked.
    if (Opened) Close_And_Free_VQA();
    MovieFile.Close();
    MovieFileOpen = false;
    std::free(CacheBuffer);
    CacheBuffer = nullptr;
}

bool VQAClass::Open_And_Load_Buffers() {
    if (NameTooLong) {
        std::fprintf(stderr, "movies: a movie name of 263 characters or more is not opened\n");
        Opened = false;
        return false;
    }
    // The player works from Config and calls back into this object while it opens, so every hook
    // and option has to be in place by now.
    int const result = VQA_Open(Name, &Config, &PlayerHandle);
    if (result != VQAERR_NONE) {
        // PlayerHandle is non-null only while a movie is open. The other methods rely on that, or
        // on Opened, before they call the library.
        PlayerHandle = nullptr;
        Opened = false;
        return false;
    }
    FrameCount = PlayerHandle->FrameCount;
    DesiredColorMode = PlayerHandle->ColorMode;
    Width = PlayerHandle->Width;
    Height = PlayerHandle->Height;
    Opened = true;
    return true;
}

void VQAClass::Close_And_Free_VQA() {
    if (!Opened) return;
    VQA_Close(PlayerHandle);
    // A second close would free the player again.
    PlayerHandle = nullptr;
    Opened = false;
}

int VQAClass::Get_VQA_Version() const {
    return PlayerHandle != nullptr ? PlayerHandle->Version : -1;
}

// Returns the volume that was set before. Passing -1 changes nothing, which makes it a way to read
// the volume.
int VQAClass::Set_VQA_Volume(int volume) {
    int const old = int(Config.AudioVolume);
    if (volume != -1) Config.AudioVolume = uint32_t(volume);
    return old;
}

bool VQAClass::Set_Loop(int loop, int count) {
    if (PlayerHandle == nullptr) return false;
    return VQA_SetLoop(PlayerHandle, loop, count < 0 ? -1 : count, 1) == VQAERR_NONE;
}

bool VQAClass::Set_Loop(int start, int end, int count) {
    if (PlayerHandle == nullptr) return false;
    // A bound outside the movie falls back to that end of the movie: with 100 frames, start 120
    // becomes 0 and end 120 becomes 99. A negative count is passed on as -1.
    if (start < 0 || start >= FrameCount) start = 0;
    if (end < 0 || end >= FrameCount) end = FrameCount - 1;
    if (count < 0) count = -1;
    return VQA_SetLoop_Internal(static_cast<_VQAHandleP*>(PlayerHandle), start, end, count, 0) == VQAERR_NONE;
}

void VQAClass::Seek_To_Frame(int frame) {
    if (PlayerHandle == nullptr || frame == CurrentFrame) return;
    // CurrentFrame moves only when the seek succeeded, so after a failure it still names the old
    // position.
    if (VQA_SeekFrame(PlayerHandle, frame) != VQAERR_SEEK) CurrentFrame = frame;
}

// StoredFrame is the value CurrentFrame had when the latest codebook arrived. With no movie open
// there is nothing to seek and the answer is true; false means the seek itself failed.
bool VQAClass::Seek_To_Stored_Frame() {
    if (!Opened) return true;
    if (VQA_SeekFrame(PlayerHandle, StoredFrame) == VQAERR_SEEK) return false;
    CurrentFrame = StoredFrame;
    return true;
}

// Needs an open movie and a primary colour mode set beforehand. With the mode still at -1 no table
// is built and the library keeps the decoders it chose.
void VQAClass::Hicolor_Setup(bool playing) {
    if (PrimaryColorMode == -1 || PlayerHandle == nullptr) return;
    int block_width = 0;
    int block_height = 0;
    int mode = 0;
    VQA_GetBlockInfo(PlayerHandle, &block_width, &block_height, &mode);
    bool const alternate = playing && Get_Option(11);
    // In mode 4 the pixels are converted in the codebook itself by Handle_Codebook_Event, so the
    // library's own decoders can stay unless alternate lines are wanted.
    if (mode == 4) {
        Hicolor_Init_Table(PrimaryColorMode);
        if (alternate) VQA_SetUnVQ(PlayerHandle, UnVQ1_4x4_Table, UnVQ1_4x2_Table);
    } else if (mode == 1) {
        Hicolor_Init_Table(PrimaryColorMode);
        if (alternate) {
            VQA_SetUnVQ(PlayerHandle, C1_Table_Alt(), UnVQ2_4x2_Table);
        } else {
            VQA_SetUnVQ(PlayerHandle, C1_Table(), UnVQ2_4x4_Table);
        }
    }
}

void VQAClass::Frame_Shown(int result) {
    // The palette event only stores the colours during VQA_Play. They are applied here, once the
    // frame they arrived with has been shown.
    if (PaletteChanged) {
        Set_Palette(Palette);
        PaletteChanged = false;
    }
    if (Subtitles != nullptr) Subtitles->Process(VQA_GetMovieTime(PlayerHandle));
    if (FrameCallback != nullptr) FrameCallback();
    // CurrentFrame names the next frame to show: after frame 0 it is 1, and after the last frame
    // it equals FrameCount.
    CurrentFrame = result + 1;
}

// Returns true only when Escape ended the movie. Running to the end, a player error, the quit
// message and a missing player all give false. A stop frame outside the movie becomes the last
// frame.
bool VQAClass::Play_VQA(int stop_frame, bool ignore_keys) {
    if (PlayerHandle == nullptr) return false;
    if (stop_frame < 0 || stop_frame > FrameCount - 1) stop_frame = FrameCount - 1;
    VQA_SetStop(PlayerHandle, stop_frame);
    Hicolor_Setup(true);

    int last = 0;
    bool escape = false;
    bool sleeping = false;
    for (;;) {
        // The outcome of a pass is judged at the top of the next one, so the frame of the last
        // pass has already been shown with its palette, subtitles and callback.
        if (escape) return true;
        if (!Goes_On(last)) return false;
        // The quit message ends the movie, so that the game still sees it end.
        if (!VQA_Message_Handler()) return false;
        // The pass after a pause waits here until the game has focus again. It keeps pumping
        // messages meanwhile, since the return of focus is itself announced by a message, and
        // sleeps 33 ms a turn to spare the processor.
        if (sleeping) {
            while (!GameInFocus) {
                Sleep(33);
                if (escape) return true;
                if (!Goes_On(last)) return false;
                if (!VQA_Message_Handler()) return false;
            }
            Paused = false;
            Debug_Line("Movie is awake\n");
        }
        if (!GameInFocus || Paused) {
            // The player is told to pause only on the way in; if Paused is already set, it has
            // been told before.
            if (Opened && !Paused) VQA_Play(PlayerHandle, 2, 0);
            Paused = true;
            sleeping = true;
            Debug_Line("Movie is sleeping\n");
        } else {
            last = VQA_Play(PlayerHandle, 1, 0);
            if (last >= 0) Frame_Shown(last);
            sleeping = false;
        }
        // At most one key is taken per pass, and a key other than the release of Escape is
        // dropped. With ignore_keys the queue is left untouched for others.
        if (!ignore_keys && Keyboard != nullptr && Keyboard->Check() != 0) {
            if (Keyboard->Get() == ESCAPE_RELEASED) escape = true;
        }
    }
}

// Plays a single frame by seeking to it and making it the stop frame as well; -1 means the last
// one. The result is Play_VQA's, so true means Escape, not that the frame was shown.
bool VQAClass::Play_VQA_Frame(int frame) {
    if (frame == -1) frame = FrameCount - 1;
    if (frame != CurrentFrame) Seek_To_Frame(frame);
    bool const result = Play_VQA(frame, false);
    // Showing the last frame leaves CurrentFrame one past the end: in a movie of 100 frames, 99
    // gives 100, which wraps to 0 here.
    if (CurrentFrame >= FrameCount) CurrentFrame = 0;
    return result;
}

// One step of a movie played from the caller's own loop. True means a new frame was shown. False
// with finished unset means call again later, because the movie is paused or no frame is due;
// finished is set when the player reports an end or an error.
bool VQAClass::Advance_Frame(bool& finished) {
    finished = false;
    if (PlayerHandle == nullptr) return false;
    // Done on the first step only. Unlike Play_VQA, the stepped play never uses the alternate-line
    // decoders, whatever option 11 says.
    if (!AdvanceReady) {
        VQA_SetStop(PlayerHandle, FrameCount);
        Hicolor_Setup(false);
        Debug_Line("VQAClass::Advance_Frame() - Ready\n");
        AdvanceReady = true;
    }
    bool pause = false;
    if (Paused) {
        // Only lost focus starts a pause here, but a pause, including one from Pause_VQA, lasts
        // until the recording bit is clear, no dialog is open and the game has focus.
        if ((Game::RecordingFlag & 2) == 0 && SpecialDialog == 0 && GameInFocus) {
            Paused = false;
            PauseGuard = false;
            Debug_Line("VQAClass::Advance_Frame() - Unpause\n");
        } else {
            pause = true;
        }
    } else if (!GameInFocus) {
        pause = true;
    }
    if (pause) {
        if (!PauseGuard) {
            PauseGuard = true;
            // After Pause_VQA the player has been told already, so only the guard and the log line
            // are left to do.
            if (Opened && !Paused) VQA_Play(PlayerHandle, 2, 0);
            Paused = true;
            Debug_Line("VQAClass::Advance_Frame() - Pause\n");
        }
        return false;
    }
    int const result = VQA_Play(PlayerHandle, 1, 0);
    if (result < 0) {
        if (result != VQAERR_NONE && result != VQAERR_NOT_TIME && result != VQAERR_SLEEPING) finished = true;
        return false;
    }
    Frame_Shown(result);
    return true;
}

void VQAClass::Pause_VQA() {
    if (Opened && !Paused) VQA_Play(PlayerHandle, 2, 0);
    Paused = true;
}

// Nothing is sent to the player: clearing the flags is enough, as the next VQA_Play pass carries
// the movie on.
void VQAClass::Resume_VQA() {
    Paused = false;
    PauseGuard = false;
}

void VQAClass::Reset_VQA() {
    if (PlayerHandle != nullptr) VQA_Reset(PlayerHandle);
    if (Subtitles != nullptr) Subtitles->Reset();
}

// A width or height of -1 reuses the last one given, and x or y of -1 means 0. The size is
// remembered even when no movie is open, though the call then returns false.
bool VQAClass::Set_Draw_Buffer(void* buffer, int width, int height, int x, int y) {
    if (width == -1) {
        width = DrawWidth;
    } else {
        DrawWidth = width;
    }
    if (height == -1) {
        height = DrawHeight;
    } else {
        DrawHeight = height;
    }
    if (x == -1) x = 0;
    if (y == -1) y = 0;
    if (PlayerHandle == nullptr) return false;
    return VQA_Set_DrawBuffer(PlayerHandle, static_cast<unsigned char*>(buffer), width, height, x, y) ==
           VQAERR_NONE;
}

void VQAClass::Handle_Palette_Event(void* palette) {
    // Copies 768 bytes as they are, so the caller must supply a full palette already in the 0 to
    // 255 range; VQAEventHandler, in contrast, scales the player's values itself.
    std::memcpy(Palette, palette, sizeof(Palette));
    PaletteChanged = true;
}

void VQAClass::Set_DirectDraw_Palette() {
    Set_Palette(Palette);
}

void VQAClass::Handle_Codebook_Event(void* codebook, unsigned size) {
    // The size is in bytes and an entry is a 16-bit pixel, so 8192 bytes are 4096 colours. They
    // are translated in place before any block is drawn from them.
    if (PrimaryColorMode != -1) Hicolor_Translate(codebook, int(size / 2));
    StoredFrame = CurrentFrame;
}

void* VQAClass::Handle_Lock_Event() {
    return LockCallback != nullptr ? LockCallback() : nullptr;
}

void VQAClass::Handle_Unlock_Event() {
    if (UnlockCallback != nullptr) UnlockCallback();
}

// Loads the movie into memory a piece per call: -1 asks for another call, -2 means complete, -3 no
// buffer, -4 not opened and -5 a failed read. Stop at -2: the file is closed by then, and a
// further call would load everything again.
int VQAClass::Cache_VQA(unsigned chunk) {
    if (!MovieFile.Is_Open()) {
        if (NameTooLong || !MovieFile.Open(Name, READ)) return -4;
        CacheSize = MovieFile.Size();
        CacheLoaded = 0;
        CachePos = 0;
        std::free(CacheBuffer);
        CacheBuffer = CacheSize > 0 ? static_cast<char*>(std::malloc(size_t(CacheSize))) : nullptr;
        if (CacheBuffer == nullptr) {
            MovieFile.Close();
            return -3;
        }
    }
    int const left = CacheSize - CacheLoaded;
    // A chunk of 0 takes all that is left. With a file of 100000 bytes and a chunk of 65536, the
    // first call reads 65536 and returns -1, and the second reads 34464 and returns -2.
    int const piece = (chunk == 0 || unsigned(left) < chunk) ? left : int(chunk);
    if (MovieFile.Read(CacheBuffer + CacheLoaded, piece) == piece) {
        CacheLoaded += piece;
        if (CacheLoaded < CacheSize) return -1;
        MovieFile.Close();
        return -2;
    }
    MovieFile.Close();
    CacheLoaded = 0;
    CachePos = 0;
    return -5;
}

int VQAClass::CacheHandler(int type, void* data, int length) {
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
        return 0;
    case VQACMD_READ:
        // The sum is made in 64 bits so that a large length cannot overflow and slip past the
        // test. A refused read leaves CachePos where it was.
        if (length < 0 || CacheBuffer == nullptr || int64_t(CachePos) + length > CacheSize) return 1;
        std::memcpy(data, CacheBuffer + CachePos, size_t(length));
        CachePos += length;
        return 0;
    case VQACMD_SEEK:
        // For a seek, data carries the origin as a number and is not a pointer to follow.
        switch (reinterpret_cast<intptr_t>(data)) {
        case 0:
            CachePos = length;
            return 0;
        case 2:
            CachePos = CacheSize - length - 1;
            return 0;
        case 1:
            CachePos += length;
            return 0;
        default:
            return 1;
        }
    default:
        return 1;
    }
}

// A seek of the movie file; the resulting position, or -1. From the start, a movie inside an
// archive counts from its own first byte.
int VQAClass::File_Seek(int origin, int value) {
    if (origin == SEEK_START) value += int(MixOffset);
    return MovieFile.Seek(value, origin);
}

// Answers the player's stream commands from MovieFile with 0 for success and 1 for failure. The
// meaning of data depends on the command: a file name, a buffer, a seek origin or the place for
// the length.
int VQAClass::HXFileHandler(int type, void* data, int value) {
    int const origin = int(reinterpret_cast<intptr_t>(data));
    switch (type) {
    case 1:
    case 2:
        return 0;
    case VQACMD_OPEN:
        // Forgets the place of an earlier archive movie, which would otherwise shift every seek
        // from the start.
        MixOffset = 0;
        MixLength = -1;
        MovieFileOpen = MovieFile.Open(static_cast<char const*>(data), READ) != 0;
        return MovieFileOpen ? 0 : 1;
    case VQACMD_CLOSE:
        MovieFile.Close();
        MovieFileOpen = false;
        return 0;
    case VQACMD_READ:
        return MovieFile.Read(data, value) == value ? 0 : 1;
    case VQACMD_SEEK:
        return File_Seek(origin, value) <= 0 ? 1 : 0;
    case VQACMD_SEEKCHECK: {
        unsigned char byte = 0;
        // Proves that the target lies within the file by reading the byte before it, which also
        // leaves the position right: for 100 it seeks to 99 and reads one byte, ending at 100.
        if (value > 0) {
            if (File_Seek(origin, value - 1) <= 0) return 1;
            return MovieFile.Read(&byte, 1) == 1 ? 0 : 1;
        }
        // With no byte before the target to read, the byte at the target is read instead, and the
        // position is then stepped back over it.
        if (File_Seek(origin, value) <= 0) return 1;
        if (MovieFile.Read(&byte, 1) != 1) return 1;
        return MovieFile.Seek(-1, SEEK_CURRENT) <= 0 ? 1 : 0;
    }
    // MixLength is -1 for a loose file, whose own size is then the answer; MovieFile.Size() on an
    // archive would give the size of the whole archive.
    case VQACMD_LENGTH:
        *static_cast<int*>(data) = MixLength >= 0 ? int(MixLength) : MovieFile.Size();
        return 0;
    default:
        return 1;
    }
}

// Only opening differs from a loose file. The name the player passes is ignored in favour of Name,
// and MovieFile then holds the whole archive, placed at the movie's first byte.
int VQAClass::MixFileHandler(int type, void* data, int value) {
    if (type != VQACMD_OPEN) return HXFileHandler(type, data, value);
    MixFileClass* archive = nullptr;
    long offset = 0;
    long length = 0;
    if (!MixFileClass::Offset(Name, nullptr, &archive, &offset, &length) || archive == nullptr) return 1;
    MixOffset = 0;
    MixLength = -1;
    MovieFileOpen = MovieFile.Open(archive->Archive_Name(), READ) != 0;
    if (!MovieFileOpen) return 1;
    if (MovieFile.Seek(int(offset), SEEK_CURRENT) == 0) return 1;
    // Set only after the archive is open and positioned, so a failed open leaves no offset behind
    // for later seeks.
    MixOffset = offset;
    MixLength = length;
    return 0;
}

int VQAMixFileHandler(_VQAHandle* handle, int type, void* data, int value) {
    VQAClass* owner = Owner(handle);
    return owner != nullptr ? owner->MixFileHandler(type, data, value) : 1;
}

int VQAHXFileHandler(_VQAHandle* handle, int type, void* data, int value) {
    VQAClass* owner = Owner(handle);
    return owner != nullptr ? owner->HXFileHandler(type, data, value) : 1;
}

// The constructor installs one of the other two stream hooks. This one serves the movie from the
// buffer that Cache_VQA fills, so the loading has to come first.
int VQACacheHandler(_VQAHandle* handle, int type, void* data, int value) {
    VQAClass* owner = Owner(handle);
    return owner != nullptr ? owner->CacheHandler(type, data, value) : 1;
}

void* VQAMemoryHandler(_VQAHandle*, int code, void* block, int size) {
    switch (code) {
    case VQAMEM_ALLOC:
        return std::malloc(size_t(size > 0 ? size : 0));
    case VQAMEM_FREE:
        std::free(block);
        return nullptr;
    // Blocks come from malloc and never move, so locking is just handing back the same address.
    case VQAMEM_LOCK:
    case VQAMEM_UNLOCK:
        return block;
    case VQAMEM_FREESPACE:
        if (block != nullptr) *static_cast<int*>(block) = -1;
        return nullptr;
    default:
        return nullptr;
    }
}

// Only the target event returns something meaningful, the address from the owner's lock callback;
// its partner, the decoded event, releases that lock.
intptr_t VQAEventHandler(_VQAHandle* handle, int event, void* data, int size) {
    VQAClass* owner = Owner(handle);
    if (owner == nullptr) return 0;
    switch (event) {
    case VQAEVENT_PALETTE: {
        if (data == nullptr) return 0;
        // The player gives the palette's own size; a short one leaves the colours after it.
        int const count = size < 0 ? 0 : size > 768 ? 768 : size;
        auto const* components = static_cast<unsigned char const*>(data);
        // The player's components are 6-bit, so multiplying by 4 brings them to 8 bits: 63 becomes
        // 252.
        for (int i = 0; i < count; ++i) owner->Palette[i] = static_cast<unsigned char>(components[i] * 4);
        owner->PaletteChanged = true;
        return 0;
    }
    case VQAEVENT_CODEBOOK:
        owner->Handle_Codebook_Event(data, unsigned(size));
        return 0;
    case VQAEVENT_TARGET:
        return reinterpret_cast<intptr_t>(owner->Handle_Lock_Event());
    case VQAEVENT_DECODED:
        owner->Handle_Unlock_Event();
        return 0;
    default:
        return 0;
    }
}

bool VQA_Message_Handler() {
    ++MessageLoopCount;
    MSG message;
    // Peeking first keeps the call from blocking, since fetching a message waits when the queue is
    // empty. At most one message is handled per call.
    if (!Peek_Windows_Message(&message, nullptr, 0, 0, PM_NOREMOVE)) return true;
    if (!Get_Windows_Message(&message, nullptr, 0, 0)) return false;
    DispatchMessageA(&message);
    return true;
}
