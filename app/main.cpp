/*
 * Hands the arguments to run_ovelle and returns its exit status.
 */
#include "app/ovelle_app.h"

int main(int argc, char** argv) {
    return ovelle::run_ovelle(argc, argv);
}
