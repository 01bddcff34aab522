# SPDX-License-Identifier: MIT
# A fresh minimal Debian system for a script of ours, sourced by the scripts
# that try the program on a release other than this machine's, or on a clean
# one:
#
#   . tests/freshdebian.sh
#   fresh_debian_system RELEASE "$@"   # then $root is the new system
#
# fresh_debian_system runs the calling script again, as root, in a mount and a
# process namespace of its own, and returns there with a new system of
# RELEASE (bookworm, trixie) in $root: debootstrap --variant=minbase, from the
# Debian mirror this machine's apt uses, with the same suites as Debian
# installs (updates, security). The system stands on a tmpfs of the namespace
# and everything started in it runs in the namespace, so that when the script
# ends, or is killed, every mount and every process goes with it and nothing
# stays on disk but the caches: the debootstrapped base (remade after a week)
# and the packages apt downloaded, in NUMALEAT_SYSTEM_CACHE (by default
# /var/cache/numaleat).

debian_releases=(bookworm trixie)

# This machine's release, by its code name.
this_debian_release() {
    (. /etc/os-release && echo "${VERSION_CODENAME:-}")
}

# The other of the two releases that the project supports.
other_debian_release() {
    case "$(this_debian_release)" in
        bookworm) echo trixie ;;
        trixie) echo bookworm ;;
        *) echo "This machine is not Debian 12 (bookworm) or Debian 13 (trixie)." >&2; return 1 ;;
    esac
}

# The Debian mirror that this machine's apt fetches its own release from, and
# its security mirror, as apt itself lists them (classic or deb822 sources).
debian_mirror() { # suite
    apt-get indextargets --format '$(RELEASE) $(REPO_URI)' 2>/dev/null \
        | awk -v suite="$1" '$1 == suite { print $2; exit }'
}

