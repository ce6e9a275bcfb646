# The cipher's initial tables are worked out at build time into constant data.
if(NOT TARGET blowfish_tables_gen)
    add_executable(blowfish_tables_gen ${CMAKE_CURRENT_LIST_DIR}/blowfish_tables_gen.cpp)
    add_custom_command(OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/blowfish_tables.cpp
                       COMMAND blowfish_tables_gen ${CMAKE_CURRENT_BINARY_DIR}/blowfish_tables.cpp
                       DEPENDS blowfish_tables_gen
                       COMMENT "Generating the Blowfish initial tables"
                       VERBATIM)
endif()
list(APPEND AREA_SOURCES blowfish_object.cpp ${CMAKE_CURRENT_BINARY_DIR}/blowfish_tables.cpp)
