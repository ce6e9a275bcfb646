# The computer player's base plan laid out: generated, started at a yard, kept as buildings come
# and go, and the forces called home.
list(APPEND AREA_SOURCES house_plan.cpp house_sites.cpp)
