# The owner-drawn combo box and its open list driven through their windows' messages.
list(APPEND TEST_SOURCES combo_test.cpp)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/combo_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
