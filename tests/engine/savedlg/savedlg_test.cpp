// The saved-game dialogs over a write folder of real saves of the running demo game: the list,
// its order, cells and choice, loading from it, saving into a new or a listed slot, deleting; and
// the in-game options and leave dialogs with what each of their buttons does. Each dialog is
// answered from its own pump, through its procedure's messages.
#include "game/mainloop.h"
#include "tests/engine/save/demo_game.h"

#include <sys/stat.h>
#include <utime.h>

#include <deque>
#include <filesystem>

#include <winuser_controls.h>

#include "display/bkmous.h"
#include "frontend/ingame.h"
#include "frontend/msgbox.h"
#include "frontend/ownerdraw.h"
#include "frontend/shelldlg.h"
#include "frontend/windlg.h"
#include "session/event.h"
#include "session/queue.h"
#include "session/session.h"
#include "winport/core/hold.h"
#include "ownerdraw/listbox.h"
#include "rmg/mapseed.h"
#include "ownerdraw/ownerdraw.h"
#include "winport/crt/crt_files.h"
#include "winport/user32/window.h"

namespace savedlg_test {

// One answer to the dialog of a template: run in that dialog's pump once it is the shown top.
struct Step {
    // The template number, compared with CurrentDialogResource. A step waits until a dialog of
    // this template is on top.
    int Dialog;
    std::function<void(HWND)> Act;
};
// Answered strictly from the front: while another dialog is on top, the first step holds back
// those behind it, even one meant for that dialog.
std::deque<Step>& Steps() {
    static std::deque<Step> steps;
    return steps;
}
// Passes of a pump that had nothing left to answer: a dialog the case did not expect is closed.
int Idle = 0;
// Set when a pump gave up waiting. The dialog is closed so that the run goes on, and TearDown
// turns the flag into a failure.
bool Stuck = false;
// Below zero the real disk is asked; zero or more is given as the answer in its place.
int Disk_KB = -1;
// The briefings asked for, each with the count of dialogs open at the time.
std::vector<int> Briefings;

} // namespace savedlg_test

// The linker's --wrap naming: calls to the function land in the __wrap_ one, and __real_ reaches
// the function itself. The names carry the mangled signature, so a change of the wrapped
// function's parameters must be repeated here.
extern "C" bool __real__ZN9OwnerDraw22Dialog_Message_HandlerEv();
extern "C" bool __wrap__ZN9OwnerDraw22Dialog_Message_HandlerEv() {
    using namespace savedlg_test;
    if (!Steps().empty() && DialogStackCount > 0 && CurrentDialog != nullptr &&
        IsWindowVisible(CurrentDialog) && CurrentDialogResource == Steps().front().Dialog) {
        // Copied and taken off the queue before it runs: if the action opens another dialog, that
        // dialog's pump comes back here and must find the next step in front.
        Step const step = Steps().front();
        Steps().pop_front();
        Idle = 0;
        step.Act(CurrentDialog);
    } else if (++Idle > 2000) {
        // Reached on the 2001st pass in a row without an answer. The count restarts, so that a
        // dialog underneath gets its own full wait before it too is given up.
        Stuck = true;
        Idle = 0;
        return true;
    }
    // The real handler also runs after a step has acted, so the messages the step caused are still
    // worked off in the same pass.
    return __real__ZN9OwnerDraw22Dialog_Message_HandlerEv();
}
extern "C" unsigned __real__Z20Disk_Space_Availablev();
extern "C" unsigned __wrap__Z20Disk_Space_Availablev() {
    return savedlg_test::Disk_KB >= 0 ? unsigned(savedlg_test::Disk_KB) : __real__Z20Disk_Space_Availablev();
}

// Replaces the briefing outright, with no call to the real one, so no briefing waits for input.
// Calls for a scenario other than the running one are not noted.
extern "C" void __wrap__Z15Restate_MissionP13ScenarioClass(ScenarioClass* scenario) {
    if (scenario == Scen) savedlg_test::Briefings.push_back(DialogStackCount);
}

namespace savedlg_test {

// Template numbers that steps are matched by. In these cases BOX1 is the box that only tells
// something and BOX2 the one that asks a question.
enum : int { LOAD = 183, SAVE = 692, DELETE = 693, BOX1 = 206, BOX2 = 288, OPTIONS = 181 };

// Queues one answer. The calls that open dialogs return only once those are closed, so a case
// queues its whole sequence first. Actions may capture a case's locals by reference, as they run
// before the opening call returns.
void On(int dialog, std::function<void(HWND)> act) {
    Steps().push_back(Step{dialog, std::move(act)});
}

// Sends what a control would report to its dialog: id in the low word, notification in the high
// word, the control's window as lparam. Code 0 is a button's click. SendMessageA is synchronous,
// so the dialog procedure has dealt with it on return.
void Command(HWND dialog, int id, int code = 0) {
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code), LPARAM(GetDlgItem(dialog, id)));
}

// Message 1203 is given the buffer's size in characters and the buffer. The buffer starts zeroed,
// so a control that writes nothing yields an empty string.
std::u16string Text_Of(HWND control) {
    WCHAR buffer[256] = {};
    SendMessageA(control, 1203, 256, LPARAM(buffer));
    return buffer;
}

std::u16string Label(char const* name) {
    return StringTable::LoadString(name);
}

// Reads the rows straight from the port's window record, in list order, without sending the list a
// message. A row with no wide text is widened byte by byte, which holds for plain ASCII. An
// unknown window gives no rows.
std::vector<std::u16string> Rows(HWND list) {
    std::vector<std::u16string> rows;
    tv2port::Window const* w = tv2port::window_of(list);
    for (size_t i = 0; w != nullptr && i < w->items.size(); i++)
        rows.push_back(w->items[i].wide.empty()
                           ? std::u16string(w->items[i].text.begin(), w->items[i].text.end())
                           : w->items[i].wide);
    return rows;
}

// A message box answered with its first (0) or second (1) button; its text noted.
void Answer_Box(int template_id, int button, std::vector<std::u16string>* texts) {
    // Captures by value, since this function has returned long before the box opens. Only the
    // pointer to the texts is copied, so the caller's vector must live until the dialogs are done.
    On(template_id, [=](HWND box) {
        // Read before the button is pressed, while the box still exists.
        if (texts != nullptr) texts->push_back(Text_Of(GetDlgItem(box, MESSAGE_BOX_TEXT)));
        Command(box, button == 0 ? MESSAGE_BOX_FIRST : MESSAGE_BOX_SECOND);
    });
}

