# Installing: cmake --install BUILD --prefix PREFIX, and cpack -G DEB.
#
# The installed programs find their pictures in PREFIX/share/piq, beside
# PREFIX/bin, so the two folders are fixed here rather than taken from
# GNUInstallDirs (whose share folder a user could move away from bin).

set(PIQ_APP_ID io.github.piqplus.Piq)

foreach(t piq piq-script piq-convert)
  if(TARGET ${t})
    install(TARGETS ${t} RUNTIME DESTINATION bin)
  endif()
endforeach()
install(FILES data/PIQ.PCX data/PIQMENU.PCX DESTINATION share/piq)

install(FILES packaging/${PIQ_APP_ID}.desktop DESTINATION share/applications)
install(FILES packaging/${PIQ_APP_ID}.metainfo.xml DESTINATION share/metainfo)
file(GLOB PIQ_MAN_PAGES CONFIGURE_DEPENDS man/*.1)
install(FILES ${PIQ_MAN_PAGES} DESTINATION share/man/man1)
install(FILES LICENSE DESTINATION share/doc/piq)

# The desktop icon, drawn by the artwork generator from the strip's own
# freehand icon at whole multiples of its 16 pixels.
if(TARGET piq-artgen)
  set(icon_files)
  foreach(size 16 32 48 64 128 256)
    set(icon ${CMAKE_BINARY_DIR}/icons/${size}x${size}/${PIQ_APP_ID}.png)
    add_custom_command(OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/icons/${size}x${size}
      COMMAND piq-artgen --icon ${size} ${icon}
      DEPENDS piq-artgen VERBATIM)
    list(APPEND icon_files ${icon})
    install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(piq-icons ALL DEPENDS ${icon_files})
endif()

set(CPACK_PACKAGE_NAME piq)
set(CPACK_PACKAGE_VENDOR "The Piq+ developers")
set(CPACK_PACKAGE_CONTACT "The Piq+ developers <piq@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "paint program for MSX2 screen-5 pictures")
set(CPACK_PACKAGE_DESCRIPTION "Piq+ paints pictures in the MSX2 screen-5 layout: 256 x 212 pixels in
16 of 512 colours, eight pictures at once, with freehand, lines, boxes,
ellipses, spray, flood fill, a colour editor and a file window that reads
and writes .GE5 and .SR5/.PL5 screen-5 files and reads PCX pictures.
piq-script runs the program from a script, without a window, and
piq-convert turns other pictures into screen-5 files and back.")
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The library packages (libsdl2, libpng, libc, libstdc++) come from the
# executables themselves, through dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
