// The step server: a test driver holds the stepped scenario between loop frames, runs so many of
// them, reads reports and injects input and orders; a list of timed commands can replay a driven
// run without a driver. Main thread only.
#pragma once

#include "foundation/coord.h"

class AbstractClass;
class TriggerClass;
class TriggerTypeClass;

// The host's transport and the script player (the host has them; a program without a host, such
// as an engine suite, answers as if no server could start).
extern "C" {
int tv2port_step_listen(const char* path) __attribute__((weak));
const char* tv2port_step_listen_detail() __attribute__((weak));
int tv2port_step_getline_ex(char* buffer, int size, int no_wait) __attribute__((weak));
void tv2port_step_reply(const char* text) __attribute__((weak));
[[noreturn]] void tv2port_exit_now(int status) __attribute__((weak));
int tv2port_host_write_file(const char* path, const void* data, int length, int append) __attribute__((weak));
char* tv2port_host_read_file_ex(const char* path, int* out_length, long cap) __attribute__((weak));
int tv2port_script_add(int frame, const char* text) __attribute__((weak));
bool tv2port_screenshot(const char* path) __attribute__((weak));
}

enum {
    STEP_LINE_SIZE = 320,
    STEP_REPLAY_TEXT = 200,
    // A bound on what a replay file may hold, well beyond any recorded run.
    STEP_REPLAY_MAX = 65536,
    STEP_REPLAY_FILE_MAX = 16 * 1024 * 1024,
    STEP_NEWS_SIZE = 16384,
    STEP_NEWS_FILL = 16084,
    STEP_TRIGGER_MAX = 512,
    STEP_TECHNO_MAX = 2048,
    STEP_NAME_TEXT = 24,
    STEP_OUT_SIZE = 1024,
};

struct StepReplayEntry {
    int Tick;
    char Text[STEP_REPLAY_TEXT];
};

struct StepTriggerRecord {
    TriggerClass const* Trigger;
    TriggerTypeClass const* Type;
    unsigned Tripped;
};

struct StepTechnoRecord {
    AbstractClass const* Identity;
    char Type[STEP_NAME_TEXT];
    char House[STEP_NAME_TEXT];
    short X;
    short Y;
};

extern int rb_step_mode;
extern int rb_step_budget;
extern bool rb_step_reply_due;
extern int rb_step_host_offset;
extern StepReplayEntry* rb_step_replay;
extern int rb_step_replay_count;
extern int rb_step_replay_next;
extern char rb_step_record[512];
extern char rb_step_news[STEP_NEWS_SIZE];
extern int rb_step_news_length;
extern StepTriggerRecord rb_step_triggers[STEP_TRIGGER_MAX];
extern int rb_step_trigger_count;
extern StepTechnoRecord rb_step_technos[STEP_TECHNO_MAX];
extern int rb_step_techno_count;

// Appends the file's entries to the replay list; false when nothing could be read.
bool RB_Step_Load_Replay(char const* path);
void RB_Step_News(char const* format, ...) __attribute__((format(printf, 1, 2)));
void RB_Step_Watch(int tick);
// The object half of the watch on records already taken: news for what went and what came, in
// the order of each list; the current list then becomes the previous one.
void RB_Step_Compare_Technos(int tick, StepTechnoRecord const* current, int count);
int RB_Step_Collect_Technos(StepTechnoRecord* out, int capacity);

// Sends one reply line, cut to 1023 characters.
void RB_Step_Out(char const* format, ...) __attribute__((format(printf, 1, 2)));
// Runs one line at the tick; 1 when it goes to the record file.
int RB_Step_Command(int tick, char const* line, bool live);
// Up to `count` signed integers separated by commas or spaces; answers how many were read.
int RB_Step_Numbers(char const* text, int* out, int count);
void RB_Step_Cells(int x, int y, int r);
void RB_Step_Mapfile(char const* args);

// The server as a fresh process has it: mode not yet read, no scenario, nothing listed.
void RB_Step_Reset();
