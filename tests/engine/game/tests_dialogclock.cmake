# A quick clock for the closing wait of the dialogs the suites open.
list(APPEND TEST_SOURCES dialog_clock.cpp)
