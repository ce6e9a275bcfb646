# The scenario's life: holds, pauses, input locks, the load wait, the endings, the briefing again,
# and a whole start of the demo map with its written copy.
list(APPEND TEST_SOURCES scenlife_wraps.cpp scenlife_test.cpp scenstart_test.cpp scenhouses_test.cpp)
# The player's orders to the demo map's buildings, from the click to the frame that executes them.
list(APPEND TEST_SOURCES demo_orders_test.cpp)
