// The score screens' background art of a side: the single-player set and the multiplayer set,
// each loaded once until freed.
#pragma once

void Load_Score_Art(int side);
void Free_Score_Art();
void Load_MP_Score_Art(int side);
void Free_MP_Score_Art();
