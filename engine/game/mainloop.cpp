// One game frame and the end of a game: input, the frame record of recordings, the logic tick,
// the event exchange and the frame's pacing; the keyboard dispatch, the in-game message line and
// the network debug overlay.
#include "game/mainloop.h"

#include <windows.h>

#include <mmsystem.h>
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "display/bkmous.h"
#include "display/mouse.h"
#include "display/tactical.h"
#include "effects/worldfx.h"
#include "enhancements/enhance.h"
#include "files/hxfile.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/ime.h"
#include "frontend/msgloop.h"
#include "frontend/options.h"
#include "frontend/shell.h"
#include "frontend/winstub.h"
#include "gadgets/tooltip.h"
#include "game/init.h"
#include "game/logic.h"
#include "game/scenario.h"
#include "game/scenlife.h"
#include "game/helpers.h"
#include "game/vanquel.h"
#include "graphics/bsurface.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/pcx.h"
#include "graphics/scheme.h"
#include "graphics/textprint.h"
#include "graphics/videomode.h"
#include "houses/house.h"
#include "input/beacon.h"
#include "input/command.h"
#include "input/keyboard.h"
#include "input/planning.h"
#include "lobby/lobby.h"
#include "lobby/multiplayer.h"
#include "map/fog.h"
#include "net/ipx.h"
#include "net/nullmgr.h"
#include "net/ownertalk.h"
#include "net/transport.h"
#include "objects/object.h"
#include "objects/target.h"
#include "objects/tracker.h"
#include "online/online.h"
#include "originalglobals.h"
#include "rules/rules.h"
#include "save/saveload.h"
#include "session/queue.h"
#include "session/session.h"
#include "session/sync.h"
#include "sound/audio.h"
#include "winport/core/run_progress.h"
#if !TV2_EDITION_QM
#include "winport/native/debug_output.h"
#endif

// Main_Loop raises this once GameActive has been tested and lowers it again on every path out,
// including the held frame and the end-flag exit, so a new early return there must lower it too.
bool InMainLoop = false;
// Zero means no unlock is pending. Otherwise Main_Loop unlocks input once Frame has gone past this
// number and sets it back to zero.
int UnlockInputFrame = 0;
// The expansion's values are the executable's; until read they are the base edition's own.
int ScrollSpeed = 21;
float ScrollBoost = 2.5f;
#if TV2_EDITION_QM
TV2_ORIGINAL_GLOBAL(ScrollSpeed, 4, 0)
TV2_ORIGINAL_GLOBAL(ScrollBoost, 4, 0)
#endif
int ScrollKeys = 0;
// Read_Frame_Record lowers this while it selects a recorded group again and raises it afterwards.
bool AllowVoice = true;
bool drag_select_aborted = false;
int BlockingDialogDepth = 0;
bool Debug_MotionCapture = false;
// Who the chat line being typed is for: Message_Input stores 1 for Enter, 2 for Backspace and 3
// for the backslash. It returns to 0 when the line is finished or escaped, or when the send is
// refused.
int ChatTarget = 0;
// The network frame wait as first set for the frame, before Start_Frame_Timers lengthens it for
// lag. The debug overlay prints it beside the timer's current delay.
int LastNetFrameTimer = 0;
int SpareTicks = 0;
#if TV2_EDITION_QM
bool ScenarioClass::WasGameSaved = false;
#else
bool ScenarioSaveNameSet = false;
#endif

