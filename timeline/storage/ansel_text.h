#pragma once

#include <string>
#include <string_view>

// ANSEL, the default character set of GEDCOM 5.5 and that of files written by
// older genealogy programs, decoded into `wide` (replacing what it held).
// Bytes below 0x80 are ASCII; A1-CF are letters and signs of their own (Ø, Ł,
// Æ, ©, ...); E0-FE are combining marks, each written before the letter it
// goes on. In the wide text a mark follows its letter, as Unicode writes it,
// and a letter with one mark is the one character that Unicode has for the
// pair, where it has one. Several marks on one letter stay combining
// characters after it, in their order, and so do marks with no letter after
// them (at the end of the text or before a control such as a line break). A
// byte that ANSEL leaves undefined gives U+FFFD.
void ZuvAnselToWide(std::string_view ansel, std::wstring& wide);
