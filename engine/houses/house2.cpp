// The expansion's start-position houses: the values 4475 to 4482 and the names "<Player @ A>" to
// "<Player @ H>" by which a multiplayer map's scripts name the house playing at a start position.
#include <cstring>
#include <windows.h>

#include "foundation/globals.h"
#include "game/scenario.h"
#include "houses/house.h"

namespace {

constexpr int FIRST_POSITION_HOUSE = HOUSE_PLAYER_A;
constexpr int POSITIONS = HOUSE_PLAYER_H - HOUSE_PLAYER_A + 1;
// Twelve letters and the terminator.
constexpr int NAME_SIZE = 13;
constexpr char const* POSITION_NAMES[POSITIONS] = {"<Player @ A>", "<Player @ B>", "<Player @ C>",
                                                   "<Player @ D>", "<Player @ E>", "<Player @ F>",
                                                   "<Player @ G>", "<Player @ H>"};
constexpr UINT COMBO_ADD_STRING = 0x143;
constexpr UINT COMBO_SET_ITEM_DATA = 0x151;

} // namespace

bool Is_Player_Position_House(int value) {
    return value >= HOUSE_PLAYER_A && value <= HOUSE_PLAYER_H;
}

int Player_Position_House_From_Name(char const* name) {
    if (name == nullptr) return -1;
    for (int i = 0; i < POSITIONS; ++i) {
        if (std::strcmp(name, POSITION_NAMES[i]) == 0) return FIRST_POSITION_HOUSE + i;
    }
    return -1;
}

void Player_Position_House_Name(int value, char* buffer, int size) {
    if (buffer == nullptr || size <= 0) return;
    buffer[0] = '\0';
    if (!Is_Player_Position_House(value) || size < NAME_SIZE) return;
    std::memcpy(buffer, POSITION_NAMES[value - FIRST_POSITION_HOUSE], NAME_SIZE);
}

HouseClass* House_At_Player_Position(int value) {
    if (!Is_Player_Position_House(value) || Scen == nullptr) return nullptr;
    int const index = Scen->Start_Position_House(value - FIRST_POSITION_HOUSE);
    return index >= 0 && index < Houses.Count() ? Houses[index] : nullptr;
}

void Player_Position_House_List(HWND combo) {
    for (int i = 0; i < POSITIONS; ++i) {
        LRESULT const entry =
            SendMessageA(combo, COMBO_ADD_STRING, 0, reinterpret_cast<LPARAM>(POSITION_NAMES[i]));
        SendMessageA(combo, COMBO_SET_ITEM_DATA, WPARAM(entry), LPARAM(FIRST_POSITION_HOUSE + i));
    }
}
