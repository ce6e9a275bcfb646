// Small straws and pipes that record what passes, for testing chains.
#pragma once

#include <string>
#include <vector>

#include "files/pipe.h"
#include "files/straw.h"

// A pipe that keeps what reaches it and counts the calls.
struct RecordingPipe : Pipe {
    std::string data;
    int flushes = 0;
    int puts = 0;
    int Put(const void* source, int length) override {
        ++puts;
        if (source && length > 0) data.append(static_cast<const char*>(source), static_cast<size_t>(length));
        return length;
    }
    int Flush() override {
        ++flushes;
        return Pipe::Flush();
    }
};

// A straw over a string that records the size of each request and what it served.
struct SourceStraw : Straw {
    std::string data;
    size_t at = 0;
    std::vector<int> served;
    explicit SourceStraw(std::string d) : data(std::move(d)) {}
    int Get(void* buffer, int length) override {
        int n = static_cast<int>(std::min<size_t>(static_cast<size_t>(length), data.size() - at));
        std::copy(data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at) + n,
                  static_cast<char*>(buffer));
        at += static_cast<size_t>(n);
        served.push_back(n);
        return n;
    }
};

inline std::string Drain(Straw& straw, int chunk = 7) {
    std::string out;
    std::vector<char> buffer(static_cast<size_t>(chunk));
    for (;;) {
        int n = straw.Get(buffer.data(), chunk);
        if (n <= 0) break;
        out.append(buffer.data(), static_cast<size_t>(n));
    }
    return out;
}
