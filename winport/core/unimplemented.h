// The report of Windows functions the layer does not implement, the port's optional trace lines
// and the marks an initialiser run leaves behind.
#pragma once

namespace tv2port {

// Reports `name` once per run (silenced by TV2_PORT_QUIET) and counts every call; the caller
// then fails the way Windows would.
void unimplemented(const char* name);
// Calls of `name` counted by unimplemented in this run.
unsigned unimplemented_calls(const char* name);

// Writes "tv2_port: <text>" when TV2_PORT_TRACE is set.
void trace(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace tv2port

extern "C" {
// Records the index of the initialiser unit about to run.
void tv2port_initterm_mark(int index);
// The last index marked (-1 for none); the number of marks goes through `units` when given.
int tv2port_initterm_last(int* units);
}
