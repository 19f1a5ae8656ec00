// Translation: the dispatcher that holds the active interface language
// (1 Portuguese, 2 Spanish, 3 English) and the per-form translators that
// switch their form's captions and hints and give translated message texts.
// Switching the dispatcher's language switches every translator attached to
// it at once. A translator created without a dispatcher follows the default
// one (the first dispatcher created that is still alive). UI thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/StringList.h"
#include "platform/ui/Component.h"

namespace ui {

class Translator;

class LangDispatcher : public Component {
 public:
  //! Languages "Portuguese", "Spanish", "English"; active language 1.
  explicit LangDispatcher(Component* owner = nullptr);
  ~LangDispatcher() override;
  UI_CLASS_NAME("TLangDispatcher")

  int NumOfLanguages() const { return LangNames.Count(); }
  core::StringList LangNames{"Portuguese", "Spanish", "English"};
  //! 1-based.
  int ActiveLanguage() const { return active_; }
  //! Switches every attached translator. A number outside 1..NumOfLanguages
  //! selects language 1.
  void SetActiveLanguage(int language);
  //! The active language's name.
  std::string Language() const;

  //! The default dispatcher, or nullptr when none exists.
  static LangDispatcher* Default();

  void Attach(Translator* t);
  void Detach(Translator* t);

 private:
  int active_ = 1;
  std::vector<Translator*> translators_;
};

//! The translation component of one form: owned by the form, it translates
//! the components its owner owns, found by name (the form itself under its
//! own name or "").
class Translator : public Component {
 public:
  explicit Translator(Component* owner = nullptr, LangDispatcher* dispatcher = nullptr);
  ~Translator() override;
  UI_CLASS_NAME("TTranslator")

  LangDispatcher* Dispatcher() const { return dispatcher_; }
  void SetDispatcher(LangDispatcher* d);
  //! The dispatcher's active language, 1 without a dispatcher.
  int ActiveLanguage() const;

  //! Caption of component name, one text per language (1 first). A component
  //! keeps its caption in languages the table has no text for.
  void AddCaption(const std::string& component, std::vector<std::string> texts);
  void AddHint(const std::string& component, std::vector<std::string> texts);
  //! A message text (IDS_0 ...).
  void AddString(const std::string& id, std::vector<std::string> texts);
  //! The message in the active language (the first language's text when that
  //! one has none); "" for an unknown id.
  std::string GetText(const std::string& id) const;
  //! Applies the active language's captions and hints to the owner's
  //! components (and to the owner). Missing components are skipped. The form
  //! calls it once its tables are filled; the dispatcher calls it on every switch.
  void Translate();

 private:
  friend class LangDispatcher;
  static std::string Pick(const std::vector<std::string>& texts, int language);
  LangDispatcher* dispatcher_ = nullptr;
  std::map<std::string, std::vector<std::string>> captions_, hints_, strings_;
};

}  // namespace ui
