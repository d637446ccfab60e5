# Included from the top-level CMakeLists.txt, so that cpack runs at the top
# of the build folder.
#
# The copyright statement, in Debian's machine-readable format, where the
# tree has it (the program's own tarball leaves debian/ out).  A Debian
# build leaves it to dh_installdocs.
option(LEDOVAR_INSTALL_COPYRIGHT "Install debian/copyright with the program" ON)
if(LEDOVAR_INSTALL_COPYRIGHT AND EXISTS ${PROJECT_SOURCE_DIR}/debian/copyright)
  install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright
          DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/ledovar)
endif()

# cpack -G DEB builds the Debian package.  dpkg-shlibdeps finds the shared
# libraries; the rest are what it cannot see: Qt's X11 and Wayland platform
# plugins, the fonts the program maps its window fonts to, and the CUPS client
# library loaded at the first print, whose absence the program reports.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ledovar)
set(CPACK_PACKAGE_CONTACT "Ledovar developers <ledovar@ledovar.invalid>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION non-free/electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, fonts-crosextra-carlito, fonts-liberation2 | fonts-liberation")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libcups2, qt6-wayland")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "cups")
set(CPACK_STRIP_FILES ON)
# The package takes every install rule (all in CMake's default component); by
# naming the component, cpack writes its own install_manifest_Unspecified.txt
# and leaves install_manifest.txt, the list of what `cmake --install` put in
# place, to the uninstall command.
set(CPACK_INSTALL_CMAKE_PROJECTS "${CMAKE_BINARY_DIR};${PROJECT_NAME};Unspecified;/")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "series resistor calculator for LEDs")
set(CPACK_PACKAGE_DESCRIPTION
    "Pick the battery voltage, the LED current and its colour, and Ledovar\n\
tells, in Czech, the resistance to wire in series with the LED. It also\n\
shows and prints which lead of an LED is the anode and which the cathode.\n\
Ledovar is free of charge: it may be used and copied freely, but not altered.")
include(CPack)
