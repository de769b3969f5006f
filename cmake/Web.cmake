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

# Two builds of the page: with threads (the match's workers, its coach and the endgame tables'
# maker as pthreads), where the browser makes the page cross-origin isolated and so gives it
# SharedArrayBuffer; and without (NINEMEN_WEB_THREADS off), where it does not, its threads
# fibers on the browser's one thread (src/app/web_fibers.cpp). The site of the threaded build
# carries both (NINEMEN_WEB_SINGLE, the other build's folder), and the page picks one.
option(NINEMEN_WEB_THREADS "Build the page with threads (off: the page for pages not isolated)"
       ON)
set(NINEMEN_WEB_SINGLE "" CACHE PATH
    "The build folder of the page without threads, whose files the site carries")
set(NINEMEN_CLOSURE_COMPILER "" CACHE FILEPATH
    "Google's closure compiler (npm's google-closure-compiler), for the page without threads")
if(NINEMEN_WEB_THREADS)
    # Threads everywhere: the match's two workers are pthreads in Web Workers, from a pool
    # started with the program, since a worker cannot start while the main thread waits for
    # it. Exceptions too, or Emscripten drops every catch clause (a test catches what the search
    # throws).
    add_compile_options(-pthread -fexceptions)
    set(NINEMEN_WEB_LINK -pthread -fexceptions)
    # Every program but the page is a test that node runs: it ends when main returns, may ask
    # for large search tables (memory shared with threads grows slowly, which tests may
    # afford), runs up to two matches and a thread of its own at once, and reads its data (the
    # self-played games of bench/) from the disk as the native tests do.
    add_link_options(${NINEMEN_WEB_LINK} "SHELL:-s PTHREAD_POOL_SIZE=8" "SHELL:-s EXIT_RUNTIME=1"
                     "SHELL:-s ALLOW_MEMORY_GROWTH=1" "SHELL:-s MAXIMUM_MEMORY=1gb"
                     "SHELL:-s NODERAWFS=1" -Wno-pthreads-mem-growth)
else()
    # No catching of exceptions: the page catches none (only the tests do, and this build has
    # none), so a throw ends the game either way; with it, every call that may throw would go
    # through the script and be a place Asyncify must be able to unwind: two fifths more wasm.
    # The fibers switch stacks with Asyncify; the threads' calls go to the fibers' stand-ins, and
    # the clock's and the search table's to the places where a fiber gives way.
    # Asyncify instruments every function that may be on a stack when it switches, which it
    # takes to be any that calls through a pointer or may throw. Those of asyncify_remove.txt
    # never are, since none of them waits or joins nor calls what does: allocation (no new
    # handler is set), the exceptions' runtime, strings and the standard errors, the JSON of
    # the messages, the board's drawing and formatted printing; left out, they leave the wasm
    # a fifth smaller.
    set(NINEMEN_WEB_LINK "SHELL:-s ASYNCIFY=1"
        "SHELL:-s ASYNCIFY_REMOVE=@${PROJECT_SOURCE_DIR}/cmake/web/asyncify_remove.txt")
    foreach(call pthread_create pthread_join pthread_detach pthread_mutex_lock
                 pthread_mutex_trylock pthread_mutex_unlock pthread_cond_wait
                 pthread_cond_timedwait pthread_cond_signal pthread_cond_broadcast clock_gettime
                 # Tolvane::TranspositionTable::probe, where a search to a fixed depth gives way.
                 _ZNK7Tolvane18TranspositionTable5probeExRNS0_5EntryE)
        list(APPEND NINEMEN_WEB_LINK "-Wl,--wrap=${call}")
    endforeach()
endif()

