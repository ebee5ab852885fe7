// The stage tool's `set` commands.
#pragma once

// Runs `vrexion-stage set check|pack|unpack ...`; returns the exit status,
// or -1 when the arguments name no set command (the caller shows usage).
int set_command(int argc, char** argv);