namespace {

// Bits of Session.RecordingFlag, tested separately with a mask.
constexpr unsigned RECORDING = 1;
constexpr unsigned PLAYING_BACK = 2;

// Key codes and flag bits of key events.
constexpr int KEY_RELEASE = 0x800;
// This mask covers bits 8 to 12 and so takes in KEY_RELEASE as well as the modifiers. KEY_MOUSE
// lies outside it and survives the masking.
constexpr int KEY_FLAGS = 0x1F00;
constexpr int KEY_MOUSE = 0x8000;
constexpr int KEY_BACKSPACE = 8;
constexpr int KEY_TAB = 9;
constexpr int KEY_ENTER = 13;
constexpr int KEY_ESCAPE = 27;
constexpr int KEY_LEFT = 37;
constexpr int KEY_UP = 38;
constexpr int KEY_RIGHT = 39;
constexpr int KEY_DOWN = 40;

// Scroll bits of ScrollKeys and the facings they scroll toward.
constexpr int SCROLL_NORTH = 1 << 0;
constexpr int SCROLL_SOUTH = 1 << 4;
constexpr int SCROLL_WEST = 1 << 8;
constexpr int SCROLL_EAST = 1 << 12;

// The largest motion capture, and the chat packet's and serial message's layouts.
constexpr int MAX_CAPTURE_FRAMES = 9000;
// Send_Chat fills the packet at fixed offsets: command at 0, name at 4, text at 48, colour at 272
// and the name's checksum at 276. The rest stays zero.
constexpr int CHAT_PACKET_SIZE = 455;
// Send_Serial_Message puts the command at 0, the name at 4, the colour in the single byte 24 and
// the text from byte 25 on.
constexpr int SERIAL_MESSAGE_SIZE = 250;

bool Single_Player() {
    return Session.Type == GAME_NORMAL || Session.Type == GAME_SKIRMISH;
}

// Gives the edition's own flag by reference, so callers can both test and set it without knowing
// which variable holds it.
bool& Mission_Saved() {
#if TV2_EDITION_QM
    return ScenarioClass::WasGameSaved;
#else
    return ScenarioSaveNameSet;
#endif
}

bool Any_End_Flag() {
    return PlayerWins || PlayerLoses || PlayerRestarts || PlayerAborts;
}

void Clear_End_Flags() {
    PlayerWins = PlayerLoses = PlayerRestarts = PlayerAborts = false;
}

// Held frames: the scenario waits, but the view stays live. True when this frame is held.
bool Held_Frame() {
#if TV2_EDITION_QM
    bool const holds = Single_Player();
#else
    bool const holds = Session.Type == GAME_NORMAL;
#endif
    if (!holds || Scen == nullptr) return false;
    // An expired timed hold is released before HoldCount is read. If the release brings the count
    // to zero, this same frame goes on as a normal one.
    if (Scen->IsTimedHold && Scen->HoldTimer.Value() == 0) {
        Scen->IsTimedHold = false;
        Release_Scenario();
    }
    if (Scen->HoldCount == 0) return false;
    // A held frame still pumps messages, draws the view and waits out its time in Sync_Delay.
    // Main_Loop then returns before the logic tick and before Frame is advanced.
    Windows_Message_Handler();
    Call_Back();
#if TV2_EDITION_QM
    ChronoScreenEffect::Update();
#endif
    if (TacticalMap != nullptr) TacticalMap->AI();
    Map.Render();
    Sync_Delay();
    return true;
}

void Keep_Music_Going() {
    if (!TacticalActive || !AudioDeviceAvailable()) return;
    // A queued song counts as music when nothing is playing yet, so a song is not queued again on
    // every frame until it starts.
    int const theme = Theme.Current != THEME_NONE ? Theme.Current : Theme.Pending;
    if (Options.InGameMusic && theme == THEME_NONE) {
        Theme.Queue_Song(-2);
    } else if (!Options.InGameMusic && theme != -3) {
        // The test against -3 above keeps the stop from being repeated on each frame while -3 is
        // the current or pending theme.
        Theme.Stop(true);
        Theme.Queue_Song(-3);
    }
}

void Read_Input() {
    int key = 0;
    int x = 0;
    int y = 0;
    Map.Input(key, x, y);
    Keyboard_Process(key);
    // The network overlay is drawn by the render, over the view (GScreenClass::Render).
    if (Session.Type == GAME_INTERNET && (Frame & 7) == 7) Ipx.Store_Stats();
    Update_Fogged_Objects();
    Map.Render();
}

void Mission_Start_Save() {
    if (Session.Type != GAME_NORMAL || Mission_Saved() || Scen == nullptr) return;
    // The flag goes up before the save is tried and the result of Save_Game is not looked at, so a
    // save that fails is not tried again on the next frame.
    Mission_Saved() = true;
    char name[ScenarioClass::NAME_LENGTH + 8];
    Autosave_Name(Scen->FileName, name, int(sizeof name));
    // The three extra characters hold the two brackets of the format and the terminator.
    WCHAR description[ScenarioClass::DESCRIPTION_LENGTH + 3];
    Format_One_String(description, int(sizeof description / sizeof description[0]), u"[%s]",
                      Scen->Description);
    Save_Game(name, description, false);
}

void Keyboard_Scroll() {
    int distance = ScrollSpeed;
    // The select keys are tested first, so with a force-attack key held as well the boost applies
    // and not the jump across the map.
    if (Keyboard != nullptr && (Keyboard->Down(static_cast<unsigned short>(Options.SelectKey1)) ||
                                Keyboard->Down(static_cast<unsigned short>(Options.SelectKey2)))) {
        // The product is cut to a whole number: 21 times 2.5 is 52.5, which scrolls by 52.
        distance = int(float(ScrollSpeed) * ScrollBoost);
    } else if (Keyboard != nullptr &&
               (Keyboard->Down(static_cast<unsigned short>(Options.ForceAttackKey1)) ||
                Keyboard->Down(static_cast<unsigned short>(Options.ForceAttackKey2)))) {
        // The longer side of the map at 256 units a cell makes one step span the whole map: 100 by
        // 80 cells gives 25600.
        int const cells = Map.MapSize.Width > Map.MapSize.Height ? Map.MapSize.Width : Map.MapSize.Height;
        distance = cells * 256;
    }
    struct Direction {
        int bit;
        int facing;
    };
    static Direction const order[] = {
        {SCROLL_WEST, 6}, {SCROLL_EAST, 2}, {SCROLL_NORTH, 0}, {SCROLL_SOUTH, 4}};
    for (Direction const& direction : order) {
        // Each held direction scrolls by itself, so up and right together make two calls, east
        // first and then north, and opposite keys are both carried out.
        if ((ScrollKeys & direction.bit) != 0) Map.Scroll_Map(direction.facing, distance, true);
    }
}

// The frame record's reads: what arrived, or false.
bool Read_Bytes(void* buffer, int size) {
    // A read that comes up short counts as a failure, though the buffer may already hold the bytes
    // that did arrive.
    return Session.RecordFile.Read(buffer, size) == size;
}

int Bytes_Left() {
    // Seeking by zero from the current place reports the position without moving it. A failed seek
    // or a position at the end gives 0 bytes left.
    int const at = Session.RecordFile.Seek(0, SEEK_CURRENT);
    int const size = Session.RecordFile.Size();
    return at >= 0 && size > at ? size - at : 0;
}

// The size must be at least 1, because the terminator is written whatever happens. Text that is
// too long is cut at size - 1 characters, and null text gives an empty string.
void Copy_Wide(WCHAR* out, int size, WCHAR const* text) {
    int i = 0;
    if (text != nullptr) {
        for (; i + 1 < size && text[i] != 0; i++) out[i] = text[i];
    }
    out[i] = 0;
}

void Append_Wide(WCHAR* out, int size, WCHAR const* text) {
    int at = 0;
    while (at < size && out[at] != 0) at++;
    // A buffer with no terminator within its size is left untouched. Past this test at least one
    // element remains, which is what Copy_Wide needs.
    if (at >= size) return;
    Copy_Wide(out + at, size - at, text);
}

int Wide_Length(WCHAR const* text) {
    int length = 0;
    while (text != nullptr && text[length] != 0) length++;
    return length;
}

// The player's name as wide text.
void Player_Name(WCHAR* out, int size) {
    int i = 0;
    // Going through unsigned char keeps bytes from 0x80 up from being sign-extended: 0xE9 becomes
    // 0x00E9 and not 0xFFE9. The second bound covers a name that fills Handle without a
    // terminator.
    for (; i + 1 < size && i < int(sizeof Session.Handle) && Session.Handle[i] != 0; i++)
        out[i] = static_cast<unsigned char>(Session.Handle[i]);
    out[i] = 0;
}

// Whether the local player is editing one of its beacons, which takes the chat line's text.
bool Player_Beacon_Selected() {
    return PlayerPtr != nullptr && BeaconManager.FindSelected(PlayerPtr->ID) != nullptr;
}

bool Starts_With(WCHAR const* text, WCHAR const* word) {
    // An empty word would otherwise match every text. A text shorter than the word is fine, since
    // its terminator differs from the word's character and ends the comparison.
    if (word == nullptr || word[0] == 0) return false;
    for (int i = 0; word[i] != 0; i++) {
        if (text[i] != word[i]) return false;
    }
    return true;
}

int Message_Timeout() {
    return Rule != nullptr ? int(900 * Rule->MessageDelay) : 0;
}

void Show_Notice(char const* label) {
    Session.Messages.Add_Message(nullptr, 0, StringTable::LoadString(label), 0, 22, Message_Timeout(), true);
}

// The page and reply display: the recipient and the message from the text after the command
// word; on a full line the edit line goes on addressed to the same recipient.
void Show_Page(WCHAR const* text, WCHAR const* command, bool reply, int result) {
    WCHAR const* rest = text + Wide_Length(command);
    while (*rest == u' ') rest++;
    // Room for eleven characters and the terminator.
    WCHAR recipient[12] = {};
    if (reply) {
        Copy_Wide(recipient, 12, LastPagerName);
    } else {
        int length = 0;
        while (rest[length] != 0 && rest[length] != u' ') {
            // Characters past the eleventh are dropped but still counted, so for a 14-letter name
            // the message is looked for after all 14 letters and not in the middle of the name.
            if (length < 11) recipient[length] = rest[length];
            length++;
        }
        rest += length;
    }
    while (*rest == u' ') rest++;
    if (recipient[0] == 0) {
        Show_Notice(reply ? "TXT_NAME_NOT_SPECIFIED" : "TXT_NO_NAME_SPECIFIED");
        return;
    }
    if (*rest == 0) {
        Show_Notice("TXT_CANT_SEND_BLANK_PAGE");
        return;
    }
    WCHAR player[24];
    Player_Name(player, 24);
    WCHAR label[64];
    Copy_Wide(label, 64, player);
    Append_Wide(label, 64, u" > ");
    Append_Wide(label, 64, recipient);
    int const scheme = Session.Color_Index_To_Scheme(Session.ColorIdx);
    Session.Messages.Add_Message(label, Session.ColorIdx, rest, scheme, 0x4046, Message_Timeout(), false);
    // A finished line is done once it has been shown. What follows opens a new edit line for the
    // rest of a line that overflowed.
    if (result != 4) return;
    WCHAR prompt[MessageListClass::EDIT_LENGTH + 1];
    Format_One_String(prompt, MessageListClass::EDIT_LENGTH + 1, StringTable::LoadString("TXT_FROM"), player);
    Session.Messages.Add_Edit(scheme, 0x4046, prompt, 0, -1);
    // The rest of the long message goes to the same recipient: the command follows the prompt.
    WCHAR* const typed = Session.Messages.Get_Edit_Buf();
    // The space left in EditBuf after the prompt. The subtraction holds only because Get_Edit_Buf
    // points into that same buffer: a start at element 10 leaves EDIT_LENGTH - 9 elements.
    int const room = MessageListClass::EDIT_LENGTH + 1 - int(typed - Session.Messages.EditBuf);
    Copy_Wide(typed, room, command);
    Append_Wide(typed, room, u" ");
    Append_Wide(typed, room, recipient);
}

void Send_Serial_Message(WCHAR const* text) {
    // The zero fill also supplies the terminators, since name and text are copied below without
    // theirs.
    unsigned char buffer[SERIAL_MESSAGE_SIZE] = {};
    unsigned const command = 104;
    std::memcpy(buffer, &command, sizeof command);
    std::memcpy(buffer + 4, Session.Handle, sizeof Session.Handle - 1);
    buffer[24] = static_cast<unsigned char>(Session.ColorIdx);
    // (250 - 25) / 2 - 1 gives 111 characters, which end at byte 247 and leave zeros behind them.
    // The text starts at an odd offset, hence the byte copy instead of storing wide characters
    // directly.
    int const room = (SERIAL_MESSAGE_SIZE - 25) / 2 - 1;
    int const length = Wide_Length(text) < room ? Wide_Length(text) : room;
    std::memcpy(buffer + 25, text, size_t(length) * sizeof(WCHAR));
    NullModem.Send_Message(buffer, SERIAL_MESSAGE_SIZE, 1);
    // The whole line is remembered here, not the part that fitted into the message.
    Copy_Wide(Session.LastMessage, MessageListClass::EDIT_LENGTH + 1, text);
}

void Send_Chat(WCHAR const* text) {
    unsigned char packet[CHAT_PACKET_SIZE] = {};
    unsigned const command = 12;
    std::memcpy(packet, &command, sizeof command);
    std::memcpy(packet + 4, Session.Handle, sizeof Session.Handle - 1);
    // The last byte of the name field is zero, so the name cannot run on into the text at 48.
    packet[47] = 0;
    // (272 - 48) / 2 - 1 gives 111 characters. They end at byte 270, and the two zero bytes before
    // the colour terminate the text.
    int const room = (272 - 48) / 2 - 1;
    int const length = Wide_Length(text) < room ? Wide_Length(text) : room;
    std::memcpy(packet + 48, text, size_t(length) * sizeof(WCHAR));
    int const color = Session.ColorIdx;
    std::memcpy(packet + 272, &color, sizeof color);
    WCHAR player[24];
    Player_Name(player, 24);
    // The checksum is taken over the widened name, not over the bytes stored at offset 4.
    unsigned const name_crc = Compute_Name_CRC_W(player);
    std::memcpy(packet + 276, &name_crc, sizeof name_crc);
    // A refused packet leaves a notice in place of the message: the line is neither echoed locally
    // nor kept as LastMessage, and the recipient choice is dropped.
    if (!Send_Chat_Packet(packet, ChatTarget)) {
        Show_Notice("TXT_OBSERVER_CANT_SEND");
        ChatTarget = 0;
        return;
    }
    int const scheme = Session.Color_Index_To_Scheme(color);
    Session.Messages.Add_Message(player, color, text, scheme, 0x4046, Message_Timeout(), false);
    Copy_Wide(Session.LastMessage, MessageListClass::EDIT_LENGTH + 1, text);
}

// The finished line (result 3) or the full line's first part (result 4) goes to its addressees.
void Send_Message_Line(int result) {
    MessageListClass& list = Session.Messages;
    WCHAR text[MessageListClass::EDIT_LENGTH + 1];
    // The text is copied out first because Show_Page may open a new edit line in the list's buffer
    // while it still works on this text.
    Copy_Wide(text, MessageListClass::EDIT_LENGTH + 1, result == 3 ? list.Get_Edit_Buf() : list.OverflowBuf);
    if (result == 4) list.OverflowBuf[0] = 0;

    bool const beacon = Player_Beacon_Selected();
    switch (Session.Type) {
    case GAME_MODEM:
    case GAME_NULL_MODEM:
        Send_Serial_Message(text);
        break;
    case GAME_IPX:
    case GAME_INTERNET:
        // With a beacon selected the line becomes that beacon's text and is not parsed as a
        // command or sent as chat.
        if (beacon) {
            BeaconManager.EditBeaconMessage(text, -1, -1, true);
            break;
        }
        if (Session.Type == GAME_INTERNET) {
            list.OverflowBuf[0] = 0;
            // The parsers are asked in turn: page, online command, reply. A result of 0 passes the
            // text on to the next and finally to chat, 1 from the page or reply parser also shows
            // the message, and other values end the handling here.
            int const page = Parse_Page_Command(text);
            if (page == 1) {
                Show_Page(text, StringTable::LoadString("TXT_PAGE_COMMAND"), false, result);
                break;
            }
            if (page != 0 || Parse_Online_Command(text) != 0) break;
            int const reply = Reply_To_Last_Pager(text);
            if (reply == 1) {
                WCHAR const* word = StringTable::LoadString("TXT_REPLY_COMMAND");
                // Show_Page skips as many characters as the command word has, so it must be given
                // the form that was actually typed, long or short.
                if (!Starts_With(text, word)) word = StringTable::LoadString("TXT_REPLY_COMMAND_SHORT");
                Show_Page(text, word, true, result);
                break;
            }
            if (reply != 0) break;
        }
        Send_Chat(text);
        break;
    default:
        return;
    }
    Map.Flag_To_Redraw(2);
    // After an overflow the target is kept, so the remainder of a long message goes to the same
    // players as its first part.
    if (result == 3) ChatTarget = 0;
}

void Beacon_Text(int key) {
    if ((key & ~KEY_FLAGS) == KEY_ESCAPE) {
        BeaconManager.EditBeaconMessage(nullptr, -1, -1, true);
        return;
    }
    WCHAR text[MessageListClass::EDIT_LENGTH + 1];
    // The preview is the edit line, then the text still being composed in the IME, then an
    // underscore as the cursor. On a full buffer the appended parts are cut.
    Copy_Wide(text, MessageListClass::EDIT_LENGTH + 1, Session.Messages.EditBuf);
    Append_Wide(text, MessageListClass::EDIT_LENGTH + 1, IMECompositionString);
    Append_Wide(text, MessageListClass::EDIT_LENGTH + 1, u"_");
    BeaconManager.EditBeaconMessage(text, -1, -1, false);
}

// ASCII text of the debug overlay as the wide text the printer takes.
void Print_Line(Surface* surface, int x, int y, int width, int height, ColorScheme* scheme,
                unsigned background, int flags, char const* text) {
    WCHAR wide[128];
    int i = 0;
    // At most 127 characters are taken, again through unsigned char so that high bytes are not
    // sign-extended.
    for (; i + 1 < 128 && text[i] != 0; i++) wide[i] = static_cast<unsigned char>(text[i]);
    wide[i] = 0;
    TRect<int> const rect{x, y, width, height};
    // The point is the rectangle's own: the printer adds the rectangle's corner to it.
    Point2D const point{0, 0};
    Fancy_Text_Print(wide, surface, &rect, &point, scheme, background, flags);
}

void Note(char const* text) {
#if TV2_EDITION_QM
    (void)text;
#else
    DebugString("%s", text);
#endif
}

} // namespace

