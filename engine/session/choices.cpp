// The players' colour and side choices, the lobby's seats, and which house is the game's host.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "foundation/globals.h"
#include "game/scenario.h"
#include "graphics/scheme.h"
#include "houses/house.h"
#include "houses/houstype.h"
#include "originalglobals.h"
#include "session/session.h"

namespace {

// A game has at most eight participants; past that no colour is free and the draws stop here.
enum { COLOR_DRAWS = 64, COLORS = 8, COUNTRIES = 10 };
// The shades of the schemes houses are drawn with.
enum { HOUSE_SHADES = 53 };

// The scenario's generator, which every machine draws alike.
int Draw(int low, int high) {
    if (Scen == nullptr) return low;
    return Scen->RandomNumber(low, high);
}

// A side drawn at random: one of the first ten countries, of those the rules give (the game's own
// rules give all ten; a smaller set would otherwise name a house type that does not exist), and of
// those only the ones a player may take: rules that list a passive house there would otherwise
// seat a computer that never plays and is never beaten, and its game has no end.
int Draw_Country() {
    int const count =
        HouseTypes.Count() > 0 && HouseTypes.Count() < COUNTRIES ? HouseTypes.Count() : COUNTRIES;
    int playable[COUNTRIES];
    int found = 0;
    for (int i = 0; i < count && i < HouseTypes.Count(); ++i) {
        HouseTypeClass const* type = HouseTypes[i];
        if (type != nullptr && type->Multiplay && !type->MultiplayPassive) playable[found++] = i;
    }
    if (found == 0 || found == count) return Draw(0, count - 1);
    return playable[Draw(0, found - 1)];
}

void Narrow_Name(WCHAR const* wide, char* narrow, size_t size) {
    size_t i = 0;
    for (; i + 1 < size && wide[i] != 0; ++i) narrow[i] = wide[i] < 0x100 ? char(wide[i]) : '?';
    narrow[i] = '\0';
}

bool Same_Name(NodeNameType const* a, char const* name) {
    if (a == nullptr || name == nullptr) return false;
    char text[NodeNameType::NAME_LENGTH + 2];
    Narrow_Name(a->Name, text, sizeof text);
    return strcasecmp(text, name) == 0;
}

bool Same_Wide_Name(WCHAR const* a, WCHAR const* b) {
    for (;; ++a, ++b) {
        WCHAR ca = *a >= 'a' && *a <= 'z' ? WCHAR(*a - 32) : *a;
        WCHAR cb = *b >= 'a' && *b <= 'z' ? WCHAR(*b - 32) : *b;
        if (ca != cb) return false;
        if (ca == 0) return true;
    }
}

} // namespace

int PlayerColorToColorSchemeLUT[9] = {-1, -1, -1, -1, -1, -1, -1, -1, -1};
TV2_ORIGINAL_GLOBAL(PlayerColorToColorSchemeLUT, 36, 0)

int SessionClass::Color_Index_To_Scheme(int color) {
    if (color == -2) color = 8;
    if (color < 0 || color > 8) return color;
    if (PlayerColorToColorSchemeLUT[color] != -1) return PlayerColorToColorSchemeLUT[color];
    char const* name = "LightGrey";
    if (color < 8) {
        if (TheSchemeLibrary == nullptr || color >= TheSchemeLibrary->Names.Count()) return 0;
        name = TheSchemeLibrary->Names[color];
    }
    int const scheme = Fetch_Scheme_Index_By_Name(name, HOUSE_SHADES);
    return scheme != -1 ? scheme : 0;
}

bool SessionClass::Is_Color_Used(int color) const {
    if (color == -2) return false;
    for (int i = 0; i < Players.Count(); ++i)
        if (Players[i] != nullptr && Players[i]->Get_Color_Or_Random() == color) return true;
    for (int value : Options.AIColors)
        if (value == color) return true;
    return false;
}

int SessionClass::Random_Color() {
    int color = 0;
    for (int draw = 0; draw < COLOR_DRAWS; ++draw) {
        color = Draw(0, COLORS - 1);
        if (!Is_Color_Used(color)) return color;
    }
    std::fprintf(stderr, "session: every colour is in use; colour %d is given twice\n", color);
    return color;
}

int SessionClass::Random_Side() {
#if TV2_EDITION_QM
    return Draw_Country();
#else
    int choices[64];
    int count = 0;
    for (int i = 0; i < HouseTypes.Count() && count < 64; ++i) {
        HouseTypeClass const* type = HouseTypes[i];
        if (type != nullptr && type->Multiplay && !type->MultiplayPassive) choices[count++] = i;
    }
    if (count == 0) return 0;
    return choices[Draw(0, count - 1)];
#endif
}

