#!/bin/sh
# Checks the README, docs/ and the shipped manual against the tree:
#   - every relative link and picture points at a file or folder that exists;
#   - every #anchor names a heading of the markdown file it points into (as
#     GitHub makes anchors from headings), or an id of the HTML page;
#   - every path that a command or a code span names (scripts/..., build/...,
#     docs/... and the like) exists in the tree, or is something the build or
#     the documented scripts make (the list below, each entry with the target
#     or script that makes it, which must be named in the build);
#   - in the manual (an HTML page: its <code> and <pre> text): every option
#     (--name) is one the render host or tamborel-describe takes, and every
#     id=value names a parameter; the shipped pages (the manual, and the page
#     that forwards "Help" to its section, whose forwarding address counts as
#     a link) are pages the build copies into the bundles, and link to nothing
#     beside them but each other, as nothing else lies beside them there;
#   - what the text says of the tree: the scripts row of docs/architecture.md
#     names every file of scripts/; the keyword table's totals the docs give
#     (entries, keywords, rules) are those tools/make_keyword_table.cpp
#     checks; every module's MIX starts at 0, as the README and the manual
#     say; and the factory preset table's head counts the presets that engage
#     the limiter, and those of them that lower their module's Output, as
#     the table has them.
#   - every line of `tamborel-render --list-parameters` output that a document
#     shows in code (number, ID, name, value and maybe the host's ID, split by
#     a tab or by two spaces or more) is one the listing can print: the number
#     and name the table gives that ID, a value the parameter can hold written
#     as the listing writes it, and the ID the VST3 (the ID's hash) or the
#     LV2 (a URI ending in the ID) gives it.
# Paths with placeholders (<target>, $VARIABLE, patterns) are left alone.
# And what the README and the manual say of the licences: the build ships
# LICENSE and the font's licence with every format, and every bundle built in
# this clone (build*/) holds the same text as the tree.
#
#   scripts/check-docs.sh [file ...]   default: README.md, docs/*.md and resources/manual/*.html
#
# Not part of scripts/test.sh: it checks text, not the product.
set -eu
cd "$(dirname "$0")/.."

