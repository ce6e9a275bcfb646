// The input recorder: while recording, every message the pump takes and every cursor move goes
// into a byte ring that a streamer thread writes to "session.ipb"; while playing back, the thread
// fills the ring from the file and the pump is handed the recorded messages at their passes.
#include "input/recorder.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <set>

#include "display/bkmous.h"
#include "foundation/debugline.h"
#include "foundation/timer.h"
#include "frontend/msgloop.h"
#include "graphics/videomode.h"
#include "mxaudio/audtimer.h"
#include "mxaudio/stream.h"
#include "mxaudio/streamer.h"
#include "winport/crt/crt_files.h"

namespace {

// Record layout: frame, pump pass, kind, then the cursor or the message.
enum : int { RECORD_MESSAGE = 0, RECORD_CURSOR = 1 };
constexpr int HEADER_BYTES = 12;
constexpr int CURSOR_BODY_BYTES = 8;
constexpr int MESSAGE_BODY_BYTES = 28;
constexpr int RING_MIN_BYTES = 10240;

int AudioFileMode = 0;
bool AudioFileReady = false;
CRITICAL_SECTION AudioFileLock;
CRITICAL_SECTION AudioFileCursorLock;
bool AudioFileLocksReady = false;
HWND* AudioFileWindows = nullptr;
int AudioFileWindowSlots = 0;
int AudioFileWindowCount = 0;
HWND AudioFileFoundId = nullptr;
int AudioFileFoundIndex = -1;
std::FILE* AudioFileStream = nullptr;
STM_STREAM* AudioFileRing = nullptr;
STM_ACCESS* AudioFileReadQueue = nullptr;
STM_ACCESS* AudioFileFlushQueue = nullptr;
std::atomic<bool> AudioFileFillFailed{false};
int AudioFileCursorX = 0;
int AudioFileCursorY = 0;
int AudioFileLastCursorX = 0;
int AudioFileLastCursorY = 0;
int32_t AudioFileNextHeader[3] = {};
bool AudioFileHeaderRead = false;
short KeyStates[256] = {};
StreamerThreadData AudioFileThread;
HANDLE AudioFileThreadHandle = nullptr;
DWORD AudioFileThreadId = 0;
bool AudioFileThreadRunning = false;

// The open file's name, for the log lines about it.
char AudioFileName[260] = {};
// The pass at which playback last took the real messages out.
int AudioFileRealPass = 0;
bool AudioFileRealPassSeen = false;
// Message numbers already refused in this playback: each is named once.
std::set<uint32_t> RefusedMessages;
// The last record played in a running game: its frame, its recorded pass and the pass it played at.
int PlayedFrame = -1;
int PlayedRecordPass = 0;
int PlayedPass = 0;

void Put_Word(uint8_t* at, int32_t value) {
    uint32_t const v = uint32_t(value);
    at[0] = uint8_t(v);
    at[1] = uint8_t(v >> 8);
    at[2] = uint8_t(v >> 16);
    at[3] = uint8_t(v >> 24);
}

int32_t Get_Word(uint8_t const* at) {
    return int32_t(uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24);
}

int Ring_Bytes_In() {
    return STM_StreamTotalBytesIn(AudioFileRing);
}

int Ring_Room() {
    return STM_StreamTotalBytesTillFull(AudioFileRing);
}

// Moves from the file into the ring as much as the ring has room for; a short read marks the end.
void Fill_Ring_From_File() {
    int const room = Ring_Room();
    if (room <= 0) return;
    int done = 0;
    int const result = STM_AccessCRTFileTransfer(AudioFileReadQueue, AudioFileStream, room, &done);
    if (result != 1 || done < room) AudioFileFillFailed = true;
}

// Writes `bytes` of the ring to the file.
void Drain_Ring_To_File(int bytes) {
    if (bytes <= 0) return;
    STM_AccessCRTFileTransfer(AudioFileFlushQueue, AudioFileStream, bytes, nullptr);
    std::fflush(AudioFileStream);
}

// One turn of the streamer's work, under the file lock.
void Stream_Step() {
    EnterCriticalSection(&AudioFileLock);
    if (AudioFileRing != nullptr && AudioFileMode != 0 && AudioFileStream != nullptr) {
        int const total = STM_StreamTotalBytes(AudioFileRing);
        if (AudioFileMode == 2) {
            if (Ring_Bytes_In() < total / 2) Fill_Ring_From_File();
        } else if (AudioFileMode == 1) {
            if (Ring_Room() < total / 2) Drain_Ring_To_File(total / 2);
        }
    }
    LeaveCriticalSection(&AudioFileLock);
}

DWORD WINAPI Streamer_Thread(LPVOID) {
    AudioFileThread.started = 1;
    AudioFileThread.exited = 0;
    while (!AudioFileThread.quit) {
        uint64_t const now = AudioGetTime();
        if (AudioServiceNeeded(&AudioFileThread.service, now))
            AudioServicePerform(&AudioFileThread.service, now);
        Stream_Step();
        Sleep(DWORD(AudioFileThread.period));
        ++AudioFileThread.passes;
    }
    AudioFileThread.exited = 1;
    return 0;
}

// Appends a record to the ring. A ring too full for it is written out first, so that no record is
// ever cut short when the streamer falls behind.
void Append_Record(uint8_t const* bytes, int count) {
    if (AudioFileRing == nullptr) return;
    if (Ring_Room() < count) {
        EnterCriticalSection(&AudioFileLock);
        if (AudioFileStream != nullptr) Drain_Ring_To_File(Ring_Bytes_In());
        LeaveCriticalSection(&AudioFileLock);
    }
    if (Ring_Room() < count) return;
    STM_AccessTransfer(AudioFileReadQueue, const_cast<uint8_t*>(bytes), count);
}

void Record_Cursor(int x, int y) {
    uint8_t record[HEADER_BYTES + CURSOR_BODY_BYTES];
    Put_Word(record, Frame);
    Put_Word(record + 4, MessageLoopCount);
    Put_Word(record + 8, RECORD_CURSOR);
    Put_Word(record + 12, x);
    Put_Word(record + 16, y);
    Append_Record(record, sizeof record);
}

void Record_Message(MSG const& message, int index) {
    uint8_t record[HEADER_BYTES + MESSAGE_BODY_BYTES];
    Put_Word(record, Frame);
    Put_Word(record + 4, MessageLoopCount);
    Put_Word(record + 8, RECORD_MESSAGE);
    Put_Word(record + 12, index);
    Put_Word(record + 16, int32_t(message.message));
    Put_Word(record + 20, int32_t(uint32_t(message.wParam)));
    Put_Word(record + 24, int32_t(message.lParam));
    Put_Word(record + 28, int32_t(message.time));
    Put_Word(record + 32, int32_t(message.pt.x));
    Put_Word(record + 36, int32_t(message.pt.y));
    Append_Record(record, sizeof record);
}

// Waits until the ring holds `bytes`; false when the file has ended first. The waiting call fills
// the ring itself rather than sleep until the streamer's next turn.
bool Wait_For_Bytes(int bytes) {
    while (Ring_Bytes_In() < bytes) {
        if (AudioFileFillFailed) return Ring_Bytes_In() >= bytes;
        EnterCriticalSection(&AudioFileLock);
        if (AudioFileStream != nullptr && AudioFileMode == 2)
            Fill_Ring_From_File();
        else
            AudioFileFillFailed = true;
        LeaveCriticalSection(&AudioFileLock);
    }
    return true;
}

void Read_Ring(void* to, int bytes) {
    STM_AccessTransfer(AudioFileFlushQueue, to, bytes);
}

void End_Playback() {
    EnterCriticalSection(&AudioFileLock);
    Audio_File_Flush();
    AudioFileMode = 0;
    if (AudioFileStream != nullptr) std::fclose(AudioFileStream);
    AudioFileStream = nullptr;
    AudioFileHeaderRead = false;
    LeaveCriticalSection(&AudioFileLock);
}

// Only messages that carry no pointer are played back: a timer's lParam would be called.
bool Message_May_Play(uint32_t message, int32_t lparam) {
    if (message >= 0x006 && message <= 0x008) return true;
    if (message == 0x01C) return true;
    if (message >= 0x100 && message <= 0x109) return true;
    if (message >= 0x200 && message <= 0x20E) return true;
    return message == WM_TIMER && lparam == 0;
}

void Give_Cursor(int x, int y) {
    EnterCriticalSection(&AudioFileCursorLock);
    AudioFileCursorX = x;
    AudioFileCursorY = y;
    if (MouseCursor != nullptr) MouseCursor->Set_Mouse_Point(x, y);
    LeaveCriticalSection(&AudioFileCursorLock);
}

// Whether a record's turn has come. The passes before a game runs (menus, loading) take as many
// pumps as the machine's speed gives them, so a record made in a running game plays at its frame:
// at the frame's first pass, and a later one of the same frame as many passes after the one before
// it as when it was recorded. A record made outside a game plays at its pass.
bool Record_Due(int frame, int pass) {
    if (frame < 1) return MessageLoopCount >= pass;
    if (Frame < frame) return false;
    // Wide differences: a damaged record's pass may lie anywhere in its word.
    if (Frame == frame && PlayedFrame == frame &&
        int64_t(MessageLoopCount) - PlayedPass < int64_t(pass) - PlayedRecordPass)
        return false;
    PlayedFrame = frame;
    PlayedRecordPass = pass;
    PlayedPass = MessageLoopCount;
    return true;
}

// The playback side of a peek: true with a recorded message, false when its pass has not come.
// Ends playback (mode 0) at the file's end, at a damaged record or at a real Escape.
bool Play_Back(MSG* msg) {
    // The real input is looked at once a pass: the port takes quick empty peeks for an idle
    // loop and sleeps, which a pass handing out many records is not.
    if (!AudioFileRealPassSeen || AudioFileRealPass != MessageLoopCount) {
        AudioFileRealPassSeen = true;
        AudioFileRealPass = MessageLoopCount;
        MSG real{};
        while (AudioFileMode == 2 && PeekMessageA(&real, nullptr, 0, 0, PM_REMOVE)) {
            if (real.message == WM_PAINT)
                DispatchMessageA(&real);
            else if (real.message == WM_KEYDOWN && real.wParam == VK_ESCAPE)
                End_Playback();
        }
    }
    while (AudioFileMode == 2) {
        if (!AudioFileHeaderRead) {
            if (!Wait_For_Bytes(HEADER_BYTES)) {
                if (Ring_Bytes_In() > 0)
                    std::fprintf(stderr, "input: %s ends inside a record's header\n", AudioFileName);
                End_Playback();
                break;
            }
            uint8_t header[HEADER_BYTES];
            Read_Ring(header, HEADER_BYTES);
            for (int i = 0; i < 3; ++i) AudioFileNextHeader[i] = Get_Word(header + 4 * i);
            AudioFileHeaderRead = true;
        }
        if (!Record_Due(AudioFileNextHeader[0], AudioFileNextHeader[1])) return false;
        AudioFileHeaderRead = false;
        int const kind = AudioFileNextHeader[2];
        if (kind != RECORD_CURSOR && kind != RECORD_MESSAGE) {
            std::fprintf(stderr, "input: %s holds a record of unknown kind %d: playback ends\n",
                         AudioFileName, kind);
            End_Playback();
            break;
        }
        int const body_bytes = kind == RECORD_CURSOR ? CURSOR_BODY_BYTES : MESSAGE_BODY_BYTES;
        if (!Wait_For_Bytes(body_bytes)) {
            std::fprintf(stderr, "input: %s ends inside a record: playback ends\n", AudioFileName);
            End_Playback();
            break;
        }
        uint8_t body[MESSAGE_BODY_BYTES];
        Read_Ring(body, body_bytes);
        if (kind == RECORD_CURSOR) {
            Give_Cursor(Get_Word(body), Get_Word(body + 4));
            continue;
        }
        HWND const window = Audio_File_Window(Get_Word(body));
        if (window == nullptr) continue;
        uint32_t const number = uint32_t(Get_Word(body + 4));
        int32_t const lparam = Get_Word(body + 12);
        if (!Message_May_Play(number, lparam)) {
            if (RefusedMessages.insert(number).second)
                std::fprintf(stderr, "input: %s holds message 0x%X, which is not played back\n",
                             AudioFileName, number);
            continue;
        }
        *msg = MSG{};
        msg->hwnd = window;
        msg->message = number;
        msg->wParam = WPARAM(uint32_t(Get_Word(body + 8)));
        msg->lParam = LPARAM(lparam);
        msg->time = DWORD(uint32_t(Get_Word(body + 16)));
        msg->pt.x = Get_Word(body + 20);
        msg->pt.y = Get_Word(body + 24);
        return true;
    }
    return false;
}

// Undoes whatever Audio_File_Init made, in the reverse order.
void Tear_Down() {
    delete[] AudioFileWindows;
    AudioFileWindows = nullptr;
    AudioFileWindowSlots = 0;
    AudioFileWindowCount = 0;
    AudioFileFoundId = nullptr;
    AudioFileFoundIndex = -1;
    if (AudioFileThreadHandle != nullptr) {
        AudioFileThread.quit = 1;
        if (AudioFileThreadRunning) {
            while (!AudioFileThread.exited) Sleep(0);
        }
        WaitForSingleObject(AudioFileThreadHandle, 5000);
        CloseHandle(AudioFileThreadHandle);
        AudioFileThreadHandle = nullptr;
        AudioFileThreadRunning = false;
    }
    if (AudioFileRing != nullptr) {
        if (AudioFileReadQueue != nullptr) STM_AccessRelease(AudioFileReadQueue);
        if (AudioFileFlushQueue != nullptr) STM_AccessRelease(AudioFileFlushQueue);
        AudioFileReadQueue = AudioFileFlushQueue = nullptr;
        STM_StreamDestroy(AudioFileRing);
        AudioFileRing = nullptr;
    }
    if (AudioFileLocksReady) {
        DeleteCriticalSection(&AudioFileLock);
        DeleteCriticalSection(&AudioFileCursorLock);
        AudioFileLocksReady = false;
    }
    AudioFileReady = false;
}

} // namespace

