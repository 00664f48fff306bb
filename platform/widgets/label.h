// A label: a caption in its own font on an opaque ground, sized to it or wrapped in its box.
#pragma once

#include <string>
#include <vector>

#include "platform/graphics/colors.h"
#include "platform/graphics/font.h"
#include "platform/widgets/control.h"

namespace forms {

class TLabel : public TControl {
 public:
  explicit TLabel(TComponent* owner);
  const char* ClassName() const override { return "TLabel"; }

  const std::string& Caption() const { return caption_; }
  void SetCaption(const std::string& caption);
  TColor Color() const { return color_; }
  void SetColor(TColor color);
  TFont& Font() { return font_; }
  const TFont& Font() const { return font_; }
  // The lines the caption is shown on, after wrapping.
  std::vector<std::string> Lines() const;

  void Paint(TCanvas& canvas) override;
  bool Opaque() const override { return true; }
  bool ReadProperty(const std::string& name, const TValue& value, const TReader& reader) override;
  void Loaded() override;
  void SetParent(TForm* form) override;

 private:
  void AdjustSize();
  bool MeasureCaptions(const std::string& next);
  std::string caption_;
  // The glyphs of the caption as last drawn and of the next one, kept so that a new caption
  // repaints only the characters that changed; their buffers stay from tick to tick.
  std::vector<TGlyphExtent> glyphs_;
  std::vector<TGlyphExtent> next_glyphs_;
  bool glyphs_known_ = false;  // glyphs_ are the caption's in the font
  TColor color_ = clBtnFace;
  TFont font_;
  bool auto_size_ = true;
  bool word_wrap_ = false;
  bool loading_ = true;
  bool parent_font_ = true;
};

}  // namespace forms
