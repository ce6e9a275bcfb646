// Limited log lines of the native routines.
#include "winport/native/report.h"

#include <cstdarg>
#include <cstdio>

namespace tv2port {

namespace {

constexpr int report_limit = 8;
constexpr int routine_slots = 16;

// Keyed by the routine's name address: every caller passes a literal.
const char* reported_routine[routine_slots];
int reported_count[routine_slots];

int* counter_for(const char* routine) {
    for (int i = 0; i < routine_slots; ++i) {
        if (reported_routine[i] == routine) return &reported_count[i];
        if (!reported_routine[i]) {
            reported_routine[i] = routine;
            return &reported_count[i];
        }
    }
    return &reported_count[routine_slots - 1];
}

} // namespace

void native_refused(const char* routine, const char* format, ...) {
    int* count = counter_for(routine);
    if (*count >= report_limit) return;
    ++*count;
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    std::fprintf(stderr, "tv2_port: %s: %s%s\n", routine, text,
                 *count == report_limit ? " (no more reports)" : "");
}

} // namespace tv2port