# freeglut's header names for Emscripten's GLUT, and the font's internal header (cmake/web).
add_library(GLUT::GLUT INTERFACE IMPORTED)
target_include_directories(GLUT::GLUT INTERFACE "${PROJECT_SOURCE_DIR}/cmake/web")
# A copy away from freeglut's own headers, so that its include of fg_internal.h finds the stand-in.
configure_file("${stroke_font}" "${CMAKE_BINARY_DIR}/stroke_font/fg_stroke_roman.c" COPYONLY)
add_library(ninemen_stroke_font STATIC "${CMAKE_BINARY_DIR}/stroke_font/fg_stroke_roman.c")
target_include_directories(ninemen_stroke_font PRIVATE "${PROJECT_SOURCE_DIR}/cmake/web")
target_link_libraries(GLUT::GLUT INTERFACE ninemen_stroke_font)

# libqrencode, for the QR code of a game's link (src/ui/qr_code.cpp), compiled from Debian's
# source (fetched by scripts/qrencode-source.sh, never committed) into a small static library:
# its encoder alone, without its program or PNG writer. One thread calls it, so it needs no lock.
set(NINEMEN_QRENCODE_SOURCE "" CACHE PATH "libqrencode's source tree (Debian's qrencode)")
if(NOT EXISTS "${NINEMEN_QRENCODE_SOURCE}/qrencode.h")
    message(FATAL_ERROR "The web build compiles libqrencode from its source: set "
                        "NINEMEN_QRENCODE_SOURCE to a qrencode source tree "
                        "(scripts/qrencode-source.sh fetches one).")
endif()
file(STRINGS "${NINEMEN_QRENCODE_SOURCE}/CMakeLists.txt" qrencode_project
     REGEX "^project\\(QRencode VERSION")
string(REGEX MATCH "([0-9]+)\\.([0-9]+)\\.([0-9]+)" qrencode_version "${qrencode_project}")
if(NOT qrencode_version)
    message(FATAL_ERROR "No version in ${NINEMEN_QRENCODE_SOURCE}/CMakeLists.txt")
endif()
set(qrencode_files bitstream.c mask.c mmask.c mqrspec.c qrencode.c qrinput.c qrspec.c rsecc.c
                   split.c)
list(TRANSFORM qrencode_files PREPEND "${NINEMEN_QRENCODE_SOURCE}/")
add_library(ninemen_qrencode STATIC ${qrencode_files})
target_compile_definitions(ninemen_qrencode PRIVATE
    MAJOR_VERSION=${CMAKE_MATCH_1} MINOR_VERSION=${CMAKE_MATCH_2} MICRO_VERSION=${CMAKE_MATCH_3}
    VERSION="${qrencode_version}" STATIC_IN_RELEASE=static HAVE_STRDUP=1)
# Its public header alone, away from its internal ones (mask.h, split.h and the like).
configure_file("${NINEMEN_QRENCODE_SOURCE}/qrencode.h" "${CMAKE_BINARY_DIR}/qrencode/qrencode.h"
               COPYONLY)
target_include_directories(ninemen_qrencode SYSTEM INTERFACE "${CMAKE_BINARY_DIR}/qrencode")

# GL 1's immediate mode, as the drawing code uses it, emulated over WebGL.
add_library(OpenGL::GL INTERFACE IMPORTED)
target_link_options(OpenGL::GL INTERFACE "SHELL:-s LEGACY_GL_EMULATION=1")

set(NINEMEN_TEST_SUITES rules ai match protocol)

# Makes `target` the page: index.html from packaging/web/index.html with its script, wasm and
# worker, and a target web_site that gathers them in site/ with the service worker (the offline
# copy and the isolation headers for hosts that cannot send them), the web app manifest and its
# icons, the player's guide and the licence, and packs ninemen-<version>-web.zip.
find_program(NINEMEN_RSVG_CONVERT rsvg-convert)
find_program(NINEMEN_ZOPFLI zopfli)
find_program(NINEMEN_BROTLI brotli)
find_package(Python3 COMPONENTS Interpreter)
find_program(NINEMEN_MSGFMT msgfmt)
find_program(NINEMEN_MSGEN msgen)

