#!/bin/sh
# Every C++ file that git tracks is formatted as .clang-format says. Skipped (status 77) only
# when git or clang-format is not installed.
set -eu
source_dir=$1

for tool in git clang-format; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is not installed (Debian package $tool)"
        exit 77
    fi
done

cd "$source_dir"
if ! git rev-parse --is-inside-work-tree >/dev/null; then
    echo "$source_dir is not a git checkout, so there is no list of tracked files" >&2
    exit 1
fi
git ls-files -z '*.cpp' '*.h' | xargs -0 -r clang-format --dry-run -Werror
