// Script files from outside, of any size and content: the loader reads at most its bound, every
// recorded event is of a kind the player knows, timed events keep the timed frame, and frame-based
// ones stay below it; a live line parses under the same rules.
#include <string>

#include "launcher/host/script.h"
#include "tests/fuzz/fuzz_folder.h"
#include "tests/fuzz/fuzz_target.h"

#ifndef TV2_FUZZ_SEED_WRITER
namespace {

void check_list(const std::vector<app::Scripted>& list) {
    fuzz_check(list.size() <= 262144);
    for (const app::Scripted& s : list) {
        if (s.ms >= 0)
            fuzz_check(s.frame == app::script_timed_frame);
        else
            // The longest line's events (a double click's) span five frames.
            fuzz_check(s.frame >= 0 && s.frame <= 2147483000 + 4 && s.dialog == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::string path = fuzz_folder().write("script", text);
    setenv("TV2_NATIVE_INPUT_SCRIPT", path.c_str(), 1);
    app::script_reset();
    app::script_load_now();
    check_list(app::script_events());
    const std::string line = text.substr(0, 400);
    const int added = tv2port_script_add(7, line.c_str());
    fuzz_check(added >= 0 && static_cast<size_t>(added) == app::live_script_events().size());
    check_list(app::live_script_events());
    app::script_reset();
    return 0;
}
#endif

FuzzSeeds tv2_fuzz_seeds() {
    return fuzz_texts({
        "",
        "10 click 100 200\nt500 click 100 200\nd3+200 key Return\ns2 click @ctl=1\n",
        "5 click 100,200\n9 toolbar 8\n9 window 0 480\n9 toolbar -2\n5\n7 wheel 0 -3 400\n",
        "4 key cmd+alt+q\n4 key Left_Shift\n4 key nosuchkey\n12 drag 10 10 50 60\n8 tdown 40 50 3\n",
        "20 move 1 1 # comment\r\n3 zoom 1.5 @DTANK/5,-3\n2147483000 rclick 1 2\nt9 mapcheck\n",
        "3 dclick 10 20\nd2+100 dclick @ctl=1317/0,-78\n2147483000 dclick 1 2\n5 dclick 7\n",
        "1 focus\n1 blur\n1 leave\n1 resign\n1 background\n1 foreground\n1 quit\n1 dump\n1 minimize\n",
    });
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    const size_t n = base_bytes * size_t(scale) / 4;
    return {{"counts: clicks", repeated_text("", "1 drag 1 1 2 2\n", n)},
            {"sizes: one line", repeated_text("1 click @", "x", n)},
            {"counts: timed", repeated_text("", "t1 key cmd+a\n", n)}};
}
