#pragma once
// The core's UTF-8 text as Qt text: U for a literal, Q for a std::string.
#include <QString>

#include <string>

inline QString U(const char* utf8) { return QString::fromUtf8(utf8); }
inline QString Q(const std::string& utf8) { return QString::fromStdString(utf8); }
