# SPDX-License-Identifier: GPL-3.0-or-later
# Install rules and the Debian package.
include(GNUInstallDirs)

install(TARGETS kovanti station-sim RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES data/io.github.kovanti.Kovanti.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES data/io.github.kovanti.Kovanti.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/icons/kovanti.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
  install(FILES data/icons/kovanti-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME kovanti.png)
endforeach()

# The session bus starts the installed simulator when Kovanti asks for EchoLink and none runs.
install(CODE "set(KOVANTI_BINDIR \"${CMAKE_INSTALL_BINDIR}\")\nset(KOVANTI_DATADIR \"${CMAKE_INSTALL_DATADIR}\")")
install(SCRIPT cmake/install-dbus-service.cmake)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kovanti)
set(CPACK_PACKAGE_VENDOR "Kovanti developers")
set(CPACK_PACKAGE_CONTACT "Kovanti developers <dev@kovanti.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Transmit-time monitor for EchoLink")
set(CPACK_PACKAGE_DESCRIPTION "Kovanti keeps an amateur-radio operator from holding the transmitter too long.
It follows EchoLink's transmit and receive state and shows a countdown of the
allowed time, a bar that fills and changes colour, and optional beeps, beside
a chat pane with a daily log. station-sim, a stand-in for EchoLink, comes with it.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION hamradio)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic")
include(CPack)
