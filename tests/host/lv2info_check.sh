#!/bin/sh
# Checks the LV2 bundle's description as lilv reads it: the plug-in is found
# under its URI with the right name, its maintainer's address as the build set
# it (a mailto: URI, or none), and the turtle parses without errors.
# usage: lv2info_check.sh <bundle.lv2> <plugin URI> <expected name> [<support address>]
set -eu
bundle=$1 uri=$2 name=$3 email=${4:-}

command -v lv2info >/dev/null || { echo "lv2info is not installed (package lilv-utils)"; exit 1; }
[ -d "$bundle" ] || { echo "no LV2 bundle at $bundle"; exit 1; }

out=$(mktemp) err=$(mktemp)
trap 'rm -f "$out" "$err"' EXIT

if ! LV2_PATH=$(dirname "$bundle") lv2info "$uri" >"$out" 2>"$err"; then
    echo "lv2info failed:"; cat "$err"; exit 1
fi
if grep -qi "error" "$err"; then
    echo "lilv reported errors reading the bundle:"; cat "$err"; exit 1
fi
grep -q "^$uri\$" "$out" || { echo "lv2info did not list $uri:"; cat "$out"; exit 1; }
grep -Eq "^[[:space:]]*Name:[[:space:]]+$name\$" "$out" || { echo "name is not \"$name\":"; grep -i "name:" "$out"; exit 1; }
grep -Eq "Class:[[:space:]]+" "$out" || { echo "no plug-in class:"; cat "$out"; exit 1; }
if [ -n "$email" ]; then
    grep -Eq "^[[:space:]]*Author Email:[[:space:]]+mailto:${email#mailto:}\$" "$out" \
        || { echo "the maintainer address is not mailto:${email#mailto:}:"; grep -i "email" "$out"; exit 1; }
elif grep -qi "Author Email" "$out"; then
    echo "no support address was set, yet the description names one:"; grep -i "email" "$out"; exit 1
fi
echo "lv2info: $uri is \"$name\""
