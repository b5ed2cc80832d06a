# Installation (GNUInstallDirs layout) and the Debian package (`cpack -G DEB` in the build folder).
#   bin/vornaly, bin/vornaly-gif, bin/vornaly-skin
#   libexec/vornaly/vornaly-music                  the background music's player process
#   share/vornaly/skins/{default,titlebar}         the demo skins
#   /etc/xdg/vornaly/config.ini (prefix/etc/... outside /usr)   written by InstallConfig.cmake
#   share/applications, share/mime/packages, share/icons/hicolor, share/metainfo
#   share/doc/vornaly                              README, licence and licence notes
set(VORNALY_APP_ID invalid.vornaly.Vornaly)
# Installing and packaging take what is built; they do not build the whole tree (tests, benchmarks) first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)

install(TARGETS vornaly vornaly-gif vornaly-skin RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")
install(TARGETS vornaly-music RUNTIME DESTINATION "${CMAKE_INSTALL_LIBEXECDIR}/vornaly")
install(DIRECTORY "${CMAKE_SOURCE_DIR}/skins/default" "${CMAKE_SOURCE_DIR}/skins/titlebar"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/vornaly/skins")
install(CODE "
  set(VORNALY_CONFIG_TEMPLATE \"${CMAKE_SOURCE_DIR}/dist/config.ini.in\")
  set(VORNALY_CONFIG_OUT \"${CMAKE_BINARY_DIR}/dist\")
  set(VORNALY_SYSCONFDIR \"${CMAKE_INSTALL_SYSCONFDIR}\")
  set(VORNALY_DATADIR \"${CMAKE_INSTALL_DATADIR}\")
  include(\"${CMAKE_SOURCE_DIR}/cmake/InstallConfig.cmake\")")

install(FILES "${CMAKE_SOURCE_DIR}/dist/${VORNALY_APP_ID}.desktop" DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
install(FILES "${CMAKE_SOURCE_DIR}/dist/vornaly-mime.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages"
        RENAME vornaly.xml)
install(FILES "${CMAKE_SOURCE_DIR}/dist/${VORNALY_APP_ID}.metainfo.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/metainfo")
install(FILES "${CMAKE_SOURCE_DIR}/dist/icons/vornaly.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps" RENAME ${VORNALY_APP_ID}.svg)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES "${CMAKE_SOURCE_DIR}/dist/icons/vornaly-${size}.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps" RENAME ${VORNALY_APP_ID}.png)
endforeach()
install(FILES "${CMAKE_SOURCE_DIR}/README.md" "${CMAKE_SOURCE_DIR}/LICENSE" "${CMAKE_SOURCE_DIR}/THIRD_PARTY_LICENSES.md"
        DESTINATION "${CMAKE_INSTALL_DOCDIR}")
# Debian looks for the licence under this name.
install(FILES "${CMAKE_SOURCE_DIR}/LICENSE" DESTINATION "${CMAKE_INSTALL_DOCDIR}" RENAME copyright)

# The Debian package. Library dependencies come from dpkg-shlibdeps; what the program loads at run
# time and no library names is listed by hand: the GStreamer plugins Qt Multimedia plays through
# (without them Qt 6.4's player crashes), Qt's X11 platform plugin, WebEngine's helper process,
# fonts the demo skin names, and xdg-open for documents and addresses.
set(CPACK_PACKAGE_NAME vornaly)
set(CPACK_PACKAGE_VENDOR "The Vornaly developers")
set(CPACK_PACKAGE_CONTACT "Vornaly developers <dev@vornaly.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "skinnable, frameless HTML browser shell")
set(CPACK_PACKAGE_DESCRIPTION "Vornaly fronts a collection of pages and programs (a CD-ROM, a USB stick, a
kiosk) with a look of its own: a skin picture is the whole face of its window, the
window's outline is cut to the picture, and hot-spot buttons on it browse, open
pages, start programs and open further windows. Pages are shown by Qt WebEngine.")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_RESOURCE_FILE_LICENSE "${CMAKE_SOURCE_DIR}/LICENSE")
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "libqt6webenginecore6-bin, qt6-qpa-plugins, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, fonts-dejavu-core, xdg-utils")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "x11-utils")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://vornaly.invalid/")
# /etc/xdg/vornaly/config.ini is the administrator's to change: dpkg keeps their edits.
file(WRITE "${CMAKE_BINARY_DIR}/dist/conffiles" "/etc/xdg/vornaly/config.ini\n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${CMAKE_BINARY_DIR}/dist/conffiles")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