// Replaces the first %s with the argument and turns %% into a single percent sign: "[%s]" with
// "Alpha" gives "[Alpha]". A second %s is copied as it stands. Null format or argument counts as
// empty.
void Format_One_String(WCHAR* out, int size, WCHAR const* format, WCHAR const* argument) {
    if (size <= 0) return;
    int at = 0;
    bool used = false;
    auto put = [&](WCHAR c) {
        // The last element is held back for the terminator, so output that is too long is cut
        // rather than written past the end.
        if (at + 1 < size) out[at++] = c;
    };
    for (int i = 0; format != nullptr && format[i] != 0; i++) {
        if (format[i] == u'%' && format[i + 1] == u'%') {
            put(u'%');
            i++;
        } else if (format[i] == u'%' && format[i + 1] == u's' && !used) {
            used = true;
            // The argument goes in character by character without being looked at, so percent
            // signs inside it stay as they are.
            for (int j = 0; argument != nullptr && argument[j] != 0; j++) put(argument[j]);
            i++;
        } else {
            put(format[i]);
        }
    }
    out[at] = 0;
}

void Autosave_Name(char const* scenario_file, char* name, int size) {
    if (size <= 0) return;
    char base[ScenarioClass::NAME_LENGTH + 1];
    // strncpy writes no terminator when the source fills the whole length, hence the explicit one
    // below.
    std::strncpy(base, scenario_file != nullptr ? scenario_file : "", ScenarioClass::NAME_LENGTH);
    base[ScenarioClass::NAME_LENGTH] = '\0';
    // The last dot is the one cut at: "a.b.map" becomes "a.b.sav". A null name gives just ".sav".
    char* const dot = std::strrchr(base, '.');
    if (dot != nullptr) *dot = '\0';
    std::snprintf(name, size_t(size), "%s.sav", base);
}