int SessionClass::Set_Side(int side, bool pick) {
    ChoicePair choice = {side, -1};
    if (side == -2) choice = pick ? ChoicePair{Random_Side(), -2} : ChoicePair{0, -2};
    Side = choice;
    House = choice;
    return choice.Value;
}

int SessionClass::Set_Color(int color, bool pick) {
    ChoicePair choice = {color, -1};
    if (color == -2) choice = pick ? ChoicePair{Random_Color(), -2} : ChoicePair{0, -2};
    PrefColor = choice;
    ColorIdx = choice.Value;
    ColorIdxKind = choice.Kind;
    return choice.Value;
}

void SessionClass::Assign_Random_Choices() {
    std::fprintf(stderr, "Processing Random Assignments...\n");
    for (int i = 0; i < Players.Count(); ++i) {
        NodeNameType* player = Players[i];
        if (player == nullptr) continue;
        if (player->Country == -3 || player->CountryKind == -3) {
            player->Country = -3;
            player->CountryKind = -1;
            player->Color = 8;
            player->ColorKind = -1;
        } else {
            // The game mode's own pick of a random side arrives with the modes; until then every
            // mode draws as a game without one.
            // The lobby keeps a random side as the side -2 itself.
            if (player->CountryKind == -2 || player->Country == -2) {
                player->CountryKind = -1;
                player->Country = Draw_Country();
            }
            if (player->ColorKind == -2) {
                player->Color = -1;
                player->ColorKind = -1;
                player->Color = Random_Color();
            }
        }
        if (i == 0) ColorIdx = player->Color;
        char name[NodeNameType::NAME_LENGTH + 2];
        Narrow_Name(player->Name, name, sizeof name);
        std::fprintf(stderr, "Player %i, %s: Side = %i, Color = %i\n", i, name, player->Country,
                     player->Color);
    }
    for (int i = 0; i < GameOptionsType::AI_SLOTS; ++i) {
        if (Options.AICountries[i] == -2) Options.AICountries[i] = Draw_Country();
        if (Options.AIColors[i] == -2) Options.AIColors[i] = Random_Color();
        std::fprintf(stderr, "AI %i: Side = %i, Color = %i\n", i, Options.AICountries[i],
                     Options.AIColors[i]);
    }
}

int SessionClass::Player_To_Slot(int player) const {
    if (player < 0 || player >= Players.Count() || Players[player] == nullptr) return 0;
    char name[NodeNameType::NAME_LENGTH + 2];
    Narrow_Name(Players[player]->Name, name, sizeof name);
    return Name_To_Slot(name);
}

int SessionClass::Name_To_Slot(char const* name) const {
    for (int slot = 0; slot < 8; ++slot)
        if (Same_Name(Seats[slot], name)) return slot;
    return 0;
}

int SessionClass::Slot_To_Player(int slot) const {
    if (slot < 0 || slot >= 8 || Seats[slot] == nullptr) return 0;
    char name[NodeNameType::NAME_LENGTH + 2];
    Narrow_Name(Seats[slot]->Name, name, sizeof name);
    for (int i = 0; i < Players.Count(); ++i)
        if (Same_Name(Players[i], name)) return i;
    return 0;
}

bool SessionClass::Am_I_Master() {
    return Am_I_Master(nullptr);
}

bool SessionClass::Am_I_Master(HouseClass* house) {
    if (house == nullptr) house = PlayerPtr;
    if (Type == GAME_INTERNET && house != nullptr) {
        if (HostID != -1) return house->ID == HostID;
        if (Same_Wide_Name(house->UINameText, HostName)) return true;
    }
    for (int i = 0; i < Houses.Count(); ++i) {
        HouseClass* candidate = Houses[i];
        if (candidate != nullptr && Is_Player_House(candidate) && !candidate->IsDefeated)
            return candidate == house;
    }
    return false;
}

bool SessionClass::Is_Player_House(HouseClass const* house) const {
    if (house == nullptr) return false;
    if (house->IsHuman) return true;
    if (Type != GAME_IPX && Type != GAME_INTERNET) return false;
    for (int i = 0; i < Players.Count(); ++i)
        if (Players[i] != nullptr && Players[i]->HouseIndex == house->ID) return true;
    return false;
}

bool SessionClass::Is_Random_Map() const {
    return strcasecmp(ScenarioFileName, "RandMap.Sed") == 0;
}
