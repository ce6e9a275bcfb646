// Input recording and playback through the landed message pump: the records' bytes, cursor
// records, the ring's size, a round trip onto other window handles, Escape during playback, the
// key states the queue follows, and damaged recordings.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "display/bkmous.h"
#include "foundation/timer.h"
#include "frontend/msgloop.h"
#include "frontend/winstub.h"
#include "game/vanquel.h"
#include "graphics/videomode.h"
#include "input/keyboard.h"
#include "input/recorder.h"
#include "winport/crt/crt_files.h"
#include "winport/user32/input.h"
#include "winport/user32/message.h"
#include "winport/user32/window.h"

namespace input_recorder_test {

// The cursor as the pump's tests need it: screen positions are cursor positions.
struct PlainCursor : BKMouseClass {
    PlainCursor() : BKMouseClass(nullptr, nullptr) {}
    // The empty body leaves both coordinates as they came in, so a position set at (100, 50) is
    // expected back as (100, 50) in the queue and on the cursor.
    void Convert_Coordinate(int&, int&) const override {}
};

// What the game's window saw: the message and the pass it came at.
struct Seen {
    UINT message;
    WPARAM wparam;
    LPARAM lparam;
    int pass;
    // The pass takes part in the comparison, so equal lists mean the same messages in the same
    // order at the same passes. The window handle is not kept, because playback goes to a new main
    // window.
    bool operator==(Seen const& o) const {
        return message == o.message && wparam == o.wparam && lparam == o.lparam && pass == o.pass;
    }
};

// Global because a window procedure gets no pointer to the fixture. It also collects what window
// creation sends, so it is cleared after a main window is made.
std::vector<Seen> Dispatched;

LRESULT CALLBACK Game_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // Noted before the keyboard gets its turn, so messages the queue consumes are listed too.
    Dispatched.push_back({message, wparam, lparam, MessageLoopCount});
    // TearDown puts the saved keyboard back before it destroys the windows, so this can run with a
    // null Keyboard.
    if (Keyboard != nullptr && Keyboard->Message_Handler(window, message, wparam, lparam)) return 0;
    return DefWindowProcA(window, message, wparam, lparam);
}

// A file that cannot be opened gives an empty result, the same as an empty file; the callers' size
// checks catch both.
std::vector<uint8_t> Read_File(std::string const& path) {
    std::vector<uint8_t> bytes;
    std::FILE* file = tv2_fopen(path.c_str(), "rb");
    if (file == nullptr) return bytes;
    // The int keeps EOF apart from a byte of 0xFF, which a char could confuse with it.
    for (int c = std::fgetc(file); c != EOF; c = std::fgetc(file)) bytes.push_back(uint8_t(c));
    std::fclose(file);
    return bytes;
}

// Reads count little-endian 32-bit words starting at byte from: 01 00 1E 00 becomes 0x001E0001.
// There is no range check, so callers first assert that the file holds from + 4 * count bytes.
std::vector<int32_t> Words(std::vector<uint8_t> const& bytes, size_t from, size_t count) {
    std::vector<int32_t> out;
    for (size_t i = 0; i < count; ++i) {
        size_t const at = from + 4 * i;
        // Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more does
        // not overflow a signed int.
        out.push_back(int32_t(uint32_t(bytes[at]) | uint32_t(bytes[at + 1]) << 8 |
                              uint32_t(bytes[at + 2]) << 16 | uint32_t(bytes[at + 3]) << 24));
    }
    return out;
}

