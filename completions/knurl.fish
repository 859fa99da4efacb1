# fish completion for knurl. Installed into fish's vendor_completions.d (as knurl.fish).

# The token being completed, without an "--option=" in front of it.
function __knurl_token
    string replace -r -- '^--[^=]*=' '' (commandline -ct)
end

# Inputs: directories and BlitzMax source files.
function __knurl_inputs
    set -l token (__knurl_token)
    __fish_complete_directories "$token" ''
    for file in $token*
        string match -qi -- '*.bmx' $file; and test -f $file; and echo $file
    end
end

# Rule names, their categories and all, from knurl itself.
function __knurl_rules
    echo all; echo lint; echo metrics; echo style
    knurl --explain 2>/dev/null | string match -r -- '^\S+/\S+'
end

complete -c knurl -f -a '(__knurl_inputs)'

complete -c knurl -s i -l input -r -f -a '(__knurl_inputs)' -d 'The file, directory or module to inspect'
complete -c knurl -s o -l output -r -F -d 'Write the report to a file'
complete -c knurl -s f -l format -x -a 'simple gcc json sarif github' -d 'The reporter'
complete -c knurl -s c -l config -r -F -d 'The application configuration file'
complete -c knurl -s m -l mod-path -x -a '(__fish_complete_directories (__knurl_token) "")' -d 'The BlitzMax module directory'
complete -c knurl -l rules -r -F -d 'The rules file'
complete -c knurl -l fail-level -x -a 'convention error' -d 'The lowest severity that fails the run'
complete -c knurl -l color -x -a 'auto always never' -d 'When to colour the listing'
complete -c knurl -l baseline -r -F -d 'Leave out the offenses recorded in a baseline'
complete -c knurl -l write-baseline -r -F -d 'Write the offenses found as a baseline'
complete -c knurl -l report-unused-directives -d 'Report suppression comments that suppress nothing'
complete -c knurl -l list-rules -d 'Print the rules and exit'
complete -c knurl -l explain -f -a '(__knurl_rules)' -d 'Print what a rule finds, its parameters and fix, or list the rules'
complete -c knurl -l select -x -a '(__knurl_rules)' -d 'Run only these rules, categories or all'
complete -c knurl -l ignore -x -a '(__knurl_rules)' -d 'Leave out these rules, categories or all'
complete -c knurl -l statistics -d 'Print one line per rule with its count instead of the offenses'
complete -c knurl -l exclude -r -F -d 'Leave out of directory scans the files matching a pattern'
complete -c knurl -l no-default-excludes -d 'Inspect also tests, test, examples and Copy of files'
complete -c knurl -l verbose -d 'Say how many files each exclude pattern left out'
complete -c knurl -l unsafe-fixes -d 'With --fix or --diff, make the unsafe fixes (renames) too'
complete -c knurl -l init -d 'Write a knurl_rules.ini for the tree as it is and exit'
complete -c knurl -l print-tree -r -F -d 'Print the syntax tree of a file and exit'
complete -c knurl -l fix -d 'Apply the safe fixes in place'
complete -c knurl -l diff -d 'Print the fixes as a unified diff'
complete -c knurl -l stdin -r -F -d 'Read the source from standard input, reported as this path'
complete -c knurl -s j -l jobs -x -d 'Inspect up to N files at a time'
complete -c knurl -l lsp -d 'Run as a language server'
complete -c knurl -s n -l nologo -d 'Do not print the header'
complete -c knurl -s t -l show-time -d 'Print the total time at the end'
complete -c knurl -s s -l silent -d 'Print nothing; the exit status tells the result'
complete -c knurl -s v -l version -d 'Print the version and exit'
complete -c knurl -s V -l verbose-version -d 'Print the version with its release date and exit'
complete -c knurl -l help -d 'Print the options and exit'
