// Writes the fuzz target's LCF seeds (fuzz/seeds/lcf/) into the folder given; lcf_seeds_test checks
// that the committed files are what it writes.
#include "lcf_writer.h"

#include "support/files.h"

#include <exception>
#include <filesystem>
#include <iostream>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::cerr << "usage: write_lcf_seeds FOLDER\n";
        return 2;
    }
    try {
        for (const auto &[name, bytes] : tessaroll::test::lcfSeedFiles())
            tessaroll::test::writeFile((std::filesystem::path(argv[1]) / name).string(), bytes);
    } catch (const std::exception &error) {
        std::cerr << "write_lcf_seeds: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
