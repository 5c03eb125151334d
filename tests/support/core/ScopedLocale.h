#pragma once
// Switches the process's C locale to one with a decimal comma for the life of the object and
// puts the previous locale back afterwards, so that a test sees what printf, strtod and
// streams would do for a German or French user. Active() is false when the system has no
// such locale (scripts/test generates de_DE.UTF-8 for its comma-locale run); the test then
// skips. Only for tests that run no other thread formatting numbers meanwhile.
#include <clocale>
#include <string>

namespace zentrel_test {

class CScopedCommaLocale {
public:
    CScopedCommaLocale()
    {
        const char* old = std::setlocale(LC_ALL, nullptr);
        m_old = old ? old : "C";
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "fr_FR.utf8", "fr_FR"}) {
            if (std::setlocale(LC_ALL, name) && std::localeconv()->decimal_point[0] == ',') {
                m_active = true;
                return;
            }
        }
        std::setlocale(LC_ALL, m_old.c_str());
    }
    ~CScopedCommaLocale() { std::setlocale(LC_ALL, m_old.c_str()); }
    CScopedCommaLocale(const CScopedCommaLocale&) = delete;
    CScopedCommaLocale& operator=(const CScopedCommaLocale&) = delete;

    bool Active() const { return m_active; }

private:
    std::string m_old;
    bool m_active = false;
};

}  // namespace zentrel_test