unsigned Frame_Record_Target_Word(ObjectClass const* object) {
    TargetClass const target(object);
    if (target.Kind == RTTI_NONE) return 0xFFFFFFFFu;
    // The kind takes the top eight bits and the value the lower 24: kind 2 with value 0x15 gives
    // 0x02000015. Read_Frame_Record splits the word the same way.
    return (unsigned(target.Kind) << 24) | (unsigned(target.Value) & 0xFFFFFFu);
}

unsigned Selection_Checksum() {
    // A sum does not depend on the order of selection, so the same objects picked in another order
    // compare as equal. Overflow simply wraps, as the type is unsigned.
    unsigned sum = 0;
    for (int i = 0; i < CurrentObject.Count(); i++) sum += Frame_Record_Target_Word(CurrentObject[i]);
    return sum;
}

// Appends the view position, the selection count, its checksum, one word per selected object and
// the two team values. Skip_Frame_Record and Read_Frame_Record read the same sequence, so a change
// of order or size here must be made in both.
void Write_Frame_Record() {
    // Without a tactical map a zero position is still written, which keeps the layout the same for
    // every frame.
    Point2D const view = TacticalMap != nullptr ? TacticalMap->Get_Tactical_Position() : Point2D{0, 0};
    int const position[2] = {view.X, view.Y};
    Session.RecordFile.Write(position, sizeof position);
    int const count = CurrentObject.Count();
    Session.RecordFile.Write(&count, sizeof count);
    unsigned const checksum = Selection_Checksum();
    Session.RecordFile.Write(&checksum, sizeof checksum);
    for (int i = 0; i < count; i++) {
        unsigned const word = Frame_Record_Target_Word(CurrentObject[i]);
        Session.RecordFile.Write(&word, sizeof word);
    }
    Session.RecordFile.Write(&TeamEvent, sizeof TeamEvent);
    Session.RecordFile.Write(&TeamNumber, sizeof TeamNumber);
    // Cleared once written, so that a team event stands in the record of one frame and not in the
    // following ones too.
    TeamEvent = 0;
    TeamNumber = 0;
}

