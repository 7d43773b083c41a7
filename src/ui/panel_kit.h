#pragma once
// The panel kit: what the VR panels draw with besides the canvas. Each panel file includes
// this one header.

#include "gfx/canvas.h"      // IWYU pragma: export
#include "gfx/fonts.h"       // IWYU pragma: export
#include "gfx/palette.h"     // IWYU pragma: export
#include "ui/frame.h"        // IWYU pragma: export
#include "ui/fuel_gauge.h"   // IWYU pragma: export
#include "ui/marks.h"        // IWYU pragma: export
#include "ui/panel_format.h" // IWYU pragma: export
#include "ui/row_cursor.h"   // IWYU pragma: export
#include "ui/styles.h"       // IWYU pragma: export
#include "ui/text_style.h"   // IWYU pragma: export