bool Audio_File_Init(int window_slots, int ring_bytes) {
    if (AudioFileReady) return true;
    InitializeCriticalSection(&AudioFileLock);
    InitializeCriticalSection(&AudioFileCursorLock);
    AudioFileLocksReady = true;
    if (window_slots > 0) {
        AudioFileWindows = new HWND[size_t(window_slots)]{};
        AudioFileWindowSlots = window_slots;
    }
    AudioFileWindowCount = 0;
    AudioFileFoundId = nullptr;
    AudioFileFoundIndex = -1;
    // A recorder starts as a fresh run does: no cursor written yet.
    AudioFileCursorX = AudioFileCursorY = AudioFileLastCursorX = AudioFileLastCursorY = 0;

    AudioFileThread.quit = 0;
    AudioFileThread.passes = 0;
    AudioFileThread.period = 100;
    AudioFileThread.exited = 1;
    AudioFileThread.started = 0;
    AudioServiceInfoInit(&AudioFileThread.service);
    AudioServiceSetInterval(&AudioFileThread.service, 100);
    AudioServiceSetResetInterval(&AudioFileThread.service, 400);
    // Finished goes false before the thread exists, so a stop never misses a thread just started.
    AudioFileThread.exited = 0;
    AudioFileThreadHandle =
        CreateThread(nullptr, 4096, Streamer_Thread, &AudioFileThread, 0, &AudioFileThreadId);
    if (AudioFileThreadHandle == nullptr) {
        AudioFileThread.exited = 1;
        Tear_Down();
        return false;
    }
    AudioFileThreadRunning = true;
    if (!SetThreadPriority(AudioFileThreadHandle, THREAD_PRIORITY_HIGHEST)) {
        char text[256] = {};
        FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0,
                       text, sizeof text, nullptr);
        Debug_Line("Unable to change the priority of the Streamer Thread - %s\n", text);
        Tear_Down();
        return false;
    }

    int const bytes = ring_bytes < RING_MIN_BYTES ? RING_MIN_BYTES : ring_bytes;
    EnterCriticalSection(&AudioFileLock);
    STM_STREAM* const ring = STM_StreamCreate();
    bool made = ring != nullptr && STM_StreamCreateSBuffers(ring, 1, bytes, 0) == 1;
    STM_ACCESS* producer = made ? STM_StreamAcquireAccess(ring, 0) : nullptr;
    STM_ACCESS* consumer = made ? STM_StreamAcquireAccess(ring, 1) : nullptr;
    AudioFileRing = ring;
    AudioFileReadQueue = producer;
    AudioFileFlushQueue = consumer;
    LeaveCriticalSection(&AudioFileLock);
    if (!made || producer == nullptr || consumer == nullptr) {
        Tear_Down();
        return false;
    }

    AudioFileReady = true;
    std::memset(KeyStates, 0, sizeof KeyStates);
    if (MainWindow != nullptr) Add_Audio_File_Window(MainWindow);
    return true;
}

