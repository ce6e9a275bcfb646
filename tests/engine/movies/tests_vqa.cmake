# The VQA block decoders form by form, their pixels and styles, seeded round trips and refused
# frames, and the hi-colour table.
list(APPEND TEST_SOURCES vqa_forms_test.cpp vqa_pixels_test.cpp vqa_roundtrip_test.cpp hicolor_test.cpp)
# The VQA player's open: header chunks, failures, buffers, drawers, placement, clock and close.
list(APPEND TEST_SOURCES vqa_open_test.cpp)
# The VQA player's loading: frames, codebook parts, palettes, custom chunks, loops, the loop cache and
# seeks; and its sound ring, callbacks and sound chunks.
list(APPEND TEST_SOURCES vqa_load_test.cpp vqa_audio_test.cpp)
# The VQA player's play loop: frames chosen by the clock, skips, modes, events, loop wraps and pictures.
list(APPEND TEST_SOURCES vqa_play_test.cpp)
# A movie's sound heard through the emulated DirectSound, the picture following its clock.
list(APPEND TEST_SOURCES vqa_heard_test.cpp)
# The game's audio hook of the VQA player on a fake DirectSound.
list(APPEND TEST_SOURCES ahandle2_test.cpp)
list(APPEND TEST_ONCE_SOURCES vqa_forms_test.cpp vqa_pixels_test.cpp vqa_roundtrip_test.cpp vqa_load_test.cpp vqa_audio_test.cpp vqa_play_test.cpp)
