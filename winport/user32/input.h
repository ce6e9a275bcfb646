// The port's side of keyboard and cursor state: the host records keys here, tests read the key
// table and the message-box count.
#pragma once

#include <cstddef>

namespace tv2port {

// Records a key of virtual-key code 0 to 255 as down or up; other codes are ignored.
void set_key_state(int virtual_key, bool down);

// The queue's side of GetKeyState, which reports a key as the thread's last taken keyboard message
// left it: while a message of the key waits in the queue, the key reads as it was before it.
void key_message_posted(unsigned message, int virtual_key);
void key_message_taken(unsigned message, int virtual_key);
void key_message_dropped(unsigned message, int virtual_key);

// The answer of GetSystemMetrics(SM_SWAPBUTTON): the host never swaps the buttons, tests may.
void set_swapped_mouse_buttons(bool swapped);

// Message boxes answered in this run.
int message_box_count();

// Reads TV2_NATIVE_TEST_CURSOR_JITTER again (the engine start reads it once).
void read_cursor_jitter_switch();

// The fixed key table: scan code, virtual key and name (null for the extended keys).
std::size_t key_table_size();
bool key_table_entry(std::size_t index, int* scan, int* virtual_key, const char** name);

} // namespace tv2port
