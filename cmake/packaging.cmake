# What is installed, and the packages made of it with CPack: a Debian package
# on Linux, a zip on Windows (`cmake --workflow --preset package`).

# The scenario program writes its six files beside itself, whatever the
# current folder: on Linux it is kept off the PATH, in the package's own
# folder, where a driver copies it from into the simulator's folder. The
# tool is a command like any other. On Windows both stand at the top of the
# zip.
if(WIN32)
    set(SCENARIO_CARTELLA_PROGRAMMA ${SCENARIO_CARTELLA_PROGRAMMI})
else()
    set(SCENARIO_CARTELLA_PROGRAMMA lib/${SCENARIO_PACCHETTO})
endif()
install(TARGETS scenario RUNTIME DESTINATION ${SCENARIO_CARTELLA_PROGRAMMA})
install(TARGETS scenario-tool RUNTIME DESTINATION ${SCENARIO_CARTELLA_PROGRAMMI})

# The documents, laid out as in the sources, the README and its pages in
# docs/, so that its links lead to them: as they are on Linux; on Windows as
# text files, which any Windows machine opens, beside a first page saying
# where to begin.
file(GLOB SCENARIO_PAGINE CONFIGURE_DEPENDS docs/*.md)
if(WIN32)
    install(FILES README.md DESTINATION ${SCENARIO_CARTELLA_DOCUMENTI} RENAME README.txt)
    foreach(pagina IN LISTS SCENARIO_PAGINE)
        get_filename_component(nome ${pagina} NAME_WE)
        install(FILES ${pagina} DESTINATION ${SCENARIO_CARTELLA_DOCUMENTI}/docs RENAME ${nome}.txt)
    endforeach()
    install(FILES packaging/INIZIA-QUI.txt DESTINATION .)
else()
    install(FILES README.md DESTINATION ${SCENARIO_CARTELLA_DOCUMENTI})
    install(FILES ${SCENARIO_PAGINE} DESTINATION ${SCENARIO_CARTELLA_DOCUMENTI}/docs)
endif()
install(FILES docs/scenario.svg docs/view.png DESTINATION ${SCENARIO_CARTELLA_DOCUMENTI}/docs)

# The editor extension, for those who want it: on Windows beside the
# programs, on Linux with the package's other data.
if(SCENARIO_VSIX)
    if(WIN32)
        install(FILES ${SCENARIO_VSIX} DESTINATION .)
    else()
        install(FILES ${SCENARIO_VSIX} DESTINATION ${CMAKE_INSTALL_DATADIR}/${SCENARIO_PACCHETTO})
    endif()
endif()

if(NOT CMAKE_CROSSCOMPILING)
    # The manual pages, compressed as man reads them. Both say folders known
    # only when installing: the tool's page is written again for them, and
    # the program's says where the program is.
    set(SCENARIO_INSTALLATI ${PROJECT_BINARY_DIR}/man/installati)
    install(CODE "
        file(MAKE_DIRECTORY ${SCENARIO_INSTALLATI})
        execute_process(COMMAND $<TARGET_FILE:scenario_manual> ${SCENARIO_INSTALLATI}/scenario-tool.1
            ${SCENARIO_INSTALLATI}/scenario-tool.bash
            \${CMAKE_INSTALL_PREFIX}/${SCENARIO_CARTELLA_DOCUMENTI} COMMAND_ERROR_IS_FATAL ANY)
        set(SCENARIO_PROGRAMMA \"\${CMAKE_INSTALL_PREFIX}/${SCENARIO_CARTELLA_PROGRAMMA}/scenario\")
        set(PROJECT_VERSION ${PROJECT_VERSION})
        configure_file(${PROJECT_SOURCE_DIR}/packaging/scenario.1.in ${SCENARIO_INSTALLATI}/scenario.1 @ONLY)
        foreach(pagina scenario scenario-tool)
            execute_process(COMMAND gzip -9 -n -c ${SCENARIO_INSTALLATI}/\${pagina}.1
                OUTPUT_FILE ${SCENARIO_INSTALLATI}/\${pagina}.1.gz COMMAND_ERROR_IS_FATAL ANY)
        endforeach()
        execute_process(COMMAND gzip -9 -n -c ${PROJECT_SOURCE_DIR}/packaging/changelog
            OUTPUT_FILE ${SCENARIO_INSTALLATI}/changelog.gz COMMAND_ERROR_IS_FATAL ANY)")
    install(FILES ${SCENARIO_INSTALLATI}/scenario.1.gz ${SCENARIO_INSTALLATI}/scenario-tool.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    install(FILES ${SCENARIO_INSTALLATI}/scenario-tool.bash
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME scenario-tool)
    # Debian wants the package's copyright and its history beside its documents.
    install(FILES packaging/copyright ${SCENARIO_INSTALLATI}/changelog.gz
        DESTINATION ${SCENARIO_CARTELLA_DOCUMENTI})
endif()

set(CPACK_PACKAGE_NAME ${SCENARIO_PACCHETTO})
set(CPACK_PACKAGE_VENDOR "Orvalla")
set(CPACK_PACKAGE_CONTACT "Orvalla scenario <scenario@orvalla.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "scenario generator of a metro train-driving simulator, and its authors' tool")
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/packages)
if(WIN32)
    # The programs are linked without symbols already, and a strip of its
    # own would make the zip's tool differ from the one its extension holds.
    set(CPACK_GENERATOR ZIP)
    set(CPACK_PACKAGE_FILE_NAME ${SCENARIO_PACCHETTO}-${PROJECT_VERSION}-windows)
else()
    set(CPACK_GENERATOR DEB)
    set(CPACK_STRIP_FILES ON)
    set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
    set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
    set(CPACK_DEBIAN_PACKAGE_SECTION devel)
    set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
    set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
    # Its first line is the summary above; these are the lines after it.
    set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
        "scenario-tool compiles the line and train descriptions of a scenario with
the compiler of the scenario program, tells where their errors are, shows
the compiled files in words, drawings and an interactive page, and serves
editors as a language server. The scenario program, which writes its files
beside itself, is in /usr/lib/${SCENARIO_PACCHETTO}/, to be copied into the
simulator's folder.")
endif()
include(CPack)

# The Windows zip is made by the same command as the Debian package
# (`cmake --workflow --preset package`): the cross build beside this one,
# configured, built and packed by its own presets. Without the cross
# compiler there is no zip, and its test says so.
if(NOT CMAKE_CROSSCOMPILING)
    find_program(SCENARIO_MINGW x86_64-w64-mingw32-g++)
    if(SCENARIO_MINGW)
        add_custom_target(pacchetto-windows
            COMMAND ${CMAKE_COMMAND} --preset windows
            COMMAND ${CMAKE_COMMAND} --build --preset windows
            COMMAND ${CMAKE_CPACK_COMMAND} --preset windows
            WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
            COMMENT "Making the Windows zip in build/windows/packages"
            USES_TERMINAL VERBATIM)
    else()
        add_custom_target(pacchetto-windows
            COMMAND ${CMAKE_COMMAND} -E echo
                "no Windows zip: no x86_64-w64-mingw32-g++ (apt-get install g++-mingw-w64-x86-64 googletest)"
            VERBATIM)
    endif()
endif()
