#!/usr/bin/env bash
# Runs a test program as an unprivileged user, with the web engine's sandbox on, the way an
# ordinary user runs Ovelle. As root (as in CI): a user id without an account (nothing on the
# system changes), a private HOME and runtime folder owned by it, and, where the build tree
# sits below a folder others may not enter, that tree shown to it at the same path in a
# private mount namespace. As anyone else: the program as it is, the sandbox on.
# Exits 77 (a skip for ctest) where the machine does not allow the sandbox, saying why.
set -euo pipefail

unset QTWEBENGINE_DISABLE_SANDBOX
if [ "$(id -u)" -ne 0 ]; then
    exec "$@"
fi

# The first id from OVELLE_TEST_UID (default 61000) up that no account has.
uid=${OVELLE_TEST_UID:-61000}
while getent passwd "$uid" >/dev/null || getent group "$uid" >/dev/null; do uid=$((uid + 1)); done
as_user=(setpriv --reuid="$uid" --regid="$uid" --clear-groups --inh-caps=-all --)

if ! "${as_user[@]}" unshare --user --map-root-user true 2>/dev/null; then
    echo "Skipped: this machine does not let an unprivileged user make a user namespace" \
        "(kernel.unprivileged_userns_clone or user.max_user_namespaces), which the engine's" \
        "sandbox needs."
    exit 77
fi

home=$(mktemp -d /tmp/ovelle-unprivileged.XXXXXX)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/tmp" "$home/runtime"
chmod 0700 "$home/runtime"
chown -R "$uid:$uid" "$home"
chmod 0711 "$home"

# The program's path, and everything the tests read beside it, must be reachable.
program=$(readlink -f "$1")
shift
if ! "${as_user[@]}" test -x "$program"; then
    # The highest folder on the way that the user cannot enter is covered by a tmpfs that
    # it can, holding the rest of the way to the checkout at the same path.
    blocked=""
    dir=$(dirname "$program")
    while [ "$dir" != / ]; do
        "${as_user[@]}" test -x "$dir" || blocked=$dir
        dir=$(dirname "$dir")
    done
    checkout=${OVELLE_CHECKOUT:?OVELLE_CHECKOUT names the checkout}
    case "$checkout" in "$blocked"/*) ;; *)
        echo "Skipped: $program cannot be reached by an unprivileged user, and lies outside" \
            "the checkout $checkout."
        exit 77
        ;;
    esac
    rc=0
    unshare --mount --propagation private bash -c '
        set -e
        mkdir -p "$0/stage"
        mount --bind "$2" "$0/stage"
        mount -t tmpfs -o mode=0755 tmpfs "$1"
        mkdir -p "$2"
        mount --move "$0/stage" "$2"
        shift 2
        exec "$@"' "$home" "$blocked" "$checkout" \
        env HOME="$home" TMPDIR="$home/tmp" XDG_RUNTIME_DIR="$home/runtime" \
        "${as_user[@]}" "$program" "$@" || rc=$?
    exit "$rc"
fi

rc=0
HOME="$home" TMPDIR="$home/tmp" XDG_RUNTIME_DIR="$home/runtime" "${as_user[@]}" "$program" "$@" ||
    rc=$?
exit "$rc"
