/*
 * Reads interaction scripts into ScriptStep lists and converts buttons, icons and modal results to
 * and from the names used in scripts and transcripts. ReadInteractionScript loads the file in
 * blocks and passes the text to ParseInteractionScript, which takes it line by line: the JSON
 * parser reads a line, ParseStep checks its fields and ParseAction those of a form's actions.
 * Faults found in a line surface as core::Exception with the line number. One Checkpoints object
 * follows the whole parse, so a stop request is noticed inside a long line too.
 */
#include "platform/ui/InteractionScript.h"

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/Format.h"
#include "platform/core/Stop.h"
#include "platform/core/Text.h"
#include "platform/ui/Keys.h"

namespace ui {

namespace {

using Json = nlohmann::json;

struct ButtonNameEntry {
  MsgButton button;
  const char* name;
};
// Serves both directions, ButtonName and ButtonFromName, so a name written to a transcript can be
// used in a script.
constexpr ButtonNameEntry kButtons[] = {
    {MsgButton::Yes, "Yes"},         {MsgButton::No, "No"},         {MsgButton::OK, "OK"},
    {MsgButton::Cancel, "Cancel"},   {MsgButton::Abort, "Abort"},   {MsgButton::Retry, "Retry"},
    {MsgButton::Ignore, "Ignore"},   {MsgButton::All, "All"},       {MsgButton::NoToAll, "NoToAll"},
    {MsgButton::YesToAll, "YesToAll"}, {MsgButton::Close, "Close"}};

// Indexed by the modal result's number, so the order must follow ModalResult: entry 6 is "Yes"
// because mrYes is 6.
constexpr const char* kResults[] = {"None", "OK",      "Cancel",   "Abort",    "Retry", "Ignore",
                                    "Yes",  "No",      "All",      "NoToAll",  "YesToAll", "Close"};

struct KindEntry {
  const char* key;
  ScriptStep::Kind kind;
};
// The key that gives a step its kind also holds the text to match: {"message": "Saved"} is a
// Message step matching "Saved".
constexpr KindEntry kKinds[] = {{"form", ScriptStep::Kind::Form},         {"message", ScriptStep::Kind::Message},
                                {"question", ScriptStep::Kind::Question}, {"input", ScriptStep::Kind::Input},
                                {"open", ScriptStep::Kind::OpenDialog},   {"save", ScriptStep::Kind::SaveDialog},
                                {"printer", ScriptStep::Kind::Printer},   {"preview", ScriptStep::Kind::Preview},
                                {"document", ScriptStep::Kind::Document}};

struct VerbEntry {
  const char* key;
  ScriptAction::Verb verb;
};
constexpr VerbEntry kVerbs[] = {{"set", ScriptAction::Verb::Set},       {"type", ScriptAction::Verb::Type},
                                {"click", ScriptAction::Verb::Click},   {"check", ScriptAction::Verb::Check},
                                {"uncheck", ScriptAction::Verb::Uncheck}, {"choose", ScriptAction::Verb::Choose},
                                {"row", ScriptAction::Verb::Row},       {"read", ScriptAction::Verb::Read},
                                {"key", ScriptAction::Verb::Key},       {"cell", ScriptAction::Verb::Cell},
                                {"button", ScriptAction::Verb::Button},
                                {"close", ScriptAction::Verb::Close}};

// A type of its own lets ParseInteractionScript add the line number to these errors alone. What a
// checkpoint raises to end the reading is not a LineError and passes through unchanged.
class LineError : public core::Exception {
 public:
  using Exception::Exception;
};

std::string Text(const Json& j, const char* field) {
  if (!j.is_string()) throw LineError(std::string("\"") + field + "\" must be a text");
  return j.get<std::string>();
}

// A number written with a fraction, even 2.0, is refused, since the JSON library holds it as
// floating point.
int Integer(const Json& j, const char* field) {
  if (!j.is_number_integer()) throw LineError(std::string("\"") + field + "\" must be a whole number");
  return j.get<int>();
}

// The verb is found by looking for its key, so an action must hold exactly one key of kVerbs. That
// verb then decides which other fields are required.
ScriptAction ParseAction(const Json& a) {
  if (!a.is_object()) throw LineError("each action in \"do\" must be an object");
  ScriptAction act;
  const VerbEntry* verb = nullptr;
  for (const auto& v : kVerbs)
    if (a.contains(v.key)) {
      if (verb != nullptr) throw LineError(std::string("an action has both \"") + verb->key + "\" and \"" + v.key + "\"");
      verb = &v;
    }
  if (verb == nullptr) throw LineError("an action names none of set, type, click, check, uncheck, choose, row, read, key, close, cell, button");
  act.verb = verb->verb;
  for (const auto& [key, value] : a.items()) {
    // These names pass with whichever verb was found; the check is there to catch misspelt fields,
    // such as "txt" for "text".
    if (key == verb->key || key == "text" || key == "item" || key == "index" || key == "on" || key == "column")
      continue;
    throw LineError("unknown field \"" + key + "\" in a \"" + verb->key + "\" action");
  }
  const Json& subject = a.at(verb->key);
  switch (act.verb) {
    // The value beside "close" is not looked at, and target stays empty.
    case ScriptAction::Verb::Close:
      break;
    case ScriptAction::Verb::Key:
      act.keyText = Text(subject, "key");
      // The text is kept as written for the transcript, next to the code it stands for. Without
      // "on", target stays empty, which means the form.
      act.shortCut = TextToShortCut(act.keyText);
      if (act.shortCut == scNone) throw LineError("unknown key \"" + act.keyText + "\"");
      if (a.contains("on")) act.target = Text(a["on"], "on");
      break;
    default:
      act.target = Text(subject, verb->key);
      break;
  }
  if (act.verb == ScriptAction::Verb::Cell || act.verb == ScriptAction::Verb::Button) {
    if (!a.contains("column")) throw LineError(std::string("\"") + verb->key + "\" needs \"column\"");
    act.column = Text(a["column"], "column");
  }
  if (act.verb == ScriptAction::Verb::Set || act.verb == ScriptAction::Verb::Type ||
      act.verb == ScriptAction::Verb::Cell) {
    // The field must be present but may be empty, so {"set": "E_Nome", "text": ""} is accepted.
    if (!a.contains("text")) throw LineError(std::string("\"") + verb->key + "\" needs \"text\"");
    act.text = Text(a["text"], "text");
  }
  if (act.verb == ScriptAction::Verb::Choose) {
    // "item" wins when both are given; index then keeps its -1.
    if (a.contains("item")) act.text = Text(a["item"], "item");
    else if (a.contains("index")) act.index = Integer(a["index"], "index");
    else throw LineError("\"choose\" needs \"item\" or \"index\"");
  }
  if (act.verb == ScriptAction::Verb::Row) {
    if (!a.contains("index")) throw LineError("\"row\" needs \"index\" (the row number, from 1)");
    act.index = Integer(a["index"], "index");
    if (act.index < 1) throw LineError("\"index\" of \"row\" counts from 1");
  }
  return act;
}

// Compares with what MsgTypeName returns, so scripts and transcripts share one spelling. A new
// MsgType has to be added to this list as well as to that switch.
std::optional<MsgType> IconFromName(const std::string& name) {
  for (MsgType t : {MsgType::Warning, MsgType::Error, MsgType::Information, MsgType::Confirmation, MsgType::Custom})
    if (core::SameText(MsgTypeName(t), name)) return t;
  return std::nullopt;
}

ScriptStep ParseStep(const Json& j, int line, int number, const std::function<void()>& checkpoint) {
  if (!j.is_object()) throw LineError("a step must be a JSON object");
  ScriptStep s;
  s.line = line;
  const KindEntry* kind = nullptr;
  for (const auto& k : kKinds)
    if (j.contains(k.key)) {
      if (kind != nullptr) throw LineError(std::string("a step has both \"") + kind->key + "\" and \"" + k.key + "\"");
      kind = &k;
    }
  if (kind == nullptr)
    throw LineError("a step names none of form, message, question, input, open, save, printer, preview, document");
  // Settled before the loop below, whose branches ask for the kind. A field that belongs to
  // another kind, such as "pages" in a message step, matches no branch and ends as an unknown
  // field.
  s.kind = kind->kind;
  s.match = Text(j.at(kind->key), kind->key);
  s.name = "step " + std::to_string(number);
  for (const auto& [key, value] : j.items()) {
    if (key == kind->key) continue;
    if (key == "step") {
      // The second step with "step": "Login" is named step 2 "Login". MessageTexts recognises
      // entries taken by a step by the leading "[step ", so the name must go on starting that way.
      s.name = "step " + std::to_string(number) + " \"" + Text(value, "step") + "\"";
    } else if (key == "contains") {
      if (!value.is_boolean()) throw LineError("\"contains\" must be true or false");
      s.contains = value.get<bool>();
    } else if (key == "icon" && (s.kind == ScriptStep::Kind::Message || s.kind == ScriptStep::Kind::Question)) {
      s.icon = IconFromName(Text(value, "icon"));
      if (!s.icon) throw LineError("unknown icon \"" + value.get<std::string>() + "\"");
    } else if (key == "caption" && s.kind != ScriptStep::Kind::Form) {
      s.caption = Text(value, "caption");
    } else if (key == "answer" && s.kind != ScriptStep::Kind::Form && s.kind != ScriptStep::Kind::Preview) {
      // null means cancel and differs from a missing answer, which leaves both cancel and answer
      // unset.
      if (value.is_null()) {
        s.cancel = true;
      } else if (s.kind == ScriptStep::Kind::Document) {
        if (!value.is_boolean()) throw LineError("the answer to a document must be true or false");
        s.opened = value.get<bool>();
      } else {
        s.answer = Text(value, "answer");
        // Checked while reading, so a misspelt button is reported with its script line and not
        // first when the box appears.
        if ((s.kind == ScriptStep::Kind::Message || s.kind == ScriptStep::Kind::Question) && !ButtonFromName(*s.answer))
          throw LineError("unknown button \"" + *s.answer + "\"");
      }
    } else if (key == "copies" && s.kind == ScriptStep::Kind::Printer) {
      s.copies = Integer(value, "copies");
    } else if (key == "filter" && (s.kind == ScriptStep::Kind::OpenDialog || s.kind == ScriptStep::Kind::SaveDialog)) {
      s.filterIndex = Integer(value, "filter");
    } else if (key == "pages" && s.kind == ScriptStep::Kind::Preview) {
      s.pages = Integer(value, "pages");
    } else if (key == "do" && s.kind == ScriptStep::Kind::Form) {
      if (!value.is_array()) throw LineError("\"do\" must be a list of actions");
      for (const auto& a : value) {
        checkpoint();
        s.actions.push_back(ParseAction(a));
      }
    } else if (key == "result" && s.kind == ScriptStep::Kind::Form) {
      s.result = ModalResultFromName(Text(value, "result"));
      if (!s.result) throw LineError("unknown modal result \"" + value.get<std::string>() + "\"");
    } else {
      throw LineError("unknown field \"" + key + "\" in a \"" + kind->key + "\" step");
    }
  }
  // These three kinds have no default to fall back on, so the script must say what is entered or
  // chosen, or cancel with null.
  if ((s.kind == ScriptStep::Kind::Input || s.kind == ScriptStep::Kind::OpenDialog ||
       s.kind == ScriptStep::Kind::SaveDialog) && !s.answer && !s.cancel)
    throw LineError(std::string("a \"") + kind->key + "\" step needs \"answer\" (a text, or null to cancel)");
  return s;
}

}  // namespace

std::string ScriptStep::Describe() const {
  std::string what = contains ? "containing \"" + match + "\"" : "\"" + match + "\"";
  switch (kind) {
    case Kind::Form: return "the form " + match;
    case Kind::Message: return "a message " + what;
    case Kind::Question: return "a question " + what;
    case Kind::Input: return "an input box " + what;
    // An empty match would read as a pair of bare quotes, so the dialog is named without it.
    case Kind::OpenDialog: return match.empty() ? "an open dialog" : "an open dialog " + what;
    case Kind::SaveDialog: return match.empty() ? "a save dialog" : "a save dialog " + what;
    case Kind::Printer: return "a printer setup";
    case Kind::Preview: return match.empty() ? "a preview" : "a preview " + what;
    case Kind::Document: return "a document " + what + " to open";
  }
  return "a step";
}

namespace {

// Reading and parsing a script look at the stop at least this often, in
// bytes of its text (a single long line included).
constexpr size_t kCheckEvery = 64 * 1024;

// The checkpoints of one script's text: Pass(p) at every byte the reading
// passes costs a comparison, and each kCheckEvery bytes asks checkpoint (by
// default: whether the process was asked to stop).
class Checkpoints {
 public:
  // next_ starts at the text's first byte, so the first Pass asks at once. checkpoint is held by
  // reference and must outlive this object.
  Checkpoints(std::string_view text, const ScriptCheckpoint& checkpoint)
      : base_(text.data()), next_(text.data()), checkpoint_(checkpoint) {}

