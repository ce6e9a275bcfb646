# The owner-drawn tab control, its painting read back from the screen.
list(APPEND TEST_SOURCES tab_test.cpp)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/tab_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
