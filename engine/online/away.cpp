// The player's away state that an online service would show to others; nothing here reads it.
#include "online/online.h"

bool away_flag = false;
WideWstring AwayMessageText;

void Set_Away_Message(bool away, WCHAR const* text) {
    away_flag = away;
    AwayMessageText = text != nullptr ? text : u"";
}
