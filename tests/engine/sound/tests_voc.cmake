# The sound list read from the sound INI, the plays heard from the tactical view, the static
# sounds and their saved block.
list(APPEND TEST_SOURCES voc_test.cpp)
