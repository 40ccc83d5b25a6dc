# Writes the viewer's page script from its modules, one a file, in the order
# given: each module is a function called in its own file, and the whole is
# put in one function more, so that no module's name reaches the page's
# other scripts.
#   cmake -DOUTPUT=file -DPARTS="a;b;..." -P join.cmake
set(content "(function () {\n")
foreach(part IN LISTS PARTS)
    file(READ "${part}" text)
    string(APPEND content "${text}")
endforeach()
string(APPEND content "})();\n")
file(WRITE "${OUTPUT}.new" "${content}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
