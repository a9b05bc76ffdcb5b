# What `cmake --install` puts where, and the Debian package CPack makes of it:
#   bin/velinora, bin/velinora-lint, bin/velinora-sim, lib/velinora/libvelinora_webpages.so
#   share/velinora/{assets,server,sim_plots.py}   found by the programs as ../share/velinora
#   share/applications/velinora.desktop, share/icons/hicolor/NxN/apps/velinora.png
set(VELINORA_INSTALL_DATADIR ${CMAKE_INSTALL_DATADIR}/velinora)
foreach(program velinora velinora-lint velinora-sim)
  if(TARGET ${program})
    install(TARGETS ${program} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()
# The web-page module (GTK and WebKitGTK, opened on the first page) where the game looks for it
# from bin/: ../lib/velinora.
if(TARGET velinora_webpages)
  install(TARGETS velinora_webpages LIBRARY DESTINATION lib/velinora)
endif()
install(DIRECTORY ${CMAKE_SOURCE_DIR}/assets ${CMAKE_SOURCE_DIR}/server DESTINATION ${VELINORA_INSTALL_DATADIR})
install(PROGRAMS ${CMAKE_SOURCE_DIR}/tools/sim_plots.py DESTINATION ${VELINORA_INSTALL_DATADIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/velinora.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/packaging/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# cpack -G DEB in the build folder. The run-time dependencies are the shared libraries the programs
# link (dpkg-shlibdeps finds them), the libraries opened when first used (FFmpeg, for movies), and the
# font the game asks for. Nothing of the build or the tests: no compiler, JDK or GoogleTest.
set(CPACK_PACKAGE_NAME velinora)
set(CPACK_PACKAGE_VENDOR "Velinora developers")
set(CPACK_PACKAGE_CONTACT "Velinora developers <velinora@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION "A single-player Japanese story game: taps spend a heart gauge and earn \
experience, experience releases stories, a story player types out the chapters, a memories screen \
replays them. With velinora-lint, which checks chapter scripts, and velinora-sim, which plays \
simulated players.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(opened_later)
foreach(module libavformat libavcodec libswscale libswresample libavutil)
  # Debian names each FFmpeg library's package after its soname's major version (libavcodec59).
  string(REGEX MATCH "^[0-9]+" major "${FFMPEG_${module}_VERSION}")
  if(major)
    list(APPEND opened_later "${module}${major}")
  endif()
endforeach()
list(JOIN opened_later ", " opened_later)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-ipafont-gothic")
if(opened_later)
  string(APPEND CPACK_DEBIAN_PACKAGE_DEPENDS ", ${opened_later}")
endif()
# velinora-sim --plot draws with matplotlib; links for a new window open through xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "python3-matplotlib, xdg-utils")
set(CPACK_GENERATOR DEB)
include(CPack)
