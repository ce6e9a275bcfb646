// The step server's transport: a local stream socket serving one driver at a time, its line
// reader and reply writer, an immediate exit and whole files on host paths. Main thread only.
#pragma once

extern "C" {
// 1 when the socket listens at the path, 0 on any failure (see tv2port_step_listen_detail).
int tv2port_step_listen(const char* path);
// Why the last listen failed when the reason is worth naming: ": not a socket" when something
// other than a socket is at the path (it is left alone), otherwise "".
const char* tv2port_step_listen_detail();
int tv2port_step_getline(char* buffer, int size);
// The line's length; -1 without a listener or when accept fails, -2 with no-wait and no client,
// -3 for a line longer than size - 1 characters (dropped through its newline), -4 for a line
// holding a zero byte (dropped).
int tv2port_step_getline_ex(char* buffer, int size, int no_wait);
void tv2port_step_reply(const char* text);
[[noreturn]] void tv2port_exit_now(int status);
int tv2port_host_write_file(const char* path, const void* data, int length, int append);
// The whole file and a terminating zero (the caller frees it), or null. Only regular files are
// read; the out-length (optional) is -1 when the file cannot be read.
char* tv2port_host_read_file(const char* path, int* out_length);
// As tv2port_host_read_file, refusing a file over `cap` bytes (cap 0: none) with out-length -2.
char* tv2port_host_read_file_ex(const char* path, int* out_length, long cap);
}

namespace app {
// Back to no listener, no client and nothing pending (the socket file stays).
void step_socket_reset();
// Serves an already connected descriptor (a socket pair's end) as the client, the listener
// standing for a socket that is never accepted on while no-wait reads are made.
void step_socket_adopt(int listener, int client);
// The descriptor of the connected client or -1, for the tests.
int step_socket_client();
} // namespace app
