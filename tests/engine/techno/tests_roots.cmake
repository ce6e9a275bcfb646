# The techno and foot roots: construction, the passenger hold and the flash.
list(APPEND TEST_SOURCES techno_test.cpp)
# Damage, death and kill credit, and a techno changing hands.
list(APPEND TEST_SOURCES techno_damage_test.cpp)