struct Recorder : ::testing::Test {
    void SetUp() override {
        tv2port::restart_windows();
        tv2port::restart_messages();
        WNDCLASSA type{};
        type.lpfnWndProc = Game_Proc;
        type.lpszClassName = "RecorderGame";
        RegisterClassA(&type);
        // The three globals are kept for TearDown, since the fixture's own queue and cursor are
        // destroyed with it and must not stay reachable through them.
        saved_keyboard = Keyboard;
        saved_cursor = MouseCursor;
        saved_tooltips = ToolTips;
        ToolTips = nullptr;
        Keyboard = &queue;
        MouseCursor = &cursor;
        // With the live keyboard all up, a key that later reads as down can only have got that
        // state from the recorder or the test itself.
        for (int key = 0; key < 256; ++key) tv2port::set_key_state(key, false);
        tv2port::set_cursor_position(0, 0);
        IgnoreInput = false;
        Frame = 0;
        MessageLoopCount = 0;
        Dispatched.clear();
        // A name the port places in its write folder, as the game's own "session.ipb".
        // The edition and the process in the name: both editions' programs run at once.
        path = std::string("session_" TV2_EDITION_WORD "_") + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".ipb";
        // Comes last because creating a window already calls Game_Proc, which uses Keyboard and
        // appends to Dispatched.
        New_Main_Window();
    }
    void TearDown() override {
        // Runs even when a test stopped at a failed ASSERT with the recorder still going, so it is
        // ended here before the window, the globals and the file go away.
        Audio_File_Shutdown();
        Keyboard = saved_keyboard;
        MouseCursor = saved_cursor;
        ToolTips = saved_tooltips;
        MainWindow = nullptr;
        for (HWND made : windows) DestroyWindow(made);
        tv2port::restart_windows();
        tv2port::restart_messages();
        _unlink(path.c_str());
    }
    // A main window whose handle differs from every earlier one.
    void New_Main_Window() {
        // Takes up a handle of its own. As windows are destroyed only in TearDown, the old main
        // window, this one and the new one exist together and their handles must differ.
        Window("spacer");
        MainWindow = CreateWindowExA(0, "RecorderGame", "game", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr,
                                     nullptr, nullptr);
        ASSERT_NE(MainWindow, nullptr);
        windows.push_back(MainWindow);
        Dispatched.clear();
    }
    // Uses the same class as the main window, so messages for it reach Game_Proc too and a test
    // can tell whether the pump let them through.
    HWND Window(char const* title) {
        HWND const made = CreateWindowExA(0, "RecorderGame", title, WS_POPUP, 0, 0, 8, 8, nullptr, nullptr,
                                          nullptr, nullptr);
        windows.push_back(made);
        return made;
    }
    // The record mode is 1 while recording, 2 while playing back and 0 when neither runs.
    void Start_Recording(int ring = 102400) {
        ASSERT_TRUE(Audio_File_Init(1000, ring));
        ASSERT_TRUE(Audio_File_Create_Stream(path.c_str()));
        ASSERT_EQ(Get_Input_Record_Mode(), 1);
    }
    // Ends the recording and readies a playback of it onto a new main window.
    void Start_Playback(std::string const& file) {
        Audio_File_Shutdown();
        // The new window must exist before Audio_File_Init, which puts the current MainWindow in
        // slot 0 of the window list; recorded messages name their window by that index.
        New_Main_Window();
        // Drops elements left over from the recording, which would otherwise be drained as if
        // playback had made them.
        queue.Head = queue.Tail = 0;
        // Records carry pass numbers counted from 0 in SetUp, so playback has to start counting
        // from the same value.
        MessageLoopCount = 0;
        ASSERT_TRUE(Audio_File_Init(1000, 102400));
        ASSERT_TRUE(Audio_File_Open_Stream(file.c_str()));
        ASSERT_EQ(Get_Input_Record_Mode(), 2);
    }
    void Post(UINT message, WPARAM wparam, LPARAM lparam) {
        PostMessageA(MainWindow, message, wparam, lparam);
    }
    // Returns the raw queue elements. A mouse button takes three of them: the button code, then x,
    // then y.
    std::vector<unsigned short> Drain() {
        std::vector<unsigned short> out;
        while (!queue.Is_Buffer_Empty()) out.push_back(queue.Fetch_Element());
        return out;
    }

    BKKeyboardClass queue;
    PlainCursor cursor;
    BKKeyboardClass* saved_keyboard = nullptr;
    BKMouseClass* saved_cursor = nullptr;
    ToolTipManager* saved_tooltips = nullptr;
    std::string path;
    std::vector<HWND> windows;
};

