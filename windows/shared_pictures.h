#pragma once

// The decoded pictures the windows show, one copy for every window showing
// the same picture (61 episode windows share three portraits), and freed
// once no window holds it: hidden windows give theirs back.

#include "resources/pictures/pictures.h"

#include <QPixmap>

namespace windows {

// The picture decoded, the copy another window holds if there is one.
QPixmap sharedPixmap(const layout::Picture &picture);

// Forgets the copies that no window holds any more.
void dropUnheldPixmaps();

} // namespace windows
