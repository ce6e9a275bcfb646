// The registry in memory: flat, case-insensitive key paths seeded with the game's install key,
// whose "installpath" value names the data folder. Nothing reaches the disk.
#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "winreg.h"
#include "winport/core/handles.h"
#include "winport/advapi32/registry.h"
#include "winport/core/paths.h"

namespace tv2port {

namespace {

// Keeps every key as one entry of a sorted map, from its full lowercased path to its values, with
// no tree of parents and children. A key handle holds only such a path, and calls look the entry
// up again each time, so a handle outlives the deletion of its key. Opening or creating a key
// seeds the map first, and registry_restart empties it so that the next open or create seeds it
// anew. Calls that touch the map hold reg_lock throughout, and the helpers rely on their caller
// for that.
constexpr DWORD longest_value_name = 64;
constexpr DWORD longest_value_data = 1024;

struct RegValue {
    DWORD type = 0;
    std::vector<BYTE> data;
};

using Values = std::map<std::string, RegValue>;

// Holds the path and not a pointer to the values, which would dangle once RegDeleteKeyA or
// registry_restart erased the entry.
class RegKey : public HandleObject {
public:
    explicit RegKey(std::string key_path) : path(std::move(key_path)) { type = handle_type::reg_key; }
    std::string path;
};

// Guards both the map and the seeded flag. It is not recursive, so a helper called with it held
// must not lock it again.
std::mutex reg_lock;
bool seeded = false;

std::map<std::string, Values>& registry() {
    static std::map<std::string, Values> keys;
    return keys;
}

// Changes ASCII letters only, whatever the locale; other bytes stay as they are and so compare
// exactly.
std::string lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The path a key handle stands for; reg_lock held.
std::string base_path(HKEY key) {
    // The predefined roots are fixed numbers and not handles from the table, so they are tested
    // first: 0x80000002 becomes "root2".
    const auto value = reinterpret_cast<uintptr_t>(key);
    if (value >= 0x80000000u && value <= 0x80000005u) return "root" + std::to_string(value & 0xF);
    if (auto* k = handle_get_as<RegKey>(key, handle_type::reg_key)) return k->path;
    return "";
}

// Joins and lowercases in one go: the root 0x80000002 with "Software\Demo" gives
// "root2\software\demo". Every path used as a map key has to be in this form to be found.
std::string key_path(HKEY key, const char* subkey) {
    return lowered(base_path(key) + "\\" + (subkey ? subkey : ""));
}

std::string value_name(const char* name) {
    return lowered(name ? name : "");
}

void seed_registry() {
    if (seeded) return;
    seeded = true;
    const char* folder = data_dir();
    std::vector<BYTE> data(folder, folder + std::strlen(folder));
    // String data is stored with its terminator, and the size reported later counts it: a folder
    // of 5 characters takes 6 bytes.
    data.push_back(0);
    registry()[lowered("root2\\Software\\Brennock\\Tarvos 2")]["installpath"] = {REG_SZ, std::move(data)};
}

// The values of an open key, made again when its path was deleted meanwhile; null for a handle
// that is not an open key. reg_lock held.
Values* open_values(HKEY key) {
    auto* k = handle_get_as<RegKey>(key, handle_type::reg_key);
    // The index operator inserts an empty entry when the path is absent. The pointer holds only
    // while reg_lock does, as another thread could then erase the entry.
    return k ? &registry()[k->path] : nullptr;
}

HKEY open_handle(const std::string& path) {
    return static_cast<HKEY>(handle_new(new RegKey(path)));
}

} // namespace

// Handles still open keep their paths; using one before the next seeding finds an empty entry made
// by open_values.
void registry_restart() {
    std::lock_guard<std::mutex> guard(reg_lock);
    registry().clear();
    seeded = false;
}

} // namespace tv2port

using namespace tv2port;

