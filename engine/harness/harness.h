// The test harness's turn in every frame of the main-loop seam.
#pragma once

#if TV2_EDITION_QM
void qm_native_harness_frame(int frame);
void qm_step_server_frame(int frame);
#else
void RB_Harness_Soak(int frame);
void RB_Harness_Frame(int frame);
void RB_Harness_Input_Frame(int frame);
void RB_Step_Server_Frame(int frame);
#endif