  void Pass(const char* p) {
    if (p >= next_) Check(p);
  }
  //! Asks the checkpoint whatever the distance from the last (a step of
  //! a parsed line: its place in the text is no longer known).
  void Check(const char* p) {
    // A checkpoint given by the caller replaces the test for a stop request; the two are not
    // combined.
    if (checkpoint_) {
      checkpoint_(static_cast<size_t>(p - base_));
    } else if (core::StopRequested() != 0) {
      throw core::Exception("Interaction script: not read to its end, the run was asked to stop");
    }
    // The next check is due a full block after p, so a check forced by Check also postpones the
    // one Pass would have made.
    next_ = p + kCheckEvery;
  }

 private:
  const char* base_;
  const char* next_;
  const ScriptCheckpoint& checkpoint_;
};

// A line's characters as the JSON parser reads them, one at a time, passing
// each checkpoint on the way.
class CheckedChars {
 public:
  using iterator_category = std::forward_iterator_tag;
  using value_type = char;
  using difference_type = std::ptrdiff_t;
  using pointer = const char*;
  using reference = const char&;

  CheckedChars() = default;
  // Copies share one Checkpoints through the pointer, so progress is counted once however the
  // parser copies its iterators.
  CheckedChars(const char* p, Checkpoints* points) : p_(p), points_(points) {}
  reference operator*() const { return *p_; }
  CheckedChars& operator++() {
    // Moves first and then passes, so p_ may be the end of the line here; Pass compares the
    // pointer and does not read through it.
    points_->Pass(++p_);
    return *this;
  }
  CheckedChars operator++(int) {
    CheckedChars before = *this;
    ++*this;
    return before;
  }
  bool operator==(const CheckedChars& o) const { return p_ == o.p_; }

