// Descriptors 0, 1 and 2 of a program started with some of them closed (a
// job of a scheduler or a service often has standard output closed): each
// closed one is opened on /dev/null first thing, so the program behaves as
// with it pointed there, and nothing it opens later (the stop flag's page, a
// database, a report) takes a standard stream's number and is then read as
// input or written over by what was meant for the terminal.
#pragma once

#include <string>

namespace core {

//! Opens /dev/null on each of descriptors 0-2 that is closed (0 for reading,
//! 1 and 2 for writing) and notes which were. A program calls it from its
//! pre-initialiser, before anything of the process opens a file; it only
//! makes system calls, so it may run before static objects are built.
void OpenClosedStandardStreams() noexcept;

//! Whether standard input was closed when the program started (as
//! OpenClosedStandardStreams found it).
bool StandardInputWasClosed() noexcept;

//! Why standard input cannot give a program its statements, or "": it was
//! closed at the start, is not open for reading, or is a folder.
std::string StandardInputError();

}  // namespace core
