// Clipboard: the text the library puts on the clipboard. Headless, it is held
// in the library's memory, where a test reads it back. UI thread only.
#pragma once

#include <string>

namespace ui {

class ClipboardText {
 public:
  const std::string& AsText() const { return text_; }
  void SetAsText(std::string text) { text_ = std::move(text); }
  void Clear() { text_.clear(); }

 private:
  std::string text_;
};

//! The clipboard of this library.
ClipboardText& Clipboard();

}  // namespace ui
