# Graphic menus read from INI texts and presented through the keyboard buffer and the mouse.
list(APPEND TEST_SOURCES graphmenu_stage.cpp graphmenu_test.cpp)
# The graphic menu in a window under Xvfb, driven by the X server's pointer and keys.
list(APPEND TEST_SOURCES graphmenu_window_test.cpp)