# The page's catalogues (po/page/<code>.po), each checked by msgfmt and made into the data the
# page fetches for its language, locale/page-<code>.json of `directory`, beside the script that
# puts the page in a language (packaging/web/locale/page.js); and the test language
# qps (every message bracketed, from the template) as test-locale/page-qps.json, never in the
# site. Sets `files` to the site's files, relative to `directory`, and `made` to all it makes.
function(ninemen_page_catalogues directory files made)
    if(NOT Python3_Interpreter_FOUND OR NOT NINEMEN_MSGFMT OR NOT NINEMEN_MSGEN)
        message(FATAL_ERROR "The page's catalogues are made by scripts/page-catalogue.py with "
                            "Python and gettext's msgfmt and msgen (Debian's python3 and "
                            "gettext; scripts/web-build.sh installs them).")
    endif()
    set(tool "${PROJECT_SOURCE_DIR}/scripts/page-catalogue.py")
    set(po "${PROJECT_SOURCE_DIR}/po/page")
    file(GLOB catalogues CONFIGURE_DEPENDS "${po}/*.po")
    set(script "${PROJECT_SOURCE_DIR}/packaging/web/locale/page.js")
    add_custom_command(
        OUTPUT "${directory}/locale/page.js"
        COMMAND ${CMAKE_COMMAND} -E copy "${script}" "${directory}/locale/page.js"
        DEPENDS "${script}"
        VERBATIM)
    set(outputs "${directory}/locale/page.js")
    set(names locale/page.js)
    foreach(catalogue IN LISTS catalogues)
        get_filename_component(code "${catalogue}" NAME_WE)
        set(json "${directory}/locale/page-${code}.json")
        add_custom_command(
            OUTPUT "${json}"
            COMMAND Python3::Interpreter "${tool}" json "${catalogue}" "${json}"
            DEPENDS "${catalogue}" "${tool}"
            COMMENT "Making the page's catalogue in ${code}"
            VERBATIM)
        list(APPEND outputs "${json}")
        list(APPEND names "locale/page-${code}.json")
    endforeach()
    set(qps "${directory}/test-locale/page-qps.json")
    add_custom_command(
        OUTPUT "${qps}"
        COMMAND Python3::Interpreter "${tool}" pseudo "${po}/page.pot" "${directory}/qps.po"
        COMMAND Python3::Interpreter "${tool}" json "${directory}/qps.po" "${qps}"
        DEPENDS "${po}/page.pot" "${tool}"
        COMMENT "Making the page's test language qps"
        VERBATIM)
    set(${files} ${names} PARENT_SCOPE)
    set(${made} ${outputs} "${qps}" PARENT_SCOPE)
