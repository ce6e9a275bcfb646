// The step server's turn in every loop frame: which scenario is held and from which frame, the
// frame budget a driver's "advance" grants, the watch that turns what came and went into news,
// replay and preload lists, the record file and the serving after game over.
#include "harness/step_server.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "display/bkmous.h"
#include "display/tactical.h"
#include "foundation/globals.h"
#include "foundation/timer.h"
#include "game/scenario.h"
#include "harness/harness.h"
#include "houses/house.h"
#include "input/planning.h"
#include "techno/techno.h"
#include "triggers/trigger.h"
#include "triggers/trigtype.h"
#include "winport/core/hold.h"
#include "winport/core/run_progress.h"

// Each loop frame enters through Step_Frame, which settles the mode from the environment on the
// first call, looks for a scenario change, and does nothing more until Base marks a held scenario.
// It then compares the world with the last tick's records and goes on to either Replay or Live.
// Live counts down the budget, answers the finished advance, runs due preload entries and then
// blocks in Serve until a command grants more frames. The mode is -1 before the environment is
// read, 0 when off, 1 when a driver is served and 2 for a replay. News gathers in one shared
// buffer, which Send_Tick or Replay empties.
int rb_step_mode = -1;
// Loop frames still to run before the driver is heard again; at 0, Serve holds the game and reads
// commands.
int rb_step_budget = 0;
// Set while an advance still awaits its answer; Live clears it when it sends the tick line.
bool rb_step_reply_due = false;
// Loop frame of tick 0, so a tick plus this offset gives a loop frame; -1 until a scenario is
// held.
int rb_step_host_offset = -1;
StepReplayEntry* rb_step_replay = nullptr;
int rb_step_replay_count = 0;
// Index of the first entry not yet run; entries before it are finished and are not looked at
// again.
int rb_step_replay_next = 0;
// An empty path means nothing is recorded.
char rb_step_record[512] = {};
char rb_step_news[STEP_NEWS_SIZE] = {};
int rb_step_news_length = 0;
StepTriggerRecord rb_step_triggers[STEP_TRIGGER_MAX] = {};
// -1 means there is no earlier list to compare with, so the next watch only stores one. 0 is a
// real, empty list, against which each trigger found is news.
int rb_step_trigger_count = -1;
StepTechnoRecord rb_step_technos[STEP_TECHNO_MAX] = {};
int rb_step_techno_count = -1;

