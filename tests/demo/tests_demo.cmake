list(APPEND TEST_SOURCES demo_readers_test.cpp demo_registry_test.cpp)
# The demo's font read back by the game's reader and by optical character recognition.
list(APPEND TEST_SOURCES demo_font_test.cpp)
# The demo played by the computer in process: both houses' plans, enemies and refineries.
list(APPEND TEST_SOURCES demo_ai_test.cpp)
list(APPEND TEST_ONCE_SOURCES demo_registry_test.cpp)
