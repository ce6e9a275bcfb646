# Animation types: their keys, images, CRC and saved record.
list(APPEND TEST_SOURCES animtype_test.cpp)
# Particle and particle system types: their keys, lookups and saved records.
list(APPEND TEST_SOURCES ptype_test.cpp)
# Particles and particle systems at play, and seeded systems against the python model.
list(APPEND TEST_SOURCES particle_test.cpp)
# Particles drawn: shapes at three ages, sparks and beads as single pixels.
list(APPEND TEST_SOURCES particle_draw_test.cpp)
