# The owner-drawn scroll bar driven through its window's mouse messages.
list(APPEND TEST_SOURCES scrollbar_test.cpp)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/scrollbar_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# The scroll bar's thumb and arrow pictures on the back surface.
list(APPEND TEST_SOURCES scrollbar_art_test.cpp)
