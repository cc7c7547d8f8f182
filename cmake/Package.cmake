# Where this file lies: EmbedResources.cmake lies beside it, in the source
# tree and in an installed CMake package alike.
set(_TARVO_PACKAGE_CMAKE_DIR "${CMAKE_CURRENT_LIST_DIR}")

# tarvo_package(NAME SOURCES file... [RESOURCES name=file ...])
# Builds a design-time package: a shared module loaded by a designer at run
# time. It uses the toolkit of the program that loads it (that program is
# linked with tarvo_package_host), so it links none of the layers itself;
# it only compiles against their headers. RESOURCES are compiled into the
# module as named blobs that the designer finds by name.
function(tarvo_package name)
    cmake_parse_arguments(ARG "" "" "SOURCES;RESOURCES;LAYERS" ${ARGN})
    set(sources ${ARG_SOURCES})
    if(ARG_RESOURCES)
        set(generated "${CMAKE_CURRENT_BINARY_DIR}/${name}_resources.cpp")
        set(names "")
        set(files "")
        foreach(entry IN LISTS ARG_RESOURCES)
            string(FIND "${entry}" "=" eq)
            string(SUBSTRING "${entry}" 0 ${eq} resource)
            math(EXPR start "${eq} + 1")
            string(SUBSTRING "${entry}" ${start} -1 file)
            get_filename_component(file "${file}" ABSOLUTE BASE_DIR "${CMAKE_CURRENT_SOURCE_DIR}")
            list(APPEND names "${resource}")
            list(APPEND files "${file}")
        endforeach()
        string(REPLACE ";" "|" names_arg "${names}")
        string(REPLACE ";" "|" files_arg "${files}")
        add_custom_command(OUTPUT "${generated}"
            COMMAND ${CMAKE_COMMAND} "-DNAMES=${names_arg}" "-DFILES=${files_arg}" "-DOUTPUT=${generated}"
                -P "${_TARVO_PACKAGE_CMAKE_DIR}/EmbedResources.cmake"
            DEPENDS ${files} "${_TARVO_PACKAGE_CMAKE_DIR}/EmbedResources.cmake"
            COMMENT "Embedding the resources of ${name}"
            VERBATIM)
        list(APPEND sources "${generated}")
    endif()
    add_library(${name} MODULE ${sources})
    set_target_properties(${name} PROPERTIES PREFIX "")
    set(layers ${ARG_LAYERS})
    if(NOT layers)
        set(layers host)
    endif()
    foreach(layer IN LISTS layers)
        if(NOT TARGET ${layer} AND TARGET TarvoSurfaces::${layer})
            set(layer TarvoSurfaces::${layer})
        endif()
        target_include_directories(${name} PRIVATE $<TARGET_PROPERTY:${layer},INTERFACE_INCLUDE_DIRECTORIES>)
        target_compile_definitions(${name} PRIVATE $<TARGET_PROPERTY:${layer},INTERFACE_COMPILE_DEFINITIONS>)
    endforeach()
    target_compile_features(${name} PRIVATE cxx_std_20)
    foreach(settings tarvo_sanitizers tarvo_warnings)
        if(TARGET ${settings})
            target_link_libraries(${name} PRIVATE ${settings})
        endif()
    endforeach()
    # Without unique symbols (gcc's default for statics of inline functions)
    # the module can really be unloaded.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        target_compile_options(${name} PRIVATE -fno-gnu-unique)
    endif()
endfunction()

# tarvo_package_host(TARGET): a program that loads packages exports its
# symbols, so that a package finds the toolkit in it. Link the layers it
# shares with packages whole ($<LINK_LIBRARY:WHOLE_ARCHIVE,layer>), so that
# no part a package uses is left out.
#
# With shared layers, each layer the program links stays a dependency of
# the program even when the program itself uses none of it (a linker that
# drops unused libraries would drop the design layer, whose registration
# only a package calls).
function(tarvo_package_host target)
    set_target_properties(${target} PROPERTIES ENABLE_EXPORTS ON)
    if(BUILD_SHARED_LIBS)
        target_link_options(${target} PRIVATE "LINKER:--no-as-needed")
    endif()
endfunction()
