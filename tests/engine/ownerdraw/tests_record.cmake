# The window record, its items and copies, and the dictionaries' clean-up.
list(APPEND TEST_SOURCES record_test.cpp)
