// The process entry and the edition swap.
#include "launcher/one_game.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "launcher/exit_registry.h"
#include "launcher/one_game_options.h"
#include "launcher/sdl3_adapter.h"

using one_game::InitFunction;

// Symbols that each edition's partial link provides.
extern "C" {
void tv2_text_begin();
void tv2_text_end();
void qm_text_begin();
void qm_text_end();
extern volatile int tv2_data_begin, tv2_data_end, tv2_bss_begin, tv2_bss_end, tv2_common_begin, tv2_common_end;
extern volatile int qm_data_begin, qm_data_end, qm_bss_begin, qm_bss_end, qm_common_begin, qm_common_end;
// The app and port initialiser lists; a list that no edition object holds is empty.
extern InitFunction __start___tv2e_init[] __attribute__((weak));
extern InitFunction __stop___tv2e_init[] __attribute__((weak));
extern InitFunction __start___qme_init[] __attribute__((weak));
extern InitFunction __stop___qme_init[] __attribute__((weak));
}

namespace one_game {

// SDL_main indexes this with the edition number. It is defined above fill_table so that its own
// construction is finished before the table is filled.
LinkedEngine linked[2];

namespace {

unsigned char* bytes(volatile int& marker) { return reinterpret_cast<unsigned char*>(const_cast<int*>(&marker)); }

// The end marker's own bytes belong to the span: a marker at 0x1ffc with a 4-byte int gives an end
// of 0x2000.
void set_span(EngineSpan& span, volatile int& begin, volatile int& end) {
    span.begin = bytes(begin);
    span.end = bytes(end) + sizeof(int);
}

// Fills the edition table at load, before any edition exists in memory as anything but its image.
struct FillTable {
    // Runs as a static constructor, so the table is ready before main. The two blocks must stay
    // alike, as a span or list taken from the other edition would restore the wrong memory.
    FillTable() {
        LinkedEngine& b = linked[0];
        b.entry = tv2_engine_main_tv2;
        b.init_section = "__tv2e_init";
        b.init_begin = __start___tv2e_init;
        b.init_end = __stop___tv2e_init;
        set_span(b.data, tv2_data_begin, tv2_data_end);
        set_span(b.bss, tv2_bss_begin, tv2_bss_end);
        set_span(b.common, tv2_common_begin, tv2_common_end);
        b.text_begin = reinterpret_cast<const void*>(&tv2_text_begin);
        b.text_end = reinterpret_cast<const void*>(&tv2_text_end);

        LinkedEngine& q = linked[1];
        q.entry = tv2_engine_main_qm;
        q.init_section = "__qme_init";
        q.init_begin = __start___qme_init;
        q.init_end = __stop___qme_init;
        set_span(q.data, qm_data_begin, qm_data_end);
        set_span(q.bss, qm_bss_begin, qm_bss_end);
        set_span(q.common, qm_common_begin, qm_common_end);
        q.text_begin = reinterpret_cast<const void*>(&qm_text_begin);
        q.text_end = reinterpret_cast<const void*>(&qm_text_end);
    }
} fill_table;

// Restores the span from its image, or takes the image at the edition's first start.
void restore_or_take(const char* word, EngineSpan& span, bool started) {
    // An empty or reversed span means that the markers were not linked around the edition's
    // globals. Copying with such a size could overwrite other memory, so the process stops here.
    if (!(span.end > span.begin)) {
        std::fprintf(stderr, "one-game: %s: bad engine span\n", word);
        std::abort();
    }
    size_t size = static_cast<size_t>(span.end - span.begin);
    if (started) {
        copy_span(span.begin, span.image.data(), size);
    } else {
        // The image is taken once, before the edition's initialisers and engine have run, so later
        // restores go back to that untouched state.
        span.image.resize(size);
        copy_span(span.image.data(), span.begin, size);
    }
}

} // namespace

__attribute__((noinline, no_sanitize("address", "undefined", "thread"))) void copy_span(unsigned char* to,
                                                                                         const unsigned char* from,
                                                                                         size_t size) {
    // Volatile so that the compiler cannot turn this into an instrumented memcpy.
    volatile unsigned char* d = to;
    const volatile unsigned char* s = from;
    for (size_t i = 0; i < size; ++i) d[i] = s[i];
}

} // namespace one_game

