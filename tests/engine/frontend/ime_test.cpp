// Input-method entry over a fake context behind the input-method calls: the composition kept to
// 256 characters, the cursor clamped, one character's conversion, the messages taken, the cancel
// and the result sent on, and nothing at all without a context.
#include <gtest/gtest.h>

#include <windows.h>
#include <imm.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "frontend/ime.h"
#include "frontend/winstub.h"
#include "tests/engine/frontend/dialog_world.h"

namespace ime_test {

// The one state shared by the wrapped calls below and the tests. A test sets composition, result,
// cursor or pair before it calls the engine, and reads the recording vectors afterwards. SetUp and
// TearDown both assign a fresh FakeContext, so nothing recorded or set by one test reaches the
// next.
struct FakeContext {
    std::string composition;
    std::string result;
    LONG cursor = 0;
    std::vector<std::vector<DWORD>> notified;
    std::vector<std::pair<HWND, HIMC>> associated;
    std::vector<BOOL> opened;
    // Conversions asked for, and the one character a two-byte conversion answers (0: the emulation's).
    std::vector<std::string> converted;
    WCHAR pair = 0;
} Fake;

} // namespace ime_test

using ime_test::Fake;

extern "C" {
// With the linker's --wrap option a call to X lands in __wrap_X, and __real_X names the replaced
// function. The names must match exactly, hence the C linkage.
LONG __real_ImmGetCompositionStringA(HIMC, DWORD, LPVOID, DWORD);
int __real_MultiByteToWideChar(UINT, DWORD, LPCSTR, int, LPWSTR, int);
HIMC __real_ImmAssociateContext(HWND, HIMC);

// Follows the contract of the Windows call: lengths are in bytes, a null buffer asks for the size,
// and no terminator is written. With the 300-byte composition, a buffer of 256 gets 256 bytes and
// the answer 256. A null context goes on to the emulation.
LONG __wrap_ImmGetCompositionStringA(HIMC context, DWORD index, LPVOID buffer, DWORD length) {
    if (context == nullptr) return __real_ImmGetCompositionStringA(context, index, buffer, length);
    // The cursor position comes back as the return value, not through the buffer.
    if (index == GCS_CURSORPOS) return Fake.cursor;
    std::string const& text = index == GCS_RESULTSTR ? Fake.result : Fake.composition;
    if (buffer == nullptr) return LONG(text.size());
    size_t const copied = std::min<size_t>(length, text.size());
    std::copy_n(text.data(), copied, static_cast<char*>(buffer));
    return LONG(copied);
}

BOOL __wrap_ImmNotifyIME(HIMC, DWORD action, DWORD index, DWORD value) {
    Fake.notified.push_back({action, index, value});
    return TRUE;
}

BOOL __wrap_ImmSetOpenStatus(HIMC, BOOL open) {
    Fake.opened.push_back(open);
    return TRUE;
}

// Recorded and then passed on, so the emulation's own association changes as well.
HIMC __wrap_ImmAssociateContext(HWND window, HIMC context) {
    Fake.associated.emplace_back(window, context);
    return __real_ImmAssociateContext(window, context);
}

int __wrap_MultiByteToWideChar(UINT page, DWORD flags, LPCSTR source, int count, LPWSTR out, int capacity) {
    // A count of -1 means a terminated string, and as a size_t it would be enormous, so such calls
    // are not recorded.
    if (source != nullptr && count > 0) Fake.converted.emplace_back(source, size_t(count));
    // Stands in for a double-byte code page: two source bytes become one character. A size query,
    // with no output buffer, still goes to the real conversion.
    if (Fake.pair != 0 && count == 2 && out != nullptr && capacity > 0) {
        out[0] = Fake.pair;
        return 1;
    }
    return __real_MultiByteToWideChar(page, flags, source, count, out, capacity);
}
}