namespace {

constexpr int REPLAY_FIRST_CAPACITY = 256;

// Which scenario of the run to hold, counted from 1.
int Target = 1;
int Scenarios = 0;
// Loop frame at which the held scenario began, or -1 when none is held; ticks are counted from
// here.
int Base = -1;
// The game's own frame number at the last look; a smaller one later shows that the game began
// again.
int LastGameFrame = -1;
char ScenarioName[64] = {};
// Last planning state reported, 0 or 1. It starts at -1, which matches neither, so the first check
// reports the state whichever it is.
int Planning = -1;
// Pause per held frame in milliseconds; -1 until the environment has been read.
int SlowMs = -1;
#if TV2_EDITION_QM
int Trace = -1;
bool Ended = false;
#endif
bool ReplayTold = false;
// Keeps the game-over record line and the serving after it to a single frame, though Game_Over
// stays true on later ones.
bool LiveTold = false;
int ReplayCapacity = 0;
// The preload list runs from its own array, before the driver is served.
StepReplayEntry* Preload = nullptr;
int PreloadCount = 0;
int PreloadNext = 0;
int PreloadCapacity = 0;

bool Game_Over() {
    return PlayerWins || PlayerLoses;
}

// Meaningful only once Game_Over is true, since it answers "lose" whenever the player has not won.
char const* Outcome() {
    return PlayerWins ? "win" : "lose";
}

void Reply(char const* text) {
    if (tv2port_step_reply != nullptr) tv2port_step_reply(text);
}

void Record(char const* text) {
    if (rb_step_record[0] == '\0' || tv2port_host_write_file == nullptr) return;
    tv2port_host_write_file(rb_step_record, text, int(std::strlen(text)), 1);
}

// Writes the tick, a space and the text, the same form Load_Into reads, so a recorded file can be
// loaded as a replay or preload list.
void Record_Line(int tick, char const* line) {
    char text[STEP_LINE_SIZE + 32];
    std::snprintf(text, sizeof text, "%d %s\n", tick, line);
    Record(text);
}

void Frame_Clock(int kind) {
    tv2port_frame_clock(kind);
}

void Script_Line(int frame, char const* text) {
    if (tv2port_script_add != nullptr) tv2port_script_add(frame, text);
}

// Adds one entry and grows the array by doubling: 256, 512, 1024 and so on. It returns false with
// the list unchanged when the list is at its limit or memory runs out. Growth may move the array,
// so pointers into it do not outlast a call.
bool Append_Entry(StepReplayEntry*& list, int& count, int& capacity, int tick, char const* text,
                  size_t length) {
    if (count >= STEP_REPLAY_MAX) return false;
    if (count == capacity) {
        int const grown = capacity == 0 ? REPLAY_FIRST_CAPACITY : capacity * 2;
        auto* bigger =
            static_cast<StepReplayEntry*>(std::realloc(list, size_t(grown) * sizeof(StepReplayEntry)));
        // A failed realloc leaves the old block in place, so list and capacity are changed only
        // after this test.
        if (bigger == nullptr) return false;
        list = bigger;
        capacity = grown;
    }
    StepReplayEntry& entry = list[count++];
    entry.Tick = tick;
    // Longer text is cut to leave room for the terminator.
    if (length > STEP_REPLAY_TEXT - 1) length = STEP_REPLAY_TEXT - 1;
    std::memcpy(entry.Text, text, length);
    entry.Text[length] = '\0';
    return true;
}

// Reads a replay file's entries onto a list; the list keeps what it had when the file fails.
bool Load_Into(char const* path, StepReplayEntry*& list, int& count, int& capacity) {
    int length = -1;
    char* data = tv2port_host_read_file_ex != nullptr
                     ? tv2port_host_read_file_ex(path, &length, STEP_REPLAY_FILE_MAX)
                     : nullptr;
    if (data == nullptr) {
        // The reader's length of -2 marks a file over the size limit; other failures get the
        // general message.
        if (length == -2)
            std::fprintf(stderr, "step-replay: %s larger than 16 MiB: not loaded\n", path);
        else
            std::fprintf(stderr, "step-replay: cannot open %s\n", path);
        return false;
    }
    // Lets the message about a full list appear once per file, not once for each line that no
    // longer fits.
    bool full_told = false;
    int line_number = 0;
    char const* end = data + length;
    for (char const* at = data; at < end;) {
        // The data is bounded by its length and not by a terminator, so the searches use memchr. A
        // last line without a newline ends at the end of the data.
        char const* stop = static_cast<char const*>(std::memchr(at, '\n', size_t(end - at)));
        if (stop == nullptr) stop = end;
        line_number++;
        char const* line_end = stop;
        // A hash ends the line wherever it stands: "120 advance 5 # note" gives tick 120 and the
        // text "advance 5".
        if (char const* hash = static_cast<char const*>(std::memchr(at, '#', size_t(line_end - at))))
            line_end = hash;
        char const* p = at;
        at = stop < end ? stop + 1 : end;
        while (p < line_end && (*p == ' ' || *p == '\t')) p++;
        // Blank lines, pure comments and lines that do not begin with a digit are passed over
        // without a message. A tick with nothing after it still makes an entry, with empty text.
        if (p == line_end || *p < '0' || *p > '9') continue;
        long long tick = 0;
        bool too_big = false;
        while (p < line_end && *p >= '0' && *p <= '9') {
            tick = tick * 10 + (*p++ - '0');
            // Once past the int range the value is pinned just above it. However many digits
            // follow, it stays too big and the long long cannot overflow.
            if (tick > 2147483647LL) too_big = true, tick = 2147483648LL;
        }
        if (too_big) {
            std::fprintf(stderr, "step-replay: %s line %d: tick out of range\n", path, line_number);
            continue;
        }
        while (p < line_end && *p == ' ') p++;
        char const* text_end = p;
        while (text_end < line_end && *text_end != '\r' && *text_end != '\0') text_end++;
        if (size_t(text_end - p) > STEP_REPLAY_TEXT - 1) text_end = p + (STEP_REPLAY_TEXT - 1);
        while (text_end > p && text_end[-1] == ' ') text_end--;
        if (!Append_Entry(list, count, capacity, int(tick), p, size_t(text_end - p))) {
            if (!full_told) {
                full_told = true;
                std::fprintf(stderr, "step-replay: %s: more than %d commands: the rest is not loaded\n", path,
                             STEP_REPLAY_MAX);
            }
        }
    }
    std::free(data);
    // The count is that of the whole list, so it includes entries from files loaded earlier.
    std::fprintf(stderr, "step-replay: %d commands from %s\n", count, path);
    return true;
}

// A replay variable that is set, even to an empty string, keeps the server from listening. A
// replay whose file fails to load still leaves mode 2, so the watch runs with whatever list there
// is.
void Step_Read_Environment() {
    char const* replay = std::getenv("TV2_NATIVE_STEP_REPLAY");
    rb_step_mode = 0;
    if (replay != nullptr) {
        if (*replay != '\0') {
            rb_step_mode = 2;
            RB_Step_Load_Replay(replay);
        }
    } else if (char const* path = std::getenv("TV2_NATIVE_STEP")) {
        if (*path != '\0' && tv2port_step_listen != nullptr && tv2port_step_listen(path) == 1) {
            rb_step_mode = 1;
            std::fprintf(stderr, "step: serving on %s\n", path);
        } else {
            char const* detail = tv2port_step_listen_detail != nullptr ? tv2port_step_listen_detail() : "";
            std::fprintf(stderr, "step: no server (%s%s)\n", path, detail != nullptr ? detail : "");
        }
    }
    // Scripted input of a held game is the driver's, not a viewer's: a playback keeps running.
    if (rb_step_mode != 0) tv2port_set_harness_input(true);
    if (char const* record = std::getenv("TV2_NATIVE_STEP_RECORD")) {
        std::snprintf(rb_step_record, sizeof rb_step_record, "%s", record);
        // A path too long for the buffer is refused, never cut to another file's name.
        if (std::strlen(record) >= sizeof rb_step_record) {
            std::fprintf(stderr, "step: record path too long: not recorded\n");
            rb_step_record[0] = '\0';
        }
    }
    if (char const* mission = std::getenv("TV2_NATIVE_STEP_MISSION")) {
        long const value = std::strtol(mission, nullptr, 10);
        // Values below 2, and text that is no number, mean the first scenario; larger ones are
        // held to the int range.
        Target = value < 2 ? 1 : value > 2147483647L ? 2147483647 : int(value);
    }
    // Preload entries are run by Live, which only mode 1 reaches, so the other modes do not load
    // them.
    if (rb_step_mode == 1) {
        char const* preload = std::getenv("TV2_NATIVE_STEP_PRELOAD");
        if (preload != nullptr && *preload != '\0')
            Load_Into(preload, Preload, PreloadCount, PreloadCapacity);
    }
}

// Counts a new scenario when the file name differs from the stored one or the game's frame number
// falls, say from 900 to 0, which catches a restart under the same name. The target scenario sets
// Base; any later one clears it, and Step_Frame then stops short of ticks and commands.
void Detect_Scenario(int loop_frame) {
    bool changed = false;
    for (int i = 0; i < 63; i++) {
        char const c = Scen->FileName[i];
        // Differences are copied as they are found, and the loop does not stop at the first one,
        // so the stored name is complete afterwards.
        if (ScenarioName[i] != c) {
            changed = true;
            ScenarioName[i] = c;
        }
        if (c == '\0') break;
    }
    ScenarioName[63] = '\0';
    bool const went_back = Frame < LastGameFrame;
    LastGameFrame = Frame;
    if (!changed && !went_back) return;
    Scenarios++;
    if (Scenarios == Target) {
        // Dropping both lists makes the first watch a fresh baseline; otherwise everything from
        // the scenario before would be reported as lost.
        rb_step_trigger_count = -1;
        rb_step_techno_count = -1;
        Base = loop_frame;
        char move[64];
        std::snprintf(move, sizeof move, "move %d %d", TacticalDimensions.X + TacticalDimensions.Width / 2,
                      TacticalDimensions.Y + TacticalDimensions.Height / 2);
        // Puts a pointer move to the centre of the tactical view into the script for the next loop
        // frame, so each run starts with the pointer in a known place.
        Script_Line(loop_frame + 1, move);
        std::fprintf(stderr, "step: %s from loop frame %d (scenario %d of the run)\n", ScenarioName,
                     loop_frame, Scenarios);
        tv2port_progress("step-mission", ScenarioName);
        char comment[128];
        std::snprintf(comment, sizeof comment, "# %s: ticks are loop frames from the scenario's first\n",
                      ScenarioName);
        Record(comment);
        char const* clock = std::getenv("TV2_NATIVE_FRAME_CLOCK");
        if (clock != nullptr && clock[0] == '1') {
            Frame_Clock(tv2port::frame_clock_kind::start);
            Record("# frame clock: the game's clock advances 16 ms a loop frame\n");
        }
    } else if (Scenarios > Target) {
        Base = -1;
        Frame_Clock(tv2port::frame_clock_kind::stop);
    }
}

void Planning_Check(int tick) {
    int const now = PlanningNodeClass::PlanningModeActive ? 1 : 0;
    if (now == Planning) return;
    Planning = now;
    char const* word = now ? "on" : "off";
    std::fprintf(stderr, "step: planning mode %s at tick %d\n", word, tick);
    RB_Step_News("news %d planning %s", tick, word);
}

// Reads the pause once and keeps it between 0 and 60000 ms. A setting of 1500 becomes 1 second and
// 500000000 nanoseconds.
void Slow() {
    if (SlowMs < 0) {
        char const* slow = std::getenv("TV2_NATIVE_STEP_SLOW");
        long const value = slow != nullptr ? std::strtol(slow, nullptr, 10) : 0;
        SlowMs = value < 1 ? 0 : value > 60000 ? 60000 : int(value);
    }
    if (SlowMs <= 0) return;
    timespec pause{SlowMs / 1000, long(SlowMs % 1000) * 1000000L};
    // An interrupted nanosleep writes the time left back into pause, so the loop sleeps only the
    // remainder.
    while (nanosleep(&pause, &pause) != 0) {
    }
}

#if TV2_EDITION_QM
void Trace_Line(int tick) {
    if (Trace < 0) Trace = std::getenv("TV2_NATIVE_STEP_TRACE") != nullptr ? 1 : 0;
    if (Trace == 0) return;
    char line[512];
    int length = std::snprintf(line, sizeof line, "step-trace %d sel %d:", tick, CurrentObject.Count());
    // Stopping at 496 leaves at least 16 bytes, enough for a space, the longest int of 11
    // characters and the terminator, so length never passes the buffer's end.
    for (int i = 0; i < CurrentObject.Count() && length < 496; i++)
        length += std::snprintf(line + length, sizeof line - size_t(length), " %d", CurrentObject[i]->ID);
    std::fprintf(stderr, "%s\n", line);
}
#endif

// Answers a finished advance in a fixed order: the tick line, the news gathered since the last
// answer if there is any, then a lone dot that closes the reply. The buffer is emptied only after
// it has been handed to Reply.
void Send_Tick(int tick, int loop_frame) {
    char line[128];
    std::snprintf(line, sizeof line, "tick %d loop %d game %d%s", tick, loop_frame, Frame,
                  !Game_Over() ? ""
                  : PlayerWins ? " over win"
                               : " over lose");
    Reply(line);
    if (rb_step_news_length > 0) {
        Reply(rb_step_news);
        rb_step_news_length = 0;
        rb_step_news[0] = '\0';
    }
    Reply(".");
}

// A line the reader refused: it is answered, never run.
bool Refused_Line(int result) {
    if (result == -3) {
        Reply("error line too long: more than 319 characters");
    } else if (result == -4) {
        Reply("error line holds a zero byte");
    } else {
        return false;
    }
    Reply(".");
    return true;
}

// Without a reader the result is -1, which ends the serving in both loops that call this.
int Read_Line(char* line, bool no_wait) {
    if (tv2port_step_getline_ex == nullptr) return -1;
    return tv2port_step_getline_ex(line, STEP_LINE_SIZE, no_wait ? 1 : 0);
}

// Answers the driver without holding the game: it reads with no_wait and leaves at the first
// negative result that is not a refused line. An advance gets the current tick line again, since
// no more frames are granted; other commands still run, but are not recorded.
void Serve_Game_Over(int tick, int loop_frame) {
    char line[STEP_LINE_SIZE];
    for (;;) {
        int const got = Read_Line(line, true);
        if (Refused_Line(got)) continue;
        if (got < 0) break;
        if (got == 0) continue;
        if (std::strncmp(line, "advance", 7) == 0) {
            char text[128];
            std::snprintf(text, sizeof text, "tick %d loop %d game %d over %s", tick, loop_frame, Frame,
                          Outcome());
            Reply(text);
        } else {
            RB_Step_Command(tick, line, true);
        }
        // Whatever the command set is undone, because nothing after game over would count the
        // budget down or send the answer that is due.
        rb_step_budget = 0;
        rb_step_reply_due = false;
        Reply(".");
    }
}

// Runs the preload entries due; false while the driver must still wait for later entries.
bool Run_Preload(int tick) {
    while (PreloadNext < PreloadCount) {
        StepReplayEntry const& entry = Preload[PreloadNext];
        if (entry.Tick > tick) {
            // Grants exactly the frames up to the next entry. With tick 10 and an entry for 25 the
            // budget is 15, and Live counts it to 0 at tick 25. No reply is marked due, so the
            // driver hears nothing of this wait.
            rb_step_budget = entry.Tick - tick;
            return false;
        }
        PreloadNext++;
        // Preloaded commands are recorded like the driver's own when they return 1, so the record
        // holds the whole session.
        if (RB_Step_Command(tick, entry.Text, false) == 1) Record_Line(tick, entry.Text);
    }
    if (PreloadCount > 0 && PreloadNext == PreloadCount) {
        std::fprintf(stderr, "step: preload done at tick %d\n", tick);
        PreloadCount = PreloadNext = 0;
    }
    return true;
}

// Holds the game inside this frame, reading with waiting, until a command grants a budget or the
// mode leaves 1.
void Serve(int tick) {
    char line[STEP_LINE_SIZE];
    while (rb_step_mode == 1 && rb_step_budget == 0) {
        int const got = Read_Line(line, false);
        // This must come before the test for a negative result: refused lines are -3 and -4 and
        // would otherwise switch the server off.
        if (Refused_Line(got)) continue;
        if (got < 0) {
            // With the mode at 0, Step_Frame returns early from now on and the game runs unheld.
            rb_step_mode = 0;
            break;
        }
        if (got == 0) continue;
        Frame_Clock(tv2port::frame_clock_kind::touch);
        if (RB_Step_Command(tick, line, true) == 1) Record_Line(tick, line);
        // The closing dot is sent here only if no frames were granted; after an advance, Send_Tick
        // sends it when the frames have run, so a command gets one end mark.
        if (rb_step_budget == 0) Reply(".");
        Frame_Clock(tv2port::frame_clock_kind::touch);
    }
}

// A budget of 3 granted at tick 10 becomes 2 at tick 11, 1 at tick 12 and 0 at tick 13, where the
// answer goes out and the driver is heard again. Game over cuts the wait short, so the driver
// learns of it on that tick.
void Live(int tick, int loop_frame) {
    if (rb_step_budget > 0) {
        rb_step_budget--;
        if (rb_step_budget != 0 && !Game_Over()) return;
        rb_step_budget = 0;
    }
    if (rb_step_reply_due) {
        rb_step_reply_due = false;
        Send_Tick(tick, loop_frame);
    }
    if (Game_Over()) {
        if (LiveTold) return;
        LiveTold = true;
        Record_Line(tick, PlayerWins ? "# game over: won" : "# game over: lost");
        std::fprintf(stderr, "step: game over at tick %d (%s)\n", tick, Outcome());
        Serve_Game_Over(tick, loop_frame);
        return;
    }
    if (!Run_Preload(tick)) return;
    Serve(tick);
}

// Runs entries in list order without sorting them. An entry listed behind a later one waits for
// it: tick 50 placed after tick 80 runs at 80 and is reported as late.
void Replay(int tick) {
    while (rb_step_replay_next < rb_step_replay_count && rb_step_replay[rb_step_replay_next].Tick <= tick) {
        StepReplayEntry const& entry = rb_step_replay[rb_step_replay_next++];
        if (entry.Tick < tick)
            std::fprintf(stderr, "step-replay: line for tick %d run late at %d\n", entry.Tick, tick);
        RB_Step_Command(tick, entry.Text, false);
    }
    // No driver takes the news in this mode, so it is dropped each tick and does not pile up.
    rb_step_news_length = 0;
    rb_step_news[0] = '\0';
    if (Game_Over() && !ReplayTold) {
        ReplayTold = true;
        std::fprintf(stderr, "step-replay: game over at tick %d (%s)\n", tick, Outcome());
    }
}

// The order matters: the scenario check sets Base before a tick is worked out, and the watch
// precedes Live so that the answer to an advance carries this tick's news. The watch runs on every
// held frame, also while a budget remains, so short-lived changes within a long advance are still
// noticed.
void Step_Frame(int loop_frame) {
    if (rb_step_mode < 0) Step_Read_Environment();
    if (rb_step_mode == 0 || Scen == nullptr) return;
    Detect_Scenario(loop_frame);
    if (Base < 0) return;
    // The frame on which the scenario was found is tick 0.
    int const tick = loop_frame - Base;
#if TV2_EDITION_QM
    Planning_Check(tick);
    if (!Ended && Game_Over()) {
        Ended = true;
        char text[64];
        std::snprintf(text, sizeof text, "%s at frame %d", PlayerWins ? "player wins" : "player loses",
                      loop_frame);
        tv2port_progress("game-over", text);
        std::fprintf(stderr, "game-over: %s\n", text);
    }
#endif
    Frame_Clock(Game_Over() ? tv2port::frame_clock_kind::stop : tv2port::frame_clock_kind::advance);
    Slow();
#if TV2_EDITION_QM
    if (MouseCursor != nullptr) MouseCursor->Process_Mouse();
#else
    RB_Process_Mouse_Now();
#endif
    rb_step_host_offset = Base;
#if TV2_EDITION_QM
    Trace_Line(tick);
#else
    Planning_Check(tick);
#endif
    RB_Step_Watch(tick);
    if (rb_step_mode == 2) {
        Replay(tick);
        return;
    }
    if (rb_step_mode == 1) Live(tick, loop_frame);
}

// Both pointers must agree, so an address that comes back with another type counts as one trigger
// gone and one new. The tripped events play no part.
bool Same_Trigger(StepTriggerRecord const& a, StepTriggerRecord const& b) {
    return a.Trigger == b.Trigger && a.Type == b.Type;
}

char const* Type_ID(TriggerTypeClass const* type) {
    return type != nullptr ? type->ID_Name() : "?";
}

char const* Type_Name(TriggerTypeClass const* type) {
    return type != nullptr ? type->Full_Name() : "?";
}

// The target must hold STEP_NAME_TEXT bytes; longer text is cut and null gives an empty string.
void Copy_Text(char* out, char const* text) {
    size_t length = text != nullptr ? strnlen(text, STEP_NAME_TEXT - 1) : 0;
    if (length > 0) std::memcpy(out, text, length);
    out[length] = '\0';
}

// Position of each record in identity order, to match two lists in one merge.
void Identity_Order(StepTechnoRecord const* list, int count, int* order) {
    for (int i = 0; i < count; i++) order[i] = i;
    std::sort(order, order + count, [list](int a, int b) {
        if (list[a].Identity != list[b].Identity) return list[a].Identity < list[b].Identity;
        return a < b;
    });
}

} // namespace

