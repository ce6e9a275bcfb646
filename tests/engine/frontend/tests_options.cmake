# The player's settings: loading, applying, the socket and bridge, the file written back, movies.
list(APPEND TEST_SOURCES options_test.cpp)
# The shared window routines: centring, the combo search, views kept in an INI.
list(APPEND TEST_SOURCES windutil_test.cpp)
# The keyboard dialog over the demo's template.
list(APPEND TEST_SOURCES hotkeydlg_test.cpp)
