# The keyboard commands: the command table of each edition, the key rules, the key file and the key
# dispatch with the real commands.
list(APPEND TEST_SOURCES command_test.cpp hotkey_test.cpp)
