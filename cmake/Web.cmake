# The browser only, included by the top-level CMakeLists.txt when Emscripten builds it
# (scripts/web-build.sh and the "web" preset). Emscripten brings its own GL (WebGL under GL 1
# emulation) and GLUT; there is no X11 and no install or package, only the site folder and its zip.

# freeglut's stroke font, which Emscripten's GLUT lacks, from freeglut's own source (Debian's,
# fetched by scripts/web-build.sh, never committed).
set(NINEMEN_FREEGLUT_SOURCE "" CACHE PATH "freeglut's source tree, for its stroke font")
set(stroke_font "${NINEMEN_FREEGLUT_SOURCE}/src/fg_stroke_roman.c")
if(NOT EXISTS "${stroke_font}")
    message(FATAL_ERROR "The web build takes freeglut's stroke font from its source: set "
                        "NINEMEN_FREEGLUT_SOURCE to a freeglut source tree (scripts/web-build.sh "
                        "fetches one).")
endif()
enable_language(C)

# Threads everywhere: the match's two workers are pthreads in Web Workers, from a pool started
# with the program, since a worker cannot start while the main thread waits for it. Exceptions
# too, or Emscripten drops every catch clause (a test catches what the search throws).
add_compile_options(-pthread -fexceptions)
set(NINEMEN_WEB_LINK -pthread -fexceptions)
# Every program but the page is a test that node runs: it ends when main returns, may ask for
# large search tables (memory shared with threads grows slowly, which tests may afford), runs up
# to two matches and a thread of its own at once, and reads its data (the self-played games of
# bench/) from the disk as the native tests do.
add_link_options(${NINEMEN_WEB_LINK} "SHELL:-s PTHREAD_POOL_SIZE=8" "SHELL:-s EXIT_RUNTIME=1"
                 "SHELL:-s ALLOW_MEMORY_GROWTH=1" "SHELL:-s MAXIMUM_MEMORY=1gb"
                 "SHELL:-s NODERAWFS=1" -Wno-pthreads-mem-growth)

# freeglut's header names for Emscripten's GLUT, and the font's internal header (cmake/web).
add_library(GLUT::GLUT INTERFACE IMPORTED)
target_include_directories(GLUT::GLUT INTERFACE "${PROJECT_SOURCE_DIR}/cmake/web")
# A copy away from freeglut's own headers, so that its include of fg_internal.h finds the stand-in.
configure_file("${stroke_font}" "${CMAKE_BINARY_DIR}/stroke_font/fg_stroke_roman.c" COPYONLY)
add_library(ninemen_stroke_font STATIC "${CMAKE_BINARY_DIR}/stroke_font/fg_stroke_roman.c")
target_include_directories(ninemen_stroke_font PRIVATE "${PROJECT_SOURCE_DIR}/cmake/web")
target_link_libraries(GLUT::GLUT INTERFACE ninemen_stroke_font)

# GL 1's immediate mode, as the drawing code uses it, emulated over WebGL.
add_library(OpenGL::GL INTERFACE IMPORTED)
target_link_options(OpenGL::GL INTERFACE "SHELL:-s LEGACY_GL_EMULATION=1")

set(NINEMEN_TEST_SUITES rules ai match protocol)

