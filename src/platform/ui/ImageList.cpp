/*
 * Stores pictures in order of arrival and hands them back by that position.
 */
#include "platform/ui/ImageList.h"

#include <string>

#include "platform/core/Exceptions.h"

namespace ui {

int ImageList::Add(std::vector<uint32_t> pixels) {
  // The sign tests come first because a negative size would turn huge when cast; 16x16 needs
  // exactly 256 pixels.
  if (Width <= 0 || Height <= 0 || pixels.size() != static_cast<size_t>(Width) * static_cast<size_t>(Height))
    throw core::Exception("Invalid image size (" + std::to_string(pixels.size()) + " pixels for " +
                          std::to_string(Width) + "x" + std::to_string(Height) + ")");
  pictures_.push_back(std::move(pixels));
  return Count() - 1;
}

// The reference lasts only until the next Add or Clear.
const std::vector<uint32_t>& ImageList::Pixels(int i) const {
  if (i < 0 || i >= Count()) throw core::Exception("List index out of bounds (" + std::to_string(i) + ")");
  return pictures_[static_cast<size_t>(i)];
}

}  // namespace ui
