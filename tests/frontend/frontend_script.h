// Builds a script for the headless runner in which every traced pass is
// followed by a dump, runs it in a temporary game directory and hands back
// the dumps in order, so tests can check the state pass by pass.
#pragma once

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace frontend_test {

using nlohmann::json;

class Script {
public:
    // A game directory without assets: no pictures, no sounds (so no music
    // ever plays), no built-in stages.
    explicit Script(bool with_assets = false);
    // Removes the game directory, unless the test has failed (it is kept
    // to look at).
    ~Script();
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    const std::string& dir() const { return dir_; }

    // Puts a silent sound of `milliseconds` at the asset path `path` (as
    // the game names it, e.g. "image\\SE\\SE02.mp3"), so music timing does
    // not depend on the generated sounds.
    Script& sound_file(const std::string& path, int milliseconds);
    // Silent stand-ins for the jingle and the front end's music, and for
    // its sound effects SE01, SE03 and SE08. The effects last 40 ms, so a
    // dump shows them sounding only after the pass that played them.
    Script& front_end_music();

    // A raw script line, e.g. "mode 2" or "set save.ball_stock 7".
    Script& line(const std::string& text);
    // Keys by the runner's key names. A vector, not an initializer_list: a
    // list kept in a table of cases would outlive the array it points to.
    using Keys = std::vector<const char*>;
    // Holds or releases keys.
    Script& down(const Keys& keys);
    Script& up(const Keys& keys);
    // Runs `count` passes without dumps.
    Script& skip(int count);
    // Runs `count` passes, each followed by a dump.
    Script& trace(int count = 1);
    // Presses the keys for one traced pass.
    Script& tap(const Keys& keys);
    // Keys held for `count` traced passes, then released.
    Script& hold(const Keys& keys, int count);

    // Number of dumps so far: the index the next traced pass will have.
    int traced() const { return dumps_; }

    // Runs the script (expecting exit status 0) and returns the dumps.
    std::vector<json> run();

private:
    std::string dir_;
    std::string text_;
    int dumps_ = 0;
};

// Whether the front end's sound effect `name` ("SE01", "SE03", "SE08")
// was sounding at the dump.
inline bool sounding(const json& dump, const char* name) {
    return dump["frontend"]["sounds"][name].get<bool>();
}

// Little-endian 32-bit word `index` of a byte buffer.
int32_t word_at(const std::vector<unsigned char>& bytes, int index);

}  // namespace frontend_test
