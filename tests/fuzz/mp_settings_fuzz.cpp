// Settings files through the [MultiPlayer] family's reader, writer and reader again: every text
// stays inside its field, the lists keep their bounds, and what was written reads back the same.
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "files/hxini.h"
#include "files/straw.h"
#include "game/startup.h"
#include "session/session.h"
#include "tests/engine/session/settings_compare.h"
#include "tests/fixtures/ini_texts.h"
#include "tests/fixtures/temp_dir.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/fuzz/text_straw.h"

namespace {

// strnlen gives the full field size when there is no terminator, so one comparison finds both a
// text that is too long and one that never ends. It runs on both sessions, after each read.
void Check_Bounds(SessionClass const& session) {
    if (strnlen(session.Handle, sizeof session.Handle) > 19) __builtin_trap();
    SerialSettingsType const& serial = session.SerialDefaults;
    if (strnlen(serial.ModemName, sizeof serial.ModemName) > 62) __builtin_trap();
    if (strnlen(serial.CallWaitString, sizeof serial.CallWaitString) > 15) __builtin_trap();
    if (session.InitStrings.Count() > 100 || session.PhoneBook.Count() > 100) __builtin_trap();
    // The entries are reached through pointers, so sizeof cannot give their room. The limit of 41
    // stops the scan, and a result of 41 means no terminator was found within 40 characters.
    for (int i = 0; i < session.InitStrings.Count(); ++i)
        if (strnlen(session.InitStrings[i], 41) > 40) __builtin_trap();
    for (int i = 0; i < session.PhoneBook.Count(); ++i) {
        PhoneEntryClass const& entry = *session.PhoneBook[i];
        if (strnlen(entry.Number, sizeof entry.Number) > 20) __builtin_trap();
        // Only the last place of the name is tested: a zero there guarantees the text ends inside
        // the field, whatever comes before it.
        if (entry.Name[PhoneEntryClass::NAME_LENGTH - 1] != 0) __builtin_trap();
        if (strnlen(entry.Settings.CallWaitString, sizeof entry.Settings.CallWaitString) > 15)
            __builtin_trap();
    }
}

// The first field that differs, null when none does.
char const* Difference(SessionClass const& a, SessionClass const& b) {
    // The fields are taken in a fixed order and the first mismatch wins, so later differences stay
    // unreported until it is gone.
    if (std::strcmp(a.Handle, b.Handle) != 0) return "Handle";
    if (!(a.PrefColor == b.PrefColor)) return "Color";
    if (!(a.Side == b.Side) || !(a.House == b.House)) return "Side";
    if (a.PhoneIndex != b.PhoneIndex || a.LimitResolution != b.LimitResolution ||
        a.LastNickSlot != b.LastNickSlot)
        return "MultiPlayer numbers";
    if (a.GameMode != b.GameMode) return "GameMode";
    if (!Same_Options(a.SkirmishOptions, b.SkirmishOptions)) return "Skirmish";
    if (!Same_Options(a.LANOptions, b.LANOptions)) return "LAN";
    if (!Same_Options(a.OnlineOptions, b.OnlineOptions)) return "ZonlinePref";
    if (!Same_Serial(a.SerialDefaults, b.SerialDefaults)) return "SerialDefaults";
    // The counts have to be compared before the entries. The loop runs to the count of `a` and
    // uses the same index in `b`, so a shorter list in `b` would be read past its end. The phone
    // book below follows the same order.
    if (a.InitStrings.Count() != b.InitStrings.Count()) return "InitStrings count";
    for (int i = 0; i < a.InitStrings.Count(); ++i)
        if (std::strcmp(a.InitStrings[i], b.InitStrings[i]) != 0) return "InitStrings entry";
    if (a.PhoneBook.Count() != b.PhoneBook.Count()) return "PhoneBook count";
    for (int i = 0; i < a.PhoneBook.Count(); ++i)
        if (!Same_Phone_Entry(*a.PhoneBook[i], *b.PhoneBook[i])) return "PhoneBook entry";
    return nullptr;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The written settings file goes into a folder of this run's own, removed when the run ends.
    static tv2test::TempDir const folder;
    // Being static, the change of folder happens once per process, and after `folder` has been
    // made.
    static bool const moved = chdir(folder.path().c_str()) == 0;
    (void)moved;
    std::string const text(reinterpret_cast<char const*>(data), size);
    // ConfigINI is global. Without this, sections from an earlier input could mix with this one
    // and a failure would not repeat from its input alone.
    ConfigINI.Clear();
    TextStraw straw(text);
    ConfigINI.Load(straw, false);
    SessionClass* first = new SessionClass;
    first->Read_MultiPlayer_Settings();
    // The bounds are checked before writing, so a broken text is reported here and not met first
    // by the writer.
    Check_Bounds(*first);
    first->Write_MultiPlayer_Settings();
    SessionClass* second = new SessionClass;
    // ConfigINI is neither cleared nor loaded again after the write, so the second session reads
    // what it holds at that point, including any input entries the writer left alone.
    second->Read_MultiPlayer_Settings();
    Check_Bounds(*second);
    if (char const* field = Difference(*first, *second)) {
        // The name is printed before the trap, since the trap itself tells nothing about which
        // field differed.
        std::fprintf(stderr, "read back differs: %s\n", field);
        __builtin_trap();
    }
    delete first;
    delete second;
    ConfigINI.Clear();
    return 0;
}

FuzzSeeds tv2_fuzz_seeds() {
    std::vector<std::string> texts = fixtures::ini_edge_texts();
    // The phone books include lines with few fields, with only separators, and with a number of 25
    // digits where Check_Bounds allows 20.
    for (char const* text :
         {"[MultiPlayer]\nHandle=41,6e,6e,\nColor=3\nColorEx=-2\nSide=Alpha\nSideEx=-1\nGameMode=2\n"
          "PortBase=1300\nSendDelay=yes\nPortNumberOverride=7000\n",
          "[Skirmish]\nSlot01=6,-2,-2\nSlot02=5,1\nGameSpeed=3\nShortGame=no\n[LAN]\nSlot07=3,2,1\n",
          "[SerialDefaults]\nPort=3F8h\nIRQ=0\nBaud=9600\nDialMethod=P\nModemName=Line\nCallWaitString=*70,\n"
          "[InitStrings]\n000=atz\n001=at&f1\n",
          "[PhoneBook]\n001=work|555\n000=home|555-0100|3f8|4|9600|1|0|P|1|2|*70\n002=|||||||||||||\n",
          "[PhoneBook]\n000=a long name that goes on and on|1234567890123456789012345|zz|x|y|z|w|q|r|s|"
          "call wait string too long for it   \n"})
        texts.push_back(text);
    return fuzz_texts(texts);
}

FuzzGrowths tv2_fuzz_growths(int scale) {
    using namespace fuzz_growth;
    size_t const n = base_bytes * size_t(scale);
    // The phone-book lines all use the key 0, so this growth also tries many duplicates of one
    // key. The other two stretch a single value, far beyond the 19 characters a handle may keep.
    return {{"counts: a long phone book", repeated_text("[PhoneBook]\n", "0=a|1|2|3|4|5|6|P|7|8|9\n", n)},
            {"sizes: a long phone-book line", repeated_text("[PhoneBook]\n000=", "|", n)},
            {"sizes: a long handle", repeated_text("[MultiPlayer]\nHandle=", "41,", n)}};
}
