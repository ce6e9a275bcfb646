// The game's version number and text, and protocol negotiation between players.
#include "version.h"
#include "filesource.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "fileapi.h"
#include "libloaderapi.h"
#include "shlwapi.h"
#include "winver.h"

// Reports the game's version, settles a common version between players and reads product versions
// from the program and from libraries. VersionClass works its values out on first request: every
// getter loads the text file once and then caches its own number behind a flag bit. Negotiation is
// separate state: Init_Clipping sets a range and each Clip_Version call narrows it. The free
// Version_Name serves the resource text from a static buffer and does not use VerNum.
VersionClass VerNum;

namespace {

struct VersionProtocolType {
    unsigned Version;
    int Protocol;
};
// Rows must stay in ascending order, because Version_Protocol lets the last row not above the
// version win.
VersionProtocolType const VersionProtocol[] = {{4096, 0}, {8192, 1}, {65536, 2}};

#if TV2_EDITION_QM
unsigned short const MINOR_VERSION = 1;
#else
unsigned short const MINOR_VERSION = 6;
#endif

// The product version, until the version resource gives one.
char ProductVersion[512] = "zzz";
bool ProductVersionAsked = false;

// The "ProductVersion" text of the program's version resource, or null when it has none.
void Read_Product_Version() {
    char module[260];
    if (GetModuleFileNameA(nullptr, module, sizeof(module)) == 0) return;
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeA(module, &handle);
    if (size == 0 || size > 0x7FFFFFFFu) return;
    std::vector<unsigned char> info(size);
    if (!GetFileVersionInfoA(module, handle, size, info.data())) return;
    // The first language and code page pair names the string table to read, so at least its four
    // bytes must be there.
    void* translation = nullptr;
    UINT length = 0;
    if (!VerQueryValueA(info.data(), "\\VarFileInfo\\Translation", &translation, &length) ||
        translation == nullptr || length < 4)
        return;
    WORD pair[2];
    std::memcpy(pair, translation, sizeof(pair));
    char path[64];
    // Language 0x0409 with code page 0x04B0 gives \StringFileInfo\040904b0\ProductVersion.
    std::snprintf(path, sizeof(path), "\\StringFileInfo\\%04x%04x\\ProductVersion", pair[0], pair[1]);
    void* text = nullptr;
    if (!VerQueryValueA(info.data(), path, &text, &length) || text == nullptr) return;
    // The value is a terminated text within the block; never read past either.
    size_t room = std::min<size_t>(length, sizeof(ProductVersion) - 1);
    size_t n = strnlen(static_cast<char const*>(text), room);
    std::memcpy(ProductVersion, text, n);
    ProductVersion[n] = '\0';
}

} // namespace

VersionClass::VersionClass()
    : VersionNumber(0), MajorVer(0), MinorVer(0), VersionName(), VersionText(), MinClipVer(0), MaxClipVer(0),
      IsVersionNumber(0), IsMajorVer(0), IsMinorVer(0), IsTextRead(0) {}

void VersionClass::Read_Text_String() {
    // Clearing first leaves an empty text when the read fails, and keeps the copy of at most 15
    // bytes terminated.
    std::memset(VersionText, 0, sizeof(VersionText));
    std::vector<unsigned char> bytes;
    if (FoundationFiles == nullptr || !FoundationFiles->Read_File("VERSION.TXT", true, bytes, 1u << 20))
        return;
    size_t n = bytes.size() < sizeof(VersionText) - 1 ? bytes.size() : sizeof(VersionText) - 1;
    std::memcpy(VersionText, bytes.data(), n);
    size_t length = std::strlen(VersionText);
    while (length > 0 && VersionText[length - 1] == '\r') VersionText[--length] = '\0';
}

unsigned short VersionClass::Major_Version() {
    if (!IsTextRead) {
        Read_Text_String();
        IsTextRead = 1;
    }
    if (!IsMajorVer) {
        MajorVer = 1;
        IsMajorVer = 1;
    }
    return MajorVer;
}

unsigned short VersionClass::Minor_Version() {
    if (!IsTextRead) {
        Read_Text_String();
        IsTextRead = 1;
    }
    if (!IsMinorVer) {
        MinorVer = MINOR_VERSION;
        IsMinorVer = 1;
    }
    return MinorVer;
}

unsigned VersionClass::Version_Number() {
    if (!IsTextRead) {
        Read_Text_String();
        IsTextRead = 1;
    }
    if (!IsVersionNumber) {
        // Major 1 and minor 6 give 65542, or 0x10006.
        VersionNumber = unsigned(Major_Version()) * 65536u + Minor_Version();
        IsVersionNumber = 1;
    }
    return VersionNumber;
}

char* VersionClass::Version_Name() {
    if (!IsTextRead) {
        Read_Text_String();
        IsTextRead = 1;
    }
    unsigned minor = Minor_Version();
#if !TV2_EDITION_QM
    // Drops up to three trailing zero hex digits, so a minor of 0x0120 would become 0x12 and print
    // as 018; 6 stays as it is.
    for (int i = 0; i < 3 && minor != 0 && (minor & 0xF) == 0; i++) minor >>= 4;
#endif
    std::snprintf(VersionName, sizeof(VersionName), "%d.%3.3d", int(Major_Version()), int(minor));
    return VersionName;
}

int VersionClass::Version_Protocol(unsigned version) {
    int protocol = 2;
    for (VersionProtocolType const& row : VersionProtocol) {
        if (row.Version <= version) protocol = row.Protocol;
    }
    return protocol;
}

void VersionClass::Init_Clipping() {
    MinClipVer = 0x20000u;
    MaxClipVer = 0x20000u;
}

// Intersects the kept range with low to high and returns the highest version in common. A range
// wholly above gives 0xFFFFFFFF and one wholly below gives 0; both leave the kept range unchanged.
// Init_Clipping must run first, as the constructor leaves both ends at 0.
unsigned VersionClass::Clip_Version(unsigned low, unsigned high) {
    if (low > MaxClipVer) return 0xFFFFFFFFu;
    if (high < MinClipVer) return 0;
    if (low > MinClipVer) MinClipVer = low;
    if (high < MaxClipVer) {
        MaxClipVer = high;
        return high;
    }
    return MaxClipVer;
}

char const* Version_Name() {
    if (!ProductVersionAsked) {
        // Set before the read, so a failed attempt is not repeated and the default text stays.
        ProductVersionAsked = true;
        Read_Product_Version();
    }
    return ProductVersion;
}

unsigned GetDllVersion(char const* library) {
    HMODULE module = LoadLibraryA(library);
    if (module == nullptr) return 0;
    unsigned result = 0;
    auto get_version = reinterpret_cast<DLLGETVERSIONPROC>(
        reinterpret_cast<void (*)()>(GetProcAddress(module, "DllGetVersion")));
    if (get_version != nullptr) {
        DLLVERSIONINFO info{};
        // DllGetVersion needs the structure's size filled in before the call.
        info.cbSize = sizeof(info);
        // Version 4.72 becomes 0x40048.
        if (get_version(&info) >= 0) result = (info.dwMajorVersion << 16) | (info.dwMinorVersion & 0xFFFFu);
    }
    FreeLibrary(module);
    return result;
}

bool Expansion_Present() {
    return FoundationFiles != nullptr && FoundationFiles->Is_Available("EXPAND.DAT", false);
}
