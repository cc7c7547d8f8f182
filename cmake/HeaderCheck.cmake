# tarvo_header_check: compiles every installed header on its own, twice in
# one translation unit, so a header that leans on what its users included
# before it, or that cannot be included twice, fails here and not in a
# user's project. Not part of the default build (it is a hundred small
# compiles); the test command builds it once.
function(tarvo_header_check)
    get_property(libraries GLOBAL PROPERTY TARVO_LIBRARIES)
    set(units "")
    foreach(library IN LISTS libraries ITEMS host_x11 host_wayland host_choice)
        get_target_property(headers ${library} HEADER_SET)
        if(NOT headers)
            continue()
        endif()
        foreach(header IN LISTS headers)
            file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${header})
            set(unit ${PROJECT_BINARY_DIR}/header-check/${path}.cpp)
            # Written only when it changes, so a new configure rebuilds nothing.
            file(CONFIGURE OUTPUT ${unit} CONTENT "#include \"${path}\"\n#include \"${path}\"\n")
            list(APPEND units ${unit})
        endforeach()
    endforeach()
    add_library(tarvo_header_check OBJECT EXCLUDE_FROM_ALL ${units})
    target_link_libraries(tarvo_header_check PRIVATE tarvo_surfaces tarvo_warnings)
    # Only the compiler's front end matters here.
    target_compile_options(tarvo_header_check PRIVATE -O0 -g0)
endfunction()
