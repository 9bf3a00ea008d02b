# Installation (`cmake --install`, `make install PREFIX=...`) and the Debian package (`make package`).
#   <prefix>/bin/dapan, dapan-cli
#   <prefix>/share/dapan/templates/   the three blank workbooks (copied into a user's program
#                                     directory on first start)
#   <prefix>/share/applications/dapan.desktop, icons, the README
include(GNUInstallDirs)

set(DAPAN_TEMPLATE_FILES
  ${CMAKE_SOURCE_DIR}/templates/기초자료_blank.xlsx
  ${CMAKE_SOURCE_DIR}/templates/성적표_blank.xlsx
  ${CMAKE_SOURCE_DIR}/templates/채점결과_blank.xlsx)

install(TARGETS dapan-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET dapan)
  install(TARGETS dapan RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(FILES ${DAPAN_TEMPLATE_FILES} DESTINATION ${CMAKE_INSTALL_DATADIR}/dapan/templates)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/dapan.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/dapan.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/dapan-256.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps RENAME dapan.png)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/dapan)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME dapan)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Dapan developers <dapan@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "grades multiple-choice exams from scanned answer sheets (답안)")
set(CPACK_PACKAGE_DESCRIPTION
  "Dapan reads scanned paper answer sheets, checks them with the operator, and grades the exam:
ranks, statistics, a results workbook and one report card per examinee. Korean interface.")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Beside the libraries found by dpkg-shlibdeps: a Korean font for the windows, and Qt's own texts
# (message-box buttons, file dialogs, editor menus) in Korean.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-nanum | fonts-noto-cjk, qt6-translations-l10n")
# Printing and the PDF of report cards go through LibreOffice and CUPS; scanners through SANE.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libreoffice-calc, cups-client")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "sane-utils")
include(CPack)
