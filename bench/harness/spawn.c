/* Runs one command and reports its wall time and peak memory:

       spawn DIR OUT PROGRAM [ARG...]

   runs PROGRAM in the folder DIR with standard output to the file OUT
   (created or truncated; standard error to /dev/null) and prints one line:
   the wall time in nanoseconds, the peak resident set in KiB (ru_maxrss of
   the child) and the exit status. The clock starts right before the child
   is created and stops when it has been reaped, so the figure leaves out
   this program's own start-up.

   The kernel counts into a child's ru_maxrss the resident set of the
   process it was created from, as that stood at exec; this program is
   linked statically and kept small so that its share stays far below the
   peak of any program measured (started straight from the Python harness,
   every child would show the harness's own fifteen megabytes or so). */
#define _GNU_SOURCE
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

extern char **environ;

int main(int argc, char **argv) {
    if (argc < 4) {
        fputs("usage: spawn DIR OUT PROGRAM [ARG...]\n", stderr);
        return 2;
    }
    if (chdir(argv[1]) != 0) {
        perror(argv[1]);
        return 2;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    struct timespec t0, t1;
    pid_t pid;
    clock_gettime(CLOCK_MONOTONIC, &t0);
    int err = posix_spawnp(&pid, argv[3], &actions, NULL, argv + 3, environ);
    if (err != 0) {
        fprintf(stderr, "spawn: %s: cannot start (error %d)\n", argv[3], err);
        return 2;
    }
    int status;
    struct rusage usage;
    if (wait4(pid, &status, 0, &usage) != pid) {
        perror("wait4");
        return 2;
    }
    clock_gettime(CLOCK_MONOTONIC, &t1);
    long long ns = (long long)(t1.tv_sec - t0.tv_sec) * 1000000000LL + (t1.tv_nsec - t0.tv_nsec);
    int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    printf("%lld %ld %d\n", ns, usage.ru_maxrss, code);
    return 0;
}
