# Installing as a desktop program: both programs, a menu entry, icons, a manual page and
# AppStream metainfo for each, and a Debian package of it all (scripts/package-deb.sh).
include(GNUInstallDirs)

set(FLOXEN_PROGRAMS floxenli floxenma)
set(FLOXEN_ICON_SIZES 32 64 128 256)

# The icons (tools/mkicons, drawn from the title art) and the manual pages (tools/mkman).
set(FLOXEN_ICON_DIR ${CMAKE_CURRENT_BINARY_DIR}/icons)
set(FLOXEN_ICONS)
foreach(program ${FLOXEN_PROGRAMS})
  foreach(size ${FLOXEN_ICON_SIZES})
    list(APPEND FLOXEN_ICONS ${FLOXEN_ICON_DIR}/${size}x${size}/apps/${program}.png)
  endforeach()
endforeach()
add_custom_command(
  OUTPUT ${FLOXEN_ICONS}
  COMMAND mkicons ${FLOXEN_ICON_DIR} ${FLOXEN_PROGRAMS}
  DEPENDS mkicons
  COMMENT "Drawing the icons")

set(FLOXEN_DESKTOP_FILES ${FLOXEN_ICONS})
foreach(program ${FLOXEN_PROGRAMS})
  # Compressed, as Debian keeps its manual pages; man reads them either way.
  set(page ${CMAKE_CURRENT_BINARY_DIR}/man/${program}.6.gz)
  add_custom_command(
    OUTPUT ${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_CURRENT_BINARY_DIR}/man
    COMMAND mkman ${program} ${CMAKE_CURRENT_BINARY_DIR}/man/${program}.6
    COMMAND gzip -9nf ${CMAKE_CURRENT_BINARY_DIR}/man/${program}.6
    DEPENDS mkman
    COMMENT "Writing the manual page of ${program}")
  # The metainfo's screenshots are docs/media/*.png (scripts/make-media.sh), fetched by a software
  # centre from where that folder is published.
  set(FLOXEN_MEDIA_URL "https://floxen.example.org/media" CACHE STRING
    "The address where docs/media is published, for the screenshots of the AppStream metainfo")
  configure_file(desktop/${program}.metainfo.xml.in
    ${CMAKE_CURRENT_BINARY_DIR}/metainfo/org.floxen.${program}.metainfo.xml @ONLY)
  list(APPEND FLOXEN_DESKTOP_FILES ${page})

  install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES desktop/${program}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
  install(FILES ${CMAKE_CURRENT_BINARY_DIR}/metainfo/org.floxen.${program}.metainfo.xml
    DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endforeach()
add_custom_target(desktop_files ALL DEPENDS ${FLOXEN_DESKTOP_FILES})
# The acknowledgements the fonts' licence asks to go with the font data in the programs.
install(FILES desktop/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY ${FLOXEN_ICON_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor)

# The Debian package: run-time dependencies found by dpkg-shlibdeps from the installed programs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME floxen)
set(CPACK_PACKAGE_VENDOR "The Floxen programs")
set(CPACK_PACKAGE_CONTACT "The Floxen programs <floxen@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "interactive lessons on light and on sphere packings")
set(CPACK_PACKAGE_DESCRIPTION "floxenli, the light tutor: the speed of light, special relativity\n\
and three mysteries of quantum light. floxenma, the sphere-mass program: mark\n\
spheres of a dense packing and see the sphere that touches them turned into a\n\
particle mass.")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