bool Audio_File_Create_Stream(char const* name) {
    if (!AudioFileReady || AudioFileStream != nullptr || name == nullptr) return false;
    EnterCriticalSection(&AudioFileLock);
    AudioFileStream = tv2_fopen(name, "wb");
    if (AudioFileStream != nullptr) {
        std::snprintf(AudioFileName, sizeof AudioFileName, "%s", name);
        AudioFileMode = 1;
    }
    bool const opened = AudioFileStream != nullptr;
    LeaveCriticalSection(&AudioFileLock);
    return opened;
}

bool Audio_File_Open_Stream(char const* name) {
    if (!AudioFileReady || AudioFileStream != nullptr || name == nullptr) return false;
    EnterCriticalSection(&AudioFileLock);
    AudioFileStream = tv2_fopen(name, "rb");
    AudioFileFillFailed = false;
    AudioFileHeaderRead = false;
    AudioFileRealPassSeen = false;
    PlayedFrame = -1;
    RefusedMessages.clear();
    if (AudioFileStream != nullptr) {
        std::snprintf(AudioFileName, sizeof AudioFileName, "%s", name);
        AudioFileMode = 2;
        Fill_Ring_From_File();
    }
    bool const opened = AudioFileStream != nullptr;
    LeaveCriticalSection(&AudioFileLock);
    return opened;
}