bool RB_Step_Load_Replay(char const* path) {
    if (path == nullptr) return false;
    return Load_Into(path, rb_step_replay, rb_step_replay_count, ReplayCapacity);
}

// Adds one line and its newline to the buffer. Once the fill mark is passed, lines are dropped
// until the buffer is emptied.
void RB_Step_News(char const* format, ...) {
    if (rb_step_news_length > STEP_NEWS_FILL) return;
    size_t const room = sizeof rb_step_news - size_t(rb_step_news_length);
    va_list args;
    va_start(args, format);
    int written = std::vsnprintf(rb_step_news + rb_step_news_length, room - 1, format, args);
    va_end(args);
    if (written < 0) written = 0;
    // vsnprintf returns the length the full text would have had, so it is cut to what was stored.
    // With room for 10 bytes at most 8 are text, then come the newline and the terminator.
    if (size_t(written) > room - 2) written = int(room - 2);
    rb_step_news_length += written;
    rb_step_news[rb_step_news_length++] = '\n';
    rb_step_news[rb_step_news_length] = '\0';
}

// Objects in limbo are left out, so one that enters limbo is reported as lost and one that leaves
// it as appeared. Names and cell are copied because a lost object is reported from its old record,
// when it may no longer exist.
int RB_Step_Collect_Technos(StepTechnoRecord* out, int capacity) {
    int count = 0;
    for (int i = 0; i < Technos.Count() && count < capacity; i++) {
        TechnoClass const* techno = Technos[i];
        if (techno == nullptr || techno->IsInLimbo) continue;
        StepTechnoRecord& record = out[count++];
        record.Identity = techno;
        TechnoTypeClass const* type = techno->Techno_Type_Class();
        Copy_Text(record.Type, type != nullptr ? type->ID_Name() : "?");
        Copy_Text(record.House, techno->House != nullptr ? techno->House->IniName : "-");
        Cell const cell = Cell_Of(techno->Center_Coord());
        record.X = cell.X;
        record.Y = cell.Y;
    }
    return count;
}

