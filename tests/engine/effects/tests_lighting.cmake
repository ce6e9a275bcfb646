# The lights of the map: point lights, lit drawers, alpha images and colours by hue.
list(APPEND TEST_SOURCES lighting_test.cpp)
