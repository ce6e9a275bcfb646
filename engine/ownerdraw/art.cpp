// The dialog pictures cached once per run, and each dialog's drawer and backdrops.
#include <cstdio>
#include <string_view>

#include "originalglobals.h"
#include "ownerdraw/ownerdraw.h"
#include "ownerdraw/stand_ins.h"
#include "ownerdraw/surfcache.h"

#if TV2_EDITION_QM
namespace Game {
// Supplies the dialogs' artwork in two steps. ODCacheImages takes the edition's picture names from
// ODPictureNames and loads them into SurfaceCache. Set_Control_Art then looks a dialog's ID up in
// Art_Rows and stores a drawer and two backdrops in the window's WinData, the second backdrop
// being for 640-wide screens. Control_Drawer, Control_Shape and Control_Shape_640 read those
// stored values back, so a window needs its WinData and a call to Set_Control_Art before they can
// give its art.
bool PCXInitialized;
}
#else
namespace OwnerDraw {
bool Masks_Ready;
}
#endif

namespace OwnerDraw {
// Comes with the game executable's data; until it is read, one name serves both editions.
char const* Dialog_Back_Name = "dlgback.pcx";
} // namespace OwnerDraw
TV2_ORIGINAL_GLOBAL(OwnerDraw::Dialog_Back_Name, 4, 1)

