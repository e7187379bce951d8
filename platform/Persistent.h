#pragma once
// Objects whose settings can be handed from one instance to another.

#include <string>
#include <string_view>

#include "platform/Types.h"

namespace plotix {

class TPropertyList;

// Raised when an object is asked to take the settings of an object it cannot
// take them from.
class EAssignError : public Exception {
 public:
  using Exception::Exception;
};

class TPersistent : public TObject {
 public:
  TPersistent() = default;
  // Settings travel through Assign, never through a C++ copy, so that event
  // bindings and ownership stay with the object they were made for.
  TPersistent(const TPersistent&) = delete;
  TPersistent& operator=(const TPersistent&) = delete;

  // The class name the platform's messages use ("TScale").
  virtual std::string_view ClassName() const { return "TPersistent"; }

  // The properties that stored settings read and write (platform/Settings.h);
  // nullptr for a class that publishes none.
  virtual const TPropertyList* PublishedProperties() const { return nullptr; }

  // Takes the settings of source. A class that knows source copies them
  // itself; otherwise the source is asked to copy itself into this object.
  virtual void Assign(const TPersistent& source) { source.AssignTo(*this); }

  // Copies this object's settings into dest. The default knows no
  // destination and refuses with EAssignError, leaving dest unchanged.
  virtual void AssignTo(TPersistent& dest) const {
    throw EAssignError("Cannot assign a " + std::string(ClassName()) + " to a " +
                       std::string(dest.ClassName()));
  }
};

}  // namespace plotix
