#!/usr/bin/env bash
# Fails when code under src/ outside the OS door (src/kit/os) calls the
# operating system: looks at the symbols each built object of the rooms
# takes from outside (nm -u) for system calls, the environment, processes,
# signals, threads, file system metadata and file opening.
#   check_os_calls.sh BUILD_DIR [SRC_DIR]
# The objects and their sources come from BUILD_DIR/compile_commands.json.
# Plain C and C++ library use (memcpy, snprintf, fread/fwrite/fclose on a
# FILE* the door opened, std::mutex) is no OS call and passes.
set -euo pipefail
build=${1:?usage: check_os_calls.sh BUILD_DIR [SRC_DIR]}
src=$(cd "${2:-"$(dirname "$0")/../../src"}" && pwd -P)
commands="$build/compile_commands.json"
[ -f "$commands" ] || { echo "$commands: missing (configure with CMAKE_EXPORT_COMPILE_COMMANDS)" >&2; exit 2; }

# C symbols that are OS calls, as whole names.
os_functions=(
  # files and folders
  open open64 openat openat64 __open_2 __open64_2 __openat_2 creat creat64 fcntl fcntl64 ioctl
  read __read_chk write pread pwrite close lseek lseek64 dup dup2 dup3 pipe pipe2
  fopen fopen64 freopen freopen64 fdopen fileno fseeko fseeko64 ftello ftello64 tmpfile tmpfile64
  stat stat64 fstat fstat64 lstat lstat64 fstatat fstatat64 statx statfs statvfs
  __xstat __xstat64 __fxstat __fxstat64 __lxstat __lxstat64
  mkstemp mkstemp64 mkostemp mkstemps mkdtemp flock lockf fsync fdatasync
  rename renameat renameat2 unlink unlinkat remove rmdir mkdir mkdirat link symlink
  chmod fchmod chown fchown truncate ftruncate access faccessat euidaccess
  realpath __realpath_chk readlink readlinkat __readlink_chk
  opendir fdopendir readdir readdir64 readdir_r closedir scandir glob nftw ftw
  getcwd __getcwd_chk get_current_dir_name chdir fchdir
  # memory mappings
  mmap mmap64 munmap madvise posix_madvise mprotect mlock
  # the environment and the user
  getenv secure_getenv setenv unsetenv putenv clearenv environ
  getpwuid getpwnam getpwuid_r getuid geteuid getpid getppid sysconf isatty
  # processes
  posix_spawn posix_spawnp fork vfork execl execlp execle execv execvp execvpe system popen pclose
  wait waitpid wait3 wait4 kill dlopen dlsym
  # signals
  sigaction signal sigemptyset sigfillset sigaddset sigprocmask raise
  # threads and time
  pthread_create pthread_join pthread_detach pthread_kill pthread_sigmask pthread_self pthread_setname_np
  clock_gettime gettimeofday nanosleep usleep sleep
  # text compares from strings.h
  strcasecmp strncasecmp strcasecmp_l strncasecmp_l
)
# Name prefixes of families of OS calls.
os_prefixes='posix_spawn_|pthread_attr_'
# C++ library functions that reach the OS (demangled): starting a thread,
# std::filesystem, opening a file stream.
os_cpp='^std::thread::_M_start_thread|^std::filesystem::|^std::(__cxx11::)?basic_(i|o)?fstream<|^std::basic_filebuf<.*>::open\('

# Calls that are allowed in a named file, each with its reason; none today
# (a new call in a listed file still fails unless listed too):
#   "room/file.cpp symbol"
allowed=()

function_pattern="^($(IFS='|'; echo "${os_functions[*]}")|(${os_prefixes}).*)\$"

is_allowed() {  # FILE SYMBOL
  local entry
  for entry in "${allowed[@]}"; do
    [ "$1" = "${entry%% *}" ] && [[ "$2" == "${entry#* }"* ]] && return 0
  done
  return 1
}

status=0
checked=0
while IFS=$'\t' read -r directory file object; do
  case $file in
    "$src"/*) ;;
    *) continue ;;
  esac
  relative=${file#"$src"/}
  case $relative in kit/os/*) continue ;; esac  # the door itself
  case $object in
    /*) ;;
    *) object="$directory/$object" ;;
  esac
  if [ ! -f "$object" ]; then
    echo "src/$relative: no object at $object (build first)" >&2
    status=1
    continue
  fi
  checked=$((checked + 1))
  undefined=$(nm -u --format=posix "$object" | awk '{print $1}' | sed 's/@.*//' | sort -u)
  [ -z "$undefined" ] && continue
  while IFS=$'\t' read -r symbol name; do
    [[ "$symbol" =~ $function_pattern || "$name" =~ $os_cpp ]] || continue
    is_allowed "$relative" "$name" && continue
    echo "src/$relative: calls the operating system (${name%%(*}) outside the OS door (src/kit/os)" >&2
    status=1
  done < <(paste <(echo "$undefined") <(echo "$undefined" | c++filt))
done < <(jq -r '.[] | [.directory, .file, (.command | capture("(^| )-o (?<o>[^ ]+)").o)] | @tsv' "$commands")

if [ "$checked" -eq 0 ]; then
  echo "os calls: no object of src/ found in $commands" >&2
  exit 1
fi
[ "$status" -eq 0 ] && echo "os calls: none outside the OS door ($checked objects)"
exit "$status"
