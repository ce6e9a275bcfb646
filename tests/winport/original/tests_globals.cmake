# The shipped tables of engine globals point into the engine.
list(APPEND TEST_EDITION_LINK engine_foundation engine_com engine_files engine_graphics)
