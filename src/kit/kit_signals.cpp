// SIGINT and SIGTERM: the first one asks the program to end as the window's
// close box does (the message pump reports it, the program shuts down and
// cleans up); a second one ends it at once, for a program stuck elsewhere.
// The handlers are the OS door's.
#include "kit/kit.h"
#include "kit/os/os.h"

void kit_watch_stop_signals() { os_watch_stop_signals(); }

int kit_stop_signal() { return os_stop_signal(); }
