// The program's build identification as the version dialog, the synchronisation dumps and the
// multiplayer version check print it: from the identified executable's build record, or "0", an
// empty name and no date without one.
#pragma once

#include <windows.h>

// The build record; the executable's copy replaces these.
extern int BuildNumberValue;
extern char BuildByName[33];
extern FILETIME BuildFileTime;

int Build_Number();
// "%d" of the build number.
char* Build_Number_String(char* buffer, int size);
// "MM/DD/YYYY - hh:mm:ss" of the build time (UTC); the buffer is left as it was when there is no
// time to convert.
char* Build_Date_String(char* buffer, int size);
// The builder's name, at most 32 characters.
char* Build_By_String(char* buffer, int size);
// The builder's first letter and the letter after the first underscore of the name (the first
// alone without one).
char* Build_By_Initials(char* buffer, int size);
// "%s-%s" of the initials and the number.
char* Build_Version_String(char* buffer, int size);
