// Crash logs read back at the next start: the explanation and the demangled name come from any
// log text without fault, in time and memory bounded by the text.
#include <string>

#include "launcher/app/crash.h"
#include "tests/fuzz/fuzz_target.h"

// Treats one text both as a whole crash log, explained once with a log path and once with "-", and
// as a bare mangled name. No answer is compared with anything, so only a fault, or time and memory
// beyond the bound, makes an input fail.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    // Storing into a volatile keeps the results in use, so the compiler cannot drop the calls as
    // having no effect.
    volatile size_t length = app::crash_explanation(text, "/logs/tv2-native.log").size();
    length = app::crash_explanation(text, "-").size();
    length = app::demangle(text).size();
    (void)length;
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    const std::vector<std::string> texts = {
        "",
        "tv2-native: crash: signal 11 (segmentation fault) in _ZN10HouseClass4AI_EPv+0x1f\n",
        "tv2-native: unrecovered: Unit_Update reached\ntv2-native: crash: signal 6 (abort) in abort+0x10\n",
        "_ZNSt6vectorIiSaIiEE9push_backERKi",
        "__ZN3Foo3barEv",
        "_Z1fIJiEEvDpT_",
        "crash: signal 7 (bus error) in +",
    };
    return fuzz_texts(texts);
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    // In a mangled name "I" opens a template argument list and "E" closes it. Without any "E",
    // every three bytes nest one level deeper.
    std::string nested = "_Z1f";
    while (nested.size() + 8 < n) nested += "IS_";
    return {
        {"counts: crash lines",
         repeated_text("", "tv2-native: crash: signal 11 (fault) in _ZN1a1bEv+0x1\n", n)},
        {"nesting: template arguments of a name", text(nested)},
        {"nesting: nested names", repeated_text("tv2-native: crash: signal 11 (f) in _ZN", "1a", n)},
        {"sizes: one long line", repeated_text("tv2-native: crash: signal 11 (", "x", n)},
    };
}
