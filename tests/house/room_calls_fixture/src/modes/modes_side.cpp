// An upper room: it may call down into play.
int play_helper(int value);

int modes_counter = 0;

int modes_helper(int value) { return play_helper(value) + modes_counter; }
