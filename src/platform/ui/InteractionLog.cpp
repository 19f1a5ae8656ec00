/*
 * Turns what an Interaction showed and was answered into transcript text, and reads message texts
 * back out of such a transcript. The static builders only format a string; nothing reaches the
 * file until that string is handed to Write. MessageTexts is the reverse of Message followed by
 * Write, so the quotes, the word "buttons" and the four-space indent form one format shared by the
 * three and must change together. The path is the sole state kept; no descriptor stays open
 * between entries.
 */
#include "platform/ui/InteractionLog.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/core/Exceptions.h"
#include "platform/ui/Form.h"
#include "platform/ui/InteractionScript.h"

namespace ui {

namespace {

std::string Quote(const std::string& s) { return "\"" + s + "\""; }

std::string Answer(const std::optional<std::string>& a) { return a ? Quote(*a) : std::string("cancel"); }

}  // namespace

InteractionLog::InteractionLog(std::string path) : path_(std::move(path)) {
  // Opened and closed at once so that an unusable path fails at construction, not at the first
  // entry. The message uses path_ because path has been moved from.
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) throw core::Exception("Cannot write the interaction log " + path_ + ": " + std::strerror(errno));
  ::close(fd);
}

void InteractionLog::Write(const std::string& entry) {
  std::string text;
  // "a\nb" becomes "a\n    b\n": the indent marks a continuation line, which MessageTexts joins
  // again.
  for (char c : entry) {
    text += c;
    if (c == '\n') text += "    ";
  }
  text += '\n';
  // One write per entry on an O_APPEND descriptor: entries of two binaries
  // never interleave.
  const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) throw core::Exception("Cannot write the interaction log " + path_ + ": " + std::strerror(errno));
  size_t done = 0;
  // A short write continues from the first byte not yet taken, and a write interrupted by a signal
  // is repeated.
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  ::close(fd);
}

std::string InteractionLog::Form(const ui::Form& form, bool modal) {
  return "form " + form.Name() + " (" + form.ClassName() + ") " + Quote(form.Caption()) +
         (modal ? ", modal" : ", shown");
}

std::string InteractionLog::Message(const MessageRequest& r, int answer) {
  std::string s = "message [" + MsgTypeName(r.type) + "] " + Quote(r.caption) + " " + Quote(r.text) + " buttons";
  for (size_t i = 0; i < r.buttons.size(); ++i) {
    s += (i ? ", " : " ") + ButtonName(r.buttons[i]);
    if (i < r.buttonCaptions.size() && !r.buttonCaptions[i].empty()) s += " " + Quote(r.buttonCaptions[i]);
  }
  // A request without buttons is logged as if it had a single OK, so the word "buttons" is
  // followed by a name in either case.
  if (r.buttons.empty()) s += " OK";
  return s + " -> " + ModalResultName(answer);
}

std::vector<std::string> InteractionLog::MessageTexts(const std::string& text) {
  // The entries: a line indented by Write's four spaces continues the one before.
  std::vector<std::string> entries;
  for (size_t at = 0; at < text.size();) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    if (line.starts_with("    ") && !entries.empty()) {
      // Removes just the indent Write added, so leading spaces of the message's own line survive.
      entries.back() += "\n" + line.substr(4);
    } else {
      entries.push_back(line);
    }
  }
  // message [type] "caption" "text" buttons ...
  std::vector<std::string> texts;
  for (const std::string& e : entries) {
    size_t kind = e.starts_with("[step ") ? e.find("] message [") : std::string::npos;
    // kind becomes the offset of the word "message": 0 for a plain entry, or two past the bracket
    // that closes the step's name.
    kind = e.starts_with("message [") ? 0 : kind == std::string::npos ? kind : kind + 2;
    if (kind == std::string::npos) continue;
    const size_t caption = e.find("] \"", kind);
    // caption + 3 is the first character after the caption's opening quote. With an empty caption
    // that is its closing quote, so the search still matches there.
    const size_t start = caption == std::string::npos ? caption : e.find("\" \"", caption + 3);
    const size_t end = e.rfind("\" buttons");
    if (start == std::string::npos || end == std::string::npos || end < start + 3) continue;
    texts.push_back(e.substr(start + 3, end - start - 3));
  }
  return texts;
}

std::string InteractionLog::Input(const InputRequest& r, const std::optional<std::string>& answer) {
  // The mask has a fixed width, so it does not give away the length of a password; a cancelled box
  // still reads "cancel".
  return "input " + Quote(r.caption) + " " + Quote(r.prompt) + " value " + Quote(r.password ? "********" : r.value) +
         " -> " + (answer && r.password ? std::string("\"********\"") : Answer(answer));
}

std::string InteractionLog::File(const FileDialogRequest& r, const std::optional<FileDialogResult>& answer) {
  return std::string(r.save ? "save dialog " : "open dialog ") + Quote(r.title) + " filter " + Quote(r.filter) +
         " name " + Quote(r.fileName) + " -> " +
         (answer ? Quote(answer->fileName) + " (filter " + std::to_string(answer->filterIndex) + ")"
                 : std::string("cancel"));
}

std::string InteractionLog::Printer(const PrinterSetupRequest& r, bool accepted) {
  std::string s = "printer setup [";
  for (size_t i = 0; i < r.printers.size(); ++i) s += (i ? ", " : "") + r.printers[i];
  s += "] -> ";
  if (!accepted) return s + "cancel";
  return s + Quote(r.printer) + ", " + std::to_string(r.copies) + (r.copies == 1 ? " copy" : " copies");
}

std::string InteractionLog::Preview(const PreviewDocument& d) {
  std::string s = "preview " + Quote(d.Title()) + ", " + std::to_string(d.PageCount()) + " page(s)";
  // PageText counts from 0, the transcript's page headings from 1.
  for (int i = 0; i < d.PageCount(); ++i) {
    s += "\n--- page ";
    s += std::to_string(i + 1);
    s += '\n';
    s += d.PageText(i);
  }
  while (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

std::string InteractionLog::Document(const std::string& path, bool opened) {
  return "document " + Quote(path) + " -> " + (opened ? "opened" : "not opened");
}

}  // namespace ui
