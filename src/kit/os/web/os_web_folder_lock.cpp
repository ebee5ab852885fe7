// The lock that lets one copy of the game own the player's folder, in the
// browser: every page of the game's site shares one storage, so two tabs
// are two copies. The page asks the browser's Web Locks for the records
// before the game starts (web/page.js) and says whether another tab holds
// them; the lock goes with the tab however it is closed.
#include <emscripten.h>

#include "kit/os/os.h"

namespace {

EM_JS(int, another_page_holds_the_records, (), {
    return (typeof Module !== 'undefined' && Module.vrexionRecordsTaken) ? 1 : 0;
});

}  // namespace

OsFolderLock os_lock_folder(const char* folder) {
    if (!folder || os_path_kind(folder) != OsPathKind::folder) return OsFolderLock::unavailable;
    return another_page_holds_the_records() ? OsFolderLock::taken : OsFolderLock::held;
}

// The page keeps its lock until it is closed.
void os_unlock_folder(const char*) {}
