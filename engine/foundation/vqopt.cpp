// The movie player's eighteen option flags, flag n in bit n mod 8 of byte n div 8.
#include "vqopt.h"

unsigned char VQOptions[3] = {};

namespace {

enum { OPTION_COUNT = 18 };

bool Is_Option(int option) {
    return option >= 0 && option < OPTION_COUNT;
}

} // namespace

void Initialize_Options() {
    for (int i = 0; i < OPTION_COUNT; i++) Clear_Option(i);
    Set_Option(6);
}

void Set_Option(int option) {
    if (Is_Option(option)) VQOptions[option / 8] |= static_cast<unsigned char>(1u << (option % 8));
}

void Clear_Option(int option) {
    if (Is_Option(option)) VQOptions[option / 8] &= static_cast<unsigned char>(~(1u << (option % 8)));
}

int Get_Option(int option) {
    return Is_Option(option) ? (VQOptions[option / 8] >> (option % 8)) & 1 : 0;
}

int Toggle_Option(int option) {
    if (!Is_Option(option)) return 0;
    VQOptions[option / 8] ^= static_cast<unsigned char>(1u << (option % 8));
    return Get_Option(option);
}
