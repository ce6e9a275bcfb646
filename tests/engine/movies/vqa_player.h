// What the loading and sound suites share: a movie in memory behind a stream hook that counts the
// bytes it hands out, an audio hook that keeps every block it is given, and the drawing side's
// part in loading (a loaded frame is taken and its buffer freed).
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "movies/vqaplay.h"
#include "tests/fixtures/vqa_writer.h"

namespace vqaplayer {

using tv2test::Bytes;

struct Taken {
    int frame;
    int32_t flags;
    _VQACodebookNode* codebook;
    Bytes pointers;       // the node's pointer area up to the pointer size
    Bytes codebook_bytes; // the codebook's bytes when the frame was taken
};

class Player : public ::testing::Test {
protected:
    void SetUp() override {
        current() = this;
        VQA_DefaultConfig(&config);
        config.StreamHook = [](_VQAHandle*, int code, void* pointer, int value) {
            Player* p = current();
            if (code == VQACMD_READ && value > 0) p->bytes_read += value;
            if (code == VQACMD_READ) ++p->read_calls;
            return p->file.call(code, pointer, value);
        };
        config.TimerHook = [](_VQAHandle*) { return current()->ticks; };
        config.TimerTicks = 60;
        config.PlayOptions = 0;
    }
    void TearDown() override {
        if (handle != nullptr) VQA_Close(handle);
        handle = nullptr;
        current() = nullptr;
    }

    static Player*& current() {
        static Player* p = nullptr;
        return p;
    }

    // The audio hook: opens, keeps what each code brought, and the bytes of every block.
    void with_sound() {
        config.PlayOptions |= VQAOPTB_AUDIO;
        config.AudioHook = [](_VQAHandle*, int code, void* pointer, int value) {
            Player* p = current();
            if (code >= 0 && code < 8) ++p->audio_calls[code];
            if (code == VQAAUDIO_OPEN) p->params = *static_cast<AhandleInitParams*>(pointer);
            if (code == VQAAUDIO_PLAY) {
                p->played_at.push_back(static_cast<uint8_t*>(pointer));
                p->played_size.push_back(value);
            }
            return -1;
        };
    }

    int open(const Bytes& bytes) {
        file = tv2test::VqaMemoryFile{};
        file.bytes = bytes;
        if (handle != nullptr) VQA_Close(handle);
        handle = nullptr;
        return VQA_Open("MOVIE.VQA", &config, &handle);
    }
    _VQAHandleP* vqap() { return static_cast<_VQAHandleP*>(handle); }

    // The drawing side: the draw node, when loaded, is taken and freed.
    bool take() {
        _VQAFrameNode* node = vqap()->Drawer.DrawNode;
        if (!(node->Flags & VQAFRMB_LOADED)) return false;
        Taken t{node->FrameNum, node->Flags, node->Codebook, {}, {}};
        t.pointers.assign(node->Pointers, node->Pointers + vqap()->PointerSize);
        if (node->Codebook != nullptr && node->Codebook->Size > 0) {
            t.codebook_bytes.assign(node->Codebook->Buffer, node->Codebook->Buffer + node->Codebook->Size);
        }
        taken.push_back(std::move(t));
        node->Flags = 0;
        vqap()->Drawer.DrawNode = node->Next;
        return true;
    }
    void take_all() {
        while (take()) {
        }
    }
    // Loads to the end of the movie, taking frames as the buffers fill; the last load's answer.
    int load_all(int flags = 0, int bound = 10000) {
        take_all();
        int result = VQAERR_NONE;
        for (int i = 0; i < bound; ++i) {
            result = VQA_LoadFrame(vqap(), flags);
            if (result == VQAERR_NOBUFFER) {
                take_all();
                continue;
            }
            if (result != VQAERR_NONE && result != VQAERR_SLEEPING) break;
        }
        take_all();
        return result;
    }
    std::vector<int> frames_taken() const {
        std::vector<int> out;
        for (const Taken& t : taken) out.push_back(t.frame);
        return out;
    }

    // The audio hook's side: hands out every filled block and gives it back, keeping its bytes.
    Bytes pull_ready() {
        Bytes out;
        _VQAHandleP* v = vqap();
        while (VQA_BlockFilled(v, v->PlayBlock)) out_block(out);
        return out;
    }
    // After the data has ended: everything left, the last part block included.
    Bytes pull_rest() {
        Bytes out;
        for (int i = 0; i < 10000; ++i) {
            if (!out_block(out)) break;
        }
        return out;
    }

    tv2test::VqaMemoryFile file;
    _VQAConfig config{};
    _VQAHandle* handle = nullptr;
    unsigned ticks = 0;
    int64_t bytes_read = 0;
    int read_calls = 0;
    int audio_calls[8] = {};
    AhandleInitParams params{};
    std::vector<uint8_t*> played_at;
    std::vector<int> played_size;
    std::vector<Taken> taken;

private:
    bool out_block(Bytes& out) {
        size_t const before = played_at.size();
        int const n = VQA_AudioFillCallback(handle);
        if (n <= 0 || played_at.size() != before + 1) return false;
        uint8_t* block = played_at.back();
        out.insert(out.end(), block, block + n);
        VQA_AudioDoneCallback(handle, block);
        return true;
    }
};

// Little-endian 16-bit samples as bytes.
inline Bytes sample_bytes(const std::vector<int16_t>& samples) {
    Bytes out(samples.size() * 2);
    std::memcpy(out.data(), samples.data(), out.size());
    return out;
}

} // namespace vqaplayer
