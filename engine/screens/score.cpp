// The animated score screen of a single-player mission: its panels unfold over a movie's last
// frame, the losses are compared in bars and the nine best results are kept in the hall of fame.
// Its text is drawn with shape fonts of three shades and animated by small timed objects.
#include "screens/score.h"

#include <windows.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "display/bkmous.h"
#include "files/callback.h"
#include "files/hxfile.h"
#include "files/shpref.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "frontend/msgloop.h"
#include "frontend/shelldlg.h"
#include "frontend/winstub.h"
#include "game/init.h"
#include "game/scenario.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/palette.h"
#include "graphics/shape.h"
#include "graphics/videomode.h"
#include "houses/house.h"
#include "houses/house_credits.h"
#include "houses/houstype.h"
#include "input/keyboard.h"
#include "movies/movie.h"
#include "net/nullmgr.h"
#include "session/session.h"
#include "sound/audio.h"
#include "sound/theme.h"
#include "winport/native/debug_output.h"

// Plays the score screen from start to end and keeps the hall of fame file. Presentation runs the
// panels in order, and each text or logo is a timed object that Call_Back_Delay updates once a
// pass before Draw shows the result. Three surfaces of the same layout carry the picture:
// Background holds the finished panels, AlternateSurface adds the settled text, and HiddenSurface
// is the frame being built. Erasing therefore means copying a rectangle back from one of the first
// two. Objects borrow their text, fonts and shapes, so they must be cleared before any of those
// are freed.
int score_font_count = 0;
ScoreTextSound text_sounds[3] = {};
// Cleared at the start of every animation pass and set by each text object that is updated in it,
// so after a pass it tells whether text was still being printed.
bool StillUpdating = false;

namespace {

char const* const HALL_OF_FAME_FILE = "HALLFAME.DAT";
constexpr int AREA_WIDTH = 640, AREA_HEIGHT = 400;
// Each character from 33 to 127 has three consecutive frames, one per shade, starting at (c - 33)
// * 3. 'A' is 65, so its frames are 96, 97 and 98. The space has no frames and takes a fixed
// width.
constexpr int FIRST_GLYPH = 33, LAST_GLYPH = 127, SPACE_WIDTH = 8;
constexpr int NAME_FIELD = 90;
constexpr int CURSOR_WIDTH = 11, CURSOR_TICKS = 5;
constexpr int PACKET_SIZE = 250, KEEP_ALIVE_TICKS = 40, KEEP_ALIVE_COMMAND = 106;

// A file read whole into a block of its own; a shape file is checked against its size.
std::vector<unsigned char> Read_Whole(char const* name, bool shape) {
    std::vector<unsigned char> bytes;
    HXFileClass file(name);
    // Every failure, from a missing file to a shape that does not validate, comes back as an empty
    // vector, so callers need to test nothing but the size.
    if (!file.Is_Available()) return bytes;
    int const size = file.Size();
    if (size <= 0) return bytes;
    bytes.assign(size_t(size), 0);
    int const got = file.Read(bytes.data(), size);
    // A short read shrinks the block to the bytes that arrived, so the validation below and the
    // size checks of callers see the real length.
    bytes.resize(size_t(got > 0 ? got : 0));
    if (shape && !bytes.empty() && !Validate_Shape_Data(bytes.data(), bytes.size(), name)) bytes.clear();
    return bytes;
}

// The result points into the vector's own storage and is good only while that vector lives
// unchanged. Null stands for a block too short for a header or one without frames.
ShapeSet const* As_Shape(std::vector<unsigned char> const& bytes) {
    if (bytes.size() < SHPStruct::HEADER_SIZE) return nullptr;
    auto const* shape = reinterpret_cast<ShapeSet const*>(bytes.data());
    return shape->Frames > 0 ? shape : nullptr;
}

int Frames_Of(void const* shape) {
    return shape != nullptr ? static_cast<ShapeSet const*>(shape)->Frames : 0;
}

// The same rectangle is used on both surfaces, so they must share one coordinate system. A missing
// surface or an invalid rectangle turns the call into a no-op.
void Copy_Rect(Surface* to, Surface* from, TRect<int> const& rect) {
    if (to == nullptr || from == nullptr || !rect.Is_Valid()) return;
    to->Blit_From(rect, *from, rect, false, true);
}

// The caller owns the result and frees it with delete[].
unsigned short* Widen(char const* text) {
    size_t const length = std::strlen(text);
    auto* wide = new unsigned short[length + 1];
    // Going through unsigned char stops sign extension: byte 0xE9 becomes 0x00E9, not 0xFFE9. The
    // loop runs to length inclusive and so copies the terminator too.
    for (size_t i = 0; i <= length; ++i) wide[i] = static_cast<unsigned char>(text[i]);
    return wide;
}

// Null text yields an empty string, so the caller always gets a buffer to free with delete[].
unsigned short* Copy_Wide(WCHAR const* text) {
    size_t length = 0;
    if (text != nullptr)
        while (text[length] != 0) ++length;
    auto* wide = new unsigned short[length + 1];
    for (size_t i = 0; i < length; ++i) wide[i] = static_cast<unsigned short>(text[i]);
    wide[length] = 0;
    return wide;
}

int32_t Read_Int(unsigned char const* at) {
    // Built byte by byte, lowest first, so the stored order does not depend on the machine. The
    // bytes are widened to unsigned before shifting, which keeps the top one out of the sign bit
    // of an int.
    return int32_t(uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24);
}

// The inverse of Read_Int: 300 is stored as 2C 01 00 00.
void Write_Int(unsigned char* at, int32_t value) {
    uint32_t const v = uint32_t(value);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}

// The active objects a house owns, as the edition counts them.
int Active_Total(HouseClass const& house) {
    int total = 0;
    // Relies on the four active counters lying next to each other from COUNTER_ACTIVE on.
    for (int kind = 0; kind < 4; ++kind) {
#if TV2_EDITION_QM
        total += house.Counters[HouseClass::COUNTER_ACTIVE + kind].Sum;
#else
        total += house.Counters[HouseClass::COUNTER_ACTIVE + kind].Total();
#endif
    }
    return total;
}

// An alliance declared by one house alone does not count; a house does count as its own ally.
bool Two_Way_Ally(HouseClass const* house, HouseClass const* other) {
    return other == house || (house->Is_Ally(other) && other->Is_Ally(house));
}

bool Same_Name(char const* a, char const* b) {
    for (; *a != 0 && *b != 0; ++a, ++b)
        if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
            return false;
    // The loop ends at the first terminator of either string, so this holds only when both ended
    // together: "type" matches "Type", but not "Types".
    return *a == *b;
}

WCHAR const* Label(char const* name) {
    return StringTable::LoadString(name);
}

} // namespace

// The cursor's state lives outside the class and carries over between calls of Animate_Cursor,
// which needs the last x to erase the line it drew there.
int CursorLastX = 0;
bool CursorOn = false;
CDTimerClass<SystemTimerClass> CursorTimer;

