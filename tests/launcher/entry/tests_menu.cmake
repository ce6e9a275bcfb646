# The main menu in the real program's window under Xvfb, as scripts/run.sh opens it without game files.
list(APPEND TEST_SOURCES menu_window_test.cpp)