void Audio_File_Flush() {
    if (!AudioFileReady || AudioFileMode != 1) return;
    EnterCriticalSection(&AudioFileLock);
    if (AudioFileStream != nullptr) Drain_Ring_To_File(Ring_Bytes_In());
    LeaveCriticalSection(&AudioFileLock);
}

void Audio_File_Close_Stream() {
    if (!AudioFileReady) return;
    EnterCriticalSection(&AudioFileLock);
    Audio_File_Flush();
    AudioFileMode = 0;
    if (AudioFileStream != nullptr) std::fclose(AudioFileStream);
    AudioFileStream = nullptr;
    AudioFileHeaderRead = false;
    RefusedMessages.clear();
    // What a playback left unread must not come before the next file's records.
    if (AudioFileRing != nullptr) {
        int const left = Ring_Bytes_In();
        if (left > 0) STM_AccessAdvance(AudioFileFlushQueue, left);
    }
    LeaveCriticalSection(&AudioFileLock);
}

void Audio_File_Shutdown() {
    if (!AudioFileReady) return;
    Audio_File_Flush();
    EnterCriticalSection(&AudioFileLock);
    Audio_File_Flush();
    AudioFileMode = 0;
    if (AudioFileStream != nullptr) std::fclose(AudioFileStream);
    AudioFileStream = nullptr;
    AudioFileHeaderRead = false;
    LeaveCriticalSection(&AudioFileLock);
    Tear_Down();
}

