# Value types, enumerations, table-driven maths, matrices, quaternions, facing and timers.
# The engine's own lookup tables are generated at build time into constant data.
if(NOT TARGET mathtab_gen)
    add_executable(mathtab_gen ${CMAKE_CURRENT_LIST_DIR}/mathtab_gen.cpp)
    add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/mathtab.cpp
                       COMMAND mathtab_gen ${CMAKE_CURRENT_BINARY_DIR}/mathtab.cpp
                       DEPENDS mathtab_gen
                       COMMENT "Generating the engine's lookup tables"
                       VERBATIM)
endif()
list(APPEND AREA_SOURCES ${CMAKE_CURRENT_BINARY_DIR}/mathtab.cpp fastmath.cpp coord.cpp const.cpp rtti.cpp
     matrix3d.cpp quat.cpp timer.cpp cpu.cpp milsectmr.cpp _milsectmr.cpp _timer.cpp facing.cpp)
