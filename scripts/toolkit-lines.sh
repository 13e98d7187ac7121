# Sourced by the scripts that run the terminal and judge its standard error.
# What the libraries under the terminal print only when it misuses them:
# GLib's log lines of any domain GTK, GDK or GLib use, at any level above
# debug and info, and pixman's invalid rectangles, which go straight to the
# standard error. Any such line is a fault.
# shellcheck disable=SC2034  # used by the script that sources this
toolkit_lines='\*\*\* BUG \*\*\*|pixman|(Gtk|Gdk|GdkPixbuf|GLib)(-[A-Za-z]+)*-(CRITICAL|WARNING|ERROR|Message)'
