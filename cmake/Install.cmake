# What `cmake --install` puts where (relative to the prefix):
#   include/tarvo/<layer>/...        the public headers, with their paths in the tree
#   lib/libtarvo-<layer>.a or .so    the libraries (and libtarvo-host-x11 and -host-wayland,
#                                    the backends, with libtarvo-host-choice choosing one)
#   lib/cmake/TarvoSurfaces/         the CMake package (find_package(TarvoSurfaces))
#   lib/pkgconfig/tarvo-surfaces.pc  the pkg-config file
#   lib/tarvo/packages/              design-time package modules (Krxd2009)
#   bin/                             krskin, and krdesign when it is built
#   share/tarvo/demo, share/tarvo/skins   the stopwatch form with its two skins,
#                                    and the sample skins' bitmaps
# Tests, benchmarks and fuzz targets are never installed.
include(CMakePackageConfigHelpers)

set(TARVO_INSTALL_CMAKEDIR "${CMAKE_INSTALL_LIBDIR}/cmake/TarvoSurfaces")

# Runs once every folder of the tree has made its targets (it is deferred to
# the end of the top-level CMakeLists.txt), so targets added anywhere are seen.
function(tarvo_install)
    get_property(libraries GLOBAL PROPERTY TARVO_LIBRARIES)
    install(TARGETS ${libraries} host_x11 host_wayland host_choice tarvo_surfaces
        EXPORT TarvoSurfacesTargets
        ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
        LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        FILE_SET HEADERS DESTINATION ${TARVO_INSTALL_INCLUDEDIR})
    install(EXPORT TarvoSurfacesTargets
        NAMESPACE TarvoSurfaces::
        DESTINATION ${TARVO_INSTALL_CMAKEDIR})

    set(programs krskin)
    if(TARGET krdesign)
        list(APPEND programs krdesign)
    endif()
    install(TARGETS ${programs} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    if(BUILD_SHARED_LIBS)
        # The installed programs find our shared libraries from their own
        # place, wherever the prefix is.
        file(RELATIVE_PATH bin_to_lib "/${CMAKE_INSTALL_BINDIR}" "/${CMAKE_INSTALL_LIBDIR}")
        set_target_properties(${programs} PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}")
    endif()
    # A package module links none of our libraries: it uses those of the
    # program that loads it.
    if(TARGET Krxd2009)
        install(TARGETS Krxd2009 LIBRARY DESTINATION ${TARVO_INSTALL_PACKAGEDIR})
    endif()

    install(FILES
        ${PROJECT_SOURCE_DIR}/examples/demo/stopwatch.form
        ${PROJECT_SOURCE_DIR}/examples/demo/aurora.ini
        ${PROJECT_SOURCE_DIR}/examples/demo/aurora.krx
        ${PROJECT_SOURCE_DIR}/examples/demo/ember.ini
        ${PROJECT_SOURCE_DIR}/examples/demo/ember.krx
        DESTINATION ${TARVO_INSTALL_DATADIR}/demo)
    install(DIRECTORY ${PROJECT_SOURCE_DIR}/examples/skins/
        DESTINATION ${TARVO_INSTALL_DATADIR}/skins
        FILES_MATCHING PATTERN "*.bmp" PATTERN "*.png" PATTERN "*.md")

    tarvo_install_cmake_package()
    tarvo_install_pkg_config(${libraries})
endfunction()

function(tarvo_install_cmake_package)
    if(BUILD_SHARED_LIBS)
        set(TARVO_STATIC_LIBRARIES OFF)
    else()
        set(TARVO_STATIC_LIBRARIES ON)
    endif()
    set(TARVO_DATA_DIR "${TARVO_INSTALL_DATADIR}")
    set(TARVO_PACKAGE_DIR "${TARVO_INSTALL_PACKAGEDIR}")
    configure_package_config_file(
        ${PROJECT_SOURCE_DIR}/cmake/TarvoSurfacesConfig.cmake.in
        ${PROJECT_BINARY_DIR}/TarvoSurfacesConfig.cmake
        INSTALL_DESTINATION ${TARVO_INSTALL_CMAKEDIR}
        PATH_VARS TARVO_DATA_DIR TARVO_PACKAGE_DIR)
    # 0.x releases may break the API between minor versions: 0.2 accepts any
    # 0.2.z, nothing else.
    write_basic_package_version_file(
        ${PROJECT_BINARY_DIR}/TarvoSurfacesConfigVersion.cmake
        COMPATIBILITY SameMinorVersion)
    # tarvo_package() for design-time packages built against the installed
    # library, with the resource embedder it runs.
    install(FILES
        ${PROJECT_BINARY_DIR}/TarvoSurfacesConfig.cmake
        ${PROJECT_BINARY_DIR}/TarvoSurfacesConfigVersion.cmake
        ${PROJECT_SOURCE_DIR}/cmake/Package.cmake
        ${PROJECT_SOURCE_DIR}/cmake/EmbedResources.cmake
        DESTINATION ${TARVO_INSTALL_CMAKEDIR})
endfunction()

# tarvo-surfaces.pc. The libraries' own dependencies are Requires.private:
# `pkg-config --static --libs` gives the whole link line, which a program
# needs when it links the static libraries. The prefix is found from the
# file's own place, so an installed tree can be moved.
function(tarvo_install_pkg_config)
    set(libs "")
    foreach(library IN LISTS ARGN)
        get_target_property(type ${library} TYPE)
        if(NOT type STREQUAL "INTERFACE_LIBRARY")
            get_target_property(name ${library} OUTPUT_NAME)
            list(PREPEND libs "-l${name}")
        endif()
        if(library STREQUAL "host")
            # The layers go top down; the backends sit just above the host
            # layer they link, and the choice above them.
            foreach(backend host_x11 host_wayland host_choice)
                get_target_property(name ${backend} OUTPUT_NAME)
                list(PREPEND libs "-l${name}")
            endforeach()
        endif()
    endforeach()
    list(JOIN libs " " TARVO_PC_LIBS)
    # The host layer loads design-time packages with dlopen.
    list(TRANSFORM CMAKE_DL_LIBS PREPEND "-l" OUTPUT_VARIABLE TARVO_PC_LIBS_PRIVATE)
    list(JOIN TARVO_PC_LIBS_PRIVATE " " TARVO_PC_LIBS_PRIVATE)
    if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
        set(TARVO_PC_PREFIX "${CMAKE_INSTALL_PREFIX}")
    else()
        file(RELATIVE_PATH up "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
        string(REGEX REPLACE "/$" "" up "${up}")
        set(TARVO_PC_PREFIX "\${pcfiledir}/${up}")
    endif()
    tarvo_pc_path(TARVO_PC_LIBDIR "${CMAKE_INSTALL_LIBDIR}")
    tarvo_pc_path(TARVO_PC_INCLUDEDIR "${TARVO_INSTALL_INCLUDEDIR}")
    tarvo_pc_path(TARVO_PC_DATADIR "${TARVO_INSTALL_DATADIR}")
    tarvo_pc_path(TARVO_PC_PACKAGEDIR "${TARVO_INSTALL_PACKAGEDIR}")
    configure_file(${PROJECT_SOURCE_DIR}/cmake/tarvo-surfaces.pc.in
        ${PROJECT_BINARY_DIR}/tarvo-surfaces.pc @ONLY)
    install(FILES ${PROJECT_BINARY_DIR}/tarvo-surfaces.pc
        DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
endfunction()

# A folder for the .pc file: below ${prefix} unless it was given absolute.
function(tarvo_pc_path variable path)
    if(IS_ABSOLUTE "${path}")
        set(${variable} "${path}" PARENT_SCOPE)
    else()
        set(${variable} "\${prefix}/${path}" PARENT_SCOPE)
    endif()
endfunction()
