#pragma once
// Small shared helpers: the product caption, the program folder, path and number texts,
// the recursive folder delete of the map-tile cache and the multibyte conversions.
#include <string>
#include <string_view>
#include <vector>

// "Zentrel Version1.04": the product name, " Version" and the version number, with no blank
// before the number. Window titles are built from it.
std::string GetVersionString();

// Folder of the program with a trailing '/'; empty when it cannot be found.
std::string GetAppFolder();
// The same as GetModuleFolder().
std::string GetExecutableFolder();
// Folder of the executable with symbolic links resolved, with a trailing '/'.
std::string GetModuleFolder();

// The part after the last '/' or '\'; the whole text when there is neither.
std::string GetFileNameFromPath(std::string_view path);

// Deletes a folder and everything in it. Returns 0 when deleted, 1 when the path is not an
// existing folder (a symbolic link counts as not a folder), 2 on a failure. Symbolic links
// inside are removed as links, never followed. An empty path and the root folder are refused.
// The texts for the user (failed entries, innermost first) are appended to `messages` when
// given; the caller shows each one in a plain message box.
int DeleteSpecifiedDir(const std::string& path, std::vector<std::string>* messages = nullptr);

// Nearest integral value, halves upward (2.5 -> 3, -2.5 -> -2); a value within 5e-14 below a
// half counts as the half.
double RoundHalfUp(double x);

// "%.6f" text of the value; empty for the blank value -9e32.
std::string FormatDoubleOrBlank(double value);

// Text (UTF-8) to Japanese multibyte (code page 932). Returns 0 on success, otherwise a
// non-zero error code and `out` unchanged.
int WideToMultiByteString(std::u16string_view text, std::string& out);
int CStringToMultiByteString(std::string_view text, std::string& out);

// Leading decimal number of the text, blanks skipped; 0.0 when there is none. Locale-free.
double CStringToDouble(std::string_view text);
// "%lf" text (six decimals), locale-free.
std::string DoubleToCString(double value);
