# Read by ctest before it runs the tests of a sanitized build: every test, and
# every program a test starts, stops at the first report with a stack trace.
# Leak checking is on.  Nothing is suppressed: no report from Qt, fontconfig,
# libxkbcommon or CUPS shows up with these options on X11.  (On Wayland the
# program looks for leaks just before it ends, without Qt's teardown;
# tests/ui/wayland.py suppresses the part of fontconfig's configuration that
# looks lost then.)  (strict_string_checks
# stays off: libxkbcommon-x11 passes X protocol strings, which have no NUL,
# to strndup with their length, and the strict check would read past them.)
set(ENV{ASAN_OPTIONS} "detect_leaks=1:halt_on_error=1:detect_stack_use_after_return=1")
set(ENV{UBSAN_OPTIONS} "print_stacktrace=1:halt_on_error=1")
