# The techno and foot roots: construction, the passenger hold and the flash.
list(APPEND TEST_SOURCES techno_test.cpp)
# Weapon choice and reach, fire permission, rearming, the shot, the railgun and gattling stages.
list(APPEND TEST_SOURCES techno_weapons_test.cpp)
