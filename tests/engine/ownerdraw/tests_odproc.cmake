# The common window procedure, the paint order and the background caches.
list(APPEND TEST_SOURCES odproc_test.cpp)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/odproc_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
