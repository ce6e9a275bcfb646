# The lobby's slot rows on a prepared dialog, read back through the combos' messages.
list(APPEND TEST_SOURCES lobby_rows_test.cpp)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/lobby_rows_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
