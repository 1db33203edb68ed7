# Sourced by the scripts that run sanitizer builds: what ASan, LSan and UBSan report and how,
# with the suppressions of this folder (third-party libraries only).
sanitizers_dir=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# new_delete_type_mismatch=0: the browser engine inside QtWebEngineCore frees objects through a
# sized delete of another size, a check that the file of suppressions cannot name. Our code is
# built by clang 14 without sized deallocation, so it never calls the delete this check
# watches and loses nothing by it.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:new_delete_type_mismatch=0:suppressions=$sanitizers_dir/asan.supp"
export LSAN_OPTIONS="suppressions=$sanitizers_dir/lsan.supp"
export UBSAN_OPTIONS="print_stacktrace=1"
# ThreadSanitizer (build-tsan): the first report ends the process with status 66, so the test
# fails. Reports also go to files under $PELIMOR_TSAN_REPORTS (tsan.<pid>) when that names a
# folder: a program a test started (the emulator, the upload program) fails the stage too.
export TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1:suppressions=$sanitizers_dir/tsan.supp${PELIMOR_TSAN_REPORTS:+:log_path=$PELIMOR_TSAN_REPORTS/tsan}"
