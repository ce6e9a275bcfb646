# The harness frame and the soak runs on the demo map, and python3's model of the digest folds.
list(APPEND TEST_SOURCES frame_test.cpp soak_test.cpp)
add_test(NAME harness_soak_model COMMAND /usr/bin/python3 ${CMAKE_CURRENT_SOURCE_DIR}/soak_model.py)
set_tests_properties(harness_soak_model PROPERTIES LABELS engine-harness)
