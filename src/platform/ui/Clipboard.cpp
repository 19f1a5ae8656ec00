/*
 * Keeps one clipboard text per process, created on first use.
 */
#include "platform/ui/Clipboard.h"

namespace ui {

ClipboardText& Clipboard() {
  static ClipboardText clipboard;
  return clipboard;
}

}  // namespace ui
