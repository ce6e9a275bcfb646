# Frame animation files: header checks, pages, records and the frame walk.
list(APPEND TEST_SOURCES animfile_test.cpp)