// The messages a control of the dialog is sent, recorded on their way to its own procedure.
struct Recorded {
    UINT Message;
    WPARAM W;
    // The cell's text for message 1192; for the other recorded messages a single character made of
    // the low 16 bits of lparam.
    std::u16string Text;
};
std::vector<Recorded>& Record() {
    static std::vector<Recorded> record;
    return record;
}
// There is one slot for the replaced procedure, so one control can be listened to at a time; a
// second Listen would send the first control's messages to the wrong procedure.
WNDPROC Recorded_Proc = nullptr;
LRESULT CALLBACK Recording_Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    if (message == 1192 && lparam != 0) {
        // The text is copied out while the message passes, as the cell is only known to be there
        // for the length of the call.
        auto const* cell = reinterpret_cast<OwnerDraw::CellData const*>(lparam);
        Record().push_back({message, wparam, std::u16string(cell->text.get())});
    } else if (message == 1190 || message == 0xB1) {
        Record().push_back({message, wparam, std::u16string(1, char16_t(lparam & 0xFFFF))});
    }
    // Everything is passed on, recorded or not, so the control behaves as if nobody listened.
    return CallWindowProcA(Recorded_Proc, window, message, wparam, lparam);
}

class SaveDialogs : public saveall::SaveAll {
protected:
    // The base fixture is set up first here and torn down last below, so both clean-ups of the
    // write folder fall within its span.
    void SetUp() override {
        SaveAll::SetUp();
        Steps().clear();
        // The suite's world plays no frames: its dialogs' loops only call back, as while the game
        // shows a blocking dialog.
        ++BlockingDialogDepth;
        Record().clear();
        Stuck = false;
        Idle = 0;
        Disk_KB = -1;
        // Each case starts from a folder without saves, since the expected rows name every save
        // the list may show.
        Remove_Saves();
        while (MouseCursor != nullptr && MouseCursor->Get_Mouse_State() < 0) MouseCursor->Show_Mouse();
    }
    void TearDown() override {
        // These are EXPECTs and not ASSERTs so that the restoring below is reached even after a
        // failure.
        EXPECT_TRUE(Steps().empty()) << "a dialog the case answers did not open";
        EXPECT_FALSE(Stuck) << "a dialog waited for an answer the case did not give";
        // Pairs with the increment in SetUp; left out, the depth would grow with every case.
        --BlockingDialogDepth;
        // Steps left over hold references to locals of the finished case and must not run in the
        // next one.
        Steps().clear();
        Disk_KB = -1;
        Session.Type = GAME_NORMAL;
        Remove_Saves();
        SaveAll::TearDown();
    }
    // Takes every name ending in .SAV in either case, then the few other files the cases write.
    // The error-code forms are used so that a missing file does not throw.
    static void Remove_Saves() {
        std::error_code error;
        for (auto const& entry : std::filesystem::directory_iterator(tree->write_dir(), error)) {
            std::string const name = entry.path().filename().string();
            if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".SAV") == 0) {
                // The owner's rights are added first in case an entry was left without them;
                // remove_all also takes a folder, such as FOLDER.SAV.
                std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, error);
                std::filesystem::remove_all(entry.path(), error);
            }
        }
        std::filesystem::remove(Path("SAVEGAME.NET"), error);
        for (char const* name : {"FIRST.SED", "SECOND.SED", RANDOM_MAP_SEED_FILE})
            std::filesystem::remove(Path(name), error);
    }
    // The save's last write moved to the given second since the epoch.
    static void Set_Time(std::string const& name, time_t when) {
        // Access and modification time are both set. Saves written one after the other may lie too
        // close in time to have a clear order, so cases that depend on the order state it.
        utimbuf const times{when, when};
        ASSERT_EQ(utime(Path(name).c_str(), &times), 0);
    }
    // Makes a file that is not a save: either unreadable contents under a save's name or just a
    // name that is taken. The seed makes the bytes the same in each run.
    static void Write_Bytes(std::string const& name, size_t size, unsigned seed) {
        std::mt19937 random(seed);
        std::string bytes(size, '\0');
        for (char& c : bytes) c = char(random());
        std::ofstream(Path(name), std::ios::binary) << bytes;
    }
    // The save's summary kept, and the first half of its packed contents.
    static void Cut_After_Summary(std::string const& name) {
        SaveVersionInfo info;
        ASSERT_TRUE(Get_Savefile_Info(name.c_str(), &info));
        std::u16string const wide(name.begin(), name.end());
        IStorage* storage = nullptr;
        std::vector<unsigned char> packed;
        // The storage calls get the bare name and the filesystem calls the full path; both must
        // lead to the same file in the write folder.
        ASSERT_EQ(StgOpenStorage(reinterpret_cast<WCHAR const*>(wide.c_str()), nullptr, STGM_SHARE_DENY_WRITE,
                                 nullptr, 0, &storage),
                  S_OK);
        IStream* stream = nullptr;
        if (SUCCEEDED(storage->OpenStream(u"CONTENTS", nullptr, STGM_SHARE_EXCLUSIVE, 0, &stream))) {
            unsigned char chunk[4096];
            for (;;) {
                ULONG got = 0;
                if (FAILED(stream->Read(chunk, sizeof chunk, &got)) || got == 0) break;
                packed.insert(packed.end(), chunk, chunk + got);
            }
            stream->Release();
        }
        // The old file is let go before it is deleted and created again under its name.
        storage->Release();
        // Ensures that half is still a real part of the contents and not an empty stream, which
        // would be another kind of damage.
        ASSERT_GT(packed.size(), 64u);
        packed.resize(packed.size() / 2);
        std::filesystem::remove(Path(name));
        storage = nullptr;
        ASSERT_EQ(StgCreateDocfile(reinterpret_cast<WCHAR const*>(wide.c_str()), 0x1012, 0, &storage), S_OK);
        info.Save(storage);
        IStream* contents = nullptr;
        ASSERT_EQ(storage->CreateStream(u"CONTENTS", 0x1012, 0, 0, &contents), S_OK);
        contents->Write(packed.data(), ULONG(packed.size()), nullptr);
        contents->Release();
        // The new file is committed before its release, so the summary and the cut stream are in
        // it when the case goes on.
        ASSERT_EQ(storage->Commit(0), S_OK);
        storage->Release();
    }
    // Listens to the dialog's list (and the save dialog's edit) before it is filled.
    static void Listen(HWND control) {
        // The former procedure is stored before the new one is put in: from the next line on,
        // messages arrive that need it. What was sent earlier is not recorded.
        Recorded_Proc = reinterpret_cast<WNDPROC>(tv2port_get_window_ptr(control, GWL_WNDPROC));
        tv2port_set_window_ptr(control, GWL_WNDPROC, reinterpret_cast<intptr_t>(Recording_Proc));
    }
    // Message 1192 carries the row in the high word of wparam and the cell's x in the low word:
    // row 1 at x 200 is 0x100C8. The first match is returned, and "(none)" tells a cell that was
    // never set from one set to an empty text.
    static std::u16string Cell(int row, int x) {
        for (Recorded const& r : Record())
            if (r.Message == 1192 && r.W == WPARAM((unsigned(row) << 16) | unsigned(x))) return r.Text;
        return u"(none)";
    }
};

