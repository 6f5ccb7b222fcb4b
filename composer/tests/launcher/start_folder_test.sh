#!/usr/bin/env bash
# tools/loomwright runs the composer in the folder the person started it from, so that the
# composer's Open and Save dialogs start there, and files named from there open. The launcher
# runs in a checkout of stand-ins: nothing installed, nothing built, and a composer that writes
# down where it runs and what it was given.
# Usage: start_folder_test.sh <tools/loomwright>
set -euo pipefail
launcher="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
checkout="$work/checkout"
person="$work/a person's folder"
mkdir -p "$checkout/tools" "$checkout/build/linux/composer" "$work/bin" "$person"
cp "$launcher" "$checkout/tools/loomwright"
printf '#!/bin/sh\nexit 0\n' > "$checkout/tools/install-deps"
printf '#!/bin/sh\nexit 0\n' > "$work/bin/cmake"
touch "$checkout/build/linux/build.ninja"
cat > "$checkout/build/linux/composer/loomwright" <<COMPOSER
#!/bin/sh
pwd > "$work/ran-in"
printf '%s\n' "\$@" > "$work/given"
COMPOSER
chmod +x "$checkout/tools/loomwright" "$checkout/tools/install-deps" "$work/bin/cmake" \
    "$checkout/build/linux/composer/loomwright"

(cd "$person" && PATH="$work/bin:$PATH" DISPLAY=:0 "$checkout/tools/loomwright" "my bar.trmb" 2>/dev/null)

failed=0
if [ "$(cat "$work/ran-in")" != "$person" ]; then
    echo "the composer ran in $(cat "$work/ran-in"), not in the folder it was started from ($person)"
    failed=1
fi
given="$(cat "$work/given")"
if [ "$given" != "my bar.trmb" ] && [ "$given" != "$person/my bar.trmb" ]; then
    echo "the composer was given \"$given\" for \"my bar.trmb\""
    failed=1
fi
exit $failed
