# The skirmish set-up dialog and the player rows over the demo data, driven through the dialog's
# messages.
list(APPEND TEST_SOURCES skirmish_dialog_test.cpp)
