// Saving and loading whole games; here, the summary the load list reads from each save.
#include "save/saveload.h"

#include "objidl.h"
#include "save/saveversioninfo.h"
#include "stringapiset.h"
#include "winnls.h"

namespace {

constexpr int NAME_UNITS = 64;

// A save name in 16 bits; false for a name that does not fit with its terminator, which is
// refused rather than cut to the name of another file.
bool Wide_Name(char const* file_name, WCHAR (&wide)[NAME_UNITS]) {
    wide[0] = 0;
    if (file_name == nullptr) return false;
    int n = 0;
    while (file_name[n] != 0) {
        if (++n >= NAME_UNITS) return false;
    }
    int const made = n ? MultiByteToWideChar(CP_ACP, 0, file_name, n, wide, NAME_UNITS - 1) : 0;
    if (made != n) return false;
    wide[n] = 0;
    return true;
}

} // namespace

bool Get_Savefile_Info(char const* file_name, SaveVersionInfo* info) {
    if (info == nullptr) return false;
    WCHAR wide[NAME_UNITS];
    if (!Wide_Name(file_name, wide)) return false;
    IStorage* storage = nullptr;
    HRESULT const opened =
        StgOpenStorage(wide, nullptr, STGM_SHARE_EXCLUSIVE | STGM_READWRITE, nullptr, 0, &storage);
    if (FAILED(opened) || storage == nullptr) return false;
    HRESULT const result = info->Load(storage);
    storage->Release();
    return SUCCEEDED(result);
}