// One frame's record read past, nothing of it applied; false when the recording ends inside it.
bool Skip_Frame_Record() {
    int position[2];
    int count = 0;
    unsigned checksum = 0;
    if (!Read_Bytes(position, sizeof position) || !Read_Bytes(&count, sizeof count) ||
        !Read_Bytes(&checksum, sizeof checksum))
        return false;
    // A count that is negative or larger than the remaining bytes can hold is rejected before the
    // loop. With 40 bytes left, for example, the limit is 10 words.
    if (count < 0 || count > Bytes_Left() / 4) return false;
    for (int i = 0; i < count; i++) {
        unsigned word = 0;
        if (!Read_Bytes(&word, sizeof word)) return false;
    }
    // Stands for TeamEvent and TeamNumber, which were written one after the other.
    int team[2];
    return Read_Bytes(team, sizeof team);
}

void Read_Frame_Record() {
    int position[2];
    if (Read_Bytes(position, sizeof position) && TacticalMap != nullptr)
        TacticalMap->Set_Tactical_Position(Point2D{position[0], position[1]});
    int count = 0;
    if (Read_Bytes(&count, sizeof count)) {
        unsigned const present = Selection_Checksum();
        unsigned recorded = 0;
        // The selection is rebuilt only when its checksum differs from the recorded one. If the
        // checksum cannot be read, the present selection stays.
        bool const differs = Read_Bytes(&recorded, sizeof recorded) && recorded != present;
        if (differs) Unselect_All();
        // A count larger than the file can hold reads what is there and no more.
        int const room = Bytes_Left() / 4;
        if (count > room) count = room;
        AllowVoice = true;
        for (int i = 0; i < count; i++) {
            // The words are read even when the selection already matches, because the file
            // position has to move on to the team values.
            unsigned word = 0;
            if (!Read_Bytes(&word, sizeof word)) break;
            // This is the mark Frame_Record_Target_Word writes for an object without a target, so
            // there is nothing to look up.
            if (word == 0xFFFFFFFFu) continue;
            xTargetClass target;
            target.Value = int(word & 0xFFFFFFu);
            target.Kind = static_cast<unsigned char>(word >> 24);
            ObjectClass* const object = target.As_Object();
            if (object != nullptr && object->IsAlive && differs) {
                object->Select();
                // Switched off after the first object has been selected, so a whole group does not
                // answer at once.
                AllowVoice = false;
            }
        }
        AllowVoice = true;
    }
    // These go straight into the globals that Write_Frame_Record saved them from. At the end of
    // the file a failed read is passed over.
    Read_Bytes(&TeamEvent, sizeof TeamEvent);
    Read_Bytes(&TeamNumber, sizeof TeamNumber);
    Map.Flag_To_Redraw(0);
    Map.Render();
}

void Start_Frame_Timers() {
    if (!Single_Player() && Session.CommProtocol == 2) {
        // Playback returns before NetFrameTimer is set, so neither the frame rate nor the lag
        // handling below applies to it.
        if ((Session.RecordingFlag & PLAYING_BACK) != 0) {
            FrameTimer = 0;
            return;
        }
        int const rate = Session.DesiredFrameRate;
        if (rate > 0) {
            // The same frame length in two units, sixtieths and thousandths of a second: a rate of
            // 30 gives 2 and 33. Division drops the fraction, so a rate above 60 gives a
            // FrameTimer of 0.
            FrameTimer = 60 / rate;
            NetFrameTimer = 1000 / rate;
        } else {
            FrameTimer = 2;
            NetFrameTimer = 33;
        }
        LastNetFrameTimer = NetFrameTimer.Value();
        if (Session.Type != GAME_INTERNET || Session.MaxAhead <= 30) return;
        int const connections = Ipx.Num_Connections();
        int lag = 0;
        // At most seven estimates are read, however many connections are reported, and the worst
        // of them decides.
        for (int i = 0; i < connections && i < 7; i++) {
            if (Session.LagEstimates[i] > lag) lag = Session.LagEstimates[i];
        }
        if (lag <= 0) return;
        int const ahead = Session.MaxAhead;
        // Every threshold reached adds 10 to the wait. With MaxAhead 40 the thresholds are 10, 20
        // and 30, so a lag of 25 passes two of them and adds 20.
        for (int threshold : {ahead / 4, ahead / 2, 3 * ahead / 4}) {
            if (lag >= threshold) NetFrameTimer = NetFrameTimer.Value() + 10;
        }
        return;
    }
    // In a campaign the speed is set back to 2 on every frame unless GameControlsShown is set,
    // which overrides whatever Options held.
    if (Session.Type == GAME_NORMAL && !GameControlsShown) Options.GameSpeed = 2;
    FrameTimer = Options.GameSpeed;
}

bool (*Waiting_Dialog_Frame)() = Main_Loop;

// Runs one frame and returns true when the caller should stop: the game is no longer active or an
// end flag has been raised. The flags are left standing for Main_Loop_End, which acts on them.
bool Main_Loop() {
    if (!GameActive) return true;
    InMainLoop = true;

    while (!GameInFocus) {
        // A game with other players cannot stop for a lost focus: it naps for 10 ms, pumps
        // messages once and goes on with the frame. A single-player game stays in this loop until
        // the focus returns.
        if (!Single_Player()) {
            Sleep(10);
            Windows_Message_Handler();
            break;
        }
        Sleep(500);
        Windows_Message_Handler();
    }

    // Taken after the focus wait, so the time spent in the background is not counted as processing
    // time.
    Session.FrameStartTime = timeGetTime();
    Keep_Music_Going();
    Start_Frame_Timers();

    if (Held_Frame()) {
        InMainLoop = false;
        return !GameActive;
    }

    bool const playing_back = (Session.RecordingFlag & PLAYING_BACK) != 0;
    if (!playing_back && SpecialDialog == 0 && GameInFocus) Read_Input();
    drag_select_aborted = false;
    // Written before the logic tick, at the same point where playback reads it, so that the view
    // and selection a tick starts from are the same in both.
    if ((Session.RecordingFlag & RECORDING) != 0) Write_Frame_Record();
    // A failed skip ends the playback; the frame itself goes on.
    if (playing_back && PlaybackResumeFrame >= 0) Skip_Played_Frames();
    if (playing_back) {
        // A played-back game reads no input, and the credits counter steps only there: it would show
        // 0 all game. It shows the money at once instead, silently, without the live counter's roll.
        Map.CreditsCounter.AI(true);
        Read_Frame_Record();
    }

    DisplayClass::Layer[LAYER_GROUND].Sort();
    // Saving ahead of Logic.AI puts the mission on disk as it stands before its first tick.
    Mission_Start_Save();
    Logic.AI();
    Keyboard_Scroll();
    Planning_Flush_Events();
    Session.Messages.Manage();

    // Unsigned subtraction gives the right span even when the millisecond clock wraps. The cap
    // below keeps a single long stall from dominating the sum.
    unsigned elapsed = timeGetTime() - Session.FrameStartTime;
    if (elapsed > 1000) elapsed = 1000;
    Session.ProcessTicks += int(elapsed);
    Session.ProcessFrames += 1;

    // The event exchange comes after the measurement, so time spent in it is not added to
    // ProcessTicks.
    Queue_AI();
    Planning_Flush_Events();
    Call_Back();

    // This exit skips the frame count, the pacing and the deferred deletion, so Frame still holds
    // the number of the frame that ended the game.
    if (Any_End_Flag()) {
        InMainLoop = false;
        return true;
    }

    Frame++;
    // The comparison is strict: with UnlockInputFrame at 100, input is unlocked when Frame reaches
    // 101.
    if (UnlockInputFrame != 0 && UnlockInputFrame < Frame) {
        Unlock_Scenario_Input();
        UnlockInputFrame = 0;
    }
    Sync_Delay();
    // Deferred objects go after the tick, the event exchange and the wait, since Sync_Delay may
    // itself read input and draw the map.
    Process_Deferred_Deletion();
    Planning_Update();
    InMainLoop = false;
    return !GameActive;
}

