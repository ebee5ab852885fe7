// The editor's set dialog: the stage saved into a stage set, a set's
// stages reordered or taken out, its title and description edited.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "stage/stage_set.h"

enum SetDialogFocus : int32_t {
    SET_DIALOG_SETS = 0,
    SET_DIALOG_STAGES = 1,
    SET_DIALOG_TITLE = 2,
    SET_DIALOG_DESCRIPTION = 3,
};

extern int32_t set_dialog_open;          // 1 while the dialog is shown
extern int32_t set_dialog_focus;         // SetDialogFocus
extern int32_t set_dialog_cursor;        // 0 NEW SET, then the sets from 1
extern int32_t set_dialog_stage_cursor;  // the stage chosen in the set
extern std::string set_dialog_text;      // the title or description being typed
extern std::string set_dialog_message;   // what the last change did
extern std::vector<StageSet> set_dialog_sets;  // the player's set folders

void open_set_dialog();
// One pass of the dialog: its keys, then its drawing over the editor.
void set_dialog_frame();
