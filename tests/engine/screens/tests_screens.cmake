# The recorders of the wrapped calls and the screens' stage.
list(APPEND TEST_SOURCES screens_wraps.cpp)
# The engine: dirty rectangles, frames, lists, waits and sounds.
list(APPEND TEST_SOURCES engine_test.cpp)
# The screen font.
list(APPEND TEST_SOURCES font_test.cpp)
# The shape animations and their drawer.
list(APPEND TEST_SOURCES shape_anim_test.cpp)
# Pictures and movies.
list(APPEND TEST_SOURCES picture_test.cpp)
# Text animations, wrapping and pages.
list(APPEND TEST_SOURCES text_test.cpp)
# The engine in a window under Xvfb, checked against its own composed frames and golden hashes.
list(APPEND TEST_SOURCES window_test.cpp)
# The dropship lists and their limits; the loadout screen and its effects.
list(APPEND TEST_SOURCES loadout_list_test.cpp loadout_screen_test.cpp)
# The loadout screen in a window under Xvfb, clicked by the X server.
list(APPEND TEST_SOURCES loadout_window_test.cpp)
# The credits: layout, scrolling, pause and shading.
list(APPEND TEST_SOURCES credits_test.cpp)
# The score screen's fonts, pieces, bars, name entry, keep-alive and hall of fame.
list(APPEND TEST_SOURCES score_test.cpp)
# The credits and the score screen in a window under Xvfb, driven by the X server's keys.
list(APPEND TEST_SOURCES credits_window_test.cpp score_window_test.cpp)
# The map-selection file, the next mission's choice and the score dialog.
list(APPEND TEST_SOURCES mapsel_wraps.cpp mapsel_test.cpp)
# The score dialog in a window under Xvfb, clicked through the harness's input script.
list(APPEND TEST_SOURCES stlscore_window_test.cpp)
# The territory campaign's map and its screen.
list(APPEND TEST_SOURCES vnssel_test.cpp)
# The same screen in a window under Xvfb, moved and clicked by the X server.
list(APPEND TEST_SOURCES vnssel_window_test.cpp)
