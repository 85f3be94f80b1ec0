/* The floor of every job: a process that starts and exits, doing nothing. */
int main(void) { return 0; }
