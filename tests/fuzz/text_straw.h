// A straw over a text, for fuzz inputs of any length: a buffer straw of size 0 would read without
// limit.
#pragma once

#include <cstddef>
#include <string>

#include "files/straw.h"

struct TextStraw : Straw {
    std::string const& text;
    size_t at = 0;
    explicit TextStraw(std::string const& t) : text(t) {}
    int Get(void* buffer, int length) override {
        size_t n = text.size() - at;
        if (length < 1 || buffer == nullptr) return 0;
        if (n > size_t(length)) n = size_t(length);
        text.copy(static_cast<char*>(buffer), n, at);
        at += n;
        return int(n);
    }
};
