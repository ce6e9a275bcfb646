# Graphic menus read from INI texts and presented through the keyboard buffer and the mouse.
list(APPEND TEST_SOURCES graphmenu_stage.cpp graphmenu_test.cpp)
