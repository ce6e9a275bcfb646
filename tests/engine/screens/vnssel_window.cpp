// A test program for the territory campaign's map screen in a real window: the screen fixture's
// campaign (twelve territories, the player Soviet, last reviewed day 3 of current day 20) through
// Selection::Choose_Conflict. The X server's pointer moves and clicks once the screen waits for
// it; shots are taken at the replay's last day, with today's markers, and while hovering.
// Argument 2 "back" leaves through the back button instead of choosing territory 7.
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>

#include "display/bkmous.h"
#include "files/gamefiles.h"
#include "foundation/filesource.h"
#include "foundation/globals.h"
#include "foundation/strtable.h"
#include "game/init.h"
#include "graphics/bittext.h"
#include "graphics/dsurface.h"
#include "graphics/videomode.h"
#include "input/keyboard.h"
#include "launcher/host/host.h"
#include "online/ventralis.h"
#include "online/vnssel.h"
#include "screens/msanim.h"
#include "screens/mstext.h"
#include "session/session.h"
#include "tests/engine/screens/vnssel_fixture.h"
#include "tests/fixtures/demo_data.h"
#include "tests/fixtures/game_tree.h"
#include "tests/fixtures/screen_font.h"
#include "tests/fixtures/string_file.h"
#include "windows.h"
#include "winport/core/host.h"
// Last: the X headers it brings define words the engine uses.
#include <SDL_syswm.h>

namespace {

// The host keeps a window of this width at least 4:3; the map lies at (0, 30) of it.
constexpr int WIDTH = 320, HEIGHT = 240;

// Both globals are tested because messages can arrive while main has not yet set them, or after it
// has cleared them ahead of DestroyWindow; such messages end in DefWindowProcA.
LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
    // The low 16 bits of lparam carry x and the next 16 carry y, so 0x003C0118 moves the cursor to
    // (280, 60). There is no return here: the same message is still offered to the keyboard below.
    if (message == WM_MOUSEMOVE && MouseCursor != nullptr)
        MouseCursor->Set_Mouse_Point(int(lparam & 0xFFFF), int((lparam >> 16) & 0xFFFF));
    if (Keyboard != nullptr && Keyboard->Message_Handler(window, message, wparam, lparam)) return 0;
    return DefWindowProcA(window, message, wparam, lparam);
}

// Answers 0 when SDL gives no window information or runs on another backend than X11.
unsigned long X_Window(SDL_Window* window) {
    SDL_SysWMinfo info;
    // SDL compares this version with its own before it fills the structure, so it must be set
    // before the call.
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return 0;
    return static_cast<unsigned long>(info.info.x11.window);
}

// The shell runs the command to its end before this returns, so a shot is written, or a pointer
// event sent, before the caller goes on. A nonzero status is printed and answered as false.
bool Run(std::string const& command) {
    if (std::system(command.c_str()) == 0) return true;
    std::fprintf(stderr, "vnssel-window: failed: %s\n", command.c_str());
    return false;
}

// A small state machine fed by Drive: phase 0 waits for the replay's last day, 1 for the markers,
// 2 for the hover, and 3 has clicked and does nothing more. main fills window, out and back before
// the screen starts and reads phase and result after it has ended.
struct Driver {
    SDL_Window* window = nullptr;
    std::string out;
    bool back = false;
    int phase = 0;
    // Counts the passes of the current phase on which its condition held. A pass that fails the
    // condition neither counts nor resets it; each change to phase 1 or 2 does.
    int calls = 0;
    int result = 0;

