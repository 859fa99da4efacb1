# bash completion for knurl                                   -*- shell-script -*-
# Installed as share/bash-completion/completions/knurl; or source it from ~/.bashrc.

_knurl_values() {
    case $1 in
        --format | -f) COMPREPLY=($(compgen -W 'simple gcc json sarif github' -- "$2")) ;;
        --color) COMPREPLY=($(compgen -W 'auto always never' -- "$2")) ;;
        --fail-level) COMPREPLY=($(compgen -W 'convention error' -- "$2")) ;;
        --mod-path | -m) COMPREPLY=($(compgen -d -- "$2")) ;;
        --input | -i | --print-tree) _knurl_inputs "$2" ;;
        --jobs | -j) COMPREPLY=() ;;
        --select | --ignore | --explain)
            COMPREPLY=($(compgen -W "all lint metrics style $(knurl --explain 2>/dev/null |
                awk '$1 ~ /\// {print $1}')" -- "$2")) ;;
        --exclude) COMPREPLY=($(compgen -d -- "$2")) ;;
        *) COMPREPLY=($(compgen -f -- "$2")) ;;
    esac
}

# Inputs: directories and BlitzMax source files.
_knurl_inputs() {
    COMPREPLY=($(compgen -d -- "$1") $(compgen -f -X '!*.[bB][mM][xX]' -- "$1"))
}

_knurl() {
    local cur=${COMP_WORDS[COMP_CWORD]} prev=
    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}
    local valued='--input --output --format --config --mod-path --rules --fail-level --color
        --baseline --write-baseline --stdin --jobs --print-tree --select --ignore --exclude'
    local flags='--report-unused-directives --list-rules --fix --diff --lsp --nologo --show-time
        --silent --version --verbose-version --help --explain --statistics --no-default-excludes
        --verbose --unsafe-fixes --init'
    local IFS=$' \t\n'
    compopt -o filenames 2>/dev/null

    # bash splits "--format=js" into "--format" "=" "js".
    if [[ $cur == = ]] && ((COMP_CWORD > 1)); then
        _knurl_values "$prev" ""
        return
    fi
    if [[ $prev == = ]] && ((COMP_CWORD > 1)); then
        _knurl_values "${COMP_WORDS[COMP_CWORD - 2]}" "$cur"
        return
    fi
    if [[ $cur == --*=* ]]; then
        _knurl_values "${cur%%=*}" "${cur#*=}"
        return
    fi
    case $prev in
        -i | -o | -f | -c | -m | -j | --input | --output | --format | --config | --mod-path | \
            --rules | --fail-level | --color | --baseline | --write-baseline | --stdin | --jobs | \
            --select | --ignore | --exclude | --explain)
            _knurl_values "$prev" "$cur"
            return
            ;;
    esac
    if [[ $cur == -* ]]; then
        compopt +o filenames 2>/dev/null
        COMPREPLY=($(compgen -W "$flags" -- "$cur"))
        local option
        for option in $(compgen -W "$valued" -- "$cur"); do
            COMPREPLY+=("$option=")
        done
        [[ ${#COMPREPLY[@]} -eq 1 && ${COMPREPLY[0]} == *= ]] && compopt -o nospace 2>/dev/null
        [[ $cur != --* ]] && COMPREPLY+=($(compgen -W '-i -o -f -c -m -j -n -t -s -v -V' -- "$cur"))
        return
    fi
    _knurl_inputs "$cur"
}

complete -F _knurl knurl
