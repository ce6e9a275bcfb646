// The movie player's eighteen option flags.
#pragma once

extern unsigned char VQOptions[3];

void Initialize_Options();
void Set_Option(int option);
void Clear_Option(int option);
int Get_Option(int option);
int Toggle_Option(int option);
