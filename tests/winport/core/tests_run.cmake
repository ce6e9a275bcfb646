list(APPEND TEST_SOURCES run_progress_test.cpp frame_settings_test.cpp diagnostics_test.cpp)
list(APPEND TEST_ONCE_SOURCES diagnostics_test.cpp run_progress_test.cpp)
