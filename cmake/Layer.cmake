# tarvo_layer(NAME DIR [DEPS ...] [PUBLIC_LIBS ...])
# Builds one library layer from every source file under DIR. Sources are
# globbed so that adding a unit needs no edit here.
function(tarvo_layer name)
    cmake_parse_arguments(ARG "" "" "DEPS;LIBS;EXCLUDE" ${ARGN})
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS
        "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    foreach(pattern IN LISTS ARG_EXCLUDE)
        list(FILTER sources EXCLUDE REGEX "${pattern}")
    endforeach()
    if(NOT sources)
        # A layer with no units yet still links the layers below it.
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_DEPS} ${ARG_LIBS} tarvo_sanitizers)
        return()
    endif()
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} ${ARG_LIBS} tarvo_sanitizers)
    target_link_libraries(${name} PRIVATE tarvo_warnings)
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
