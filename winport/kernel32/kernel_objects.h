// The waitable kernel objects shared by the thread and synchronisation functions.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include "windef.h"
#include "winport/core/handles.h"

namespace tv2port {

constexpr int event_type = handle_type::event;
constexpr int mutex_type = handle_type::mutex;
constexpr int thread_type = handle_type::thread;
constexpr int process_type = handle_type::process;

using wait_clock = std::chrono::steady_clock;
using wait_deadline = std::optional<wait_clock::time_point>; // empty: no limit

// The launcher's event name and text, kept by the edition; empty until the launcher sets them.
extern std::string launcher_event_name;
extern std::string launcher_text;

// WAIT_OBJECT_0 once the thread has finished, WAIT_TIMEOUT at the deadline.
DWORD thread_wait(HandleObject* thread, const wait_deadline& deadline);
// WAIT_OBJECT_0 once the started process has ended (and was reaped), WAIT_TIMEOUT at the deadline.
DWORD process_wait(HandleObject* process, const wait_deadline& deadline);

} // namespace tv2port