extern "C" {

LSTATUS WINAPI RegOpenKeyExA(HKEY key, LPCSTR subkey, DWORD, REGSAM, PHKEY out) {
    std::lock_guard<std::mutex> guard(reg_lock);
    seed_registry();
    const std::string path = key_path(key, subkey);
    if (!registry().count(path)) return ERROR_FILE_NOT_FOUND;
    // With no place to return it, the caller could never close this handle, so it is closed again
    // below.
    HKEY handle = open_handle(path);
    if (out)
        *out = handle;
    else
        handle_close(handle);
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegCreateKeyExA(HKEY key, LPCSTR subkey, DWORD, LPSTR, DWORD, REGSAM,
                               const struct _SECURITY_ATTRIBUTES*, PHKEY out, LPDWORD disposition) {
    std::lock_guard<std::mutex> guard(reg_lock);
    seed_registry();
    const std::string path = key_path(key, subkey);
    // Has to be read before the next line, which makes the entry and would let every key look like
    // an existing one.
    const bool existed = registry().count(path) != 0;
    // Adds an empty entry only if there is none; the values of an existing key are kept.
    registry()[path];
    HKEY handle = open_handle(path);
    if (out)
        *out = handle;
    else
        handle_close(handle);
    if (disposition) *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegCloseKey(HKEY key) {
    // Only keys: a stray close of some other handle must not close a file or window.
    if (handle_get(key, handle_type::reg_key)) handle_close(key);
    return ERROR_SUCCESS;
}

// For a value of 12 bytes, a call without a buffer reports 12, and a buffer of 8 gets
// ERROR_MORE_DATA, the size 12 and no data. The type is filled in either way, so a caller can ask
// first and then allocate.
LSTATUS WINAPI RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
    std::lock_guard<std::mutex> guard(reg_lock);
    Values* values = open_values(key);
    if (!values) return ERROR_INVALID_HANDLE;
    auto it = values->find(value_name(name));
    if (it == values->end()) return ERROR_FILE_NOT_FOUND;
    const RegValue& v = it->second;
    const auto length = static_cast<DWORD>(v.data.size());
    if (type) *type = v.type;
    if (data) {
        if (size && *size >= length) {
            // An empty vector may give a null pointer, which memcpy must not receive even for a
            // length of 0.
            if (length) std::memcpy(data, v.data.data(), length);
            *size = length;
            return ERROR_SUCCESS;
        }
        if (size) *size = length;
        return ERROR_MORE_DATA;
    }
    if (size) *size = length;
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
    std::lock_guard<std::mutex> guard(reg_lock);
    Values* values = open_values(key);
    if (!values) return ERROR_INVALID_HANDLE;
    RegValue v;
    v.type = type;
    // The bytes are copied as given, with a terminator only if the caller's size counts it. Null
    // data or a size of 0 stores an empty value.
    if (data && size) v.data.assign(data, data + size);
    (*values)[value_name(name)] = std::move(v);
    return ERROR_SUCCESS;
}

LSTATUS WINAPI RegDeleteValueA(HKEY key, LPCSTR name) {
    std::lock_guard<std::mutex> guard(reg_lock);
    auto* k = handle_get_as<RegKey>(key, handle_type::reg_key);
    if (!k) return ERROR_INVALID_HANDLE;
    // Looks up with find and not open_values, so a key deleted meanwhile is not made again just to
    // remove a value.
    auto keyed = registry().find(k->path);
    if (keyed == registry().end()) return ERROR_FILE_NOT_FOUND;
    return keyed->second.erase(value_name(name)) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

LSTATUS WINAPI RegDeleteKeyA(HKEY key, LPCSTR subkey) {
    std::lock_guard<std::mutex> guard(reg_lock);
    // Handles open on this path stay valid, and reading or setting a value through one brings the
    // key back empty.
    return registry().erase(key_path(key, subkey)) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
}

// Walks the sorted paths below the key and counts direct children only. With "a", "a\b" and "c"
// below it, index 1 gives "c". The count starts afresh on each call, so deleting a child moves the
// later ones down by one.
LSTATUS WINAPI RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD name_size, LPDWORD, LPSTR, LPDWORD,
                             struct _FILETIME*) {
    std::lock_guard<std::mutex> guard(reg_lock);
    auto* k = handle_get_as<RegKey>(key, handle_type::reg_key);
    if (!k) return ERROR_INVALID_HANDLE;
    const std::string prefix = k->path + "\\";
    DWORD n = 0;
    // Paths sharing the prefix lie next to each other in the map, so the walk can start at the
    // first and stop at the first mismatch.
    for (auto it = registry().lower_bound(prefix); it != registry().end(); ++it) {
        const std::string& path = it->first;
        if (path.compare(0, prefix.size(), prefix) != 0) break;
        if (path.size() == prefix.size() || path.find('\\', prefix.size()) != std::string::npos) continue;
        if (n++ != index) continue;
        const std::string child = path.substr(prefix.size());
        // The size passed in must leave room for the terminator, but the size handed back leaves
        // it out: a name of 5 letters needs 6 and reports 5.
        if (!name_size || !name || child.size() >= *name_size) return ERROR_MORE_DATA;
        std::memcpy(name, child.c_str(), child.size() + 1);
        *name_size = static_cast<DWORD>(child.size());
        return ERROR_SUCCESS;
    }
    return ERROR_NO_MORE_ITEMS;
}

LSTATUS WINAPI RegQueryInfoKeyA(HKEY key, LPSTR, LPDWORD, LPDWORD, LPDWORD subkeys, LPDWORD max_subkey,
                                LPDWORD, LPDWORD values, LPDWORD max_value_name, LPDWORD max_value, LPDWORD,
                                struct _FILETIME*) {
    std::lock_guard<std::mutex> guard(reg_lock);
    Values* found = open_values(key);
    if (!found) return ERROR_INVALID_HANDLE;
    if (subkeys) *subkeys = 0;
    if (max_subkey) *max_subkey = 0;
    if (values) *values = static_cast<DWORD>(found->size());
    // These two maximums are fixed figures, not measured from the values stored.
    if (max_value_name) *max_value_name = longest_value_name;
    if (max_value) *max_value = longest_value_data;
    return ERROR_SUCCESS;
}

} // extern "C"
