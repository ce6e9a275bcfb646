// The engine's debug output and its frame-CRC line (base edition), switched on by
// TV2_NATIVE_DEBUG_LOG=1 and TV2_NATIVE_CRC_LOG.
#pragma once

#if !TV2_EDITION_QM
// Formats with the Windows printf rules, at most 2047 characters, onto standard error.
void DebugString(const char* format, ...);
// "crc <frame> <crc>" through DebugString when TV2_NATIVE_CRC_LOG is set.
void RB_Log_Frame_CRC(int frame, unsigned crc);
#endif
