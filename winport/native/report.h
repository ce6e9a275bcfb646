// The one log line a native routine writes when it refuses malformed data, limited per routine so
// that a broken movie played at frame rate does not flood the log.
#pragma once

namespace tv2port {

// Counts one refusal of `routine`; the first eight per run are written to standard error as
// "tv2_port: <routine>: <text>", the eighth with " (no more reports)".
void native_refused(const char* routine, const char* format, ...) __attribute__((format(printf, 2, 3)));

} // namespace tv2port
