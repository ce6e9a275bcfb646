# The conversion of saved objects between the Windows release's layout and ours, with the field
# maps that clang's record layouts of the engine's saved types give for each edition.
find_program(TV2_LAYOUT_CLANG NAMES clang++-14 clang++ REQUIRED)
# The same run writes the native maps with which engine/save checks every loaded image.
foreach(ed IN LISTS TV2_EDITIONS)
    set(maps ${CMAKE_CURRENT_BINARY_DIR}/original_layouts_${ed}.cpp)
    set(native ${CMAKE_CURRENT_BINARY_DIR}/saved_maps_${ed}.cpp)
    add_custom_command(
        OUTPUT ${maps} ${native}
        COMMAND ${TV2_PYTHON} ${CMAKE_CURRENT_LIST_DIR}/layout_maps.py --clang ${TV2_LAYOUT_CLANG}
                --decls ${PROJECT_SOURCE_DIR}/engine/files/saved_layouts.h --edition ${ed}
                --vtables ${CMAKE_CURRENT_LIST_DIR}/original_vtables_${ed}.txt
                -D TV2_EDITION=${TV2_EDITION_NUMBER_${ed}} -D TV2_EDITION_QM=${TV2_EDITION_NUMBER_${ed}}
                -I ${PROJECT_SOURCE_DIR} -I ${PROJECT_SOURCE_DIR}/engine -I ${PROJECT_SOURCE_DIR}/winport/include
                --out ${maps} --native-out ${native} --depfile ${maps}.d
        DEPFILE ${maps}.d
        DEPENDS ${CMAKE_CURRENT_LIST_DIR}/layout_maps.py ${PROJECT_SOURCE_DIR}/engine/files/saved_layouts.h
                ${CMAKE_CURRENT_LIST_DIR}/original_vtables_${ed}.txt
        COMMENT "Generating the ${ed} field maps of saved types"
        VERBATIM)
    add_custom_target(saved_layouts_${ed} DEPENDS ${maps} ${native})
    set(TV2_SAVED_MAPS_${ed} ${native} CACHE INTERNAL "The native field maps of the ${ed} edition")
endforeach()
list(APPEND AREA_SOURCES original_save.cpp original_ids.cpp)
list(APPEND AREA_TV2_SOURCES ${CMAKE_CURRENT_BINARY_DIR}/original_layouts_tv2.cpp)
list(APPEND AREA_QM_SOURCES ${CMAKE_CURRENT_BINARY_DIR}/original_layouts_qm.cpp)

# tv2_generate_saved_maps(DECLS <header> EDITION <ed> TABLES <file> TABLES_NAME <name>
#                         NATIVE <file> NATIVE_NAME <name>)
# The same two sets of maps for declarations of one's own (the suites' saved test things): the
# Windows layout's tables under TABLES_NAME and the native maps under NATIVE_NAME.
if(NOT COMMAND tv2_generate_saved_maps)
    function(tv2_generate_saved_maps)
        cmake_parse_arguments(G "" "DECLS;EDITION;TABLES;TABLES_NAME;NATIVE;NATIVE_NAME" "" ${ARGN})
        set(ed ${G_EDITION})
        add_custom_command(
            OUTPUT ${G_TABLES} ${G_NATIVE}
            COMMAND ${TV2_PYTHON} ${PROJECT_SOURCE_DIR}/winport/original/layout_maps.py --clang ${TV2_LAYOUT_CLANG}
                    --decls ${G_DECLS} --edition ${ed} --tables-name ${G_TABLES_NAME}
                    --vtables ${PROJECT_SOURCE_DIR}/winport/original/original_vtables_${ed}.txt
                    --native-out ${G_NATIVE} --native-tables-name ${G_NATIVE_NAME}
                    -D TV2_EDITION=${TV2_EDITION_NUMBER_${ed}} -D TV2_EDITION_QM=${TV2_EDITION_NUMBER_${ed}}
                    -I ${PROJECT_SOURCE_DIR} -I ${PROJECT_SOURCE_DIR}/engine -I ${PROJECT_SOURCE_DIR}/winport/include
                    --out ${G_TABLES} --depfile ${G_TABLES}.d
            DEPFILE ${G_TABLES}.d
            DEPENDS ${PROJECT_SOURCE_DIR}/winport/original/layout_maps.py ${G_DECLS}
                    ${PROJECT_SOURCE_DIR}/winport/original/original_vtables_${ed}.txt
            COMMENT "Generating the field maps of ${G_NATIVE_NAME}"
            VERBATIM)
        # Alone, as the generated files' names would meet others' in a batch.
        set_source_files_properties(${G_TABLES} ${G_NATIVE} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endfunction()
endif()