    // A failed shot sets result to 6 and the run goes on, so later shots are still taken and main
    // reports the failure at the end.
    void Shot(char const* name) {
        std::string const path = out + "/vnssel-" + TV2_EDITION_WORD + "-" + name + ".png";
        if (!Run("import -window " + std::to_string(X_Window(window)) + " '" + path + "'")) result = 6;
        std::printf("shot %s\n", path.c_str());
        std::fflush(stdout);
    }
    // The point is relative to the window. Move and click go out in one command, so the click
    // lands where the pointer was just put.
    void Pointer(Point2D p, bool click) {
        Run("xdotool mousemove --window " + std::to_string(X_Window(window)) + " " + std::to_string(p.X) +
            " " + std::to_string(p.Y) + (click ? " click 1" : ""));
    }
    // Narrows each character to one byte, which keeps ASCII labels and numbers as they are. A null
    // animation gives an empty string.
    static std::string Text(MSBitPrintAnim const* anim) {
        std::string out;
        if (anim != nullptr)
            for (unsigned i = 0; i < anim->Text.length(); i++) out += char(anim->Text[i]);
        return out;
    }
    // The back button's middle, or territory 7's.
    Point2D Target(Ventralis::Selection const& s) const {
        // Territory 7 sits in column 7 % 4 = 3 and row 7 / 4 = 1, hence three cell widths and one
        // cell height. With the map at (0, 30) the back button's point is (280, 195).
        Point2D const o = s.CampaignMap->MapOrigin;
        return back ? Point2D{o.X + 280, o.Y + 165}
                    : Point2D{o.X + 3 * VNS_CELL_W + 30, o.Y + VNS_CELL_H + 26};
    }
    // Steps move on the screen's own state, never on the clock.
    void Drive(Ventralis::Selection& s) {
        Ventralis::TerritoryList const& list = s.CampaignMap->Territories;
        // Looked up anew on each pass. Phases 1 and 2 dereference the result, so the campaign must
        // contain territory 7.
        rc_ptr<Ventralis::Territory> seven = Ventralis::Find_Territory_By_ID(list, 7);
        switch (phase) {
        case 0: {
            std::string const caption = Text(s.TextAnim);
            // The length is tested first because size() - 3 would wrap round on a shorter caption.
            // The blank in " 21" keeps a day such as 121 from matching.
            bool const last_day = caption.size() >= 3 && caption.compare(caption.size() - 3, 3, " 21") == 0;
            if (!last_day) return;
            // The shot waits for the day's owners: every one shown (territory 7 is disputed on the
            // last day alone) and faded in.
            if (!s.DisplayedState || s.DisplayedState->Get_Territory_State(7) != 1) return;
            for (int i = 0; i < list.Count(); i++)
                if (list[i]->OwnerAnim != nullptr && !list[i]->OwnerAnim->Has_Finished()) return;
            // The shot is taken on the third pass that gets this far, not on the first.
            if (++calls < 3) return;
            Shot("replay");
            std::printf("caption %s\n", caption.c_str());
            // Off the map, to the side bar above the back button: the loop starts with nothing hovered.
            Pointer(Point2D{280, 60}, false);
            phase = 1;
            calls = 0;
            return;
        }
        case 1:
            // The last marker goes into the engine after the last zoom; the next wait is the loop's.
            if (seven->TargetAnim == nullptr || s.Anims.ID(seven->TargetAnim) < 0) return;
            if (++calls < 10) return;
            Shot("markers");
            std::printf("markers");
            // Printed in list order, and only for markers the engine holds now, not for those
            // merely created.
            for (int i = 0; i < list.Count(); i++)
                if (list[i]->TargetAnim != nullptr && s.Anims.ID(list[i]->TargetAnim) >= 0)
                    std::printf(" %d", list[i]->Index);
            std::printf("\n");
            Pointer(Target(s), false);
            phase = 2;
            calls = 0;
            return;
        case 2:
            // With "back" the button must report itself down; otherwise territory 7 must be the
            // selected one and its highlight must have played to its end.
            if (back ? !s.CampaignMap->BackButtonDown
                     : !(s.SelectedTerritory.Get() == seven.Get() && seven->HighlightAnim->Has_Finished()))
                return;
            if (++calls < 10) return;
            Shot(back ? "back" : "hover");
            // Every lit outline is printed, so a reader of the output can also tell that no other
            // territory is lit.
            for (int i = 0; i < list.Count(); i++)
                if (list[i]->HighlightAnim != nullptr && list[i]->HighlightAnim->Active)
                    std::printf("lit %d\n", list[i]->Index);
            std::printf("tooltip %s\ntext %s\n", Text(s.TooltipAnim).c_str(), Text(s.TextAnim).c_str());
            Pointer(Target(s), true);
            phase = 3;
            return;
        default:
            return;
        }
    }
};

// Global because the wrapped function receives just the engine and the ticks, and has no other way
// to reach the driver.
Driver g_VnsWindowDriver;

} // namespace

// Every wait of the screen passes here first: the program looks at the screen and acts.
extern "C" void __real__ZN8MSEngine10Wait_DelayEi(MSEngine* self, int ticks);
// With the GNU linker's --wrap option, calls to the mangled MSEngine::Wait_Delay(int) arrive here,
// and the __real_ name reaches the engine's own function. The object pointer is passed as the
// first plain argument.
extern "C" void __wrap__ZN8MSEngine10Wait_DelayEi(MSEngine* self, int ticks) {
    // Other MSEngine screens fail the cast and simply wait.
    if (auto* screen = dynamic_cast<Ventralis::Selection*>(self)) g_VnsWindowDriver.Drive(*screen);
    __real__ZN8MSEngine10Wait_DelayEi(self, ticks);
}

