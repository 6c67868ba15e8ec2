# The Debian package, made by CPack (scripts/package.sh): one package "kiv1" with every program,
# its dependencies from the shared libraries' own packages (dpkg-shlibdeps).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kiv1)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The KIV-1 developers")
set(CPACK_PACKAGE_CONTACT "KIV-1 developers <kiv1@kiv1.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "measuring system for AES/EBU and S/PDIF digital audio interfaces")
# The extended description; CPack puts the summary before it and indents every line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "KIV-1 drives an external DSP measuring unit on a serial port: RMS and
peak level meters, a channel status display and modifier, and an error
and level analyser that records interface faults and levels second by
second, with a viewer for its recordings, printed reports and a demo
mode without the unit.

The package holds the measuring program KIV1APP with its help file,
the test program meterlab, the installer kivsetup, the command-line file
tool kivtool, the unit stand-in kivunit and the headless link monitor
kivmon with its systemd unit and Prometheus rules.")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "KIV-1 developers <kiv1@kiv1.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kiv1.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_LIST_DIR}/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX ${CMAKE_INSTALL_PREFIX})
include(CPack)
