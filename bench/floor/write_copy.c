/* The floor of a listing job: one process that writes a listing and a
   console text that already exist, doing no other work.

       write_copy SAVED_LISTING LISTING SAVED_CONSOLE

   copies SAVED_LISTING to LISTING (created or truncated) and SAVED_CONSOLE
   to standard output, through one 64 KiB buffer with read and write. Run on
   the listing and console of a tamarind run, it writes the same bytes to the
   same places as that run, so its time is what writing them costs at the
   least. */
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

static char buffer[65536];

static int copy(int from, int to) {
    for (;;) {
        ssize_t got = read(from, buffer, sizeof buffer);
        if (got == 0) return 0;
        if (got < 0) return -1;
        for (ssize_t done = 0; done < got;) {
            ssize_t put = write(to, buffer + done, (size_t)(got - done));
            if (put < 0) return -1;
            done += put;
        }
    }
}

int main(int argc, char **argv) {
    if (argc != 4) {
        fputs("usage: write_copy SAVED_LISTING LISTING SAVED_CONSOLE\n", stderr);
        return 2;
    }
    int saved_listing = open(argv[1], O_RDONLY);
    int listing = open(argv[2], O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int saved_console = open(argv[3], O_RDONLY);
    if (saved_listing < 0 || listing < 0 || saved_console < 0) {
        perror("write_copy: open");
        return 1;
    }
    if (copy(saved_listing, listing) != 0 || close(listing) != 0 || copy(saved_console, 1) != 0) {
        perror("write_copy");
        return 1;
    }
    return 0;
}