extern "C" int SDL_main(int argc, char** argv) {
    using namespace one_game;
    Options options = parse_options(argc, argv);
    const std::string path = settings_path();
    // Comes before SDL_Init, so the choice and its message do not depend on the video system.
    Choice choice = choose_edition(options, std::getenv("TV2_NATIVE_SETTINGS"), path);
    std::fputs(choice.message.c_str(), stderr);

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    // The base for the time already used; run_arguments takes it off the limit at each new engine
    // run.
    const uint64_t start_ms = SDL_GetTicks64();
    const char* dump = std::getenv("TV2_NATIVE_WINDOW_DUMP");
    const std::string window_dump = dump ? dump : "";

    int e = choice.edition;
    SDL_Window* carried = nullptr;
    bool first_run = true;
    // Each pass is one engine run, and i counts runs, not editions: going to the other edition and
    // back gives 0, 1 and 2. A swap continues the loop; the other ways out return from the
    // function.
    for (size_t i = 0;; ++i) {
        LinkedEngine& ed = linked[e];
        EngineLink link{};
        link.version = ENGINE_LINK_VERSION;
        link.edition = static_cast<uint32_t>(e);
        // Null on the first run. After a swap it is the window that the previous edition handed
        // back, so the new one can go on with it.
        link.window = carried;
        link.after_swap = first_run ? 0 : 1;
        link.toggle_label = e == expansion_edition ? "Play Tarvos 2" : "Play Morvane";

        apply_engine_script(options, i);
        // Each run gets its own name: a base of "dump" becomes "dump-e0", then "dump-e1". The base
        // was copied before the loop because setenv replaces the variable it came from.
        if (!window_dump.empty())
            setenv("TV2_NATIVE_WINDOW_DUMP", (window_dump + "-e" + std::to_string(i)).c_str(), 1);

        std::fprintf(stderr, "one-game: engine %zu: %s%s\n", i, edition_title(e),
                     first_run ? "" : " (after a swap: no start-up movies)");
        std::fflush(stderr);

        std::vector<std::string> args = run_arguments(options, static_cast<long>(SDL_GetTicks64() - start_ms));
        // The pointers lead into args, which must live unchanged until the engine returns. The
        // closing null is not counted in the argc passed to entry.
        std::vector<char*> argp;
        for (std::string& a : args) argp.push_back(a.data());
        argp.push_back(nullptr);

        // Never restore globals under threads that still run the edition's code.
        if (ed.started && ed.threads_left > 0) {
            // The threads may have ended since the last stop, so it is asked once more before the
            // restart is given up.
            ed.threads_left = ed.stop ? ed.stop() : ed.threads_left;
            if (ed.threads_left > 0) {
                std::fprintf(stderr, "one-game: %s still has %d thread(s) running from its last run; not restarting it\n",
                             edition_title(e), ed.threads_left);
                SDL_Quit();
                return 1;
            }
        }

        // All three spans go back before the initialisers run. Initialisers that ran first would
        // have their results overwritten by the restore.
        restore_or_take(edition_word(e), ed.data, ed.started);
        restore_or_take(edition_word(e), ed.bss, ed.started);
        restore_or_take(edition_word(e), ed.common, ed.started);

        unsigned long count = 0;
        // A weak symbol that nothing defines has a null address, so the test of f skips a list
        // that is absent.
        for (InitFunction* f = ed.init_begin; f && f < ed.init_end; ++f, ++count) (*f)();

        std::fprintf(stderr, "one-game: %s engine %s: data %zu + bss %zu + common %zu bytes, %lu initialisers\n",
                     edition_word(e), ed.started ? "reset" : "first start", ed.data.image.size(),
                     ed.bss.image.size(), ed.common.image.size(), count);
        // Set after the images were taken; from now on restore_or_take writes them back instead of
        // taking new ones.
        ed.started = true;

        int result = ed.entry(static_cast<int>(argp.size() - 1), argp.data(), &link);

        // The engine reports back through link: a swap request, the window to carry over and its
        // stop routine. Without a request its result becomes the exit code.
        if (link.swap_requested) {
            carried = link.window;
            // Runs the handlers registered for this edition now, since the process goes on and its
            // normal exit is still to come.
            run_exit_handlers(e);
            ed.stop = link.stop;
            ed.threads_left = 0;
            if (link.stop) {
                int n = link.stop();
                // Kept in the table because it matters later, when this edition is to start again
                // and its globals would be restored. The other edition can start meanwhile.
                ed.threads_left = n;
                if (n != 0) std::fprintf(stderr, "one-game: %s left %d thread(s) running\n", edition_title(e), n);
            }
            int next = e == expansion_edition ? base_edition : expansion_edition;
            // remember is false for an automated run without its own settings and for a refused
            // file, so a swap then leaves the file untouched.
            if (choice.remember) write_setting(path, edition_word(next));
            std::fprintf(stderr, "one-game: swap: %s next\n", edition_title(next));
            first_run = false;
            e = next;
            continue;
        }
        std::fprintf(stderr, "one-game: %s ended (%d)\n", edition_title(e), result);
        SDL_Quit();
        return result;
    }
}

// SDL_RunApp does the platform's set-up and then calls SDL_main with the arguments.
int main(int argc, char** argv) { return SDL_RunApp(argc, argv, SDL_main, nullptr); }
