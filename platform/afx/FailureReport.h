#pragma once

#include <exception>

// Writes one line on standard error, "name: text", the name being the one the program was
// started as. A box tells the user; this line is what stays for whoever started the program.
void AfxPrintError(const char* text) noexcept;

// Says on standard error what the exception was: what() for a std::exception, a fixed line for
// anything else.
void AfxPrintException(const std::exception_ptr& failure) noexcept;

// Tells of an exception that reached the framework where it must go no further (an event from
// the platform, a dialog being made): its text on standard error, then the framework's
// "Internal application error." box. Nothing the box itself throws escapes.
void AfxReportInternalFailure(const std::exception_ptr& failure) noexcept;
