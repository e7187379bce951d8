#pragma once
// Pictures of the window written to files, in the format their names ask for.

#include <optional>
#include <string>
#include <string_view>

class QImage;

namespace plotix {

// The format a file name asks for by its extension, in any case: "PNG" for
// .png, "JPEG" for .jpg and .jpeg, "BMP" for .bmp; nullptr for any other.
const char* PictureFormatOf(std::string_view path);

// Writes the picture to the file in the format of its name; answers why it
// could not, and removes what it began to write then.
std::optional<std::string> SavePicture(const QImage& picture, const std::string& path);

}  // namespace plotix
