// Houses in the scenario file: the [Houses] list and each house's own section, read when a
// scenario loads and written back by the editor's writer; and the radar and laser colours every
// house derives from its colour scheme.
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "files/hxini.h"
#include "foundation/globals.h"
#include "foundation/standin.h"
#include "foundation/strtable.h"
#include "frontend/options.h"
#include "game/scenario.h"
#include "graphics/convert.h"
#include "graphics/dsurface.h"
#include "graphics/lightconvert.h"
#include "graphics/scheme.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "rules/rules.h"
#include "session/session.h"

namespace {

constexpr char HOUSES_SECTION[] = "Houses";
// The scheme a house without a usable colour takes.
constexpr int FALLBACK_SCHEME = 5;
// What of a [Houses] value names the house's section.
constexpr int SECTION_NAME_LENGTH = 19;
// Every house keeps a record on every other: a list of thousands would take their number squared
// to make. No game plays more than a few, and only 32 have bits of their own.
constexpr int HOUSES_MAX = 256;

bool Scheme_Exists(int index) {
    return index >= 0 && index < ColorSchemes.Count() && ColorSchemes[index] != nullptr;
}

// The scheme's own colour as a pixel of its drawer: 8 bits when the drawer draws 8-bit pixels,
// else 16; false when the scheme has no drawer to ask.
bool Scheme_Pixel(ColorScheme const& scheme, unsigned& pixel) {
    ConvertClass const* drawer = scheme.Drawer;
    if (drawer == nullptr || drawer->ShadeTable == nullptr) return false;
    int const index = Scheme_Colour_Index(scheme);
    if (index < 0 || index >= drawer->ShadeCount * PaletteClass::COLOR_COUNT) return false;
    pixel = drawer->BytesPerPixel == 1 ? static_cast<unsigned char const*>(drawer->ShadeTable)[index]
                                       : static_cast<unsigned short const*>(drawer->ShadeTable)[index];
    return true;
}

} // namespace

void Normalize_Color(double& red, double& green, double& blue) {
    double const length = std::sqrt(red * red + green * green + blue * blue);
    if (length == 0.0) {
        red = green = blue = 255.0;
        return;
    }
    for (double* channel : {&red, &green, &blue}) {
        *channel = *channel * 240.0 / length;
        if (*channel > 255.0) *channel = 255.0;
    }
}

// A scheme the list lacks falls back to the fifth; when that is missing too, the index is kept
// (there is nothing better to point at) and the radar shows the house black.
void HouseClass::Initialize_Radar_Color() {
    if ((ColorScheme < 0 || !Scheme_Exists(ColorScheme)) && Scheme_Exists(FALLBACK_SCHEME))
        ColorScheme = FALLBACK_SCHEME;
    unsigned pixel = 0;
    if (!Scheme_Exists(ColorScheme) || !Scheme_Pixel(*ColorSchemes[ColorScheme], pixel)) {
        std::fprintf(stderr, "house: %s: colour scheme %d has no colour to show; the radar shows it black\n",
                     IniName, ColorScheme);
        RadarColor = RGBClass(0, 0, 0);
        return;
    }
    RadarColor = RGBClass((unsigned char)DSurface::Red_Of(pixel), (unsigned char)DSurface::Green_Of(pixel),
                          (unsigned char)DSurface::Blue_Of(pixel));
}

void HouseClass::Update_Laser_Color() {
    double red = RadarColor.Red;
    double green = RadarColor.Green;
    double blue = RadarColor.Blue;
    Normalize_Color(red, green, blue);
    for (double* channel : {&red, &green, &blue}) {
        if (*channel < 96.0) *channel = 0.0;
    }
    Normalize_Color(red, green, blue);
    LaserColor = RGBClass((unsigned char)int(red), (unsigned char)int(green), (unsigned char)int(blue));
}

void HouseClass::Read_All(HXINIClass const& ini) {
    int count = ini.Entry_Count(HOUSES_SECTION);
    if (count > HOUSES_MAX) {
        std::fprintf(stderr, "house: [Houses] lists %d houses; the first %d are made\n", count, HOUSES_MAX);
        count = HOUSES_MAX;
    }
    for (int i = 0; i < count; ++i) {
        char value[128];
        if (ini.Get_String(HOUSES_SECTION, ini.Get_Entry(HOUSES_SECTION, i), "", value, sizeof value) == 0)
            continue;
        // The section read is the cut name, so the house is named by it too.
        if (std::strlen(value) > size_t(SECTION_NAME_LENGTH)) {
            std::fprintf(stderr, "house: [Houses] %s is longer than %d characters; its house reads [%.*s]\n",
                         value, SECTION_NAME_LENGTH, SECTION_NAME_LENGTH, value);
            value[SECTION_NAME_LENGTH] = '\0';
        }
        // A section naming no country it knows makes a house of the first.
        int const country = ini.Get_HousesType(value, "Country", HOUSE_NONE);
        HouseTypeClass const* type = nullptr;
        if (country >= 0 && country < HouseTypes.Count()) type = HouseTypes[country];
        if (type == nullptr && HouseTypes.Count() > 0) type = HouseTypes[0];
        HouseClass* const house = new HouseClass(type);
        std::snprintf(house->IniName, sizeof house->IniName, "%.19s", value);
    }
    for (int i = 0; i < Houses.Count(); ++i) {
        HouseClass* const house = Houses[i];
        if (house == nullptr) continue;
        house->Read_INI(ini);
        if (Session.Type == GAME_NORMAL && Scen != nullptr) {
            int const difficulty =
                house->IsHuman || house->PlayerControl ? Scen->Difficulty : Scen->ComputerDifficulty;
            house->Assign_Handicap(DiffType(difficulty));
        }
    }
    if (Houses.Count() > 0) return;
    for (int i = 0; i < HouseTypes.Count(); ++i) new HouseClass(HouseTypes[i]);
    for (int i = 0; i < Houses.Count(); ++i) Houses[i]->Read_INI(ini);
}

