/*
 * Chooses a picture format from a file name's extension and writes a QImage in it. SavePicture
 * settles the format before it opens the file, so a name with another extension creates or
 * truncates nothing.
 */
#include "app/PictureFile.h"

#include <QFile>
#include <QImage>
#include <QImageWriter>

namespace plotix {

const char* PictureFormatOf(std::string_view path) {
  // Only the last part of the path counts: "shots.png/first" has no extension, though its
  // directory has a dot.
  const std::size_t slash = path.rfind('/');
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return nullptr;
  std::string extension(name.substr(dot + 1));
  for (char& c : extension) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (extension == "png") return "PNG";
  if (extension == "jpg" || extension == "jpeg") return "JPEG";
  if (extension == "bmp") return "BMP";
  return nullptr;
}

std::optional<std::string> SavePicture(const QImage& picture, const std::string& path) {
  const char* format = PictureFormatOf(path);
  if (!format) return std::string("its name ends in none of .png, .jpg, .jpeg and .bmp");
  QFile file(QFile::decodeName(path.c_str()));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return file.errorString().toStdString();
  QImageWriter writer(&file, format);
  // Buffered data may fail to reach the disk only at the flush, so a successful write alone is not
  // enough.
  if (writer.write(picture) && file.flush()) return std::nullopt;
  // The file's own error comes first, as it tells the cause, such as a full disk.
  const std::string reason = file.error() != QFileDevice::NoError
                                 ? file.errorString().toStdString()
                                 : writer.errorString().toStdString();
  file.remove();
  return reason;
}

}  // namespace plotix