// Reports what differs from the stored list, then stores the current one. With A B C D before and
// A C D E now, the head is 1 and the tail 0; B C D is matched against C D E, which leaves B lost
// and E appeared. Identities are only compared as addresses, never followed.
void RB_Step_Compare_Technos(int tick, StepTechnoRecord const* current, int count) {
    if (count > STEP_TECHNO_MAX) count = STEP_TECHNO_MAX;
    if (rb_step_techno_count >= 0) {
        static int before[STEP_TECHNO_MAX];
        static int now[STEP_TECHNO_MAX];
        static bool kept_before[STEP_TECHNO_MAX];
        static bool kept_now[STEP_TECHNO_MAX];
        int const previous = rb_step_techno_count;
        // The lists mostly agree place by place from either end (an object's identity is unique
        // in the techno vector); only the part between is matched through the sorted merge.
        int head = 0;
        while (head < previous && head < count && rb_step_technos[head].Identity == current[head].Identity)
            head++;
        int tail = 0;
        // Taking the head off both limits keeps the two runs from overlapping, so neither middle
        // length can go below zero.
        while (tail < previous - head && tail < count - head &&
               rb_step_technos[previous - 1 - tail].Identity == current[count - 1 - tail].Identity)
            tail++;
        int const old_middle = previous - head - tail;
        int const new_middle = count - head - tail;
        if (old_middle > 0 || new_middle > 0) {
            StepTechnoRecord const* old_list = rb_step_technos + head;
            StepTechnoRecord const* new_list = current + head;
            Identity_Order(old_list, old_middle, before);
            Identity_Order(new_list, new_middle, now);
            std::fill(kept_before, kept_before + old_middle, false);
            std::fill(kept_now, kept_now + new_middle, false);
            int a = 0;
            int b = 0;
            while (a < old_middle && b < new_middle) {
                AbstractClass const* x = old_list[before[a]].Identity;
                AbstractClass const* y = new_list[now[b]].Identity;
                if (x < y) {
                    a++;
                } else if (y < x) {
                    b++;
                } else {
                    // Every record of one identity on either side matches every other.
                    while (a < old_middle && old_list[before[a]].Identity == x)
                        kept_before[before[a++]] = true;
                    while (b < new_middle && new_list[now[b]].Identity == x) kept_now[now[b++]] = true;
                }
            }
            // The flags are walked in list order, not address order, so the order of the news does
            // not depend on where objects lie in memory. Losses come before arrivals.
            for (int i = 0; i < old_middle; i++)
                if (!kept_before[i]) {
                    StepTechnoRecord const& r = old_list[i];
                    RB_Step_News("news %d lost %s %s @%d,%d", tick, r.House, r.Type, r.X, r.Y);
                }
            for (int i = 0; i < new_middle; i++)
                if (!kept_now[i]) {
                    StepTechnoRecord const& r = new_list[i];
                    RB_Step_News("news %d appeared %s %s @%d,%d", tick, r.House, r.Type, r.X, r.Y);
                }
        }
    }
    // The caller may pass the stored list itself, which needs no copy; memmove also allows for a
    // partial overlap.
    if (count > 0 && current != rb_step_technos)
        std::memmove(rb_step_technos, current, size_t(count) * sizeof *current);
    rb_step_techno_count = count;
}

