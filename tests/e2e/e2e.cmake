# Registers every *.sh of the calling folder as one end-to-end test of the built program, named
# e2e.<folder>.<script> with the label "e2e". A folder of scripts needs only this CMakeLists.txt:
#   include("${CMAKE_CURRENT_SOURCE_DIR}/../e2e.cmake")
#   vornaly_add_e2e_scripts()
# The tests share the machine's cores with everything else and each starts Qt WebEngine, so they
# run one at a time.
function(vornaly_add_e2e_scripts)
  file(GLOB scripts CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.sh")
  get_filename_component(area "${CMAKE_CURRENT_SOURCE_DIR}" NAME)
  foreach(script IN LISTS scripts)
    get_filename_component(name "${script}" NAME_WE)
    add_test(NAME e2e.${area}.${name} COMMAND bash "${script}")
    set_tests_properties(e2e.${area}.${name} PROPERTIES
      LABELS e2e
      TIMEOUT 300
      RESOURCE_LOCK vornaly_e2e
      ENVIRONMENT "VORNALY_BIN=$<TARGET_FILE:vornaly>;VORNALY_SOURCE_DIR=${CMAKE_SOURCE_DIR};VORNALY_BINARY_DIR=${CMAKE_BINARY_DIR}")
  endforeach()
endfunction()
