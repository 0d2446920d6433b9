// The rule both programs' measuring windows follow to show which patch
// the next reading goes to.
#pragma once

#include "ui/Ui.h"

namespace tvx {

// A wide outline, blue on light fills and yellow on dark ones (where blue
// would vanish), so it shows on any colour. UnmarkShape gives back the thin
// black outline.
void MarkCurrentShape(ui::Control& shape);
void UnmarkShape(ui::Control& shape);

}  // namespace tvx
