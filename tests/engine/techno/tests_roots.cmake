# The techno and foot roots: construction, the passenger hold and the flash.
list(APPEND TEST_SOURCES techno_test.cpp)
# Damage, death and kill credit, and a techno changing hands.
list(APPEND TEST_SOURCES techno_damage_test.cpp)
# Weapon choice and reach, fire permission, rearming, the shot, the railgun and gattling stages.
list(APPEND TEST_SOURCES techno_weapons_test.cpp)
# The fire test against its python3 model on seeded states.
list(APPEND TEST_SOURCES fire_model_test.cpp)
# The demo's tank and weapons fire.
list(APPEND TEST_SOURCES techno_demo_fire_test.cpp)
# Drawing shared by technos, the order and link lines, and the moving object special states.
list(APPEND TEST_SOURCES techno_draw_test.cpp)
# The health row, bracket and veterancy badge against the python3 rendition beside the test.
list(APPEND TEST_SOURCES techno_overlay_test.cpp)
# Shape bodies and shadows against reference draws.
list(APPEND TEST_SOURCES techno_body_test.cpp)
# Radio answers, entering, pips and the lift; passengers, docks and structures; resource search.
list(APPEND TEST_SOURCES techno_radio_test.cpp techno_cargo_test.cpp techno_verdite_test.cpp)
# The group digit and the power and primary texts in a generated font.
list(APPEND TEST_SOURCES techno_texts_test.cpp)
