// The per-context key tables and the mapper the kit calls at every take.
#include "core/input_bindings.h"

#include <cstring>

#include "core/game_mode.h"
#include "kit/kit.h"

namespace {

// A binding's keyboard keys beyond the eighth are dropped.
constexpr int kMaxKeys = 8;

// Per context and game key: the keyboard keys that press it when it is
// bound, and the pad buttons that press it.
struct ContextTable {
    // A count of 0 means the game key is not remapped from the keyboard.
    uint8_t keyboard_count[256];
    uint8_t keyboard[256][kMaxKeys];
    // Bit b set means pad button b presses this game key.
    uint32_t pad_mask[256];
    // The game keys with a keyboard binding, and those a pad button
    // presses, so that a pass looks at these alone.
    uint8_t bound_list[256];
    int bound_count;
    uint8_t pad_list[256];
    int pad_count;
};
// One table per context, rebuilt as a whole by apply_input_bindings.
ContextTable tables[CONTEXT_COUNT];

bool applies_to(const KeyBinding& binding, int context) {
    // Shared lines cover play and menus but never the editor.
    return binding.context == context || (binding.context == kContextPlayAndMenus && context != CONTEXT_EDITOR);
}

uint32_t default_pad_mask(int game_key) {
    uint32_t mask = 0;
    for (int button = 0; button < KIT_PAD_BUTTON_COUNT; ++button)
        if (kit_pad_default_key(button) == game_key) mask |= 1u << button;
    return mask;
}

// Starts from a copy of the raw keys, so keys that are not remapped pass through. A remapped game
// key becomes the OR of its listed keys, so its own raw key counts only if listed. Pad buttons can
// only set keys, never clear them.
void map_devices(const char raw_keys[256], uint32_t pad_buttons, char game_keys[256]) {
    const int context = input_context_of_mode(game_mode);
    const ContextTable& table = tables[context];
    std::memcpy(game_keys, raw_keys, 256);
    for (int i = 0; i < table.bound_count; ++i) {
        const int game_key = table.bound_list[i];
        char down = 0;
        for (int k = 0; k < table.keyboard_count[game_key]; ++k) down |= raw_keys[table.keyboard[game_key][k]];
        game_keys[game_key] = down;
    }
    if (pad_buttons == 0) return;
    for (int i = 0; i < table.pad_count; ++i) {
        const int game_key = table.pad_list[i];
        if (pad_buttons & table.pad_mask[game_key]) game_keys[game_key] = 1;
    }
}

}  // namespace

int input_context_of_mode(int mode) {
    switch (mode) {
        case MODE_PLAY:
        case MODE_TARGET_GAME: return CONTEXT_PLAY;
        case MODE_EDITOR:
        case MODE_EDITOR_ERROR: return CONTEXT_EDITOR;
        default: return CONTEXT_MENUS;
    }
}

const char* input_context_name(int context) {
    static const char* const kNames[CONTEXT_COUNT] = {"play", "menus", "editor"};
    return context >= 0 && context < CONTEXT_COUNT ? kNames[context] : "";
}

KeySources sources_of_game_key(const std::vector<KeyBinding>& bindings, int context, int game_key) {
    // The default is the game key's own keyboard key plus the kit's default pad buttons.
    KeySources sources{{game_key}, 1, default_pad_mask(game_key)};
    // The shared section first, then the context's own lines over it.
    for (int pass = 0; pass < 2; ++pass)
        for (const KeyBinding& binding : bindings) {
            if (binding.game_key != game_key || !applies_to(binding, context)) continue;
            // Pass 0 takes the shared lines and pass 1 the context's own, so a matching line
            // replaces the keys set before it. A line with an empty keyboard or pad list leaves
            // that part as it was.
            if ((pass == 0) != (binding.context == kContextPlayAndMenus)) continue;
            if (!binding.keyboard_keys.empty()) {
                sources.key_count = 0;
                for (int key : binding.keyboard_keys)
                    if (key > 0 && key < 256 && sources.key_count < kMaxKeys) sources.keys[sources.key_count++] = key;
            }
            if (!binding.pad_buttons.empty()) {
                sources.pad_buttons = 0;
                for (int button : binding.pad_buttons)
                    if (button >= 0 && button < KIT_PAD_BUTTON_COUNT) sources.pad_buttons |= 1u << button;
            }
        }
    return sources;
}

void apply_input_bindings(const std::vector<KeyBinding>& bindings) {
    for (int context = 0; context < CONTEXT_COUNT; ++context) {
        ContextTable& table = tables[context];
        table.bound_count = 0;
        table.pad_count = 0;
        for (int game_key = 0; game_key < 256; ++game_key) {
            const KeySources sources = sources_of_game_key(bindings, context, game_key);
            // A game key pressed only by its own key needs no entry, since the copy in map_devices
            // already carries it. For example, game key 30 bound to key 30 alone is skipped.
            const bool own_key_only = sources.key_count == 1 && sources.keys[0] == game_key;
            table.keyboard_count[game_key] = 0;
            if (!own_key_only) {
                for (int k = 0; k < sources.key_count; ++k)
                    table.keyboard[game_key][table.keyboard_count[game_key]++] = uint8_t(sources.keys[k]);
                table.bound_list[table.bound_count++] = uint8_t(game_key);
            }
            table.pad_mask[game_key] = sources.pad_buttons;
            if (sources.pad_buttons != 0) table.pad_list[table.pad_count++] = uint8_t(game_key);
        }
    }
    // The mapper is installed only after every context's table is filled.
    kit_set_key_mapper(map_devices);
}
