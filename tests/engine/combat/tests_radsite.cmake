# Radiation sites: the cells they cover and by how much, their decay, light and reinforcement,
# and their cell levels against the python model over seeded sites, adds and loads. Wave beams:
# the screen direction, the ripple's offsets and the lasers' fading glow.
list(APPEND TEST_SOURCES radsite_test.cpp wave_test.cpp)
