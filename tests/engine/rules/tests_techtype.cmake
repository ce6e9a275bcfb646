# Techno types: their answers, their reading, their saved record and CRC.
list(APPEND TEST_SOURCES techtype_test.cpp techtype_read_test.cpp techtype_save_test.cpp)