// ---------------------------------------------------------------------------------------------
// Fonts

ScoreFontClass::ScoreFontClass() : Width(0), Height(0), Shape(nullptr), OwnsShape(false), Drawer(nullptr) {
    Load_Sounds();
    ++score_font_count;
}

// A shape passed in here stays the caller's. Only Load_Shape sets OwnsShape, and with it the duty
// to free the data.
ScoreFontClass::ScoreFontClass(int width, int height, void const* shape, ConvertClass* drawer)
    : Width(width), Height(height), Shape(shape), OwnsShape(false), Drawer(drawer) {
    Load_Sounds();
    ++score_font_count;
}

ScoreFontClass::~ScoreFontClass() {
    // The block was allocated as an array of unsigned char in Load_Shape, so it is cast back to
    // that type before delete[].
    if (OwnsShape) delete[] static_cast<unsigned char const*>(Shape);
    --score_font_count;
}

// The typing sounds are never played, so none is loaded.
void ScoreFontClass::Load_Sounds() {}

void ScoreFontClass::Load_Shape(char const* name) {
    std::vector<unsigned char> const bytes = Read_Whole(name, true);
    // On failure Shape keeps its value. For the two fonts below that is null, which leaves a
    // working font that measures 0 for each character and draws nothing.
    if (As_Shape(bytes) == nullptr) return;
    // The vector dies with this call, so the font needs a heap copy of its own.
    auto* copy = new unsigned char[bytes.size()];
    std::memcpy(copy, bytes.data(), bytes.size());
    Shape = copy;
    OwnsShape = true;
}

int ScoreFontClass::Char_Width(unsigned short character) const {
    int const c = character & 0xFF;
    if (Shape == nullptr) return 0;
    if (c == ' ') return SPACE_WIDTH;
    if (c < FIRST_GLYPH || c > LAST_GLYPH) return 0;
    // The width is taken from the third frame of the character's trio whatever shade is drawn, so
    // letters do not shift while they brighten. For 'A' that is (65 - 33) * 3 + 2 = 98.
    int const frame = (c - FIRST_GLYPH) * 3 + 2;
    auto const* shape = static_cast<ShapeSet const*>(Shape);
    if (frame >= shape->Frames) return 0;
    return shape->GetFrameBounds(frame).Width;
}

int ScoreFontClass::String_Width(unsigned short const* text) const {
    int width = 0;
    if (text == nullptr) return 0;
    // One pixel of gap follows every character, the last included. Print_String and
    // ScorePrintClass::Update advance by the same amount, so centring and erasing agree with what
    // is drawn. Two spaces measure 18.
    for (; *text != 0; ++text) width += Char_Width(*text) + 1;
    return width;
}

void ScoreFontClass::Print_Char(Surface& surface, unsigned short character, int x, int y, int shade, bool) {
    int const c = character & 0xFF;
    if (c < FIRST_GLYPH || c > LAST_GLYPH || Shape == nullptr || Drawer == nullptr) return;
    auto const* shape = static_cast<ShapeSet const*>(Shape);
    int const base = (c - FIRST_GLYPH) * 3;
    // All three shades must exist, even if the one asked for does, because the bounds below come
    // from the third.
    if (base + 2 >= shape->Frames || shade < 0 || shade > 2) return;
    TRect<int> const bounds = shape->GetFrameBounds(base + 2);
    // Taking off the frame's own left offset puts the visible edge of the glyph at x. The vertical
    // offset is left alone, so glyphs keep their height relative to each other.
    Draw_Shape(surface, *Drawer, shape, base + shade, Point2D{x - bounds.X, y}, surface.Get_Rect(),
               ShapeFlags_Type(0x400));
}

void ScoreFontClass::Print_String(Surface& surface, unsigned short const* text, int x, int y, int shade) {
    if (text == nullptr) return;
    for (; *text != 0; ++text) {
        if ((*text & 0xFF) != ' ') Print_Char(surface, *text, x, y, shade, false);
        x += Char_Width(*text) + 1;
    }
}

// The width of 11 is a nominal cell that Input_Name uses to test for room; real advances come from
// the glyphs. The height sizes the rectangles that are erased behind text.
ScoreFullFontClass::ScoreFullFontClass(ConvertClass* drawer) : ScoreFontClass(11, 21, nullptr, drawer) {
    Load_Shape("FULLFNT3.SHP");
}

ScoreBigFontClass::ScoreBigFontClass(ConvertClass* drawer) : ScoreFontClass(20, 35, nullptr, drawer) {
    Load_Shape("BIGFONT.SHP");
}

// ---------------------------------------------------------------------------------------------
// Animated pieces

ScoreAnimClass::ScoreAnimClass(int x, int y, void const* data) : X(x), Y(y), Timer(0), Data(data) {}

// Stop and Start freeze and resume the object's countdown. Pause_Out_Of_Focus uses the pair so
// that animations go on from where they stood.
void ScoreAnimClass::Stop() {
    if (Timer.Is_Active()) Timer.Stop();
}

void ScoreAnimClass::Start() {
    if (!Timer.Is_Active()) Timer.Start();
}

// Loops through its stages without end: Update never returns true, so the object stays until
// Clear_Objects deletes it. The shape and the drawer are borrowed.
ScoreTimeClass::ScoreTimeClass(int x, int y, void const* shape, int stage_count, int delay,
                               ConvertClass* drawer)
    : ScoreAnimClass(x, y, shape), Stage(0), StageCount(stage_count), Delay(delay), Drawer(drawer) {}

bool ScoreTimeClass::Update(Surface*) {
    if (Timer > 0) return false;
    Timer = Delay;
    // The stage advances before drawing, so the first picture shown is stage 1 and stage 0 comes
    // after the wrap.
    if (++Stage >= StageCount) Stage = 0;
    // Stages beyond the shape's last frame still take their time but draw nothing, which leaves
    // the previous picture standing.
    if (Data == nullptr || Drawer == nullptr || Stage >= Frames_Of(Data)) return false;
    auto const* shape = static_cast<ShapeSet const*>(Data);
    // Both surfaces get the frame. If AlternateSurface kept an older one, erasing text over this
    // area would bring that old frame back.
    for (Surface* target : {static_cast<Surface*>(HiddenSurface), static_cast<Surface*>(AlternateSurface)}) {
        if (target != nullptr)
            Draw_Shape(*target, *Drawer, shape, Stage, Point2D{X, Y}, target->Get_Rect(), ShapeFlags_Type(0));
    }
    return false;
}

// Neither text nor font is copied. ScoreClass keeps the text in Texts, and it must outlive this
// object.
ScorePrintClass::ScorePrintClass(unsigned short const* text, int x, int y, ScoreFontClass* font, bool steady)
    : ScoreAnimClass(x, y, text), Stage(0), SettleCount(0), Steady(steady), Font(font) {}