# Makes `target` the page: index.html from packaging/web/index.html with its script, wasm and
# worker, and a target web_site that gathers them in site/ with the service worker (the offline
# copy and the isolation headers for hosts that cannot send them), the web app manifest and its
# icons, the player's guide and the licence, and packs ninemen-<version>-web.zip.
find_program(NINEMEN_RSVG_CONVERT rsvg-convert)
find_program(NINEMEN_GZIP gzip)
find_program(NINEMEN_BROTLI brotli)
function(ninemen_web_program target)
    set(shell "${PROJECT_SOURCE_DIR}/packaging/web/index.html")
    set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX ".html"
                          LINK_DEPENDS "${shell}")
    # The page keeps running after main returns, in memory of a fixed size, since memory shared
    # with threads that may grow slows the page's script: 128 MB, for its small search tables
    # and its endgame tables (22 MB kept, some 40 MB while five against three is made). Its
    # most threads are a match's two workers and its coach (hint and judge), those of the
    # match it replaces (R), and the endgame tables' maker.
    set_property(TARGET ${target} PROPERTY LINK_OPTIONS ${NINEMEN_WEB_LINK}
                 "SHELL:-s PTHREAD_POOL_SIZE=7")
    target_link_options(${target} PRIVATE
        "SHELL:--shell-file ${shell}"
        # Debian's Emscripten fails in its HTML minifier otherwise.
        "SHELL:-s MINIFY_HTML=0"
        # A page and its workers only: no glue for node or a shell to fetch and parse.
        "SHELL:-s ENVIRONMENT=web,worker"
        # The page makes the board's WebGL context while the game's files arrive (one context
        # is slow to make on a phone), and the game takes it over.
        "SHELL:-s GL_PREINITIALIZED_CONTEXT=1"
        # What the page's script calls (src/app/main.cpp).
        "SHELL:-s EXPORTED_FUNCTIONS=_main,_ninemen_key,_ninemen_resize,_ninemen_play,_ninemen_reduce_motion,_ninemen_moving,_ninemen_tables_ready,_ninemen_sound_on,_ninemen_hint,_ninemen_redo,_ninemen_record,_ninemen_offer_friends,_ninemen_friend_create,_ninemen_friend_join,_ninemen_friend_resume,_ninemen_friend_code,_ninemen_friend_token,_ninemen_friend_state,_ninemen_link_news"
        "SHELL:-s EXPORTED_RUNTIME_METHODS=ccall,UTF8ToString"
        "SHELL:-s INITIAL_MEMORY=128mb")

    if(NOT NINEMEN_GZIP OR NOT NINEMEN_BROTLI)
        message(FATAL_ERROR "The site's files are sent compressed, made by gzip and brotli "
                            "(Debian's gzip and brotli; scripts/web-build.sh installs them).")
    endif()
    if(NOT NINEMEN_RSVG_CONVERT)
        message(FATAL_ERROR "The web app's icons are drawn from packaging/ninemen.svg by "
                            "rsvg-convert (Debian's librsvg2-bin; scripts/web-build.sh "
                            "installs it).")
    endif()
    set(web "${PROJECT_SOURCE_DIR}/packaging/web")
    set(svg "${PROJECT_SOURCE_DIR}/packaging/ninemen.svg")
    set(icons "${CMAKE_BINARY_DIR}/icons")
    set(icon_files)
    foreach(size 192 512)
        list(APPEND icon_files "${icons}/icon-${size}.png")
        add_custom_command(
            OUTPUT "${icons}/icon-${size}.png"
            COMMAND ${CMAKE_COMMAND} -E make_directory "${icons}"
            COMMAND "${NINEMEN_RSVG_CONVERT}" -w ${size} -h ${size} -o "${icons}/icon-${size}.png"
                    "${svg}"
            DEPENDS "${svg}"
            COMMENT "Drawing the ${size} pixel icon"
            VERBATIM)
    endforeach()

    # Every file of the site, which the service worker keeps as its copy: the list is written
    # into the worker, so that one changed list or version is a new worker.
    set(site_files index.html index.js index.wasm index.worker.js manifest.webmanifest icon.svg
                   icon-192.png icon-512.png README.txt LICENSE.txt)
    list(JOIN site_files "', '" NINEMEN_SITE_FILES)
    set(NINEMEN_SITE_FILES "'${NINEMEN_SITE_FILES}'")
    set(service_worker "${CMAKE_BINARY_DIR}/service-worker.js")
    configure_file("${web}/service-worker.js.in" "${service_worker}" @ONLY)

    # Each file that compresses also goes as FILE.gz and FILE.br beside it, made once here at
    # the strongest settings, for hosts that send a compressed file where the browser accepts
    # one (scripts/web-serve.sh does; docs/web.md tells other hosts how). The PNG icons are
    # compressed already.
    set(compressed_files index.html index.js index.wasm index.worker.js service-worker.js
                         manifest.webmanifest icon.svg README.txt LICENSE.txt)
    set(compress_commands)
    foreach(file IN LISTS compressed_files)
        list(APPEND compress_commands
             COMMAND "${NINEMEN_GZIP}" -9 -n -k -f "${CMAKE_BINARY_DIR}/site/${file}"
             COMMAND "${NINEMEN_BROTLI}" -q 11 -k -f "${CMAKE_BINARY_DIR}/site/${file}")
    endforeach()

    set(name "ninemen-${PROJECT_VERSION}-web")
    set(site "${CMAKE_BINARY_DIR}/site")
    set(zip "${CMAKE_BINARY_DIR}/${name}.zip")
    set(guide "${CMAKE_BINARY_DIR}/guide/README.txt")
    ninemen_players_guide("${guide}" web)
    set(out "$<TARGET_FILE_DIR:${target}>")
    add_custom_command(
        OUTPUT "${zip}"
        COMMAND ${CMAKE_COMMAND} -E rm -rf "${site}" "${zip}" "${CMAKE_BINARY_DIR}/zip"
        COMMAND ${CMAKE_COMMAND} -E make_directory "${site}"
        COMMAND ${CMAKE_COMMAND} -E copy "${out}/index.html" "${out}/index.js" "${out}/index.wasm"
                "${out}/index.worker.js" "${service_worker}" "${web}/manifest.webmanifest"
                ${icon_files} "${guide}" "${site}"
        COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/LICENSE" "${site}/LICENSE.txt"
        COMMAND ${CMAKE_COMMAND} -E copy "${svg}" "${site}/icon.svg"
        ${compress_commands}
        COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/zip"
        COMMAND ${CMAKE_COMMAND} -E copy_directory "${site}" "${CMAKE_BINARY_DIR}/zip/${name}"
        COMMAND ${CMAKE_COMMAND} -E chdir "${CMAKE_BINARY_DIR}/zip"
                ${CMAKE_COMMAND} -E tar cf "${zip}" --format=zip "${name}"
        DEPENDS ${target} "${service_worker}" "${web}/manifest.webmanifest" ${icon_files}
                "${guide}" "${PROJECT_SOURCE_DIR}/LICENSE" "${svg}"
        COMMENT "Gathering site/ and packing ${name}.zip"
        VERBATIM)
    add_custom_target(web_site ALL DEPENDS "${zip}")
endfunction()
