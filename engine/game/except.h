// The engine's crash handler: the report written to "except.txt", the dialog that shows it on
// the main thread, and the guard against exceptions inside the handler.
#pragma once

#include <windows.h>

// -1 none, 0 the first exception, 1 a nested one, and so on.
extern int ExceptionRecursions;
// The crash report.
extern char ExceptionText[65536];
// Cleared when the user closes the crash dialog.
extern bool UnusedEHBool;

LONG WINAPI Top_Level_Exception_Filter(EXCEPTION_POINTERS* pointers);
// 1 when the user closed the dialog (the program then ends), 0 when the exception is passed on.
int Exception_Handler(int code, EXCEPTION_POINTERS* pointers);
void Dump_Exception_Info(EXCEPTION_POINTERS* pointers);
// The dialog's result: 1153 when it was closed.
int Exception_Dialog();
INT_PTR CALLBACK Exception_Proc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam);
// The description of an exception code in the report.
char const* Exception_Code_Text(unsigned code);
