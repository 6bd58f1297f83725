# SPDX-License-Identifier: GPL-3.0-or-later
# Runs at install time: the activation file names the simulator by its installed path, and the
# prefix is known only then (a package installs under /usr whatever the build was configured with).
set(services "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}/${KOVANTI_DATADIR}/dbus-1/services")
set(service "${services}/EchoLink.EchoLinkApp.service")
message(STATUS "Installing: ${service}")
file(MAKE_DIRECTORY "${services}")
file(WRITE "${service}"
  "[D-BUS Service]\nName=EchoLink.EchoLinkApp\nExec=${CMAKE_INSTALL_PREFIX}/${KOVANTI_LIBEXECDIR}/kovanti/station-sim\n")
list(APPEND CMAKE_INSTALL_MANIFEST_FILES "${service}")
