// Session recordings played back: any bytes as "session.ipb", handed out through
// Peek_Windows_Message to a test window and its keyboard queue, end the playback without fault,
// in time bounded by the file.
#include <windows.h>

#include <climits>
#include <cstdio>
#include <string>

#include <unistd.h>

#include "display/bkmous.h"
#include "foundation/timer.h"
#include "frontend/msgloop.h"
#include "graphics/videomode.h"
#include "input/keyboard.h"
#include "input/recorder.h"
#include "tests/fuzz/fuzz_target.h"

// The leak checker's switch, in a build with the address sanitizer (the shipped build's test
// programs name no sanitizer symbol).
#if defined(__SANITIZE_ADDRESS__)
#define TV2_LEAK_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TV2_LEAK_CHECKS 1
#endif
#endif
#ifdef TV2_LEAK_CHECKS
extern "C" void __lsan_disable();
extern "C" void __lsan_enable();
#endif

namespace {

LRESULT CALLBACK Playback_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (Keyboard != nullptr && Keyboard->Message_Handler(window, message, wparam, lparam)) return 0;
    return DefWindowProcA(window, message, wparam, lparam);
}

struct PlaybackWorld {
    PlaybackWorld() {
        // The window, the cursor and the streamer thread live for the whole run, behind handles
        // the leak checker cannot follow.
#ifdef TV2_LEAK_CHECKS
        __lsan_disable();
#endif
        WNDCLASSA type{};
        type.lpfnWndProc = Playback_Proc;
        type.lpszClassName = "PlaybackFuzz";
        RegisterClassA(&type);
        MainWindow = CreateWindowExA(0, "PlaybackFuzz", "playback", WS_POPUP, 0, 0, 640, 480, nullptr,
                                     nullptr, nullptr, nullptr);
        Keyboard = &queue;
        MouseCursor = new BKMouseClass(nullptr, MainWindow);
        Audio_File_Init(4, 10240);
        path = "/tmp/tv2_fuzz_input_playback_" + std::to_string(getpid()) + ".ipb";
#ifdef TV2_LEAK_CHECKS
        __lsan_enable();
#endif
    }
    BKKeyboardClass queue;
    std::string path;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static PlaybackWorld world;
    std::FILE* file = std::fopen(world.path.c_str(), "wb");
    if (file == nullptr) return 0;
    if (size > 0) std::fwrite(data, 1, size, file);
    std::fclose(file);
    if (!Audio_File_Open_Stream(world.path.c_str())) return 0;
    // Every record's pass and frame have come, so each peek hands one out or ends the playback;
    // the bound only catches a playback that would not end.
    MessageLoopCount = INT_MAX;
    Frame = INT_MAX;
    size_t const bound = size / 12 + 4;
    for (size_t step = 0; step < bound && Get_Input_Record_Mode() == 2; ++step) {
        MSG message{};
        if (Peek_Windows_Message(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
        world.queue.Head = world.queue.Tail;
    }
    if (Get_Input_Record_Mode() == 2) __builtin_trap();
    Audio_File_Close_Stream();
    std::remove(world.path.c_str());
    MessageLoopCount = 0;
    Frame = 0;
    return 0;
}

namespace {

void Message_Record(std::vector<uint8_t>& out, int pass, int window, uint32_t message, uint32_t wparam,
                    uint32_t lparam) {
    for (uint32_t word : {0u, uint32_t(pass), 0u, uint32_t(window), message, wparam, lparam, 0u, 0u, 0u})
        fuzz_growth::put32(out, word);
}

void Cursor_Record(std::vector<uint8_t>& out, int pass, int x, int y) {
    for (uint32_t word : {0u, uint32_t(pass), 1u, uint32_t(x), uint32_t(y)}) fuzz_growth::put32(out, word);
}

} // namespace

FuzzSeeds tv2_fuzz_seeds() {
    FuzzSeeds seeds;
    seeds.push_back({});
    std::vector<uint8_t> keys;
    for (int pass = 1; pass <= 4; ++pass) {
        Message_Record(keys, pass, 0, WM_KEYDOWN, 'A' + pass, 1);
        Message_Record(keys, pass, 0, WM_KEYDOWN, 'A' + pass, 1);
    }
    seeds.push_back(keys);
    std::vector<uint8_t> clicks;
    Cursor_Record(clicks, 1, 100, 50);
    Message_Record(clicks, 1, 0, WM_LBUTTONDOWN, 0, (50u << 16) | 100u);
    Message_Record(clicks, 1, 0, WM_LBUTTONDOWN, 0, (50u << 16) | 100u);
    Cursor_Record(clicks, 2, 101, 50);
    Message_Record(clicks, 2, 0, WM_LBUTTONDBLCLK, 0, (50u << 16) | 101u);
    Message_Record(clicks, 2, 0, WM_CHAR, 'q', 1);
    Message_Record(clicks, 3, 0, WM_TIMER, 1, 0);
    seeds.push_back(clicks);
    std::vector<uint8_t> hostile = keys;
    Message_Record(hostile, 5, 3, WM_KEYDOWN, 'X', 1);
    Message_Record(hostile, 5, 0, WM_TIMER, 1, 0x12345678);
    Message_Record(hostile, 5, 0, 0x000C, 0, 0x10000);
    fuzz_growth::put32(hostile, 0);
    fuzz_growth::put32(hostile, 6);
    fuzz_growth::put32(hostile, 9);
    seeds.push_back(hostile);
    return seeds;
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    size_t const n = fuzz_growth::base_bytes * size_t(scale);
    std::vector<uint8_t> messages;
    while (messages.size() < n) Message_Record(messages, 1, 0, WM_KEYDOWN, 'Z', 1);
    std::vector<uint8_t> cursor;
    while (cursor.size() < n) Cursor_Record(cursor, 1, int(cursor.size() & 0x3FF), 7);
    std::vector<uint8_t> skipped;
    while (skipped.size() < n) Message_Record(skipped, 1, 2, WM_KEYDOWN, 'Z', 1);
    return {
        {"counts: message records", messages},
        {"counts: cursor records", cursor},
        {"counts: records of unlisted windows", skipped},
    };
}
