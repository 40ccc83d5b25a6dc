// The compiler for scenario authors: compiles or checks any line and train
// description with the scenario program's compiler.

#include <iostream>
#include <string>
#include <vector>

#include "author/command_line/dispatch.h"
#include "platform/disk_folder.h"

int main(int argc, char** argv) {
    scenario::platform::report_writes_past_size_limit();
    scenario::platform::return_large_blocks_when_freed();
    const std::vector<std::string> argomenti(argv + (argc > 0 ? 1 : 0), argv + argc);
    return scenario::autore::esegui(argomenti, std::cout, std::cerr);
}
