# Gates opening and closing.
list(APPEND TEST_SOURCES building_gate_test.cpp)
