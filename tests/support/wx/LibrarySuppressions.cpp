// What the sanitizers leave unreported in every program that starts wx on a
// display (the window tests and the benchmarks that draw): the libraries
// under wx, never our own code. Linked as an object, so that the sanitizers'
// runtime finds these without the program naming them.

// GTK, GLib, fontconfig and D-Bus keep caches for the life of the process and
// never free them; what the tests themselves leak is still reported.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\n"
         "leak:libdbus-1.so\n"
         "leak:libglib-2.0.so\n"
         "leak:libgobject-2.0.so\n"
         "leak:libgio-2.0.so\n"
         "leak:libgtk-3.so\n"
         "leak:libgdk-3.so\n"
         "leak:libpango-1.0.so\n"
         "leak:libpangoft2-1.0.so\n"
         "leak:libcairo.so\n"
         "leak:libharfbuzz.so\n"
         "leak:libatk-bridge-2.0.so\n";
}

// Under ThreadSanitizer: the threads GTK starts for itself (fonts, D-Bus)
// share the libraries' data under GLib's own locks, and the C library keeps
// its time zone under a lock of its own, neither of which the sanitizer can
// see; what the libraries do inside is not checked, our code still is.
extern "C" const char* __tsan_default_suppressions() {
  return "called_from_lib:libfontconfig.so.1\n"
         "called_from_lib:libpangoft2-1.0.so.0\n"
         "called_from_lib:libpango-1.0.so.0\n"
         "called_from_lib:libgio-2.0.so.0\n"
         "called_from_lib:libdbus-1.so.3\n"
         "called_from_lib:libglib-2.0.so.0\n"
         "race:tzset_internal\n";
}