void HouseClass::Read_INI(HXINIClass const& ini) {
#if TV2_EDITION_QM
    ini.Reset();
#endif
    // The section's name outlives any change of the house's own fields below.
    char section[NAME_LENGTH];
    std::snprintf(section, sizeof section, "%s", IniName);

    Static.TechLevel = ini.Get_Int(section, "TechLevel", Static.TechLevel);
    // In hundreds; a count past what the credits can hold stops at their limit.
    long long const hundreds = ini.Get_Int(section, "Credits", 0);
    long long credits = hundreds * 100;
    if (credits > INT_MAX || credits < INT_MIN) {
        credits = credits > INT_MAX ? INT_MAX : INT_MIN;
        std::fprintf(stderr, "house: [%s] Credits=%lld is past the credits' range; %lld serves\n", section,
                     hundreds, credits);
    }
    Static.Credits = int(credits);
    PlayerControl = ini.Get_Bool(section, "PlayerControl", PlayerControl);
    Balance = Static.Credits;
    if (Session.Type == GAME_NORMAL && PlayerControl && Rule != nullptr) {
        long long balance = Static.Credits;
        if (Options.Difficulty == 0) balance += Rule->CampaignMoneyDeltaEasy;
        if (Options.Difficulty == 2) balance += Rule->CampaignMoneyDeltaHard;
        if (balance < 0) balance = 0;
        Balance = balance > INT_MAX ? INT_MAX : int(balance);
    }

    char label[LABEL_LENGTH];
    ini.Get_String(section, "UIName", UIName, label, sizeof label);
    std::snprintf(UIName, sizeof UIName, "%s", label);
    WCHAR const* shown = nullptr;
    if (UIName[0] != '\0') {
        shown = StringTable::LoadString(UIName);
    } else if (Class != nullptr) {
        shown = Class->UINameText;
    }
    int length = 0;
    for (; shown != nullptr && length < NAME_LENGTH - 1 && shown[length] != 0; ++length)
        UINameText[length] = shown[length];
    UINameText[length] = 0;

    RatioAITriggerTeam = ini.Get_Int(section, "RatioAITriggerTeam", RatioAITriggerTeam);
    RatioTeamAircraft = ini.Get_Int(section, "RatioTeamAircraft", 75);
    RatioTeamInfantry = ini.Get_Int(section, "RatioTeamInfantry", 75);
    RatioTeamUnits = ini.Get_Int(section, "RatioTeamUnits", 75);

    Side = Class != nullptr && Class->Side != -1 ? Class->Side : 0;

    // An IQ past the rules' levels is the lowest, not the highest.
    int iq = ini.Get_Int(section, "IQ", 0);
    if (Rule != nullptr && iq > Rule->MaxIQLevels) iq = 1;
    Static.IQ = iq;
    CurrentIQ = iq;

#if TV2_EDITION_QM
    Static.Edge = ini.Get_SourceType(section, "Edge", SOURCE_NONE);
#else
    Static.Edge = ini.Get_SourceType(section, "Edge", SourceType(0));
#endif

    int scheme = ini.Get_Scheme_Index(section, "Color", ColorScheme);
    if (!Scheme_Exists(scheme)) scheme = FALLBACK_SCHEME;
    ColorScheme = scheme;
    Initialize_Radar_Color();
    Update_Laser_Color();

    AIHouse = nullptr;

    Make_Ally(this, false);
    unsigned const allies = unsigned(ini.Get_Houses(section, "Allies", 0));
    for (int i = 0; i < Houses.Count() && i < 32; ++i) {
        if ((allies & (1u << unsigned(i))) != 0 && Houses[i] != nullptr) Make_Ally(Houses[i], false);
    }

    Start_Team_Timer();

    Base.Read_INI(ini, section);
    Base.House = this;
}

void HouseClass::Write_All(HXINIClass& ini) {
    ini.Clear(HOUSES_SECTION);
    for (int i = 0; i < Houses.Count(); ++i) {
        if (Houses[i] == nullptr) continue;
        char key[16];
        std::snprintf(key, sizeof key, "%d", i);
        ini.Put_String(HOUSES_SECTION, key, Houses[i]->IniName);
    }
    for (int i = 0; i < Houses.Count(); ++i) {
        if (Houses[i] != nullptr) Houses[i]->Write_INI(ini);
    }
}

void HouseClass::Write_INI(HXINIClass& ini) const {
    char const* const section = IniName;
    ini.Clear(section);
    if (Class != nullptr) ini.Put_String(section, "Country", Class->IDName);
    ini.Put_Int(section, "TechLevel", Static.TechLevel);
    ini.Put_Int(section, "Credits", Static.Credits / 100);
    ini.Put_Int(section, "IQ", Static.IQ);
    ini.Put_SourceType(section, "Edge", SourceType(Static.Edge));
    ini.Put_Bool(section, "PlayerControl", PlayerControl);
    ini.Put_Scheme_Index(section, "Color", ColorScheme);
    ini.Put_Houses(section, "Allies", Static.Allies);
    if (UIName[0] != '\0') ini.Put_String(section, "UIName", UIName);
    Base.Write_INI(ini, section);
}
