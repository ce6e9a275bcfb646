# The computer player's base plan laid out: the generated order against base_plan_model.py, rebuilding,
# freed sites, the start at a yard, the forces called home and the path to the water; the building
# sites chosen, against sites_model.py, and the yard placing them.
list(APPEND TEST_SOURCES house_plan_test.cpp house_sites_test.cpp)
