# Writes a C++ source that holds the bytes of some files, each as a
# std::string_view named after it, so that a program carries them built in.
#   cmake -DOUTPUT=file.cpp -DHEADER=a/b.h -DNAMESPACE=x::y -DFILES="name=path;..." -P embed.cmake
# Each byte is written as a number, so that no content can break the source.
set(source "// Made by cmake/embed.cmake from the files it names: not to be edited.\n")
string(APPEND source "#include \"${HEADER}\"\n\nnamespace ${NAMESPACE} {\n\nnamespace {\n")
set(views "")
foreach(entry IN LISTS FILES)
    string(REPLACE "=" ";" parts "${entry}")
    list(GET parts 0 name)
    list(GET parts 1 path)
    file(READ "${path}" hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR size "${digits} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "((0x..,){24})" "\\1\n    " bytes "${bytes}")
    string(APPEND source "constexpr unsigned char ${name}_byte[] = {\n    ${bytes}0};\n")
    string(APPEND views "const std::string_view ${name}(reinterpret_cast<const char*>(${name}_byte), ${size});\n")
endforeach()
string(APPEND source "\n}  // namespace\n\n${views}\n}  // namespace ${NAMESPACE}\n")
file(WRITE "${OUTPUT}.new" "${source}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
