// Input-method text entry: the composition globals, kept from the main window's context, and
// the result characters sent on as messages.
#include "frontend/ime.h"

#include <mbstring.h>

#include "frontend/winstub.h"
#include "graphics/videomode.h"

// Input-method messages reach ServiceIMEMessage, which refreshes these globals from Game::hIMC,
// passes the message to Windows and keeps the answer in IMEResult. Each refresh rebuilds text,
// length and cursor together, so they describe the same moment. Finished text takes a separate
// path: IME_Send_Result reads it and sends it to a window one character at a time.
int IMEComposing = 0;
WCHAR IMECompositionString[IME_STRING_LENGTH + 1] = {};
int IMECompositionStringLength = 0;
int IMECompositionCursorPos = 0;

namespace {

// Room for IME_STRING_LENGTH characters of two bytes each: 256 * 2 = 512.
constexpr int IME_BYTES = 512;

// Reads one composition item's bytes, terminated; the count actually read, never more than the
// buffer holds whatever the input method answers.
int Read_Composition_Bytes(DWORD index, unsigned char (&bytes)[IME_BYTES + 1]) {
    LONG const read = ImmGetCompositionStringA(Game::hIMC, index, bytes, IME_BYTES);
    int const count = read <= 0 ? 0 : read > IME_BYTES ? IME_BYTES : int(read);
    bytes[count] = 0;
    return count;
}

// The bytes as at most 256 characters; their number, 0 when the conversion failed.
int Convert_Bytes(unsigned char const* bytes, int count, WCHAR* out) {
    // Counts the bytes of the first 256 characters, so a cut falls between characters and never
    // parts a lead byte from its trail byte. 300 single-byte characters give 256.
    int const kept = int(_mbsnbcnt(bytes, IME_STRING_LENGTH));
    int const used = kept < count ? kept : count;
    if (used <= 0) return 0;
    // With an explicit byte count Windows writes no terminator, so the caller's buffer must supply
    // one.
    return MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<char const*>(bytes), used, out, IME_STRING_LENGTH);
}

void Clear_Composition() {
    for (WCHAR& c : IMECompositionString) c = 0;
    IMECompositionStringLength = 0;
    IMECompositionCursorPos = 0;
}

} // namespace

bool OwnerDraw::ServiceIMEMessage(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    switch (message) {
    case WM_IME_STARTCOMPOSITION:
        UpdateIMECompositionString();
        // Drops the result text of an earlier composition before a new one begins.
        IMEResultString[0] = 0;
        IMEComposing = 1;
        break;
    case WM_IME_ENDCOMPOSITION:
        UpdateIMECompositionString();
        IMEComposing = 0;
        break;
    case WM_IME_COMPOSITION:
        UpdateIMECompositionString();
        break;
    case WM_IME_SETCONTEXT:
    case WM_IME_NOTIFY:
    case WM_IME_SELECT:
    case WM_IME_KEYDOWN:
    case WM_IME_KEYUP:
        break;
    // Other messages leave before IMEResult is written, so it keeps the last input-method answer.
    default:
        return false;
    }
    IMEResult = int(DefWindowProcA(window, message, wparam, lparam));
    return true;
}

void OwnerDraw::UpdateIMECompositionString() {
    Clear_Composition();
    if (Game::hIMC == nullptr) return;
    unsigned char bytes[IME_BYTES + 1];
    int const count = Read_Composition_Bytes(GCS_COMPSTR, bytes);
    if (count == 0) return;
    int const length = Convert_Bytes(bytes, count, IMECompositionString);
    if (length <= 0) {
        Clear_Composition();
        return;
    }
    LONG const position = ImmGetCompositionStringA(Game::hIMC, GCS_CURSORPOS, nullptr, 0) & 0xFFFF;
    // The bytes are terminated, so the count never runs past what was read.
    int cursor = int(_mbsnbcnt(bytes, size_t(position)));
    IMECompositionStringLength = length;
    // The length is at most 256, so the terminator fits the 257 places.
    IMECompositionString[length] = 0;
    IMECompositionString[IME_STRING_LENGTH] = 0;
    // Holds the cursor within 0 to length, whatever position was answered.
    if (cursor < 0) cursor = 0;
    if (cursor > length) cursor = length;
    IMECompositionCursorPos = cursor;
}

void OwnerDraw::CancelIMEComposition() {
    // The globals are reset even without a context; only the notice to the input method needs one.
    Clear_Composition();
    IMEComposing = 0;
    IMEResultString[0] = 0;
    if (Game::hIMC != nullptr) ImmNotifyIME(Game::hIMC, NI_COMPOSITIONSTR, CPS_CANCEL, 0);
}

int OwnerDraw::GetIMEResult() {
    return IMEResult;
}

WCHAR OwnerDraw::ConvertIMECharToWide(unsigned code, int) {
    char bytes[2];
    int count = 0;
    // 0x82A0 becomes the bytes 0x82 and 0xA0, while 0x41 stays one byte.
    if ((code & 0xFF00) != 0) bytes[count++] = char((code >> 8) & 0xFF);
    bytes[count++] = char(code & 0xFF);
    // Two places let a code that converts to two characters be told apart; it gives 0, as a
    // failure does.
    WCHAR wide[2] = {};
    return MultiByteToWideChar(CP_ACP, 0, bytes, count, wide, 2) == 1 ? wide[0] : WCHAR(0);
}

LRESULT IME_Send_Result(HWND window) {
    if (Game::hIMC == nullptr) return 0;
    unsigned char bytes[IME_BYTES + 1];
    int const count = Read_Composition_Bytes(GCS_RESULTSTR, bytes);
    WCHAR text[IME_STRING_LENGTH + 1] = {};
    int const length = count > 0 ? Convert_Bytes(bytes, count, text) : 0;
    // Starts as the byte count and ends as the window's answer to the last character sent.
    LRESULT answer = count;
    for (int i = 0; i < length; ++i) answer = SendMessageA(window, WM_IME_RESULT_CHAR, text[i], text[i]);
    return answer;
}

LONG IME_Get_Candidate_Text(HIMC context, DWORD index, void*, DWORD) {
    return ImmGetCompositionStringA(context, index, nullptr, 0);
}

#if TV2_EDITION_QM
void IME_Enable() {
    if (MainWindow != nullptr) ImmAssociateContext(MainWindow, Game::hIMC);
}

void IME_Disable() {
    // Associating a null context turns the input method off for the window until IME_Enable puts
    // it back.
    if (MainWindow != nullptr) ImmAssociateContext(MainWindow, nullptr);
}

void IME_Close() {
    if (Game::hIMC != nullptr) ImmSetOpenStatus(Game::hIMC, FALSE);
}
#endif

void IME_Close_Alt() {
    if (Game::hIMC != nullptr) ImmSetOpenStatus(Game::hIMC, TRUE);
}
