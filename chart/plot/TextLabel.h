#pragma once
// The settings of one text label: a short text, one or more lines, anchored in
// control pixels or in a layer's coordinates, with an optional box, underline
// or shadow.

#include <string>

#include "chart/base/Enums.h"
#include "platform/Color.h"
#include "platform/Font.h"
#include "platform/Persistent.h"

namespace plotix {

// The label's state with the values of a label standing alone; the chart
// gives its own labels different starting values through the setters.
class TCustomTextLabel : public TPersistent {
 public:
  std::string_view ClassName() const override { return "TCustomTextLabel"; }

  double PosX() const { return FPosX; }
  double PosY() const { return FPosY; }
  int Layer() const { return FLayer; }
  int ShadowDx() const { return FShadowDx; }
  int ShadowDy() const { return FShadowDy; }
  TColor ColorShadow() const { return FColorShadow; }
  TAlignment Alignment() const { return FAlignment; }
  TVerticalAlignment VerticalAlignment() const { return FVerticalAlignment; }
  TTxtLblAttachMode AttachToData() const { return FAttachToData; }
  TColor ColorBkg() const { return FColorBkg; }
  TColor ColorBorder() const { return FColorBorder; }
  bool Transparent() const { return FTransparent; }
  const TFont& Font() const { return FFont; }
  const std::string& Caption() const { return FCaption; }
  TTxtLblMode Mode() const { return FMode; }
  bool Visible() const { return FVisible; }

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent handler) { FOnChange = std::move(handler); }

 protected:
  void Change();

  double FPosX = 100.0;
  double FPosY = 10.0;
  int FLayer = 1;
  int FShadowDx = 0;
  int FShadowDy = 0;
  TColor FColorShadow = clGray;
  TAlignment FAlignment = taCenter;
  TVerticalAlignment FVerticalAlignment = vaBottom;
  TTxtLblAttachMode FAttachToData = tlamNone;
  TColor FColorBkg = clSilver;
  TColor FColorBorder = clBlack;
  bool FTransparent = false;
  TFont FFont;
  std::string FCaption;
  TTxtLblMode FMode = tlsimple;
  TNotifyEvent FOnChange;
  bool FVisible = true;
};

// Every setter raises OnChange, also when the value stays the same.
class TTextLabel : public TCustomTextLabel {
 public:
  std::string_view ClassName() const override { return "TTextLabel"; }
  // The properties stored settings name, in declaration order.
  const TPropertyList* PublishedProperties() const override;

  // Positions stay finite: an infinity is taken as the largest finite value
  // of its sign, NaN is ignored.
  void SetPosX(double value);
  void SetPosY(double value);
  // A layer outside 1..16 is ignored, without notification.
  void SetLayer(int value);
  void SetAttachToData(TTxtLblAttachMode value);
  void SetColorBkg(TColor value);
  void SetColorBorder(TColor value);
  void SetColorShadow(TColor value);
  void SetShadowDx(int value);
  void SetShadowDy(int value);
  void SetTransparent(bool value);
  void SetAlignment(TAlignment value);
  void SetVerticalAlignment(TVerticalAlignment value);
  // Copies the font's attributes into the label's own font.
  void SetFont(const TFont& value);
  void SetMode(TTxtLblMode value);
  // Line feeds break lines; every other control character becomes a blank,
  // so carriage returns and tabs never reach the text output.
  void SetCaption(std::string value);
  void SetVisible(bool value);
};

}  // namespace plotix
