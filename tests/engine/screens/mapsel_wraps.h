// What the map selection and the score dialog ask of the message box, the music, the sounds and
// the sound controller, recorded at the link.
#pragma once

#include <string>
#include <vector>

struct AudioController;

namespace mapseltest {

struct Global {
    int index;
    float volume;
    int pan;
    AudioController* controller;
};

struct Calls {
    // Each box's message and first button, as texts.
    std::vector<std::vector<std::string>> boxes;
    // The themes asked for by name and then played.
    std::vector<std::string> themes;
    std::vector<Global> globals;
    int ends = 0;
    int releases = 0;
    void clear() { *this = Calls{}; }
};
Calls& calls();

} // namespace mapseltest
