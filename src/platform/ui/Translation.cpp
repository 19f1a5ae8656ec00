/*
 * Switches the interface language by going through translators attached to a dispatcher, each of
 * which writes the matching captions and hints onto its owner's components. Dispatchers and
 * translators point at each other with raw pointers, so both destructors undo the link. Tables are
 * only read at a switch or lookup, so an entry added later shows at the next Translate call.
 */
#include "platform/ui/Translation.h"

#include <algorithm>

#include "platform/core/TransientRegistry.h"
#include "platform/ui/Control.h"
#include "platform/ui/Menus.h"

namespace ui {
namespace {

// Dispatchers freed with the application at unload still leave the list: it
// lives until the last one has gone.
constinit core::TransientRegistry<std::vector<LangDispatcher*>> dispatchers;

std::vector<LangDispatcher*>& Dispatchers() { return dispatchers.Get(); }

}  // namespace

LangDispatcher::LangDispatcher(Component* owner) : Component(owner) { Dispatchers().push_back(this); }

LangDispatcher::~LangDispatcher() {
  // A translator may outlive its dispatcher; with the pointer cleared it falls back to language 1
  // and its destructor has nothing to detach from.
  for (Translator* t : translators_) t->dispatcher_ = nullptr;
  translators_.clear();
  auto& all = Dispatchers();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
  dispatchers.Trim();
}

LangDispatcher* LangDispatcher::Default() {
  // Dispatchers are appended on construction and erased without reordering, so the front is the
  // oldest one alive.
  LangDispatcher* first = Dispatchers().empty() ? nullptr : Dispatchers().front();
  dispatchers.Trim();
  return first;
}

void LangDispatcher::SetActiveLanguage(int language) {
  if (language < 1 || language > NumOfLanguages()) language = 1;
  active_ = language;
  // The loop runs over a copy, so an Attach or Detach made during a Translate call cannot
  // invalidate its iterators.
  for (Translator* t : std::vector<Translator*>(translators_)) t->Translate();
}

std::string LangDispatcher::Language() const {
  return active_ >= 1 && active_ <= LangNames.Count() ? LangNames[active_ - 1] : std::string();
}

void LangDispatcher::Attach(Translator* t) {
  if (std::find(translators_.begin(), translators_.end(), t) == translators_.end()) translators_.push_back(t);
}

void LangDispatcher::Detach(Translator* t) {
  translators_.erase(std::remove(translators_.begin(), translators_.end(), t), translators_.end());
}

Translator::Translator(Component* owner, LangDispatcher* dispatcher) : Component(owner) {
  SetDispatcher(dispatcher != nullptr ? dispatcher : LangDispatcher::Default());
}

Translator::~Translator() { SetDispatcher(nullptr); }

void Translator::SetDispatcher(LangDispatcher* d) {
  if (d == dispatcher_) return;
  // Detaching first keeps a translator in one dispatcher's list at a time. The new language is not
  // applied here; that takes a Translate call.
  if (dispatcher_ != nullptr) dispatcher_->Detach(this);
  dispatcher_ = d;
  if (d != nullptr) d->Attach(this);
}

int Translator::ActiveLanguage() const { return dispatcher_ != nullptr ? dispatcher_->ActiveLanguage() : 1; }

void Translator::AddCaption(const std::string& component, std::vector<std::string> texts) {
  captions_[component] = std::move(texts);
}

void Translator::AddHint(const std::string& component, std::vector<std::string> texts) {
  hints_[component] = std::move(texts);
}

void Translator::AddString(const std::string& id, std::vector<std::string> texts) { strings_[id] = std::move(texts); }

std::string Translator::Pick(const std::vector<std::string>& texts, int language) {
  // With two texts, language 2 gives the second and language 3 falls back to the first.
  if (language >= 1 && static_cast<size_t>(language) <= texts.size()) return texts[static_cast<size_t>(language - 1)];
  return texts.empty() ? std::string() : texts.front();
}

std::string Translator::GetText(const std::string& id) const {
  auto it = strings_.find(id);
  return it == strings_.end() ? std::string() : Pick(it->second, ActiveLanguage());
}

void Translator::Translate() {
  Component* owner = Owner();
  if (owner == nullptr) return;
  int lang = ActiveLanguage();
  auto target = [owner](const std::string& name) -> Component* {
    if (name.empty() || name == owner->Name()) return owner;
    return owner->FindComponent(name);
  };
  for (const auto& [name, texts] : captions_) {
    Component* c = target(name);
    // Unlike GetText there is no fallback: language 3 with two texts leaves the caption as it is.
    // SetActiveLanguage keeps lang at 1 or more, so lang - 1 cannot wrap.
    if (c == nullptr || static_cast<size_t>(lang) > texts.size()) continue;
    const std::string& text = texts[static_cast<size_t>(lang - 1)];
    if (auto* ctl = dynamic_cast<Control*>(c)) ctl->SetCaption(text);
    else if (auto* item = dynamic_cast<MenuItem*>(c)) item->SetCaption(text);
  }
  for (const auto& [name, texts] : hints_) {
    Component* c = target(name);
    if (c == nullptr || static_cast<size_t>(lang) > texts.size()) continue;
    const std::string& text = texts[static_cast<size_t>(lang - 1)];
    if (auto* ctl = dynamic_cast<Control*>(c)) ctl->SetHint(text);
    else if (auto* item = dynamic_cast<MenuItem*>(c)) item->SetHint(text);
  }
}

}  // namespace ui
