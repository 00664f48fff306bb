#include "platform/widgets/text_layout.h"

#include "platform/widgets/drawing.h"

namespace forms {

namespace {

bool Fits(const TFontRequest& font, const std::string& text, int width) {
  return MeasureText(font, text).width <= width;
}

// The longest start of `word` that fits, cut between UTF-8 characters; at least one.
size_t FittingPrefix(const TFontRequest& font, const std::string& word, int width) {
  size_t best = 0;
  for (size_t end = 1; end <= word.size(); ++end) {
    if (end < word.size() && (uint8_t(word[end]) & 0xC0) == 0x80) continue;  // mid-character
    if (!Fits(font, word.substr(0, end), width)) break;
    best = end;
  }
  if (best == 0) {  // not even one character fits: it stands alone
    best = 1;
    while (best < word.size() && (uint8_t(word[best]) & 0xC0) == 0x80) ++best;
  }
  return best;
}

}  // namespace

std::vector<std::string> WrapText(const TFontRequest& font, const std::string& text, int width) {
  std::vector<std::string> lines;
  std::string line;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find(' ', pos);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(pos, end - pos);
    std::string candidate = line.empty() ? word : line + " " + word;
    if (Fits(font, candidate, width)) {
      line = candidate;
    } else {
      if (!line.empty()) lines.push_back(line);
      // A word that fits no line on its own goes on as many as it needs.
      while (!Fits(font, word, width)) {
        size_t cut = FittingPrefix(font, word, width);
        lines.push_back(word.substr(0, cut));
        word.erase(0, cut);
      }
      line = word;
    }
    pos = end + 1;
    // Runs of spaces stay inside a line; they never start one.
    while (pos < text.size() && text[pos] == ' ') {
      if (!line.empty()) line += ' ';
      ++pos;
    }
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  for (std::string& l : lines) {
    while (!l.empty() && l.back() == ' ') l.pop_back();
  }
  return lines;
}

}  // namespace forms