// Takes a snapshot of triggers and then of objects, and compares each with the one before. The
// trigger lists are searched in both directions: old ones missing now are gone, current ones
// missing before are new. Lists are cut at their maximum, and what lies beyond it is not watched.
void RB_Step_Watch(int tick) {
    static StepTriggerRecord triggers[STEP_TRIGGER_MAX];
    int count = 0;
    for (int i = 0; i < Triggers.Count() && count < STEP_TRIGGER_MAX; i++) {
        TriggerClass const* trigger = Triggers[i];
        if (trigger == nullptr) continue;
        triggers[count++] = {trigger, trigger->Class, trigger->EventsTripped};
    }
    if (rb_step_trigger_count >= 0) {
        for (int i = 0; i < rb_step_trigger_count; i++) {
            StepTriggerRecord const& old = rb_step_triggers[i];
            bool const found = std::any_of(triggers, triggers + count, [&old](StepTriggerRecord const& r) {
                return Same_Trigger(r, old);
            });
            if (!found)
                RB_Step_News("news %d trigger-gone %s %s", tick, Type_ID(old.Type), Type_Name(old.Type));
        }
        for (int i = 0; i < count; i++) {
            StepTriggerRecord const& now = triggers[i];
            bool const found =
                std::any_of(rb_step_triggers, rb_step_triggers + rb_step_trigger_count,
                            [&now](StepTriggerRecord const& r) { return Same_Trigger(r, now); });
            if (!found)
                RB_Step_News("news %d trigger-new %s %s", tick, Type_ID(now.Type), Type_Name(now.Type));
        }
    }
    // Stored after both searches, since they need the old list whole.
    std::memcpy(rb_step_triggers, triggers, size_t(count) * sizeof *triggers);
    rb_step_trigger_count = count;

    static StepTechnoRecord technos[STEP_TECHNO_MAX];
    int const objects = RB_Step_Collect_Technos(technos, STEP_TECHNO_MAX);
    RB_Step_Compare_Technos(tick, technos, objects);
}

