# shellcheck shell=bash
# What the scripts in scripts/ share; sourced by them, not run on its own.
# Sets repo (the checkout) and build (OVELLE_BUILD_DIR, else build/ in the checkout).
repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${OVELLE_BUILD_DIR:-$repo/build}

# Chromium (inside Qt WebEngine) refuses to start as root with its sandbox on. Only the scripts
# turn it off, and only then; for every other user it stays on.
ovelle_root_sandbox() {
    if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_DISABLE_SANDBOX=1; fi
}

# The engine under the scripts' throwaway X desktop, which has no GPU.
ovelle_headless_engine() {
    ovelle_root_sandbox
    export QTWEBENGINE_CHROMIUM_FLAGS="--disable-gpu"
}

# Xvfb comes without a session bus: without this, libdbus forks dbus-launch from each
# (threaded) program at its start.
ovelle_no_session_bus() {
    export DBUS_SESSION_BUS_ADDRESS="disabled:"
}

# Installs those of the named Debian packages that are not installed yet. The package lists are
# refreshed first, since a stale list names versions the mirror no longer has; both steps wait
# for a dpkg lock that an unattended upgrade may hold.
ovelle_install_packages() {
    local package missing=()
    for package in "$@"; do
        [ "$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null)" = "install ok installed" ] ||
            missing+=("$package")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive \
        apt-get -o DPkg::Lock::Timeout=600 install -y -q "${missing[@]}"
}

# Runs the calling script again in a network namespace of its own with loopback up: the
# stand-in web UI on 127.0.0.1:8080 then never meets a real Open WebUI on this machine.
# Call it as  ovelle_private_network "$0" "$@"  after everything that needs the machine's
# network (installing packages). It returns at once inside a namespace made for a calling
# script, and where namespaces are not allowed (after saying so).
ovelle_private_network() {
    case "${OVELLE_NETNS:-}" in
        "")
            local -a netns
            if [ "$(id -u)" -eq 0 ]; then
                netns=(unshare --net)
            else
                netns=(unshare --user --map-root-user --net)
            fi
            if "${netns[@]}" true 2>/dev/null; then
                OVELLE_NETNS_UID=$(id -u) OVELLE_NETNS_GID=$(id -g)
                export OVELLE_NETNS=entered OVELLE_NETNS_UID OVELLE_NETNS_GID
                exec "${netns[@]}" "$@"
            fi
            export OVELLE_NETNS=none
            echo "Note: no private network namespace allowed here; this machine's loopback is" \
                "used, so port 8080 must be free." >&2
            ;;
        entered)
            ip link set lo up
            if [ "$OVELLE_NETNS_UID" -ne 0 ]; then
                # Back to the user's own id inside, so the engine keeps its sandbox.
                export OVELLE_NETNS=mapped
                exec unshare --user --map-user="$OVELLE_NETNS_UID" \
                    --map-group="$OVELLE_NETNS_GID" "$@"
            fi
            export OVELLE_NETNS=ready
            ;;
        mapped) export OVELLE_NETNS=ready ;;
    esac
}

# True while ovelle_private_network is still on its way in: the script's first run has done
# what needed the machine's network already. A script started from inside (scripts/stress
# starting scripts/test) is a first run of its own.
ovelle_reexecuted() {
    [ "${OVELLE_NETNS:-}" = entered ] || [ "${OVELLE_NETNS:-}" = mapped ]
}
