# A dialog of a generated executable painted in a real window under Xvfb, shot and checked.
list(APPEND TEST_SOURCES window_test.cpp)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/window_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