namespace {

// Marks the pictures the base edition does not have.
constexpr bool X = true;
// Marks a picture listed in both editions; X entries are skipped unless TV2_EDITION_QM is set.
constexpr bool B = false;

struct Picture {
    char const* name;
    bool expansion_only;
};

// The order here is the order in which the pictures are cached, after the general dialog backdrop
// and before the numbered series.
Picture const Pictures[] = {
    {"aegisi.pcx", B},     {"veili.pcx", B},      {"rani.pcx", B},      {"usai.pcx", B},
    {"japi.pcx", B},       {"frai.pcx", B},       {"geri.pcx", B},      {"gbri.pcx", B},
    {"djbi.pcx", B},       {"arbi.pcx", B},       {"lati.pcx", B},      {"rusi.pcx", B},
    {"obsi.pcx", B},       {"qmii.pcx", X},       {"arrow_uu.pcx", B},  {"arrow_ud.pcx", B},
    {"arrow_du.pcx", B},   {"arrow_dd.pcx", B},   {"leftbar.pcx", B},   {"rightbar.pcx", B},
    {"trakgrip.pcx", B},   {"sbgript.pcx", B},    {"sbgripm.pcx", B},   {"sbgripb.pcx", B},
    {"gsbgript.pcx", B},   {"gsbgripm.pcx", B},   {"gsbgripb.pcx", B},  {"bar_ll.pcx", B},
    {"bar_lr.pcx", B},     {"bar_ul.pcx", B},     {"bar_ur.pcx", B},    {"dlgsysi.pcx", B},
    {"dlgsysa.pcx", B},    {"nxuban.pcx", B},     {"nxdban.pcx", B},    {"nxuleave.pcx", B},
    {"nxdleave.pcx", B},   {"nxusqlch.pcx", B},   {"nxdsqlch.pcx", B},  {"nxudcon.pcx", B},
    {"nxddcon.pcx", B},    {"nxukick.pcx", B},    {"nxdkick.pcx", B},   {"nxuhelp.pcx", B},
    {"nxdhelp.pcx", B},    {"nxufind.pcx", B},    {"nxdfind.pcx", B},   {"nxuopt.pcx", B},
    {"nxdopt.pcx", B},     {"nxutrny.pcx", B},    {"nxdtrny.pcx", B},   {"nxuclan.pcx", B},
    {"nxdclan.pcx", B},    {"nxufgame.pcx", B},   {"nxdfgame.pcx", B},  {"nxuact.pcx", B},
    {"nxdact.pcx", B},     {"nxuref.pcx", B},     {"nxdref.pcx", B},    {"tab_tlu.pcx", B},
    {"tab_tmu.pcx", B},    {"tab_tru.pcx", B},    {"tab_tld.pcx", B},   {"tab_tmd.pcx", B},
    {"tab_trd.pcx", B},    {"tab_ftl.pcx", B},    {"tab_ftr.pcx", B},   {"tab_ftm.pcx", B},
    {"tab_fbr.pcx", B},    {"tab_fbl.pcx", B},    {"tab_fbm.pcx", B},   {"tab_fmr.pcx", B},
    {"tab_fml.pcx", B},    {"nxloper.pcx", B},    {"nxlsqlch.pcx", B},  {"nxltrny.pcx", B},
    {"nxluser.pcx", B},    {"nxlvoice.pcx", B},   {"nxlpriv.pcx", B},   {"nxlacpt.pcx", B},
    {"nxlhost.pcx", B},    {"nxlclan.pcx", B},    {"nxlob.pcx", B},     {"nxlnob.pcx", B},
    {"nxlrslkob.pcx", B},  {"nxlrslknob.pcx", B}, {"gt18.pcx", B},      {"private.pcx", X},
    {"corporal.pcx", X},   {"sergeant.pcx", X},   {"lieutena.pcx", X},  {"major.pcx", X},
    {"colonel.pcx", X},    {"stargen.pcx", X},    {"briggenr.pcx", X},  {"general.pcx", X},
    {"comchief.pcx", X},   {"cooperat.pcx", X},   {"number0.pcx", X},   {"number1.pcx", X},
    {"number2.pcx", X},    {"number3.pcx", X},    {"number4.pcx", X},   {"number5.pcx", X},
    {"number6.pcx", X},    {"number7.pcx", X},    {"number8.pcx", X},   {"number9.pcx", X},
    {"dnarrowp.pcx", B},   {"uparrowp.pcx", B},   {"dnarrowr.pcx", B},  {"uparrowr.pcx", B},
    {"gdnarrowp.pcx", B},  {"guparrowp.pcx", B},  {"gdnarrowr.pcx", B}, {"guparrowr.pcx", B},
    {"trofl.pcx", B},      {"trofm.pcx", B},      {"trofr.pcx", B},     {"sb_psh_u.pcx", B},
    {"sb_psh_d.pcx", B},   {"sb_rel_u.pcx", B},   {"sb_rel_d.pcx", B},  {"bst_chkd.pcx", B},
    {"bst_uchk.pcx", B},   {"bst_chkg.pcx", B},   {"bst_uckg.pcx", B},  {"ccd_i.pcx", B},
    {"cce_i.pcx", B},      {"cud_i.pcx", B},      {"cue_i.pcx", B},     {"cce_ir.pcx", B},
    {"cce_il.pcx", B},     {"bue_li30.pcx", B},   {"bue_mi30.pcx", B},  {"bue_ri30.pcx", B},
    {"bde_li30.pcx", B},   {"bde_mi30.pcx", B},   {"bde_ri30.pcx", B},  {"bud_li30.pcx", B},
    {"bud_mi30.pcx", B},   {"bud_ri30.pcx", B},   {"bue_li24.pcx", B},  {"bue_mi24.pcx", B},
    {"bue_ri24.pcx", B},   {"bde_li24.pcx", B},   {"bde_mi24.pcx", B},  {"bde_ri24.pcx", B},
    {"bud_li24.pcx", B},   {"bud_mi24.pcx", B},   {"bud_ri24.pcx", B},  {"nxlreslk.pcx", B},
    {"nxluclan.pcx", X},   {"nxldclan.pcx", X},   {"nxlupriv.pcx", X},  {"nxldpriv.pcx", X},
    {"nxlurslkob.pcx", X}, {"nxldrslkob.pcx", X}, {"pingg.pcx", B},     {"pingy.pcx", B},
    {"pingr.pcx", B},
};

} // namespace

