# The gadget chain's input walk, controls and the screen's gadget list.
list(APPEND TEST_SOURCES chain_test.cpp)
# Toggle and shape buttons.
list(APPEND TEST_SOURCES toggle_test.cpp)
# The text formatter, the clipping printer and the boxes.
list(APPEND TEST_SOURCES text_test.cpp)
# Tooltips: the manager over a window timer and the game's placement.
list(APPEND TEST_SOURCES tooltip_test.cpp)
# The credits counter.
list(APPEND TEST_SOURCES credits_test.cpp)
# The text label.
list(APPEND TEST_SOURCES textlabel_test.cpp)
# Gauges, sliders and the direction dial.
list(APPEND TEST_SOURCES gauge_test.cpp)
# Text buttons, check boxes and static texts.
list(APPEND TEST_SOURCES textbtn_test.cpp)
# Lists, check and colour lists, edit lines and drop lists.
list(APPEND TEST_SOURCES list_test.cpp)
