// Script lines for the editor flows run through the
// headless script runner.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "test_support.h"

namespace editor_script {

inline int32_t le32(const std::vector<unsigned char>& bytes, size_t offset) {
    return int32_t(uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8 | uint32_t(bytes[offset + 2]) << 16 |
                   uint32_t(bytes[offset + 3]) << 24);
}

// A left click (press, one frame, release, one frame) at x, y.
inline std::string click(int x, int y) {
    return "mouse " + std::to_string(x) + " " + std::to_string(y) + "\npress LEFT\nrun 1\nrelease LEFT\nrun 1\n";
}

// Enters the editor through the test hook and waits out its fade-in.
inline const char* kEnterEditor = "mode -2\nrun 55\n";

}  // namespace editor_script
