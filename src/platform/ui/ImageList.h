// ImageList: small pictures of one size that controls show by index (a tree
// node's ImageIndex). A picture is Width x Height pixels, rows top to bottom,
// premultiplied ARGB in native 32-bit words: the layout report pictures
// print from, so a report can print what a control shows. UI thread only.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/Component.h"

namespace ui {

class ImageList : public Component {
 public:
  explicit ImageList(Component* owner = nullptr) : Component(owner) {}
  UI_CLASS_NAME("TImageList")

  //! Size of every picture, in pixels; set before the first Add.
  int Width = 16;
  int Height = 16;

  //! Appends a picture and returns its index. Raises core::Exception when it
  //! is not Width x Height pixels (the list is then unchanged).
  int Add(std::vector<uint32_t> pixels);
  int Count() const { return static_cast<int>(pictures_.size()); }
  //! Picture i; out of range raises core::Exception.
  const std::vector<uint32_t>& Pixels(int i) const;
  void Clear() { pictures_.clear(); }

 private:
  std::vector<std::vector<uint32_t>> pictures_;
};

}  // namespace ui
