# The display chain's start values: cursor rows, hot spots, the height scale, the executable's rows.
list(APPEND TEST_SOURCES display_globals_test.cpp ${PROJECT_SOURCE_DIR}/tests/winport/original/exe_tables.cpp)