namespace ime_test {

// The fake tests the handle only against null and records it on association, so the value need
// only be non-null and recognisable.
HIMC const CONTEXT = reinterpret_cast<HIMC>(uintptr_t{0x5EED});

std::vector<std::pair<WPARAM, LPARAM>> Received;
LRESULT CALLBACK Receiving_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == WM_IME_RESULT_CHAR) {
        Received.emplace_back(wparam, lparam);
        // The answer is the running count of characters, so the sender gets a different non-zero
        // answer for each message.
        return LRESULT(Received.size());
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

class InputMethod : public dialog_world::DialogWorld {
protected:
    void SetUp() override {
        DialogWorld::SetUp();
        Fake = FakeContext{};
        Game::hIMC = CONTEXT;
        IMEComposing = 0;
        IMEResultString[0] = 0;
        // Cancelling with a context set notifies the input method, so the record is cleared
        // afterwards; the cancel test expects exactly one notification.
        OwnerDraw::CancelIMEComposition();
        Fake.notified.clear();
    }
    void TearDown() override {
        // The context goes first: without one, the cancel below clears the engine's strings and
        // notifies nobody.
        Game::hIMC = nullptr;
        OwnerDraw::CancelIMEComposition();
        IMEResultString[0] = 0;
        Fake = FakeContext{};
        DialogWorld::TearDown();
    }
    // Takes the length from the engine's counter and not from the terminator, which is why the
    // tests check the terminating zero separately.
    static std::u16string Composition() {
        return std::u16string(reinterpret_cast<char16_t const*>(IMECompositionString),
                              size_t(IMECompositionStringLength));
    }
};

TEST_F(InputMethod, ALongCompositionKeepsTwoHundredFiftySixCharactersTerminated) {
    Fake.composition = std::string(300, 'k');
    Fake.cursor = 3;
    OwnerDraw::UpdateIMECompositionString();
    EXPECT_EQ(IMECompositionStringLength, 256);
    EXPECT_EQ(Composition(), std::u16string(256, u'k'));
    // The terminator sits at index 256, after the last kept character, so the buffer needs room
    // for 257.
    EXPECT_EQ(IMECompositionString[256], 0);
    EXPECT_EQ(IMECompositionCursorPos, 3);
}

TEST_F(InputMethod, TheCursorIsClampedToTheComposition) {
    Fake.composition = "kana";
    // For the four characters of "kana", 400 is cut to 4, the position after the last character,
    // while 2 and 0 are kept.
    for (auto const& [asked, kept] : {std::pair{400, 4}, std::pair{2, 2}, std::pair{0, 0}}) {
        Fake.cursor = asked;
        OwnerDraw::UpdateIMECompositionString();
        EXPECT_EQ(Composition(), u"kana") << asked;
        EXPECT_EQ(IMECompositionCursorPos, kept) << asked;
    }
    // An empty composition leaves everything empty.
    Fake.composition.clear();
    Fake.cursor = 9;
    OwnerDraw::UpdateIMECompositionString();
    EXPECT_EQ(IMECompositionStringLength, 0);
    EXPECT_EQ(IMECompositionCursorPos, 0);
    EXPECT_EQ(IMECompositionString[0], 0);
}

TEST_F(InputMethod, OneCharacterConvertsFromItsBytesHighByteFirst) {
    EXPECT_EQ(OwnerDraw::ConvertIMECharToWide(0x41), u'A');
    // A value below 0x100 is converted as a single byte, without a leading zero byte.
    ASSERT_FALSE(Fake.converted.empty());
    EXPECT_EQ(Fake.converted.back(), "A");
    // In the emulation's single-byte code page two bytes are two characters: no answer.
    EXPECT_EQ(OwnerDraw::ConvertIMECharToWide(0x8140), 0);
    // With the pair set, the same two bytes now give one character, so the conversion has an
    // answer.
    Fake.pair = u'\u3000';
    EXPECT_EQ(OwnerDraw::ConvertIMECharToWide(0x8140), u'\u3000');
    EXPECT_EQ(Fake.converted.back(), std::string("\x81\x40", 2));
}

TEST_F(InputMethod, TheInputMethodsMessagesAreTakenAndNoOthers) {
    struct Case {
        UINT message;
        bool taken;
        int composing; // after the message, from 1 (-1: as before)
    } const cases[] = {
        {WM_IME_STARTCOMPOSITION, true, 1}, {WM_IME_ENDCOMPOSITION, true, 0},
        {WM_IME_COMPOSITION, true, -1},     {WM_IME_SETCONTEXT, true, -1},
        {WM_IME_NOTIFY, true, -1},          {WM_IME_SELECT, true, -1},
        {WM_IME_KEYDOWN, true, -1},         {WM_IME_KEYUP, true, -1},
        {WM_IME_CHAR, false, -1},           {WM_CHAR, false, -1},
    };
    Fake.composition = "ka";
    for (Case const& c : cases) {
        SCOPED_TRACE(c.message);
        // The start message begins from 0, because from 1 its expected 1 would show no change.
        IMEComposing = c.message == WM_IME_STARTCOMPOSITION ? 0 : 1;
        IMEResultString[0] = u'r';
        IMEResultString[1] = 0;
        // 77 is a marker: a message that is taken replaces it with the default procedure's 0, and
        // one that is not taken leaves it.
        IMEResult = 77;
        EXPECT_EQ(OwnerDraw::ServiceIMEMessage(MainWindow, c.message, 0, 0), c.taken);
        EXPECT_EQ(IMEComposing, c.composing < 0 ? 1 : c.composing);
        EXPECT_EQ(IMEResultString[0], c.message == WM_IME_STARTCOMPOSITION ? 0 : u'r');
        // The default procedure's answer is kept for the window procedure.
        EXPECT_EQ(OwnerDraw::GetIMEResult(), c.taken ? 0 : 77);
        if (c.message == WM_IME_COMPOSITION) {
            EXPECT_EQ(Composition(), u"ka");
        }
    }
}

TEST_F(InputMethod, CancellingForgetsTheCompositionAndTellsTheInputMethod) {
    Fake.composition = "kana";
    OwnerDraw::ServiceIMEMessage(MainWindow, WM_IME_STARTCOMPOSITION, 0, 0);
    IMEResultString[0] = u'r';
    OwnerDraw::CancelIMEComposition();
    EXPECT_EQ(IMECompositionStringLength, 0);
    EXPECT_EQ(IMECompositionString[0], 0);
    EXPECT_EQ(IMEComposing, 0);
    EXPECT_EQ(IMEResultString[0], 0);
    ASSERT_EQ(Fake.notified.size(), 1u);
    EXPECT_EQ(Fake.notified[0], (std::vector<DWORD>{NI_COMPOSITIONSTR, CPS_CANCEL, 0}));
}

TEST_F(InputMethod, WithoutAContextNothingIsAskedAndEverythingStaysEmpty) {
    Game::hIMC = nullptr;
    Fake.composition = "kana";
    // Composition and result both hold text, so an empty outcome shows that the missing context
    // stopped the engine.
    Fake.result = "AB";
    OwnerDraw::UpdateIMECompositionString();
    EXPECT_EQ(IMECompositionStringLength, 0);
    EXPECT_TRUE(OwnerDraw::ServiceIMEMessage(MainWindow, WM_IME_COMPOSITION, 0, 0));
    EXPECT_EQ(IMECompositionStringLength, 0);
    OwnerDraw::CancelIMEComposition();
    EXPECT_TRUE(Fake.notified.empty());
    EXPECT_EQ(IMECompositionString[0], 0);
    EXPECT_EQ(IMEComposing, 0);
    EXPECT_EQ(IME_Send_Result(MainWindow), 0);
    IME_Close_Alt();
    EXPECT_TRUE(Fake.opened.empty());
}

TEST_F(InputMethod, TheResultGoesToTheWindowOneCharacterAMessage) {
    WNDCLASSA receiving{};
    receiving.lpfnWndProc = Receiving_Proc;
    receiving.lpszClassName = "ImeReceiver";
    RegisterClassA(&receiving);
    HWND const field =
        CreateWindowExA(0, "ImeReceiver", "", 0, 0, 0, 10, 10, MainWindow, nullptr, nullptr, nullptr);
    Received.clear();
    Fake.result = "AB";
    EXPECT_EQ(IME_Send_Result(field), 2);
    EXPECT_EQ(Received, (std::vector<std::pair<WPARAM, LPARAM>>{{'A', 'A'}, {'B', 'B'}}));
    // Nothing to send: the number of bytes read.
    Received.clear();
    Fake.result.clear();
    EXPECT_EQ(IME_Send_Result(field), 0);
    EXPECT_TRUE(Received.empty());
    // A null buffer only measures: 0 bytes for the empty result, then 3 for "xyz".
    EXPECT_EQ(IME_Get_Candidate_Text(CONTEXT, GCS_RESULTSTR, nullptr, 0), 0);
    Fake.result = "xyz";
    EXPECT_EQ(IME_Get_Candidate_Text(CONTEXT, GCS_RESULTSTR, nullptr, 0), 3);
    DestroyWindow(field);
}

TEST_F(InputMethod, TheInputMethodOpensAndClosesOnTheMainWindow) {
    // Despite its name this call opens the input method: the status passed on is TRUE.
    IME_Close_Alt();
    EXPECT_EQ(Fake.opened, std::vector<BOOL>{TRUE});
#if TV2_EDITION_QM
    IME_Close();
    EXPECT_EQ(Fake.opened, (std::vector<BOOL>{TRUE, FALSE}));
    // Disabling associates a null context with the main window, and enabling puts the one in
    // Game::hIMC back, in that order.
    IME_Disable();
    IME_Enable();
    EXPECT_EQ(Fake.associated,
              (std::vector<std::pair<HWND, HIMC>>{{MainWindow, nullptr}, {MainWindow, CONTEXT}}));
#endif
}

} // namespace ime_test
