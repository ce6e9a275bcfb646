# The computer player's base plan laid out: generated, started at a yard, kept as buildings come
# and go, the forces called home, and the sites its buildings go to.
list(APPEND AREA_SOURCES house_plan.cpp house_sites.cpp)