TEST_F(SaveDialogs, TheLoadListShowsReadableSavesNewestFirstWithTheirCells) {
    ASSERT_TRUE(Save_To("OLDER.SAV", u"The older save")) << log;
    Session.Type = GAME_SKIRMISH;
    ASSERT_TRUE(Save_To("NEWER.SAV", u"The newer save")) << log;
    Session.Type = GAME_NORMAL;
    int const version = ExpectedGameVersion;
    // Raised only while this save is written, so that the file carries a version one above the
    // running one, and put back before the list is read.
    ExpectedGameVersion = version + 1;
    ASSERT_TRUE(Save_To("OTHERVER.SAV", u"Another version")) << log;
    ExpectedGameVersion = version;
    Set_Time("OLDER.SAV", 1'700'000'000);
    Set_Time("NEWER.SAV", 1'700'000'060);
    // The newest of the three: if the list let it in, it would be the first row and the chosen
    // one.
    Set_Time("OTHERVER.SAV", 1'700'000'120);
    std::filesystem::copy_file(Path("NEWER.SAV"), Path("SAVEGAME.NET"));
    std::filesystem::create_directory(Path("FOLDER.SAV"));
    Write_Bytes("X.SAV", 4096, 7);
    // 36 letters and the ending make 40 characters. The file is a copy of a readable save, so its
    // name is the one thing that can keep it out.
    std::string const long_name = std::string(36, 'L') + ".SAV";
    std::filesystem::copy_file(Path("NEWER.SAV"), Path(long_name));

    std::vector<std::u16string> rows;
    // LB_GETCURSEL answers -1 for no choice, so -2 can only mean that the step never ran.
    int chosen = -2;
    bool load_enabled = false;
    std::u16string caption;
    On(LOAD, [&](HWND dialog) {
        HWND const list = GetDlgItem(dialog, 1317);
        rows = Rows(list);
        chosen = int(SendMessageA(list, LB_GETCURSEL, 0, 0));
        load_enabled = IsWindowEnabled(GetDlgItem(dialog, 1039)) != FALSE;
        caption = Text_Of(GetDlgItem(dialog, 1684));
        Command(dialog, 1670);
    });
    LoadOptionsClass load;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(load.Load());
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rows, (std::vector<std::u16string>{u"The newer save", u"The older save"}));
    EXPECT_EQ(chosen, 0);
    EXPECT_TRUE(load_enabled);
    EXPECT_EQ(caption, u"Load a mission");
    EXPECT_NE(said.find("saves: " + long_name + ": name too long\n"), std::string::npos) << said;
    EXPECT_TRUE(LoadOptionsClass().Files_Present());

    // The cells, through a second fill of a list that is listened to.
    HWND const list =
        CreateWindowExA(0, "ListBox", "", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    Listen(list);
    LoadOptionsClass filled;
    // Set by hand, as Fill_List is called here directly and not by way of Load.
    filled.Mode = 1;
    testing::internal::CaptureStderr();
    filled.Fill_List(list);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(Cell(0, 200), u"*") << "the skirmish save";
    EXPECT_EQ(Cell(1, 200), u"(none)") << "the single-player save";
    // The local date and time of the file, as the emulation's calendar writes them.
    FILETIME written{};
    bool found = false;
    // The time is taken from the list's own entry, found by its description, so that the expected
    // cells start from the value the list worked with.
    for (int i = 0; i < filled.Files.Count(); i++)
        if (std::u16string(filled.Files[i]->Descr) == u"The newer save") {
            written = filled.Files[i]->FileTime;
            found = true;
        }
    ASSERT_TRUE(found);
    FILETIME local{};
    SYSTEMTIME system{};
    ASSERT_TRUE(FileTimeToLocalFileTime(&written, &local) && FileTimeToSystemTime(&local, &system));
    char date[64] = {}, clock_text[64] = {};
    // The expected texts come from the same formatting calls and not from constants, so the check
    // holds in every time zone.
    GetDateFormatA(0x400, DATE_SHORTDATE, &system, nullptr, date, 64);
    GetTimeFormatA(0x400, 0, &system, nullptr, clock_text, 64);
    EXPECT_EQ(Cell(0, 255), std::u16string(date, date + std::strlen(date)));
    EXPECT_EQ(Cell(0, 315), std::u16string(clock_text, clock_text + std::strlen(clock_text)));
    // Without this, two empty strings would pass the comparison of the dates.
    EXPECT_NE(std::string(date), "");
    DestroyWindow(list);

    // The other version's save alone.
    for (char const* name : {"OLDER.SAV", "NEWER.SAV", "X.SAV"}) std::filesystem::remove(Path(name));
    std::filesystem::remove(Path(long_name));
    std::filesystem::remove(Path("FOLDER.SAV"));
    EXPECT_EQ(LoadOptionsClass().Files_Present(), !saveall::QM) << "a save of another version";
    std::filesystem::remove(Path("OTHERVER.SAV"));
    EXPECT_FALSE(LoadOptionsClass().Files_Present());
}

TEST_F(SaveDialogs, TheLoadDialogLoadsARowAndSurvivesASaveThatFails) {
    // No saves: an empty list and the load button disabled.
    size_t rows_empty = 99;
    bool enabled_empty = true;
    On(LOAD, [&](HWND dialog) {
        rows_empty = Rows(GetDlgItem(dialog, 1317)).size();
        enabled_empty = IsWindowEnabled(GetDlgItem(dialog, 1039)) != FALSE;
        Command(dialog, 1670);
    });
    EXPECT_FALSE(LoadOptionsClass().Load());
    EXPECT_EQ(rows_empty, 0u);
    EXPECT_FALSE(enabled_empty);

    // A save cut after its summary lists (its summary reads) and fails to load.
    ASSERT_TRUE(Save_To("GOOD.SAV", u"Good")) << log;
    // A checksum of the game's objects as GOOD.SAV holds them. Meeting it again at the end shows
    // that the load brought that state back.
    int const saved = Object_CRCs();
    ASSERT_TRUE(Save_To("CUT.SAV", u"Cut")) << log;
    Set_Time("GOOD.SAV", 1'700'000'000);
    Set_Time("CUT.SAV", 1'700'000'060);
    Cut_After_Summary("CUT.SAV");
    // The rebuilt file has a new write time, so the stated one is given again.
    Set_Time("CUT.SAV", 1'700'000'060);
    // Moves the game on, so that its state differs from the saved one and a load can be noticed.
    Play(10);
    // The mission's own save of its start is not one of this case's.
    std::filesystem::remove(Path(std::string("DEMO20.") + (saveall::QM ? "sav" : "sav")));
    int const ahead = Object_CRCs();
    ASSERT_NE(ahead, saved);
    std::vector<std::u16string> boxes;
    std::vector<std::u16string> rows_after;
    // Double-clicks without choosing a row first, so it loads the preselected one, row 0: the
    // newer, cut save.
    On(LOAD, [](HWND dialog) { Command(dialog, 1317, LBN_DBLCLK); });
    Answer_Box(BOX1, 0, &boxes);
    // The dialog is back after the error box; row 1 is now the older, whole save.
    On(LOAD, [&](HWND dialog) {
        rows_after = Rows(GetDlgItem(dialog, 1317));
        HWND const list = GetDlgItem(dialog, 1317);
        SendMessageA(list, LB_SETCURSEL, 1, 0);
        Command(dialog, 1317, LBN_DBLCLK);
    });
    LoadOptionsClass load;
    testing::internal::CaptureStderr();
    bool const loaded = load.Load();
    log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(loaded) << log;
    EXPECT_EQ(boxes, (std::vector<std::u16string>{Label("TXT_ERROR_LOADING_GAME")}));
    EXPECT_EQ(rows_after, (std::vector<std::u16string>{u"Cut", u"Good"}));
    EXPECT_EQ(Object_CRCs(), saved) << "the good row was loaded; ahead " << ahead << "\n"
                                    << log.substr(0, 3000);
}

TEST_F(SaveDialogs, TheSaveDialogRefusesBlanksPicksAFreeNameAndAsksBeforeOverwriting) {
    // The empty slot first and chosen, the proposed description in the edit.
    std::vector<std::u16string> rows;
    int chosen = -2;
    std::u16string proposed;
    std::vector<std::u16string> boxes;
    On(SAVE, [&](HWND dialog) {
        rows = Rows(GetDlgItem(dialog, 1319));
        chosen = int(SendMessageA(GetDlgItem(dialog, 1319), LB_GETCURSEL, 0, 0));
        proposed = Text_Of(GetDlgItem(dialog, 1318));
        // Listening starts before the blank text is sent, so the selection message the edit
        // receives after the refusal is on record.
        Listen(GetDlgItem(dialog, 1318));
        // Message 1202 puts a wide text into the edit. Three spaces are not an empty text, so the
        // refusal has to look past blanks.
        SendMessageA(GetDlgItem(dialog, 1318), 1202, 0, LPARAM(u"   "));
        Command(dialog, 1735);
    });
    Answer_Box(BOX1, 0, &boxes);
    bool focused = false;
    On(SAVE, [&](HWND dialog) {
        focused = GetFocus() == GetDlgItem(dialog, 1318);
        Command(dialog, 1670);
    });
    LoadOptionsClass blank;
    blank.Save(u"Proposed");
    EXPECT_EQ(rows, (std::vector<std::u16string>{Label("TXT_EMPTY_SLOT")}));
    EXPECT_EQ(chosen, 0);
    EXPECT_EQ(proposed, u"Proposed");
    EXPECT_EQ(boxes, (std::vector<std::u16string>{Label("TXT_MUSTENTER_DESCRIPTION")}));
    EXPECT_TRUE(focused);
    bool selected_end = false;
    // EM_SETSEL with -1 twice: wparam is kept whole, while of lparam only the low word is kept, as
    // the character 0xFFFF.
    for (Recorded const& r : Record())
        if (r.Message == 0xB1 && r.W == WPARAM(-1) && r.Text == std::u16string(1, char16_t(0xFFFF)))
            selected_end = true;
    EXPECT_TRUE(selected_end) << "EM_SETSEL -1, -1";
    EXPECT_FALSE(LoadOptionsClass().Files_Present()) << "nothing was written";

    // The first two numbers the generator gives name files that exist: the third is taken.
    tv2_srand(77);
    char names[3][16];
    for (auto& name : names) std::snprintf(name, sizeof name, "SAVE%04X.SAV", unsigned(tv2_rand()));
    // If the third name equalled one of the first two it would be taken as well, and the save
    // would go on to a fourth.
    ASSERT_STRNE(names[0], names[2]);
    ASSERT_STRNE(names[1], names[2]);
    Write_Bytes(names[0], 64, 1);
    Write_Bytes(names[1], 64, 2);
    tv2_srand(77);
    boxes.clear();
    On(SAVE, [](HWND dialog) {
        // The blanks around the text are there to be trimmed: the summary below must read "A new
        // save".
        SendMessageA(GetDlgItem(dialog, 1318), 1202, 0, LPARAM(u"  A new save  "));
        Command(dialog, 1735);
    });
    Answer_Box(BOX1, 0, &boxes);
    LoadOptionsClass fresh;
    testing::internal::CaptureStderr();
    // No description is proposed; the step types its own.
    fresh.Save(nullptr);
    log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(boxes, (std::vector<std::u16string>{Label("TXT_GAME_WAS_SAVED")})) << "no confirmation";
    SaveVersionInfo info;
    ASSERT_TRUE(Get_Savefile_Info(names[2], &info)) << names[2] << log;
    EXPECT_EQ(std::u16string(info.Get_Scenario_Description()), u"A new save");

    // It lists with its description; saving over it asks first, and No writes nothing.
    std::filesystem::remove(Path(names[0]));
    std::filesystem::remove(Path(names[1]));
    // Noted before the dialog, so that a refused overwrite can be shown to have left the file
    // alone.
    std::filesystem::file_time_type const before = std::filesystem::last_write_time(Path(names[2]));
    rows.clear();
    boxes.clear();
    On(SAVE, [&](HWND dialog) {
        HWND const list = GetDlgItem(dialog, 1319);
        rows = Rows(list);
        // Row 0 is the empty slot, so the save is row 1. LB_SETCURSEL does not notify the dialog,
        // so the change is reported by hand on the next line; that is what brings the save's
        // description into the edit.
        SendMessageA(list, LB_SETCURSEL, 1, 0);
        Command(dialog, 1319, LBN_SELCHANGE);
        proposed = Text_Of(GetDlgItem(dialog, 1318));
        Command(dialog, 1735);
    });
    Answer_Box(BOX2, 1, &boxes);
    On(SAVE, [](HWND dialog) { Command(dialog, 1670); });
    LoadOptionsClass over;
    over.Save(u"Proposed");
    EXPECT_EQ(rows, (std::vector<std::u16string>{Label("TXT_EMPTY_SLOT"), u"A new save"}));
    EXPECT_EQ(proposed, u"A new save");
    EXPECT_EQ(boxes, (std::vector<std::u16string>{Label("TXT_CONFIRM_SAVE")}));
    EXPECT_EQ(std::filesystem::last_write_time(Path(names[2])), before);

    // Too little disk space: the message, and no dialog.
    Disk_KB = 2047;
    boxes.clear();
    // The box is the only step queued. Were the save dialog to open as well, nothing would answer
    // it and TearDown would report it.
    Answer_Box(BOX1, 0, &boxes);
    LoadOptionsClass full;
    full.Save(u"Proposed");
    EXPECT_EQ(boxes, (std::vector<std::u16string>{Label("TXT_DISKFULL")}));
}

// A folder holding a file under every name the generator can give (SAVE0000 to SAVE7FFF): the
// save to the empty slot is refused with its message after as many tries, nothing is written and
// the dialog stays.
TEST_F(SaveDialogs, AFolderHoldingEveryNameRefusesTheSaveAndTheDialogStays) {
    constexpr int NAMES = 0x8000;
    for (int number = 0; number < NAMES; number++) {
        char name[16];
        std::snprintf(name, sizeof name, "SAVE%04X.SAV", unsigned(number));
        // Empty files will do: a name counts as taken because the file exists. None of them reads
        // as a save, so the list still offers just the empty slot.
        std::ofstream(Path(name), std::ios::binary);
    }
    auto count_saves = [] {
        int count = 0;
        for (auto const& entry : std::filesystem::directory_iterator(tree->write_dir())) {
            std::string const name = entry.path().filename().string();
            if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".SAV") == 0) count++;
        }
        return count;
    };
    // Shows that the folder really holds 32768 separate files before the refusal is put down to
    // them.
    ASSERT_EQ(count_saves(), NAMES);
    std::vector<std::u16string> boxes;
    int chosen = -2;
    On(SAVE, [&](HWND dialog) {
        chosen = int(SendMessageA(GetDlgItem(dialog, 1319), LB_GETCURSEL, 0, 0));
        SendMessageA(GetDlgItem(dialog, 1318), 1202, 0, LPARAM(u"Every name taken"));
        Command(dialog, 1735);
    });
    Answer_Box(BOX1, 0, &boxes);
    bool shown_again = false;
    // Runs only if the dialog is on top again after the error box; had the save closed it, this
    // step would be left over and fail TearDown.
    On(SAVE, [&](HWND dialog) {
        shown_again = true;
        Command(dialog, 1670);
    });
    tv2_srand(5);
    LoadOptionsClass full;
    testing::internal::CaptureStderr();
    full.Save(nullptr);
    log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(chosen, 0) << "the empty slot, as no file read as a save";
    EXPECT_EQ(boxes, (std::vector<std::u16string>{Label("TXT_ERROR_SAVING_GAME")})) << log.substr(0, 2000);
    EXPECT_TRUE(shown_again);
    EXPECT_EQ(count_saves(), NAMES) << "nothing was written";
}

// More saves than the delete list shows: it has its scroll bar, its companion, which is drawn as
// disabled while the question is open, and again as it was once it is answered.
TEST_F(SaveDialogs, TheListsScrollBarIsDrawnDisabledWhileTheDeleteQuestionIsOpen) {
    ASSERT_TRUE(Save_To("COPY00.SAV", u"A save")) << log;
    for (int i = 1; i < 16; i++) {
        char name[16];
        std::snprintf(name, sizeof name, "COPY%02d.SAV", i);
        // One real save copied fifteen times gives sixteen readable rows without sixteen saves of
        // the game.
        std::filesystem::copy_file(Path("COPY00.SAV"), Path(name));
    }
    // Found in the first step and used again in the later ones: it is the state of one and the
    // same scroll bar that is followed through the question.
    HWND companion = nullptr;
    // Each flag starts opposite to what is expected, and a missing companion leaves all three
    // reading false.
    bool disabled_before = true, disabled_asking = false, disabled_after = true;
    On(DELETE, [&](HWND dialog) {
        companion = HWND(SendDlgItemMessageA(dialog, 1320, 1263, 0, 0));
        disabled_before = companion != nullptr && OwnerDraw::Is_Control_Disabled(companion);
        Command(dialog, 1736);
    });
    On(BOX2, [&](HWND box) {
        disabled_asking = companion != nullptr && OwnerDraw::Is_Control_Disabled(companion);
        Command(box, MESSAGE_BOX_SECOND);
    });
    On(DELETE, [&](HWND dialog) {
        disabled_after = companion != nullptr && OwnerDraw::Is_Control_Disabled(companion);
        Command(dialog, 1670);
    });
    EXPECT_FALSE(LoadOptionsClass().Delete());
    ASSERT_NE(companion, nullptr) << "sixteen rows need the scroll bar";
    EXPECT_FALSE(disabled_before);
    EXPECT_TRUE(disabled_asking);
    EXPECT_FALSE(disabled_after);
    EXPECT_TRUE(std::filesystem::exists(Path("COPY00.SAV"))) << "No deletes nothing";
}

TEST_F(SaveDialogs, DeletingRemovesRowsAndAFileThatStaysKeepsItsRow) {
    for (char const* name : {"ONE.SAV", "TWO.SAV", "THREE.SAV"}) ASSERT_TRUE(Save_To(name, u"A save")) << log;
    Set_Time("ONE.SAV", 1'700'000'000);
    Set_Time("TWO.SAV", 1'700'000'060);
    Set_Time("THREE.SAV", 1'700'000'120);
    std::vector<std::u16string> boxes;
    std::vector<std::u16string> rows;
    int chosen = -2;
    On(DELETE, [](HWND dialog) {
        // The rows are newest first: THREE, TWO, ONE. Row 1 is therefore TWO.SAV. All three have
        // the same description, so it is the files that tell which one went.
        SendMessageA(GetDlgItem(dialog, 1320), LB_SETCURSEL, 1, 0);
        Command(dialog, 1736);
    });
    Answer_Box(BOX2, 0, &boxes);
    On(DELETE, [&](HWND dialog) {
        rows = Rows(GetDlgItem(dialog, 1320));
        chosen = int(SendMessageA(GetDlgItem(dialog, 1320), LB_GETCURSEL, 0, 0));
        Command(dialog, 1670);
    });
    EXPECT_FALSE(LoadOptionsClass().Delete());
    EXPECT_EQ(rows.size(), 2u);
    EXPECT_EQ(chosen, 0);
    EXPECT_FALSE(std::filesystem::exists(Path("TWO.SAV"))) << "the second newest";
    EXPECT_EQ(boxes, (std::vector<std::u16string>{Label("TXT_DELETE_FILE_QUERY") + u"\n\nA save"}));

    // A file the folder keeps (a read-only folder; the suite may run as the superuser, whom a
    // folder's mode does not stop, so the refusal is the file operation's): the row stays, with
    // the line.
    std::filesystem::remove(Path("ONE.SAV"));
    // Stands in for a folder that refuses: the operation reports failure and leaves the file.
    // errno is set because the logged line ends with its text, "Permission denied".
    struct Kept : LoadOptionsClass {
        bool Delete_File(char const*) override {
            errno = EACCES;
            return false;
        }
    };
    size_t rows_kept = 0;
    On(DELETE, [](HWND dialog) { Command(dialog, 1736); });
    Answer_Box(BOX2, 0, nullptr);
    On(DELETE, [&](HWND dialog) {
        rows_kept = Rows(GetDlgItem(dialog, 1320)).size();
        Command(dialog, 1670);
    });
    testing::internal::CaptureStderr();
    Kept().Delete();
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(rows_kept, 1u);
    EXPECT_TRUE(std::filesystem::exists(Path("THREE.SAV")));
    EXPECT_NE(said.find("saves: could not delete THREE.SAV: Permission denied\n"), std::string::npos) << said;

    // The only save deleted ends the dialog.
    Answer_Box(BOX2, 0, nullptr);
    On(DELETE, [](HWND dialog) { Command(dialog, 1736); });
    // The box's answer was queued first, but the delete dialog comes up first, and a step in front
    // that waits for a box would hold it back. The swap relies on just these two steps being
    // queued. No third one follows, since the dialog must not return once its list is empty.
    std::swap(Steps()[0], Steps()[1]);
    LoadOptionsClass().Delete();
    EXPECT_FALSE(std::filesystem::exists(Path("THREE.SAV")));
}

// The random-map seed dialog lists its own files through the same list: the seeds newest first
// by their descriptions, the session's seed file and the saves left out, its own caption.
TEST_F(SaveDialogs, TheSeedDialogListsSeedFilesThroughTheSameList) {
    ASSERT_TRUE(Save_To("GAME.SAV", u"A saved game")) << log;
    struct Seed {
        char const* Name;
        char16_t const* Description;
        // Seconds far in the future, to come before seed files already in the folder. They are
        // past 2147483647, so they need a time_t wider than 32 bits.
        time_t When;
    } const seeds[] = {{"FIRST.SED", u"First map", 4'000'000'000},
                       {"SECOND.SED", u"Second map", 4'000'000'060},
                       {RANDOM_MAP_SEED_FILE, u"The session's map", 4'000'000'120}};
    for (Seed const& seed : seeds) {
        MapSeedClass map;
        std::u16string const text(seed.Description);
        std::copy(text.begin(), text.end() + 1, map.Description);
        map.Save(seed.Name);
        Set_Time(seed.Name, seed.When);
    }
    std::vector<std::u16string> rows;
    std::u16string caption;
    On(LOAD, [&](HWND dialog) {
        rows = Rows(GetDlgItem(dialog, 1317));
        caption = Text_Of(GetDlgItem(dialog, 1684));
        Command(dialog, 1670);
    });
    MapSeedClass chooser;
    EXPECT_FALSE(chooser.Load(nullptr));
    // Written later than the demo's own seed files, which follow.
    ASSERT_GE(rows.size(), 2u);
    // Only the first two rows are compared, as other seed files may follow. The session's file has
    // the latest time of the three and would be in front if it were listed.
    EXPECT_EQ(std::vector<std::u16string>(rows.begin(), rows.begin() + 2),
              (std::vector<std::u16string>{u"Second map", u"First map"}));
    EXPECT_EQ(std::count(rows.begin(), rows.end(), u"The session's map"), 0);
    EXPECT_EQ(std::count(rows.begin(), rows.end(), u"A saved game"), 0);
    EXPECT_EQ(caption, Label("GUI:LoadMapMenu"));
}

// The save the port names for resuming loads without the dialog, once; a second load, and a
// resume save that fails, open the dialog.
TEST_F(SaveDialogs, AResumeSaveLoadsOnceAndElseTheDialogOpens) {
    ASSERT_TRUE(Save_To("RESUME.SAV", u"Resumed")) << log;
    int const saved = Object_CRCs();
    Play(10);
    // Only the name is noted here; the next Load takes it up. No step is queued for that call, so
    // a dialog opening all the same would go unanswered and be reported.
    tv2port::request_resume("RESUME.SAV");
    testing::internal::CaptureStderr();
    EXPECT_TRUE(LoadOptionsClass().Load());
    std::string const said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("resume: loaded RESUME.SAV\n"), std::string::npos) << said;
    EXPECT_EQ(Object_CRCs(), saved);
    // The first round shows that the successful resume used its request up; the second asks for a
    // file that does not exist.
    for (char const* pending : {static_cast<char const*>(nullptr), "NOSUCH.SAV"}) {
        SCOPED_TRACE(pending != nullptr ? pending : "none pending");
        if (pending != nullptr) tv2port::request_resume(pending);
        bool opened = false;
        On(LOAD, [&](HWND dialog) {
            opened = true;
            Command(dialog, 1670);
        });
        testing::internal::CaptureStderr();
        EXPECT_FALSE(LoadOptionsClass().Load());
        std::string const refused = testing::internal::GetCapturedStderr();
        EXPECT_TRUE(opened);
        if (pending != nullptr) {
            EXPECT_NE(refused.find("resume: could not load NOSUCH.SAV\n"), std::string::npos) << refused;
        }
    }
}

TEST_F(SaveDialogs, TheOptionsTemplateFollowsTheGameType) {
    struct Row {
        GameType Type;
        int Mute;
        int Template;
    } const rows[] = {{GAME_NORMAL, 0, 181},
                      {GAME_SKIRMISH, 0, 181},
                      {GAME_INTERNET, 0, 255},
                      {GAME_INTERNET, 1, 3002},
                      {GAME_IPX, 0, 3002}};
    // Kept to be put back at the end: unlike the session's type, the fixture does not restore this
    // global.
    int const mute = MuteSWLaunches;
    for (Row const& row : rows) {
        SCOPED_TRACE(row.Template);
        Session.Type = row.Type;
        MuteSWLaunches = row.Mute;
        // Leaves by control 1670 where the template has one and by 1653 where it does not, so one
        // step serves all the templates.
        On(row.Template, [](HWND dialog) { Command(dialog, GetDlgItem(dialog, 1670) ? 1670 : 1653); });
        // Cleared in each round, so the 2 found afterwards was set by this dialog and not by the
        // one before.
        Map.IsToRedraw = 0;
        Game_Options_Dialog();
        EXPECT_TRUE(Steps().empty());
        EXPECT_EQ(Map.IsToRedraw, 2) << "the whole display is drawn again";
        // A step whose dialog did not come up would otherwise stand in front of the next row's.
        Steps().clear();
    }
    MuteSWLaunches = mute;
}

TEST_F(SaveDialogs, AnInternetGameSendsOneSpeedChangeIn900Ticks) {
    Session.Type = GAME_INTERNET;
    int const mute = MuteSWLaunches;
    MuteSWLaunches = 0;
    Options.GameSpeed = 3;
    Session.LatencyFudge = 1;
    OutList.Clear();
    // The tick of the first change; the dialogs' slides take time of their own, so a later change
    // is made at the given number of ticks after it, or later when the slides took longer.
    int first_at = -1;
    auto speed_to = [&](int position, int latency, int ticks_after) {
        // Everything is copied except first_at, which is read through its reference when the
        // dialog runs.
        On(255, [=, &first_at](HWND dialog) {
            // A tick is 16 milliseconds, hence the shift by 4: 900 ticks are 14400 ms. The clock
            // is only ever moved forward.
            unsigned const at = unsigned(first_at + ticks_after) << 4;
            unsigned const now = GetTickCount();
            if (now < at) clock->advance_ms(at - now);
            if (ticks_after < 900) {
                // Just below the limit the exact tick matters: arriving late would put the change
                // past 900 and test the other side. From 900 on, being later changes nothing.
                ASSERT_EQ(SystemTimerClass()() - first_at, ticks_after);
            }
            SendDlgItemMessageA(dialog, 1321, 0x405, TRUE, position);
            SendDlgItemMessageA(dialog, 1007, 0x405, TRUE, latency);
            Command(dialog, 1653);
        });
        Game_Options_Dialog();
    };
    int speed_position = -1;
    On(255, [&](HWND dialog) {
        speed_position = int(SendDlgItemMessageA(dialog, 1321, 0x400, 0, 0));
        // The thumb dragged to 1 names its speed.
        SendMessageA(dialog, 0x114, MAKEWPARAM(5, 1), LPARAM(GetDlgItem(dialog, 1321)));
        EXPECT_EQ(Text_Of(GetDlgItem(dialog, 1649)), Label("TXT_SLOWER"));
        SendMessageA(dialog, 0x114, MAKEWPARAM(5, 0), LPARAM(GetDlgItem(dialog, 1007)));
        EXPECT_EQ(Text_Of(GetDlgItem(dialog, 1650)), Label("TXT_WORST_CONNECTION"));
        SendDlgItemMessageA(dialog, 1321, 0x405, TRUE, 1);
        SendDlgItemMessageA(dialog, 1007, 0x405, TRUE, 1);
        // Taken right before the dialog is closed, which is when the change is sent and the 900
        // ticks begin.
        first_at = SystemTimerClass()();
        Command(dialog, 1653);
    });
    Game_Options_Dialog();
    EXPECT_EQ(speed_position, 3);
    ASSERT_EQ(OutList.Count, 2);
    auto value_of = [](EventClass const& event) {
        int value = 0;
        // The value lies in the event's raw bytes and is copied out rather than read through a
        // cast pointer.
        std::memcpy(&value, event.EventData.Raw, sizeof value);
        return value;
    };
    EXPECT_EQ(OutList[0].Type, EVENT_LATENCYFUDGE);
    EXPECT_EQ(value_of(OutList[0]), 2);
    EXPECT_EQ(OutList[1].Type, EVENT_GAMESPEED);
    // The speed sent is 6 less the slider's position: 1 gives 5 here, 2 gives 4 below, and the 3
    // at the start stands for itself.
    EXPECT_EQ(value_of(OutList[1]), 5);
    OutList.Clear();
    // Within 900 ticks: dropped, and not sent later.
    speed_to(2, 2, 899);
    EXPECT_EQ(OutList.Count, 0);
    speed_to(2, 2, 900);
    ASSERT_EQ(OutList.Count, 1);
    EXPECT_EQ(OutList[0].Type, EVENT_GAMESPEED);
    EXPECT_EQ(value_of(OutList[0]), 4);
    OutList.Clear();

    // A local network game sets no slider and sends nothing.
    Session.Type = GAME_IPX;
    On(3002, [](HWND dialog) { Command(dialog, 1670); });
    Game_Options_Dialog();
    EXPECT_EQ(OutList.Count, 0);
    MuteSWLaunches = mute;
}

TEST_F(SaveDialogs, TheOptionsButtonsSaveLeaveAndHandOver) {
    // A skirmish saves in place: the save dialog over it, then it is back with its file buttons.
    Session.Type = GAME_SKIRMISH;
    bool load_before = true, load_after = false, delete_after = false;
    On(OPTIONS, [&](HWND dialog) {
        // The folder holds no save yet, so the load button starts disabled; the save made in
        // between is what enables it.
        load_before = IsWindowEnabled(GetDlgItem(dialog, 1310)) != FALSE;
        Command(dialog, 1311);
    });
    On(SAVE, [](HWND dialog) { Command(dialog, 1735); });
    Answer_Box(BOX1, 0, nullptr);
    On(OPTIONS, [&](HWND dialog) {
        load_after = IsWindowEnabled(GetDlgItem(dialog, 1310)) != FALSE;
        delete_after = IsWindowEnabled(GetDlgItem(dialog, 1312)) != FALSE;
        Command(dialog, 1670);
    });
    testing::internal::CaptureStderr();
    Game_Options_Dialog();
    log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(load_before);
    EXPECT_TRUE(load_after) << log;
    EXPECT_TRUE(delete_after);

    // A network game asks every player to save and closes.
    Session.Type = GAME_IPX;
    OutList.Clear();
    // The only step queued: neither the save dialog nor the options dialog may come up after it.
    On(3002, [](HWND dialog) { Command(dialog, 1311); });
    Game_Options_Dialog();
    ASSERT_EQ(OutList.Count, 1);
    EXPECT_EQ(OutList[0].Type, EVENT_SAVEGAME);
    OutList.Clear();

    // Leave and controls hand over to the in-game menu; leaving an internet tournament game
    // surrenders.
    struct Row {
        GameType Type;
        bool Tournament;
        int Template;
        int Button;
        // The value SpecialDialog must hold afterwards: 3 for leaving, 5 for the controls, 2 for
        // leaving a tournament game.
        int Special;
    } const rows[] = {{GAME_NORMAL, false, OPTIONS, 1314, 3},
                      {GAME_NORMAL, false, OPTIONS, 1313, 5},
                      {GAME_INTERNET, false, 255, 1314, 3},
                      {GAME_INTERNET, true, 255, 1314, 2}};
    int const mute = MuteSWLaunches;
    MuteSWLaunches = 0;
    for (Row const& row : rows) {
        SCOPED_TRACE(row.Template);
        Session.Type = row.Type;
        Game::Network::Tournament = row.Tournament ? 1 : 0;
        // Starts at 1, which no row expects, so the value found was written by the button.
        SpecialDialog = 1;
        On(row.Template, [=](HWND dialog) { Command(dialog, row.Button); });
        Game_Options_Dialog();
        EXPECT_EQ(SpecialDialog, row.Special) << row.Button;
    }
    Game::Network::Tournament = 0;
    MuteSWLaunches = mute;
    SpecialDialog = 0;

    // The briefing button: the briefing comes once the dialog has closed.
    Session.Type = GAME_NORMAL;
    Briefings.clear();
    On(OPTIONS, [](HWND dialog) { Command(dialog, 1004); });
    Game_Options_Dialog();
    // One briefing, asked for with 0 dialogs open: the list's length gives the number of briefings
    // and its entry the moment.
    EXPECT_EQ(Briefings, (std::vector<int>{0}));
    Briefings.clear();
    On(OPTIONS, [](HWND dialog) { Command(dialog, 1670); });
    Game_Options_Dialog();
    EXPECT_TRUE(Briefings.empty()) << "Back shows no briefing";
}

// Load and delete from the options dialog: a delete brings it back with its buttons as the
// folder now is; a load closes it with the loaded game running.
TEST_F(SaveDialogs, TheOptionsDialogLoadsAndDeletesThroughTheFileDialogs) {
    Session.Type = GAME_NORMAL;
    ASSERT_TRUE(Save_To("KEEP.SAV", u"Kept")) << log;
    int const saved = Object_CRCs();
    ASSERT_TRUE(Save_To("GONE.SAV", u"Gone")) << log;
    Set_Time("KEEP.SAV", 1'700'000'000);
    // The newer save, so it is row 0 of both file dialogs. The steps press their buttons without
    // choosing a row and so act on GONE.SAV first and, once that is deleted, on KEEP.SAV.
    Set_Time("GONE.SAV", 1'700'000'060);
    Play(10);
    // The mission writes this save of its own; left in the folder it could take row 0 from the
    // saves of this case.
    std::filesystem::remove(Path("DEMO20.sav"));
    ASSERT_NE(Object_CRCs(), saved);
    bool shown_again = false;
    On(OPTIONS, [](HWND dialog) { Command(dialog, 1312); });
    On(DELETE, [](HWND dialog) { Command(dialog, 1736); });
    Answer_Box(BOX2, 0, nullptr);
    On(DELETE, [](HWND dialog) { Command(dialog, 1670); });
    On(OPTIONS, [&](HWND dialog) {
        shown_again = IsWindowEnabled(GetDlgItem(dialog, 1310)) != FALSE;
        Command(dialog, 1310);
    });
    // The last step: after a load the options dialog must not return, or it would find no answer.
    On(LOAD, [](HWND dialog) { Command(dialog, 1039); });
    testing::internal::CaptureStderr();
    Game_Options_Dialog();
    log = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(shown_again) << "a save is left to load";
    EXPECT_FALSE(std::filesystem::exists(Path("GONE.SAV")));
    EXPECT_EQ(Object_CRCs(), saved) << "the kept save was loaded";
}

TEST_F(SaveDialogs, TheAbortDialogsSecondButtonFollowsTheGame) {
    struct Row {
        char const* What;
        GameType Type;
        int Click;
        bool Other_Defeated;
        bool Second_Shown;
        // Null where the text is not compared from the table: the button is hidden, or the modem
        // row checks it separately.
        char const* Second_Text;
        // The code right after the click; 0 means that the click decided nothing and the dialog is
        // still open.
        int Expected;
    } const rows[] = {
        {"skirmish", GAME_SKIRMISH, 1810, false, false, nullptr, 0},
        {"single player restarts", GAME_NORMAL, 1810, false, true, "GUI:Restart", 5},
        {"single player leaves", GAME_NORMAL, 1737, false, true, "GUI:Restart", 2},
        {"internet, the other defeated", GAME_INTERNET, 1737, true, false, nullptr, 2},
        {"network, both alive: leave", GAME_IPX, 1737, false, true, "GUI:Observe", 3},
        {"network, both alive: observe", GAME_IPX, 1810, false, true, "GUI:Observe", 4},
        {"modem: the template's text", GAME_MODEM, 1810, false, true, nullptr, 0},
        {"back", GAME_NORMAL, 1670, false, true, "GUI:Restart", 1},
        {"OK", GAME_NORMAL, 1, false, true, "GUI:Restart", 1},
    };
    // Two humans: the player and the first other house.
    HouseClass* other = nullptr;
    // Takes the first house that is not the player's; its human and defeated flags decide what the
    // network rows see.
    for (int i = 0; i < Houses.Count() && other == nullptr; i++)
        if (Houses[i] != PlayerPtr) other = Houses[i];
    ASSERT_NE(other, nullptr);
    bool const was_human = other->IsHuman;
    for (Row const& row : rows) {
        SCOPED_TRACE(row.What);
        Session.Type = row.Type;
        other->IsHuman = true;
        other->IsDefeated = row.Other_Defeated;
        bool shown = false;
        std::u16string text;
        int answered = -1;
        On(182, [&](HWND dialog) {
            HWND const second = GetDlgItem(dialog, 1810);
            shown = IsWindowVisible(second) != FALSE;
            text = Text_Of(second);
            Command(dialog, row.Click);
            // The dialog's user data points to the variable that receives the answer. It can be
            // read here because Command returns only after the click was handled, while the
            // dialog's data is still there.
            answered = *reinterpret_cast<int*>(tv2port_get_dialog_user(dialog));
            // A code of 0 leaves the question open: Back closes it.
            if (answered == 0) Command(dialog, 1670);
        });
        int const code = Abort_Dialog();
        EXPECT_EQ(shown, row.Second_Shown);
        if (row.Second_Text != nullptr) {
            EXPECT_EQ(text, Label(row.Second_Text));
        }
        if (row.Type == GAME_MODEM) {
            EXPECT_EQ(text, Label("GUI:Surrender")) << "as the template has it";
        }
        EXPECT_EQ(answered, row.Expected);
        // A row that expects 0 was closed by Back in the step above, so the call returns Back's
        // own code, 1.
        EXPECT_EQ(code, row.Expected == 0 ? 1 : row.Expected);
    }
    other->IsHuman = was_human;
    other->IsDefeated = false;
}

} // namespace savedlg_test