int main(int argc, char** argv) {
    if (argc < 2) return 64;
    Driver& driver = g_VnsWindowDriver;
    driver.out = argv[1];
    driver.back = argc > 2 && std::string(argv[2]) == "back";
    tv2test::GameTree tree(false, true);
    tv2demo::DemoFiles files;
    std::string error;
    tv2demo::Edition const edition = TV2_EDITION_QM ? tv2demo::Edition::Expansion : tv2demo::Edition::Base;
    if (!tv2demo::Build_Demo_Parts(edition, {"texts"}, files, error)) {
        std::fprintf(stderr, "vnssel-window: %s\n", error.c_str());
        return 2;
    }
    // Names with a slash are left out; only plain file names go into the tree.
    for (auto const& [name, bytes] : files)
        if (name.find('/') == std::string::npos)
            tree.data_file(name, std::string(bytes.begin(), bytes.end()));
    for (auto const& [name, bytes] : VnsSel_Files())
        tree.data_file(name, std::string(bytes.begin(), bytes.end()));
    std::vector<uint8_t> const font = fixtures::screen_font_shape();
    tree.data_file("FULLFNT3.SHP", std::string(font.begin(), font.end()));
    std::vector<uint8_t> const font_palette = fixtures::palette_file(7);
    tree.data_file("FULLFNT3.PAL", std::string(font_palette.begin(), font_palette.end()));
    std::vector<unsigned char> const csf = tv2test::simple_csf(VnsSel_Labels()).bytes();
    tree.data_file("vnswin.csf", std::string(csf.begin(), csf.end()));

    tv2_install_sdl_host();
    WNDCLASSA c{};
    c.lpszClassName = "Territories";
    c.lpfnWndProc = Procedure;
    RegisterClassA(&c);
    MainWindow = CreateWindowExA(0, "Territories", "Territory map", 0, 0, 0, WIDTH, HEIGHT, nullptr, nullptr,
                                 nullptr, nullptr);
    // Asked for after CreateWindowExA, since it is the host's window behind that call that the
    // shots and the pointer need.
    driver.window = tv2_sdl_host_window();
    if (!MainWindow || !driver.window) return 3;
    WindowedMode = true;
    GameInFocus = true;
    if (!Set_Video_Mode(MainWindow, WIDTH, HEIGHT, 16)) return 4;
    // primary owns this surface and VisibleSurface only points at it; the hidden and alternate
    // surfaces are owned through their globals and deleted by hand below.
    std::unique_ptr<DSurface> primary(DSurface::Create_Primary(nullptr));
    if (!primary) return 5;
    VisibleSurface = primary.get();
    HiddenSurface = new DSurface(WIDTH, HEIGHT, true);
    AlternateSurface = new DSurface(WIDTH, HEIGHT, true);
    BKKeyboardClass keyboard;
    Keyboard = &keyboard;
    BKMouseClass mouse(HiddenSurface, MainWindow);
    MouseCursor = &mouse;
    FoundationFiles = &GameFiles;
    StringTable::LoadFile("vnswin.str");
    BitText::Instance = new BitText;
    Ventralis::Conflict::Init_Game_Options();

    tv2test::Bytes const bytes = VnsSel_Record(VnsSel_Rows(21));
    rc_ptr<VNSState> state = VNSState::Create(reinterpret_cast<char const*>(bytes.data()), int(bytes.size()));
    if (!state) return 7;
    rc_ptr<Ventralis::Campaign> campaign =
        Ventralis::Campaign::Create("Ann", Ventralis::CampaignProperties::Create(state));
    campaign->Set_Faction(3);
    campaign->LastDay[1] = 3;
    g_VNSNewCampaign = campaign;
    // Preset so that a run which chooses nothing prints territory -1.
    Session.TerritoryID = -1;
    // Returns once the screen is left; all of the driver's work happens inside this call, through
    // the wrapped wait.
    bool const chosen = Ventralis::Selection::Choose_Conflict(campaign, 1);
    GameOptionsType const& o = Session.Options;
    std::printf(
        "chosen %d territory %d units %d tech %d credits %d allies %d bases %d mcv %d crates %d super %d "
        "short %d truce %d fog %d bridges %d ally %d ai %d difficulty %d\n",
        int(chosen), Session.TerritoryID, o.UnitCount, BuildLevel, o.Credits, int(o.AlliesAllowed),
        int(o.Bases), int(o.MCVRedeploys), int(o.Crates), int(o.SuperWeapons), int(o.ShortGame),
        int(o.HarvesterTruce), int(o.FogOfWar), int(o.BridgeDestruction), int(o.BuildOffAlly), o.AIPlayers,
        o.AIDifficulty);
    std::ifstream history(tree.write_dir() + "/VNSHist.ini");
    for (std::string line; std::getline(history, line);) std::printf("history %s\n", line.c_str());
    std::fflush(stdout);
    // Both references to the campaign are dropped before the game options are torn down.
    g_VNSNewCampaign = rc_ptr<Ventralis::Campaign>();
    campaign = rc_ptr<Ventralis::Campaign>();
    Ventralis::Conflict::Deinit_Game_Options();
    delete BitText::Instance;
    BitText::Instance = nullptr;
    delete HiddenSurface;
    HiddenSurface = nullptr;
    delete AlternateSurface;
    AlternateSurface = nullptr;
    VisibleSurface = nullptr;
    // The mouse and keyboard are locals of main, so the globals are cleared before DestroyWindow
    // can send Procedure more messages.
    MouseCursor = nullptr;
    Keyboard = nullptr;
    primary.reset();
    Reset_Video_Mode();
    DestroyWindow(MainWindow);
    tv2_sdl_host_release();
    // A failed shot outranks everything; otherwise 0 needs phase 3, and a screen that ended
    // earlier gives 8.
    return driver.result != 0 ? driver.result : driver.phase == 3 ? 0 : 8;
}
