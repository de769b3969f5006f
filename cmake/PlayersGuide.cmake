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
    configure_file("${dir}/README.txt.in" "${output}" @ONLY NEWLINE_STYLE CRLF)
endfunction()
