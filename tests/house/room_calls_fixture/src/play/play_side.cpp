// A lower room calling a function that the room above it defines.
int modes_helper(int value);

int play_helper(int value) { return value * 2; }

int play_calls_up(int value) { return modes_helper(value); }
