// FatiasTexto: a text cut into slices of a fixed number of characters from
// its start, as the print layouts print a long observation or memo line by
// line. Each slice is found from where the last one ended, so slicing a
// whole text takes time linear in its length, however long it is; what a
// layout does with a slice (trim it, pad it, turn its line breaks into
// blanks) stays the layout's. Texts are UTF-8 and widths count characters,
// as core::Copy counts them. Not thread-safe.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

class FatiasTexto {
 public:
  //! texto sliced largura characters at a time (largura of at least 1).
  FatiasTexto(std::string texto, int largura);

  //! Whether every character has been sliced.
  bool Vazia() const { return inicio_ >= texto_.size(); }
  //! Whether at least n characters are left (looks at n characters at most).
  bool Restam(int n) const;
  //! Whether the rest, trimmed as core::Trim trims, holds at least n
  //! characters. The blanks it skips are not looked at again.
  bool RestamSemBrancos(int n);
  //! The next slice: the next largura characters, fewer at the text's end
  //! and none once it is used up; the rest starts after it.
  std::string_view Proxima();
  //! What is left to slice.
  std::string_view Resto() const { return std::string_view(texto_).substr(inicio_); }

 private:
  std::string texto_;
  int largura_;
  std::size_t inicio_ = 0;       //!< byte where the rest starts
  std::size_t fimAparado_ = 0;   //!< byte after the text's last character that Trim keeps
  std::size_t naoBranco_ = 0;    //!< once at or past inicio_: every character from inicio_ to it is one Trim removes
};
