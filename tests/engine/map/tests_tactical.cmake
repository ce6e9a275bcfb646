# The tactical view: transforms, position, the redraw lists, edge frames and the object stage.
# Alone, so that the batches of the files before it stay as they were.
list(APPEND TEST_SOURCES tactical_test.cpp)
set_source_files_properties(tactical_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# Its countdown lines and caption, alone for the same reason.
list(APPEND TEST_SOURCES tactical_text_test.cpp)
set_source_files_properties(tactical_text_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
