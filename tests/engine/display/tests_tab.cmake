# The command bar, its thumb and the credits tab.
list(APPEND TEST_SOURCES tab_test.cpp)
