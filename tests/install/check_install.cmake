# The game as installed, checked by CTest (tests/install/tests.cmake) one step at a time:
#
#   cmake -DSTEP=install  -DBUILD_DIR=... -DWORK_DIR=... -DRESOURCE_DIR=... -DICON_SIZES=... -P check_install.cmake
#       installs the build into WORK_DIR/prefix and checks that the tree holds exactly the program,
#       its resources, the menu entry, the icons at their sizes and the metainfo file
#   cmake -DSTEP=run      -DWORK_DIR=... [-DPRELOAD=...] -P check_install.cmake
#       starts the installed program headless from another folder, by its path and through a link,
#       with no $VEXEL_RESOURCE_DIR: it must find the installed resources and draw without a warning
#   cmake -DSTEP=validate -DDESKTOP_FILE=... -DMETAINFO_FILE=... -P check_install.cmake
#       desktop-file-validate and appstreamcli validate: an error or a warning fails (hints, infos
#       and pedantic remarks do not); desktop-file-validate reports some errors with exit code 0,
#       so its output is read too
#   cmake -DSTEP=deb      -DCPACK=... -DBUILD_DIR=... -DWORK_DIR=... -DRESOURCE_DIR=... -DICON_SIZES=... -P check_install.cmake
#       builds the Debian package with CPack and checks its files and its dependencies
cmake_minimum_required(VERSION 3.25)

# ICON_SIZES comes comma-separated: a list would not survive the test's command line.
string(REPLACE "," ";" ICON_SIZES "${ICON_SIZES}")

set(app_id com.vexel.Vexel)

function(fail)
  list(JOIN ARGN "" text)
  message(FATAL_ERROR "vexel-install: ${text}")
endfunction()

