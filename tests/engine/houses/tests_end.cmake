# A house's end: flags and timer, multiplayer defeat, mass destruction, the flag, the takeover,
# the whole-army commands and the triggers' house operations.
list(APPEND TEST_SOURCES house_end_test.cpp)
