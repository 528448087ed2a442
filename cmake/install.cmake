# What `cmake --install` puts in place, and the Debian package made of it: the binary, the
# manual pages made from tale's own help texts, the desktop entry and the AppStream metadata,
# the icon drawn by tale itself, and the shell completions; and the modules that tale loads.
include(GNUInstallDirs)
set(TALE_DIST ${CMAKE_CURRENT_SOURCE_DIR}/dist)
set(TALE_DIST_OUT ${CMAKE_CURRENT_BINARY_DIR}/dist)
set(TALE_APP_ID io.github.tale_reader.tale)

install(TARGETS tale RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The modules, where the binary looks for them: ../lib/tale/ from bin/ (not the
# architecture's library folder: they are tale's own, for no other program).
get_property(TALE_MODULE_NAMES GLOBAL PROPERTY TALE_MODULE_NAMES)
set(TALE_MODULE_TARGETS)
foreach(name ${TALE_MODULE_NAMES})
  list(APPEND TALE_MODULE_TARGETS tale_${name}_module)
endforeach()
if(TALE_MODULE_TARGETS)
  install(TARGETS ${TALE_MODULE_TARGETS} LIBRARY DESTINATION lib/tale)
endif()

# The manual pages: one for tale and one for each subcommand, each from its --help.
add_executable(tale_help_to_man ${TALE_DIST}/help_to_man.cpp)
target_link_libraries(tale_help_to_man PRIVATE tale_app)
set(TALE_MAN_PAGES)
foreach(page tale tale-pic tale-new tale-build tale-unbuild tale-preview tale-edit tale-check tale-export)
  string(REPLACE "tale-" "" word ${page})
  if(page STREQUAL "tale")
    set(word "")
  endif()
  set(output ${TALE_DIST_OUT}/man/${page}.1)
  add_custom_command(OUTPUT ${output}.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TALE_DIST_OUT}/man
    COMMAND tale_help_to_man ${page} ${PROJECT_VERSION} ${output} ${word}
    COMMAND gzip -9nf ${output}
    DEPENDS tale_help_to_man
    COMMENT "Making the manual page ${page}(1)")
  list(APPEND TALE_MAN_PAGES ${output}.gz)
endforeach()
install(FILES ${TALE_MAN_PAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The icon: a picture in the text form, assembled and drawn by tale's own code.
set(TALE_ICON_SIZES 16 22 24 32 48 64 128 256)
add_executable(tale_make_icons ${TALE_DIST}/make_icons.cpp)
target_link_libraries(tale_make_icons PRIVATE tale_tools_without_page)
set(TALE_ICONS)
foreach(size ${TALE_ICON_SIZES})
  list(APPEND TALE_ICONS ${TALE_DIST_OUT}/icons/hicolor/${size}x${size}/apps/tale.png)
endforeach()
add_custom_command(OUTPUT ${TALE_ICONS}
  COMMAND tale_make_icons ${TALE_DIST}/icon.txt ${TALE_DIST_OUT}/icons/hicolor ${TALE_ICON_SIZES}
  DEPENDS tale_make_icons ${TALE_DIST}/icon.txt
  COMMENT "Drawing the icon")
install(DIRECTORY ${TALE_DIST_OUT}/icons/hicolor DESTINATION ${CMAKE_INSTALL_DATADIR}/icons)

# The shell completions, with the --keys names taken from the key table, the display words from
# the profiles and the front ends from their registry.
add_executable(tale_completion_words ${TALE_DIST}/completion_words.cpp)
target_link_libraries(tale_completion_words PRIVATE tale_app)
set(TALE_COMPLETIONS)
foreach(pair "tale.bash.in:bash/tale" "_tale.in:zsh/_tale" "tale.fish.in:fish/tale.fish")
  string(REPLACE ":" ";" pair ${pair})
  list(GET pair 0 template)
  list(GET pair 1 output)
  add_custom_command(OUTPUT ${TALE_DIST_OUT}/completions/${output}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TALE_DIST_OUT}/completions/bash
            ${TALE_DIST_OUT}/completions/zsh ${TALE_DIST_OUT}/completions/fish
    COMMAND tale_completion_words ${TALE_DIST}/completions/${template}
            ${TALE_DIST_OUT}/completions/${output}
    DEPENDS tale_completion_words ${TALE_DIST}/completions/${template}
    COMMENT "Making the completion ${output}")
  list(APPEND TALE_COMPLETIONS ${TALE_DIST_OUT}/completions/${output})
endforeach()
install(FILES ${TALE_DIST_OUT}/completions/bash/tale
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)
install(FILES ${TALE_DIST_OUT}/completions/zsh/_tale
  DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)
install(FILES ${TALE_DIST_OUT}/completions/fish/tale.fish
  DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d)

# The desktop entry and the AppStream metadata.
configure_file(${TALE_DIST}/${TALE_APP_ID}.metainfo.xml ${TALE_DIST_OUT}/${TALE_APP_ID}.metainfo.xml
  @ONLY)
install(FILES ${TALE_DIST}/${TALE_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${TALE_DIST_OUT}/${TALE_APP_ID}.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${TALE_DIST}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
add_custom_command(OUTPUT ${TALE_DIST_OUT}/changelog.gz
  COMMAND gzip -9nc ${TALE_DIST}/changelog > ${TALE_DIST_OUT}/changelog.gz
  DEPENDS ${TALE_DIST}/changelog
  COMMENT "Compressing the changelog")
install(FILES ${TALE_DIST_OUT}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

add_custom_target(tale_dist ALL
  DEPENDS ${TALE_MAN_PAGES} ${TALE_ICONS} ${TALE_COMPLETIONS} ${TALE_DIST_OUT}/changelog.gz)

# The Debian package: scripts/package.sh.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tale)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "reader for the illustrated stories of the early PC era")
set(CPACK_PACKAGE_DESCRIPTION "tale reads short illustrated stories made for the PCs of the
early eighties, page by page, as a CGA on a composite or an RGB monitor, or a
PCjr, showed them: in a window, in a terminal or headless. It also gives
authors tools to write pictures as text, check a story and export it.")
set(CPACK_PACKAGE_CONTACT "tale developers <tale@tale-reader.invalid>")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Depends and Recommends: cmake/package_depends.cmake.in, read by cpack. CPack's own reckoning
# would make every module's library a Depends, and would call ldconfig for the modules' folder,
# which is tale's own and not one the loader searches.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS OFF)
set(TALE_PACKAGE_BINARY $<TARGET_FILE:tale>)
set(TALE_PACKAGE_MODULES)
foreach(target ${TALE_MODULE_TARGETS})
  list(APPEND TALE_PACKAGE_MODULES $<TARGET_FILE:${target}>)
endforeach()
configure_file(${CMAKE_CURRENT_SOURCE_DIR}/cmake/package_depends.cmake.in
  ${CMAKE_CURRENT_BINARY_DIR}/package_depends.cmake.gen @ONLY)
file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/package_depends.cmake
  INPUT ${CMAKE_CURRENT_BINARY_DIR}/package_depends.cmake.gen)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_BINARY_DIR}/package_depends.cmake)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
