// The lobby's text side: lines printed into the message list of the top lobby dialog, wrapped to
// the list's width, the typed chat line sent to the others, and the game and users lists drawn.
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include <windows.h>

#include <winuser_controls.h>

#include "winport/crt/crt_print.h"
#include "files/callback.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/gdlgsupp.h"
#include "frontend/windlg.h"
#include "graphics/bitfont.h"
#include "lobby/lobby.h"
#include "lobby/lobbytext.h"
#include "lobby/netdlg.h"
#include "lobby/netdlg2.h"
#include "ownerdraw/odmessages.h"
#include "session/session.h"

namespace {

// The owner-drawn list's messages this file sends (the list keeps them private).
constexpr UINT LOBBY_ODM_ADD_WIDE = 1229;
constexpr UINT LOBBY_ODM_ADD_ROW = 1228;

int Text_Length(WCHAR const* text) {
    int n = 0;
    while (text[n] != 0) n++;
    return n;
}

bool Is_Graphic(WCHAR c) {
    return c > 0x20 && c != 0x7F;
}

// A label of the string table is a plain run of label characters; anything else is the code's
// own format.
bool Looks_Like_Label(WCHAR const* text) {
    if (text[0] == 0) return false;
    for (int i = 0; text[i] != 0; i++) {
        WCHAR const c = text[i];
        bool const ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                        c == '_' || c == ':';
        if (!ok || i > 60) return false;
    }
    return true;
}

} // namespace

bool Lobby_Label_Format_Safe(WCHAR const* text, int most) {
    int conversions = 0;
    for (int i = 0; text[i] != 0; i++) {
        if (text[i] != '%') continue;
        WCHAR const next = text[i + 1];
        if (next == '%') {
            i++;
            continue;
        }
        // Only a plain text or number conversion: no widths, no %n, nothing that reads more.
        if (next != 's' && next != 'd' && next != 'u') return false;
        if (++conversions > most) return false;
        i++;
    }
    return true;
}

