# Sourced by the scripts that run the terminal and judge its standard error.
# shellcheck shell=bash
# What the libraries under the terminal print only when it misuses them, as
# scripts/toolkit-lines.txt lists it (the window tests read the same list):
#   toolkit_lines          an extended regular expression (grep -E) for them
#   toolkit_machine_lines  one for the lines the machine alone causes, which
#                          are no fault even where toolkit_lines matches
#   toolkit_faults FILE... prints the lines of the files that are faults
# shellcheck disable=SC2034  # used by the script that sources this

toolkit_lines_file="$(dirname "${BASH_SOURCE[0]}")/toolkit-lines.txt"

# The texts of one kind of entry, each made literal, joined by '|'.
toolkit_entries() {
  sed -n "s/^$1 //p" "$toolkit_lines_file" | sed 's/[][\\.*^$+?(){}|]/\\&/g' | paste -sd '|' -
}

toolkit_lines="$(toolkit_entries marker)|($(toolkit_entries domain))(-[A-Za-z]+)*-($(toolkit_entries level))"
toolkit_machine_lines="$(toolkit_entries machine)"

toolkit_faults() {
  grep -ahE "$toolkit_lines" "$@" | grep -vE "${toolkit_machine_lines:-^\$^}"
}
