# The loaded rules files and the stand-ins of the readers whose types come later.
list(APPEND AREA_SOURCES _rules.cpp stand_ins.cpp)
