// The input recorder's stream, as the start-up, the crash handler and the shutdown reach it.
#pragma once

#include <windows.h>

// The message pump's reads, through which recorded messages are played back.
bool Peek_Windows_Message(MSG* message, HWND window, UINT first, UINT last, UINT remove);
// Takes the next message; false for the quit message.
bool Get_Windows_Message(MSG* message, HWND window, UINT first, UINT last);
// 0 when the input is neither recorded nor played back.
int Get_Input_Record_Mode();

bool Audio_File_Init(int block_count, int block_size);
bool Audio_File_Create_Stream(char const* name);
bool Audio_File_Open_Stream(char const* name);
void Audio_File_Flush();
void Audio_File_Shutdown();
void Add_Audio_File_Window(HWND window);
void Remove_Audio_File_Window(HWND window);
