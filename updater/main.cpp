/*
 * Runs the checker on the process's own arguments and streams.
 */
#include <iostream>

#include "updater/checker_cli.h"

int main(int argc, char** argv) {
    return updater::run_update_checker(argc, argv, std::cout, std::cerr);
}
