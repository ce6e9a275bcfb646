// shell32's ShellExecuteA for the one verb the engine uses: "open" of a web address goes to the
// host's URL opener, which starts the system's browser without a shell.
#include <cstdio>
#include <cstring>

#include "shellapi.h"
#include "winport/core/host.h"

namespace {

// Only web addresses are handed on: a page address read from the registry must not open local
// files or other programs' schemes.
bool is_web_address(const char* address) {
    return std::strncmp(address, "http://", 7) == 0 || std::strncmp(address, "https://", 8) == 0;
}

} // namespace

extern "C" HINSTANCE WINAPI ShellExecuteA(HWND, LPCSTR verb, LPCSTR file, LPCSTR, LPCSTR, INT) {
    auto answer = [](INT_PTR code) { return reinterpret_cast<HINSTANCE>(code); };
    if (file == nullptr || file[0] == '\0') return answer(SE_ERR_FNF);
    if (verb != nullptr && std::strcmp(verb, "open") != 0) return answer(SE_ERR_NOASSOC);
    if (!is_web_address(file)) {
        std::fprintf(stderr, "winport: ShellExecuteA: not a web address; nothing opened\n");
        return answer(SE_ERR_NOASSOC);
    }
    if (!tv2port::call_host<bool>(&tv2port::Host::open_url, file)) return answer(SE_ERR_NOASSOC);
    return answer(33);
}
