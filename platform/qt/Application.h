#pragma once
// The application object on top of QApplication: initialise, create the
// forms, run the message loop until the main form closes.

#include <QApplication>
#include <memory>
#include <vector>

namespace plotix {

class TApplication {
 public:
  // Takes the toolkit's own options (such as -platform) out of argc and argv.
  TApplication(int& argc, char** argv);
  ~TApplication();

  // Installs the toolkit's information message box and application-wide cursor.
  void Initialize();

  // Creates a form of class TFormClass, owned by the application, and
  // assigns it to reference; the first form created is the main form.
  template <class TFormClass>
  void CreateForm(TFormClass*& reference) {
    auto form = std::make_unique<TFormClass>();
    reference = form.get();
    if (!FMainForm) FMainForm = form.get();
    FForms.push_back(std::move(form));
  }

  QWidget* MainForm() const { return FMainForm; }

  // Shows the main form and runs the loop until it is closed; answers the
  // process's exit status.
  int Run();

 private:
  QApplication FApp;
  // Declared after FApp, so the forms go before the toolkit they live in.
  std::vector<std::unique_ptr<QWidget>> FForms;
  QWidget* FMainForm = nullptr;
};

}  // namespace plotix
