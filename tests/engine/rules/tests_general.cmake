# [General], [AudioVisual] and the rules object's saved record.
list(APPEND TEST_SOURCES rules_general_test.cpp rules_save_test.cpp)
