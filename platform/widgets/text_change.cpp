#include "platform/widgets/text_change.h"

#include <algorithm>
#include <climits>

namespace forms {
namespace {

bool Continues(char byte) {
  return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

struct TSpan {
  int left = INT_MAX;
  int right = INT_MIN;
  void Add(int from, int to) {
    if (from >= to) return;
    left = std::min(left, from);
    right = std::max(right, to);
  }
};

// Adds the cells and ink of glyphs [from, to) drawn from `pen`; the pen after them.
int AddGlyphs(TSpan& span, std::span<const TGlyphExtent> glyphs, size_t from, size_t to, int pen) {
  for (size_t i = from; i < to; ++i) {
    const TGlyphExtent& g = glyphs[i];
    span.Add(pen, pen + g.advance);
    span.Add(pen + g.ink_left, pen + g.ink_right);
    pen += g.advance;
  }
  return pen;
}

}  // namespace

TColumns ChangedColumns(std::string_view before, std::span<const TGlyphExtent> before_glyphs,
                        std::string_view after, std::span<const TGlyphExtent> after_glyphs) {
  const size_t shorter = std::min(before.size(), after.size());
  // What both start with and end with, cut at the start of a character.
  size_t head = 0;
  while (head < shorter && before[head] == after[head]) ++head;
  while (head > 0 && ((head < before.size() && Continues(before[head])) ||
                      (head < after.size() && Continues(after[head])))) {
    --head;
  }
  size_t tail = 0;
  while (tail < shorter - head &&
         before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
    ++tail;
  while (tail > 0 && Continues(before[before.size() - tail])) --tail;

  // The same characters before the change stand in the same place in both.
  int pen = 0;
  for (size_t i = 0; i < head; ++i) pen += before_glyphs[i].advance;
  TSpan span;
  const size_t before_tail = before.size() - tail, after_tail = after.size() - tail;
  const int before_end = AddGlyphs(span, before_glyphs, head, before_tail, pen);
  const int after_end = AddGlyphs(span, after_glyphs, head, after_tail, pen);
  if (before_end != after_end) {  // what follows moved
    AddGlyphs(span, before_glyphs, before_tail, before.size(), before_end);
    AddGlyphs(span, after_glyphs, after_tail, after.size(), after_end);
  }
  if (span.left >= span.right) return {};
  return {span.left, span.right};
}

}  // namespace forms