// Returns the full number of names even when it exceeds room; only the first room entries are
// written, so a caller can compare the two to notice a short array. The names are not copies and
// must not be freed.
int ODPictureNames(char const** names, int room) {
    int count = 0;
    auto const put = [&](char const* name) {
        if (count < room) names[count] = name;
        count++;
    };
    put(OwnerDraw::Dialog_Back_Name);
    for (Picture const& picture : Pictures) {
        if (picture.expansion_only && !TV2_EDITION_QM) continue;
        put(picture.name);
    }
#if TV2_EDITION_QM
    // Static because the caller is handed pointers into these buffers, which must outlive the
    // call. The longest name takes 17 characters and its terminator, within the 20 allowed.
    static char series[30][20];
    static bool made;
    if (!made) {
        char const* const stems[3] = {"mpascrnlbar", "mpsscrnlbar", "mpyscrnlbar"};
        // Ten names per stem, numbered from 01 but stored from 0: stem 2 with n = 3 lands at index
        // 22 as mpyscrnlbar03.pcx.
        for (int s = 0; s < 3; s++) {
            for (int n = 1; n <= 10; n++)
                std::snprintf(series[s * 10 + n - 1], 20, "%s%02d.pcx", stems[s], n);
        }
        made = true;
    }
    for (char const* name : series) put(name);
#endif
    return count;
}

void ODCacheImages() {
    // Room enough for the longest list: one backdrop, 161 table entries and 30 series names make
    // 192. Names past 200 would be left uncached, so raise this together with both limits below
    // when the table grows.
    char const* names[200];
    int const count = ODPictureNames(names, 200);
    for (int i = 0; i < count && i < 200; i++) {
        char const* const name = names[i];
        // Has to come before the comparisons, since a string_view cannot be built from a null
        // pointer.
        if (name == nullptr) continue;
        // Compared by content, as the list holds plain pointers. The two system pictures take
        // their own caching calls; every other name shares the last one.
        if (std::string_view(name) == "dlgsysi.pcx") {
            SurfaceCache.CachePCX(name, 1, false);
        } else if (std::string_view(name) == "dlgsysa.pcx") {
            SurfaceCache.CachePalettedPCX(name);
        } else {
            SurfaceCache.CachePCX(name, 2, false);
        }
    }
}

