# The owner-drawn list box driven through its window's messages.
list(APPEND TEST_SOURCES listbox_test.cpp)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/listbox_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# Its painting read back from the screen.
list(APPEND TEST_SOURCES listbox_paint_test.cpp)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/listbox_paint_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
