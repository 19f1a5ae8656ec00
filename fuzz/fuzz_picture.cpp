// Picture bytes as a report's logo blob brings them: PNG, JPEG, BMP or GIF
// told apart by content and decoded. A damaged picture must be refused with
// EReportError, quickly and without allocating what its header claims.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/print/ReportPicture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    auto picture = print::ReportPicture::FromBytes(std::string_view(reinterpret_cast<const char*>(data), size));
    volatile uint32_t first = picture->Pixels().empty() ? 0 : picture->Pixels()[0];
    (void)first;
  } catch (const print::EReportError&) {
  }
  return 0;
}
