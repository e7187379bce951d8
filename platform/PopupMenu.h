#pragma once
// A popup menu: a list of items with captions and click handlers, which a
// host shows when the user right-clicks a control that names the menu.

#include <memory>
#include <string>
#include <vector>

#include "platform/Control.h"

namespace plotix {

class TMenuItem : public TObject {
 public:
  explicit TMenuItem(std::string caption, TNotifyEvent onClick = {})
      : FCaption(std::move(caption)), FOnClick(std::move(onClick)) {}

  const std::string& Caption() const { return FCaption; }
  void SetCaption(std::string caption) { FCaption = std::move(caption); }

  const TNotifyEvent& OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent handler) { FOnClick = std::move(handler); }
  // The user chose the item: raises OnClick with the item as Sender.
  void Click() {
    if (FOnClick) FOnClick(this);
  }

 private:
  std::string FCaption;
  TNotifyEvent FOnClick;
};

class TPopupMenu : public TComponent {
 public:
  using TComponent::TComponent;

  std::string_view ClassName() const override { return "TPopupMenu"; }

  // Appends an item, which the menu owns.
  TMenuItem& Add(std::string caption, TNotifyEvent onClick = {}) {
    FItems.push_back(std::make_unique<TMenuItem>(std::move(caption), std::move(onClick)));
    return *FItems.back();
  }
  int Count() const { return static_cast<int>(FItems.size()); }
  // The i-th item; nullptr outside 0..Count() - 1.
  TMenuItem* Items(int i) const {
    return i >= 0 && i < Count() ? FItems[static_cast<std::size_t>(i)].get() : nullptr;
  }

 private:
  std::vector<std::unique_ptr<TMenuItem>> FItems;
};

}  // namespace plotix
