# The engine's answers to the host.
list(APPEND AREA_SOURCES host_hooks.cpp)