namespace OwnerDraw {

namespace {

// The base edition's dialogs all take the general backdrop; its score sets' shapes are drawn by
// the score screens themselves.
#if TV2_EDITION_QM
ShapeSet* Chat_Back(int) {
    return Art_Chat_Back;
}
// The dialog number is ignored; the parameter is there to fit ArtRow's backdrop pointer, which
// Dialog_Backdrop_Shape shares.
ShapeSet* Score_Back(int) {
    return Art_Score_Screen;
}
#else
ShapeSet* Chat_Back(int) {
    return Art_Dialog_Back;
}
ShapeSet* Score_Back(int) {
    return Art_Dialog_Back;
}
// Serves the row for dialog 148, which takes its backdrop from Dialog_Backdrop_Shape in the other
// edition.
ShapeSet* Button_Back(int) {
    return Art_Dialog_Back;
}
#endif

// Dialogs that share a drawer and a backdrop (that of the row's first dialog); `both` when the
// backdrop serves 640-wide screens too, else those take the general 640 backdrop.
struct ArtRow {
    // Up to six dialog IDs; unused places are 0, which the search skips.
    int dialogs[6];
    ConvertClass* (*drawer)();
    // Called when a dialog is set up, not when the table is built, so it returns the shape set
    // current at that moment.
    ShapeSet* (*backdrop)(int first_dialog);
    bool both;
};

// Each ID stands in one row only. The first ID of a row also chooses the backdrop, so reordering a
// row's IDs can change the picture for all its dialogs.
ArtRow const Art_Rows[] = {
#if TV2_EDITION_QM
    {{148}, Get_Backdrop_Drawer_148, Dialog_Backdrop_Shape, true},
    {{259, 3014, 3015}, Get_Chat_Art, Chat_Back, true},
    {{264}, Get_Score_Drawer, Score_Back, true},
    {{107}, Get_Backdrop_Drawer_107, Dialog_Backdrop_Shape, false},
    {{188, 189, 194, 201, 258}, Get_Backdrop_Drawer_188, Dialog_Backdrop_Shape, false},
    {{214}, Get_Backdrop_Drawer_214, Dialog_Backdrop_Shape, false},
    {{230, 243, 244}, Get_Backdrop_Drawer_230, Dialog_Backdrop_Shape, false},
    {{231}, Get_Backdrop_Drawer_231, Dialog_Backdrop_Shape, false},
    {{270, 284}, Get_Backdrop_Drawer_270, Dialog_Backdrop_Shape, false},
    {{271, 285}, Get_Backdrop_Drawer_271, Dialog_Backdrop_Shape, false},
    {{274}, Get_Backdrop_Drawer_274, Dialog_Backdrop_Shape, false},
    {{275}, Get_Backdrop_Drawer_275, Dialog_Backdrop_Shape, false},
    {{276}, Get_Backdrop_Drawer_276, Dialog_Backdrop_Shape, false},
    {{278}, Get_Backdrop_Drawer_278, Dialog_Backdrop_Shape, false},
    {{279}, Get_Backdrop_Drawer_279, Dialog_Backdrop_Shape, false},
    {{700}, Get_Backdrop_Drawer_700, Dialog_Backdrop_Shape, false},
#else
    {{148}, Get_Slot_Art, Button_Back, true},
    {{259, 3014, 3015}, Get_Chat_Art, Chat_Back, true},
    {{264}, Get_Score_Drawer, Score_Back, true},
#endif
};

} // namespace

// Chooses the art for a dialog, stores it in the window's data and returns the drawer. A window
// without data gets nothing and the result is null, so the data must be attached first.
ConvertClass* Set_Control_Art(HWND dialog) {
    WinData* const data = Find_Data(dialog);
    if (data == nullptr) return nullptr;
    int const id = data->DialogID;
    ConvertClass* drawer = nullptr;
    ShapeSet* back640 = Art_Dialog_Back640;
    ShapeSet* back = Art_Dialog_Back;
    ArtRow const* found = nullptr;
    for (ArtRow const& row : Art_Rows) {
        for (int dialog_id : row.dialogs) {
            // The test for 0 keeps a dialog whose ID is 0 from matching the empty places of a row.
            if (dialog_id != 0 && dialog_id == id) found = &row;
        }
    }
    if (found != nullptr) {
        drawer = found->drawer();
        // The row's first ID is passed, not the dialog's own: dialog 3015 asks for the backdrop of
        // 259. That row has both set, so its 640 backdrop is replaced as well.
        back = found->backdrop(found->dialogs[0]);
        if (found->both) back640 = back;
    } else {
        // A dialog in no row takes the general drawer and keeps the two general backdrops set
        // above.
        drawer = Get_Drawer();
    }
    data->Drawer = drawer;
    data->Back640 = back640;
    data->Back = back;
    return drawer;
}

// Null when the window has no data, so callers must allow for a missing drawer.
ConvertClass* Control_Drawer(HWND window) {
    WinData const* const data = Find_Data(window);
    return data != nullptr ? data->Drawer : nullptr;
}

ShapeSet* Control_Shape(HWND window) {
    WinData const* const data = Find_Data(window);
    return data != nullptr ? data->Back : nullptr;
}

// The same as Control_Shape when the dialog's row has both set; for other dialogs it is the
// general 640 backdrop.
ShapeSet* Control_Shape_640(HWND window) {
    WinData const* const data = Find_Data(window);
    return data != nullptr ? data->Back640 : nullptr;
}

} // namespace OwnerDraw
