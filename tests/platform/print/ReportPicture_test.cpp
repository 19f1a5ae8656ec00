// Report pictures: PNG, JPEG, BMP and GIF told apart by content and decoded.
#include "platform/print/ReportPicture.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include <jpeglib.h>

namespace print {
namespace {

cairo_status_t Append(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

// A w x h picture of one colour, in each format.
std::string Png(int w, int h, double r, double g, double b) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgb(cr, r, g, b);
  cairo_paint(cr);
  cairo_destroy(cr);
  std::string bytes;
  cairo_surface_write_to_png_stream(s, Append, &bytes);
  cairo_surface_destroy(s);
  return bytes;
}

std::string Jpeg(int w, int h, unsigned char r, unsigned char g, unsigned char b) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = w;
  c.image_height = h;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  jpeg_set_defaults(&c);
  jpeg_set_quality(&c, 95, TRUE);
  jpeg_start_compress(&c, TRUE);
  std::vector<unsigned char> row(w * 3);
  for (int x = 0; x < w; ++x) row[x * 3] = r, row[x * 3 + 1] = g, row[x * 3 + 2] = b;
  while (c.next_scanline < c.image_height) {
    unsigned char* rp = row.data();
    jpeg_write_scanlines(&c, &rp, 1);
  }
  jpeg_finish_compress(&c);
  std::string bytes(reinterpret_cast<char*>(out), size);
  jpeg_destroy_compress(&c);
  free(out);
  return bytes;
}

void Le(std::string& s, uint32_t v, int n) {
  for (int i = 0; i < n; ++i) s += char((v >> (8 * i)) & 0xFF);
}

// 24-bit bottom-up BMP: bottom row blue, top row red (3 pixels wide, rows padded to 4 bytes).
std::string Bmp24() {
  const int w = 3, h = 2, stride = 12;
  std::string s = "BM";
  Le(s, 54 + stride * h, 4);
  Le(s, 0, 4);
  Le(s, 54, 4);
  Le(s, 40, 4);
  Le(s, w, 4);
  Le(s, h, 4);
  Le(s, 1, 2);
  Le(s, 24, 2);
  for (int i = 0; i < 6; ++i) Le(s, 0, 4);
  for (int y = 0; y < h; ++y) {  // first stored row is the bottom one
    for (int x = 0; x < w; ++x) s += y == 0 ? std::string("\xff\x00\x00", 3) : std::string("\x00\x00\xff", 3);
    s += std::string(stride - w * 3, '\0');
  }
  return s;
}

// 1x1 GIF whose only pixel is colour 0 of its table: red.
const std::string kGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00"
                       "!\xf9\x04\x00\x00\x00\x00\x00,\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                       43);

uint32_t Rgb(uint32_t argb) { return argb & 0xFFFFFF; }

TEST(ReportPictureTest, FormatsAreToldApartByContentAndDecoded) {
  struct Case {
    const char* name;
    std::string bytes;
    PictureFormat format;
    int width, height;
    uint32_t topLeft;  // 0xRRGGBB
    int tolerance;
  } cases[] = {
      {"png", Png(4, 3, 0, 1, 0), PictureFormat::Png, 4, 3, 0x00FF00, 0},
      {"jpeg", Jpeg(16, 8, 0, 0, 255), PictureFormat::Jpeg, 16, 8, 0x0000FF, 8},
      {"bmp", Bmp24(), PictureFormat::Bmp, 3, 2, 0xFF0000, 0},
      {"gif", kGif, PictureFormat::Gif, 1, 1, 0xFF0000, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReportPicture::DetectFormat(c.bytes), c.format) << c.name;
    auto pic = ReportPicture::FromBytes(c.bytes);
    EXPECT_EQ(pic->Format(), c.format) << c.name;
    ASSERT_EQ(pic->Width(), c.width) << c.name;
    ASSERT_EQ(pic->Height(), c.height) << c.name;
    const uint32_t px = pic->Pixels()[0];
    EXPECT_EQ(px >> 24, 0xFFu) << c.name;
    for (int shift : {16, 8, 0})
      EXPECT_NEAR(int((Rgb(px) >> shift) & 0xFF), int((c.topLeft >> shift) & 0xFF), c.tolerance) << c.name;
  }
  // The bottom row of the BMP is blue: rows come out top to bottom.
  EXPECT_EQ(Rgb(ReportPicture::FromBytes(Bmp24())->Pixels()[3]), 0x0000FFu);
}

TEST(ReportPictureTest, UnknownOrDamagedBytesAreRefused) {
  const std::string png = Png(4, 4, 1, 0, 0), jpeg = Jpeg(8, 8, 1, 2, 3);
  for (const std::string& bad : {std::string(), std::string("not a picture"), png.substr(0, png.size() / 2),
                                 jpeg.substr(0, 20), Bmp24().substr(0, 60), kGif.substr(0, 20)}) {
    EXPECT_THROW(ReportPicture::FromBytes(bad), EReportError) << bad.size();
  }
  EXPECT_THROW(ReportPicture::FromFile("/nonexistent/logo.png"), EReportError);
}

// A header that claims a huge picture is refused before the pixels are
// allocated: a damaged logo blob must not take the memory of the process.
TEST(ReportPictureTest, HeadersClaimingHugePicturesAreRefused) {
  auto withSize = [](std::string bytes, size_t at, int w, int h, bool bigEndian, bool heightFirst) {
    const int first = heightFirst ? h : w, second = heightFirst ? w : h;
    for (int i = 0; i < 2; ++i) {
      const int v = i == 0 ? first : second;
      const unsigned char hi = static_cast<unsigned char>(v >> 8), lo = static_cast<unsigned char>(v & 0xFF);
      bytes[at + 2 * i] = static_cast<char>(bigEndian ? hi : lo);
      bytes[at + 2 * i + 1] = static_cast<char>(bigEndian ? lo : hi);
    }
    return bytes;
  };
  std::string jpeg = Jpeg(8, 8, 1, 2, 3);
  const size_t sof = jpeg.find("\xFF\xC0");
  ASSERT_NE(sof, std::string::npos);
  // 9000 x 9000 is 81 million pixels; 40000 is wider than any printed logo.
  const std::string huge[] = {
      withSize(kGif, 6, 9000, 9000, false, false),
      withSize(kGif, 6, 40000, 1, false, false),
      withSize(jpeg, sof + 5, 9000, 9000, true, true),
      withSize(jpeg, sof + 5, 40000, 8, true, true),
      // A 1x1 screen whose frame claims 30000 x 30000 (the frame's size is at byte 32).
      withSize(kGif, 32, 30000, 30000, false, false),
      withSize(kGif, 32, 40000, 1, false, false),
      // A 16385 x 2563 screen (42 million pixels) around a one-line frame.
      withSize(kGif, 6, 16385, 2563, false, false),
  };
  for (const std::string& bytes : huge) EXPECT_THROW(ReportPicture::FromBytes(bytes), EReportError);
  // A BMP height of the most negative 32-bit value (a top-down picture that cannot be).
  std::string bmp = Bmp24();
  bmp.replace(22, 4, std::string("\x00\x00\x00\x80", 4));
  EXPECT_THROW(ReportPicture::FromBytes(bmp), EReportError);
}

}  // namespace
}  // namespace print
