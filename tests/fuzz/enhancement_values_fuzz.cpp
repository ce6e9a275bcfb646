// The enhancement rows from arbitrary text: an override and a stored value for every key, then a
// session of arbitrary row and value choices and its accept into a settings store in memory.
// Whatever the input, every value written is one of its row's values, under an "enh_" key.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "enhancements/enhancements.h"
#include "tests/fuzz/fuzz_target.h"

namespace {

// The rows' values, as the settings file may hold them.
const std::map<std::string, std::vector<std::string>> ROW_VALUES = {
    {"vsync", {"off", "on"}},
    {"uisize", {"1", "1.25", "1.5", "2"}},
    {"mapzoom", {"1", "1.25", "1.5", "2"}},
    {"scaling", {"sharp", "nearest", "smooth"}},
    {"menufill", {"off", "backdrop", "fit"}},
    {"queuefive", {"off", "on"}},
    {"controls", {"classic", "modern"}},
    {"zoomgestures", {"off", "on"}},
    {"hdvehicles", {"off", "2", "3"}},
};

std::map<std::string, std::string> stored;
int written = 0;
bool unsound = false;

std::string store_get(const char* key) {
    const auto it = stored.find(key);
    return it == stored.end() ? std::string() : it->second;
}

void store_set(const char* key, const char* value) {
    const std::string k = key;
    const auto row = k.compare(0, 4, "enh_") == 0 ? ROW_VALUES.find(k.substr(4)) : ROW_VALUES.end();
    bool allowed = false;
    if (row != ROW_VALUES.end())
        for (const std::string& v : row->second) allowed = allowed || v == value;
    unsound = unsound || !allowed;
    ++written;
}

std::vector<std::string> list_mods() {
    return {"A", "B"};
}

void switch_to(const char*) {}

// The next text of the input up to a zero byte.
std::string next_text(const uint8_t*& at, const uint8_t* end) {
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(at, 0, size_t(end - at)));
    const uint8_t* stop = zero ? zero : end;
    std::string text(reinterpret_cast<const char*>(at), size_t(stop - at));
    at = zero ? zero + 1 : end;
    return text;
}

} // namespace

FuzzSeeds tv2_fuzz_seeds() {
    using std::string;
    const string z(1, '\0');
    return fuzz_texts({
        string("\x01") + "preset=enhanced,uisize=1.5" + z + "on" + z + "2" + z + "1.5" + z + "smooth" + z +
            "fit" + z + "on" + z + "modern" + z + "off" + z + "3" + z + "\x01\x01\x02\x03\x0a\x02",
        string("\x00", 1) + z + "yes" + z + "1.75" + z + "1.5x" + z + "Smooth" + z + z + z + "modern" + z +
            "on" + z + "2" + z + "\x00\x01\x09\x02\xff\x7f\x0a\x00",
        string("\x01") + " vsync=on,vsync,vsync=on=1,preset=custom,=,,," + z,
    });
}

#ifndef TV2_FUZZ_SEED_WRITER
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The module's log lines would be most of the run's output.
    const int saved = dup(2);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 2);
    const uint8_t* at = data;
    const uint8_t* const end = data + size;
    enhancements::reset_run();
    stored.clear();
    written = 0;
    unsound = false;
    const bool override_set = at < end && (*at++ & 1);
    const std::string override_text = next_text(at, end);
    if (override_set)
        setenv("TV2_NATIVE_ENHANCEMENTS", override_text.c_str(), 1);
    else
        unsetenv("TV2_NATIVE_ENHANCEMENTS");
    for (const auto& row : ROW_VALUES) stored["enh_" + row.first] = next_text(at, end);
    tv2_enhancements_mods(list_mods, "Gone", switch_to, true);
    tv2_enhancements_store(store_get, store_set);
    tv2_enhancements_start();
    tv2_enh_begin();
    for (; end - at >= 2; at += 2) {
        const int row = int(int8_t(at[0]));
        const int value = int(int8_t(at[1]));
        if (row == 127) {
            tv2_enh_set_preset(value);
            continue;
        }
        tv2_enh_set_value(row, value);
        (void)tv2_enh_label(row);
        (void)tv2_enh_help(row);
        (void)tv2_enh_value_name(row, value);
        (void)tv2_enh_value_index(row);
    }
    (void)tv2_enh_preset();
    tv2_enh_accept();
    // With the override nothing is written: the values in force are seen through the queries.
    const double zoom = tv2_enh_map_zoom();
    const int hd = tv2_enh_hd_vehicles();
    unsound =
        unsound || (zoom != 1 && zoom != 1.25 && zoom != 1.5 && zoom != 2) || (hd != 0 && hd != 2 && hd != 3);
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(null);
    if (unsound) std::abort();
    // Without the override every stored row is written, and only those.
    if (override_set ? written != 0 : written != int(ROW_VALUES.size())) std::abort();
    return 0;
}
#endif

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale);
    return {{"sizes: one long override", repeated_text("\x01", "vsync=on,", n)},
            {"counts: many session choices", repeated_text(std::string(11, '\0'), "\x02\x01", n)}};
}
