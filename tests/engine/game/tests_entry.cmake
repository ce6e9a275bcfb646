list(APPEND TEST_SOURCES command_line_test.cpp startup_test.cpp surfaces_test.cpp window_test.cpp except_test.cpp
     mpstats_test.cpp)
# The front end: menus, recordings and the game-mode dispatch, with their calls wrapped.
list(APPEND TEST_SOURCES front_wraps.cpp frontend_test.cpp)