void _SetMessageString(HWND list, WCHAR const* text, int count, int color) {
    static WCHAR line[512];
    std::memset(line, 0, sizeof line);
    if (count > 511) count = 511;
    if (count < 0) count = 0;
    for (int i = 0; i < count && text[i] != 0; i++) line[i] = text[i];
    for (int i = 0; line[i] != 0; i++)
        if (line[i] == '\r') line[i] = 0;
    for (int i = 0; line[i] != 0; i++)
        if (line[i] == '\n') line[i] = 0;
    LRESULT const painting = SendMessageA(list, ODM_SETPAINTDISABLED, 1, 0);
    int const top = int(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
    int lines = int(SendMessageA(list, LB_GETCOUNT, 0, 0));
    int const item_height = int(SendMessageA(list, LB_GETITEMHEIGHT, WPARAM(top), 0));
    RECT box{};
    GetClientRect(list, &box);
    bool deleted = false;
    if (lines >= LOBBY_MESSAGE_LINES) {
        SendMessageA(list, LB_DELETESTRING, 0, 0);
        deleted = true;
    }
    int const index = int(SendMessageA(list, LOBBY_ODM_ADD_WIDE, 0, LPARAM(line)));
    if (color != -1 && index >= 0) SendMessageA(list, ODM_SETITEMCOLOR, WPARAM(index), LPARAM(color));
    int const rows = item_height == 0 ? 0 : (box.bottom - box.top) / item_height;
    // Only a list showing its last line follows the new one; one scrolled up stays.
    if (rows >= lines - top) SendMessageA(list, LB_SETTOPINDEX, WPARAM(deleted ? lines - 1 : lines), 0);
    if (lines >= LOBBY_MESSAGE_LINES) lines--;
    SendMessageA(list, ODM_SETPAINTDISABLED, WPARAM(painting), 0);
}

int Lobby_Text_Width(WCHAR const* text, int count) {
    if (BitFont::Instance == nullptr) return count * 8;
    WCHAR part[512];
    if (count > 511) count = 511;
    for (int i = 0; i < count; i++) part[i] = text[i];
    part[count] = 0;
    int w = 0, h = 0;
    BitFont::Instance->GetTextDimension(reinterpret_cast<unsigned short const*>(part), &w, &h, 0);
    return w;
}

void _DrawMessage(int color, WCHAR const* text, HWND list) {
    if (list == nullptr || text == nullptr) return;
    RECT box{};
    GetClientRect(list, &box);
    int const usable = (box.right - box.left) - (SendMessageA(list, ODM_HASSCROLLBAR, 0, 0) == 0 ? 18 : 1);
    int n = Text_Length(text);
    while (n > 0) {
        int length = n;
        for (int p = 0; p < n; p++) {
            if (text[p] != '\n') continue;
            length = p + 1;
            break;
        }
        int const w = Lobby_Text_Width(text, length);
        if (w < usable - 4) {
            _SetMessageString(list, text, length, color);
            text += length;
            while (*text == ' ') text++;
            n = Text_Length(text);
            continue;
        }
        // Too wide: back to the last blank before the cut (ten characters a step while more than
        // twice too wide), or a word broken where none is.
        bool const wide = w / 2 > usable;
        n = wide ? length - 11 : length - 1;
        while (n >= 1 && Is_Graphic(text[n])) n--;
        if (n <= 0) n = wide ? length - 20 : length - 1;
    }
}

HWND Lobby_Message_List(int id) {
    for (HWND dialog = WS_Top_Window(); dialog != nullptr; dialog = WS_Next_Lower_Dialog(dialog)) {
        HWND const list = GetDlgItem(dialog, id);
        if (list != nullptr) return list;
    }
    return nullptr;
}

void Lobby_Print_Into(int id, int color, WCHAR const* format, va_list args) {
    HWND const list = Lobby_Message_List(id);
    if (list == nullptr) return;
    static WCHAR shown[1024];
    std::memset(shown, 0, sizeof shown);
    if (Looks_Like_Label(format) && StringTable::Is_Initialized()) {
        WCHAR const* text = StringTable::LoadString(Wide_To_Narrow(format));
        // A table's text is another file's: it is a format only when its conversions are plain.
        if (Lobby_Label_Format_Safe(text, 2))
            tv2__vsnwprintf(shown, 1023, text, args);
        else
            tv2__snwprintf(shown, 1023, u"%s", text);
    } else {
        tv2__vsnwprintf(shown, 1023, format, args);
    }
    shown[1023] = 0;
    // The line in the log too, narrowed and with control characters shown as '?'.
    char logged[256];
    int k = 0;
    for (; k < 255 && shown[k] != 0; k++)
        logged[k] = shown[k] >= 0x20 && shown[k] < 0x7F ? char(shown[k]) : '?';
    logged[k] = 0;
    std::fprintf(stderr, "lobby: %s\n", logged);
    _DrawMessage(Lobby_Line_Color(color), shown, list);
}

void PMessagePrintf(int color, WCHAR const* format, ...) {
    if (format == nullptr) return;
    va_list args;
    va_start(args, format);
    Lobby_Print_Into(LOBBY_MESSAGE_LIST, color, format, args);
    va_end(args);
}

int Lobby_Line_Color(int color) {
    // A player's colour number (0..7) is shown in that player's colour; other values pass as given.
    if (color >= 0 && color < 8) {
        PlayerColor const& c = PlayerColorTable[color];
        return int(c.Red) | int(c.Green) << 8 | int(c.Blue) << 16;
    }
    return color;
}

void Send_Chat_Message(HWND dialog, int own_color, int sent_color) {
    HWND const input = GetDlgItem(dialog, LOBBY_CHAT_INPUT);
    if (input == nullptr) return;
    WCHAR text[GlobalPacketType::CHAT_CHARS + 1] = {};
    SendMessageA(input, ODM_GETTEXTW, GlobalPacketType::CHAT_CHARS, LPARAM(text));
    if (text[0] == 0) {
        // An edit the owner-draw layer does not keep answers only the plain text message.
        char narrow[GlobalPacketType::CHAT_CHARS + 1] = {};
        GetWindowTextA(input, narrow, int(sizeof narrow));
        for (int i = 0; i < GlobalPacketType::CHAT_CHARS && narrow[i] != 0; i++)
            text[i] = WCHAR((unsigned char)narrow[i]);
    }
    text[GlobalPacketType::CHAT_CHARS] = 0;
    SetDlgItemTextA(dialog, LOBBY_CHAT_INPUT, "");
    InvalidateRect(dialog, nullptr, FALSE);
    if (Text_Length(text) < 3) return;
    WCHAR handle[NodeNameType::NAME_LENGTH + 1];
    int i = 0;
    for (; i < NodeNameType::NAME_LENGTH && Session.Handle[i] != 0; i++)
        handle[i] = WCHAR((unsigned char)Session.Handle[i]);
    handle[i] = 0;
    PMessagePrintf(own_color, u"[%s] %s", handle, text);
    GlobalPacketType chat;
    chat.Put(GlobalPacketType::COMMAND, NET_CHAT);
    chat.Set_Name(Session.Handle);
    std::memcpy(chat.Bytes + GlobalPacketType::CHAT, text,
                sizeof(WCHAR) * (GlobalPacketType::CHAT_CHARS - 1));
    chat.Put(GlobalPacketType::CHAT_COLOR, sent_color);
    chat.Put(GlobalPacketType::CHAT_CRC, int(Compute_Name_CRC_W(Session.LobbyGameName)));
    if (JoinState == 2) {
        for (int k = 1; k < Session.LobbyPlayers.Count(); k++) {
            Send_Lobby_Packet(chat, true, &Session.LobbyPlayers[k]->Address);
            Call_Back();
        }
    } else {
        for (int k = 1; k < Session.ChatUsers.Count(); k++) {
            Send_Lobby_Packet(chat, true, &Session.ChatUsers[k]->Address);
            Call_Back();
        }
    }
}

namespace {

void Lobby_Add_Line(HWND list, WCHAR const* text) {
    SendMessageA(list, LOBBY_ODM_ADD_WIDE, 0, LPARAM(text));
}

// The label's text with the one name put in, or the bare text when it is not a plain format.
void Lobby_Format_Name(char const* label, WCHAR const* name, WCHAR* out, int room) {
    WCHAR const* text = StringTable::LoadString(label);
    if (Lobby_Label_Format_Safe(text, 1))
        tv2__snwprintf(out, size_t(room - 1), text, name);
    else
        tv2__snwprintf(out, size_t(room - 1), u"%s", text);
    out[room - 1] = 0;
}

// A lobby open anywhere in the dialog stack takes the users' drawing into its slot rows.
HWND Lobby_Of_Stack() {
    if (HWND const host = WS_Find_Dialog(LOBBY_HOST_DIALOG)) return host;
    return WS_Find_Dialog(LOBBY_GUEST_DIALOG);
}

} // namespace

void Draw_Game_List() {
    HWND const top = WS_Top_Window();
    HWND const list = top != nullptr ? GetDlgItem(top, LOBBY_GAMES_LIST) : nullptr;
    if (list == nullptr) return;
    int const first = int(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
    SendMessageA(list, ODM_SETPAINTDISABLED, 1, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    Lobby_Add_Line(list, StringTable::LoadString("TXT_LOBBY"));
    for (int i = 1; i < Session.GameList.Count(); i++) {
        GameEntryType const* game = Session.GameList[i];
        WCHAR name[NodeNameType::NAME_LENGTH + 1] = {};
        std::memcpy(name, game->Name, sizeof(WCHAR) * NodeNameType::NAME_LENGTH);
        WCHAR line[128];
        Lobby_Format_Name(game->Open ? "TXT_THATGUYS_GAME" : "TXT_THATGUYS_GAME_BRACKET", name, line, 128);
        Lobby_Add_Line(list, line);
    }
    SendMessageA(list, LB_SETCURSEL, WPARAM(CurGame), 0);
    SendMessageA(list, LB_SETTOPINDEX, WPARAM(first), 0);
    SendMessageA(list, ODM_SETPAINTDISABLED, 0, 0);
    InvalidateRect(list, nullptr, FALSE);
    UpdateWindow(list);
}

void Draw_Users_List(bool refresh_flag) {
    if (HWND const lobby = Lobby_Of_Stack()) {
        Refresh_Slot_Settings(lobby, refresh_flag);
        return;
    }
    HWND const top = WS_Top_Window();
    HWND const list = top != nullptr ? GetDlgItem(top, LOBBY_USERS_LIST) : nullptr;
    if (list == nullptr) return;
    int const first = int(SendMessageA(list, LB_GETTOPINDEX, 0, 0));
    SendMessageA(list, ODM_SETPAINTDISABLED, 1, 0);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    if (CurGame != 0) {
        for (int i = 0; i < Session.LobbyPlayers.Count(); i++) {
            WCHAR name[NodeNameType::NAME_LENGTH + 1] = {};
            std::memcpy(name, Session.LobbyPlayers[i]->Name, sizeof(WCHAR) * NodeNameType::NAME_LENGTH);
            int const row = int(SendMessageA(list, LOBBY_ODM_ADD_WIDE, 0, LPARAM(name)));
            if (row >= 0)
                SendMessageA(list, ODM_SETITEMCOLOR, WPARAM(row),
                             LPARAM(Lobby_Line_Color(Session.LobbyPlayers[i]->Get_Color())));
        }
    } else {
        WCHAR self[NodeNameType::NAME_LENGTH + 1] = {};
        for (int i = 0; i < NodeNameType::NAME_LENGTH && Session.Handle[i] != 0; i++)
            self[i] = WCHAR((unsigned char)Session.Handle[i]);
        Lobby_Add_Line(list, self);
        for (int i = 1; i < Session.ChatUsers.Count(); i++) {
            WCHAR name[NodeNameType::NAME_LENGTH + 1] = {};
            std::memcpy(name, Session.ChatUsers[i]->Name, sizeof(WCHAR) * NodeNameType::NAME_LENGTH);
            Lobby_Add_Line(list, name);
        }
    }
    SendMessageA(list, LB_SETTOPINDEX, WPARAM(first), 0);
    SendMessageA(list, ODM_SETPAINTDISABLED, 0, 0);
    InvalidateRect(list, nullptr, FALSE);
    UpdateWindow(list);
}
