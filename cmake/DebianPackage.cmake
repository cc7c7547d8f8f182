# The Debian package (`./tarvo package`, or cpack -G DEB in a build folder):
# everything `cmake --install` puts in place, below /usr. With the static
# libraries a program that links them needs the -dev packages of the
# libraries below ours, so the package depends on those; the programs'
# run-time libraries are worked out by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarvo-surfaces)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
    "A C++20 library that gives desktop windows a bitmap-defined shape and look: skin surfaces cut to \
the outline of an image, skinned controls drawn from state images, skins switched at run time from \
files; with its own component, graphics and windowing toolkit, an X11 backend and a headless one. \
The package holds the headers, the libraries, the CMake package and pkg-config file, the krskin \
tool and the sample skins.")
set(CPACK_PACKAGE_CONTACT "Tarvo Surfaces maintainers <maintainers@users.noreply.c-seed-c24f1072.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libfreetype-dev, libfontconfig-dev, libpng-dev, libx11-dev, libxext-dev, libxkbcommon-dev, \
libxkbcommon-x11-dev, libx11-xcb-dev, libwayland-dev, pkgconf | pkg-config")
# The toolkit's default font falls back to what fontconfig offers.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-dejavu-core")

include(CPack)