TEST_F(Recorder, RecordsHoldTheMessagesTwiceAndTheCursorMovesOnce) {
    Start_Recording();
    // The pump raises the count before it records, so the four passes below are 42 to 45. The key
    // is recorded at 42, the cursor move at 44, and the passes without a change write nothing.
    Frame = 7;
    MessageLoopCount = 41;
    Post(WM_KEYDOWN, 'A', 0x001E0001);
    DWORD const posted = GetTickCount();
    Windows_Message_Handler();
    Windows_Message_Handler();
    tv2port::set_cursor_position(1, 0);
    Windows_Message_Handler();
    Windows_Message_Handler();
    Audio_File_Close_Stream();
    EXPECT_EQ(Get_Input_Record_Mode(), 0);

    std::vector<uint8_t> const bytes = Read_File(path);
    // The pump peeks and then takes: one message, two records at the same pass.
    ASSERT_EQ(bytes.size(), 40u + 40u + 20u);
    // Frame, pass, kind, window index, message, wParam, lParam, time, x, y.
    std::vector<int32_t> key_record = {7, 42, 0, 0, 0x100, 'A', 0x001E0001, 0, 0, 0};
    std::vector<int32_t> const first = Words(bytes, 0, 10);
    EXPECT_LE(uint32_t(first[7]) - posted, 1000u);
    // The time cannot be known beforehand, so it is taken from the first record. Comparing the
    // second record with it then also shows that both carry the same time.
    key_record[7] = first[7];
    EXPECT_EQ(first, key_record);
    EXPECT_EQ(Words(bytes, 40, 10), key_record);
    // A cursor record is five words: frame 7, pass 44, kind 1, x 1, y 0.
    EXPECT_EQ(Words(bytes, 80, 5), (std::vector<int32_t>{7, 44, 1, 1, 0}));
    // The software cursor followed the recorded position.
    EXPECT_EQ(cursor.MouseX, 1);
    EXPECT_EQ(cursor.MouseY, 0);
}

TEST_F(Recorder, RingIsAtLeastTenKilobytes) {
    // A request below 10240 bytes is raised to that size, while 20000 below is kept as asked.
    // After a shutdown the size reads 0.
    ASSERT_TRUE(Audio_File_Init(1000, 4096));
    EXPECT_EQ(Audio_File_Ring_Bytes(), 10240);
    Audio_File_Shutdown();
    EXPECT_EQ(Audio_File_Ring_Bytes(), 0);
    ASSERT_TRUE(Audio_File_Init(1000, 20000));
    EXPECT_EQ(Audio_File_Ring_Bytes(), 20000);
}

TEST_F(Recorder, WindowListNamesWindowsByIndex) {
    // Three slots: the main window takes 0 at once, the other window gets 1, and slot 2 stays
    // empty. Adding the other window twice must not fill it.
    ASSERT_TRUE(Audio_File_Init(3, 0));
    HWND const other = Window("other");
    EXPECT_EQ(Audio_File_Find(MainWindow), 0);
    Add_Audio_File_Window(other);
    Add_Audio_File_Window(other);
    EXPECT_EQ(Audio_File_Find(other), 1);
    EXPECT_EQ(Audio_File_Window(1), other);
    // A message without a window matches the first empty slot.
    EXPECT_EQ(Audio_File_Find(nullptr), 2);
    // Removal leaves a hole at slot 0, which then becomes the first empty slot.
    Remove_Audio_File_Window(MainWindow);
    EXPECT_EQ(Audio_File_Find(MainWindow), -1);
    EXPECT_EQ(Audio_File_Find(nullptr), 0);
    EXPECT_EQ(Audio_File_Window(0), nullptr);
    // Index 3 is one past the last slot and -1 lies below the first; both give null.
    EXPECT_EQ(Audio_File_Window(3), nullptr);
    EXPECT_EQ(Audio_File_Window(-1), nullptr);
}

TEST_F(Recorder, UnlistedWindowsAreNeitherRecordedNorHandedOut) {
    Start_Recording();
    HWND const stranger = Window("stranger");
    Dispatched.clear();
    PostMessageA(stranger, WM_KEYDOWN, 'S', 1);
    Post(WM_KEYDOWN, 'M', 1);
    Windows_Message_Handler();
    Audio_File_Close_Stream();
    ASSERT_EQ(Dispatched.size(), 1u);
    EXPECT_EQ(Dispatched[0].wparam, WPARAM('M'));
    // Two records of 40 bytes for the main window's key, none for the stranger's.
    EXPECT_EQ(Read_File(path).size(), 80u);
}

