# The computer player's defences and walls: coverage, quarters, kinds and draws, candidate cells,
# the wall tower's follow-up, wall rings and walls around buildings, and selling a wall piece;
# seeded plans against defense_model.py and seeded rings against walls_model.py.
list(APPEND TEST_SOURCES house_guard_test.cpp house_walls_test.cpp)