# What the build and the documented commands make, as shell patterns, each
# with what makes it: a CMake call that must appear in the build's files, or a
# script of the tree.
made_by_the_build='
build*/                                         scripts/test.sh
build*/Tamborel_artefacts/Release/*             juce_add_plugin(Tamborel
build*/tools/render/tamborel-render             add_executable(tamborel-render
build*/tools/tamborel-describe                  add_executable(tamborel-describe
build*/bench/TamborelBenchmarks                 add_executable(TamborelBenchmarks
build*/tests/                                   add_executable(TamborelTests
build*/tests/TamborelTests                      add_executable(TamborelTests
build*/tests/screenshots/*                      add_executable(TamborelTests
build*/make_factory_presets                     tamborel_add_build_tool(make_factory_presets
build*/artwork-check/*                          add_custom_target(artwork-check
build-fuzz/*                                    add_custom_target(tamborel_fuzz_targets
out/*                                           scripts/build-and-demo.sh
'

build_files=$(find . -path ./build -prune -o -path './build-*' -prune -o \( -name CMakeLists.txt -o -name '*.cmake' \) -print)

if [ $# -eq 0 ]; then
    set -- README.md docs/*.md resources/manual/*.html
fi

# What the manual's commands may name: the tools' options as they parse them,
# and the parameter table.
tool_sources="tools/render/RenderOptions.cpp tools/describe/main.cpp"
parameter_table=src/parameters/ParameterList.h
tab=$(printf '\t')

failures=0
fail() {
    echo "$1: $2" >&2
    failures=$((failures + 1))
}

# The anchors GitHub gives a markdown file's headings, one per line: lower
# case, punctuation dropped, spaces as hyphens, repeats numbered.
markdown_anchors() {
    awk '
        /^```/ { fenced = !fenced; next }
        fenced || !/^#+ / { next }
        {
            heading = $0
            sub(/^#+ +/, "", heading)
            slug = tolower(heading)
            gsub(/[^a-z0-9 _-]/, "", slug)
            gsub(/ /, "-", slug)
            if (slug in seen) { seen[slug]++; print slug "-" seen[slug] } else { seen[slug] = 0; print slug }
        }' "$1"
}

has_anchor() {
    case $1 in
        *.md) markdown_anchors "$1" | grep -qxF "$2" ;;
        *.html | *.htm) grep -qF "id=\"$2\"" "$1" ;;
        *) return 1 ;;
    esac
}

# file<TAB>line<TAB>target for every link and picture outside code.
links_of() {
    case $1 in
        *.html | *.htm) html_links_of "$1"; return ;;
    esac
    awk '
        /^```/ { fenced = !fenced; next }
        fenced { next }
        {
            line = $0
            gsub(/`[^`]*`/, "", line)
            while (match(line, /\]\([^)]+\)/)) {
                print FILENAME "\t" FNR "\t" substr(line, RSTART + 2, RLENGTH - 3)
                line = substr(line, RSTART + RLENGTH)
            }
        }' "$1"
}

# file<TAB>line<TAB>target for every href and src of an HTML page, and the
# address a <meta http-equiv="refresh"> forwards to.
html_links_of() {
    awk '
        {
            line = $0
            while (match(line, /(href|src)="[^"]*"/)) {
                attribute = substr(line, RSTART, RLENGTH)
                sub(/^[a-z]+="/, "", attribute)
                sub(/"$/, "", attribute)
                print FILENAME "\t" FNR "\t" attribute
                line = substr(line, RSTART + RLENGTH)
            }
            if (tolower($0) ~ /http-equiv="refresh"/ && match($0, /content="[0-9]+; *url=[^"]*"/)) {
                target = substr($0, RSTART, RLENGTH)
                sub(/^content="[0-9]+; *url=/, "", target)
                sub(/"$/, "", target)
                print FILENAME "\t" FNR "\t" target
            }
        }' "$1"
}

# file<TAB>line<TAB>text for the text of an HTML page's <code> and <pre>
# elements, line by line, tags dropped and entities decoded.
html_code_text_of() {
    awk '
        function decoded(text) {
            gsub(/<[^>]*>/, "", text)
            gsub(/&lt;/, "<", text); gsub(/&gt;/, ">", text); gsub(/&quot;/, "\"", text)
            gsub(/&amp;/, "\\&", text)
            return text
        }
        {
            line = $0
            text = ""
            while (line != "") {
                if (closing != "") {
                    at = index(line, closing)
                    if (at == 0) { text = text " " line; line = "" }
                    else { text = text " " substr(line, 1, at - 1); line = substr(line, at + length(closing)); closing = "" }
                } else if (match(line, /<(code|pre)[^>]*>/)) {
                    closing = substr(line, RSTART + 1, 4) == "code" ? "</code>" : "</pre>"
                    line = substr(line, RSTART + RLENGTH)
                } else {
                    line = ""
                }
            }
            if (text != "") print FILENAME "\t" FNR "\t" decoded(text)
        }' "$1"
}

# The awk functions that pick path-like words out of code text.
path_words_awk='
        function emit(text) { emit_as(FILENAME, FNR, text) }
        function emit_as(file, line, text,    n, words, i, word) {
            n = split(text, words, /[ \t]+/)
            for (i = 1; i <= n; i++) {
                word = words[i]
                sub(/^[("'\'']+/, "", word)
                if (word ~ /^[-A-Za-z0-9_]+=/) sub(/^[^=]*=/, "", word)
                sub(/^[("'\'']+/, "", word)
                sub(/["'\'',;:.)]+$/, "", word)
                if (word ~ /[<>$*|\[\]{}]/) continue
                if (word ~ /^(\.\/)?(scripts|tools|tests|src|resources|docs|bench|cmake|\.ci|out|build[-A-Za-z0-9_]*)\// || word ~ /^(LICENSE|README\.md)$/)
                    print file "\t" line "\t" word
            }
        }
'

# file<TAB>line<TAB>word for every word of code (fenced blocks and code spans,
# or an HTML page's <code> and <pre>) that looks like a path into the tree or
# the build.
code_paths_of() {
    case $1 in
        *.html | *.htm)
            html_code_text_of "$1" | awk -F "$tab" "$path_words_awk"'{ emit_as($1, $2, $3) }'
            return ;;
    esac
    awk "$path_words_awk"'
        /^```/ { fenced = !fenced; next }
        fenced { emit($0); next }
        {
            n = split($0, parts, "`")
            if (n > 0 && n % 2 == 0) print FILENAME "\t" FNR "\t`unbalanced"
            for (i = 2; i <= n; i += 2) emit(parts[i])
        }' "$1"
}

# Every parameter the table makes, in creation order (the listing's numbers),
# as its macros spell them out: number<TAB>ID<TAB>name<TAB>kind<TAB>minimum<TAB>maximum,
# the kind being number, switch or menu. An entry gives its own ID, a swept
# setting also its companion (<id>Range); a module starts with its Follow
# menu (<word>Follow) and ends with its gains (<word>Input, <word>OutputRange, ...).
gain_limit=$(sed -n 's/.*constexpr float gainLimit = \([0-9.]*\)f;.*/\1/p' src/parameters/Parameters.cpp)
parameter_rows() {
    awk -v gain="$gain_limit" '
        function row(id, name, kind, lo, hi) { print n++ "\t" id "\t" name "\t" kind "\t" lo "\t" hi }
        function number(text) { sub(/f$/, "", text); return text + 0 }
        BEGIN { n = 0; row("currentPresetIndex", "Current Preset Index", "number", -1, 1000) }
        /^[ \t]*(GLOBAL_INT|GLOBAL_FLOAT|GLOBAL_SWITCH|MODULE|PARAM|LOG_PARAM|SELECTOR|GAINS) \(/ {
            macro = $1
            line = $0
            sub(/^[^(]*\(/, "", line)
            sub(/\)[ \t\\]*$/, "", line)
            # The display name is the one quoted argument: the ID (or the
            # module word) comes before it, the numbers after it.
            match(line, /"[^"]*"/)
            display = substr(line, RSTART + 1, RLENGTH - 2)
            split(substr(line, 1, RSTART - 1), before, /[ ,]+/)
            split(substr(line, RSTART + RLENGTH), after, /[ ,]+/)
            id = before[1]
            lo = number(after[2])
            hi = number(after[3])
            if (macro == "MODULE") row(id "Follow", display " Follow", "menu", 0, 2)
            else if (macro == "GLOBAL_SWITCH") row(id, display, "switch", 0, 1)
            else if (macro == "GAINS") {
                row(id "Input", display " Input", "number", -gain, gain)
                row(id "InputRange", display " Input Range", "number", -gain, gain)
                row(id "Output", display " Output", "number", -gain, gain)
                row(id "OutputRange", display " Output Range", "number", -gain, gain)
            } else {
                row(id, display, "number", lo, hi)
                if (macro == "PARAM" || macro == "LOG_PARAM") row(id "Range", display " Range", "number", lo, hi)
            }
        }' "$parameter_table"
}
parameters=$(parameter_rows)

# Whether the parameter table makes a parameter of that ID.
is_parameter() {
    echo "$parameters" | cut -f 2 | grep -qxF "$1"
}

# file<TAB>line<TAB>text for every line of code: a markdown file's fenced
# blocks, an HTML page's <code> and <pre>.
code_lines_of() {
    case $1 in
        *.html | *.htm) html_code_text_of "$1"; return ;;
    esac
    awk '
        /^```/ { fenced = !fenced; next }
        fenced { print FILENAME "\t" FNR "\t" $0 }' "$1"
}

# Checks the lines of --list-parameters output that a document shows against
# the parameter table: file:line: problem for each fault.
check_listing_lines() {
    code_lines_of "$1" | awk -F "$tab" -v rows="$parameters" '
        BEGIN {
            count = split(rows, lines, "\n")
            for (i = 1; i <= count; i++) {
                split(lines[i], field, "\t")
                number[field[2]] = field[1]; name[field[2]] = field[3]; kind[field[2]] = field[4]
                lowest[field[2]] = field[5]; highest[field[2]] = field[6]
            }
            for (c = 32; c < 127; c++) code[sprintf("%c", c)] = c
        }
        # The ID a JUCE VST3 publishes: the hash of the ID (h = 31 h + c over
        # its characters, in 32 bits), its top bit cleared.
        function vst3_id(id,    h, i) {
            h = 0
            for (i = 1; i <= length(id); i++) h = (h * 31 + code[substr(id, i, 1)]) % 4294967296
            return sprintf("%.0f", h % 2147483648)
        }
        function fault(text) { print $1 ":" $2 ": " text }
        {
            text = $0 # the code itself, tabs and all
            sub(/^[^\t]*\t[^\t]*\t/, "", text)
            sub(/^[ \t]+/, "", text)
            sub(/[ \t]+$/, "", text)
            if (text !~ /^[0-9]+(\t|  +)[^ \t]+(\t|  +)/) next
            fields = split(text, f, /\t|  +/)
            id = f[2]
            if (!(id in number)) { fault("a listing line gives the ID " id ", which is no parameter ID"); next }
            if (f[1] != number[id]) fault("a listing line numbers " id " " f[1] "; the listing numbers it " number[id])
            if (fields < 4 || f[3] != name[id]) fault("a listing line names " id " \"" f[3] "\"; the listing names it \"" name[id] "\"")
            value = f[4]
            if (kind[id] == "switch") {
                if (value != "On" && value != "Off") fault(id " " value ": the listing writes a switch On or Off")
            } else if (kind[id] == "menu") {
                if (value != "Stutter" && value != "Refresh" && value != "Inactive") fault(id " " value ": not one of its menu entries")
            } else if (value !~ /^-?[0-9]+(\.[0-9]*[1-9])?$/) {
                fault(id " " value ": the listing writes a plain number without trailing zeros")
            } else if (value + 0 < lowest[id] - 1e-6 || value + 0 > highest[id] + 1e-6) {
                fault(id " " value ": outside its range, " lowest[id] " to " highest[id])
            }
            if (fields >= 5) {
                host = f[5]
                if (host ~ /^[0-9]+$/) {
                    if (host != vst3_id(id)) fault(id ": the VST3 knows it as " vst3_id(id) ", not " host)
                } else if (substr(host, length(host) - length(id)) != ":" id) {
                    fault(id ": the LV2 knows it by a URI ending in :" id ", not " host)
                }
            }
            if (fields > 5) fault("a listing line with more than five columns")
        }'
}

# file<TAB>line<TAB>word for every word of an HTML page's code text that is an
# option (--name) or a parameter setting (id=value).
html_options_of() {
    html_code_text_of "$1" | awk -F "$tab" '{
        n = split($3, words, /[ \t]+/)
        for (i = 1; i <= n; i++) {
            word = words[i]
            if (match(word, /^--[a-z][-a-z0-9]*/)) print $1 "\t" $2 "\t" substr(word, 1, RLENGTH)
            else if (word ~ /^[a-z][A-Za-z0-9]*=[^=]/) print $1 "\t" $2 "\t" word
        }
    }'
}

made_by() {
    path=$1
    echo "$made_by_the_build" | while read -r pattern maker; do
        [ -n "$pattern" ] || continue
        # shellcheck disable=SC2254 # the patterns are meant to match
        case $path in
            $pattern) echo "$maker"; return ;;
        esac
    done
}

maker_exists() {
    case $1 in
        scripts/*) [ -f "$1" ] ;;
        *) echo "$build_files" | xargs grep -qF "$1" ;;
    esac
}

for doc in "$@"; do
    [ -f "$doc" ] || { fail "$doc" "no such file"; continue; }
    dir=$(dirname "$doc")

    while IFS=$tab read -r file line target; do
        case $target in
            http://* | https://* | mailto:*) continue ;;
        esac
        path=${target%%#*}
        anchor=
        case $target in *#*) anchor=${target#*#} ;; esac
        if [ -z "$path" ]; then
            resolved=$doc
        else
            resolved=$dir/$path
        fi
        if [ ! -e "$resolved" ]; then
            fail "$file:$line" "link to $target: no $resolved"
        elif [ -n "$anchor" ] && ! has_anchor "$resolved" "$anchor"; then
            fail "$file:$line" "link to $target: no anchor #$anchor in $resolved"
        fi
    done <<EOF
$(links_of "$doc")
EOF

    while IFS=$tab read -r file line word; do
        [ -n "$word" ] || continue
        if [ "$word" = '`unbalanced' ]; then
            fail "$file:$line" "a code span does not close on its line"
            continue
        fi
        word=${word#./}
        # Build outputs are judged by the list, whatever this clone has built.
        case $word in
            build*/* | out/*) ;;
            *) [ -e "$word" ] && continue ;;
        esac
        maker=$(made_by "$word")
        if [ -z "$maker" ]; then
            fail "$file:$line" "$word: neither in the tree nor made by the build"
        elif ! maker_exists "$maker"; then
            fail "$file:$line" "$word: made by $maker, which the build does not have"
        fi
    done <<EOF
$(code_paths_of "$doc")
EOF

    while read -r problem; do
        [ -n "$problem" ] && fail "${problem%%: *}" "${problem#*: }"
    done <<EOF
$(check_listing_lines "$doc")
EOF

    case $doc in
        *.html | *.htm) ;;
        *) continue ;;
    esac
    while IFS=$tab read -r file line word; do
        [ -n "$word" ] || continue
        case $word in
            --*)
                # shellcheck disable=SC2086 # one word per source file
                grep -qF "argument == \"$word\"" $tool_sources \
                    || fail "$file:$line" "$word: neither tamborel-render nor tamborel-describe takes it" ;;
            *)
                id=${word%%=*}
                [ "$id" = id ] && continue # the form itself, id=value
                is_parameter "$id" || fail "$file:$line" "$word: no parameter $id in $parameter_table" ;;
        esac
    done <<EOF
$(html_options_of "$doc")
EOF
    # The shipped pages lie side by side in each bundle, with nothing else.
    grep -qF "$(basename "$doc")" CMakeLists.txt \
        || fail "$doc" "not among the pages CMakeLists.txt copies into the bundles"
    while IFS=$tab read -r file line target; do
        case $target in
            http://* | https://* | mailto:* | \#*) ;;
            */*) fail "$file:$line" "link to $target: only the shipped pages lie beside each other in a bundle" ;;
            *.html | *.html\#*)
                page=${target%%#*}
                [ -f "$dir/$page" ] && grep -qF "$page" CMakeLists.txt \
                    || fail "$file:$line" "link to $target: not a page the build ships beside this one" ;;
            *) fail "$file:$line" "link to $target: only the shipped pages lie beside each other in a bundle" ;;
        esac
    done <<EOF
$(html_links_of "$doc")
EOF
done

# The licences travel with every format: the build copies them, and the
# bundles built here hold them as the tree has them.
shipped_licences="LICENSE resources/fonts/LICENSE-Inter.txt"
for licence in $shipped_licences; do
    grep -q "^set(TAMBOREL_SHIPPED_LICENCES .*\${PROJECT_SOURCE_DIR}/$licence" CMakeLists.txt \
        || fail CMakeLists.txt "$licence is not among the files copied into each bundle (TAMBOREL_SHIPPED_LICENCES)"
done
for home in build*/Tamborel_artefacts/*/VST3/Tamborel.vst3/Contents/Resources build*/Tamborel_artefacts/*/LV2/Tamborel.lv2 \
            build*/Tamborel_artefacts/*/Standalone; do
    # Only folders holding a built bundle: the sanitizer builds make the
    # folders but build no format into them.
    [ -f "$home/Tamborel-Manual.html" ] || continue
    for licence in $shipped_licences; do
        copy=$home/$(basename "$licence")
        if [ ! -f "$copy" ]; then
            fail "$home" "no $(basename "$licence") (built before the licences were shipped? build it again)"
        elif ! cmp -s "$copy" "$licence"; then
            fail "$copy" "differs from $licence (build it again)"
        fi
    done
done

# The scripts row of docs/architecture.md names every file of scripts/.
scripts_row=$(grep -E '^[|] `scripts/` [|]' docs/architecture.md || true)
for script in scripts/*; do
    name=$(basename "$script")
    case $scripts_row in
        *"\`$name\`"*) ;;
        *) fail docs/architecture.md "the scripts/ row of the folder table leaves out $name" ;;
    esac
done

# The keyword table's totals wherever the docs give them, as
# tools/make_keyword_table.cpp checks them.
keyword_checker=tools/make_keyword_table.cpp
for total in "entries:totalEntries" "groups of words:totalEntries" "keywords:totalKeywords" "rules:totalRules"; do
    words=${total%%:*}
    constant=${total#*:}
    expected=$(sed -n "s/.*[ ,]$constant = \([0-9]*\).*/\1/p" "$keyword_checker" | head -n 1)
    [ -n "$expected" ] || { fail "$keyword_checker" "no $constant"; continue; }
    # Counts of a hundred or more: the table's own, not an example's.
    found=$(grep -noE "[0-9][0-9,]* $words" README.md docs/*.md resources/manual/*.html || true)
    while IFS=: read -r file line text; do
        [ -n "$text" ] || continue
        number=$(echo "${text%% *}" | tr -d ,)
        if [ "$number" -ge 100 ] && [ "$number" != "$expected" ]; then
            fail "$file:$line" "\"$text\": $keyword_checker checks $expected ($constant)"
        fi
    done <<EOF
$found
EOF
done

# Every module's MIX starts at 0, as the README and the manual say.
mix_defaults=$(awk '/^[[:space:]]*PARAM \([a-z]+Mix,/ {
        entry = $0
        sub(/\).*/, "", entry)
        n = split(entry, fields, ",")
        value = fields[n]
        gsub(/[ f]/, "", value)
        id = fields[1]
        sub(/.*\(/, "", id)
        print id " " value
    }' "$parameter_table")
[ -n "$mix_defaults" ] || fail "$parameter_table" "no module's Mix found"
while read -r id value; do
    [ -n "$id" ] || continue
    case $value in
        0 | 0.0 | 0.) ;;
        *) fail "$parameter_table" "$id starts at $value, though the README and the manual say every MIX starts at 0" ;;
    esac
done <<EOF
$mix_defaults
EOF

# The factory preset table's head counts the presets that engage the limiter
# ("In the 30 presets that engage it") and those of them that lower their
# module's Output ("9 of them"), as the table has them.
preset_table=resources/factory_presets.txt
preset_counts=$(awk '
    function close_preset() {
        if (limited) { engaged++; if (lowered) lowering++ }
        limited = 0; lowered = 0
    }
    /^[0-9]+ / { close_preset(); next }
    /^    / {
        if ($0 ~ /limiterMix=[1-9]/) limited = 1
        line = $0
        while (match(line, /[a-z]+Output=-[0-9.]+/)) {
            if (substr(line, RSTART, 7) != "limiter") lowered = 1
            line = substr(line, RSTART + RLENGTH)
        }
    }
    END { close_preset(); print engaged + 0, lowering + 0 }' "$preset_table")
engaged=${preset_counts% *}
lowering=${preset_counts#* }
grep -q "^#.*$engaged presets that engage it" "$preset_table" \
    || fail "$preset_table" "its head does not say \"$engaged presets that engage it\" (the limiter), as the table has them"
grep -q "^#.* $lowering of them" "$preset_table" \
    || fail "$preset_table" "its head does not say \"$lowering of them\" lower their module's Output, as the table has them"

# The scripts the documents tell people to run must be runnable as written.
for script in scripts/*.sh; do
    [ -x "$script" ] || fail "$script" "not executable"
done

if [ "$failures" -gt 0 ]; then
    echo "check-docs: $failures problem(s)" >&2
    exit 1
fi
echo "check-docs: $# file(s), every link, anchor and path found"