TEST_F(Recorder, PlaybackGivesTheSameMessagesAndCursorAtTheSamePasses) {
    // The ring is raised to 10240 bytes. The 400 key presses below make two 40-byte records each,
    // 32000 bytes in all, or about three times round.
    Start_Recording(4096);
    struct Pass {
        int x, y;
        std::vector<MSG> posts;
    };
    auto msg = [](UINT m, WPARAM w, LPARAM l) { return MSG{nullptr, m, w, l, 0, {0, 0}}; };
    // A mouse message packs y in the high word and x in the low one: (100, 50) is 0x00320064.
    LPARAM const at = LPARAM((50u << 16) | 100u);
    LPARAM const next = LPARAM((50u << 16) | 101u);
    std::vector<Pass> const passes = {
        {0, 0, {msg(WM_KEYDOWN, VK_SHIFT, 1), msg(WM_KEYDOWN, 'A', 1)}},
        {100, 50, {msg(WM_LBUTTONDOWN, 0, at)}},
        {100, 50, {}},
        {101, 50, {msg(WM_LBUTTONUP, 0, next), msg(WM_KEYUP, 'A', 1), msg(WM_KEYUP, VK_SHIFT, 1)}},
        {7, 8, {}},
    };
    std::vector<Point2D> recorded_cursor;
    std::vector<bool> recorded_shift;
    for (Pass const& pass : passes) {
        tv2port::set_cursor_position(pass.x, pass.y);
        for (MSG const& m : pass.posts) Post(m.message, m.wParam, m.lParam);
        Windows_Message_Handler();
        recorded_cursor.push_back(cursor.Get_Mouse_Point());
        // The live keyboard never saw Shift: the queue follows the recorded state.
        recorded_shift.push_back(queue.Down(VK_SHIFT));
    }
    // A long tail of key presses goes round the ring several times.
    std::vector<unsigned short> recorded_queue = Drain();
    for (int i = 0; i < 400; ++i) {
        Post(WM_KEYDOWN, 'Z', 1);
        Windows_Message_Handler();
        for (unsigned short e : Drain()) recorded_queue.push_back(e);
    }
    // A copy, because Start_Playback makes a new main window and that clears Dispatched.
    std::vector<Seen> const recorded = Dispatched;
    ASSERT_EQ(recorded_queue.size(), 10u + 400u);
    // Bit 0x100 marks Shift held and 0x800 a release: 0x141 is A pressed with Shift, 0x941 its
    // release, 0x810 the release of Shift. 1, 100, 50 is the left button down at (100, 50), and
    // 0x5A is a plain Z.
    EXPECT_EQ(std::vector<unsigned short>(recorded_queue.begin(), recorded_queue.begin() + 15),
              (std::vector<unsigned short>{0x110, 0x141, 1, 100, 50, 0x801, 101, 50, 0x941, 0x810, 0x5A, 0x5A,
                                           0x5A, 0x5A, 0x5A}));
    EXPECT_EQ(recorded_shift, (std::vector<bool>{true, true, true, false, false}));

    // The next run's cursor starts where a new software cursor does.
    tv2port::set_cursor_position(300, 300);
    // Without this the cursor would still hold (7, 8) from the last recorded pass.
    cursor.Set_Mouse_Point(0, 0);
    Start_Playback(path);
    MSG early{};
    // The count is still 0 and the first records belong to pass 1, so nothing is due yet. Finding
    // nothing must not end the playback either.
    EXPECT_FALSE(Peek_Windows_Message(&early, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(Get_Input_Record_Mode(), 2);
    std::vector<Point2D> played_cursor;
    std::vector<bool> played_shift;
    // Nothing is posted here and the real cursor stays at (300, 300), so what arrives comes from
    // the file.
    for (size_t i = 0; i < passes.size(); ++i) {
        Windows_Message_Handler();
        played_cursor.push_back(cursor.Get_Mouse_Point());
        played_shift.push_back(queue.Down(VK_SHIFT));
    }
    std::vector<unsigned short> played_queue = Drain();
    for (int i = 0; i < 400; ++i) {
        Windows_Message_Handler();
        for (unsigned short e : Drain()) played_queue.push_back(e);
    }
    EXPECT_EQ(Dispatched, recorded);
    EXPECT_EQ(played_cursor, recorded_cursor);
    EXPECT_EQ(played_shift, recorded_shift);
    EXPECT_EQ(played_queue, recorded_queue);
    // The file has ended: the real input is back.
    Windows_Message_Handler();
    EXPECT_EQ(Get_Input_Record_Mode(), 0);
}

// A game's first frame comes after as many pump passes as the loading took, which the machine's
// speed decides: a record made in a running game plays at its frame, and a second one of the same
// frame as many passes later as it was recorded. Records made before the game keep their passes.
TEST_F(Recorder, RecordsOfARunningGamePlayAtTheirFramesWhateverTheLoadingTook) {
    Start_Recording();
    // The loading: 30 passes at frame 0, a key among them; then a pass per frame, frame 3 twice.
    for (int i = 0; i < 30; ++i) {
        if (i == 10) Post(WM_KEYDOWN, 'L', 1);
        Windows_Message_Handler();
    }
    struct Step {
        int frame;
        UINT message;
    };
    // A message of 0 means nothing is posted in that pass. After 30 loading passes, frame 2 falls
    // on pass 32 and the two passes of frame 3 on 33 and 34.
    std::vector<Step> const game = {{1, 0}, {2, WM_KEYDOWN}, {3, WM_KEYUP}, {3, WM_KEYDOWN},
                                    {4, 0}, {5, 0},          {6, WM_KEYUP}};
    for (Step const& step : game) {
        Frame = step.frame;
        if (step.message != 0) Post(step.message, 'Q', 1);
        Windows_Message_Handler();
    }
    std::string const file = path + ".kept";
    Audio_File_Shutdown();
    std::filesystem::copy_file(path, file, std::filesystem::copy_options::overwrite_existing);
    // Holds the frame instead of the pass, because the passes differ with the loading: frame 2
    // comes at pass 62 after 60 loading passes and at pass 14 after 12.
    struct Heard {
        int frame;
        UINT message;
        WPARAM key;
        bool operator==(Heard const& o) const {
            return frame == o.frame && message == o.message && key == o.key;
        }
    };
    auto keys = [](std::vector<Heard> const& all) {
        std::vector<Heard> out;
        for (Heard const& h : all)
            if (h.message == WM_KEYDOWN || h.message == WM_KEYUP) out.push_back(h);
        return out;
    };
    std::vector<Heard> const expected = {{0, WM_KEYDOWN, 'L'},
                                         {2, WM_KEYDOWN, 'Q'},
                                         {3, WM_KEYUP, 'Q'},
                                         {3, WM_KEYDOWN, 'Q'},
                                         {6, WM_KEYUP, 'Q'}};
    // A slower loading (more passes) and a quicker one (fewer than the first key's frame needs).
    for (int loading : {60, 12}) {
        SCOPED_TRACE(loading);
        Frame = 0;
        Start_Playback(file);
        std::vector<Heard> heard;
        auto pass = [&] {
            size_t const before = Dispatched.size();
            Windows_Message_Handler();
            for (size_t i = before; i < Dispatched.size(); ++i)
                heard.push_back({Frame, Dispatched[i].message, Dispatched[i].wparam});
        };
        // The L key was recorded at pass 11 in frame 0, so even the short loading of 12 passes
        // reaches it before the game's frames begin.
        for (int i = 0; i < loading; ++i) pass();
        for (Step const& step : game) {
            Frame = step.frame;
            pass();
        }
        EXPECT_EQ(keys(heard), expected);
        Audio_File_Shutdown();
        Frame = 0;
    }
    _unlink(file.c_str());
}

TEST_F(Recorder, RealEscapeEndsPlaybackAndClosesTheFile) {
    Start_Recording();
    for (int i = 0; i < 3; ++i) {
        Post(WM_KEYDOWN, 'A' + i, 1);
        Windows_Message_Handler();
    }
    Start_Playback(path);
    // A real key other than Escape is swallowed during playback: the one message dispatched is the
    // recorded A.
    Post(WM_KEYDOWN, 'X', 1);
    Windows_Message_Handler();
    ASSERT_EQ(Dispatched.size(), 1u);
    EXPECT_EQ(Dispatched[0].wparam, WPARAM('A'));
    Post(WM_KEYDOWN, VK_ESCAPE, 1);
    Windows_Message_Handler();
    EXPECT_EQ(Get_Input_Record_Mode(), 0);
    // Neither the Escape nor the recorded B, due in this pass, reaches the window.
    EXPECT_EQ(Dispatched.size(), 1u);
    // The real input is the game's again, and the file is no longer open.
    Post(WM_KEYDOWN, 'R', 1);
    Windows_Message_Handler();
    ASSERT_EQ(Dispatched.size(), 2u);
    EXPECT_EQ(Dispatched[1].wparam, WPARAM('R'));
    EXPECT_TRUE(Audio_File_Open_Stream(path.c_str()));
}

TEST_F(Recorder, KeyStatesFollowTheRecorderOnlyWhileItRuns) {
    tv2port::set_key_state('K', true);
    EXPECT_NE(Get_Async_Key_State('K'), 0);
    // The second argument is true for a release and false for a press, as the checks below show.
    // With no recorder running, the call does not change what is read, and the live keyboard still
    // decides.
    Set_Key_State('K', true);
    EXPECT_NE(Get_Async_Key_State('K'), 0);
    Start_Recording();
    // The live K is still down, but the recorder's own states are read now and there K is up.
    EXPECT_EQ(Get_Async_Key_State('K'), 0);
    // The 0x100 flag is ignored in picking the key, so this presses K. -32768 is a 16-bit value
    // with just its top bit set, which is how Windows reports a key held down.
    Set_Key_State('K' | 0x100, false);
    EXPECT_EQ(Get_Async_Key_State('K'), -32768);
    EXPECT_EQ(Get_Key_State('K'), -32768);
    Set_Key_State('K', true);
    EXPECT_EQ(Get_Async_Key_State('K'), 0);
}

TEST_F(Recorder, DamagedRecordingsPlayWhatComesBeforeTheFault) {
    std::string const folder =
        ::testing::TempDir() + "hostile_sessions_" TV2_EDITION_WORD "_" + std::to_string(getpid());
    std::string const command =
        "python3 " TV2_SOURCE_DIR "/tests/engine/input/hostile_sessions.py '" + folder + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // The two lists run in parallel, one entry per dispatched message. In the first five cases
    // playback stops after A; in the others B still arrives, so it goes on past the odd record.
    struct Case {
        char const* name;
        std::vector<UINT> messages;
        std::vector<WPARAM> wparams;
    } const cases[] = {
        {"bad_kind", {WM_KEYDOWN}, {'A'}},
        {"negative_kind", {WM_KEYDOWN}, {'A'}},
        {"cut_header", {WM_KEYDOWN}, {'A'}},
        {"cut_message", {WM_KEYDOWN}, {'A'}},
        {"cut_cursor", {WM_KEYDOWN}, {'A'}},
        {"unlisted_windows", {WM_KEYDOWN, WM_KEYDOWN}, {'A', 'B'}},
        {"forbidden_messages", {WM_KEYDOWN, WM_KEYDOWN}, {'A', 'B'}},
        {"passes_out_of_order", {WM_KEYDOWN, WM_KEYDOWN}, {'A', 'B'}},
        {"timer_callback", {WM_KEYDOWN, WM_TIMER, WM_KEYDOWN}, {'A', 2, 'B'}},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        Start_Playback(folder + "/" + c.name + ".ipb");
        Windows_Message_Handler();
        Windows_Message_Handler();
        EXPECT_EQ(Get_Input_Record_Mode(), 0);
        std::vector<UINT> messages;
        std::vector<WPARAM> wparams;
        for (Seen const& s : Dispatched) {
            messages.push_back(s.message);
            wparams.push_back(s.wparam);
            // DispatchMessage calls a non-zero lParam of WM_TIMER as a function, so the played
            // timer message has to arrive with 0 there.
            EXPECT_EQ(s.lparam, s.message == WM_TIMER ? 0 : 1);
        }
        EXPECT_EQ(messages, c.messages);
        EXPECT_EQ(wparams, c.wparams);
    }
    std::filesystem::remove_all(folder);
}

} // namespace input_recorder_test
