#pragma once
// The settings of one cross-hair: a position in one layer's coordinates and
// how it is marked there.

#include "chart/base/Enums.h"
#include "platform/Canvas.h"
#include "platform/Color.h"
#include "platform/Persistent.h"

namespace plotix {

// Every setter raises OnChange, also when the value stays the same, so that
// an owner repainting on change always shows the latest state.
class TCrossHair : public TPersistent {
 public:
  std::string_view ClassName() const override { return "TCrossHair"; }
  // The properties stored settings name, in declaration order.
  const TPropertyList* PublishedProperties() const override;

  // Positions stay finite: an infinity is taken as the largest finite value
  // of its sign, NaN is ignored.
  double PosX() const { return FPosX; }
  void SetPosX(double value);
  double PosY() const { return FPosY; }
  void SetPosY(double value);
  TColor Color() const { return FColor; }
  void SetColor(TColor value);
  // 1..16; values below are stored as 1, values above as 16.
  int Layer() const { return FLayer; }
  void SetLayer(int value);
  TCrossHMode Mode() const { return FMode; }
  void SetMode(TCrossHMode value);
  TPenStyle LineType() const { return FLineType; }
  void SetLineType(TPenStyle value);
  int LineWid() const { return FLineWid; }
  void SetLineWid(int value);

  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(TNotifyEvent handler) { FOnChange = std::move(handler); }

 private:
  void Change();

  double FPosX = 0.0;
  double FPosY = 0.0;
  TColor FColor = clBlack;
  TCrossHMode FMode = chOff;
  TPenStyle FLineType = psSolid;
  int FLineWid = 1;
  int FLayer = 1;
  TNotifyEvent FOnChange;
};

}  // namespace plotix
