# Radiation sites: the cells they cover and by how much, their decay, light and reinforcement,
# and their cell levels against the python model over seeded sites, adds and loads. Wave beams:
# the screen direction, the ripple's offsets, the lasers' fading glow, growth and retreat in a
# running scenario, the damage walk and the drawing.
list(APPEND TEST_SOURCES radsite_test.cpp wave_test.cpp wave_flight_test.cpp)
