# SPDX-License-Identifier: GPL-3.0-or-later
# Install rules; debian/ splits them into the kovanti and kovanti-station-sim packages.
include(GNUInstallDirs)

install(TARGETS kovanti RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# No command of the user's: the session bus starts it, by the path its activation file names.
install(TARGETS station-sim RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/kovanti)
install(FILES data/io.github.kovanti.Kovanti.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
# The version these files name is the project's.
foreach(file io.github.kovanti.Kovanti.metainfo.xml kovanti.1 station-sim.1)
  configure_file(data/${file} data/${file} @ONLY)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/data/io.github.kovanti.Kovanti.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES data/icons/kovanti.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 32 48 64 128 256)
  install(FILES data/icons/kovanti-${size}.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME kovanti.png)
endforeach()
install(FILES ${CMAKE_BINARY_DIR}/data/kovanti.1 ${CMAKE_BINARY_DIR}/data/station-sim.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES Readme.txt DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kovanti)

# The session bus starts the installed simulator when Kovanti asks for EchoLink and none runs.
install(CODE "set(KOVANTI_LIBEXECDIR \"${CMAKE_INSTALL_LIBEXECDIR}\")\nset(KOVANTI_DATADIR \"${CMAKE_INSTALL_DATADIR}\")")
install(SCRIPT cmake/install-dbus-service.cmake)
