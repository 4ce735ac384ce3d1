// Removes the tree named on the command line once a line arrives on stdin, so that a test can
// start it under strace, let the libraries load and then time what happens during the walk.
#include <unistd.h>

#include <QFile>

#include <cstdio>

#include "app/storage/tree_removal.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s TREE\n", argv[0]);
        return 2;
    }
    std::printf("%d\n", static_cast<int>(getpid()));
    std::fflush(stdout);
    char line[16];
    if (!std::fgets(line, sizeof line, stdin)) return 3;
    ovelle::remove_tree(QFile::decodeName(argv[1]));
    return 0;
}
