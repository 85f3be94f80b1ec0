// The calls of a run of another program, under the fault seam of
// stream_io.h: a temporary folder for its files, the run itself, and the
// removal of the folder. POSIX only, as tamarind-map, whose check runs an
// assembler on a copy of the listing.
#pragma once

// Makes a new folder from `pattern`, whose last six characters are XXXXXX
// and are changed in place; 0 on success.
int io_make_folder(char* pattern);
// Removes the files of a folder that holds no folder, and then the folder;
// 0 on success.
int io_remove_folder(const char* path);
// Whether the named file may be run as a program by this process; 0 when
// it may, -1 with errno (EACCES when it may not) otherwise.
int io_may_run(const char* program);
// Runs `program` with `argv` (argv[0] first, nullptr last), its input from
// /dev/null and both its output streams into the file `log`, and waits for
// it. 0 with its wait status in `status` when it ran, else the error of the
// start.
int io_run_program(const char* program, char* const* argv, const char* log, int& status);
