# Plans: shared nodes, their edges, loops, the rebuild queue and the resets, on a small flat map.
list(APPEND TEST_SOURCES planning_test.cpp)
# Orders in planning mode, the planning events, the commit and the walk, in two worlds alike.
list(APPEND TEST_SOURCES planning_orders_test.cpp)
# The mouse over the plans: hit boxes, picking, connecting, the refusals and the mode's messages.
list(APPEND TEST_SOURCES planning_mouse_test.cpp)
# The plans drawn over the battlefield: shades, lines, markers, boxes, the view's calls, a picture.
list(APPEND TEST_SOURCES planning_draw_test.cpp)
