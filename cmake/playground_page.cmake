# Writes the playground page: the viewer's page template with, at its three
# marks, the viewer's style and the playground's, an empty first state, and
# the viewer's script, the engine and the playground's script.
#   cmake -DOUTPUT=playground.html -DSOURCE=SOURCE_FOLDER -DSCRIPT=view_page.js -DENGINE=engine.js
#         -P playground_page.cmake

file(READ ${SOURCE}/author/viewer/view_page.html pagina)
file(READ ${SOURCE}/author/viewer/view_page.css stile_vista)
file(READ ${SOURCE}/author/playground/playground.css stile_banco)
file(READ ${SCRIPT} programma_vista)
file(READ ${ENGINE} motore)
file(READ ${SOURCE}/author/playground/playground.js programma_banco)

# Inside a script element "</script" would end it early.
foreach(programma IN ITEMS programma_vista motore programma_banco)
    string(TOLOWER "${${programma}}" minuscolo)
    string(FIND "${minuscolo}" "</script" dove)
    if(NOT dove EQUAL -1)
        message(FATAL_ERROR "${programma} holds \"</script\": it cannot stand inside the page")
    endif()
endforeach()

set(stato_iniziale [=[{"disegno":null,"diagnostiche":[],"nota":"","sorveglia":false,"versione":0}]=])
# The template is cut at its marks in their order, so that nothing put in
# place of one can be taken for another.
set(html "")
foreach(coppia IN ITEMS "/*STILE*/|stile" "/*DATI*/|dati" "/*PROGRAMMA*/|programma")
    string(REPLACE "|" ";" coppia "${coppia}")
    list(GET coppia 0 segno)
    list(GET coppia 1 parte)
    string(FIND "${pagina}" "${segno}" dove)
    if(dove EQUAL -1)
        message(FATAL_ERROR "the page's template lacks ${segno}")
    endif()
    string(SUBSTRING "${pagina}" 0 ${dove} prima)
    string(LENGTH "${segno}" lunghezza)
    math(EXPR dopo "${dove} + ${lunghezza}")
    string(SUBSTRING "${pagina}" ${dopo} -1 pagina)
    string(APPEND html "${prima}")
    if(parte STREQUAL "stile")
        string(APPEND html "${stile_vista}${stile_banco}")
    elseif(parte STREQUAL "dati")
        string(APPEND html "${stato_iniziale}")
    else()
        string(APPEND html "${programma_vista}</script>\n<script>${motore}</script>\n<script>${programma_banco}")
    endif()
endforeach()
string(APPEND html "${pagina}")
file(WRITE ${OUTPUT} "${html}")
