# Windows only, included by the top-level CMakeLists.txt. Tested as a cross-build with MinGW-w64
# (scripts/windows-build.sh and cmake/mingw-w64-x86_64.cmake); a native build with MSYS2's
# MinGW or with MSVC and vcpkg takes the same path but has not been tried.

enable_language(RC)

# freeglut through its own CMake package (installed by freeglut's CMake build, by vcpkg and by
# MSYS2), preferring the static library; else CMake's FindGLUT. Either way the project links the
# target GLUT::GLUT, as on Linux.
find_package(FreeGLUT CONFIG QUIET)
if(TARGET FreeGLUT::freeglut_static)
    add_library(GLUT::GLUT INTERFACE IMPORTED)
    target_link_libraries(GLUT::GLUT INTERFACE FreeGLUT::freeglut_static)
    # Without it freeglut's headers declare its functions as imported from a DLL.
    target_compile_definitions(GLUT::GLUT INTERFACE FREEGLUT_STATIC)
elseif(TARGET FreeGLUT::freeglut)
    add_library(GLUT::GLUT INTERFACE IMPORTED)
    target_link_libraries(GLUT::GLUT INTERFACE FreeGLUT::freeglut)
else()
    find_package(GLUT REQUIRED)
endif()

if(MINGW)
    # The C++ runtime and the thread library linked in, so that the .exe (and each test) runs
    # with no DLL beside Windows' own.
    add_link_options(-static)
elseif(MSVC)
    # The project's warnings in MSVC's terms.
    set_property(TARGET ninemen_warnings PROPERTY INTERFACE_COMPILE_OPTIONS
                 /W4 $<$<BOOL:${NINEMEN_WERROR}>:/WX>)
endif()

# Makes `target` the game's windowed program: no console, the icon and the version resource, and
# a target windows_zip that packs ninemen-<version>-windows-x86_64.zip in the build folder.
function(ninemen_windows_program target)
    set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
    if(MINGW)
        # Without its symbols the program is a third smaller.
        target_link_options(${target} PRIVATE $<$<CONFIG:Release,MinSizeRel>:-s>)
    endif()

    set(NINEMEN_ICON "${PROJECT_SOURCE_DIR}/packaging/windows/ninemen.ico")
    set(NINEMEN_VERSION_PATCH "${PROJECT_VERSION_PATCH}")
    if(NINEMEN_VERSION_PATCH STREQUAL "")
        set(NINEMEN_VERSION_PATCH 0)
    endif()
    configure_file("${PROJECT_SOURCE_DIR}/packaging/windows/ninemen.rc.in"
                   "${CMAKE_CURRENT_BINARY_DIR}/ninemen.rc" @ONLY)
    target_sources(${target} PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/ninemen.rc")
    set_property(SOURCE "${CMAKE_CURRENT_BINARY_DIR}/ninemen.rc" APPEND PROPERTY
                 OBJECT_DEPENDS "${NINEMEN_ICON}")

    # The text's font beside the program, in the build folder as in the zip (src/ui/font_file.cpp),
    # with its licence: Debian's DejaVu Sans, which Windows lacks.
    set(NINEMEN_FONT_FILE /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf CACHE FILEPATH
        "DejaVuSans.ttf, which the zip carries")
    set(NINEMEN_FONT_LICENSE /usr/share/doc/fonts-dejavu-core/copyright CACHE FILEPATH
        "DejaVu's licence, which the zip carries")
    foreach(file IN ITEMS "${NINEMEN_FONT_FILE}" "${NINEMEN_FONT_LICENSE}")
        if(NOT EXISTS "${file}")
            message(FATAL_ERROR "The Windows zip carries DejaVu Sans: ${file} is missing "
                                "(fonts-dejavu-core)")
        endif()
    endforeach()
    add_custom_command(TARGET ${target} POST_BUILD
        COMMAND ${CMAKE_COMMAND} -E copy_if_different "${NINEMEN_FONT_FILE}"
                "$<TARGET_FILE_DIR:${target}>/DejaVuSans.ttf"
        VERBATIM)

    set(guide "${CMAKE_BINARY_DIR}/guide/README.txt")
    ninemen_players_guide("${guide}" windows)
    set(name "ninemen-${PROJECT_VERSION}-windows-x86_64")
    set(stage "${CMAKE_BINARY_DIR}/zip/${name}")
    set(zip "${CMAKE_BINARY_DIR}/${name}.zip")
    # The catalogues beside the program, where it looks for them: locale\<code>\LC_MESSAGES.
    set(catalogue_commands)
    set(catalogues)
    foreach(code IN LISTS NINEMEN_LANGUAGES)
        set(mo "${NINEMEN_LOCALE_BUILD_DIR}/${code}/LC_MESSAGES/ninemen.mo")
        list(APPEND catalogue_commands
             COMMAND ${CMAKE_COMMAND} -E make_directory "${stage}/locale/${code}/LC_MESSAGES"
             COMMAND ${CMAKE_COMMAND} -E copy "${mo}" "${stage}/locale/${code}/LC_MESSAGES/")
        list(APPEND catalogues "${mo}")
    endforeach()
    add_custom_command(
        OUTPUT "${zip}"
        COMMAND ${CMAKE_COMMAND} -E rm -rf "${stage}" "${zip}"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${stage}"
        ${catalogue_commands}
        COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:${target}>" "${stage}/ninemen.exe"
        COMMAND ${CMAKE_COMMAND} -E copy "${guide}" "${stage}/README.txt"
        COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/LICENSE" "${stage}/LICENSE.txt"
        COMMAND ${CMAKE_COMMAND} -E copy "${NINEMEN_FONT_FILE}" "${stage}/DejaVuSans.ttf"
        COMMAND ${CMAKE_COMMAND} -E copy "${NINEMEN_FONT_LICENSE}" "${stage}/DejaVuSans-LICENSE.txt"
        COMMAND ${CMAKE_COMMAND} -E chdir "${CMAKE_BINARY_DIR}/zip"
                ${CMAKE_COMMAND} -E tar cf "${zip}" --format=zip "${name}"
        DEPENDS ${target} "${guide}" "${PROJECT_SOURCE_DIR}/LICENSE" "${NINEMEN_FONT_FILE}"
                ${catalogues}
        COMMENT "Packing ${name}.zip"
        VERBATIM)
    add_custom_target(windows_zip DEPENDS "${zip}")
endfunction()
