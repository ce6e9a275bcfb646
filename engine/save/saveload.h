// Saving and loading a game.
#pragma once

#include <windows.h>

#include "com/com.h"
#include "foundation/vector.h"
#include "objidl.h"

// Writes the game to the file; true when everything was written and committed. The flag has no
// effect.
bool Save_Game(char const* file_name, WCHAR const* description, bool flag);
// Replaces the running game by the file's. False when the file is no good save: the running game
// is then as it was (with no game running, the cleared one stays).
bool Load_Game(char const* file_name);

// The internal version new saves carry.
extern int ExpectedGameVersion;
// The version of the project's own save files: it rises whenever a saved record grows, and a
// file of another version is not loaded (its records would be read at the wrong sizes). 2: the
// houses' dropship loadouts.
constexpr int SAVE_FILE_VERSION = 2;

class SaveVersionInfo;

// Fills `info` from the summary of the save file; true when the whole summary was read.
bool Get_Savefile_Info(char const* file_name, SaveVersionInfo* info);

// The whole game in the edition's fixed order, into and out of the unpacked save stream. Get_All
// clears the running game first; its objects hold null in every queued pointer field until the
// swizzle manager's matching. The second parameters have no effect.
bool Put_All(IStream* stream, int unused);
bool Get_All(IStream* stream, bool unused);

// The block of loose globals: 0 or the first failing write's or read's code.
HRESULT Save_Misc_Values(IStream* stream);
HRESULT Load_Misc_Values(IStream* stream);

HRESULT Save_Vector_Count(IStream* stream, int count);
// One object with its class identifier, as Save_Vector writes each element.
template <class T> HRESULT Save_Vector_Element(IStream* stream, T* object) {
    if (object == nullptr) return E_POINTER;
    IPersistStream* persist = nullptr;
    HRESULT result = object->QueryInterface(IID_IPersistStream, reinterpret_cast<void**>(&persist));
    if (FAILED(result) || persist == nullptr) return FAILED(result) ? result : E_NOINTERFACE;
    result = OleSaveToStream(persist, stream);
    persist->Release();
    return result;
}
// The count, then each object with its class identifier; 0 or the first failure.
template <class T> HRESULT Save_Vector(IStream* stream, DynamicVectorClass<T*> const& vector) {
    int const count = vector.Count();
    HRESULT result = Save_Vector_Count(stream, count);
    if (FAILED(result)) return result;
    for (int i = 0; i < count; i++) {
        result = Save_Vector_Element(stream, vector[i]);
        if (FAILED(result)) return result;
    }
    return S_OK;
}
// Reads a count and makes that many objects through their factories; each lists itself. A
// count below 0, or above what the bytes left can hold, fails before anything is made.
HRESULT Load_Vector(IStream* stream);

// The bytes a stream can still give: for the compressing stream its block and what the packed
// bytes left can hold; -1 when the stream cannot tell.
long long Stream_Bytes_Left(IStream* stream);

// The checksum over the scenario, the game's objects and types, the player's house, the frame
// and the selection.
int Object_CRCs();
