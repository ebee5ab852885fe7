// The stage-file dialogs: save the stage record, open a stage file into it,
// or import a 24 x 21 picture as a stage of colour blocks.
#include <cstdio>
#include <cstring>

#include <string>

#include "core/failure_notice.h"
#include "core/game_mode.h"
#include "core/game_places.h"
#include "core/shared_state.h"
#include "kit/kit.h"
#include "stage/stage_record.h"

namespace {

constexpr KitFileFilter kSaveFilters[] = {
    {"Vrexionファイル {*.vrex}", "*.vrex"},
};
constexpr KitFileFilter kOpenFilters[] = {
    {"Vrexionファイル {*.vrex}", "*.vrex"},
    {"すべてのファイル {*.*}", "*.*"},
};
constexpr KitFileFilter kPictureFilters[] = {
    {"画像ファイル {*.png,*jpg}", "*.png;*.jpg"},
    {"すべてのファイル {*.*}", "*.*"},
};

void set_default_extension(const char* extension) {
    std::strncpy(file_dialog_settings.default_extension, extension,
                 sizeof file_dialog_settings.default_extension - 1);
    file_dialog_settings.default_extension[sizeof file_dialog_settings.default_extension - 1] = '\0';
}

// Runs one dialog on the shared settings; the current directory is set back
// to the start-up directory whatever the outcome, since every relative path
// of the program depends on it.
// Until a path has been chosen, an installed game's dialogs open in the
// player's stage folder.
bool run_dialog(int kind, const KitFileFilter* filters, int count, const char* title) {
    std::string start_folder = file_dialog_settings.file_name[0] ? "" : first_stage_dialog_folder();
    int chosen = kit_file_dialog(kind, filters, count,
                                 file_dialog_settings.default_extension,
                                 file_dialog_settings.file_name,
                                 int(sizeof file_dialog_settings.file_name), title, start_folder.c_str());
    kit_set_current_dir(startup_directory);
    return chosen == 1;
}

bool open_stage() {
    bool read = read_stage_file(file_dialog_settings.file_name);
    if (!read) enter_error_screen(MODE_EDITOR_ERROR, file_dialog_settings.file_name, stage_file_error);
    // Built-in stages are not opened for editing, also when the record
    // still holds one from before a failed open.
    if (stage_record.stage_kind == kBuiltinStageKind) {
        enter_error_screen(MODE_DATA_ERROR, file_dialog_settings.file_name, "a built-in stage, not a player's stage file");
        return false;
    }
    return read;
}

bool import_picture() {
    int picture = kit_load_pixel_image(file_dialog_settings.file_name);
    int width = 0, height = 0;
    if (picture == -1 || kit_pixel_image_size(picture, &width, &height) != 0) {
        kit_free_pixel_image(picture);
        enter_error_screen(MODE_EDITOR_ERROR, file_dialog_settings.file_name, "not a PNG or JPEG picture that can be read");
        return false;
    }
    if (width != kGridColumns || height != kGridRows) {
        kit_free_pixel_image(picture);
        char reason[80];
        std::snprintf(reason, sizeof reason, "%d x %d pixels, the picture must be %d x %d", width, height,
                      kGridColumns, kGridRows);
        enter_error_screen(MODE_EDITOR_ERROR, file_dialog_settings.file_name, reason);
        return false;
    }
    for (int column = 0; column < kGridColumns; ++column) {
        for (int row = 0; row < kGridRows; ++row) {
            int red = 0, green = 0, blue = 0, alpha = 0;
            kit_read_pixel(picture, column, row, &red, &green, &blue, &alpha);
            // Every pixel becomes a colour block, transparent ones too.
            int cell = cell_index(column, row);
            stage_record.cell_colours[cell][0] = uint32_t(red);
            stage_record.cell_colours[cell][1] = uint32_t(green);
            stage_record.cell_colours[cell][2] = uint32_t(blue);
            stage_record.cell_grid[cell] = 67;
        }
    }
    kit_free_pixel_image(picture);
    return true;
}

}  // namespace

int stage_file_dialogs(int operation) {
    fill_file_dialog_settings("vrex");
    switch (operation) {
    case STAGE_DIALOG_SAVE:
        set_default_extension("vrex");
        if (!run_dialog(KIT_DIALOG_SAVE, kSaveFilters, 1, "Save stage")) return STAGE_DIALOG_CANCELLED;
        return write_stage_file(file_dialog_settings.file_name) ? STAGE_DIALOG_DONE : STAGE_DIALOG_FAILED;
    case STAGE_DIALOG_OPEN:
        set_default_extension("vrex");
        if (!run_dialog(KIT_DIALOG_OPEN, kOpenFilters, 2, "Open stage")) return STAGE_DIALOG_CANCELLED;
        return open_stage() ? STAGE_DIALOG_DONE : STAGE_DIALOG_FAILED;
    case STAGE_DIALOG_IMPORT:
        // Keeps whichever default extension the previous dialog left.
        if (!run_dialog(KIT_DIALOG_OPEN, kPictureFilters, 2, "Import picture")) return STAGE_DIALOG_CANCELLED;
        return import_picture() ? STAGE_DIALOG_DONE : STAGE_DIALOG_FAILED;
    default:
        return STAGE_DIALOG_CANCELLED;
    }
}
