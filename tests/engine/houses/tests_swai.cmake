# A computer house's super weapons: the target picks against sw_target_model.py, the dispatch by
# kind, the densest groups and the shield; launches are noted, not fired.
list(APPEND TEST_SOURCES house_swai_test.cpp)
