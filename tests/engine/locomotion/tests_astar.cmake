# The path finder's cell search, corridor, smoothing and avoidance, and a foot object's paths.
list(APPEND TEST_SOURCES astar_test.cpp foot_path_test.cpp astar_model_test.cpp)