bool Main_Loop_End() {
    if (!Any_End_Flag()) return !GameActive;
#if !TV2_EDITION_QM
    RB_Note_Game_Over();
#endif
    // Raised for the whole ending and lowered at the bottom. No path returns in between, and a new
    // one would have to lower it.
    BlockingDialogDepth++;
    Lock_Scenario_Input();
    bool const ended = PlayerWins || PlayerLoses;
    if (ended && ToolTips != nullptr) ToolTips->Activate(false);

    auto statistics = [] {
        // Sent for internet games, and not again once GameStatisticsPacketSent is set.
        if (Session.Type != GAME_INTERNET || GameStatisticsPacketSent) return;
        if (Game::Network::Tournament != 0) Session.Tournament = 1;
        Register_Game_End_Time();
        Send_Statistics_Packet(false);
    };
    auto leave = [] {
#if TV2_EDITION_QM
        Session.Pause();
#else
        Session.Leave_Game();
#endif
    };

    if (PlayerWins || PlayerLoses) {
        // Read before Clear_End_Flags wipes it. When several flags are up a win goes before a
        // loss, then restart, then abort.
        bool const win = PlayerWins;
        statistics();
        // The flags must be down before another game runs, or Main_Loop would take its end-of-game
        // exit on the first full frame.
        Clear_End_Flags();
        Reload_Art_Set();
        leave();
        RB_Map_Zoom_End();
        // A campaign mode advances (or not) before the ending's screens ask it what follows.
        if ((Session.Type == GAME_IPX || Session.Type == GAME_INTERNET) && Session.GameMode != nullptr)
            Session.GameMode->OnGameEnd(win);
        if (win) {
            Do_Win();
        } else {
            Do_Lose();
        }
        Session.Resume();
        InMainLoop = false;
        if (ToolTips != nullptr) ToolTips->Activate(Options.ToolTips);
    } else if (PlayerRestarts) {
        Clear_End_Flags();
        leave();
#if TV2_EDITION_QM
        RB_Map_Zoom_End();
#endif
        Do_Restart();
        Session.Resume();
        InMainLoop = false;
    } else {
        Clear_End_Flags();
        Reload_Art_Set();
        leave();
#if TV2_EDITION_QM
        RB_Map_Zoom_End();
#endif
        Do_Abort();
        Session.Resume();
        InMainLoop = false;
        // Of the endings handled here, only an abort takes down the router connection, and only
        // after the session has been resumed.
        Disconnect_Gracefully();
    }
    BlockingDialogDepth--;
    return !GameActive;
}

bool Main_Loop_Flag() {
    return InMainLoop;
}

void Enter_Main_Loop() {
    InMainLoop = true;
}

void Leave_Main_Loop() {
    InMainLoop = false;
}

void RB_Note_Game_Over() {
    char const* reason = nullptr;
    if (PlayerWins) {
        reason = "player wins";
    } else if (PlayerLoses) {
        reason = "player loses";
    } else if (PlayerRestarts) {
        reason = "restart";
    } else if (PlayerAborts) {
        reason = "abort";
    } else {
        return;
    }
    static bool reported = false;
    char text[96];
    std::snprintf(text, sizeof text, "%s at frame %d", reason, rb_loop_frames);
    // The first ending in the process is reported as "game-over", all later ones as "game-over-2".
    tv2port_progress(reported ? "game-over-2" : "game-over", text);
    reported = true;
    std::fprintf(stderr, "game-over: %s\n", text);
}

void Disconnect_Gracefully() {
    Note("Disconnect_Gracefully\n");
    if (Session.Type != GAME_INTERNET || PacketTransport == nullptr || (Session.ViaPacketRouter & 1) == 0)
        return;
    if (PacketRouterConnection != nullptr) {
        OwnerTalk.Send_Shutdown();
        // An upper limit of 480 ticks, eight seconds at 60 a second, so a router that does not
        // answer cannot hold up the exit. Call_Back keeps running meanwhile, and a completed
        // shutdown ends the wait early.
        CDTimerClass<SystemTimerClass> const limit(480);
        while (limit.Value() > 0) {
            Call_Back();
            if (OwnerTalk.Wait_For_Router_Shutdown(10, false)) break;
        }
    }
    // Campaign modes have finished here, and the port message goes out for the others alone.
    if (Session.GameMode != nullptr && Session.GameMode->IsCampaign()) return;
    Send_Port_Unreachable();
}

