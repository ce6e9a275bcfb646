# The owner-drawn button family on prepared dialogs, clicked through the window emulation.
list(APPEND TEST_SOURCES buttons_test.cpp)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/buttons_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# The entry fields, typed into through the window emulation.
list(APPEND TEST_SOURCES edit_test.cpp)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/edit_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# The statics, their timers run on a test clock.
list(APPEND TEST_SOURCES static_test.cpp)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/static_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
# The slider and the progress bar, dragged through the window emulation.
list(APPEND TEST_SOURCES track_test.cpp)
set_source_files_properties(${CMAKE_CURRENT_SOURCE_DIR}/track_test.cpp PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
