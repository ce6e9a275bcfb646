# Dialogs opened through the window emulation and prepared as they open.
list(APPEND TEST_SOURCES dialog_opening.cpp)
list(APPEND TEST_SOURCES prepare_test.cpp)
list(APPEND TEST_SOURCES classify_test.cpp)
list(APPEND TEST_SOURCES tooltip_test.cpp)
list(APPEND TEST_SOURCES art_test.cpp)
list(APPEND TEST_SOURCES layout_test.cpp)
