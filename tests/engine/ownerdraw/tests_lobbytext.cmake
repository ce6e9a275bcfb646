# The lobby's message lines on a prepared dialog, read back through the list's messages.
list(APPEND TEST_SOURCES lobby_text_test.cpp)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/lobby_text_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
