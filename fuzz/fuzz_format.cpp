// Oracle's conversions between numbers, dates and text, and the system's own
// number and date formatting. The input is a selector byte, a number (eight
// bytes) and the rest as a mask or a text. A conversion either gives a text
// or raises a core::Exception (Oracle's error); nothing else may happen.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/oradb/OraFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 9) return 0;
  const uint8_t selector = data[0];
  double value = 0;
  std::memcpy(&value, data + 1, sizeof value);
  const std::string text(reinterpret_cast<const char*>(data + 9), size - 9);
  oradb::Nls nls;
  const double now = 45366.4375;  // 15/03/2024 10:30
  try {
    switch (selector % 12) {
      case 0: oradb::ToCharNumber(value, text, nls); break;
      case 1: oradb::ToCharDate(value, text, nls); break;
      case 2: oradb::ToDate(text, "DD/MM/YYYY HH24:MI:SS", nls, now); break;
      case 3: {
        // Text and mask split at the first NUL.
        const size_t cut = text.find('\0');
        oradb::ToDate(text.substr(0, cut), cut == std::string::npos ? "" : text.substr(cut + 1), nls, now);
        break;
      }
      case 4: oradb::ToDateLenient(text, nls, now); break;
      case 5: oradb::ToNumber(text, "", nls); break;
      case 6: oradb::NumberText(value, nls); break;
      case 7: oradb::AddMonths(value, static_cast<int32_t>(size * 7919 - selector)); break;
      case 8: oradb::TruncDate(value, text); oradb::RoundDate(value, text); break;
      case 9: core::FormatFloat(text, value); break;
      case 10: core::FormatDateTime(text, value); break;
      case 11: {
        double d = 0;
        core::TryStrToFloat(text, d);
        core::TDateTime t = 0;
        core::TryStrToDate(text, t);
        core::FloatToStr(value);
        break;
      }
    }
  } catch (const core::Exception&) {
  }
  return 0;
}
