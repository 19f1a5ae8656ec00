// Exception types of the whole system.
//
// Every failure is an exception derived from core::Exception. The silent
// abort (EAbort) stops an action without a message: the application object
// swallows it. A database failure (EDatabaseError) carries the Oracle-style
// text and code so that the error form can ask the database to translate it.
#pragma once

#include <stdexcept>
#include <string>

namespace core {

//! Base of every exception the system raises; what() is the message text.
class Exception : public std::runtime_error {
 public:
  explicit Exception(const std::string& message) : std::runtime_error(message) {}
  std::string Message() const { return what(); }
};

//! The silent abort: stops the running action and shows nothing.
class EAbort : public Exception {
 public:
  EAbort() : Exception("Operation aborted") {}
};

//! A text or value that cannot be converted ("'x' is not a valid integer value").
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

//! A Variant that cannot take the asked type ("Could not convert variant of type (Null) into type (Double)").
class EVariantError : public Exception {
 public:
  using Exception::Exception;
};

//! A failure reported by the database or the data layer.
//! oracleCode is the number of the ORA- text (1 for ORA-00001, 20001 for an
//! application error raised by a block), 0 for a data-layer error of our own.
//! A database error never ends the session's transaction by itself: the caller
//! decides to roll back, as the system's save sequences do.
class EDatabaseError : public Exception {
 public:
  explicit EDatabaseError(const std::string& message, int oracleCode = 0)
      : Exception(message), oracle_code_(oracleCode) {}
  int OracleCode() const { return oracle_code_; }

 private:
  int oracle_code_;
};

}  // namespace core
