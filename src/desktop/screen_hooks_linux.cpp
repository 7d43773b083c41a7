#include "desktop/screen_hooks.h"

namespace ostrevane::desktop {

// Window capture exists only on Windows: natively the screen panel has no parts.
screenHooks screenParts() { return {}; }

}  // namespace ostrevane::desktop
