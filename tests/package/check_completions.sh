#!/usr/bin/env bash
# The shells' completions as each shell loads them: bash (complete -p), zsh (compinit in a clean
# ZDOTDIR) and fish (complete -C) offer the options, --until and its states.
#   check_completions.sh BASH_FILE ZSH_FILE FISH_FILE
set -euo pipefail
bash_file=$1 zsh_file=$2 fish_file=$3
fail() { echo "FAIL: $*" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

offered=$(bash --norc -c 'source "$1"
    complete -p dunmoral >/dev/null || exit 1
    COMP_WORDS=(dunmoral --until ""); COMP_CWORD=2; _dunmoral; echo "${COMPREPLY[*]}"
    COMP_WORDS=(dunmoral --un); COMP_CWORD=1; _dunmoral; echo "${COMPREPLY[*]}"' _ "$bash_file") ||
    fail "bash does not complete dunmoral"
[ "$offered" = "$(printf 'gone present active inactive\n--until')" ] ||
    fail "bash offers: $offered"

mkdir "$work/zsh" "$work/functions"
cp "$zsh_file" "$work/functions/"
offered=$(ZDOTDIR=$work/zsh zsh -f -c 'fpath=("$1" $fpath)
    autoload -Uz compinit && compinit -u -d "$2"
    print -r -- ${_comps[dunmoral]}
    autoload +X _dunmoral && functions _dunmoral' _ "$work/functions" "$work/zsh/dump") ||
    fail "zsh does not load the completion"
[ "$(head -n 1 <<<"$offered")" = _dunmoral ] || fail "zsh completes dunmoral with: $offered"
grep -qF -- "--until[the moment to wait for]:value:(gone present active inactive)" <<<"$offered" ||
    fail "zsh's completion lacks --until and its states: $offered"

offered=$(fish --no-config -c 'source $argv[1]; complete -C "dunmoral --until "' "$fish_file" |
    cut -f 1 | sort | tr '\n' ' ')
[ "$offered" = "active gone inactive present " ] || fail "fish offers: $offered"
fish --no-config -c 'source $argv[1]; complete -C "dunmoral --un"' "$fish_file" |
    grep -q "^--until" || fail "fish does not offer --until"
echo PASS
