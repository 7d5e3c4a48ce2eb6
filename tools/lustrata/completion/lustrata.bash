# Bash completion for lustrata.
_lustrata() {
    local cur prev words cword
    _init_completion 2>/dev/null || {
        cur=${COMP_WORDS[COMP_CWORD]}
        prev=${COMP_WORDS[COMP_CWORD-1]}
        cword=$COMP_CWORD
    }
    local commands="about settings looks render heightmap demo environment texture preset"
    if [ "$COMP_CWORD" -eq 1 ]; then
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi
    case $prev in
        --look)
            COMPREPLY=($(compgen -W "$(lustrata looks --json 2>/dev/null | sed -n 's/.*"name": "\([^"]*\)".*/\1/p')" -- "$cur"))
            return ;;
        --set)
            COMPREPLY=($(compgen -S = -W "$(lustrata settings --json 2>/dev/null | sed -n 's/^  {"name": "\([^"]*\)".*/\1/p')" -- "$cur"))
            compopt -o nospace 2>/dev/null
            return ;;
        --seed)
            COMPREPLY=($(compgen -W "clock" -- "$cur"))
            return ;;
        --output-dir|--pictures)
            COMPREPLY=($(compgen -d -- "$cur"))
            return ;;
    esac
    case ${COMP_WORDS[1]} in
        preset)
            if [ "$COMP_CWORD" -eq 2 ]; then
                COMPREPLY=($(compgen -W "show write" -- "$cur"))
                return
            fi ;;
    esac
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "--look --preset --pictures --set --set-raw --environment --texture --mask --rect
            --no-automask --seed --quiet --output-dir --name --jobs --normalize --json --from --size --help" -- "$cur"))
    else
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}
complete -F _lustrata lustrata