bool ScorePrintClass::Update(Surface*) {
    // Set before the timer test, so a text that is merely waiting for its next step still counts
    // as printing.
    StillUpdating = true;
    if (Timer > 0) return false;
    Timer = 2;
    auto const* text = static_cast<unsigned short const*>(Data);
    int length = 0;
    while (text != nullptr && text[length] != 0) ++length;
    // Finished once every letter has been drawn at full shade and the end was reached three times.
    // "AB" draws at stages 0 to 4: the end is first met at stage 2, and the call at stage 5
    // returns true.
    if (Stage > length && SettleCount > 2) return true;
    if (!Steady && HiddenSurface != nullptr && AlternateSurface != nullptr) {
        // The whole text area is put back before each step, because a letter is redrawn in a new
        // shade. Letters already at full shade are on AlternateSurface and so survive. The left
        // edge is clamped at 0 for text near the border.
        TRect<int> const area{std::max(X - 8, 0), Y, Font->String_Width(text) + 10, Font->Height};
        Copy_Rect(HiddenSurface, AlternateSurface, area);
    }
    int pen = X;
    for (int i = 0; i <= Stage; ++i) {
        if (text == nullptr || text[i] == 0) {
            ++SettleCount;
            break;
        }
        // The newest letter starts at shade 0 and gains one per step up to 2. At stage 3 the first
        // four letters have shades 2, 2, 1 and 0. Steady text skips the fade.
        int const shade = Steady ? 2 : std::min(Stage - i, 2);
        if (HiddenSurface != nullptr) Font->Print_Char(*HiddenSurface, text[i], pen, Y, shade, false);
        // Only the final shade goes to AlternateSurface, which makes the letter part of what later
        // erasing restores.
        if (shade == 2 && AlternateSurface != nullptr)
            Font->Print_Char(*AlternateSurface, text[i], pen, Y, 2, false);
        pen += Font->Char_Width(text[i]) + 1;
    }
    ++Stage;
    return false;
}

// Name stays null when there is no audio device, so readers must test it.
SfxEntry::SfxEntry(char const* name) : Name(nullptr) {
    if (name != nullptr && AudioDeviceAvailable()) {
        Name = new char[std::strlen(name) + 1];
        std::strcpy(Name, name);
    }
}

SfxEntry::~SfxEntry() {
    delete[] Name;
}

// ---------------------------------------------------------------------------------------------
// The hall of fame

void Hall_Of_Fame_Decode(unsigned char const* data, size_t size,
                         HallOfFameEntry (&table)[HALL_OF_FAME_ROWS]) {
    // Starting from zeroes means that missing or truncated data leaves empty rows instead of
    // random ones.
    std::memset(table, 0, sizeof(table));
    if (data == nullptr) return;
    size = std::min(size, size_t(HALL_OF_FAME_SIZE));
    for (int row = 0; row < HALL_OF_FAME_ROWS; ++row) {
        size_t const at = size_t(row) * HallOfFameEntry::RECORD_SIZE;
        if (at >= size) break;
        size_t const name = std::min(size - at, size_t(HallOfFameEntry::NAME_SIZE));
        std::memcpy(table[row].Name, data + at, name);
        // Ends the name even if the stored field was filled to its last byte.
        table[row].Name[HallOfFameEntry::NAME_SIZE - 1] = 0;
        int32_t* const fields[3] = {&table[row].Score, &table[row].Scenario, &table[row].Side};
        for (int f = 0; f < 3; ++f) {
            size_t const field = at + HallOfFameEntry::NAME_SIZE + 4 * size_t(f);
            // A field is read only if all four of its bytes are present; one that was cut off
            // keeps its 0.
            if (field + 4 <= size) *fields[f] = Read_Int(data + field);
        }
    }
}

void Hall_Of_Fame_Encode(HallOfFameEntry const (&table)[HALL_OF_FAME_ROWS],
                         unsigned char (&data)[HALL_OF_FAME_SIZE]) {
    std::memset(data, 0, sizeof(data));
    for (int row = 0; row < HALL_OF_FAME_ROWS; ++row) {
        unsigned char* const at = data + row * HallOfFameEntry::RECORD_SIZE;
        // Copies up to the terminator only. Whatever lies behind it in memory stays out of the
        // file, and the cleared buffer supplies the padding and the final zero.
        size_t const name = strnlen(table[row].Name, HallOfFameEntry::NAME_SIZE - 1);
        std::memcpy(at, table[row].Name, name);
        // These fixed offsets have to agree with the ones Hall_Of_Fame_Decode derives from
        // NAME_SIZE; a change to the record must be made in both.
        Write_Int(at + 104, table[row].Score);
        Write_Int(at + 108, table[row].Scenario);
        Write_Int(at + 112, table[row].Side);
    }
}

// A file that is absent, cannot be opened or fails to read counts as zero bytes and gives an empty
// table, not an error.
void Hall_Of_Fame_Read(HallOfFameEntry (&table)[HALL_OF_FAME_ROWS]) {
    unsigned char data[HALL_OF_FAME_SIZE] = {};
    int got = 0;
    HXFileClass file(HALL_OF_FAME_FILE);
    if (file.Is_Available() && file.Open(READ)) {
        got = file.Read(data, HALL_OF_FAME_SIZE);
        file.Close();
    }
    Hall_Of_Fame_Decode(data, size_t(got > 0 ? got : 0), table);
}

