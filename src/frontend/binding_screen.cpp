// The settings screen's page of key bindings: per context (play, menus,
// editor) every game key with the keys and pad buttons that press it.
// Choose a row and press the new key or button; a source that presses two
// game keys of one context is marked as a clash; the defaults come back
// per context. Kept in settings.ini's [keys.*] sections at once.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "core/assets.h"
#include "core/input_bindings.h"
#include "core/settings.h"
#include "frontend/frontend_screens.h"
#include "frontend/frontend_state.h"
#include "frontend/settings_draw.h"
#include "frontend/settings_pages.h"

int32_t binding_context = CONTEXT_PLAY;
int32_t binding_cursor = 0;
int32_t binding_wait = 0;

namespace {

constexpr int kFirstRowY = 118, kRowHeight = 20;
constexpr int kPanelX1 = 112, kPanelX2 = 912;
constexpr int kSourcesX = 320;

// Rows: the game keys, then restoring the context's defaults, then back.
int row_count() { return bindable_game_key_count() + 2; }
int restore_row() { return bindable_game_key_count(); }
int back_row() { return bindable_game_key_count() + 1; }

// The raw keys a binding may not take: the system's own keys (they would
// act as the system's as well) and keys without a name.
bool bindable_keyboard_key(int code) {
    static const int kRefused[] = {KEY_ESCAPE, KEY_F5, KEY_F7, KEY_F8, KEY_F9, KEY_F10, KEY_F11};
    for (int refused : kRefused)
        if (code == refused) return false;
    return !kit_key_name(code).empty();
}

KeySources sources_of_row(int row) {
    return sources_of_game_key(game_settings.key_bindings, binding_context, bindable_game_key(row));
}

bool shares_a_source(const KeySources& a, const KeySources& b) {
    if (a.pad_buttons & b.pad_buttons) return true;
    for (int i = 0; i < a.key_count; ++i)
        for (int j = 0; j < b.key_count; ++j)
            if (a.keys[i] == b.keys[j]) return true;
    return false;
}

constexpr int kMaxRows = 40;

// Whether a row's sources also press another game key of the context.
void find_clashes(const KeySources* sources, int count, bool* clash) {
    for (int row = 0; row < count; ++row) {
        clash[row] = false;
        for (int other = 0; other < count && !clash[row]; ++other)
            clash[row] = other != row && shares_a_source(sources[row], sources[other]);
    }
}

void keep_bindings() {
    apply_input_bindings(game_settings.key_bindings);
    save_settings();
}

// The context's own line for the game key, made when there is none.
KeyBinding& own_binding(int game_key) {
    for (KeyBinding& binding : game_settings.key_bindings)
        if (binding.game_key == game_key && binding.context == binding_context) return binding;
    game_settings.key_bindings.push_back(KeyBinding{game_key, {}, {}, binding_context});
    return game_settings.key_bindings.back();
}

void bind_keyboard_key(int game_key, int code) {
    KeyBinding& binding = own_binding(game_key);
    binding.keyboard_keys.assign(1, code);
    keep_bindings();
}

void bind_pad_button(int game_key, int button) {
    KeyBinding& binding = own_binding(game_key);
    binding.pad_buttons.assign(1, button);
    keep_bindings();
}

// The context's lines go; the shared [keys] lines stay for the other
// context they served, as lines of its own.
void restore_defaults() {
    std::vector<KeyBinding> kept;
    for (const KeyBinding& binding : game_settings.key_bindings) {
        if (binding.context == binding_context) continue;
        if (binding.context == kContextPlayAndMenus && binding_context != CONTEXT_EDITOR) {
            KeyBinding other = binding;
            other.context = binding_context == CONTEXT_PLAY ? CONTEXT_MENUS : CONTEXT_PLAY;
            bool overridden = false;
            for (const KeyBinding& own : game_settings.key_bindings)
                overridden = overridden || (own.game_key == other.game_key && own.context == other.context);
            if (!overridden) kept.push_back(other);
            continue;
        }
        kept.push_back(binding);
    }
    game_settings.key_bindings = kept;
    keep_bindings();
}

// The first raw key or pad button down once all were let go.
void wait_for_new_source() {
    char keys[256];
    uint32_t pads = 0;
    kit_read_raw_devices(keys, &pads);
    bool any = pads != 0;
    for (int code = 1; code < 256 && !any; ++code) any = keys[code] != 0;
    if (binding_wait == 1) {
        if (!any) binding_wait = 2;
        return;
    }
    const int game_key = bindable_game_key(binding_cursor);
    for (int button = 0; button < KIT_PAD_BUTTON_COUNT; ++button)
        if (pads & (1u << button)) {
            bind_pad_button(game_key, button);
            binding_wait = 0;
            return;
        }
    for (int code = 1; code < 256; ++code)
        if (keys[code] && bindable_keyboard_key(code)) {
            bind_keyboard_key(game_key, code);
            binding_wait = 0;
            return;
        }
}

// The sources as "Z, Left Ctrl, Pad A" into `text` (cut to its size),
// built in place: this runs every pass.
void sources_text(const KeySources& sources, char* text, size_t size) {
    size_t used = 0;
    text[0] = '\0';
    auto add = [&](const std::string& name) {
        if (used + 1 >= size) return;
        const int wrote = std::snprintf(text + used, size - used, "%s%s", used ? ", " : "", name.c_str());
        used = wrote < 0 ? used : std::min(size - 1, used + size_t(wrote));
    };
    for (int i = 0; i < sources.key_count; ++i) add(key_source_name(sources.keys[i]));
    for (int button = 0; button < KIT_PAD_BUTTON_COUNT; ++button)
        if (sources.pad_buttons & (1u << button)) add(pad_source_name(button));
    if (used == 0) std::snprintf(text, size, "(nothing)");
}

void draw_page() {
    kit_draw_image(0, 0, img_back[1], 0);
    draw_settings_panel(kPanelX1, 40, kPanelX2, 740);
    kit_draw_text(kPanelX1 + 24, 56, settings_gold(), "KEYS AND BUTTONS");
    for (int context = 0; context < CONTEXT_COUNT; ++context) {
        const bool shown = context == binding_context;
        const int x = kPanelX1 + 320 + context * 140;
        if (shown) kit_draw_box(x - 8, 52, x + 100, 76, settings_gold(), 0);
        kit_draw_text(x, 56, shown ? settings_gold() : settings_dim(), "%s",
                      context == CONTEXT_PLAY ? "PLAY" : context == CONTEXT_MENUS ? "MENUS" : "EDITOR");
    }
    KeySources sources[kMaxRows];
    bool clash[kMaxRows];
    const int keys = bindable_game_key_count() < kMaxRows ? bindable_game_key_count() : kMaxRows;
    for (int row = 0; row < keys; ++row) sources[row] = sources_of_row(row);
    find_clashes(sources, keys, clash);
    for (int row = 0; row < row_count(); ++row) {
        const int y = kFirstRowY + row * kRowHeight;
        const bool selected = row == binding_cursor;
        if (selected) {
            blend_alpha(90);
            kit_draw_box(kPanelX1 + 12, y - 2, kPanelX2 - 12, y + 18, settings_gold(), 1);
            blend_none();
        }
        const uint32_t colour = selected ? settings_gold() : settings_ink();
        if (row == restore_row()) {
            kit_draw_text(kPanelX1 + 24, y, colour, "RESTORE THE DEFAULTS OF THIS CONTEXT");
            continue;
        }
        if (row == back_row()) {
            kit_draw_text(kPanelX1 + 24, y, colour, "BACK");
            continue;
        }
        kit_draw_text(kPanelX1 + 24, y, colour, "%s", game_key_name(bindable_game_key(row)));
        if (selected && binding_wait != 0) {
            kit_draw_text(kSourcesX, y, settings_gold(), "PRESS THE NEW KEY OR BUTTON...");
            continue;
        }
        if (row >= keys) continue;
        char text[160];
        sources_text(sources[row], text, sizeof text);
        kit_draw_text(kSourcesX, y, clash[row] ? settings_alarm() : colour, "%s", text);
        if (clash[row]) kit_draw_text(kPanelX2 - 72, y, settings_alarm(), "CLASH");
    }
    kit_draw_text(kPanelX1 + 24, 712, settings_dim(), "LEFT/RIGHT context  RETURN/Z new key  X back");
}

void decide_row() {
    if (binding_cursor == back_row()) {
        settings_page = SETTINGS_PAGE_ROWS;
    } else if (binding_cursor == restore_row()) {
        restore_defaults();
    } else {
        binding_wait = 1;
    }
}

void mouse_page() {
    if (!settings_mouse_clicked()) return;
    int x = 0, y = 0;
    kit_mouse_position(&x, &y);
    if (y >= 52 && y < 76) {
        for (int context = 0; context < CONTEXT_COUNT; ++context) {
            const int left = kPanelX1 + 312 + context * 140;
            if (x >= left && x < left + 108) binding_context = context;
        }
        return;
    }
    const int row = (y - kFirstRowY + 2) / kRowHeight;
    if (x < kPanelX1 || x >= kPanelX2 || y < kFirstRowY - 2 || row < 0 || row >= row_count()) return;
    binding_cursor = row;
    decide_row();
}

}  // namespace

void open_binding_page() {
    settings_page = SETTINGS_PAGE_BINDINGS;
    binding_cursor = 0;
    binding_wait = 0;
}

void binding_page() {
    if (binding_cursor < 0 || binding_cursor >= row_count()) binding_cursor = 0;
    if (binding_context < 0 || binding_context >= CONTEXT_COUNT) binding_context = CONTEXT_PLAY;
    if (binding_wait != 0) {
        draw_page();
        wait_for_new_source();
        return;
    }
    draw_page();
    if (key_pressed(KEY_UP) && binding_cursor > 0) --binding_cursor;
    if (key_pressed(KEY_DOWN) && binding_cursor < row_count() - 1) ++binding_cursor;
    if (key_pressed(KEY_LEFT)) binding_context = (binding_context + CONTEXT_COUNT - 1) % CONTEXT_COUNT;
    else if (key_pressed(KEY_RIGHT)) binding_context = (binding_context + 1) % CONTEXT_COUNT;
    else if (decide_pressed()) decide_row();
    else if (key_pressed(KEY_X)) settings_page = SETTINGS_PAGE_ROWS;
    else mouse_page();
}
