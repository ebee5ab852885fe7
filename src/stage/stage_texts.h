// The built-in stages' titles and one-line hints, as their sources give
// them (a table generated at build time from stages/). An empty string
// means the stage has none.
#pragma once

inline constexpr int kBuiltinStageTextCount = 100;
extern const char* const kBuiltinStageTitles[kBuiltinStageTextCount];
extern const char* const kBuiltinStageHints[kBuiltinStageTextCount];

// Safe for any index: "" outside the built-in stages.
inline const char* builtin_stage_title(int index) {
    return index >= 0 && index < kBuiltinStageTextCount ? kBuiltinStageTitles[index] : "";
}
inline const char* builtin_stage_hint(int index) {
    return index >= 0 && index < kBuiltinStageTextCount ? kBuiltinStageHints[index] : "";
}
