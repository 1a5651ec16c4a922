# Sourced by the comparison scripts: checks <revision> out in a worktree of its
# own at <folder> (made on first use, moved to the revision after) and sets
# old_commit to the commit it names.
#   check_out_old_revision <revision> <folder>
check_out_old_revision() {
    old_commit=$(git rev-parse --verify "$1^{commit}")
    if [ -d "$2" ]; then
        git -C "$2" checkout --quiet --detach "$old_commit"
    else
        git worktree add --quiet --detach "$2" "$old_commit"
    fi
}
