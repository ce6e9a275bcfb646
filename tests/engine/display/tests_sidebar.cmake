# The power bar and the sidebar's frame: layout, buttons, tooltips and the picture.
list(APPEND TEST_SOURCES sidebar_test.cpp)
# The build sidebar's strips: cameos, clicks as events, the clock and the drawing.
list(APPEND TEST_SOURCES strip_test.cpp)
