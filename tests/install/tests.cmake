# The game as `cmake --install` and CPack lay it out (packaging/CMakeLists.txt): the tree, the
# installed program started from it, the menu entry and metainfo through Debian's validators, and
# the Debian package. Scratch files go to <build>/tests/install/, made anew by each run.
set(install_check ${CMAKE_CURRENT_LIST_DIR}/check_install.cmake)
set(install_work ${CMAKE_BINARY_DIR}/tests/install)
set(install_prefix ${install_work}/tree/prefix)

foreach(tool desktop-file-validate appstreamcli dpkg-shlibdeps)
  string(MAKE_C_IDENTIFIER "VEXEL_${tool}" var)
  find_program(${var} ${tool})
  if(NOT ${var})
    message(FATAL_ERROR "tests/install: ${tool} is missing: install the Debian packages of scripts/install-deps.sh (desktop-file-utils, appstream, dpkg-dev)")
  endif()
endforeach()

# Under AddressSanitizer the installed program runs as the launcher's tests run it (tests/apps).
set(install_preload "")
if(VEXEL_SANITIZE MATCHES "address")
  execute_process(COMMAND ${PROJECT_SOURCE_DIR}/scripts/sanitizer-preload.sh ${CMAKE_CXX_COMPILER}
                  OUTPUT_VARIABLE install_preload OUTPUT_STRIP_TRAILING_WHITESPACE)
endif()

list(JOIN VEXEL_ICON_SIZES "," install_icon_sizes)
set(install_layout -DRESOURCE_DIR=${VEXEL_RESOURCE_DIR} -DICON_SIZES=${install_icon_sizes})

add_test(NAME install.tree_holds_the_game_alone
         COMMAND ${CMAKE_COMMAND} -DSTEP=install -DBUILD_DIR=${CMAKE_BINARY_DIR} -DWORK_DIR=${install_work}/tree
                 ${install_layout} -P ${install_check})
set_tests_properties(install.tree_holds_the_game_alone PROPERTIES FIXTURES_SETUP vexel_installed)

add_test(NAME install.installed_game_finds_its_resources_and_plays_headless
         COMMAND ${CMAKE_COMMAND} -DSTEP=run -DWORK_DIR=${install_work}/tree "-DPRELOAD=${install_preload}"
                 -P ${install_check})
add_test(NAME install.desktop_entry_and_metainfo_validate
         COMMAND ${CMAKE_COMMAND} -DSTEP=validate
                 -DDESKTOP_FILE=${install_prefix}/share/applications/com.vexel.Vexel.desktop
                 -DMETAINFO_FILE=${install_prefix}/share/metainfo/com.vexel.Vexel.metainfo.xml
                 -P ${install_check})
set_tests_properties(install.installed_game_finds_its_resources_and_plays_headless
                     install.desktop_entry_and_metainfo_validate
                     PROPERTIES FIXTURES_REQUIRED vexel_installed TIMEOUT 200)

# The check itself catches what the validators report: an icon name with its extension (which
# desktop-file-validate calls an error and still exits 0) and a release without its date.
add_test(NAME install.validators_faults_fail_the_check
         COMMAND ${CMAKE_COMMAND} -DSTEP=validate
                 -DDESKTOP_FILE=${CMAKE_CURRENT_LIST_DIR}/faulty/com.vexel.Broken.desktop
                 -DMETAINFO_FILE=${CMAKE_CURRENT_LIST_DIR}/faulty/com.vexel.Broken.metainfo.xml
                 -P ${install_check})
set_tests_properties(install.validators_faults_fail_the_check PROPERTIES
  PASS_REGULAR_EXPRESSION "desktop-file-validate finds fault with.*Broken\\.desktop.*appstreamcli finds fault with.*Broken\\.metainfo\\.xml")

add_test(NAME install.deb_holds_the_game_and_depends_on_run_time_libraries
         COMMAND ${CMAKE_COMMAND} -DSTEP=deb -DCPACK=${CMAKE_CPACK_COMMAND} -DBUILD_DIR=${CMAKE_BINARY_DIR}
                 -DWORK_DIR=${install_work}/package ${install_layout} -P ${install_check})
set_tests_properties(install.deb_holds_the_game_and_depends_on_run_time_libraries PROPERTIES TIMEOUT 300)
