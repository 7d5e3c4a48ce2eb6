# Bash completion for lustrata. The commands and each command's options come
# from the program's own help, so that they follow the option table.
_lustrata_options() {  # COMMAND [SUBCOMMAND]
    "${LUSTRATA_PROGRAM:-lustrata}" "$@" --help 2>/dev/null |
        sed -n 's/^  \(-[A-Za-z0-9],\)\{0,1\}\(--[A-Za-z][A-Za-z-]*\).*/\2/p'
}

_lustrata() {
    local cur prev cword
    local program=${LUSTRATA_PROGRAM:-lustrata}
    cur=${COMP_WORDS[COMP_CWORD]}
    prev=${COMP_WORDS[COMP_CWORD-1]}
    cword=$COMP_CWORD
    if [ "$cword" -eq 1 ]; then
        local commands
        commands=$("$program" --help 2>/dev/null | sed -n '/^Subcommands:/,$s/^  \([a-z][a-z]*\) .*/\1/p')
        COMPREPLY=($(compgen -W "$commands --help --version" -- "$cur"))
        return
    fi
    case $prev in
        --look)
            COMPREPLY=($(compgen -W "$("$program" looks --json 2>/dev/null | sed -n 's/.*"name": "\([^"]*\)".*/\1/p')" -- "$cur"))
            return ;;
        --set)
            COMPREPLY=($(compgen -S = -W "$("$program" settings --json 2>/dev/null | sed -n 's/^  {"name": "\([^"]*\)".*/\1/p')" -- "$cur"))
            compopt -o nospace 2>/dev/null
            return ;;
        --seed)
            COMPREPLY=($(compgen -W "clock" -- "$cur"))
            return ;;
        --format)
            COMPREPLY=($(compgen -W "png jpeg tiff webp bmp tga" -- "$cur"))
            return ;;
        --background)
            COMPREPLY=($(compgen -W "white black" -- "$cur"))
            return ;;
        --mask)
            COMPREPLY=($(compgen -W "alpha none" -- "$cur") $(compgen -f -- "$cur"))
            return ;;
        --quality|--compression|--jobs|--size|--rect|--name|--set-raw)
            return ;;
        --inputs-from)
            COMPREPLY=($(compgen -W "-" -- "$cur") $(compgen -f -- "$cur"))
            return ;;
        --output-dir|--pictures)
            COMPREPLY=($(compgen -d -- "$cur"))
            return ;;
    esac
    local command=(${COMP_WORDS[1]})
    if [ "${COMP_WORDS[1]}" = preset ]; then
        if [ "$cword" -eq 2 ]; then
            COMPREPLY=($(compgen -W "show write" -- "$cur"))
            return
        fi
        command+=(${COMP_WORDS[2]})
    fi
    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$(_lustrata_options "${command[@]}")" -- "$cur"))
    else
        COMPREPLY=($(compgen -f -- "$cur"))
    fi
}
complete -F _lustrata lustrata
