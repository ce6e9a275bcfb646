# Buildings changing hands and a spy's visit.
list(APPEND TEST_SOURCES building_capture_test.cpp)
