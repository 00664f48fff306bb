// The About window: product, maker, the request for a voluntary payment; once the
// countdown is over, a click on it ends the program.
#pragma once

#include "app/program_state.h"
#include "platform/widgets/form.h"
#include "platform/widgets/image.h"
#include "platform/widgets/label.h"

namespace quorvel {

using namespace forms;

class TAbout : public TForm {
 public:
  static constexpr const char* kDescription = "about_form.desc";
  explicit TAbout(TComponent* owner);
  const char* ClassName() const override { return "TAbout"; }

  TImage* Image1 = nullptr;
  TLabel* Title = nullptr;
  TLabel* Copyright = nullptr;
  TLabel* TY = nullptr;
  TLabel* Label1 = nullptr;
  TLabel* Label2 = nullptr;
  TLabel* Label3 = nullptr;

  void FormClick(TObject* Sender);
  void TitleClick(TObject* Sender);
  void CopyrightClick(TObject* Sender);
  void Image1Click(TObject* Sender);
  void TYClick(TObject* Sender);
  void Label1Click(TObject* Sender);
  void Label2Click(TObject* Sender);
  void Label3Click(TObject* Sender);
};

}  // namespace quorvel
