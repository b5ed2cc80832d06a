# Run by `cmake --install` (and CPack): writes the default config.ini where the installed program
# looks for it. Under /usr that is /etc/xdg/vornaly, elsewhere <prefix>/<sysconfdir>/xdg/vornaly,
# which the program finds from its own place. DefaultSkinDir is relative to that folder, so it is
# known only once the prefix is.
# Set by the caller: VORNALY_CONFIG_TEMPLATE, VORNALY_CONFIG_OUT, VORNALY_SYSCONFDIR, VORNALY_DATADIR.
if(CMAKE_INSTALL_PREFIX STREQUAL "/usr" OR CMAKE_INSTALL_PREFIX STREQUAL "/")
  set(config_dir "/etc/xdg/vornaly")
elseif(IS_ABSOLUTE "${VORNALY_SYSCONFDIR}")
  set(config_dir "${VORNALY_SYSCONFDIR}/xdg/vornaly")
else()
  set(config_dir "${CMAKE_INSTALL_PREFIX}/${VORNALY_SYSCONFDIR}/xdg/vornaly")
endif()
set(VORNALY_SKIN_HOST_DIR "${CMAKE_INSTALL_PREFIX}/${VORNALY_DATADIR}/vornaly/skins/default")
file(RELATIVE_PATH VORNALY_SKIN_DIR "${config_dir}" "${VORNALY_SKIN_HOST_DIR}")
string(REPLACE "/" "\\" VORNALY_SKIN_DIR "${VORNALY_SKIN_DIR}")
configure_file("${VORNALY_CONFIG_TEMPLATE}" "${VORNALY_CONFIG_OUT}/config.ini" @ONLY NEWLINE_STYLE UNIX)
file(INSTALL DESTINATION "${config_dir}" TYPE FILE FILES "${VORNALY_CONFIG_OUT}/config.ini")