fresh_debian_system() { # release, the calling script's arguments
    local release=$1
    shift
    case " ${debian_releases[*]} " in
        *" $release "*) ;;
        *) echo "Not a release of ours: '$release' (one of: ${debian_releases[*]})." >&2; return 2 ;;
    esac
    if [ "${NUMALEAT_FRESH_SYSTEM:-}" != "$release" ]; then
        if [ "$(id -u)" -ne 0 ]; then
            command -v sudo >/dev/null || { echo "$0 needs root: run it as root, or install sudo." >&2; return 2; }
            exec sudo --preserve-env=NUMALEAT_SYSTEM_CACHE,CI "$BASH" "$0" "$@"
        fi
        local cache=${NUMALEAT_SYSTEM_CACHE:-/var/cache/numaleat}
        local base=$cache/debian-$release-minbase.tar
        if ! command -v debootstrap >/dev/null || ! command -v unshare >/dev/null; then
            echo "Installing debootstrap"
            apt-get update -q
            DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends debootstrap util-linux
        fi
        local mirror
        mirror=$(debian_mirror "$(this_debian_release)")
        [ -n "$mirror" ] || { echo "This machine's apt has no Debian mirror for its own release." >&2; return 1; }
        mkdir -p "$cache/apt-$release"
        if [ -z "$(find "$base" -mtime -7 2>/dev/null)" ]; then
            echo "== debootstrap --variant=minbase $release from $mirror (kept in $base)"
            local made
            made=$(mktemp -d)
            chmod 755 "$made"
            if ! debootstrap --variant=minbase "$release" "$made" "$mirror" >"$made.log" 2>&1; then
                tail -n 20 "$made.log" >&2
                rm -rf "$made" "$made.log"
                return 1
            fi
            tar -C "$made" --numeric-owner -cf "$base.new" . && mv "$base.new" "$base"
            rm -rf "$made" "$made.log"
        fi
        # --kill-child: if this script is killed, the namespace's first
        # process is too, and the kernel then ends every other one in it.
        NUMALEAT_FRESH_SYSTEM=$release NUMALEAT_SYSTEM_BASE=$base NUMALEAT_SYSTEM_APT=$cache/apt-$release \
            NUMALEAT_SYSTEM_MIRROR=$mirror NUMALEAT_SYSTEM_SECURITY=$(debian_mirror "$(this_debian_release)-security") \
            exec unshare --mount --uts --pid --fork --kill-child --mount-proc --propagation private "$BASH" "$0" "$@"
    fi

    # In the namespace: /mnt is ours alone here.
    root=/mnt/root
    mount -t tmpfs -o size=24g,mode=0755 numaleat-system /mnt
    mkdir "$root"
    tar -C "$root" --numeric-owner -xf "$NUMALEAT_SYSTEM_BASE"
    chmod 755 "$root"
    mount -t proc proc "$root/proc"
    mount --rbind /sys "$root/sys"
    mount -t tmpfs -o mode=0755 dev "$root/dev"
    local node
    for node in null zero full random urandom tty; do
        touch "$root/dev/$node"
        mount --bind "/dev/$node" "$root/dev/$node"
    done
    mkdir "$root/dev/pts" "$root/dev/shm"
    mount -t devpts -o newinstance,ptmxmode=0666,mode=0620 devpts "$root/dev/pts"
    ln -s pts/ptmx "$root/dev/ptmx"
    mount -t tmpfs -o mode=1777 shm "$root/dev/shm"
    ln -s /proc/self/fd "$root/dev/fd"
    # The packages downloaded before, copied in: apt locks its archive
    # folder, and systems made at the same time each have their own.
    cp --no-preserve=ownership "$NUMALEAT_SYSTEM_APT"/*.deb "$root/var/cache/apt/archives/" 2>/dev/null || true
    trap keep_downloaded_packages EXIT
    cp /etc/resolv.conf "$root/etc/resolv.conf"
    # The suites a Debian installer sets up, from this machine's mirrors.
    rm -f "$root/etc/apt/sources.list"
    cat >"$root/etc/apt/sources.list.d/debian.sources" <<EOF
Types: deb
URIs: $NUMALEAT_SYSTEM_MIRROR
Suites: $release $release-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    if [ -n "${NUMALEAT_SYSTEM_SECURITY:-}" ]; then
        cat >>"$root/etc/apt/sources.list.d/debian.sources" <<EOF

Types: deb
URIs: $NUMALEAT_SYSTEM_SECURITY
Suites: $release-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
    fi
    # A name of its own, which the system knows, as an installed one does.
    hostname "numaleat-$release"
    echo "numaleat-$release" >"$root/etc/hostname"
    printf '127.0.0.1\tlocalhost\n127.0.1.1\tnumaleat-%s\n::1\t\tlocalhost ip6-localhost ip6-loopback\n' \
        "$release" >"$root/etc/hosts"
}

# What apt downloaded in the system, kept for the next one (each file put in
# place whole, for the systems made at the same time). A script that sets a
# trap on EXIT of its own calls it from there.
keep_downloaded_packages() {
    local deb
    for deb in "$root"/var/cache/apt/archives/*.deb; do
        local kept=$NUMALEAT_SYSTEM_APT/${deb##*/}
        [ -e "$kept" ] || { cp "$deb" "$kept.$$" && mv "$kept.$$" "$kept"; } 2>/dev/null || true
    done
}

# Runs a command as root inside the system.
in_system() {
    # This machine's TMPDIR names a folder the system does not have.
    env -u TMPDIR chroot "$root" "$@"
}

# Makes a plain user with sudo in the system, as a new user of Debian is
# (their password is not asked: nobody is there to type it).
add_system_user() { # name
    DEBIAN_FRONTEND=noninteractive in_system apt-get install -y -q --no-install-recommends sudo \
        >/mnt/sudo-install.log 2>&1 || { cat /mnt/sudo-install.log >&2; return 1; }
    in_system useradd --create-home --shell /bin/bash --groups sudo "$1"
    echo "$1 ALL=(ALL:ALL) NOPASSWD: ALL" >"$root/etc/sudoers.d/$1"
    chmod 440 "$root/etc/sudoers.d/$1"
}

# Runs a command line as that user, in a login shell.
as_system_user() { # name, command line
    in_system su --login "$1" --command "$2"
}
