// The C runtime's path splitting, descriptor files, fopen, control word, runtime-error exit, time
// on 32-bit values, random numbers and memcpy, with C linkage under their Windows names (or
// behind "tv2_" where the host C library has the same name).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <ctime>

// The game's time value: signed 32-bit seconds since 1970-01-01 UTC.
typedef std::int32_t tv2_time_t;

// Windows' buffer sizes for the parts of a path; the split and join never write more.
#ifndef _MAX_PATH
#define _MAX_PATH 260
#define _MAX_DRIVE 3
#define _MAX_DIR 256
#define _MAX_FNAME 256
#define _MAX_EXT 256
#endif

// Windows open flags of _open.
#define _O_RDONLY 0x0000
#define _O_WRONLY 0x0001
#define _O_RDWR 0x0002
#define _O_APPEND 0x0008
#define _O_CREAT 0x0100
#define _O_TRUNC 0x0200
#define _O_EXCL 0x0400
#define _O_TEXT 0x4000
#define _O_BINARY 0x8000

#define _MCW_RC 0x00000300u
#define _RC_NEAR 0x00000000u
#define _RC_DOWN 0x00000100u
#define _RC_UP 0x00000200u
#define _RC_CHOP 0x00000300u

extern "C" {

void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext);
void _makepath(char* path, const char* drive, const char* dir, const char* fname, const char* ext);

int _open(const char* path, int flags, ...);
int _read(int fd, void* buffer, unsigned int count);
int _close(int fd);
std::int32_t _lseek(int fd, std::int32_t offset, int origin);
std::int32_t _filelength(int fd);
std::int32_t filelength(int fd);
int _unlink(const char* path);
std::FILE* tv2_fopen(const char* path, const char* mode);

unsigned int _controlfp(unsigned int new_bits, unsigned int mask);
[[noreturn]] void __amsg_exit(int error);

std::int64_t tv2_time(tv2_time_t* out);
struct tm* tv2_localtime(const tv2_time_t* t);
struct tm* tv2_gmtime(const tv2_time_t* t);
char* tv2_ctime(const tv2_time_t* t);
std::int64_t tv2_mktime(struct tm* broken_down);

void tv2_srand(unsigned int seed);
int tv2_rand();

void* tv2_memcpy(void* dest, const void* src, std::size_t count);
}

namespace tv2port::crt_testing {
// Replaces the host clock behind tv2_time (seconds); null restores it.
void set_time_source(std::int64_t (*seconds)());
} // namespace tv2port::crt_testing
