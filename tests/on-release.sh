#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Runs the README's test command on a fresh minimal Debian system of another
# release than this machine's, as a new user there would: a plain user with
# sudo clones the project and runs ./setup.sh test as the first command.
#
#   tests/on-release.sh [--working-tree] [--as-root] [RELEASE [COMMAND]]
#
# RELEASE is bookworm (Debian 12) or trixie (Debian 13); by default the one
# that this machine is not. COMMAND is the user's command line in the clone,
# by default ./setup.sh test. The clone is of this clone's last commit; with
# --working-tree, of its files as they are now, changes and new files
# included. With --as-root, root clones and runs it instead, as on a machine
# where one works as root. Needs root (it asks sudo) and the network to the Debian mirror
# that this machine's apt uses; everything it makes goes when it ends,
# however it ends, but for the caches that tests/freshdebian.sh names.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
. "$here/freshdebian.sh"

usage() { echo "usage: $0 [--working-tree] [--as-root] [bookworm|trixie [COMMAND]]" >&2; exit 2; }
options=("$@")
working_tree=
user=joueur
while [ $# -gt 0 ]; do
    case "$1" in
        --working-tree) working_tree=yes ;;
        --as-root) user=root ;;
        *) break ;;
    esac
    shift
done
[ $# -le 2 ] || usage
case "${1:-}" in -*) usage ;; esac
release=${1:-$(other_debian_release)}
command=${2:-./setup.sh test}
source_tree=$(cd "$here/.." && pwd)

fresh_debian_system "$release" "${options[@]}"

started=$(date +%s)
echo "== $(in_system sh -c '. /etc/os-release && echo "$PRETTY_NAME"'), fresh; as $user: $command"
in_system apt-get update -q >/dev/null
# git to clone with, as the README asks of a fresh system.
DEBIAN_FRONTEND=noninteractive in_system apt-get install -y -q --no-install-recommends git ca-certificates \
    >/mnt/git-install.log 2>&1 || { cat /mnt/git-install.log >&2; exit 1; }
if [ "$user" = root ]; then
    home=/root
else
    add_system_user "$user"
    home=/home/$user
fi
clone=$root$home/numaleat
git -c safe.directory="$source_tree" clone --quiet --no-hardlinks "$source_tree" "$clone"
if [ -n "$working_tree" ]; then
    (cd "$source_tree" && git -c safe.directory="$source_tree" ls-files -z --cached --others --exclude-standard \
        | tar --null -T - -cf -) | tar -C "$clone" -xf -
fi
in_system chown -R "$user:$user" "$home/numaleat"
status=0
as_system_user "$user" "cd numaleat && CI=${CI:-} $command" </dev/null || status=$?
echo "== $release: '$command' ended $status after $(($(date +%s) - started)) s"
exit "$status"
