# tarvo_layer(NAME [DEPS ...] [LIBS ...] [EXCLUDE regex...])
# Builds one library layer from every source file under the current folder.
# Sources and headers are globbed so that adding a unit needs no edit here;
# the headers form the layer's public header set, installed under
# include/tarvo with the paths they have in the tree.
function(tarvo_layer name)
    cmake_parse_arguments(ARG "" "" "DEPS;LIBS;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    file(GLOB_RECURSE headers CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.h")
    foreach(pattern IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${pattern}")
        list(FILTER headers EXCLUDE REGEX "${pattern}")
    endforeach()
    if(sources)
        add_library(${name} ${sources})
        set(scope PUBLIC)
        tarvo_library_properties(${name})
    else()
        # A layer with no units yet still links the layers below it.
        add_library(${name} INTERFACE)
        set(scope INTERFACE)
    endif()
    tarvo_public_headers(${name} ${scope} ${headers})
    target_link_libraries(${name} ${scope} ${ARG_DEPS} ${ARG_LIBS} $<BUILD_INTERFACE:tarvo_sanitizers>)
    set_property(TARGET ${name} PROPERTY EXPORT_NAME ${name})
    add_library(TarvoSurfaces::${name} ALIAS ${name})
    set_property(GLOBAL APPEND PROPERTY TARVO_LIBRARIES ${name})
endfunction()

# tarvo_public_headers(TARGET PUBLIC|INTERFACE headers...): the target's
# installed headers, and the include path its users get: the repository root
# in the tree, include/tarvo once installed.
function(tarvo_public_headers name scope)
    target_include_directories(${name} ${scope} $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}>)
    target_compile_features(${name} ${scope} cxx_std_20)
    if(ARGN)
        target_sources(${name} ${scope} FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR} FILES ${ARGN})
    endif()
endfunction()

# tarvo_library_properties(TARGET): what every compiled library of ours has.
# The file is libtarvo-<name> (libtarvo-host_x11 becomes libtarvo-host-x11).
# The code is position independent either way, so the static libraries link
# into shared objects and modules too, and a static and a shared build
# compile the same objects. A shared library carries the version in its
# SONAME (0.x releases break the ABI between minor versions) and exports only
# the symbols of namespace tarvo (cmake/tarvo.map).
function(tarvo_library_properties name)
    string(REPLACE "_" "-" file_name "tarvo-${name}")
    set_target_properties(${name} PROPERTIES
        OUTPUT_NAME ${file_name}
        POSITION_INDEPENDENT_CODE ON
        DEFINE_SYMBOL ""
        VERSION ${PROJECT_VERSION}
        SOVERSION ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR})
    # The warning flags are taken, not linked: a static library's private
    # links would show up in the installed package's link interface.
    target_compile_options(${name} PRIVATE $<TARGET_PROPERTY:tarvo_warnings,INTERFACE_COMPILE_OPTIONS>)
    get_target_property(type ${name} TYPE)
    if(type STREQUAL "SHARED_LIBRARY")
        set(map "${PROJECT_SOURCE_DIR}/cmake/tarvo.map")
        target_link_options(${name} PRIVATE "LINKER:--version-script=${map}")
        set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS "${map}")
        # Installed, a library finds the others of ours beside it.
        set_property(TARGET ${name} PROPERTY INSTALL_RPATH "$ORIGIN")
        if(NOT TARVO_SANITIZE AND NOT TARVO_FUZZ)
            # Every symbol a library needs comes from a library it names.
            target_link_options(${name} PRIVATE "LINKER:--no-undefined")
        endif()
    endif()
endfunction()

# tarvo_test(NAME DIR LIBS...): one GoogleTest program per layer folder.
function(tarvo_test name)
    cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    if(NOT sources)
        return()
    endif()
    add_executable(${name} ${sources})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main tarvo_warnings)
    target_compile_definitions(${name} PRIVATE TARVO_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
        PROPERTIES ENVIRONMENT "TARVO_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
