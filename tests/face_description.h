// The clock's face as a form of the tests' own class: a picture at the screen's corner under
// two opaque labels that overlap by one column, as the program's face has them.
#pragma once

#include <string>
#include <string_view>

namespace forms {

inline std::string FaceDescription(std::string_view form_class) {
  return std::string(form_class) + R"( Face {
  Left = 0
  Top = 0
  ClientWidth = 196
  ClientHeight = 38
  Color = clInfoBk
  TImage Picture {
    Left = 0
    Top = 0
    Width = 196
    Height = 38
    Picture = "clock_face.bmp"
  }
  TLabel Days {
    Left = 30
    Top = 3
    Width = 67
    Height = 32
    AutoSize = false
    Caption = "2001"
    Color = cl3DDkShadow
    Font.Color = clYellow
    Font.Height = 27
  }
  TLabel HMS {
    Left = 96
    Top = 3
    Width = 96
    Height = 32
    AutoSize = false
    Caption = "00:00:00"
    Color = cl3DDkShadow
    Font.Color = clYellow
    Font.Height = 27
  }
})";
}

}  // namespace forms
