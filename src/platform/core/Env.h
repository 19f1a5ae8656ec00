// Env: the seam through which the system reaches the operating system, in the
// manner of LevelDB's Env. The workstation clock, environment variables, the
// private temporary folder, the host executable's folder and the host name
// are read through the current Env. Tests install their own (EnvWrapper
// forwards what they do not replace). Set it before use; switching is not
// thread-safe.
//
// The default Env's clock is fixed by the setting PATCHES_NOW
// ("dd/mm/yyyy hh:nn:ss"), read at every call; each binary (the host and each
// library) has its own default Env reading the same setting.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Variant.h"

namespace core {

class Env {
 public:
  virtual ~Env() = default;
  //! The workstation's local date and time.
  virtual TDateTime Now() = 0;
  //! An environment variable, or nullopt when it is not set.
  virtual std::optional<std::string> GetEnv(const std::string& name) = 0;
  //! A folder private to the user (mode 0700), created on first use.
  virtual std::string TempFolder() = 0;
  //! The folder of the host's executable, without a trailing slash.
  virtual std::string ExecutableFolder() = 0;
  //! The machine's host name.
  virtual std::string HostName() = 0;

  //! The process's default implementation.
  static Env& Default();
};

//! Reads a fixed workstation clock written "dd/mm/yyyy hh:nn:ss" (two-digit
//! day, month, hour, minute and second, four-digit year); nullopt when the
//! text is not exactly that or names no real date and time.
std::optional<TDateTime> ParseFixedClock(std::string_view text);

//! The Env in force: the one installed with SetCurrentEnv, else Env::Default().
Env& CurrentEnv();
//! Installs env (nullptr restores the default). The caller keeps ownership.
void SetCurrentEnv(Env* env);

//! Forwards every call to a target; tests derive from it and replace some.
class EnvWrapper : public Env {
 public:
  explicit EnvWrapper(Env& target) : target_(target) {}
  TDateTime Now() override { return target_.Now(); }
  std::optional<std::string> GetEnv(const std::string& name) override { return target_.GetEnv(name); }
  std::string TempFolder() override { return target_.TempFolder(); }
  std::string ExecutableFolder() override { return target_.ExecutableFolder(); }
  std::string HostName() override { return target_.HostName(); }

 private:
  Env& target_;
};

//! Installs an Env for the lifetime of the guard.
class ScopedEnv {
 public:
  explicit ScopedEnv(Env& env);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  Env* previous_;
};

}  // namespace core
