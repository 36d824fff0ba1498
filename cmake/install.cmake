# Installation as a desktop program (programs, desktop entry, AppStream
# metainfo, icons, manual pages) and the Debian package made from it by CPack.
include(GNUInstallDirs)

foreach(_program yux3 yux3-plan)
  if(TARGET ${_program})
    install(TARGETS ${_program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    # A stripped install (the package, cmake --install --strip) also drops
    # the compiler's ident notes, as Debian's own packaging tools do.
    install(CODE "
      if(CMAKE_INSTALL_DO_STRIP)
        execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                                \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${_program}\"
                        RESULT_VARIABLE _strip_result)
        if(NOT _strip_result EQUAL 0)
          message(FATAL_ERROR \"strip failed on ${_program}\")
        endif()
      endif()")
  endif()
endforeach()

set(_packaging "${PROJECT_SOURCE_DIR}/packaging")
# The package's maintainer, who also signs its changelog. scripts/package
# names the one building it, from DEBFULLNAME and DEBEMAIL; the placeholder
# stands when they are not set.
set(YUX3_PACKAGE_MAINTAINER "yux3 developers <yux3@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

# --version names the build as well as the version: the commit the tree was
# configured from, or "unknown" outside a git checkout, so that a bug report says what was run.
# YUX3_BUILD_ID overrides it, e.g. for a distribution's own build.
set(YUX3_BUILD_ID "" CACHE STRING "Build identifier printed by --version (empty: from git)")
set(_build_id "${YUX3_BUILD_ID}")
if(_build_id STREQUAL "")
  set(_build_id unknown)
  find_program(YUX3_GIT git)
  if(YUX3_GIT)
    execute_process(COMMAND "${YUX3_GIT}" -C "${PROJECT_SOURCE_DIR}" rev-parse --short=12 HEAD
                    OUTPUT_VARIABLE _described OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE _git_result ERROR_QUIET)
    if(_git_result EQUAL 0 AND NOT _described STREQUAL "")
      set(_build_id "${_described}")
    endif()
  endif()
endif()
foreach(_program yux3 yux3-plan)
  if(TARGET ${_program})
    target_compile_definitions(${_program} PRIVATE YUX3_VERSION="${PROJECT_VERSION}"
                                                   YUX3_BUILD_ID="${_build_id}")
  endif()
endforeach()

install(FILES "${_packaging}/yux3.desktop"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${_packaging}/io.github.yux3.yux3.metainfo.xml"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icon pictures are checked in as files; whichever sizes exist at install
# time go to the hicolor theme, so a build made before they exist still installs.
install(DIRECTORY "${PROJECT_SOURCE_DIR}/assets/icons/hicolor/"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor
        OPTIONAL
        FILES_MATCHING PATTERN "yux3.png" PATTERN "yux3.svg")
if(EXISTS "${PROJECT_SOURCE_DIR}/assets/yux3.svg")
  install(FILES "${PROJECT_SOURCE_DIR}/assets/yux3.svg"
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# Debian wants manual pages and the changelog compressed, reproducibly (-n:
# no name or time stamp in the header). gzip runs at configure time, and an
# edited source re-runs the configure step.
find_program(YUX3_GZIP gzip)
function(yux3_gzip source output)
  execute_process(COMMAND "${YUX3_GZIP}" -9 -n -c "${source}"
                  OUTPUT_FILE "${output}"
                  RESULT_VARIABLE _gzip_result)
  if(NOT _gzip_result EQUAL 0)
    message(FATAL_ERROR "gzip failed on ${source}")
  endif()
endfunction()

# The Debian changelog, signed by the package's maintainer.
set(_docdir "${PROJECT_BINARY_DIR}/doc")
configure_file("${_packaging}/changelog.in" "${_docdir}/changelog" @ONLY)
if(YUX3_GZIP)
  yux3_gzip("${_docdir}/changelog" "${_docdir}/changelog.gz")
  install(FILES "${_docdir}/changelog.gz" DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()

set(_mandir "${PROJECT_BINARY_DIR}/man")
file(MAKE_DIRECTORY "${_mandir}")
foreach(_page yux3.1 yux3-plan.1)
  set(_source "${_packaging}/${_page}")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${_source}")
  if(YUX3_GZIP)
    yux3_gzip("${_source}" "${_mandir}/${_page}.gz")
    install(FILES "${_mandir}/${_page}.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  else()
    install(FILES "${_source}" DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
endforeach()

# The sample instrument with the star fields and the target lists the manual
# pages' examples plan, so that they can be tried from the installed copies.
set(_sample "${PROJECT_SOURCE_DIR}/assets/sample")
install(FILES "${_sample}/setting.txt" "${_sample}/starfield.yux" "${_sample}/ngc7789.yux"
              "${_sample}/m67.yux" "${_sample}/sa98.yux" "${_sample}/targets.csv" "${_sample}/nightlist.csv"
        DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES "${_packaging}/copyright"
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Debian package: cpack -G DEB in a tree configured with
# -DCMAKE_INSTALL_PREFIX=/usr (scripts/package does both).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME yux3)
set(CPACK_PACKAGE_VENDOR "yux3 developers")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_CONTACT "${YUX3_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "CCD photometry exposure calculator for the UBVRcIc bands")
set(CPACK_PACKAGE_DESCRIPTION
"yux3 plans CCD photometry of a star field in the Johnson U, B, V and
Cousins Rc, Ic bands. From the telescope, the camera, the filters, the sky
and the magnitudes of the field's brightest and faintest stars it works out,
per band, the total exposure, its split into single exposures, the time after
which the bright star saturates, the expected signal-to-noise ratios and the
totals.
.
The package holds the window program yux3 and the command line planner
yux3-plan, which runs the same calculation for scripts and whole nights of
targets.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The window asks for classic typefaces; these stand in for them.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-urw-base35, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${YUX3_PACKAGE_MAINTAINER}")
include(CPack)
