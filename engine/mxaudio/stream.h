// Buffered streams: a ring of memory buffers with one write access and one read access, which
// move bytes in and out in contiguous blocks, in place or by copying, on two threads.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>

#include "mxaudio/audlib.h"

class FileClass;
struct STM_STREAM;
struct STM_SBUFFER;

// The result of an operation the streams do not support.
constexpr int STM_NOT_SUPPORTED = int(0x80040000u);

struct STM_ACCESS {
    STM_STREAM* stream;
    uint8_t* data;
    int32_t blockBytes;
    STM_SBUFFER* sbuffer;
    uint32_t flags; // bit 0: the position has gone round into the buffer where the pending bytes began
    int32_t id;     // 0 write, 1 read
    int32_t mode;   // 0 commits every advance; otherwise only STM_AccessUpdate commits
    int32_t acquired;
    int32_t error;
    STM_SBUFFER* commitBuffer;
    int32_t pending;
    uint32_t position;
    // Only their differences count; the other side raises `limit` as it commits.
    std::atomic<int32_t> limit;
    std::atomic<int32_t> committed;
};

struct STM_STREAM {
    int32_t numBuffers;
    ListNode buffers;
    int32_t total;
    STM_ACCESS access[2];
    int32_t acquired;
};

struct STM_WINDOW {
    uint8_t* start;
    int32_t bytes;
};

struct STM_SBUFFER {
    ListNode node;
    void* memory;
    int32_t alignShift;
    uint8_t* data;
    int32_t size;
    // What each access has not yet committed of this buffer in its lap; it ends at the buffer's end.
    STM_WINDOW windows[2];
    STM_STREAM* stream;
    int32_t index;
};

STM_STREAM* STM_StreamCreate();
void STM_StreamDestroy(STM_STREAM* stream);
void STM_StreamDestroyBuffers(STM_STREAM* stream);
int STM_StreamCreateSBuffers(STM_STREAM* stream, int count, int size, int alignShift);
STM_SBUFFER* STM_SBufferCreate(int size, int alignShift);
void STM_StreamAddSBuffer(STM_STREAM* stream, STM_SBUFFER* buffer);
void STM_SBufferRemove(STM_SBUFFER* buffer);
void STM_SBufferDestroy(STM_SBUFFER* buffer);
STM_SBUFFER* STM_SBufferNext(STM_SBUFFER* buffer);
void STM_StreamReset(STM_STREAM* stream);
STM_ACCESS* STM_StreamAcquireAccess(STM_STREAM* stream, int id);
STM_ACCESS* STM_AccessRelease(STM_ACCESS* access);
int STM_StreamTotalBytes(STM_STREAM* stream);
int STM_StreamTotalBytesIn(STM_STREAM* stream);
int STM_StreamTotalBytesTillFull(STM_STREAM* stream);
int STM_StreamFull(STM_STREAM* stream);

int STM_AccessAdvance(STM_ACCESS* access, int n);
int STM_AccessGetBlock(STM_ACCESS* access);
int STM_AccessUpdate(STM_ACCESS* access);
int STM_AccessReturnToStart(STM_ACCESS* access);
int STM_access_return_to_start(STM_ACCESS* access);
int STM_AccessNextBlock(STM_ACCESS* access);
int STM_AccessTransfer(STM_ACCESS* access, void* memory, int n);
// 1 when n bytes moved or the ring had no more room or data, 2 at the end of the file, 0 on a
// file error; `done` (may be null) receives the bytes moved.
int STM_AccessFileTransfer(STM_ACCESS* access, FileClass* file, int n, int* done);
int STM_AccessCRTFileTransfer(STM_ACCESS* access, std::FILE* file, int n, int* done);
int STM_AccessTotalBytes(STM_ACCESS* access);
int STM_AccessID(STM_ACCESS* access);
int STM_AccessSetMode(STM_ACCESS* access, int mode);
int STM_AccessMode(STM_ACCESS* access);
uint32_t STM_AccessPosition(STM_ACCESS* access);
int STM_AccessGetError(STM_ACCESS* access);
STM_ACCESS* STM_AccessUpStreamAccessor(STM_ACCESS* access);
