// Stand-ins of the debug pages until the test harness is built: the pages are made and cleared,
// but no window shows them.
#include <cstring>

#include "foundation/standin.h"
#include "harness/mono.h"

namespace {
MonoClass* Pages[MonoClass::PAGES];
}

MonoClass::MonoClass() {
    Clear();
}

void MonoClass::Clear() {
    std::memset(Text, ' ', sizeof Text);
}

MonoClass* MonoClass::Get_Page(int page) {
    if (page < 0 || page >= PAGES) return nullptr;
    return Pages[page];
}

void Mono_Window_Init(HINSTANCE, HWND, bool) {
    STAND_IN("Mono_Window_Init");
    for (MonoClass*& page : Pages)
        if (page == nullptr) page = new MonoClass;
}

void Mono_Window_Shutdown() {
    STAND_IN("Mono_Window_Shutdown");
    for (MonoClass*& page : Pages) {
        delete page;
        page = nullptr;
    }
}
