// The territory campaign's announcer: its lists, picks and the queue of lines it plays.
#include "online/vnsvoice.h"

#include <cstdio>
#include <cstring>

#include "files/ini.h"
#include "foundation/random.h"
#include "online/ventralis.h"
#include "sound/vox.h"

namespace Ventralis {

namespace {

// The order fixes the category numbers that Queue and the Pick methods take, and the words are
// parts of the INI keys, so a change here must match both callers and data.
char const* const CategoryNames[QMVoices::CATEGORIES] = {"OldCycle",  "History", "Status",
                                                         "Territory", "Game",    "Evacuate"};
char const* const OutcomeNames[QMVoices::OUTCOMES] = {"Win", "Lose", "Draw"};
char const* const StandaloneNames[QMVoices::STANDALONES] = {"Startup", "TerritorySelect"};

enum { KEY_SIZE = 64, VALUE_SIZE = 512 };

void Read_List(INIClass& ini, char const* section, char const* key, VoiceList& list) {
    char text[VALUE_SIZE] = {};
    ini.Get_String(section, key, "", text, sizeof text);
    Parse_Index_List(text, list);
}

} // namespace

// Each piece reads as a decimal number after blanks (not a number: 0); one past 32 bits is
// dropped rather than wrapped into another voice.
void Parse_Index_List(char const* text, VoiceList& list) {
    // Cleared before the null test, so null text also leaves an empty list rather than the old
    // one.
    list.Clear();
    if (text == nullptr) return;
    char const* at = text;
    while (*at != '\0') {
        char const* end = std::strchr(at, ',');
        size_t const n = end != nullptr ? size_t(end - at) : std::strlen(at);
        if (n > 0) {
            // Some pieces traced: " 12" gives 12, "12abc" gives 12 because reading stops at the
            // first non-digit, and a piece of blanks alone gives 0. In "3,,5" the middle piece has
            // no length and adds nothing.
            size_t i = 0;
            while (i < n && (at[i] == ' ' || at[i] == '\t')) i++;
            bool const negative = i < n && at[i] == '-';
            if (i < n && (at[i] == '-' || at[i] == '+')) i++;
            unsigned long long value = 0;
            bool too_large = false;
            for (; i < n && at[i] >= '0' && at[i] <= '9'; i++) {
                value = value * 10 + unsigned(at[i] - '0');
                if (value > 0xFFFFFFFFull) too_large = true;
                // Holding the value just past 32 bits keeps the multiplication by ten from
                // overflowing, however many digits follow.
                if (too_large) value = 0x100000000ull;
            }
            // A negative number may go down to -2147483648; anything lower is dropped like a
            // positive one above 4294967295.
            if (too_large || (negative && value > 0x80000000ull)) {
                std::fprintf(stderr, "online: voice number %.*s is out of range; dropped\n",
                             int(n > 32 ? 32 : n), at);
            } else {
                // A negative number is stored as its 32-bit unsigned pattern, so "-1" becomes
                // 4294967295.
                list.Add(negative ? unsigned(-(long long)value) : unsigned(value));
            }
        }
        if (end == nullptr) break;
        at = end + 1;
    }
}

// Faction 3 takes the Soviet prefix and every other value the Allied one: faction 2 with number 7
// gives "BKD_Allied07". Numbers above 99 use as many digits as they need, and the longest still
// fits the 32-byte buffer.
bool VNS_Make_Sound_Filename(int faction, unsigned int number, Wstring& name) {
    char text[32];
    std::snprintf(text, sizeof text, "%s%02u", faction == 3 ? "BKD-Soviet" : "BKD_Allied", number);
    name = text;
    return true;
}

bool VNS_Random_Pick_Sound_Filename(int faction, VoiceList const& list, Wstring& name) {
    // Cleared first, so an empty list leaves no name from an earlier pick behind.
    name.clear();
    int const n = list.Count();
    if (n == 0) return false;
    // A single entry is taken without drawing a random number.
    int const index = n == 1 ? 0 : NonCriticalRandomNumber(0, n - 1);
    return VNS_Make_Sound_Filename(faction, list[index], name);
}

void QMVoices::Category::Read(INIClass& ini, char const* section, int faction) {
    for (int o = 0; o < OUTCOMES; o++) Read_Voiceover(ini, section, faction, o, OutcomeNames[o]);
}

void QMVoices::Category::Read_Voiceover(INIClass& ini, char const* section, int faction, int outcome,
                                        char const* outcome_name) {
    if (outcome < 0 || outcome >= OUTCOMES) return;
    char key[KEY_SIZE];
    // The key joins faction name, category and outcome: for a faction name F, category History and
    // outcome Win it is "FHistoryWin", and the second list is read from "FHistoryWinEmphasis".
    std::snprintf(key, sizeof key, "%s%s%s", VNS_Faction_Name(faction).get(), Name.get(), outcome_name);
    Read_List(ini, section, key, Standard[outcome]);
    std::snprintf(key, sizeof key, "%s%s%sEmphasis", VNS_Faction_Name(faction).get(), Name.get(),
                  outcome_name);
    Read_List(ini, section, key, Emphasis[outcome]);
}

bool QMVoices::Category::Pick_Standard_Sound(int faction, int outcome, Wstring& name) const {
    // This return leaves the name as it was, so callers must go by the result and not by the text.
    if (outcome < 0 || outcome >= OUTCOMES) return false;
    return VNS_Random_Pick_Sound_Filename(faction, Standard[outcome], name);
}

bool QMVoices::Category::Pick_Emphasis_Sound(int faction, int outcome, Wstring& name) const {
    if (outcome < 0 || outcome >= OUTCOMES) return false;
    return VNS_Random_Pick_Sound_Filename(faction, Emphasis[outcome], name);
}

QMVoices::QMVoices(int faction) : Faction(faction), DelayTimer(0) {
    // The names must be in place before Init, since Category::Read builds its INI keys from them.
    for (int c = 0; c < CATEGORIES; c++) Categories[c].Name = CategoryNames[c];
}

QMVoices::~QMVoices() {
    Cleanup();
}

void QMVoices::Init(INIClass& ini, char const* section) {
    for (int c = 0; c < CATEGORIES; c++) Categories[c].Read(ini, section, Faction);
    for (int r = 0; r < STANDALONES; r++) Init_Standalone(ini, section, r, StandaloneNames[r]);
}

void QMVoices::Init_Standalone(INIClass& ini, char const* section, int row, char const* name) {
    if (row < 0 || row >= STANDALONES) return;
    char key[KEY_SIZE];
    std::snprintf(key, sizeof key, "%s%s", VNS_Faction_Name(Faction).get(), name);
    Read_List(ini, section, key, Standalone[row]);
}

bool QMVoices::Pick_Standard_Voice(int category, int outcome, Wstring& name) const {
    if (category < 0 || category >= CATEGORIES) return false;
    return Categories[category].Pick_Standard_Sound(Faction, outcome, name);
}

bool QMVoices::Pick_Emphasis_Voice(int category, int outcome, Wstring& name) const {
    if (category < 0 || category >= CATEGORIES) return false;
    return Categories[category].Pick_Emphasis_Sound(Faction, outcome, name);
}

bool QMVoices::Pick_Standalone_Voice(int row, Wstring& name) const {
    if (row < 0 || row >= STANDALONES) return false;
    return VNS_Random_Pick_Sound_Filename(Faction, Standalone[row], name);
}

// Names are cut from the end until KeptCount remain. That works because Queue calls this before it
// appends, so new names always go behind the kept ones.
void QMVoices::Discard() {
    while (Names.Count() > KeptCount) Names.Delete_Index(Names.Count() - 1);
    // With nothing kept, the name of a line still playing is gone too. Idle tells Advance that the
    // next front name has not been played, or it would delete that name unheard.
    if (KeptCount == 0) Idle = true;
}

// While a line plays the earlier request's delay stands.
void QMVoices::Start_Delay(int delay) {
    if (!Playing()) DelayTimer = delay;
}

// A full queue lets go of its oldest name that is neither kept nor playing; with none, the new
// name is dropped.
void QMVoices::Append(Wstring const& name, bool keep) {
    if (Names.Count() >= QUEUE_LIMIT) {
        // The larger of two limits: the kept names, and the playing name at index 0 unless Idle.
        // With 64 names of which 63 are kept, index 63 is removed; with all 64 kept, there is
        // nothing to remove.
        int const first = KeptCount > (Idle ? 0 : 1) ? KeptCount : (Idle ? 0 : 1);
        if (first >= Names.Count()) return;
        Names.Delete_Index(first);
    }
    // KeptCount grows only when the name really went in, or Discard would later spare one name too
    // many.
    if (!Names.Add(name)) return;
    if (keep) KeptCount++;
}

// Waiting lines that were not kept are dropped even when the pick then finds no voice. The
// emphasis line is queued only after a standard line was found, so it never stands alone.
void QMVoices::Queue(int category, int outcome, bool emphasis, bool keep, int delay) {
    Discard();
    Wstring name;
    if (!Pick_Standard_Voice(category, outcome, name)) return;
    Start_Delay(delay);
    Append(name, keep);
    if (emphasis && Pick_Emphasis_Voice(category, outcome, name)) Append(name, keep);
}

void QMVoices::Queue(int row, bool keep, int delay) {
    Discard();
    Wstring name;
    if (!Pick_Standalone_Voice(row, name)) return;
    Start_Delay(delay);
    Append(name, keep);
}

void QMVoices::Advance() {
    // Cheap and harmless to call many times a frame: it does nothing during the delay, with an
    // empty queue or while a line is speaking.
    if (DelayTimer.Value() > 0 || Names.Count() == 0 || Playing()) return;
    if (!Idle) {
        // Past the test above and not Idle, the front name has had its turn. It leaves only now,
        // so that Names[0] stands for the playing line until its end.
        Names.Delete_Index(0);
        if (KeptCount > 0) KeptCount--;
    }
    if (Names.Count() == 0) {
        KeptCount = 0;
        Idle = true;
        return;
    }
    VoxType const vox = Vox_From_Name(Names[0].get());
    // A name without a known voice is not played, but Idle still goes false below, so the next
    // call removes it and the queue does not get stuck.
    if (vox != VOX_NONE) {
#if TV2_EDITION_QM
        VoxClass::PlayIndex(int(vox), -1, -1);
#else
        Queue_Speech(int(vox), -1, -1);
#endif
    }
    Idle = false;
}

void QMVoices::Cleanup() {
    if (Names.Count() > 0) {
        Speech_Stop(true);
        Names.Clear();
    }
    DelayTimer = 0;
}

bool QMVoices::Playing() const {
    // Asks the sound system as a whole, so speech started elsewhere also holds the queue back.
    return Is_Speaking();
}

void QMVoices::Anim::Set_Active(bool active) {
    MSAnim::Set_Active(active);
    // Switching the animation off also empties the queue and clears the delay.
    if (!active) Voices.Cleanup();
}

bool QMVoices::Anim::Advance(Surface*, TRect<int>&) {
    // The false result reports no change, as nothing is drawn; Redraw and Restore push the queue
    // on in the same way.
    Voices.Advance();
    return false;
}

void QMVoices::Anim::Redraw(Surface*, TRect<int> const*) {
    Voices.Advance();
}

bool QMVoices::Anim::Has_Finished() const {
    // Looks at the current speech only: waiting names or a running delay do not count.
    return !Voices.Playing();
}

void QMVoices::Anim::Restore(TRect<int>&) {
    Voices.Advance();
}

} // namespace Ventralis
