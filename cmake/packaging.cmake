# The Debian package tarlodictionary, made by CPack from the install rules:
# scripts/package.sh builds it. Dependencies on shared libraries are found by dpkg-shlibdeps.

set(TARLO_MAINTAINER "TarloDictionary developers <tarlodictionary@users.noreply.github.com>"
    CACHE STRING "Maintainer of the Debian package: name and e-mail address")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tarlodictionary)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${TARLO_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "personal English-Russian dictionary")
set(CPACK_PACKAGE_DESCRIPTION [[
TarloDictionary is a small desktop dictionary of English words and their
Russian translations that you fill yourself. Type an English word and see, as
you type, every stored word that begins with it and the translation of the
word that matches; add words, change their translations and delete words.

Russian translations can be typed on the keys of a US keyboard: the program
keeps its own input language, US English in the search box and Russian in the
translation box. The whole dictionary is one small file, read afresh for
every action, so it can be copied or backed up at any time.]])

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The free faces the windows fall back on when the fonts they were designed with are missing,
# Qt's Wayland platform, without which the program runs on Wayland desktops through XWayland,
# and wl-paste, which reads the clipboard for --clipboard and --selection there. Hunspell's
# library and its English and Russian dictionaries, opened when a word as it stands in a text
# needs its base forms (the look-up falls back on its own suffix rules without them).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-liberation2, fonts-urw-base35, fonts-dejavu-core, qt6-wayland, wl-clipboard, libhunspell-1.7-0, hunspell-en-us, hunspell-ru")
# Debian's English-Russian dictionary of V. K. Mueller, which `tarlodict import` fills an
# empty dictionary from (README.md, "Getting words in").
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "mueller7-dict")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
