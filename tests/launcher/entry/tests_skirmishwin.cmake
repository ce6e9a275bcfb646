# The skirmish set-up reached from the main menu in the real program's window under Xvfb, and the
# skirmish it starts.
list(APPEND TEST_SOURCES skirmish_window_test.cpp)
