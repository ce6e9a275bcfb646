# The path finder's cell search, corridor, smoothing and avoidance, and a foot object's paths.
list(APPEND TEST_SOURCES astar_test.cpp foot_path_test.cpp astar_model_test.cpp)
# A span the zones count but the object cannot cross, on a map of the generated bridge theater.
list(APPEND TEST_SOURCES bridge_path_test.cpp)
