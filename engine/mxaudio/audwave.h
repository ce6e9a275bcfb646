// The WAV header reader: accepts the RIFF WAVE files the library plays (PCM, IMA ADPCM), fills a
// format from them and leaves the file at its first sound byte.
#pragma once

#include "mxaudio/audlib.h"

class FileClass;

// 1 when `file` (open) was accepted and `format` filled; `dataSizeOut` (may be null) receives the
// size of the data chunk, held to the bytes the file has after its header.
int AudioFormatReadWaveFile(FileClass* file, AudioFormat* format, int* dataSizeOut);
