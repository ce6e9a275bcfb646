// Debug output of the base edition's engine. Each switch is read from the environment once, on
// first use; two threads arriving together both read it and store the same value.
#include "winport/native/debug_output.h"

#if !TV2_EDITION_QM

#include <cstdarg>
#include <cstdlib>
#include <unistd.h>

#include "winport/crt/crt_print.h"

namespace {

int debug_log_on = -1;
int crc_log_on = -1;

bool debug_log() {
    if (debug_log_on < 0) {
        const char* value = std::getenv("TV2_NATIVE_DEBUG_LOG");
        debug_log_on = value && value[0] == '1';
    }
    return debug_log_on == 1;
}

bool crc_log() {
    if (crc_log_on < 0) crc_log_on = std::getenv("TV2_NATIVE_CRC_LOG") != nullptr;
    return crc_log_on == 1;
}

} // namespace

void DebugString(const char* format, ...) {
    if (!debug_log() || !format) return;
    char text[2048];
    va_list args;
    va_start(args, format);
    int length = tv2__vsnprintf(text, sizeof text - 1, format, args);
    va_end(args);
    if (length < 0) length = sizeof text - 1;
    text[length] = '\0';
    ssize_t written = write(STDERR_FILENO, text, static_cast<size_t>(length));
    (void)written; // nowhere left to report a failing standard error
}

extern "C" void tv2port_log_frame_audio(int frame) __attribute__((weak));

void RB_Log_Frame_CRC(int frame, unsigned crc) {
    if (crc_log()) DebugString("crc %d %08x\n", frame, crc);
    if (tv2port_log_frame_audio != nullptr) tv2port_log_frame_audio(frame);
}

#endif
