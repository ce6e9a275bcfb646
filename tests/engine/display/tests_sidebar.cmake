# The power bar and the sidebar's frame: layout, buttons, tooltips and the picture.
list(APPEND TEST_SOURCES sidebar_test.cpp)
