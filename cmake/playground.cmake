# The playground page: the engine built for WebAssembly, inlined with the
# viewer's page code and the editors' script into one HTML file that opens
# from disk and asks nothing of any network.

add_executable(scenario_playground author/playground/playground_entry.cpp)
target_link_libraries(scenario_playground PRIVATE scenario_playground_engine)
target_link_options(scenario_playground PRIVATE
    # A factory the page's script calls, the WebAssembly inside it.
    -sMODULARIZE=1 -sEXPORT_NAME=motoreScenario -sSINGLE_FILE=1 -sENVIRONMENT=web
    # No files: the descriptions come as bytes and go back as bytes.
    -sFILESYSTEM=0
    # The 1000000 m line needs some hundreds of MB while it is compiled.
    -sALLOW_MEMORY_GROWTH=1 -sMAXIMUM_MEMORY=4GB
    -sEXPORTED_FUNCTIONS=_malloc,_free)
set_target_properties(scenario_playground PROPERTIES SUFFIX .js)
# The linker runs emscripten's JavaScript tools, which look for their Node
# modules (acorn, terser) where Debian installs them: a Node.js from another
# source would not find them.
set(SCENARIO_NODE_MODULES /usr/share/nodejs CACHE PATH "Node modules of emscripten's tools")
set_target_properties(scenario_playground PROPERTIES
    CXX_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=${SCENARIO_NODE_MODULES}")

set(SCENARIO_PLAYGROUND ${PROJECT_BINARY_DIR}/playground.html)
set(SCENARIO_PLAYGROUND_FILES
    ${PROJECT_SOURCE_DIR}/author/viewer/view_page.html ${PROJECT_SOURCE_DIR}/author/viewer/view_page.css
    ${SCENARIO_PAGE_SCRIPT_PARTS} ${PROJECT_SOURCE_DIR}/author/playground/playground.css
    ${PROJECT_SOURCE_DIR}/author/playground/playground.js)
add_custom_command(OUTPUT ${SCENARIO_PLAYGROUND}
    COMMAND ${CMAKE_COMMAND} -DOUTPUT=${SCENARIO_PLAYGROUND} -DSOURCE=${PROJECT_SOURCE_DIR}
        -DSCRIPT=${SCENARIO_PAGE_SCRIPT} -DENGINE=$<TARGET_FILE:scenario_playground>
        -P ${PROJECT_SOURCE_DIR}/cmake/playground_page.cmake
    DEPENDS scenario_playground ${SCENARIO_PLAYGROUND_FILES} ${PROJECT_SOURCE_DIR}/cmake/playground_page.cmake
    COMMENT "Building the playground page"
    VERBATIM)
add_custom_target(playground ALL DEPENDS ${SCENARIO_PLAYGROUND})
