list(APPEND TEST_SOURCES profile_test.cpp zonline_test.cpp stats_test.cpp statspacket_test.cpp vnssetup_test.cpp theater_test.cpp)
# The persona and faction dialogs on the owner-draw suites' prepared fixture dialogs.
list(APPEND TEST_SOURCES persona_dialog_test.cpp faction_test.cpp ${PROJECT_SOURCE_DIR}/tests/engine/ownerdraw/dialog_opening.cpp)
# The expansion's web page window.
list(APPEND TEST_SOURCES webpage_test.cpp)
