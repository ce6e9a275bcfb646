// A streamer model the speech and music suites put in place of the library's plays, fades and
// clock (the link routes the game-sound layer's calls here): what was asked to play, which
// files open, when a stream ends, and the audio clock, all set by the case. Off, every call
// goes on to the library.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

struct AudioStreamer;

namespace sound_test {

struct ModelStream {
    bool playing = false;
    bool fading = false;
    int pauses = 0;
    uint64_t end = 0;
    std::string file;
};

struct StreamerModel {
    bool on = false;
    // Only the audio clock is the model's: the streamers themselves play.
    bool clock = false;
    uint64_t now = 1'000'000;
    // Names that open, compared ignoring case; every other play fails.
    std::set<std::string> files;
    // Each play asked for: the stream and the name.
    std::vector<std::pair<AudioStreamer*, std::string>> plays;
    std::map<AudioStreamer const*, ModelStream> streams;

    ModelStream& Of(AudioStreamer const* s) { return streams[s]; }
    // The stream plays to its end now.
    void End(AudioStreamer const* s) {
        ModelStream& m = Of(s);
        m.playing = false;
        m.end = now;
    }
    // A fade that was started is over now.
    void Fade_Done(AudioStreamer const* s) {
        ModelStream& m = Of(s);
        if (!m.fading) return;
        m.fading = false;
        m.playing = false;
        m.end = now;
    }
    std::vector<std::string> Played(AudioStreamer const* s) const {
        std::vector<std::string> out;
        for (auto const& p : plays)
            if (p.first == s) out.push_back(p.second);
        return out;
    }
};

StreamerModel& Model();
// Whether the suite's wraps of the audio interface's speech set-up and pauses reach the routines.
extern bool ForwardAudioWraps;

} // namespace sound_test
