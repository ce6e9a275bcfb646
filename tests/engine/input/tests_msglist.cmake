# The message list, its edit line and the chat keys.
list(APPEND TEST_SOURCES msglist_test.cpp)
