// What the browser's OS door offers the kit beyond os.h: the browser has
// no threads, so the background jobs run in slices of a pass; files saved
// through the save dialog leave as downloads; the player's folder lives in
// the browser's storage and is written through after every saved file.
#pragma once

#include <cstdint>

// Runs queued background jobs, one step at a time, until `budget_ms` has
// gone by (at least one step when any is queued). Returns how many jobs are
// still queued.
int os_web_run_background_jobs(double budget_ms);

// Hands the files the save dialog named, once written, to the browser as
// downloads (and removes them from the in-memory folder).
void os_web_deliver_downloads();

// Writes the in-memory file system back to the browser's storage and waits
// for the answer; false when the storage refused. True at once where no
// storage is mounted (the stage tool under node).
bool os_web_sync_storage();

// Shows a frame of `width` x `height` pixels (0xAARRGGBB, rows packed) on
// the page's canvas, whose own size it keeps at the frame's; the page
// stretches it, with sharp pixels (nearest) or smoothed.
void os_web_show_frame(const uint32_t* argb, int width, int height, bool sharp);

// The canvas's size on the display, in device pixels.
void os_web_canvas_shown_size(int* width, int* height);
