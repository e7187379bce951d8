#pragma once
// Font description. Faces are found through fontconfig (unknown families fall
// back to the system's sans-serif face) and rendered by FreeType.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Color.h"
#include "platform/Persistent.h"
#include "platform/TypeInfo.h"
#include "platform/Types.h"

namespace plotix {

// The longest start of a UTF-8 text that has at most maxBytes bytes and ends
// at a character boundary: how much of an outsized text is worth measuring.
std::string_view Utf8Prefix(std::string_view text, std::size_t maxBytes);

// `text` with each malformed UTF-8 sequence replaced by U+FFFD, as the canvas
// draws it. Setters of texts keep this, so that stored settings, which are
// UTF-8, can always hold what a setter accepted.
std::string ValidUtf8(std::string text);

PLOTIX_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut);
using TFontStyles = TSet<TFontStyle>;

class TFont : public TPersistent {
 public:
  // Fonts are sized for a screen of this many pixels per inch.
  static constexpr int PixelsPerInch = 96;

  TFont() = default;
  // A font is a plain value with no event bindings or owned objects, so unlike
  // other persistent objects it copies.
  TFont(const TFont& source) : TPersistent() { Assign(source); }
  TFont& operator=(const TFont& source) {
    Assign(source);
    return *this;
  }

  std::string_view ClassName() const override { return "TFont"; }
  // Name, Height, Style and Color; Size follows from Height.
  const TPropertyList* PublishedProperties() const override;

  const std::string& Name() const { return FName; }
  void SetName(std::string name) { FName = ValidUtf8(std::move(name)); }

  // Negative: character height in pixels (without internal leading);
  // positive: cell height in pixels; zero: the default size.
  int Height() const { return FHeight; }
  void SetHeight(int height) { FHeight = height; }

  // Size in points; setting it sets a negative Height.
  int Size() const;
  void SetSize(int points);

  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles style) { FStyle = style; }

  TColor Color() const { return FColor; }
  void SetColor(TColor color) { FColor = color; }

  void Assign(const TFont& source) {
    FName = source.FName;
    FHeight = source.FHeight;
    FStyle = source.FStyle;
    FColor = source.FColor;
  }
  // Takes another font's settings; any other source raises EAssignError.
  void Assign(const TPersistent& source) override;

  friend bool operator==(const TFont& a, const TFont& b) {
    return a.FName == b.FName && a.FHeight == b.FHeight && a.FStyle == b.FStyle &&
           a.FColor == b.FColor;
  }

 private:
  std::string FName = "MS Sans Serif";
  int FHeight = -11;  // 8 points
  TFontStyles FStyle;
  TColor FColor = clWindowText;
};

}  // namespace plotix
