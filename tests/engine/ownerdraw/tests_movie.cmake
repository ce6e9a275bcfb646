# The statics' movies and the front end's mode switch.
list(APPEND TEST_SOURCES movie_test.cpp)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/movie_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