# The files an installation holds, relative to its prefix, sorted.
function(expected_tree out)
  file(GLOB_RECURSE resources LIST_DIRECTORIES false RELATIVE ${RESOURCE_DIR} ${RESOURCE_DIR}/*)
  set(files bin/vexel share/applications/${app_id}.desktop share/metainfo/${app_id}.metainfo.xml
            share/icons/hicolor/scalable/apps/vexel.svg)
  foreach(size ${ICON_SIZES})
    list(APPEND files share/icons/hicolor/${size}x${size}/apps/vexel.png)
  endforeach()
  foreach(resource ${resources})
    list(APPEND files share/vexel/${resource})
  endforeach()
  list(SORT files)
  set(${out} ${files} PARENT_SCOPE)
endfunction()

function(check_same_list what expected actual)
  if(NOT "${expected}" STREQUAL "${actual}")
    set(missing ${expected})
    list(REMOVE_ITEM missing ${actual})
    set(extra ${actual})
    list(REMOVE_ITEM extra ${expected})
    fail("${what}: missing [${missing}], not expected [${extra}]")
  endif()
endfunction()

# Width and height of a PNG, from its IHDR chunk.
function(png_size path out)
  file(READ ${path} header OFFSET 16 LIMIT 8 HEX)
  string(SUBSTRING ${header} 0 8 width)
  string(SUBSTRING ${header} 8 8 height)
  math(EXPR width "0x${width}")
  math(EXPR height "0x${height}")
  set(${out} "${width}x${height}" PARENT_SCOPE)
endfunction()

if(STEP STREQUAL "install")
  set(prefix ${WORK_DIR}/prefix)
  file(REMOVE_RECURSE ${WORK_DIR})
  execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                  RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT code EQUAL 0)
    fail("cmake --install failed (${code}):\n${output}")
  endif()
  file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE ${prefix} ${prefix}/*)
  list(SORT installed)
  expected_tree(expected)
  check_same_list("the installed tree" "${expected}" "${installed}")
  foreach(size ${ICON_SIZES})
    png_size(${prefix}/share/icons/hicolor/${size}x${size}/apps/vexel.png drawn)
    if(NOT drawn STREQUAL "${size}x${size}")
      fail("the ${size}x${size} icon is ${drawn}")
    endif()
  endforeach()
  list(LENGTH installed count)
  message(STATUS "${count} files installed in ${prefix}")

elseif(STEP STREQUAL "run")
  set(prefix ${WORK_DIR}/prefix)
  set(elsewhere ${WORK_DIR}/elsewhere)
  file(REMOVE_RECURSE ${elsewhere})
  file(MAKE_DIRECTORY ${elsewhere})
  file(CREATE_LINK ${prefix}/bin/vexel ${elsewhere}/vexel-link SYMBOLIC)
  set(environment --unset=VEXEL_RESOURCE_DIR --unset=VEXEL_DATA_DIR VEXEL_LOG_LEVEL=info SDL_AUDIODRIVER=dummy)
  if(PRELOAD)
    list(APPEND environment "LD_PRELOAD=${PRELOAD}")
  endif()
  foreach(program ${prefix}/bin/vexel ${elsewhere}/vexel-link)
    get_filename_component(name ${program} NAME)
    set(shot ${elsewhere}/${name}.png)
    execute_process(
      COMMAND ${CMAKE_COMMAND} -E env ${environment}
              ${program} --headless --frames=30 --data-dir=${elsewhere}/data-${name} --screenshot=${shot}
      WORKING_DIRECTORY ${elsewhere}
      TIMEOUT 100
      RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT code EQUAL 0)
      fail("${program} ended with ${code}:\n${output}")
    endif()
    string(FIND "${output}" "desktop: resources ${prefix}/share/vexel/\n" found)
    if(found EQUAL -1)
      fail("${program} did not take the installed resources:\n${output}")
    endif()
    if(output MATCHES "\\[[WE]\\] [^\n]*")
      fail("${program} warned: ${CMAKE_MATCH_0}\n${output}")
    endif()
    png_size(${shot} drawn)
    if(NOT drawn STREQUAL "768x1152")
      fail("${program} drew a ${drawn} screenshot")
    endif()
  endforeach()

elseif(STEP STREQUAL "validate")
  find_program(desktop_file_validate desktop-file-validate)
  find_program(appstreamcli appstreamcli)
  if(NOT desktop_file_validate OR NOT appstreamcli)
    fail("desktop-file-validate or appstreamcli is missing: install the Debian packages desktop-file-utils and appstream (scripts/install-deps.sh)")
  endif()
  set(problems "")
  execute_process(COMMAND ${desktop_file_validate} ${DESKTOP_FILE}
                  RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE output)
  message("desktop-file-validate ${DESKTOP_FILE}: exit ${code}\n${output}")
  if(NOT code EQUAL 0 OR output MATCHES ": (error|warning): ")
    string(APPEND problems "desktop-file-validate finds fault with ${DESKTOP_FILE}\n")
  endif()
  execute_process(COMMAND ${appstreamcli} validate --no-net --explain ${METAINFO_FILE}
                  RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE output)
  message("appstreamcli validate --no-net ${METAINFO_FILE}: exit ${code}\n${output}")
  if(NOT code EQUAL 0 OR output MATCHES "(^|\n)[EW]: ")
    string(APPEND problems "appstreamcli finds fault with ${METAINFO_FILE}\n")
  endif()
  if(problems)
    fail("${problems}")
  endif()

elseif(STEP STREQUAL "deb")
  set(out ${WORK_DIR}/deb)
  file(REMOVE_RECURSE ${out})
  execute_process(COMMAND ${CPACK} -G DEB --config ${BUILD_DIR}/CPackConfig.cmake -B ${out}
                  RESULT_VARIABLE code OUTPUT_VARIABLE output ERROR_VARIABLE output)
  file(GLOB debs ${out}/vexel_*.deb)
  list(LENGTH debs count)
  if(NOT code EQUAL 0 OR NOT count EQUAL 1)
    fail("cpack made ${count} packages (exit ${code}):\n${output}")
  endif()
  execute_process(COMMAND dpkg-deb --field ${debs} Package Depends Recommends
                  RESULT_VARIABLE code OUTPUT_VARIABLE fields)
  message("${fields}")
  if(NOT fields MATCHES "Package: vexel\n")
    fail("the package is not named vexel:\n${fields}")
  endif()
  if(NOT fields MATCHES "Depends: ([^\n]*)\n")
    fail("the package has no dependencies:\n${fields}")
  endif()
  set(depends "${CMAKE_MATCH_1}")
  # The linked SDL libraries, found by dpkg-shlibdeps, and GL, which SDL opens itself.
  foreach(wanted libc6 libsdl2-2.0-0 libsdl2-image-2.0-0 libsdl2-ttf-2.0-0 libegl1 libgles2)
    if(NOT depends MATCHES "(^|, )${wanted}( |,|$)")
      fail("the package does not depend on ${wanted}: ${depends}")
    endif()
  endforeach()
  if(depends MATCHES "-dev( |,|$)")
    fail("the package depends on a development package: ${depends}")
  endif()
  if(NOT fields MATCHES "Recommends: [^\n]*libsdl2-mixer-2.0-0" OR NOT fields MATCHES "Recommends: [^\n]*libcurl4")
    fail("the package does not recommend the libraries the game opens at run time:\n${fields}")
  endif()
  # Its files: the installed tree under /usr, nothing else.
  execute_process(COMMAND dpkg-deb --fsys-tarfile ${debs} OUTPUT_FILE ${out}/data.tar RESULT_VARIABLE code)
  execute_process(COMMAND ${CMAKE_COMMAND} -E tar tf ${out}/data.tar OUTPUT_VARIABLE listing RESULT_VARIABLE code)
  string(REGEX REPLACE "\n$" "" listing "${listing}")
  string(REPLACE "\n" ";" entries "${listing}")
  set(packaged "")
  foreach(entry ${entries})
    if(NOT entry MATCHES "/$")
      string(REGEX REPLACE "^\\./usr/" "" entry "${entry}")
      list(APPEND packaged "${entry}")
    endif()
  endforeach()
  list(SORT packaged)
  expected_tree(expected)
  check_same_list("the package's files" "${expected}" "${packaged}")

else()
  fail("unknown STEP '${STEP}'")
endif()