 private:
  const char* p_ = nullptr;
  Checkpoints* points_ = nullptr;
};

// Passes the checkpoints from from to to, a block of kCheckEvery at a time
// (the part of a line the JSON parser does not read: blanks, a comment).
void PassThrough(Checkpoints& points, std::string_view text, size_t from, size_t to) {
  // From 0 to 150000 this passes 0, 65536 and 131072; the last step is cut to 18928 bytes, and the
  // line after the loop passes 150000.
  for (; from < to; from += std::min(kCheckEvery, to - from)) points.Pass(text.data() + from);
  points.Pass(text.data() + to);
}

}  // namespace

std::vector<ScriptStep> ParseInteractionScript(std::string_view text, const ScriptCheckpoint& checkpoint) {
  std::vector<ScriptStep> steps;
  Checkpoints points(text, checkpoint);
  int number = 0;
  for (size_t start = 0; start < text.size();) {
    // One pass over the text: the end of the line is found without
    // checkpoints (memchr's speed), which the line's reading then passes.
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(start, end - start);
    // Counted before blank lines and comments are skipped, so errors name the line an editor
    // shows.
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::string_view t = core::TrimView(line);
    if (t.empty() || t[0] == '#') {
      PassThrough(points, text, start, end);
    } else {
      // t is a view into text, so the difference of the pointers is its offset. It is taken only
      // here, where t is known not to be empty.
      const size_t from = static_cast<size_t>(t.data() - text.data()), to = from + t.size();
      PassThrough(points, text, start, from);
      try {
        // The parser must use up the whole range, so a second object on the same line is an error.
        Json j = Json::parse(CheckedChars(t.data(), &points), CheckedChars(t.data() + t.size(), &points));
        // Once the line is parsed, an action's place in it is unknown, so the checkpoint is given
        // the end of the line's content for each one.
        steps.push_back(ParseStep(j, number, static_cast<int>(steps.size()) + 1,
                                  [&] { points.Check(t.data() + t.size()); }));
      } catch (const Json::exception& e) {
        throw core::Exception("Interaction script line " + std::to_string(number) + ": not a JSON object (" +
                              e.what() + ")");
      } catch (const LineError& e) {
        throw core::Exception("Interaction script line " + std::to_string(number) + ": " + e.what());
      }
      PassThrough(points, text, to, end);
    }
    // When the last line has no newline, end is the text's size and this steps past it, which ends
    // the loop.
    start = end + 1;
  }
  return steps;
}

std::vector<ScriptStep> ReadInteractionScript(const std::string& path, const ScriptCheckpoint& checkpoint) {
  std::ifstream f(path, std::ios::binary);
  if (!f) throw core::Exception("Cannot read the interaction script " + path);
  // Tests stop the process here to signal it while the script is read.
  core::StopHereForTest("script-read");
  std::string text;
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  // The size only saves reallocations; when it cannot be had, the text grows as blocks arrive.
  if (!error) text.reserve(static_cast<size_t>(size));
  std::vector<char> block(kCheckEvery);
  for (;;) {
    // A new Checkpoints for each block, because append may move the buffer its pointers refer to.
    // For a file of 150000 bytes the offsets reported are 0, 65536, 131072 and 150000.
    Checkpoints(text, checkpoint).Check(text.data() + text.size());
    f.read(block.data(), static_cast<std::streamsize>(block.size()));
    // The last, shorter block already sets the stream's end and fail flags, so the loop goes by
    // the bytes received, not by the stream's state.
    if (f.gcount() <= 0) break;
    text.append(block.data(), static_cast<size_t>(f.gcount()));
  }
  // Tells a read error from the normal end of the file, which does not set bad().
  if (f.bad()) throw core::Exception("Cannot read the interaction script " + path);
  return ParseInteractionScript(text, checkpoint);
}

std::string ButtonName(MsgButton b) {
  for (const auto& e : kButtons)
    if (e.button == b) return e.name;
  return "?";
}

std::optional<MsgButton> ButtonFromName(std::string_view name) {
  for (const auto& e : kButtons)
    if (core::SameText(e.name, name)) return e.button;
  return std::nullopt;
}

std::string MsgTypeName(MsgType t) {
  switch (t) {
    case MsgType::Warning: return "warning";
    case MsgType::Error: return "error";
    case MsgType::Information: return "information";
    case MsgType::Confirmation: return "confirmation";
    case MsgType::Custom: return "custom";
  }
  return "?";
}

std::string ModalResultName(int result) {
  // The range is tested first because a result may be a number outside the table: 12 comes back as
  // "12".
  if (result >= 0 && result < static_cast<int>(std::size(kResults))) return kResults[result];
  return std::to_string(result);
}

// Takes names only; a number that ModalResultName wrote as digits gives nullopt.
std::optional<int> ModalResultFromName(std::string_view name) {
  for (int i = 0; i < static_cast<int>(std::size(kResults)); ++i)
    if (core::SameText(kResults[i], name)) return i;
  return std::nullopt;
}

}  // namespace ui
