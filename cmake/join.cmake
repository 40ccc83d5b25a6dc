# Writes one file that holds some files one after the other, in the order
# given: the viewer's page script, written in parts.
#   cmake -DOUTPUT=file -DPARTS="a;b;..." -P join.cmake
set(content "")
foreach(part IN LISTS PARTS)
    file(READ "${part}" text)
    string(APPEND content "${text}")
endforeach()
file(WRITE "${OUTPUT}.new" "${content}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
