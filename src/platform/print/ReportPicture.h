// ReportPicture: a decoded picture that report images print. PNG, JPEG, BMP
// and GIF (first frame) are read; the format is chosen from the bytes, never
// from a file name. A picture is immutable once made and may be shared
// between threads.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/print/ReportTypes.h"

namespace print {

enum class PictureFormat { Unknown, Png, Jpeg, Bmp, Gif };

class ReportPicture {
 public:
  //! The format the bytes are in, from their signature; Unknown when none matches.
  static PictureFormat DetectFormat(std::string_view bytes);
  //! Decodes bytes. Throws EReportError for an unknown format or damaged data.
  static std::shared_ptr<const ReportPicture> FromBytes(std::string_view bytes);
  //! Reads and decodes a file. Throws EReportError when it cannot be read or decoded.
  static std::shared_ptr<const ReportPicture> FromFile(const std::string& path);

  ReportPicture(int width, int height, PictureFormat format, std::vector<uint32_t> pixels);

  int Width() const { return width_; }
  int Height() const { return height_; }
  PictureFormat Format() const { return format_; }
  //! Rows top to bottom, premultiplied ARGB in native 32-bit words (cairo's ARGB32 layout).
  const std::vector<uint32_t>& Pixels() const { return pixels_; }

 private:
  int width_;
  int height_;
  PictureFormat format_;
  std::vector<uint32_t> pixels_;
};

}  // namespace print