void Motion_Capture() {
    // Minus one means the length of the sequence has not been worked out yet. The length, the
    // surfaces and the position last from call to call.
    static int frames = -1;
    static std::unique_ptr<BSurface*[]> captures;
    static int next = 0;
    if (!Debug_MotionCapture) return;
    if (frames < 0) {
        double const wanted = 900 * (Rule != nullptr ? Rule->MovieTime : 0.0);
        // The length is held between 1 and 9000 frames: a MovieTime of 0.5 gives 450, and 20 would
        // give 18000 and is cut to 9000.
        frames = wanted < 1 ? 1 : wanted > MAX_CAPTURE_FRAMES ? MAX_CAPTURE_FRAMES : int(wanted);
        // The trailing parentheses set all pointers to null, which is how a slot without a surface
        // is recognised below. If the allocation fails, capturing is switched off and the length
        // is forgotten, so the next start tries afresh.
        captures.reset(new (std::nothrow) BSurface*[size_t(frames)]());
        if (!captures) {
            Debug_MotionCapture = false;
            frames = -1;
            return;
        }
    }
    if (VisibleSurface == nullptr) return;
    RECT client{};
    GetClientRect(MainWindow, &client);
    POINT corner{client.left, client.top};
    ClientToScreen(MainWindow, &corner);
    int const width = client.right - client.left;
    int const height = client.bottom - client.top;
    if (width <= 0 || height <= 0) return;
    // A reference to the slot itself, so that a new surface is kept there. Later sequences reuse
    // it instead of allocating again.
    BSurface*& capture = captures[size_t(next)];
    if (capture == nullptr) capture = new (std::nothrow) BSurface(width, height, 2);
    if (capture == nullptr) return;
    TRect<int> const source{corner.x, corner.y, width, height};
    TRect<int> const whole{0, 0, width, height};
    capture->Blit_From(whole, *VisibleSurface, source, false, true);
    if (++next < frames) return;

    // The sequence is full: every frame goes to its file in the write folder, then it starts over.
    Debug_MotionCapture = false;
    for (int i = 0; i < frames; i++) {
        if (captures[size_t(i)] == nullptr) continue;
        char name[24];
        std::snprintf(name, sizeof name, "cap%04d.pcx", i);
        HXFileClass file(name);
        Write_PCX_File(file, *captures[size_t(i)], &GamePalette);
    }
    next = 0;
}

void Sync_Delay() {
    // It starts out expired, so the first call closes a count period at once and sets the timer to
    // 60 ticks.
    static CDTimerClass<SystemTimerClass> fps_timer(0);
    int const left = FrameTimer.Value();
    // A count for the debug pages only: it wraps as the Windows build's does rather than
    // overflowing (a timer read across a load can hold a long wait).
    SpareTicks = int(unsigned(SpareTicks) + unsigned(left));
    if (Single_Player()) {
        // The remaining ticks are passed to Sleep as milliseconds, which is far less than they
        // last: 3 ticks are about 50 ms but sleep for 3. The loop therefore closes in on the
        // deadline in short naps.
        if (FrameTimer.Value() > 0) {
            Wait_Blit();
            while (FrameTimer.Value() > 0) Sleep(unsigned(FrameTimer.Value()));
        }
    } else {
        while (NetFrameTimer.Value() > 0) {
            Call_Back();
            if (SpecialDialog == 0 && GameInFocus) {
#if TV2_EDITION_QM
                // An input and drawing pass is started only with more than 10 left on the timer,
                // because one begun later could run past the frame's end.
                bool const service = NetFrameTimer.Value() > 10;
#else
                bool const service = NetFrameTimer.Value() > 10 && RB_Wait_Pass_Due();
#endif
                if (service) {
                    // The key the view reads goes on to the keys' handling: a key read here and
                    // dropped would be lost to the player (every other character of a chat line).
                    int key = 0;
                    int x = 0;
                    int y = 0;
                    Map.Input(key, x, y);
                    Keyboard_Process(key);
                    if (TacticalMap != nullptr) TacticalMap->AI();
                    Map.Render();
                } else {
                    Sleep(0);
                }
                // The pass above may have used up the rest of the wait, and then the loop ends
                // without giving up another time slice.
                if (NetFrameTimer.Value() == 0) break;
            }
            Sleep(0);
        }
    }
    if (fps_timer.Value() == 0) {
        FPSCounter::CurrentFrameRate = FramesThisSecond;
        FramesThisSecond = 0;
        FPSCounter::TotalTimeElapsed++;
        FPSCounter::TotalFramesElapsed += FPSCounter::CurrentFrameRate;
        // A total that has gone negative has overflowed. Both totals start again together, since
        // frames and time from different spans would give a wrong average.
        if (FPSCounter::TotalFramesElapsed < 0) {
            FPSCounter::TotalFramesElapsed = 0;
            FPSCounter::TotalTimeElapsed = 0;
        }
        fps_timer = 60;
    }
}

namespace {

// The commands that still run while input is locked: category "Debug" in any case.
bool Is_Debug_Category(WCHAR const* category) {
    static char const debug[] = "debug";
    if (category == nullptr) return false;
    for (int i = 0;; i++) {
        // The terminator is compared like any other character, so "Debug" and "DEBUG" match but
        // "Debugging" does not.
        WCHAR c = category[i];
        if (c >= u'A' && c <= u'Z') c = WCHAR(c - u'A' + u'a');
        if (c != WCHAR(debug[i])) return false;
        if (c == 0) return true;
    }
}

} // namespace

void Keyboard_Process(int& key) {
    // The message line sees the key first and may zero it. A key used for typing then triggers no
    // command and does not scroll.
    Message_Input(key);
    if (key == 0) return;
    // For a key code of 0x0941, which is 0x41 with a modifier and the release bit, pressed is
    // 0x0141 and bare is 0x0041.
    int const pressed = key & ~KEY_RELEASE;
    int const bare = key & ~KEY_FLAGS;

    CommandClass const* command = nullptr;
    CommandClass const* const plain = HotkeyCommands.Is_Present(bare) ? HotkeyCommands[bare] : nullptr;
    // A key without modifiers is its own plain key: the first look-up has answered.
    if (bare == pressed || (plain != nullptr && plain->PreventCombinationOverride(pressed))) {
        command = plain;
    } else if (HotkeyCommands.Is_Present(pressed)) {
        command = HotkeyCommands[pressed];
    }
    if (command != nullptr && (!IgnoreInput || Is_Debug_Category(command->Get_Category()))) {
        // The key counts as used even when the command's extra condition refuses to run it.
        if (command->ExtraTriggerCondition(key)) command->Execute(key);
        if (command->DiscardKeyRepeats(key) && Keyboard != nullptr) {
            // Drops up to ten waiting copies of the same key and stops at the first different one,
            // so the order of other input is kept.
            for (int i = 0; i < 10 && Keyboard->Check() == key; i++) Keyboard->Get();
        }
        return;
    }

    // An arrow's press sets its scroll bit and its release clears it. The bits last between
    // frames, and Keyboard_Scroll moves the view for as long as they stand.
    bool const released = (key & KEY_RELEASE) != 0;
    auto scroll = [released](int bit) {
        if (released) {
            ScrollKeys &= ~bit;
        } else {
            ScrollKeys |= bit;
        }
    };
    switch (bare) {
    case KEY_TAB:
        Map.Zoom_Mode_Control();
        break;
    case KEY_ESCAPE:
        Queue_Options();
        break;
    case KEY_LEFT:
        scroll(SCROLL_WEST);
        break;
    case KEY_UP:
        scroll(SCROLL_NORTH);
        break;
    case KEY_RIGHT:
        scroll(SCROLL_EAST);
        break;
    case KEY_DOWN:
        scroll(SCROLL_SOUTH);
        break;
    default:
        break;
    }
}