endfunction()
function(ninemen_web_program target)
    set(shell "${PROJECT_SOURCE_DIR}/packaging/web/index.html")
    # What the page's script calls (src/app/main.cpp), and without threads the fibers' timeout
    # (src/app/web_fibers.cpp).
    set(exported _main,_ninemen_key,_ninemen_resize,_ninemen_play,_ninemen_reduce_motion,_ninemen_moving,_ninemen_tables_ready,_ninemen_sound_on,_ninemen_hint,_ninemen_redo,_ninemen_record,_ninemen_offer_friends,_ninemen_friend_create,_ninemen_friend_join,_ninemen_friend_seek,_ninemen_friend_pair,_ninemen_friend_watch,_ninemen_friend_table,_ninemen_friend_record_file,_ninemen_lobby_hello,_ninemen_lobby_receive,_ninemen_lobby_state,_ninemen_friend_resume,_ninemen_friend_code,_ninemen_friend_token,_ninemen_friend_state,_ninemen_link_news,_ninemen_qr_code,_ninemen_use_catalogue,_malloc,_free)
    if(NINEMEN_WEB_THREADS)
        set_target_properties(${target} PROPERTIES OUTPUT_NAME index SUFFIX ".html"
                              LINK_DEPENDS "${shell}")
        # The page keeps running after main returns, in memory of a fixed size, since memory
        # shared with threads that may grow slows the page's script: 128 MB, for its small
        # search tables and its endgame tables (22 MB kept, some 40 MB while five against three
        # is made). Its most threads are a match's two workers and its coach (hint and judge),
        # those of the match it replaces (R), and the endgame tables' maker.
        set_property(TARGET ${target} PROPERTY LINK_OPTIONS ${NINEMEN_WEB_LINK}
                     "SHELL:-s PTHREAD_POOL_SIZE=7")
        target_link_options(${target} PRIVATE
            "SHELL:--shell-file ${shell}"
            # Debian's Emscripten fails in its HTML minifier otherwise.
            "SHELL:-s MINIFY_HTML=0")
    else()
        # Only the script and its wasm, index-single.js and index-single.wasm, which the
        # threaded build's site carries beside its own; the same memory, the fibers' stacks
        # (1 MB each) taken from it.
        set_target_properties(${target} PROPERTIES OUTPUT_NAME index-single SUFFIX ".js"
                              LINK_DEPENDS "${PROJECT_SOURCE_DIR}/cmake/web/asyncify_remove.txt")
        set_property(TARGET ${target} PROPERTY LINK_OPTIONS ${NINEMEN_WEB_LINK})
        string(APPEND exported ",_ninemen_fibers_run")
        # Compiled for size rather than speed, all but the rules and the search, whose speed is
        # the computer's strength under a time limit: 6 % less wasm to send.
        foreach(part ${target} ninemen_app ninemen_view ninemen_menu ninemen_sound
                     ninemen_qr_code ninemen_match ninemen_protocol ninemen_remote
                     ninemen_qrencode ninemen_stroke_font ninemen_language)
            target_compile_options(${part} PRIVATE -Oz)
        endforeach()
        # Its script through the closure compiler, which makes it 40 % smaller once compressed.
        # It renames what it sees written as `a.b`, so the script's own code names what the page
        # defines as `a['b']`.
        if(NOT EXISTS "${NINEMEN_CLOSURE_COMPILER}")
            message(FATAL_ERROR "The page without threads shrinks its script with the closure "
                                "compiler: set NINEMEN_CLOSURE_COMPILER to npm's "
                                "google-closure-compiler (scripts/web-build.sh installs it).")
        endif()
        target_link_options(${target} PRIVATE "SHELL:--closure 1")
        set_property(TARGET ${target} PROPERTY CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env
                     "EM_CLOSURE_COMPILER=${NINEMEN_CLOSURE_COMPILER}")
    endif()
    target_link_options(${target} PRIVATE
        # A page and its workers only: no glue for node or a shell to fetch and parse.
        "SHELL:-s ENVIRONMENT=web,worker"
        # The page makes the board's WebGL context while the game's files arrive (one context
        # is slow to make on a phone), and the game takes it over.
        "SHELL:-s GL_PREINITIALIZED_CONTEXT=1"
        "SHELL:-s EXPORTED_FUNCTIONS=${exported}"
        "SHELL:-s EXPORTED_RUNTIME_METHODS=ccall,UTF8ToString"
        "SHELL:-s INITIAL_MEMORY=128mb")
    if(NOT NINEMEN_WEB_THREADS)
        return()
    endif()

    if(NOT NINEMEN_ZOPFLI OR NOT NINEMEN_BROTLI)
        message(FATAL_ERROR "The site's files are sent compressed, made by zopfli and brotli "
                            "(Debian's zopfli and brotli; scripts/web-build.sh installs them).")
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
    ninemen_page_catalogues("${CMAKE_BINARY_DIR}/page" locale_files locale_made)
    set(single_files)
    set(single_copy)
    if(NINEMEN_WEB_SINGLE)
        set(single_files index-single.js index-single.wasm)
        set(single_copy "${NINEMEN_WEB_SINGLE}/src/app/index-single.js"
                        "${NINEMEN_WEB_SINGLE}/src/app/index-single.wasm")
    else()
        message(STATUS "The site carries no page without threads: NINEMEN_WEB_SINGLE is not set "
                       "(scripts/web-build.sh sets it)")
    endif()
    # The build without threads is kept once a page has fetched it: a browser that isolates
    # the page never does, and need not fetch it for its copy.
    # The catalogues, locale/<code>.mo, which the page hands the game (ninemen_use_catalogue):
    # not in the worker's list, which keeps the one language a page fetches as it does the page's
    # own catalogue.
    set(catalogue_files)
    set(catalogue_commands)
    set(catalogues)
    foreach(code IN LISTS NINEMEN_LANGUAGES)
        set(mo "${NINEMEN_LOCALE_BUILD_DIR}/${code}/LC_MESSAGES/ninemen.mo")
        list(APPEND catalogue_files "locale/${code}.mo")
        list(APPEND catalogue_commands
             COMMAND ${CMAKE_COMMAND} -E copy "${mo}" "${CMAKE_BINARY_DIR}/site/locale/${code}.mo")
        list(APPEND catalogues "${mo}")
    endforeach()
    set(site_files index.html index.js index.wasm index.worker.js manifest.webmanifest icon.svg
                   icon-192.png icon-512.png README.txt LICENSE.txt)
    list(JOIN site_files "', '" NINEMEN_SITE_FILES)
    set(NINEMEN_SITE_FILES "'${NINEMEN_SITE_FILES}'")
    list(JOIN single_files "', '" NINEMEN_SINGLE_FILES)
    if(single_files)
        set(NINEMEN_SINGLE_FILES "'${NINEMEN_SINGLE_FILES}'")
    endif()
    set(service_worker "${CMAKE_BINARY_DIR}/service-worker.js")
    configure_file("${web}/service-worker.js.in" "${service_worker}" @ONLY)

    # Each file that compresses also goes as FILE.gz and FILE.br beside it, made once here at
    # the strongest settings, for hosts that send a compressed file where the browser accepts
    # one (scripts/web-serve.sh does; docs/web.md tells other hosts how). The PNG icons are
    # compressed already. zopfli writes gzip that any browser reads, 6 % smaller than gzip -9's:
    # plain HTTP, where browsers take no Brotli, is sent these.
    set(compressed_files index.html index.js index.wasm index.worker.js ${single_files}
                         ${catalogue_files} ${locale_files} service-worker.js
                         manifest.webmanifest icon.svg README.txt LICENSE.txt)
    set(compress_commands)
    foreach(file IN LISTS compressed_files)
        list(APPEND compress_commands
             COMMAND "${NINEMEN_ZOPFLI}" "${CMAKE_BINARY_DIR}/site/${file}"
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
                "${out}/index.worker.js" ${single_copy} "${service_worker}"
                "${web}/manifest.webmanifest" ${icon_files} "${guide}" "${site}"
        COMMAND ${CMAKE_COMMAND} -E copy "${PROJECT_SOURCE_DIR}/LICENSE" "${site}/LICENSE.txt"
        COMMAND ${CMAKE_COMMAND} -E copy "${svg}" "${site}/icon.svg"
        COMMAND ${CMAKE_COMMAND} -E copy_directory "${CMAKE_BINARY_DIR}/page/locale"
                "${site}/locale"
        ${catalogue_commands}
        ${compress_commands}
        COMMAND ${CMAKE_COMMAND} -E make_directory "${CMAKE_BINARY_DIR}/zip"
        COMMAND ${CMAKE_COMMAND} -E copy_directory "${site}" "${CMAKE_BINARY_DIR}/zip/${name}"
        COMMAND ${CMAKE_COMMAND} -E chdir "${CMAKE_BINARY_DIR}/zip"
                ${CMAKE_COMMAND} -E tar cf "${zip}" --format=zip "${name}"
        DEPENDS ${target} ${single_copy} "${service_worker}" "${web}/manifest.webmanifest"
                ${icon_files} ${catalogues} ${locale_made}
                "${guide}" "${PROJECT_SOURCE_DIR}/LICENSE" "${svg}"
        COMMENT "Gathering site/ and packing ${name}.zip"
        VERBATIM)
    add_custom_target(web_site ALL DEPENDS "${zip}")
endfunction()
