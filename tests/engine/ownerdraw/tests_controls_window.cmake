# The owner-drawn dialog controls in a real window, driven by the X tools.
list(APPEND TEST_SOURCES controls_window_test.cpp)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/controls_window_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
