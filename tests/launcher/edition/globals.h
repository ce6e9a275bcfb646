// Globals of every kind, for the launcher's swap test edition.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

struct Noisy {
    const char* name;
    ~Noisy() {
        std::printf("test-edition: %s destroyed %s\n", TV2_EDITION_WORD, name);
        std::fflush(stdout);
    }
};

extern int initialised;
extern int zeroed;
extern int* pointer;
extern std::string constructed;
extern std::vector<int> numbers;
extern Noisy first, second;