void Add_Audio_File_Window(HWND window) {
    if (!AudioFileReady || window == nullptr) return;
    int empty = -1;
    for (int i = 0; i < AudioFileWindowSlots; ++i) {
        if (AudioFileWindows[i] == window) return;
        if (empty < 0 && AudioFileWindows[i] == nullptr) empty = i;
    }
    if (empty < 0) return;
    AudioFileWindows[empty] = window;
    ++AudioFileWindowCount;
    AudioFileFoundId = nullptr;
    AudioFileFoundIndex = -1;
}

void Remove_Audio_File_Window(HWND window) {
    if (!AudioFileReady || window == nullptr) return;
    for (int i = 0; i < AudioFileWindowSlots; ++i) {
        if (AudioFileWindows[i] != window) continue;
        AudioFileWindows[i] = nullptr;
        --AudioFileWindowCount;
        AudioFileFoundId = nullptr;
        AudioFileFoundIndex = -1;
        return;
    }
}

int Audio_File_Find(HWND window) {
    if (!AudioFileReady) return -1;
    if (AudioFileFoundIndex >= 0 && AudioFileFoundId == window) return AudioFileFoundIndex;
    for (int i = 0; i < AudioFileWindowSlots; ++i) {
        if (AudioFileWindows[i] != window) continue;
        AudioFileFoundId = window;
        AudioFileFoundIndex = i;
        return i;
    }
    return -1;
}

