/*
 * Translates cursor numbers into Qt cursors and shows the application's cursor as a single
 * override entry.
 */
#include "platform/qt/Cursors.h"

#include <QBitmap>
#include <QGuiApplication>
#include <array>

namespace plotix {

namespace {

// One bit per pixel, most significant first, four bytes a row: Qt's Mono format.
QBitmap ToBitmap(const std::array<std::uint32_t, TCursorImage::Size>& rows) {
  std::array<uchar, TCursorImage::Size * 4> bytes{};
  // Shifting, not copying memory, keeps the leftmost pixel first on any byte order: the row
  // 0x80000001 becomes the bytes 80 00 00 01.
  for (std::size_t y = 0; y < rows.size(); ++y)
    for (std::size_t b = 0; b < 4; ++b)
      bytes[y * 4 + b] = static_cast<uchar>(rows[y] >> (24 - 8 * b));
  return QBitmap::fromData(QSize(TCursorImage::Size, TCursorImage::Size), bytes.data(),
                           QImage::Format_Mono);
}

}  // namespace

QCursor ToQCursor(TCursor cursor) {
  if (cursor == crCross) return QCursor(Qt::CrossCursor);
  if (const TCursorImage* image = RegisteredCursor(cursor))
    return QCursor(ToBitmap(image->Shape), ToBitmap(image->Mask), image->HotX, image->HotY);
  return QCursor(Qt::ArrowCursor);
}

void InstallScreenCursor() {
  SetCursorHook([](TCursor cursor) {
    if (cursor == crDefault) {
      while (QGuiApplication::overrideCursor()) QGuiApplication::restoreOverrideCursor();
    } else if (QGuiApplication::overrideCursor()) {
      // Qt stacks override cursors, so the entry in place is replaced; pushing another for each
      // change would leave more to undo.
      QGuiApplication::changeOverrideCursor(ToQCursor(cursor));
    } else {
      QGuiApplication::setOverrideCursor(ToQCursor(cursor));
    }
  });
}

}  // namespace plotix
