#!/usr/bin/env bash
# ctest's launcher for the tests that start a web engine or open windows: each runs in a
# network namespace of its own (a loopback of its own, so the stand-in web UI on
# 127.0.0.1:8080, a second one on :3000 and every other port are the test's alone) and on a
# throwaway X desktop of its own (scripts/with-desktop on a free display of
# OVELLE_TEST_DISPLAYS, default 200-299), so that ctest runs such tests side by side.
# Where the machine allows no namespace, the tests that share its loopback take turns.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib.sh"

# Listing a test binary's cases (gtest discovery at build time) needs neither.
case "${2:-}" in --gtest_list_tests) exec "$@" ;; esac

# A namespace of the test's own, also inside the one scripts/test entered for the whole suite.
if [ -z "${OVELLE_TEST_ISOLATION:-}" ]; then
    export OVELLE_TEST_ISOLATION=entering
    unset OVELLE_NETNS
fi
ovelle_private_network "$0" "$@"

desktop=(env -u OVELLE_DISPLAY "OVELLE_DISPLAYS=${OVELLE_TEST_DISPLAYS:-200-299}"
    "$repo/scripts/with-desktop" "$@")
if [ "$OVELLE_NETNS" = none ]; then
    exec flock "${TMPDIR:-/tmp}/ovelle-test-loopback-$(id -u).lock" "${desktop[@]}"
fi
exec "${desktop[@]}"
