list(APPEND TEST_SOURCES profile_test.cpp zonline_test.cpp stats_test.cpp)
# The persona dialog on the owner-draw suites' prepared fixture dialogs.
list(APPEND TEST_SOURCES persona_dialog_test.cpp ${PROJECT_SOURCE_DIR}/tests/engine/ownerdraw/dialog_opening.cpp)
