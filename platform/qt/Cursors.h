#pragma once
// Cursor numbers as Qt cursors, and the application-wide cursor shown as
// Qt's override cursor.

#include <QCursor>

#include "platform/Cursor.h"

namespace plotix {

// 0 and unknown numbers: the arrow; -3: the cross; registered numbers: their
// monochrome picture with its hot spot.
QCursor ToQCursor(TCursor cursor);

// Makes SetScreenCursor show its cursor over the whole application; the
// default cursor lifts the override.
void InstallScreenCursor();

}  // namespace plotix
