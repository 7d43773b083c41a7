#include "desktop/screen_hooks.h"

namespace ostrevane::desktop {

// The screen panel's capture and window list plug in here.
screenHooks screenParts() { return {}; }

}  // namespace ostrevane::desktop