// Writes a temporary file beside the real one and then moves it into place, so a failure on the
// way leaves the old table as it was. Returns false after reporting the reason on stderr.
bool Hall_Of_Fame_Write(HallOfFameEntry const (&table)[HALL_OF_FAME_ROWS]) {
    unsigned char data[HALL_OF_FAME_SIZE];
    Hall_Of_Fame_Encode(table, data);
    char const* const temporary = "HALLFAME.DAT.NEW";
    char const* failure = nullptr;
    // A stale temporary file from an interrupted write goes first, so the new one is created afresh.
    DeleteFileA(temporary);
    HANDLE const handle =
        CreateFileA(temporary, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        failure = "the temporary file could not be created";
    } else {
        DWORD written = 0;
        // The write counts only if every byte was accepted and flushed; otherwise the move could
        // replace a good table with a partial one.
        bool const whole = WriteFile(handle, data, HALL_OF_FAME_SIZE, &written, nullptr) != FALSE &&
                           written == DWORD(HALL_OF_FAME_SIZE) && FlushFileBuffers(handle) != FALSE;
        // Must come before the move: the handle was opened without sharing and would block the
        // rename.
        CloseHandle(handle);
        if (!whole) {
            failure = "the table could not be written whole";
        } else if (!MoveFileExA(temporary, HALL_OF_FAME_FILE,
                                MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
            failure = "the new file could not replace the old one";
        }
        if (failure != nullptr) DeleteFileA(temporary);
    }
    if (failure == nullptr) return true;
    std::fprintf(stderr, "scores: could not write HALLFAME.DAT: %s\n", failure);
    return false;
}

// Equal scores go below the ones already there.
int Hall_Of_Fame_Row(HallOfFameEntry const (&table)[HALL_OF_FAME_ROWS], int efficiency) {
    // Empty rows hold a score of 0, so any positive result beats them, while 0 itself earns no
    // place. With scores 90, 70, 70, 0 a result of 70 gets row 3. The row count as the answer
    // means no place.
    if (efficiency <= 0) return HALL_OF_FAME_ROWS;
    for (int row = 0; row < HALL_OF_FAME_ROWS; ++row)
        if (table[row].Score < efficiency) return row;
    return HALL_OF_FAME_ROWS;
}

void Hall_Of_Fame_Insert(HallOfFameEntry (&table)[HALL_OF_FAME_ROWS], int row, int score, int scenario,
                         int side) {
    // Presentation passes the row on unchecked, so the "no place" value has to leave the table
    // untouched.
    if (row < 0 || row >= HALL_OF_FAME_ROWS) return;
    // Runs from the bottom up so that each row is copied before it is overwritten. The last row
    // drops out.
    for (int i = HALL_OF_FAME_ROWS - 1; i > row; --i) table[i] = table[i - 1];
    // Clears the name that the shift left behind; Input_Name fills it in later.
    std::memset(&table[row], 0, sizeof(table[row]));
    table[row].Score = score;
    table[row].Scenario = scenario;
    table[row].Side = side;
}

// The mean of two shares in percent, rounded down. With 30 objects remaining and 10 lost the first
// is 0.75; with 5000 credits from 6000 harvested and 4000 initial the second is 0.5; the result is
// 62.5, returned as 62. A share whose total is below 1 counts as 0, and nothing caps the result at
// 100.
unsigned Score_Efficiency(int remaining, int lost, int money, int harvested, int initial) {
    float build = 0.0f, economy = 0.0f;
    int const forces = remaining + lost;
    if (forces >= 1) build = float(remaining) / float(forces);
    int const income = harvested + initial;
    if (income >= 1) economy = float(money) / float(income);
    float const efficiency = (build + economy) / 2.0f * 100.0f;
    // A negative float must not be converted to unsigned, as the result is undefined, so negative
    // values become 0.
    return efficiency > 0.0f ? unsigned(efficiency) : 0u;
}

Point2D Score_Origin(int width, int height) {
    // Centres the 640 by 400 area: a surface of 1024 by 768 gives 192, 184.
    return Point2D{(width - AREA_WIDTH) / 2, (height - AREA_HEIGHT) / 2};
}

// ---------------------------------------------------------------------------------------------
// The screen

ScoreClass::ScoreClass()
    : XOffset(0), YOffset(0), Background(nullptr), FullFont(nullptr), BigFont(nullptr), ShapeDrawer(nullptr),
      CursorColour(0) {
    if (HiddenSurface != nullptr) {
        Point2D const origin = Score_Origin(HiddenSurface->Get_Width(), HiddenSurface->Get_Height());
        XOffset = origin.X;
        YOffset = origin.Y;
    }
}

ScoreClass::~ScoreClass() {
    // Objects go before the fonts and drawers they point to. Presentation sets the pointers it has
    // freed to null, so deleting them again here does nothing.
    Clear_Objects();
    for (int i = 0; i < SoundCues.Count(); ++i) delete SoundCues[i];
    SoundCues.Clear();
    delete FullFont;
    delete BigFont;
    delete ShapeDrawer;
    delete Background;
}

void ScoreClass::Clear_Objects() {
    for (int i = 0; i < Objects.Count(); ++i) delete Objects[i];
    Objects.Clear();
    // Texts are freed after the print objects that refer to them. The data of the other objects is
    // not freed here because they do not own it.
    for (int i = 0; i < Texts.Count(); ++i) delete[] Texts[i];
    Texts.Clear();
}

// Blocks until the game has focus again. Messages must be handled inside the loop, or the window
// could not be told that it was activated. The objects' timers stand still meanwhile.
void ScoreClass::Pause_Out_Of_Focus() {
    if (GameInFocus) return;
    for (int i = 0; i < Objects.Count(); ++i) Objects[i]->Stop();
    while (!GameInFocus) {
        Sleep(500);
        Windows_Message_Handler();
    }
    for (int i = 0; i < Objects.Count(); ++i) Objects[i]->Start();
}

// The heartbeat of the screen. Each pass updates the objects, shows the frame and then waits for
// at least one timer tick while callbacks and window messages are served. Anything that must keep
// moving relies on waits going through here. Values below 1 count as 1.
void ScoreClass::Call_Back_Delay(int frames) {
    if (frames < 1) frames = 1;
    for (int n = 0; n < frames; ++n) {
        Animate_Score_Objs();
        Draw();
        TTimerClass<SystemTimerClass> step;
        do {
            Call_Back();
            Windows_Message_Handler();
            if (!GameInFocus) {
                // The step timer stops as well, so time spent in the background does not count
                // towards the frame.
                step.Stop();
                Pause_Out_Of_Focus();
                step.Start();
            }
            Sleep(0);
        } while (step < 1);
    }
}

void ScoreClass::Timing() {
    Pause_Out_Of_Focus();
}

void ScoreClass::DoSound(char const* name, int) {
    if (name == nullptr || !AudioDeviceAvailable()) return;
    for (int i = 0; i < SoundCues.Count(); ++i)
        if (SoundCues[i]->Name != nullptr && Same_Name(SoundCues[i]->Name, name)) return;
}

void ScoreClass::Animate_Score_Objs() {
    StillUpdating = false;
    // The surfaces' contents were lost, so the frame is rebuilt from AlternateSurface. Text still
    // fading in is missing from that copy and reappears with its next step.
    if (SurfacesRestored) {
        SurfacesRestored = false;
        if (HiddenSurface != nullptr) HiddenSurface->Fill(0);
        if (HiddenSurface != nullptr && AlternateSurface != nullptr)
            HiddenSurface->Blit_From(*AlternateSurface, false, true);
    }
    for (int i = 0; i < Objects.Count(); ++i) {
        // True means finished: the object is freed and leaves the list, which is the sign Print
        // waits for.
        if (Objects[i]->Update(Background)) {
            delete Objects[i];
            Objects.Delete_Index(i);
        }
    }
}

void ScoreClass::Draw() {
    if (HiddenSurface == nullptr || VisibleSurface == nullptr) return;
    RECT client{};
    POINT corner{0, 0};
    // Moves the target by the window's position on the desktop, since the visible surface is
    // addressed in screen coordinates. Without a window the shift stays 0.
    if (MainWindow != nullptr && GetClientRect(MainWindow, &client)) ClientToScreen(MainWindow, &corner);
    TRect<int> const area{XOffset, YOffset, AREA_WIDTH, AREA_HEIGHT};
    // The mouse is drawn into the frame just for the copy and taken out right after. Otherwise it
    // would end up in the panels that are later copied from HiddenSurface.
    if (MouseCursor != nullptr) MouseCursor->Draw_Mouse(HiddenSurface, false);
    VisibleSurface->Blit_From(area + Point2D{int(corner.x), int(corner.y)}, *HiddenSurface, area, false,
                              true);
    if (MouseCursor != nullptr) MouseCursor->Erase_Mouse(HiddenSurface, false);
}

#if !TV2_EDITION_QM
bool ScoreClass::Alloc_Object(ScoreAnimClass* object) {
    return Objects.Add(object);
}

bool ScoreClass::Score_Object_Not_Present(ScoreAnimClass const* object) const {
    for (int i = 0; i < Objects.Count(); ++i)
        if (Objects[i] == object) return false;
    return true;
}
#endif

// Copies the text, so the caller may free or reuse its buffer at once. The copy stays in Texts
// until Clear_Objects, longer than the object needs it. With waited set, the call runs the whole
// screen until this text is finished.
void ScoreClass::Print(unsigned short const* text, int x, int y, ScoreFontClass* font, bool waited) {
    unsigned short* const copy = Copy_Wide(reinterpret_cast<WCHAR const*>(text));
    Texts.Add(copy);
    auto* object = new ScorePrintClass(copy, x, y, font, false);
    if (!Objects.Add(object)) {
        delete object;
        return;
    }
    if (!waited) return;
    for (;;) {
        bool present = false;
        // Compares addresses without following them, since the object may already have been
        // deleted by the pass before.
        for (int i = 0; i < Objects.Count(); ++i) present |= Objects[i] == object;
        if (!present) return;
        Call_Back_Delay(1);
    }
}

void ScoreClass::Wait_For_Printing() {
    // StillUpdating describes the last pass only, so one pass has to run before it can be trusted
    // to include newly added text.
    do {
        Call_Back_Delay(1);
    } while (StillUpdating);
}

// Remaining and lost objects are summed over the house and its mutual allies, whereas the money
// figures are those of the house alone.
unsigned ScoreClass::Do_Calc(HouseClass const* house) {
    if (house == nullptr) return 0;
    int remaining = 0, lost = 0;
    for (int i = 0; i < Houses.Count(); ++i) {
        HouseClass const* other = Houses[i];
        if (other == nullptr || !Two_Way_Ally(house, other)) continue;
        remaining += Active_Total(*other);
        lost += other->UnitsLost + other->BuildingsLost;
    }
    int const money = house->Available_Money();
    int const harvested = House_Harvested_Credits(*house);
    int const initial = House_Initial_Credits(*house);
    unsigned const efficiency = Score_Efficiency(remaining, lost, money, harvested, initial);
#if !TV2_EDITION_QM
    int const forces = remaining + lost;
    int const income = harvested + initial;
    DebugString("Remaining: %ld, Total: %ld\n", long(remaining), long(forces));
    DebugString("BuildEconomy = %f\n", double(forces >= 1 ? float(remaining) / float(forces) : 0.0f));
    DebugString("Money: %ld, Harvested: %ld, Initial: %ld\n", long(money), long(harvested), long(initial));
    DebugString("MoneyEconomy = %f\n", double(income >= 1 ? float(money) / float(income) : 0.0f));
    DebugString("Efficiency: %ld\n", long(efficiency));
#endif
    return efficiency;
}

TRect<int> ScoreClass::Count_Up_Print(Surface* surface, char const* format, int value, int limit, int x,
                                      int y) {
    char narrow[32];
    std::snprintf(narrow, sizeof narrow, format, std::min(value, limit));
    unsigned short* const text = Widen(narrow);
    // y is the bottom edge of the number, which lets Do_Graph stand it on top of a bar. The
    // returned rectangle is what the caller must restore before printing the next value.
    int const top = y - FullFont->Height;
    TRect<int> const rect{x, top, FullFont->String_Width(text), FullFont->Height};
    if (surface != nullptr) FullFont->Print_String(*surface, text, x, top, 2);
    delete[] text;
    return rect;
}

void ScoreClass::Show_Credits() {
    int const money = PlayerPtr != nullptr ? PlayerPtr->Available_Money() : 0;
    char narrow[16];
    int const n = std::snprintf(narrow, sizeof narrow, "%d", money);
    unsigned short* const text = Widen(narrow);
    // Right-aligned by count, at 12 pixels a character, which is the font's nominal 11 plus the
    // gap. "5000" starts at 590 - 48 = 542.
    Print(text, XOffset + 590 - 12 * n, YOffset + 214, FullFont, true);
    delete[] text;
}

void ScoreClass::Print_Minutes(long seconds) {
    // 359999 seconds is 99:59:59, the largest time that keeps two digits for the hours. 3725 gives
    // 01:02:05.
    seconds = std::clamp(seconds, 0L, 359999L);
    char narrow[64];
    std::snprintf(narrow, sizeof narrow, "%02ld:%02ld:%02ld", seconds / 3600, seconds / 60 % 60,
                  seconds % 60);
    unsigned short* const text = Widen(narrow);
    Print(text, XOffset + 542 - BigFont->String_Width(text) / 2, YOffset + 322, BigFont, true);
    delete[] text;
}

void ScoreClass::Do_Graphs() {
    int our_buildings = 0, our_units = 0, their_buildings = 0, their_units = 0;
    for (int i = 0; i < Houses.Count(); ++i) {
        HouseClass const* house = Houses[i];
        if (house == nullptr) continue;
        // Every house that is not a mutual ally counts on the other side, neutral ones included.
        // Without a player all losses land there.
        bool const ours = PlayerPtr != nullptr && Two_Way_Ally(PlayerPtr, house);
        (ours ? our_buildings : their_buildings) += house->BuildingsLost;
        (ours ? our_units : their_units) += house->UnitsLost;
#if !TV2_EDITION_QM
        DebugString("Stats: %s - UnitsLost %ld, BuildingsLost %ld\n",
                    house->Class != nullptr ? house->Class->ID_Name() : "", long(house->UnitsLost),
                    long(house->BuildingsLost));
        DebugString("AllyUnits %ld, AllyBuildings %ld, EnemyUnits %ld, EnemyBldgs %ld\n", long(our_units),
                    long(our_buildings), long(their_units), long(their_buildings));
#endif
    }
    // Side 0 keeps the left-hand bars, so for a player of another side the two totals swap places.
    bool const left = PlayerPtr == nullptr || PlayerPtr->Class == nullptr || PlayerPtr->Class->Side == 0;
    if (left) {
        Do_Graph(our_buildings, their_buildings, 227);
        Do_Graph(our_units, their_units, 283);
    } else {
        Do_Graph(their_buildings, our_buildings, 227);
        Do_Graph(their_units, our_units, 283);
    }
}

// Draws a pair of bars, 132 pixels apart, that grow upwards from a common base with a running
// number on top. x is relative to the screen area.
void ScoreClass::Do_Graph(int a, int b, int x) {
    int const base = YOffset + 244;
    struct Bar {
        int x, value, height;
        RGBClass colour;
        TRect<int> number;
    } bars[2] = {{XOffset + x, a, 0, RGBClass(253, 181, 28), {}},
                 {XOffset + x + 132, b, 0, RGBClass(250, 28, 28), {}}};
    // At least 1, so that two empty totals do not divide by zero.
    int const m = std::max({a, b, 1});
    // Below 20 each loss is 5 pixels high, so 7 gives 35. From 20 on, the larger total fills 140
    // pixels and the other follows in proportion: 50 and 20 become 140 and 56.
    for (Bar& bar : bars) bar.height = m < 20 ? bar.value * 5 : bar.value * 140 / m;
    for (Bar& bar : bars) {
        if (bar.height <= 0 || Background == nullptr) continue;
        int const top = base - bar.height;
        // The complete bar is painted on Background first, as three translucent strips with a
        // denser middle, 15 pixels wide in all. The loop below then only uncovers it, so the
        // blending is applied once and not again at each step.
        Background->Fill_Rect_Trans(TRect<int>{bar.x, top, 4, bar.height}, bar.colour, 25);
        Background->Fill_Rect_Trans(TRect<int>{bar.x + 4, top, 7, bar.height}, bar.colour, 50);
        Background->Fill_Rect_Trans(TRect<int>{bar.x + 11, top, 4, bar.height}, bar.colour, 25);
    }
    int const tallest = std::max(bars[0].height, bars[1].height);
    int const s = std::max(tallest, 1);
    for (int i = 1; i <= tallest; i += 2) {
        for (Bar& bar : bars) {
            // Removes the previous number before the bar is copied; the other way round, restoring
            // this area could cut into the bar.
            Copy_Rect(HiddenSurface, AlternateSurface, bar.number);
            int shown = bar.value, row = base - bar.height;
            if (i <= bar.height) {
                Copy_Rect(HiddenSurface, Background, TRect<int>{bar.x, base - i, 15, i});
                // The number climbs with the bar: for 50 losses and a height of 140, step 70 shows
                // 25. The 64-bit product cannot overflow for large totals.
                shown = std::min(int(int64_t(bar.value) * i / s), bar.value);
                row = base - i;
            }
            bar.number = Count_Up_Print(HiddenSurface, "%d", shown, shown, bar.x, row);
        }
        DoSound("BarGraph", 0);
        Call_Back_Delay(1);
    }
    // The loop moves in steps of 2 and may stop one row short, so the full height and exact value
    // are drawn here. Bars and numbers also go to AlternateSurface, which makes them part of the
    // settled picture. With no losses at all, just the zeros at the base are printed.
    for (Bar& bar : bars) {
        Copy_Rect(HiddenSurface, AlternateSurface, bar.number);
        if (bar.height > 0)
            Copy_Rect(AlternateSurface, Background, TRect<int>{bar.x, base - bar.height, 15, bar.height});
        bar.number = Count_Up_Print(HiddenSurface, "%d", bar.value, bar.value, bar.x, base - bar.height);
        Count_Up_Print(AlternateSurface, "%d", bar.value, bar.value, bar.x, base - bar.height);
    }
    Call_Back_Delay(20);
}

void ScoreClass::Animate_Cursor(int x, int y) {
    if (x != CursorLastX) {
        // The line at the old place is replaced from AlternateSurface, which also has the settled
        // letters.
        Copy_Rect(HiddenSurface, AlternateSurface, TRect<int>{CursorLastX, y + 14, CURSOR_WIDTH, 1});
        CursorLastX = x;
    }
    if (CursorOn) {
        if (HiddenSurface != nullptr)
            HiddenSurface->Draw_Line(Point2D{x, y + 14}, Point2D{x + CURSOR_WIDTH - 1, y + 14},
                                     int(CursorColour));
    } else {
        Copy_Rect(HiddenSurface, Background, TRect<int>{x, y + 14, CURSOR_WIDTH, 1});
    }
    // The state flips after drawing, so a change shows with the next call.
    if (CursorTimer <= 0) {
        CursorOn = !CursorOn;
        CursorTimer = CURSOR_TICKS;
    }
}

// Edits the name in place and returns on Enter. c is the pen position on the screen and p the
// index of the next character; both move together, and the string is terminated after each key.
void ScoreClass::Input_Name(char* name, int x, int y) {
    int c = x, p = 0;
    unsigned short glyph[2] = {0, 0};
    for (;;) {
        Pause_Out_Of_Focus();
        // Stays -1 without a key press, which matches none of the tests below, so the cursor still
        // blinks while nobody types.
        int k = -1;
        if (Keyboard != nullptr && Keyboard->Check() != 0) {
            k = Keyboard->To_ASCII(Keyboard->Get()) & 0xFF;
            Call_Back();
            // With the pen at the end of the field, keys still queued are thrown away.
            if (c >= x + NAME_FIELD) Keyboard->Clear();
            if (k == 8) {
                if (p > 0) {
                    --p;
                    int const width = FullFont->Char_Width(static_cast<unsigned char>(name[p]));
                    // Steps back by the glyph's width plus its gap, the same amount that typing it
                    // had added.
                    c -= width + 1;
                    TRect<int> const gap{c, y + 1, width + 1, 16};
                    // Both surfaces are cleaned from Background. A letter left on AlternateSurface
                    // would come back whenever that area is restored.
                    Copy_Rect(HiddenSurface, Background, gap);
                    Copy_Rect(AlternateSurface, Background, gap);
                    name[p] = 0;
                    DoSound("Back", 0);
                }
            } else if (k >= 32 && c + FullFont->Width <= x + NAME_FIELD) {
                int const width = FullFont->Char_Width(static_cast<unsigned short>(k));
                if (c + 1 + width >= x + 84) {
                    TRect<int> const gap{c, y + 1,
                                         FullFont->Char_Width(static_cast<unsigned char>(name[p])) + 1, 16};
                    Copy_Rect(HiddenSurface, Background, gap);
                    Copy_Rect(AlternateSurface, Background, gap);
                }
                name[p] = char(k);
                name[p + 1] = 0;
                glyph[0] = static_cast<unsigned short>(k);
                // Not waited for, so typing goes on while the letter fades in. Print copies the
                // text, which lets glyph be reused for the next key.
                Print(glyph, c, y, FullFont, false);
                DoSound("Type", 0);
                if (c < x + 87) {
                    c += 1 + width;
                    ++p;
                }
            }
        }
        Animate_Cursor(c, y);
        Call_Back_Delay(1);
        // Tested last, so that the frame in which Enter arrives is still drawn.
        if (k == 13) return;
    }
}

void ScoreClass::Cycle_Wait_Click(bool) {
    // The keep-alive traffic below applies to games over a modem or null modem; for other sessions
    // the lambda returns at once.
    bool const serial = Session.Type == GAME_MODEM || Session.Type == GAME_NULL_MODEM;
    int last_keep_alive = int(TickCount);
    auto keep_alive = [&]() {
        if (!serial) return;
        if (int(TickCount) - last_keep_alive > KEEP_ALIVE_TICKS) {
            unsigned char packet[PACKET_SIZE] = {};
            Write_Int(packet, KEEP_ALIVE_COMMAND);
            packet[24] = static_cast<unsigned char>(Session.SerialPlayerID);
            Write_Int(packet + 154, NullModem.Response_Time());
            NullModem.Send_Message(packet, PACKET_SIZE, 0);
            last_keep_alive = int(TickCount);
        }
        // Incoming messages are fetched and dropped, which empties the queue while the link is
        // still being serviced.
        unsigned char received[PACKET_SIZE];
        int length = 0;
        NullModem.Get_Message(received, &length);
        NullModem.Service();
    };
    if (Keyboard != nullptr) Keyboard->Clear();
    // Keys pressed during the first 20 frames are discarded, so one left over from the previous
    // panels does not dismiss the screen unseen.
    for (int frame = 0; frame < 20; ++frame) {
        keep_alive();
        Call_Back_Delay(1);
        if (Keyboard != nullptr) Keyboard->Clear();
    }
    for (;;) {
        keep_alive();
        Call_Back_Delay(1);
        // Without a keyboard there is nothing to wait for, and the loop ends after one frame.
        if (Keyboard == nullptr || Keyboard->Check() != 0) break;
    }
    if (Keyboard != nullptr) Keyboard->Clear();
}

// Builds everything the screen needs, plays the panels in a fixed order and takes it all down
// again. Each section unfolds its panel before printing on it, because unfolding copies its area
// into the surfaces that erasing restores from. Without the two surfaces it returns before
// anything has been changed.
void ScoreClass::Presentation() {
    if (HiddenSurface == nullptr || AlternateSurface == nullptr) return;
    Point2D const origin = Score_Origin(HiddenSurface->Get_Width(), HiddenSurface->Get_Height());
    XOffset = origin.X;
    YOffset = origin.Y;
    int const x0 = XOffset, y0 = YOffset;
    if (MouseCursor != nullptr) MouseCursor->Hide_Mouse();
    if (Keyboard != nullptr) Keyboard->Clear();
    Theme.Stop(false);
    Theme.Play_Song(Theme.From_Name("SCORE"));

    {
        std::vector<unsigned char> const palette = Read_Whole("SIDEFNT3.PAL", false);
        if (palette.size() >= size_t(PaletteClass::PALETTE_SIZE)) {
            unsigned char scaled[PaletteClass::PALETTE_SIZE];
            for (int i = 0; i < PaletteClass::PALETTE_SIZE; ++i)
                scaled[i] = static_cast<unsigned char>(palette[size_t(i)] * 4);
            HXPalette = PaletteClass(scaled);
            CursorColour = DSurface::Pack(scaled[68 * 3], scaled[68 * 3 + 1], scaled[68 * 3 + 2]);
        }
    }
    // Kept in a local and shared by both fonts, which do not own it, so it is deleted at the end
    // after them.
    ConvertClass* const font_drawer = new ConvertClass(HXPalette, HXPalette, *VisibleSurface, 1, false);
    // As large as HiddenSurface, because Copy_Rect uses one set of coordinates for both.
    Background = new DSurface(HiddenSurface->Get_Width(), HiddenSurface->Get_Height(), true);
    Background->Fill(0);
    Load_Title_Screen("SCORE.PCX", Background, HXPalette);

    char const* const shape_names[] = {"BEST01.SHP", "BEST02.SHP", "LOGO01.SHP", "EFIC01.SHP",
                                       "TIME01.SHP", "CASU01.SHP", "CASU02.SHP", "CURR01.SHP"};
    // The objects and panels point into these blocks, so they have to stay until the objects are
    // cleared at the end.
    std::vector<unsigned char> shapes[8];
    for (int i = 0; i < 8; ++i) {
        shapes[i] = Read_Whole(shape_names[i], true);
        if (i == 1 || i == 5) Call_Back();
    }
    auto shape = [&](int i) { return As_Shape(shapes[i]); };
    // The order must match shape_names, as these values index shapes.
    enum { BEST01, BEST02, LOGO01, EFIC01, TIME01, CASU01, CASU02, CURR01 };

    for (int i = 0; i < SoundCues.Count(); ++i) delete SoundCues[i];
    SoundCues.Clear();
    for (char const* cue : {"Wipe", "Emblem", "BestBox", "Efficiency", "BarGraph", "Type", "Back"})
        SoundCues.Add(new SfxEntry(cue));

    FullFont = new ScoreFullFontClass(font_drawer);
    BigFont = new ScoreBigFontClass(font_drawer);
    Call_Back();
    Clear_Objects();
    if (Keyboard != nullptr) Keyboard->Clear();

    DoSound("Wipe", 0);
    Play_Movie("SCORE.VQA", THEME_NONE, false, false, true, false);
    // Both working surfaces start from the finished title picture, which replaces what the movie
    // left.
    HiddenSurface->Blit_From(*Background, false, true);
    AlternateSurface->Blit_From(*Background, false, true);

    ShapeDrawer = new ConvertClass(HXPalette, HXPalette, *VisibleSurface, 1, false);
    if (shape(LOGO01) != nullptr)
        Objects.Add(new ScoreTimeClass(x0 + 7, y0 + 6, shape(LOGO01), 60, 3, ShapeDrawer));

    // Plays ten frames of the given panels together, then copies the bake rectangle into
    // Background and AlternateSurface. The rectangle has to cover the panels, or later erasing
    // would bring back the picture from before them. Panels that failed to load are skipped.
    auto unfold = [&](std::initializer_list<std::pair<ShapeSet const*, Point2D>> panels, TRect<int> bake) {
        for (int frame = 0; frame < 10; ++frame) {
            for (auto const& [panel, at] : panels) {
                if (panel != nullptr && frame < panel->Frames)
                    Draw_Shape(*HiddenSurface, *ShapeDrawer, panel, frame, at, HiddenSurface->Get_Rect(),
                               ShapeFlags_Type(0));
            }
            Call_Back_Delay(4);
        }
        Copy_Rect(Background, HiddenSurface, bake);
        Copy_Rect(AlternateSurface, HiddenSurface, bake);
    };
    // The buffer can be freed right after the call because Print keeps a copy. Centring uses the
    // measured width, not the nominal cell.
    auto centred = [&](char const* label, int cx, int y, ScoreFontClass* font, bool waited) {
        unsigned short* const text = Copy_Wide(Label(label));
        Print(text, cx - font->String_Width(text) / 2, y, font, waited);
        delete[] text;
    };
    auto at_left = [&](char const* label, int x, int y, bool waited) {
        unsigned short* const text = Copy_Wide(Label(label));
        Print(text, x, y, FullFont, waited);
        delete[] text;
    };

    // Efficiency.
    DoSound("Efficiency", 0);
    unfold({{shape(EFIC01), Point2D{x0 + 480, y0 + 23}}}, TRect<int>{x0 + 480, y0 + 23, 160, 120});
    centred("TXT_MISSION_EFFICIENCY", x0 + 552, y0 + 13, FullFont, true);
    if (Keyboard != nullptr) Keyboard->Clear();
    unsigned const efficiency = Do_Calc(PlayerPtr);
    {
        char narrow[16];
        std::snprintf(narrow, sizeof narrow, "%3d%%", int(efficiency));
        unsigned short* const text = Widen(narrow);
        Print(text, x0 + 520, y0 + 60, BigFont, true);
        delete[] text;
    }

    // Credits.
    unfold({{shape(CURR01), Point2D{x0 + 481, y0 + 148}}}, TRect<int>{x0 + 481, y0 + 148, 144, 86});
    centred("TXT_CURRENCY", x0 + 560, y0 + 193, FullFont, true);
    // The label has been waited for and is at full shade, so copying the area makes it a fixed
    // part of the panel before the amount is printed.
    Copy_Rect(Background, HiddenSurface, TRect<int>{x0 + 481, y0 + 148, 150, 120});
    Copy_Rect(AlternateSurface, HiddenSurface, TRect<int>{x0 + 481, y0 + 148, 150, 120});
    Show_Credits();

    // Time: the elapsed timer counts 16 ms ticks; 25 of them are 24 sixtieths.
    unfold({{shape(TIME01), Point2D{x0 + 444, y0 + 273}}}, TRect<int>{x0 + 444, y0 + 273, 196, 118});
    centred("TXT_MISSION_TIME_LAPSE", x0 + 542, y0 + 366, FullFont, true);
    // 225000 ticks are 3600 seconds and become 216000 sixtieths, which prints as 01:00:00. The
    // 64-bit product keeps long missions from overflowing.
    long const sixtieths = Scen != nullptr ? long(int64_t(int(Scen->ElapsedTimer)) * 24 / 25) : 0;
    Print_Minutes(sixtieths / 60);

    // Losses.
    DoSound("Emblem", 0);
    unfold({{shape(CASU01), Point2D{x0 + 186, y0 + 54}}, {shape(CASU02), Point2D{x0 + 186, y0 + 254}}},
           TRect<int>{x0 + 186, y0 + 54, 262, 326});
    centred("TXT_CASUALTIES", x0 + 316, y0 + 300, FullFont, true);
    at_left("TXT_STRUCTURES", x0 + 194, y0 + 247, false);
    at_left("TXT_STRUCTURES", x0 + 328, y0 + 247, true);
    // Starts together with the label after it; the wait on the second covers both, as they have
    // the same length and pace.
    centred("TXT_UNITS", x0 + 290, y0 + 247, FullFont, false);
    centred("TXT_UNITS", x0 + 422, y0 + 247, FullFont, true);
    Do_Graphs();
    Wait_For_Printing();
    if (Keyboard != nullptr) Keyboard->Clear();

    // Best scores.
    DoSound("BestBox", 0);
    unfold({{shape(BEST01), Point2D{x0, y0 + 188}}, {shape(BEST02), Point2D{x0, y0 + 388}}},
           TRect<int>{x0, y0 + 188, 182, 212});
    centred("TXT_BEST_SCORES", x0 + 84, y0 + 217, FullFont, false);

    HallOfFameEntry table[HALL_OF_FAME_ROWS];
    Hall_Of_Fame_Read(table);
    int const row = Hall_Of_Fame_Row(table, int(efficiency));
    int const side = PlayerPtr != nullptr && PlayerPtr->Class != nullptr ? PlayerPtr->Class->Side : 0;
    // Puts the result in with an empty name before the table is shown, so the player sees the row
    // to be filled. If the result has no place, this changes nothing.
    Hall_Of_Fame_Insert(table, row, int(efficiency), Scen != nullptr ? Scen->ScenarioNumber : 0, side);
    for (int i = 0; i < HALL_OF_FAME_ROWS; ++i) {
        // Rows are 16 pixels apart, and Input_Name is given the same formula; the two must stay in
        // step.
        int const y = y0 + 242 + 16 * i;
        unsigned short* const name = Widen(table[i].Name);
        Print(name, x0 + 7, y, FullFont, false);
        delete[] name;
        // An empty row prints just its blank name. In a filled one the last column is waited for,
        // which makes the rows appear one after another.
        if (table[i].Score != 0) {
            char narrow[16];
            std::snprintf(narrow, sizeof narrow, "%d%%", int(table[i].Score));
            unsigned short* text = Widen(narrow);
            Print(text, x0 + 109, y, FullFont, false);
            delete[] text;
            std::snprintf(narrow, sizeof narrow, "%02d", int(table[i].Scenario));
            text = Widen(narrow);
            Print(text, x0 + 151, y, FullFont, true);
            delete[] text;
        }
        Call_Back_Delay(1);
    }
    Wait_For_Printing();
    if (Keyboard != nullptr) Keyboard->Clear();
    if (MouseCursor != nullptr) MouseCursor->Show_Mouse();

    // A placed result asks for the name, which is typed straight into the table's row. Otherwise a
    // prompt is shown and any key goes on.
    if (row < HALL_OF_FAME_ROWS) {
        Input_Name(table[row].Name, x0 + 7, y0 + 242 + 16 * row);
    } else {
        unsigned short* const text = Copy_Wide(Label("TXT_CLICK_CONTINUE"));
        Print(text, x0 + (AREA_WIDTH - FullFont->String_Width(text)) / 2, y0 - FullFont->Height / 2 + 357,
              FullFont, false);
        delete[] text;
        Cycle_Wait_Click(false);
    }
    if (Keyboard != nullptr) Keyboard->Clear();
    // Runs on both paths, after the name is complete. The screen closes normally even if the file
    // could not be written.
    Hall_Of_Fame_Write(table);

    Theme.Stop(true);
    for (int i = 0; i < SoundCues.Count(); ++i) delete SoundCues[i];
    SoundCues.Clear();
    // Objects go first, as they refer to the fonts, the drawers and the shape blocks. The members
    // are then set to null because the destructor deletes them too.
    Clear_Objects();
    delete ShapeDrawer;
    ShapeDrawer = nullptr;
    delete FullFont;
    FullFont = nullptr;
    delete BigFont;
    BigFont = nullptr;
    delete Background;
    Background = nullptr;
    delete font_drawer;
    // Leaves a black area on the display instead of the last frame of the score screen.
    HiddenSurface->Fill(0);
    Draw();
    Theme.Queue_Song(THEME_NONE);
}