HWND Audio_File_Window(int index) {
    if (!AudioFileReady || index < 0 || index >= AudioFileWindowSlots) return nullptr;
    return AudioFileWindows[index];
}

int Audio_File_Ring_Bytes() {
    return AudioFileRing != nullptr ? STM_StreamTotalBytes(AudioFileRing) : 0;
}

int Get_Input_Record_Mode() {
    return AudioFileMode;
}

void Audio_File_Get_Cursor(int* x, int* y) {
    if (!AudioFileReady || AudioFileMode == 0 || x == nullptr || y == nullptr) return;
    EnterCriticalSection(&AudioFileCursorLock);
    *x = AudioFileCursorX;
    *y = AudioFileCursorY;
    LeaveCriticalSection(&AudioFileCursorLock);
}

void Set_Key_State(int key, bool release) {
    if (AudioFileMode == 0) return;
    KeyStates[key & 0xFF] = release ? 0 : short(0x8000);
}

int Get_Async_Key_State(int key) {
    if (AudioFileMode != 0) return KeyStates[key & 0xFF];
    return GetKeyState(key);
}

bool Peek_Windows_Message(MSG* msg, HWND window, UINT first, UINT last, UINT remove) {
    if (AudioFileMode == 1 && MouseCursor != nullptr) {
        POINT point{};
        GetCursorPos(&point);
        int x = point.x;
        int y = point.y;
        MouseCursor->Convert_Coordinate(x, y);
        AudioFileCursorX = x;
        AudioFileCursorY = y;
        if (x != AudioFileLastCursorX || y != AudioFileLastCursorY) {
            EnterCriticalSection(&AudioFileCursorLock);
            MouseCursor->Set_Mouse_Point(x, y);
            AudioFileLastCursorX = x;
            AudioFileLastCursorY = y;
            LeaveCriticalSection(&AudioFileCursorLock);
            Record_Cursor(x, y);
        }
    }
    if (AudioFileMode == 2) {
        if (Play_Back(msg)) return true;
        // Before the record's pass; after the playback's end the real input takes over.
        if (AudioFileMode == 2) return false;
    }
    for (;;) {
        if (!PeekMessageA(msg, window, first, last, remove)) return false;
        if (AudioFileMode != 1) return true;
        int const index = Audio_File_Find(msg->hwnd);
        if (index >= 0) {
            Record_Message(*msg, index);
            return true;
        }
        // A window the recording cannot name is not handed out either.
        if (remove == PM_NOREMOVE) {
            MSG gone{};
            PeekMessageA(&gone, window, first, last, PM_REMOVE);
        }
    }
}

bool Get_Windows_Message(MSG* msg, HWND window, UINT first, UINT last) {
    bool const playing = AudioFileMode == 2;
    while (!Peek_Windows_Message(msg, window, first, last, PM_REMOVE)) {
        // A playback that ended, or a record for a later pass, leaves nothing to take in this
        // pass, and no pass comes while the pump waits here: an empty message ends the wait.
        if (playing || AudioFileMode == 2) {
            *msg = MSG{};
            return true;
        }
        Sleep(1);
    }
    return msg->message != WM_QUIT;
}
