# The load, save and delete dialogs over saves of the running demo game, and the in-game options
# and leave dialogs.
list(APPEND TEST_SOURCES savedlg_test.cpp)
