# The dialog stack, the modal and controlled loops, the slides, the default procedure and the
# message box; the game's frame and service are counted in place of the real ones.
list(APPEND TEST_SOURCES dialogs_test.cpp)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/dialogs_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
