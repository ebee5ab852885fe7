// A room using a global that a room on its own floor defines.
extern int modes_counter;

int frontend_reads_beside() { return modes_counter; }
