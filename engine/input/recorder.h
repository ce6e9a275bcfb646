// The input recorder: the message pump's reads, which write the player's input to a file or play
// a recorded file back, and the key states the keyboard queue follows in both modes.
#pragma once

#include <windows.h>

// The message pump's reads, through which recorded messages are played back.
bool Peek_Windows_Message(MSG* message, HWND window, UINT first, UINT last, UINT remove);
// Takes the next message; false for the quit message.
bool Get_Windows_Message(MSG* message, HWND window, UINT first, UINT last);
// 0 when the input is neither recorded nor played back, 1 recording, 2 playing back.
int Get_Input_Record_Mode();

// The window list's slots and the ring's bytes (at least 10240); starts the streamer thread.
bool Audio_File_Init(int window_slots, int ring_bytes);
bool Audio_File_Create_Stream(char const* name);
bool Audio_File_Open_Stream(char const* name);
void Audio_File_Flush();
void Audio_File_Close_Stream();
void Audio_File_Shutdown();
#if TV2_EDITION_QM
inline bool Audio_File_Record(char const* name) {
    return Audio_File_Create_Stream(name);
}
inline void StreamerThreadFlush() {
    Audio_File_Flush();
}
#endif

// The windows whose messages are recorded; a file names a window by its index in this list.
void Add_Audio_File_Window(HWND window);
void Remove_Audio_File_Window(HWND window);
// The index of a window in the list (a null window finds the first empty slot), -1 for none.
int Audio_File_Find(HWND window);
// The window at an index, null for none.
HWND Audio_File_Window(int index);
// The ring's size in bytes, 0 without a recorder.
int Audio_File_Ring_Bytes();
// The recorded cursor position, while recording or playing back.
void Audio_File_Get_Cursor(int* x, int* y);

// The key states that recording and playback keep for the keyboard queue.
void Set_Key_State(int key, bool release);
// While recording or playing back, the recorded state of the key (negative when down); otherwise
// the system's.
int Get_Async_Key_State(int key);
inline int Get_Key_State(int key) {
    return Get_Async_Key_State(key);
}
