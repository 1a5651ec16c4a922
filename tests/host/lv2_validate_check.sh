#!/bin/sh
# Runs the LV2 validator (lv2_validate, from Debian's lv2-dev, with sord_validate
# from sordi) on the built bundle's description, and fails on every error but
# the kept ones below, each kept for its reason:
#   - lv2:portProperty lv2:enumeration or lv2:toggled on one of the plug-in's
#     parameters. The validator wants port properties on ports only, but hosts
#     read them on parameters too, to offer a menu or a switch for a choice or
#     a sync setting: without them those would show as plain sliders.
# usage: lv2_validate_check.sh <bundle.lv2> <plugin URI>
set -eu
bundle=$1 uri=$2

command -v lv2_validate >/dev/null || { echo "lv2_validate is not installed (packages lv2-dev, sordi)"; exit 1; }
command -v sord_validate >/dev/null || { echo "sord_validate is not installed (package sordi)"; exit 1; }
[ -d "$bundle" ] || { echo "no LV2 bundle at $bundle"; exit 1; }

out=$(mktemp)
trap 'rm -f "$out"' EXIT

# It exits with 1 when it finds errors: what they are decides here.
lv2_validate "$bundle"/*.ttl >"$out" 2>&1 || true

if ! grep -q '^Found ' "$out"; then
    echo "lv2_validate did not finish:"; cat "$out"; exit 1
fi

# One line per error: its message, then its subject, predicate and object.
errors=$(awk '
    function flush() { if (message != "") print message "\t" parts; message = ""; parts = "" }
    /^error: / { flush(); message = substr($0, 8); next }
    /^[[:space:]]+[^[:space:]]/ && message != "" { sub(/^[[:space:]]+/, ""); parts = parts (parts == "" ? "" : "\t") $0; next }
    /^[[:space:]]*$/ { next }
    { flush() }
    END { flush() }' "$out")

port='http://lv2plug.in/ns/lv2core#'
kept=0 unexpected=
tab=$(printf '\t')
while IFS=$tab read -r message subject predicate object; do
    [ -n "$message" ] || continue
    case "$message|$subject|$predicate|$object" in
        "Subject not in domain <${port}Port>|$uri:"*"|${port}portProperty|${port}enumeration" | \
        "Subject not in domain <${port}Port>|$uri:"*"|${port}portProperty|${port}toggled")
            kept=$((kept + 1)) ;;
        *)
            unexpected="$unexpected
  $message: $subject $predicate $object" ;;
    esac
done <<EOF
$errors
EOF

found=$(sed -n 's/^Found \([0-9][0-9]*\) errors.*/\1/p' "$out")
counted=$(printf '%s\n' "$errors" | grep -c . || true)
if [ -n "$found" ] && [ "$found" -ne "$counted" ]; then
    echo "lv2_validate reported $found errors, of which $counted were read here:"; cat "$out"; exit 1
fi
if [ -n "$unexpected" ]; then
    echo "lv2_validate found errors in $bundle beyond the kept ones:$unexpected"
    exit 1
fi
echo "lv2_validate: $bundle has no errors but the $kept kept port properties on parameters"