void Message_Input(int& key) {
    MessageListClass& list = Session.Messages;
    // Text committed by the IME may arrive without a key, so it is fed in, one character at a
    // time, before the test for a zero key. Emptying the buffer keeps it from being entered twice.
    if (IMEResultString[0] != 0) {
        for (int i = 0; IMEResultString[i] != 0; i++) {
            int empty = 0;
            list.Input(empty, IMEResultString[i]);
        }
        IMEResultString[0] = 0;
    }
    if (key == 0) return;

    if (!Single_Player() && !list.IsEdit) {
        if ((key & KEY_MOUSE) != 0) return;
        unsigned short const typed =
            Keyboard != nullptr ? Keyboard->To_ASCII(static_cast<unsigned short>(key)) : 0;
        if (typed == KEY_BACKSPACE || typed == u'\\' || typed == KEY_ENTER) {
            bool const beacon = Player_Beacon_Selected();
            WCHAR prompt[MessageListClass::EDIT_LENGTH + 1];
            int width = -1;
            if (beacon) {
                Copy_Wide(prompt, MessageListClass::EDIT_LENGTH + 1,
                          StringTable::LoadString("TXT_BEACON_MESSAGE"));
                width = 10000;
            } else {
                WCHAR player[24];
                Player_Name(player, 24);
                Format_One_String(prompt, MessageListClass::EDIT_LENGTH + 1,
                                  StringTable::LoadString("TXT_FROM"), player);
                ChatTarget = typed == KEY_BACKSPACE ? 2 : typed == u'\\' ? 3 : 1;
            }
            // The key that opens the line is used up here, so it is neither typed into the line
            // nor handled as a command by Keyboard_Process.
            key = 0;
            list.Add_Edit(Session.Color_Index_To_Scheme(Session.ColorIdx), 0x4046, prompt, 0, width);
            if (beacon) {
                list.IsBeaconEdit = true;
                Session.MessageSending = false;
                BeaconManager.EditBeaconMessage(u"_", -1, -1, false);
            } else {
                Session.MessageSending = true;
            }
            Map.Flag_To_Redraw(0);
            IMEResultString[0] = 0;
        }
    }

    // Input takes the key by reference and may change it, while the Escape test and Beacon_Text
    // below need the original value.
    int const pressed = key;
    int const result = list.Input(key);
    if (Session.Type != GAME_NORMAL) {
        if (result == 1) {
            Map.Flag_To_Redraw(0);
        } else if (result == 2 && (pressed & ~KEY_FLAGS) == KEY_ESCAPE) {
            Map.Flag_To_Redraw(2);
            ChatTarget = 0;
        } else if (result == 2) {
            Map.Flag_To_Redraw(0);
        }
    }
    bool const beacon = Player_Beacon_Selected();
    if (result == 4 || result == 2 || (beacon && result == 1 && pressed != 0) || IMEComposing != 0)
        Beacon_Text(pressed);
    if (result == 3 || result == 4) {
        if (Single_Player()) {
            // There is nobody to send to in a single-player game, so the overflow is emptied and
            // does not linger.
            if (result == 4) list.OverflowBuf[0] = 0;
            return;
        }
        Send_Message_Line(result);
    }
}

void Draw_Multiplayer_Debug(bool) {
    // Minus one means there is no time to show. Other values are thousandths, so 1500 prints as
    // 1.50, and this happens before the session test, whatever the game type.
    if (DebugTime != -1) {
        char text[32];
        std::snprintf(text, sizeof text, "%.2f", double(unsigned(DebugTime)) / 1000.0);
        Print_Line(CompositeSurface, 100, 0, 500, 15, nullptr, 31, 6, text);
    }
    // The range test relies on GAME_IPX and GAME_INTERNET being ordered in the enumeration, with
    // the types in between counted as network games.
    if (!Session.MultiplayerDebugPage || Session.Type < GAME_IPX || Session.Type > GAME_INTERNET) return;
    // The cursor is hidden while the overlay is drawn and shown again at the end. A return added
    // in between would leave it hidden.
    if (MouseCursor != nullptr) MouseCursor->Hide_Mouse();
    if (CompositeSurface != nullptr) CompositeSurface->Fill_Rect(TRect<int>{0, 300, 639, 230}, 0);
    char lines[9][48];
    std::snprintf(lines[0], sizeof lines[0], "Frame : %d", Frame);
    std::snprintf(lines[1], sizeof lines[1], "FPS : %d", FPSCounter::CurrentFrameRate);
    std::snprintf(lines[2], sizeof lines[2], "MaxAhead : %d", Session.MaxAhead);
    // Ticks of a sixtieth of a second turned into milliseconds: 6 ticks give 100. Multiplying
    // first keeps the fraction that dividing first would lose.
    std::snprintf(lines[3], sizeof lines[3], "Resp Time : %d ms", Ipx.Response_Time() * 1000 / 60);
    std::snprintf(lines[4], sizeof lines[4], "Req fps : %d", Session.DesiredFrameRate);
    // The players' processing times and the router's response come with the session's players.
    std::snprintf(lines[5], sizeof lines[5], "Process : %d", 0);
    std::snprintf(lines[6], sizeof lines[6], "Rout resp: %d", 0);
    std::snprintf(lines[7], sizeof lines[7], "NFT : %d", NetFrameTimer.Delay);
    std::snprintf(lines[8], sizeof lines[8], "LNFT : %d", LastNetFrameTimer);
    // In the grey of the manager's own lines: without a scheme the text would be drawn black on
    // the black band.
    ColorScheme* const grey = Fetch_Scheme_By_Name("Grey", 53);
    // Nine rows ten pixels apart, from 302 to 382, all inside the black band that starts at 300
    // and is 230 high.
    for (int i = 0; i < 9; i++) Print_Line(CompositeSurface, 0, 302 + 10 * i, 639, 10, grey, 0, 25, lines[i]);
    Ipx.Multiplayer_Debug_Print();
    if (MouseCursor != nullptr) MouseCursor->Show_Mouse();
}
