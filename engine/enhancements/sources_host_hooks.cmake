# The engine's answers to the host.
list(APPEND AREA_SOURCES host_hooks.cpp)
# The five-item queue of the build icons.
list(APPEND AREA_SOURCES queue_five.cpp)
