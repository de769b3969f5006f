# The player's guide: one text (packaging/guide/README.txt.in) for every download, with how to
# start and how to remove the game taken from packaging/guide/<platform>-start.txt and
# <platform>-remove.txt. Writes it to `output` at configure time.
function(ninemen_players_guide output platform)
    set(dir "${PROJECT_SOURCE_DIR}/packaging/guide")
    file(READ "${dir}/${platform}-start.txt" NINEMEN_GUIDE_START)
    file(READ "${dir}/${platform}-remove.txt" NINEMEN_GUIDE_REMOVE)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${dir}/${platform}-start.txt"
                 "${dir}/${platform}-remove.txt")
    string(STRIP "${NINEMEN_GUIDE_START}" NINEMEN_GUIDE_START)
    string(STRIP "${NINEMEN_GUIDE_REMOVE}" NINEMEN_GUIDE_REMOVE)
    # The page's program holds libqrencode (cmake/Web.cmake), whose licence asks for its notice.
    set(NINEMEN_GUIDE_LIBRARIES "")
    if(platform STREQUAL "web")
        string(JOIN "\n" NINEMEN_GUIDE_LIBRARIES ""
               "The QR code of a game's link is drawn by libqrencode, (C) 2006-2017 Kentaro Fukuchi"
               "and (C) 2002-2006 Phil Karn, under the GNU Lesser General Public License 2.1 or"
               "later; its source is Debian's package qrencode.")
    endif()
    configure_file("${dir}/README.txt.in" "${output}" @ONLY NEWLINE_STYLE CRLF)
endfunction()