// Puts the state back to its starting values and frees both lists; with the mode at -1 the next
// frame reads the environment again.
void RB_Step_Reset() {
    rb_step_mode = -1;
    rb_step_budget = 0;
    rb_step_reply_due = false;
    rb_step_host_offset = -1;
    std::free(rb_step_replay);
    rb_step_replay = nullptr;
    rb_step_replay_count = rb_step_replay_next = ReplayCapacity = 0;
    std::free(Preload);
    Preload = nullptr;
    PreloadCount = PreloadNext = PreloadCapacity = 0;
    rb_step_record[0] = '\0';
    rb_step_news_length = 0;
    rb_step_news[0] = '\0';
    rb_step_trigger_count = -1;
    rb_step_techno_count = -1;
    Target = 1;
    Scenarios = 0;
    Base = -1;
    LastGameFrame = -1;
    // Clearing the first character is enough: any scenario with a name then differs from the
    // stored one and is counted as new.
    ScenarioName[0] = '\0';
    Planning = -1;
    SlowMs = -1;
#if TV2_EDITION_QM
    Trace = -1;
    Ended = false;
#endif
    ReplayTold = LiveTold = false;
}

#if TV2_EDITION_QM
void qm_step_server_frame(int frame) {
    Step_Frame(frame);
}
#else
void RB_Step_Server_Frame(int frame) {
    Step_Frame(frame);
}
#endif
