#!/bin/sh
# Checks the LV2 bundle's description as lilv reads it: the plug-in is found
# under its URI with the right name and a mailto: address for its maintainer,
# and the turtle parses without errors.
# usage: lv2info_check.sh <bundle.lv2> <plugin URI> <expected name>
set -eu
bundle=$1 uri=$2 name=$3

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
grep -Eq "^[[:space:]]*Author Email:[[:space:]]+mailto:[^/[:space:]]+@[^/[:space:]]+\$" "$out" \
    || { echo "the maintainer address is not a mailto: URI:"; grep -i "email" "$out"; exit 1; }
echo "lv2info: $uri is \"$name\""
