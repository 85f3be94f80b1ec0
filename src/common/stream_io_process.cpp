// The seam's calls for a run of another program (stream_io_process.h).

#include "stream_io_process.h"

#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "stream_io.h"

extern char** environ;

int io_make_folder(char* pattern) {
    if (io_fault_due()) return -1;
    return ::mkdtemp(pattern) != nullptr ? 0 : -1;
}

int io_remove_folder(const char* path) {
    if (io_fault_due()) return -1;
    // Every step counts: a listing of the folder that stops on an error (not
    // at its end), or a close that fails, fails the removal even when the
    // folder is gone, so that the run never ends as if all had gone well.
    int result = 0;
    int error = 0;
    if (DIR* d = ::opendir(path)) {
        for (;;) {
            errno = 0;
            dirent* entry = ::readdir(d);
            if (entry == nullptr) {
                if (errno != 0) {
                    result = -1;
                    error = errno;
                }
                break;
            }
            if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
            if (::unlink((std::string(path) + "/" + entry->d_name).c_str()) != 0) {
                result = -1;
                error = errno;
            }
        }
        if (::closedir(d) != 0) {
            result = -1;
            error = errno;
        }
    }
    if (::rmdir(path) != 0) return -1;
    if (result != 0) errno = error;
    return result;
}

int io_may_run(const char* program) {
    if (io_fault_due()) return -1;
    return ::access(program, X_OK);
}

int io_run_program(const char* program, char* const* argv, const char* log, int& status) {
    if (io_fault_due()) return EIO;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    int spawned = ::posix_spawn(&pid, program, &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return spawned;
    status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return 0;
}
