// Writes the Marshal fuzz target's seeds into the folder given: write_marshal_seeds fuzz/seeds/marshal

#include "project/rgss_files.h"
#include "support/files.h"

#include <cstdio>
#include <exception>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_marshal_seeds FOLDER\n");
        return 2;
    }
    try {
        for (const auto &[name, bytes] : tessaroll::test::marshalSeeds())
            tessaroll::test::writeFile(std::string(argv[1]) + "/" + name, bytes);
    } catch (const std::exception &error) {
        std::fprintf(stderr, "write_marshal_seeds: %s\n", error.what());
        return 1;
    }
    return 0;
}
