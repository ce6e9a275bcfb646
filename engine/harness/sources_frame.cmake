# The harness frame and the soak runs.
list(APPEND AREA_SOURCES harness_frame.cpp soak.cpp)
